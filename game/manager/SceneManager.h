#pragma once
// Scene loading for the game, and the date the game was first installed. The manager
// lives for the whole run: the first copy marks its object to survive scene loads, and
// the copy every later visit of the main scene brings removes itself. Before its first
// frame it writes the install date, once in the lifetime of the save: a launch that finds
// one already stored leaves it alone.
//
// The date is kept as UTC text "yyyy/MM/dd HH:mm:ss" in the encrypted save, written and
// parsed with that one pattern, so it reads back the same whatever the device's locale.

#include "engine/core/Scene.h"
#include "util/Singleton.h"

#include <chrono>
#include <optional>
#include <string>

namespace Kestrova::Manager {

class SceneManager : public Util::Singleton<SceneManager> {
public:
    static constexpr const char* KEY_INSTALLED_AT = "KEY_INSTALLED_AT";
    static constexpr const char* INSTALLED_AT_FORMAT = "%Y/%m/%d %H:%M:%S";

    void Awake() override;
    void Start() override;

    // Replaces the current scene with the named one at the end of this frame.
    void LoadScene(const std::string& sceneName);

    // The stored install date; now (UTC) when none is stored or it does not parse.
    std::chrono::system_clock::time_point GetInstalledAt() const;
    engine::Scene& GetScene() const;
    bool IsActiveScene(const std::string& pName) const;
    // Kept for a caller that wants to hear of loads; nothing subscribes it.
    void OnSceneLoaded(engine::Scene& scene, int loadMode);

    // The install-date text of a moment, and back (nothing when the text does not match).
    static std::string FormatInstalledAt(std::chrono::system_clock::time_point when);
    static std::optional<std::chrono::system_clock::time_point> ParseInstalledAt(const std::string& text);

private:
    bool HasInstalledAt() const;
    void SetInstalledAt();
};

}  // namespace Kestrova::Manager
