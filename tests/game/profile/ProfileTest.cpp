// The player profile on the real store: first launch, reload, notification order, damaged
// saves, surviving scene loads, the tutorial queries and the singleton base under it.

#include "SaveFixture.h"
#include "engine/core/ReflectJson.h"

#include "GameTypes.h"
#include "engine/core/World.h"
#include "manager/PlayerDataManager.h"
#include "manager/TutorialManager.h"
#include "model/Player.h"
#include "support/TempContent.h"
#include "util/KEY.h"
#include "util/Singleton.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

using Kestrova::Manager::PlayerDataManager;
using Kestrova::Manager::TutorialManager;
using Kestrova::Model::Player;
using Kestrova::Util::Constants::KEY;
using springline_test::SaveFixture;

namespace {

// Adds a view of the whole store to the shared fixture of the same name. The profile tests below
// get this one, because the using declarations at the top bring in SaveFixture but not the other
// ProfileFixture.
class ProfileFixture : public springline_test::ProfileFixture {
protected:
    // Logical key → decrypted stored text, for every entry; fails on anything unencrypted.
    std::map<std::string, std::string> DecryptedEntries()
    {
        std::map<std::string, std::string> out;
        std::set<std::string> logical;
        for (const char* k : {"BALL_LEVEL", "POWER_LEVEL", "HP_LEVEL", "SPEED_LEVEL", "EARNING_LEVEL", "CURRENT_MONEY",
                              "PLAY_COUNT", "LEVEL_COUNT", "CURRENT_PLAYER_SKIN", "SKIN_UNLOCK_COUNTDOWN"})
            logical.insert(k);
        for (const auto& e : Store().Entries()) {
            // Keys are stored encrypted too, so an entry has to be decrypted before it can be
            // matched to a name. One that will not decrypt has no name to file it under, hence the
            // skip after the failure is recorded.
            auto key = EncryptedPrefs::Enc::TryDecryptString(e.key);
            EXPECT_TRUE(key.has_value()) << "entry with a plain key: " << e.key;
            if (!key) continue;
            // A name outside the ten is a failure but still goes into the result, so a comparison
            // of the map shows it as well.
            EXPECT_EQ(logical.count(*key), 1u) << *key;
            auto value = EncryptedPrefs::Enc::TryDecryptString(Store().GetString(e.key));
            EXPECT_TRUE(value.has_value()) << *key;
            // An unreadable value has already failed the test and is entered as an empty string,
            // which keeps the count of entries right.
            out[*key] = value.value_or("");
        }
        return out;
    }
};

}  // namespace

TEST_F(ProfileFixture, FreshInstallLoadsTheDefaultsAndSavesAllTenEncrypted)
{
    // No setter is called in this test, so whatever the store holds afterwards was written by the
    // load itself.
    Player& p = Launch();
    EXPECT_EQ(p.Money(), 0);
    EXPECT_EQ(p.LevelCount(), 1);
    EXPECT_EQ(p.PlayCount(), 1);
    EXPECT_EQ(p.LevelBall(), 1);
    EXPECT_EQ(p.LevelPower(), 1);
    EXPECT_EQ(p.LevelHp(), 1);
    EXPECT_EQ(p.LevelSpeed(), 1);
    EXPECT_EQ(p.LevelEarning(), 1);
    EXPECT_EQ(p.PlayerSkinID(), 1);
    EXPECT_EQ(p.SkinUnlockCountDown(), 0.0f);

    const std::map<std::string, std::string> expected = {
        {"BALL_LEVEL", "1"},          {"POWER_LEVEL", "1"},          {"HP_LEVEL", "1"},   {"SPEED_LEVEL", "1"},
        {"EARNING_LEVEL", "1"},       {"CURRENT_MONEY", "0"},        {"PLAY_COUNT", "1"}, {"LEVEL_COUNT", "1"},
        {"CURRENT_PLAYER_SKIN", "1"}, {"SKIN_UNLOCK_COUNTDOWN", "0"}};
    // Comparing whole maps catches a missing entry, an extra one and a wrong text alike. The texts
    // are plain decimal, with the float 0.0f written as "0".
    EXPECT_EQ(DecryptedEntries(), expected);
    EXPECT_TRUE(m_Log.Errors().empty()) << m_Log.AllErrors();
}

TEST_F(ProfileFixture, NextLaunchReadsWhatTheSettersSaved)
{
    {
        Player& p = Launch();
        // This is 2^53 + 1, the first whole number a double cannot hold. If saving or loading went
        // through a double, it would come back as 9007199254740992.
        p.SetMoney(9'007'199'254'740'993LL);
        p.SetPlayCount(12);
        p.SetLevelCount(8);
        p.SetLevelBall(2);
        p.SetLevelPower(3);
        p.SetLevelHp(4);
        p.SetLevelSpeed(5);
        p.SetLevelEarning(6);
        p.SetPlayerSkinID(11);
        p.SetSkinUnlockCountDown(0.7f);
    }
    // The first reference went out of scope with its block, so the checks can only go through the
    // profile of the second launch.
    Player& p = Launch();
    EXPECT_EQ(p.Money(), 9'007'199'254'740'993LL);
    EXPECT_EQ(p.PlayCount(), 12);
    EXPECT_EQ(p.LevelCount(), 8);
    EXPECT_EQ(p.LevelBall(), 2);
    EXPECT_EQ(p.LevelPower(), 3);
    EXPECT_EQ(p.LevelHp(), 4);
    EXPECT_EQ(p.LevelSpeed(), 5);
    EXPECT_EQ(p.LevelEarning(), 6);
    EXPECT_EQ(p.PlayerSkinID(), 11);
    // The comparison is exact, so the saved text must carry enough digits to give back the same
    // float.
    EXPECT_EQ(p.SkinUnlockCountDown(), 0.7f);
    // The observables have to be filled by the load as well. A subscriber that comes after it
    // would otherwise be handed a stale value.
    EXPECT_EQ(p.ObservableMoney.Value(), p.Money());
    EXPECT_EQ(p.ObservablePlayerSkinID.Value(), 11);
    EXPECT_EQ(p.ObservableSkinUnlockCountDown.Value(), 0.7f);
    EXPECT_EQ(p.ObservableLevelHp.Value(), 4);
    // With each name checked against the list of ten, a size of ten means that none is missing.
    EXPECT_EQ(DecryptedEntries().size(), 10u);
}

// Subscribers hear of a change before it reaches the save, and only of real changes.
TEST_F(ProfileFixture, SettersNotifyThenSave)
{
    Player& p = Launch();
    std::vector<std::pair<std::int64_t, std::int64_t>> seen;  // (field, saved) at notification
    // Each call records the field next to what the save holds at that moment; -1 would show that
    // no saved value was found.
    auto sub = p.ObservableMoney.Subscribe(
        [&](const std::int64_t&) { seen.emplace_back(p.Money(), EncryptedPrefs::LoadLong(KEY::CURRENT_MONEY, -1)); });
    p.SetMoney(50);
    p.SetMoney(50);
    p.SetMoney(-20);
    // Subscribing reports the current value at once, giving {0, 0}. The first SetMoney(50) gives
    // {50, 0}: the field is already new while the save is still old. The second 50 is no change
    // and adds nothing, and -20 arrives while the save holds 50.
    const std::vector<std::pair<std::int64_t, std::int64_t>> expected = {{0, 0}, {50, 0}, {-20, 50}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(EncryptedPrefs::LoadLong(KEY::CURRENT_MONEY, -1), -20) << "no clamping";

    int skinNotes = 0;
    auto skinSub = p.ObservablePlayerSkinID.Subscribe([&](const int&) { ++skinNotes; });
    // 1 is already the default skin, so this call must stay silent.
    p.SetPlayerSkinID(1);
    p.SetPlayerSkinID(4);
    EXPECT_EQ(skinNotes, 2) << "the current value once, then one change";
}

TEST_F(ProfileFixture, DamagedSaveReadsAsDefaultsAndIsKeptBeforeTheLoadWritesOver)
{
    // Under another pair, garbage, truncated, and a balance that is not a whole number.
    EncryptedPrefs::Enc::UseSecret("Zx8Th6Zl4Ay2Fp6Hs7Pv", "Ab0Sz6Ao1Sv4Mj4Vn8Kd");
    // Encrypted while the other pair is in use. The pair is reset straight after, since the rest
    // of the test has to work under the usual one.
    const std::string foreign = EncryptedPrefs::Enc::EncryptString("5");
    EncryptedPrefs::Enc::ResetSecret();
    // 24 characters are six full base64 groups and decode to 18 bytes, so the cut text is still
    // well-formed base64 and has to be caught later, at decryption.
    const std::string truncated =
        EncryptedPrefs::Enc::EncryptString("a value long enough for three blocks").substr(0, 24);
    const std::map<std::string, std::string> damaged = {
        {"LEVEL_COUNT", foreign},
        {"PLAY_COUNT", "this is !! not base64"},
        {"CURRENT_PLAYER_SKIN", truncated},
        {"CURRENT_MONEY", EncryptedPrefs::Enc::EncryptString("12abc")},
    };
    for (const auto& [key, stored] : damaged) PutRawValue(key, stored);
    // A sound entry among the damaged ones shows that one bad value does not reset the others.
    PutEncrypted("POWER_LEVEL", "3");

    Player& p = Launch();
    EXPECT_EQ(p.LevelCount(), 1);
    EXPECT_EQ(p.PlayCount(), 1);
    EXPECT_EQ(p.PlayerSkinID(), 1);
    EXPECT_EQ(p.Money(), 0);
    EXPECT_EQ(p.LevelPower(), 3) << "readable values are untouched";

    std::map<std::string, std::string> kept;
    for (const auto& r : Store().ReadRecords(EncryptedPrefs::RECOVERY_TABLE)) kept[r.key] = r.text;
    // The kept text is what was stored, byte for byte, and the readable POWER_LEVEL is not among
    // the records.
    EXPECT_EQ(kept, damaged);
    for (const auto& [key, stored] : damaged) EXPECT_EQ(ErrorsNaming("\"" + key + "\""), 1u) << key;
    // Together with the loop above, this leaves room for four errors, one for each damaged key.
    EXPECT_EQ(m_Log.Errors().size(), damaged.size()) << m_Log.AllErrors();

    // The save is whole again, and the next launch reports nothing.
    EXPECT_EQ(DecryptedEntries().size(), 10u);
    m_Log.Clear();
    Launch();
    EXPECT_TRUE(m_Log.Errors().empty()) << m_Log.AllErrors();
    // The map above would hide a second record for the same key, so the raw number of records is
    // compared here: still four after another launch.
    EXPECT_EQ(Store().ReadRecords(EncryptedPrefs::RECOVERY_TABLE).size(), damaged.size());
}

TEST_F(ProfileFixture, ReloadedSceneKeepsTheOneProfile)
{
    Player& p = Launch();
    p.SetLevelCount(3);
    PlayerDataManager* manager = PlayerDataManager::Instance();
    ASSERT_TRUE(m_World->LoadSceneNow("MainScene"));
    // The loaded scene brings its own copies. A frame is run so that they are gone before the
    // objects are counted.
    m_World->RunHeadlessFrame();
    EXPECT_EQ(PlayerDataManager::Instance(), manager);
    // Compares addresses: an equal profile in a new object would leave holders of the old pointer
    // behind.
    EXPECT_EQ(PlayerDataManager::Instance()->Player(), &p);
    EXPECT_EQ(m_World->FindObjectsOfType<Player>().size(), 1u);
    EXPECT_EQ(p.LevelCount(), 3);
}

TEST_F(ProfileFixture, ManagerWithoutProfileSaysSo)
{
    // The manager's object is here without any Player, so Player() must be null and the error must
    // name the object.
    m_Content.Scene("Bare", R"({"objects": [{"name": "Data", "components": [{"type": "PlayerDataManager"}]}]})");
    m_World = std::make_unique<engine::World>();
    ASSERT_TRUE(m_World->LoadSceneNow("Bare"));
    ASSERT_NE(PlayerDataManager::Instance(), nullptr);
    EXPECT_EQ(PlayerDataManager::Instance()->Player(), nullptr);
    EXPECT_EQ(ErrorsNaming("\"Data\""), 1u) << m_Log.AllErrors();
}

// Built on SaveFixture, as the queries are static and need no world. The power flag is not touched
// between the two rounds and so has to stay true.
TEST_F(SaveFixture, TutorialQueriesReadTheSaveEachTime)
{
    EXPECT_TRUE(TutorialManager::IsFirstPlay());
    EXPECT_FALSE(TutorialManager::IsSecondPlay());
    EXPECT_TRUE(TutorialManager::IsFirstLevelupPower());

    EncryptedPrefs::SaveBool(KEY::IS_FIRST_PLAY, false);
    EncryptedPrefs::SaveBool(KEY::IS_SECOND_PLAY, true);
    EXPECT_FALSE(TutorialManager::IsFirstPlay());
    EXPECT_TRUE(TutorialManager::IsSecondPlay());
    EXPECT_TRUE(TutorialManager::IsFirstLevelupPower());
}

// ---- the singleton base ----

namespace {

class TestManager : public Kestrova::Util::Singleton<TestManager> {};

class SingletonFixture : public springline_test::SaveFixture {
protected:
    void SetUp() override
    {
        SaveFixture::SetUp();
        // Scenes name components by string, so the type has to be registered before a scene that
        // uses it is loaded.
        engine::TypeRegistry::Instance().RegisterComponent<TestManager>("TestManager");
        m_Content.Scene("Two", R"({"objects": [
            {"name": "A", "components": [{"type": "TestManager"}]},
            {"name": "B", "components": [{"type": "TestManager"}]}]})");
        m_Content.Scene("Inactive", R"({"objects": [
            {"name": "Off", "active": false, "components": [{"type": "TestManager"}]}]})");
    }
    size_t Warnings(const std::string& text) const
    {
        size_t n = 0;
        // A message counts once, however often the text occurs in it.
        for (const auto& l : m_Log.Messages()) n += l.find(text) != std::string::npos;
        return n;
    }
    testing_support::TempContent m_Content;
};

}  // namespace

TEST_F(SingletonFixture, FirstFoundIsRegisteredAndCopiesRemoveThemselves)
{
    engine::World world;
    ASSERT_TRUE(world.LoadSceneNow("Two"));
    TestManager* first = TestManager::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetSceneObject().Name(), "A");
    // Two objects carry the manager, yet the warning is expected once, not once for each copy.
    EXPECT_EQ(Warnings("There is more than one manager of this type in this scene : TestManager"), 1u);
    world.RunHeadlessFrame();
    EXPECT_EQ(world.Find("B"), nullptr) << "the copy took its whole object with it";

    // Once the registered one is gone, the next call finds whichever is live now.
    world.Destroy(&first->GetSceneObject());
    world.RunHeadlessFrame();
    // Null rather than the old pointer: the base must not hand out a manager that has been
    // destroyed.
    EXPECT_EQ(TestManager::Instance(), nullptr);
    TestManager* later = world.CreateObject("Later")->AddComponent<TestManager>();
    EXPECT_EQ(TestManager::Instance(), later);
}

TEST_F(SingletonFixture, InactiveManagersAreNotFound)
{
    engine::World world;
    ASSERT_TRUE(world.LoadSceneNow("Inactive"));
    EXPECT_EQ(TestManager::Instance(), nullptr);
    // Passing true includes inactive objects. It proves that the component was created and that
    // Instance() passed over it because it is inactive.
    EXPECT_EQ(world.FindObjectsOfType<TestManager>(true).size(), 1u);
}
