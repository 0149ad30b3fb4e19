/*
 * Turns mouse and touch input into pointer down, up and click calls on UI components. On each
 * OnInput, ReadPointer picks the one pointer to follow; HandleDown finds the object under it and
 * remembers the press in m_Data, and HandleUp finishes that press and decides whether it was a
 * click. Until the press ends, other fingers are ignored. The last clicked object and its time
 * outlive the press, so quick repeats can be counted.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiLayer.h"

#include <vector>

namespace engine {
namespace {

constexpr long long MOUSE_POINTER = -1;
// Two clicks on one object closer than this count as a double click.
constexpr double MULTI_CLICK_SECONDS = 0.3;

// Handlers are interfaces, not components, hence the cast on each component. Inactive components
// and those being destroyed are passed over.
template <typename Handler>
std::vector<Handler*> HandlersOn(SceneObject& o)
{
    std::vector<Handler*> out;
    for (auto& c : o.Components())
        if (auto* h = dynamic_cast<Handler*>(c.get()); h && c->IsActiveAndEnabled() && !c->IsDestroying())
            out.push_back(h);
    return out;
}

// The object itself or its nearest ancestor with an active handler for the event.
template <typename Handler>
SceneObject* EventHandlerAbove(SceneObject* o)
{
    for (; o; o = o->Parent())
        if (!HandlersOn<Handler>(*o).empty()) return o;
    return nullptr;
}

template <typename Handler, typename Call>
void Execute(SceneObject& o, Call&& call)
{
    // Snapshot with life tokens: a handler may destroy or disable its neighbours.
    auto handlers = HandlersOn<Handler>(o);
    std::vector<std::weak_ptr<LifeToken>> lives;
    for (auto* h : handlers) lives.push_back(dynamic_cast<Component*>(h)->Life());
    for (size_t i = 0; i < handlers.size(); ++i) {
        auto life = lives[i].lock();
        if (!life || !life->alive) continue;
        // Checked again just before the call, since an earlier handler in this loop may have
        // switched this one off.
        if (!dynamic_cast<Component*>(handlers[i])->IsActiveAndEnabled()) continue;
        call(*handlers[i]);
    }
}

}  // namespace

EventSystem* EventSystem::Current()
{
    World* w = World::CurrentOrNull();
    return w ? w->GetSystem<EventSystem>() : nullptr;
}

std::optional<EventSystem::PointerSample> EventSystem::ReadPointer() const
{
    PointerSample s;
    // While a press is on, only the pointer that started it is read.
    if (m_Pressing) {
        s.id = m_Data.pointerId;
        if (s.id == MOUSE_POINTER) {
            s.position = Input::MousePosition();
            s.up = Input::GetMouseButtonUp(0);
            return s;
        }
        for (auto& t : Input::Touches()) {
            if (t.fingerId != s.id) continue;
            s.position = t.position;
            s.up = t.phase == ETouchPhase::ENDED || t.phase == ETouchPhase::CANCELED;
            s.canceled = t.phase == ETouchPhase::CANCELED;
            return s;
        }
        // The finger vanished without an end: treat it as cancelled where it last was.
        s.position = m_Data.position;
        // Up and cancelled together: the pressed object still gets its pointer-up, but no click
        // follows.
        s.up = true;
        s.canceled = true;
        return s;
    }
    for (auto& t : Input::Touches()) {
        if (t.phase != ETouchPhase::BEGAN) continue;
        s.id = t.fingerId;
        s.position = t.position;
        s.down = true;
        return s;
    }
    // The mouse can start a press only while no finger is on the screen.
    if (Input::TouchCount() == 0 && Input::GetMouseButtonDown(0)) {
        s.id = MOUSE_POINTER;
        s.position = Input::MousePosition();
        s.down = true;
        return s;
    }
    return std::nullopt;
}

void EventSystem::OnInput()
{
    auto s = ReadPointer();
    if (!s) return;
    if (s->down) HandleDown(*s);
    else if (s->up) HandleUp(*s);
    else m_Data.position = s->position;
}

void EventSystem::HandleDown(const PointerSample& s)
{
    // Collecting runs layout, so the hit test uses the rects as they are now. The hit points into
    // layers, which must stay alive while it is read.
    auto layers = UiLayer::Collect();
    const UiDrawItem* hit = UiLayer::Raycast(layers, s.position);
    SceneObject* target = hit ? hit->object : nullptr;
    double now = Time::RealtimeSinceStartup();

    PointerEventData d;
    d.pointerId = s.id;
    d.position = s.position;
    d.pressPosition = s.position;
    d.pressTime = now;
    d.rawPointerPress = target;
    d.pointerCurrentRaycast = target;
    d.eligibleForClick = true;
    d.clickTime = m_Data.clickTime;
    // Saved before m_Data is overwritten, because a quick repeat carries the count on.
    const int previousClicks = m_Data.clickCount;
    m_Data = d;
    // Set even when nothing was hit, so the pointer is followed until it lifts; HandleUp then
    // finds no pressed object and stops.
    m_Pressing = true;
    if (!target) return;

    SceneObject* press = EventHandlerAbove<IPointerDownHandler>(target);
    // An object that handles only clicks still becomes the pressed one, or its click could not
    // match on release.
    if (!press) press = EventHandlerAbove<IPointerClickHandler>(target);
    m_Data.pointerPress = press;
    // Keeps the old count for HandleUp to raise. After a click at 0.0 s, a press at 0.1 s keeps 1
    // and a release at 0.2 s makes it 2.
    bool again = press && m_LastClickObject.Get() == press && now - m_LastClickTime < MULTI_CLICK_SECONDS;
    m_Data.clickCount = again ? previousClicks : 0;
    if (press) Execute<IPointerDownHandler>(*press, [&](IPointerDownHandler& h) { h.OnPointerDown(m_Data); });
}

void EventSystem::HandleUp(const PointerSample& s)
{
    auto layers = UiLayer::Collect();
    const UiDrawItem* hit = UiLayer::Raycast(layers, s.position);
    SceneObject* target = hit ? hit->object : nullptr;
    // Cleared before the early returns below, so each of them also ends the press.
    m_Pressing = false;
    m_Data.position = s.position;
    m_Data.pointerCurrentRaycast = target;

    SceneObject* press = m_Data.pointerPress.Get();
    if (!press) return;
    Execute<IPointerUpHandler>(*press, [&](IPointerUpHandler& h) { h.OnPointerUp(m_Data); });

    // Compares handler objects, not graphics: pressing a button's image and releasing on a
    // raycastable child still clicks, while releasing elsewhere gives only the pointer-up.
    SceneObject* clickHandler = target ? EventHandlerAbove<IPointerClickHandler>(target) : nullptr;
    press = m_Data.pointerPress.Get();  // the up handlers may have destroyed it
    if (s.canceled || !press || press != clickHandler || !m_Data.eligibleForClick) return;
    // Checked after the up handlers, which may have deactivated the object or changed a group
    // above it.
    if (!press->ActiveInHierarchy() || !CanvasGroup::IsInteractable(*press)) return;
    double now = Time::RealtimeSinceStartup();
    // Measured to the release, not the press: after a click at 0.0 s, pressing at 0.2 s and
    // releasing at 0.35 s starts again at 1.
    bool again = m_LastClickObject.Get() == press && now - m_LastClickTime < MULTI_CLICK_SECONDS;
    m_Data.clickCount = again ? m_Data.clickCount + 1 : 1;
    m_Data.clickTime = now;
    m_LastClickTime = now;
    m_LastClickObject = press;
    Execute<IPointerClickHandler>(*press, [&](IPointerClickHandler& h) { h.OnPointerClick(m_Data); });
}

void EventSystem::OnSceneUnloading()
{
    // A press does not carry over into the next scene.
    m_Pressing = false;
    m_Data = PointerEventData{};
    // Without a last object no press counts as a repeat, so the old click time need not be reset.
    m_LastClickObject.Reset();
}

// Collects the UI layers anew on each call, layout included, so keep the result when it is needed
// several times in a frame.
bool EventSystem::IsPointerOverUi(Vec2 screenPoint) { return UiLayer::RaycastObject(screenPoint) != nullptr; }

bool EventSystem::IsPointerOverUi() const
{
    // The pointer being followed comes first, then the first touch, then the mouse.
    if (m_Pressing) return IsPointerOverUi(m_Data.position);
    if (Input::TouchCount() > 0) return IsPointerOverUi(Input::GetTouch(0).position);
    return IsPointerOverUi(Input::MousePosition());
}

}  // namespace engine
