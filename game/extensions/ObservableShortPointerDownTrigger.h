#pragma once
// A press held for a hundredth of a second: in practice, once per press, on the first
// frame after the finger went down.

#include "extensions/ObservablePressTrigger.h"

namespace Kestrova::Extensions {

class ObservableShortPointerDownTrigger final : public ObservablePressTrigger {
public:
    static constexpr float DURATION_SECOND = 0.01f;

    ObservableShortPointerDownTrigger() : ObservablePressTrigger(DURATION_SECOND) {}

    engine::Observable<engine::Unit> OnShortPointerDownAsObservable() { return PressAsObservable(); }
};

}  // namespace Kestrova::Extensions
