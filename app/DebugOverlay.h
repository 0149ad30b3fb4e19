#pragma once
// The designer's overlay in the window. F3 shows what the frame and the physics are doing:
// frame time with a graph of the last seconds, the physics step's time, bodies and touching
// pairs, and the character's pitch, angular speed, fever gauge and the landing class its pitch
// would get at the goal right now; the colliders and triggers are drawn as lines over the
// picture. A second panel lists content errors after a failed hot reload, with file and place,
// while the game goes on with the last good content.
//
// It is built from the engine's UI on an object that survives scene loads, above every other
// canvas, and is hidden unless asked for: screenshots never show it unless --debug-overlay
// turns it on.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/visual/DebugLines.h"

#include <deque>
#include <string>
#include <vector>

namespace engine {
class Image;
class Text;
class World;
}  // namespace engine

namespace app {

class DebugOverlay : public engine::Component {
public:
    static constexpr int GRAPH_FRAMES = 120;
    // Frame time the graph's full height stands for, and the 60 fps line.
    static constexpr double GRAPH_SECONDS = 1.0 / 30.0;
    static constexpr double BUDGET_SECONDS = 1.0 / 60.0;

    // Builds the overlay in the world's persistent scene, hidden.
    static DebugOverlay* Create(engine::World& world);

    void SetStatsVisible(bool visible);
    bool StatsVisible() const { return m_StatsVisible; }
    void ToggleStats() { SetStatsVisible(!m_StatsVisible); }

    // Content errors to show; an empty list hides the panel.
    void ShowErrors(const std::vector<std::string>& errors);
    bool ErrorsVisible() const;

    // What the last frame cost: the whole frame and the physics steps in it.
    void RecordFrame(double frameSeconds, double physicsSeconds, int physicsSteps);

    // The stats text as last written (tests read it).
    std::string StatsText() const;
    // The collider and trigger outlines of the current world (drawn while the stats are shown).
    std::vector<engine::DebugLine> ColliderLines() const;

    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Build();
    std::string CharacterLines() const;

    bool m_StatsVisible = false;
    std::deque<double> m_Frames;
    double m_LastPhysics = 0;
    int m_LastSteps = 0;
    engine::Ref<engine::SceneObject> m_StatsPanel;
    engine::Ref<engine::Text> m_StatsText;
    std::vector<engine::Ref<engine::Image>> m_Bars;
    engine::Ref<engine::SceneObject> m_ErrorPanel;
    engine::Ref<engine::Text> m_ErrorText;
};

}  // namespace app
