/*
 * Connects the overlay, the content watcher and the reload to the frame. Open comes first; then
 * BeforeFrame and AfterFrame bracket each frame, the first noting the physics totals that the
 * second subtracts. Reload keeps the returned errors and hands them to the overlay, where an empty
 * list hides the panel.
 */
#include "DesignerTools.h"

#include "HotReload.h"

#include "engine/core/Input.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace app {

bool DesignerTools::Open(engine::World& world, const Settings& settings, std::string& error)
{
    m_Overlay = DebugOverlay::Create(world);
    if (settings.overlay) m_Overlay->SetStatsVisible(true);
    if (!settings.watch) return true;
    m_Watcher = std::make_unique<ContentWatcher>();
    if (m_Watcher->Start(engine::Resources::ContentRoot(), error)) return true;
    // Without a watcher AfterFrame skips polling, while the overlay and F5 keep working.
    m_Watcher.reset();
    return false;
}

void DesignerTools::BeforeFrame(engine::World& world)
{
    if (auto* physics = world.GetSystem<engine::PhysicsWorld>()) {
        m_PhysicsBefore = physics->StepSeconds();
        m_StepsBefore = physics->StepCount();
    }
}

void DesignerTools::AfterFrame(engine::World& world, double workSeconds)
{
    DebugOverlay* overlay = m_Overlay.Get();
    if (overlay) {
        double physics = 0;
        long long steps = 0;
        if (auto* p = world.GetSystem<engine::PhysicsWorld>()) {
            physics = p->StepSeconds() - m_PhysicsBefore;
            steps = p->StepCount() - m_StepsBefore;
        }
        overlay->RecordFrame(workSeconds, physics, static_cast<int>(steps));
        if (engine::Input::GetKeyDown(engine::EKey::F3)) overlay->ToggleStats();
    }
    // Polled before the key is tested, so a settled change and F5 in the same frame cause one
    // reload, not two.
    const bool changed = m_Watcher && m_Watcher->Poll();
    if (engine::Input::GetKeyDown(engine::EKey::F5) || changed) Reload(world);
}

void DesignerTools::Reload(engine::World& world)
{
    m_LastErrors = ReloadContent(world);
    if (m_LastErrors.empty()) ++m_Reloads;
    if (auto* overlay = m_Overlay.Get()) overlay->ShowErrors(m_LastErrors);
}

}  // namespace app
