/*
 * Builds and refreshes an on-screen panel of frame, physics and character figures, and a second
 * panel for content errors. Create makes the persistent root object and Build hangs both panels
 * under it, hidden. RecordFrame stores the timings after a frame, and LateUpdate turns them into
 * text, graph bars and collider lines as long as the stats are shown. ShowErrors drives the error
 * panel on its own, whether or not the stats are visible. The UI parts are held through Ref
 * handles and checked before use, as their objects may be gone.
 */
#include "DebugOverlay.h"

#include "model/GameConfig.h"
#include "controller/LandingsData.h"
#include "controller/PlayerController.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "manager/AbTestManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace app {

using engine::SceneObject;
using engine::Vec2;

namespace {

// Above every canvas the game authors.
constexpr int OVERLAY_SORTING_ORDER = 32000;
// The panels, in canvas units of the 1080 × 1920 reference.
constexpr float PANEL_WIDTH = 560;
constexpr float STATS_HEIGHT = 470;
constexpr float GRAPH_HEIGHT = 110;
constexpr float ERRORS_HEIGHT = 520;
constexpr int MAX_ERROR_LINES = 12;

// Both anchors get the same point, so size is the element's real size and position is its offset
// from that point of the parent. Adds the RectTransform itself, so the object must not have one
// yet.
engine::RectTransform* Place(SceneObject* o, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size)
{
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = pivot;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return rt;
}

engine::Text* AddText(engine::World& world, SceneObject* parent, const std::string& name, int size, float inset)
{
    SceneObject* o = world.CreateObject(name, parent);
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    // The anchors stretch the text over its parent, so the size is a difference: an inset of 14
    // makes the box 28 units narrower and lower than the panel.
    rt->sizeDelta = {-2 * inset, -2 * inset};
    auto* t = o->AddComponent<engine::Text>();
    t->fontSize = size;
    t->alignment = engine::ETextAnchor::UPPER_LEFT;
    t->richText = false;
    t->raycastTarget = false;
    t->color = {1, 1, 1, 1};
    return t;
}

// Here p runs from 0 to 1, unlike FrameStats::Percentile. The values are taken as a copy because
// sorting would destroy their order in time. The index is rounded to the nearest: for 120 values,
// p 0.5 gives index 60 and p 0.99 gives 118, the second largest.
double Percentile(std::vector<double> v, double p)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(std::clamp(p, 0.0, 1.0) * static_cast<double>(v.size() - 1) + 0.5);
    return v[i];
}

}  // namespace

DebugOverlay* DebugOverlay::Create(engine::World& world)
{
    SceneObject* root = world.CreateObject("DebugOverlay");
    world.DontDestroyOnLoad(root);
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->sortingOrder = OVERLAY_SORTING_ORDER;
    auto* overlay = root->AddComponent<DebugOverlay>();
    // Build creates its objects in World::Current(), so the world passed in has to be the current
    // one.
    overlay->Build();
    return overlay;
}

void DebugOverlay::Build()
{
    auto& world = engine::World::Current();
    SceneObject* root = &GetSceneObject();

    SceneObject* stats = world.CreateObject("Stats", root);
    Place(stats, {0, 1}, {0, 1}, {16, -16}, {PANEL_WIDTH, STATS_HEIGHT});
    auto* bg = stats->AddComponent<engine::Image>();
    bg->color = {0.05f, 0.07f, 0.12f, 0.78f};
    bg->raycastTarget = false;
    m_StatsText = AddText(world, stats, "StatsText", 26, 14);

    // One bar a frame along the bottom of the panel, newest on the right.
    SceneObject* graph = world.CreateObject("Graph", stats);
    Place(graph, {0, 0}, {0, 0}, {14, 12}, {PANEL_WIDTH - 28, GRAPH_HEIGHT});
    auto* graphBg = graph->AddComponent<engine::Image>();
    graphBg->color = {1, 1, 1, 0.08f};
    graphBg->raycastTarget = false;
    // 532 units over 120 frames give about 4.4 a bar, of which one unit is left as a gap. The
    // lower limit of 1 below keeps bars from vanishing if GRAPH_FRAMES is raised.
    const float barWidth = (PANEL_WIDTH - 28) / GRAPH_FRAMES;
    for (int i = 0; i < GRAPH_FRAMES; ++i) {
        SceneObject* bar = world.CreateObject("Bar", graph);
        Place(bar, {0, 0}, {0, 0}, {barWidth * static_cast<float>(i), 0}, {std::max(1.0f, barWidth - 1), 0});
        auto* img = bar->AddComponent<engine::Image>();
        img->raycastTarget = false;
        m_Bars.emplace_back(img);
    }
    SceneObject* budget = world.CreateObject("Budget", graph);
    // The 60 fps line lies at 110 × (1/60) / (1/30) = 55 units, half the graph's height; the
    // pivot's 0.5 centres the line's thickness on it.
    Place(budget, {0, 0}, {0, 0.5f}, {0, static_cast<float>(GRAPH_HEIGHT * BUDGET_SECONDS / GRAPH_SECONDS)},
          {PANEL_WIDTH - 28, 2});
    auto* line = budget->AddComponent<engine::Image>();
    line->color = {1, 1, 1, 0.6f};
    line->raycastTarget = false;
    m_StatsPanel = stats;

    SceneObject* errors = world.CreateObject("ContentErrors", root);
    Place(errors, {0.5f, 0}, {0.5f, 0}, {0, 24}, {1040, ERRORS_HEIGHT});
    auto* ebg = errors->AddComponent<engine::Image>();
    ebg->color = {0.35f, 0.02f, 0.04f, 0.88f};
    ebg->raycastTarget = false;
    m_ErrorText = AddText(world, errors, "ErrorText", 26, 18);
    m_ErrorPanel = errors;

    // Agrees with m_StatsVisible, which starts false; from here on SetStatsVisible changes the
    // flag and the panel together.
    stats->SetActive(false);
    errors->SetActive(false);
}

void DebugOverlay::SetStatsVisible(bool visible)
{
    m_StatsVisible = visible;
    if (auto* p = m_StatsPanel.Get()) p->SetActive(visible);
    // The collider lines are not children of the panel, and LateUpdate stops refreshing them once
    // the stats are hidden, so the last set would stay on screen.
    if (!visible) engine::DebugLines::Clear();
}

void DebugOverlay::ShowErrors(const std::vector<std::string>& errors)
{
    auto* panel = m_ErrorPanel.Get();
    auto* text = m_ErrorText.Get();
    if (!panel || !text) return;
    panel->SetActive(!errors.empty());
    if (errors.empty()) return;
    std::string s = fmt::format("Content errors ({}): the game goes on with the last good content. "
                                "Fix the files and press F5.\n",
                                errors.size());
    // The limit counts errors, not wrapped lines: 15 errors show the first 12 and then "and 3
    // more".
    for (size_t i = 0; i < errors.size() && i < MAX_ERROR_LINES; ++i) s += "\n" + errors[i];
    if (errors.size() > MAX_ERROR_LINES) s += fmt::format("\n… and {} more", errors.size() - MAX_ERROR_LINES);
    text->text = s;
}

bool DebugOverlay::ErrorsVisible() const
{
    auto* panel = m_ErrorPanel.Get();
    return panel && panel->ActiveSelf();
}

// DesignerTools::AfterFrame calls this even when the stats are hidden, so the graph already has
// its history when they are switched on. The oldest frame drops out beyond GRAPH_FRAMES.
void DebugOverlay::RecordFrame(double frameSeconds, double physicsSeconds, int physicsSteps)
{
    m_Frames.push_back(frameSeconds);
    while (m_Frames.size() > GRAPH_FRAMES) m_Frames.pop_front();
    m_LastPhysics = physicsSeconds;
    m_LastSteps = physicsSteps;
}

std::string DebugOverlay::CharacterLines() const
{
    using Kestrova::Controller::PlayerController;
    auto* controller = engine::World::Current().FindObjectOfType<PlayerController>();
    if (!controller) return "character: not in this scene";
    auto* body = controller->GetSceneObject().GetComponent<engine::RigidBody>();
    if (!body) return "character: no body";
    const engine::Vec3 euler = controller->GetSceneObject().GetTransform().EulerAngles();
    // Only the turn about the x axis counts, without its direction, converted from radians: 6.28
    // rad/s reads as 360°/s.
    const float spin = std::fabs(body->AngularVelocity().x) * 180.0f / 3.14159265f;
    std::string landing = "no landing ranges";
    const auto* config = Kestrova::Manager::AbTestManager::CurrentGameConfig();
    // Without a config or its landing data the placeholder text above stays, so the line is still
    // complete.
    if (config && config->m_LandingsData) landing = LandingWord(config->m_LandingsData->GetLandingType(euler));
    return fmt::format("pitch {:.1f}°   spin {:.0f}°/s\nfever {:.2f}   landing now: {}{}", euler.x, spin,
                       controller->FeverGauge(), landing, controller->isAlive ? "" : "   (limp)");
}

std::string DebugOverlay::StatsText() const
{
    auto* t = m_StatsText.Get();
    return t ? t->text : std::string();
}

void DebugOverlay::LateUpdate()
{
    if (!m_StatsVisible) return;
    std::vector<double> frames(m_Frames.begin(), m_Frames.end());
    const double last = frames.empty() ? 0 : frames.back();
    std::string s = fmt::format("frame {:.1f} ms   p50 {:.1f}   p99 {:.1f}\n", last * 1e3, Percentile(frames, 0.5) * 1e3,
                                Percentile(frames, 0.99) * 1e3);
    if (auto* physics = engine::World::Current().GetSystem<engine::PhysicsWorld>()) {
        s += fmt::format("physics {:.2f} ms in {} step{}\nbodies {}   colliders {}   touching {}\n",
                         m_LastPhysics * 1e3, m_LastSteps, m_LastSteps == 1 ? "" : "s", physics->BodyCount(),
                         physics->ColliderCount(), physics->ContactCount());
    } else {
        // The empty second line stands for the bodies line, so the character lines keep their
        // place in scenes without physics.
        s += "physics: none in this scene\n\n";
    }
    s += CharacterLines();
    if (auto* t = m_StatsText.Get()) t->text = s;
    engine::DebugLines::Set(ColliderLines());

    for (size_t i = 0; i < m_Bars.size(); ++i) {
        auto* bar = m_Bars[i].Get();
        if (!bar) continue;
        // The newest frame sits in the last bar.
        size_t age = m_Bars.size() - 1 - i;
        // Until the graph is full the bars on the left read 0: with 3 recorded frames only bars
        // 117 to 119 have a height, the oldest frame in 117.
        double v = age < frames.size() ? frames[frames.size() - 1 - age] : 0;
        // A 20 ms frame gives 0.6 × 110 = 66 units; from 33.3 ms on the bar stays at full height.
        float h = static_cast<float>(std::min(1.0, v / GRAPH_SECONDS) * GRAPH_HEIGHT);
        if (auto* rt = bar->GetSceneObject().GetComponent<engine::RectTransform>()) rt->sizeDelta.y = h;
        // The 5% margin moves the limit to 17.5 ms, so a frame that jitters just past 16.7 ms
        // stays green.
        bar->color = v > BUDGET_SECONDS * 1.05 ? engine::Color{1.0f, 0.35f, 0.3f, 0.95f}
                                               : engine::Color{0.4f, 0.9f, 0.5f, 0.95f};
    }
}

void DebugOverlay::OnDestroy()
{
    // The lines are kept outside this component and would otherwise outlast it.
    engine::DebugLines::Clear();
}

std::vector<engine::DebugLine> DebugOverlay::ColliderLines() const
{
    std::vector<engine::DebugLine> lines;
    if (auto* physics = engine::World::Current().GetSystem<engine::PhysicsWorld>())
        physics->DebugDraw([&](const engine::Vec3& a, const engine::Vec3& b, const engine::Color& c) {
            lines.push_back({a, b, c});
        });
    return lines;
}

}  // namespace app
