#pragma once
// Clicks bound in a scene: the skin screens' buttons act on every click of their engine
// button, without the one-click filter of the dialogs (those screens are scenes of their
// own, not dialogs, so there is no current dialog to check). The binding lives as long as
// the button's scene object.

#include <functional>

namespace engine {
class Component;
}

namespace Kestrova::UI {

// Subscribes action to the click of the Button on the component's object; reports and does
// nothing when the object has no Button.
void BindSceneClick(engine::Component& component, std::function<void()> action);

}  // namespace Kestrova::UI
