#pragma once
// Haptics for tests: remembers every kind asked for, in order, and does nothing else.

#include "engine/platform/IHaptics.h"

#include <vector>

namespace engine {

class ScriptedHaptics : public IHaptics {
public:
    void Play(EHapticType type) override;

    const std::vector<EHapticType>& Played() const { return m_Played; }
    void Clear() { m_Played.clear(); }

private:
    std::vector<EHapticType> m_Played;
};

}  // namespace engine
