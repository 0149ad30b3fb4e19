#pragma once
// The designer's keys in the window, looked at after every frame: F3 shows or hides the debug
// overlay, F5 (or a change under the content folder with --watch) reloads the content.

#include "ContentWatcher.h"
#include "DebugOverlay.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace app {

class DesignerTools {
public:
    struct Settings {
        bool overlay = false;  // the overlay's stats shown from the start (--debug-overlay)
        bool watch = false;    // reload on content changes (--watch)
    };

    // Builds the (hidden) overlay in the world; false with the reason when --watch cannot
    // watch the content folder (the rest still works).
    bool Open(engine::World& world, const Settings& settings, std::string& error);

    // Before the frame: notes where the physics' clock stands.
    void BeforeFrame(engine::World& world);
    // After the frame: what it cost (work seconds, without waiting for the display), then
    // the keys and the content watcher.
    void AfterFrame(engine::World& world, double workSeconds);

    DebugOverlay* Overlay() const { return m_Overlay.Get(); }
    // The errors of the last refused reload (empty after a good one).
    const std::vector<std::string>& LastErrors() const { return m_LastErrors; }
    int Reloads() const { return m_Reloads; }

private:
    void Reload(engine::World& world);

    engine::Ref<DebugOverlay> m_Overlay;
    std::unique_ptr<ContentWatcher> m_Watcher;
    double m_PhysicsBefore = 0;
    long long m_StepsBefore = 0;
    std::vector<std::string> m_LastErrors;
    int m_Reloads = 0;
};

}  // namespace app
