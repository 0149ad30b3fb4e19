#pragma once
// Pointer-down and pointer-up of one scene object as streams. The UI hands both events to
// every handler on the object that took the press, so this sits beside the engine button
// and hears the same presses it does, including an up released off the button. Added on
// demand by ButtonExtensions; the streams end with the component.

#include "engine/core/Component.h"
#include "engine/reactive/Observable.h"
#include "engine/reactive/Subject.h"
#include "engine/ui/PointerEvents.h"

namespace engine {
class SceneObject;
}

namespace Kestrova::Extensions {

class ObservablePointerTrigger : public engine::Component,
                                 public engine::IPointerDownHandler,
                                 public engine::IPointerUpHandler {
public:
    // The object's trigger, added on first use.
    static ObservablePointerTrigger& On(engine::SceneObject& object);

    engine::Observable<engine::PointerEventData> OnPointerDownAsObservable() const { return m_Down.AsObservable(); }
    engine::Observable<engine::PointerEventData> OnPointerUpAsObservable() const { return m_Up.AsObservable(); }

    void OnPointerDown(const engine::PointerEventData& data) override { m_Down.OnNext(data); }
    void OnPointerUp(const engine::PointerEventData& data) override { m_Up.OnNext(data); }

private:
    engine::Subject<engine::PointerEventData> m_Down;
    engine::Subject<engine::PointerEventData> m_Up;
};

}  // namespace Kestrova::Extensions
