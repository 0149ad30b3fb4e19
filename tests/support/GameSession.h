#pragma once
// What a headless game scenario needs around the world: the real content and game types, a
// silent sound device, a fresh save in a temp folder, the scripted publisher and haptics,
// and clean input, time and level flags; undone again when the scenario ends.

#include "GameTypes.h"
#include "engine/EngineTypes.h"
#include "engine/audio/Audio.h"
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

    void Begin(const std::filesystem::path& dataFolder)
    {
        engine::InitEngine(SPRINGLINE_CONTENT_DIR);
        Kestrova::RegisterGameTypes();
        engine::Audio::UseBackend("null");
        store = std::make_unique<engine::PrefsStore>(dataFolder / "prefs.sqlite");
        EncryptedPrefs::UseStore(store.get());
        publisher = std::make_shared<engine::ScriptedPublisherService>();
        engine::Platform::SetPublisher(publisher);
        haptics = std::make_shared<engine::ScriptedHaptics>();
        engine::Platform::SetHaptics(haptics);
        engine::Input::Reset();
        engine::Random::Seed(7);
        engine::Time::SetTimeScale(1.0f);
        Kestrova::Util::AppUtil::ResetAll();
    }

    // Call after the world is gone.
    void End()
    {
        engine::Input::Reset();
        engine::Time::SetTimeScale(1.0f);
        engine::Log::SetEnabled(true);
        engine::Platform::Reset();
        EncryptedPrefs::UseStore(nullptr);
        EncryptedPrefs::Enc::ResetSecret();
    }
};

}  // namespace testing_support
