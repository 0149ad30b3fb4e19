#pragma once
// Pressing the UI from tests through the same path a player uses: each helper sets the
// mouse level and position in engine::Input and runs one headless frame, so the event
// system sees the press exactly as it would from the window. Game tests use these to press
// buttons by name.

#include "engine/core/Math.h"

#include <optional>
#include <string>

namespace engine {
class SceneObject;
}

namespace engine::ui {

// Mouse button 0 down at a screen point, then one frame.
void Press(Vec2 screenPoint);
// Mouse button 0 up at a screen point, then one frame.
void Release(Vec2 screenPoint);
// Press then Release at the same point.
void Click(Vec2 screenPoint);

// The centre of an object's laid-out rect in screen pixels, or nothing when the object is
// not under a canvas.
std::optional<Vec2> ScreenCenter(SceneObject& object);

// The same on an active object found by name (World::Find), aimed at the centre of its
// rect. They report and return false when no such object is under a canvas.
bool PressObject(const std::string& name);
bool ReleaseObject(const std::string& name);
bool ClickObject(const std::string& name);
bool PressObject(SceneObject& object);
bool ReleaseObject(SceneObject& object);
bool ClickObject(SceneObject& object);

}  // namespace engine::ui
