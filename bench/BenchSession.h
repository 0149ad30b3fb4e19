#pragma once
// What a benchmark that runs the game headless needs once: the engine and the game's types,
// no log echo, OpenAL's null backend, the local stand-ins for the publisher and haptics, and
// a save in a temporary folder that is removed at the end. PrepareLevel puts the global game
// state where a fresh start of the given level has it.

#include "GameTypes.h"
#include "engine/EngineTypes.h"
#include "engine/audio/Audio.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/platform/ScriptedHaptics.h"
#include "engine/platform/ScriptedPublisherService.h"
#include "engine/prefs/PrefsStore.h"
#include "manager/AbTestManager.h"
#include "util/AppUtil.h"
#include "util/EncryptedPrefs.h"
#include "util/KEY.h"

#include <filesystem>
#include <memory>
#include <random>
#include <string>

namespace bench {

struct Session {
    std::filesystem::path folder;
    std::unique_ptr<engine::PrefsStore> store;

    Session()
    {
        std::random_device rd;
        folder = std::filesystem::temp_directory_path() / ("springline-bench-" + std::to_string(rd()));
        engine::InitEngine(SPRINGLINE_CONTENT_DIR);
        Kestrova::RegisterGameTypes();
        engine::Log::SetEcho(false);
        engine::Audio::UseBackend("null");
        store = std::make_unique<engine::PrefsStore>(folder / "prefs.sqlite");
        EncryptedPrefs::UseStore(store.get());
        engine::Platform::SetPublisher(std::make_shared<engine::ScriptedPublisherService>());
        engine::Platform::SetHaptics(std::make_shared<engine::ScriptedHaptics>());
        Kestrova::Manager::AbTestManager::Initialize();
    }
    ~Session()
    {
        EncryptedPrefs::UseStore(nullptr);
        store.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    static void PrepareLevel(int level)
    {
        EncryptedPrefs::SaveInt(Kestrova::Util::Constants::KEY::LEVEL_COUNT, level);
        engine::Input::Reset();
        engine::Time::SetTimeScale(1.0f);
        engine::Random::Seed(3);
        Kestrova::Util::AppUtil::ResetAll();
    }
};

}  // namespace bench
