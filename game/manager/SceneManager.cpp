/*
 * Stamps the install date into the encrypted save, reads it back, and passes scene requests on to
 * the world. Start writes the date only when the stored text is empty.
 */
#include "manager/SceneManager.h"

#include "engine/core/World.h"
#include "util/EncryptedPrefs.h"

#include <ctime>
#include <iomanip>
#include <sstream>

namespace Kestrova::Manager {

void SceneManager::Awake()
{
    Singleton::Awake();
    // A duplicate leaves before it can mark its object to survive scene loads.
    if (GetSceneObject().IsDestroying()) return;
    engine::World::Current().DontDestroyOnLoad(&GetSceneObject());
}

void SceneManager::Start()
{
    if (!HasInstalledAt()) SetInstalledAt();
}

void SceneManager::LoadScene(const std::string& sceneName) { engine::World::Current().LoadScene(sceneName); }

bool SceneManager::HasInstalledAt() const { return !EncryptedPrefs::LoadString(KEY_INSTALLED_AT, "").empty(); }

void SceneManager::SetInstalledAt()
{
    EncryptedPrefs::SaveString(KEY_INSTALLED_AT, FormatInstalledAt(std::chrono::system_clock::now()));
}

std::chrono::system_clock::time_point SceneManager::GetInstalledAt() const
{
    auto now = std::chrono::system_clock::now();
    // The fallback is only returned, not saved. It passes through the text format, so it loses its
    // fraction of a second.
    std::string text = EncryptedPrefs::LoadString(KEY_INSTALLED_AT, FormatInstalledAt(now));
    return ParseInstalledAt(text).value_or(now);
}

engine::Scene& SceneManager::GetScene() const { return engine::World::Current().ActiveScene(); }

void SceneManager::OnSceneLoaded(engine::Scene&, int) {}

bool SceneManager::IsActiveScene(const std::string& pName) const { return GetScene().Name() == pName; }

std::string SceneManager::FormatInstalledAt(std::chrono::system_clock::time_point when)
{
    std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm utc{};
    // Pairs with timegm in ParseInstalledAt; converting either side in local time would shift the
    // date by the zone's offset.
    gmtime_r(&t, &utc);
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::put_time(&utc, INSTALLED_AT_FORMAT);
    return out.str();
}

std::optional<std::chrono::system_clock::time_point> SceneManager::ParseInstalledAt(const std::string& text)
{
    std::tm utc{};
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    in >> std::get_time(&utc, INSTALLED_AT_FORMAT);
    // Tested before the conversion, because a failed read can leave the fields partly filled.
    if (in.fail()) return std::nullopt;
    std::time_t t = timegm(&utc);
    if (t == static_cast<std::time_t>(-1)) return std::nullopt;
    return std::chrono::system_clock::from_time_t(t);
}

}  // namespace Kestrova::Manager
