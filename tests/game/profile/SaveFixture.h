#pragma once
// A real preferences store in a fresh temp folder, with the save format pointed at it and
// the engine's error lines captured, so each case starts from a clean install. ProfileFixture
// adds a main scene that holds only the profile, and Launch, a new run of the game on it.

#include "GameTypes.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefsStore.h"
#include "manager/PlayerDataManager.h"
#include "model/Player.h"
#include "support/LogRecorder.h"
#include "support/TempContent.h"
#include "support/TempFolder.h"
#include "util/EncryptedPrefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace springline_test {

class SaveFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Store = std::make_unique<engine::PrefsStore>(m_Folder / "prefs.sqlite");
        EncryptedPrefs::UseStore(m_Store.get());
        EncryptedPrefs::Enc::ResetSecret();
    }
    void TearDown() override
    {
        EncryptedPrefs::UseStore(nullptr);
        EncryptedPrefs::Enc::ResetSecret();
    }

    engine::PrefsStore& Store() { return *m_Store; }

    // Writes an encrypted entry whose value is `text` encrypted, as the game would.
    void PutEncrypted(const std::string& key, const std::string& text)
    {
        Store().SetString(EncryptedPrefs::Enc::EncryptString(key), EncryptedPrefs::Enc::EncryptString(text));
    }
    // Writes a raw stored value under the encrypted key (damaged data).
    void PutRawValue(const std::string& key, const std::string& stored)
    {
        Store().SetString(EncryptedPrefs::Enc::EncryptString(key), stored);
    }

    size_t ErrorsNaming(const std::string& word) const
    {
        return static_cast<size_t>(
            std::count_if(m_Log.Errors().begin(), m_Log.Errors().end(),
                          [&](const std::string& e) { return e.find(word) != std::string::npos; }));
    }

    TempFolder m_Folder;
    testing_support::LogRecorder m_Log;
    std::unique_ptr<engine::PrefsStore> m_Store;
};

class ProfileFixture : public SaveFixture {
protected:
    void SetUp() override
    {
        SaveFixture::SetUp();
        m_Content.Scene("MainScene", R"({"objects": [
            {"name": "PlayerDataManager",
             "components": [{"type": "PlayerDataManager", "player": {"ref": "PlayerDataManager/Player"}}],
             "children": [{"name": "Player", "components": [{"type": "Player"}]}]}]})");
        Kestrova::RegisterGameTypes();
    }
    void TearDown() override
    {
        m_World.reset();
        SaveFixture::TearDown();
    }

    // A new run of the game: a fresh world that loads the main scene; the profile it made.
    Kestrova::Model::Player& Launch()
    {
        m_World.reset();
        m_World = std::make_unique<engine::World>();
        EXPECT_TRUE(m_World->LoadSceneNow("MainScene"));
        auto* manager = Kestrova::Manager::PlayerDataManager::Instance();
        EXPECT_NE(manager, nullptr);
        EXPECT_NE(manager ? manager->Player() : nullptr, nullptr);
        return *manager->Player();
    }

    testing_support::TempContent m_Content;
    std::unique_ptr<engine::World> m_World;
};

}  // namespace springline_test
