#pragma once
// URL opening for tests: records every URL asked for and answers as told.

#include "engine/platform/IUrlOpener.h"

#include <string>
#include <vector>

namespace engine {

class ScriptedUrlOpener : public IUrlOpener {
public:
    bool Open(std::string_view url) override;

    const std::vector<std::string>& Opened() const { return m_Opened; }
    void SetResult(bool result) { m_Result = result; }
    void Clear() { m_Opened.clear(); }

private:
    std::vector<std::string> m_Opened;
    bool m_Result = true;
};

}  // namespace engine
