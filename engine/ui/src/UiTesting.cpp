/*
 * Drives the UI as a mouse would, for headless use. Each press or release sets the pointer state
 * and runs one frame of the current world, so its effects have happened when the call returns. The
 * object versions aim at the centre of the object's screen rect, and the named ones look the
 * object up first.
 */
#include "engine/ui/UiTesting.h"

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {
namespace {

void SetPointer(Vec2 p, bool down)
{
    World& world = World::Current();
    // The event system must exist before the frame runs.
    world.EnsureSystem<EventSystem>();
    Input::SetMousePosition(p);
    Input::SetMouseButtonLevel(0, down);
    world.RunHeadlessFrame();
}

SceneObject* Named(const std::string& name, const char* action)
{
    SceneObject* o = World::Current().Find(name);
    if (!o) EngineErrorF("ui::{}: no active object named \"{}\"", action, name);
    return o;
}

std::optional<Vec2> CentreFor(SceneObject& o, const char* action)
{
    auto c = ScreenCenter(o);
    if (!c) EngineErrorF("ui::{}: \"{}\" is not under a canvas", action, o.Name());
    return c;
}

}  // namespace

void Press(Vec2 p) { SetPointer(p, true); }
void Release(Vec2 p) { SetPointer(p, false); }
void Click(Vec2 p)
{
    // Two frames are needed: setting the button down and up before a single frame would leave only
    // the up level to see.
    Press(p);
    Release(p);
}

std::optional<Vec2> ScreenCenter(SceneObject& object)
{
    auto frame = RectTransform::FrameOf(object);
    if (!frame || !frame->canvas) return std::nullopt;
    return frame->CanvasRect().Scaled(frame->canvas->ScaleFactor()).Center();
}

bool PressObject(SceneObject& o)
{
    auto c = CentreFor(o, "PressObject");
    if (c) Press(*c);
    return c.has_value();
}

// The centre is worked out afresh, so a release follows an object that moved since its press.
bool ReleaseObject(SceneObject& o)
{
    auto c = CentreFor(o, "ReleaseObject");
    if (c) Release(*c);
    return c.has_value();
}

bool ClickObject(SceneObject& o)
{
    auto c = CentreFor(o, "ClickObject");
    if (!c) return false;
    // Both halves use the centre found beforehand, so the object is not touched again after the
    // press.
    Press(*c);
    Release(*c);
    return true;
}

bool PressObject(const std::string& name)
{
    SceneObject* o = Named(name, "PressObject");
    return o && PressObject(*o);
}

bool ReleaseObject(const std::string& name)
{
    SceneObject* o = Named(name, "ReleaseObject");
    return o && ReleaseObject(*o);
}

bool ClickObject(const std::string& name)
{
    SceneObject* o = Named(name, "ClickObject");
    return o && ClickObject(*o);
}

}  // namespace engine::ui
