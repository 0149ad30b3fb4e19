#pragma once
// The one base of the game's tests: what a game scenario needs around its world. Begin puts
// the process back to its start state (engine/core/GlobalState.h), then sets up the content
// (the real content, or a throw-away folder of a test's own), the engine and game types, a
// silent sound device, a fresh save in the given folder, and the scripted publisher and
// haptics. End, after the world is gone, puts the process back to its start state again, so
// whatever one scenario left behind cannot reach the next.

#include "GameTypes.h"
#include "engine/EngineTypes.h"
#include "engine/audio/Audio.h"
#include "engine/core/GlobalState.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/platform/ScriptedHaptics.h"
#include "engine/platform/ScriptedPublisherService.h"
#include "engine/prefs/PrefsStore.h"
#include "util/AppUtil.h"
#include "util/EncryptedPrefs.h"

#include <filesystem>
#include <memory>

namespace testing_support {

struct GameSession {
    std::unique_ptr<engine::PrefsStore> store;
    std::shared_ptr<engine::ScriptedPublisherService> publisher;
    std::shared_ptr<engine::ScriptedHaptics> haptics;

    void Begin(const std::filesystem::path& dataFolder,
               const std::filesystem::path& contentRoot = SPRINGLINE_CONTENT_DIR)
    {
        engine::ResetGlobalState();
        engine::InitEngine(contentRoot);
        Kestrova::RegisterGameTypes();
        engine::Audio::UseBackend("null");
        store = std::make_unique<engine::PrefsStore>(dataFolder / "prefs.sqlite");
        EncryptedPrefs::UseStore(store.get());
        publisher = std::make_shared<engine::ScriptedPublisherService>();
        engine::Platform::SetPublisher(publisher);
        haptics = std::make_shared<engine::ScriptedHaptics>();
        engine::Platform::SetHaptics(haptics);
        engine::Random::Seed(7);
    }

    // Call after the world is gone.
    void End()
    {
        engine::ResetGlobalState();
        store.reset();
        publisher.reset();
        haptics.reset();
    }
};

}  // namespace testing_support
