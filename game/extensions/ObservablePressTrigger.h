#pragma once
// A press held on a scene object for a set time, as a stream of events. A pointer-down arms
// the trigger for "now + duration" in real time, a pointer-up disarms it, and the first
// frame at or after the armed time emits one event; so one press gives at most one event,
// and a press released early gives none. A second pointer-down re-arms from its own time.
// The stream is made on first request and ends with the component.
//
// The short and long triggers are this with their own durations.

#include "engine/core/Component.h"
#include "engine/reactive/Observable.h"
#include "engine/reactive/Subject.h"
#include "engine/ui/PointerEvents.h"

#include <memory>
#include <optional>

namespace Kestrova::Extensions {

class ObservablePressTrigger : public engine::Component,
                               public engine::IPointerDownHandler,
                               public engine::IPointerUpHandler {
public:
    void OnPointerDown(const engine::PointerEventData& data) override;
    void OnPointerUp(const engine::PointerEventData& data) override;
    void Update() override;
    void OnDestroy() override;

    // When the pending press is due (real time), if one is pending.
    std::optional<double> RaiseTime() const { return raiseTime; }

protected:
    explicit ObservablePressTrigger(float durationSecond) : m_DurationSecond(durationSecond) {}
    engine::Observable<engine::Unit> PressAsObservable();

private:
    float m_DurationSecond;
    std::unique_ptr<engine::Subject<engine::Unit>> m_Stream;
    std::optional<double> raiseTime;
};

}  // namespace Kestrova::Extensions
