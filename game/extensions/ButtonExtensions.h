#pragma once
// How a game button subscribes its action. OnOneClick is the one every game button uses:
// the action runs for a tap whose press was shorter than a second, and only when the
// button belongs to the current dialog (a button of any other dialog swallows the tap).
// The others hand over the button's raw presses, unfiltered and whatever dialog is current.
//
// Every subscription lasts as long as the button's scene object and ends with it.

#include "engine/core/Object.h"

#include <functional>

namespace engine {
class Button;
}

namespace Kestrova::Extensions {

class ButtonExtensions {
public:
    using Action = std::function<void()>;

    static void OnOneClick(engine::Button* button, Action callback);
    // Every pointer-down on the button.
    static void OnStartPointerDown(engine::Button* button, Action callback);
    // Every pointer-up of a press that began on the button, wherever it ends.
    static void OnEndPointerDown(engine::Button* button, Action callback);
    // Every press held for the short or the long trigger's time; the triggers are added to
    // the button's object on first use and shared by all its subscribers.
    static void OnShortPress(engine::Button* button, Action callback);
    static void OnLongPress(engine::Button* button, Action callback);

    static void OnOneClick(const engine::Ref<engine::Button>& button, Action callback)
    {
        OnOneClick(button.Get(), std::move(callback));
    }
    static void OnStartPointerDown(const engine::Ref<engine::Button>& button, Action callback)
    {
        OnStartPointerDown(button.Get(), std::move(callback));
    }
    static void OnEndPointerDown(const engine::Ref<engine::Button>& button, Action callback)
    {
        OnEndPointerDown(button.Get(), std::move(callback));
    }
    static void OnShortPress(const engine::Ref<engine::Button>& button, Action callback)
    {
        OnShortPress(button.Get(), std::move(callback));
    }
    static void OnLongPress(const engine::Ref<engine::Button>& button, Action callback)
    {
        OnLongPress(button.Get(), std::move(callback));
    }
};

}  // namespace Kestrova::Extensions
