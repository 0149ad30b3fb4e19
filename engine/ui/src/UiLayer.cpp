#include "engine/ui/UiLayer.h"

#include "engine/core/GlobalState.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

struct GroupState {
    float alpha = 1.0f;
    bool blocksRaycasts = true;
    bool interactable = true;
};

GroupState ApplyGroups(const SceneObject& o, GroupState gs)
{
    o.ForEachComponent<CanvasGroup>([&](const CanvasGroup& g) {
        if (!g.Enabled()) return;
        if (g.ignoreParentGroups) gs = GroupState{};
        gs.alpha *= std::isfinite(g.alpha) ? std::clamp(g.alpha, 0.0f, 1.0f) : 1.0f;
        gs.blocksRaycasts = gs.blocksRaycasts && g.blocksRaycasts;
        gs.interactable = gs.interactable && g.interactable;
    });
    return gs;
}

Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

class Collector {
public:
    std::vector<UiCanvasLayer> layers;

    void StartRootLayer(SceneObject& o, const Canvas& c)
    {
        GroupState gs;
        // Groups above a canvas still fade it.
        if (SceneObject* p = o.Parent())
            gs = {CanvasGroup::EffectiveAlpha(*p), CanvasGroup::BlocksRaycasts(*p), CanvasGroup::IsInteractable(*p)};
        StartLayer(o, c, RectTransform::CanvasFrame(c), gs);
    }

private:
    void StartLayer(SceneObject& o, const Canvas& c, const UiFrame& frame, GroupState gs)
    {
        size_t index = layers.size();
        UiCanvasLayer layer;
        layer.canvas = &c;
        layer.renderMode = c.RootCanvas().renderMode;
        layer.sortingOrder = c.EffectiveSortingOrder();
        layer.scaleFactor = c.ScaleFactor();
        layer.screenRect = frame.CanvasRect().Scaled(layer.scaleFactor);
        layers.push_back(std::move(layer));
        Visit(o, frame, gs, index);
    }

    void Visit(SceneObject& o, const UiFrame& f, GroupState gs, size_t layer)
    {
        gs = ApplyGroups(o, gs);
        const float scale = layers[layer].scaleFactor;
        for (auto& comp : o.Components()) {
            auto* g = Component::As<Graphic>(comp.get());
            if (!g || !g->Enabled() || g->IsDestroying()) continue;
            UiDrawItem item;
            item.object = &o;
            item.graphic = g;
            item.image = Component::As<const Image>(g);
            item.text = Component::As<const Text>(g);
            item.screenRect = f.CanvasRect().Scaled(scale);
            item.pivot = f.pivot;
            item.rollDegrees = f.rollDegrees;
            item.pixelScale = f.scale * scale;
            item.multiplier = Mul(g->tint, Color{1, 1, 1, gs.alpha});
            item.color = Mul(g->color, item.multiplier);
            item.drawRect = item.image ? item.image->DrawRect(item.screenRect, f.pivot) : item.screenRect;
            item.raycastable = g->raycastTarget && gs.blocksRaycasts;
            item.interactable = gs.interactable;
            layers[layer].items.push_back(item);
        }
        for (size_t i = 0; i < o.ChildCount(); ++i) {
            SceneObject& child = *o.Child(i);
            if (!child.ActiveSelf() || child.IsDestroying()) continue;
            UiFrame cf = RectTransform::ChildFrame(f, child);
            if (auto* nested = child.GetComponent<Canvas>()) {
                if (!nested->Enabled()) continue;
                if (nested->overrideSorting) {
                    StartLayer(child, *nested, cf, gs);
                    continue;
                }
            }
            Visit(child, cf, gs, layer);
        }
    }
};

// Where the walk down from the scene roots stops: at the first canvas on each path (a
// disabled one hides everything under it).
struct CanvasStop {
    SceneObject* object;
    Canvas* canvas;
};

// True when the walk down from the roots would stop at this canvas: the first canvas of its
// object, every object on the way down active and staying, and no canvas above it.
bool IsCanvasStop(const Canvas& c)
{
    SceneObject* o = c.Owner();
    if (!o || o->GetComponent<Canvas>() != &c) return false;
    for (SceneObject* p = o; p; p = p->Parent()) {
        if (!p->ActiveSelf() || p->IsDestroying()) return false;
        if (p != o && p->GetComponent<Canvas>()) return false;
    }
    return true;
}

// Where an object comes in a depth-first walk of the world's scenes (the active scene
// first): the scene, then the index of each object on the way down. Empty for an object
// outside them (another world's, or one built but not placed yet).
std::vector<size_t> PlaceInWorld(const SceneObject& o, World& world)
{
    std::vector<size_t> place;
    const SceneObject* cur = &o;
    for (; cur->Parent(); cur = cur->Parent()) {
        const auto& kids = cur->Parent()->Children();
        auto it = std::find_if(kids.begin(), kids.end(), [&](auto& k) { return k.get() == cur; });
        place.push_back(static_cast<size_t>(it - kids.begin()));
    }
    const Scene* scene = cur->GetScene();
    if (scene != &world.ActiveScene() && scene != &world.PersistentScene()) return {};
    const auto& roots = scene->Roots();
    auto it = std::find_if(roots.begin(), roots.end(), [&](auto& r) { return r.get() == cur; });
    if (it == roots.end()) return {};
    place.push_back(static_cast<size_t>(it - roots.begin()));
    place.push_back(scene == &world.ActiveScene() ? 0 : 1);
    std::reverse(place.begin(), place.end());
    return place;
}

// The stops in walk order, found from the canvases themselves: the objects without a canvas
// above them are never looked at.
void FindCanvasStops(World& world, std::vector<CanvasStop>& out)
{
    std::vector<std::pair<std::vector<size_t>, CanvasStop>> found;
    for (Canvas* c : Canvas::All()) {
        if (!IsCanvasStop(*c)) continue;
        auto place = PlaceInWorld(*c->Owner(), world);
        if (!place.empty()) found.push_back({std::move(place), {c->Owner(), c}});
    }
    std::sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& f : found) out.push_back(f.second);
}

// The stops of the last search, kept while the hierarchy is unchanged.
struct CanvasStopCache {
    const World* world = nullptr;
    long long serial = -1;
    std::vector<CanvasStop> stops;
};
CanvasStopCache g_CanvasStops;
GlobalReset s_Reset("root canvases", [] { g_CanvasStops = {}; });

bool StillHolds(const CanvasStop& s)
{
    // Marking an object or a canvas for destruction leaves the hierarchy serial as it was.
    return !s.object->IsDestroying() && s.object->GetComponent<Canvas>() == s.canvas;
}

const std::vector<CanvasStop>& CanvasStops(World& world)
{
    CanvasStopCache& cache = g_CanvasStops;
    if (cache.world == &world && cache.serial == Component::HierarchySerial() &&
        std::all_of(cache.stops.begin(), cache.stops.end(), StillHolds))
        return cache.stops;
    cache.world = &world;
    cache.serial = Component::HierarchySerial();
    cache.stops.clear();
    FindCanvasStops(world, cache.stops);
    return cache.stops;
}

}  // namespace

std::vector<UiCanvasLayer> UiLayer::Collect()
{
    Collector c;
    World* world = World::CurrentOrNull();
    if (!world) return {};
    for (const CanvasStop& stop : CanvasStops(*world))
        if (stop.canvas->Enabled()) c.StartRootLayer(*stop.object, *stop.canvas);
    // Stable: equal orders keep hierarchy order, later on top.
    std::stable_sort(c.layers.begin(), c.layers.end(),
                     [](const UiCanvasLayer& a, const UiCanvasLayer& b) { return a.sortingOrder < b.sortingOrder; });
    return std::move(c.layers);
}

const UiDrawItem* UiLayer::Raycast(const std::vector<UiCanvasLayer>& layers, Vec2 screenPoint)
{
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
        if (layer->renderMode == ERenderMode::WORLD_SPACE) continue;
        for (auto item = layer->items.rbegin(); item != layer->items.rend(); ++item)
            if (item->raycastable && item->screenRect.Contains(screenPoint)) return &*item;
    }
    return nullptr;
}

SceneObject* UiLayer::RaycastObject(Vec2 screenPoint)
{
    auto layers = Collect();
    const UiDrawItem* hit = Raycast(layers, screenPoint);
    return hit ? hit->object : nullptr;
}

}  // namespace engine
