// The texts the executable itself puts before the player, the "progress will not be saved"
// strip and the quit box, come from the localisation table in the player's language.

#include "QuitBox.h"
#include "SaveNotice.h"

#include "GameTypes.h"
#include "engine/EngineTypes.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Text.h"
#include "localization/Localize.h"
#include "support/LogRecorder.h"
#include "support/TempFolder.h"
#include "util/EncryptedPrefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Each test picks a language through the fixture, then reads the finished words: the quit box as a
// struct of strings, the strip from the text component that the notice puts into a world. The
// language override, the Localize instance and the store behind EncryptedPrefs are shared by the
// whole process, so they are put back after each test. A language has to be chosen before the
// texts are asked for.
class PlayerNoticeTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::InitEngine(SPRINGLINE_CONTENT_DIR);
        Kestrova::RegisterGameTypes();
    }
    void TearDown() override
    {
        // The strip test's store is a local of its body, already destroyed when this runs, so the
        // pointer to it must go first.
        EncryptedPrefs::UseStore(nullptr);
        engine::DeviceInfo::SetLanguageOverride("en");
        Localize::ResetInstance();
    }
    void UseLanguage(const std::string& code)
    {
        ASSERT_TRUE(engine::DeviceInfo::SetLanguageOverride(code));
        // Reset only after the override is set, so that the instance checked next starts from the
        // new language. A failed ASSERT here leaves only this helper, and the calling test runs
        // on.
        Localize::ResetInstance();
        ASSERT_EQ(Localize::Instance().Language(), code);
    }
    springline_test::TempFolder m_Data;
};

TEST_F(PlayerNoticeTexts, TheQuitBoxSpeaksThePlayersLanguage)
{
    struct Case {
        const char* lang;
        const char* question;
        const char* keepPlaying;
        const char* quit;
    };
    for (const Case& c : {Case{"en", "Quit Springline?", "Keep playing", "Quit"},
                          Case{"de", "Springline beenden?", "Weiterspielen", "Beenden"},
                          Case{"ja", "Springlineを終了しますか？", "プレイを続ける", "終了"},
                          Case{"ru", "Выйти из Springline?", "Продолжить игру", "Выйти"}}) {
        SCOPED_TRACE(c.lang);
        UseLanguage(c.lang);
        const engine::QuitBoxTexts texts = app::LocalizedQuitBox();
        EXPECT_EQ(texts.question, c.question);
        EXPECT_EQ(texts.keepPlaying, c.keepPlaying);
        EXPECT_EQ(texts.quit, c.quit);
    }
    // Every shipped language has its own words, none falls back to the key.
    for (const auto& lang : Localize::LanguageCodes()) {
        UseLanguage(lang);
        const engine::QuitBoxTexts texts = app::LocalizedQuitBox();
        for (const std::string& text : {texts.question, texts.keepPlaying, texts.quit})
            EXPECT_FALSE(text.empty() || text.starts_with("UI_")) << lang << ": " << text;
        // The game's name stays in Latin letters in every language, as in "Springlineを終了しますか？".
        EXPECT_NE(texts.question.find("Springline"), std::string::npos) << lang;
    }
}

TEST_F(PlayerNoticeTexts, TheStripOfAStoreThatCannotBeWrittenIsInThePlayersLanguage)
{
    // The temporary store below is destroyed at the end of its statement, so the file holds a
    // value and is closed before the log's path is blocked.
    const std::filesystem::path file = m_Data / "prefs.sqlite";
    { engine::PrefsStore(file).SetInt("LEVEL_COUNT", 3); }
    // A folder where the log must go: the store is read as it is and saving stops.
    std::filesystem::create_directory(file.string() + "-wal");
    testing_support::LogRecorder log;
    engine::PrefsStore store(file);
    // Without stopped saving, a missing strip further down would say nothing about the texts.
    ASSERT_TRUE(store.SavingStopped().has_value());
    EncryptedPrefs::UseStore(&store);

    UseLanguage("fr");
    engine::World world;
    app::SaveNotice notice;
    notice.Update(world);
    ASSERT_TRUE(notice.Shown());
    engine::SceneObject* strip = world.Find("SaveNotice");
    ASSERT_NE(strip, nullptr);
    auto* text = strip->GetComponentInChildren<engine::Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "La progression ne sera pas sauvegardée");
}

}  // namespace
