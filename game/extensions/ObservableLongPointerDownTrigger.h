#pragma once
// A press held for a full second.

#include "extensions/ObservablePressTrigger.h"

namespace Kestrova::Extensions {

class ObservableLongPointerDownTrigger final : public ObservablePressTrigger {
public:
    static constexpr float DURATION_SECOND = 1.0f;

    ObservableLongPointerDownTrigger() : ObservablePressTrigger(DURATION_SECOND) {}

    engine::Observable<engine::Unit> OnLongPointerDownAsObservable() { return PressAsObservable(); }
};

}  // namespace Kestrova::Extensions
