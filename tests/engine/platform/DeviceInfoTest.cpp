/*
 * Pins how a locale code, the environment and an explicit override each lead to one language, and
 * how the application identifier and store host fall back to their defaults. The code and
 * environment tests hand their input over as arguments, while the override test changes the real
 * variables and asks for the resulting language. The override, identifier and host are static
 * settings that outlive a test, so the tests that change them pass an empty string at the end to
 * put them back.
 */
#include "engine/platform/DeviceInfo.h"

#include "support/LogRecorder.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <map>

using engine::DeviceInfo;
using engine::ESystemLanguage;
using L = engine::ESystemLanguage;

namespace {

TEST(DeviceInfoTest, CodesMapToLanguageNames)
{
    // Matching ignores case, takes a hyphen like an underscore, and is not disturbed by an
    // encoding after the dot or a modifier after the at sign. For Chinese the script or region
    // picks the variant: zh_HK is Traditional, zh_Hans_HK is Simplified, and bare zh stays plain
    // Chinese. A code that names no listed language still yields a value, Unknown.
    const std::pair<const char*, const char*> table[] = {
        {"ja", "Japanese"},
        {"ja_JP.UTF-8", "Japanese"},
        {"ja_JP.UTF-8@mod", "Japanese"},
        {"en_US", "English"},
        {"EN-gb", "English"},
        {"ko_KR.eucKR", "Korean"},
        {"zh_CN.UTF-8", "ChineseSimplified"},
        {"zh_SG", "ChineseSimplified"},
        {"zh-Hans", "ChineseSimplified"},
        {"zh_Hans_HK", "ChineseSimplified"},  // the script outranks the region
        {"zh_cn", "ChineseSimplified"},
        {"zh_TW", "ChineseTraditional"},
        {"zh-TW", "ChineseTraditional"},
        {"zh_tw", "ChineseTraditional"},
        {"zh_HK.Big5-HKSCS", "ChineseTraditional"},
        {"zh-Hant", "ChineseTraditional"},
        {"zh", "Chinese"},
        {"es_MX", "Spanish"},
        {"pt_BR", "Portuguese"},
        {"fr_CA", "French"},
        {"id_ID", "Indonesian"},
        {"in", "Indonesian"},
        {"de_AT", "German"},
        {"it", "Italian"},
        {"ru_RU.KOI8-R", "Russian"},
        {"nl_BE", "Dutch"},
        {"sv_SE", "Swedish"},
        {"pl", "Polish"},
        {"tr_TR", "Turkish"},
        {"nb_NO", "Norwegian"},
        {"uk_UA", "Ukrainian"},
        {"vi", "Vietnamese"},
        {"he_IL", "Hebrew"},
        {"sr_RS@latin", "SerboCroatian"},
        {"xx_YY", "Unknown"},
        {"klingon", "Unknown"},
    };
    for (auto [code, name] : table) {
        SCOPED_TRACE(code);
        auto language = DeviceInfo::LanguageFromCode(code);
        // An assertion rather than an expectation, because the next line dereferences the
        // optional. It ends the whole test, so the rows after a failing one are not tried.
        ASSERT_TRUE(language.has_value());
        EXPECT_EQ(engine::SystemLanguageName(*language), name);
    }
    // These give no value at all, which differs from Unknown. The environment search relies on
    // that difference: C lets it go on to the next variable, while xx ends it with UNKNOWN.
    for (const char* none : {"", "C", "POSIX", "C.UTF-8", "  "})
        EXPECT_FALSE(DeviceInfo::LanguageFromCode(none)) << none;
}

TEST(DeviceInfoTest, EnvironmentIsReadInGettextOrder)
{
    using Env = std::map<std::string, std::string>;
    struct Case {
        const char* name;
        Env env;
        ESystemLanguage expected;
    };
    // The order is LANGUAGE, LC_ALL, LC_MESSAGES, LANG, and the first value that yields a language
    // wins. LANGUAGE alone is shown as a colon-separated list: in ":ko:en" the empty first item is
    // passed over and ko decides.
    const Case cases[] = {
        {"LANG only", {{"LANG", "ja_JP.UTF-8"}}, L::JAPANESE},
        {"LANGUAGE first",
         {{"LANGUAGE", "fr"}, {"LC_ALL", "de_DE"}, {"LC_MESSAGES", "it_IT"}, {"LANG", "ja_JP"}},
         L::FRENCH},
        {"LANGUAGE list takes its first item",
         {{"LANGUAGE", "zh_TW:zh_CN:en"}, {"LANG", "en_US"}},
         L::CHINESE_TRADITIONAL},
        {"empty items are skipped", {{"LANGUAGE", ":ko:en"}}, L::KOREAN},
        {"empty LANGUAGE falls through", {{"LANGUAGE", ""}, {"LC_ALL", "de_DE.UTF-8"}}, L::GERMAN},
        {"LC_ALL before LC_MESSAGES", {{"LC_ALL", "ru_RU"}, {"LC_MESSAGES", "es_ES"}, {"LANG", "en"}}, L::RUSSIAN},
        {"LC_MESSAGES before LANG", {{"LC_MESSAGES", "pt_PT"}, {"LANG", "en_US"}}, L::PORTUGUESE},
        {"C is no language", {{"LC_ALL", "C"}, {"LANG", "id_ID.UTF-8"}}, L::INDONESIAN},
        {"POSIX and C.UTF-8 neither", {{"LANGUAGE", "POSIX"}, {"LC_ALL", "C.UTF-8"}, {"LANG", "nl_NL"}}, L::DUTCH},
        {"an unnamed language still wins", {{"LANGUAGE", "xx"}, {"LANG", "en_US"}}, L::UNKNOWN},
        {"nothing set", {}, L::UNKNOWN},
        {"only C", {{"LANG", "C"}}, L::UNKNOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Null stands for a variable that is not set, and a set but empty one arrives as an empty
        // string, so both forms are covered. The returned pointer belongs to the string inside the
        // case's map and stays valid because the map is const.
        auto lookup = [&](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(DeviceInfo::LanguageFromEnvironment(lookup), c.expected);
    }
}

TEST(DeviceInfoTest, LangOverrideBeatsTheEnvironmentAndRejectsUnknownCodes)
{
    // The three variables that outrank LANG are neutralised first; otherwise the locale of the
    // machine running the test could decide instead of ko_KR.
    springline_test::ScopedEnv language("LANGUAGE", nullptr);
    springline_test::ScopedEnv all("LC_ALL", nullptr);
    springline_test::ScopedEnv messages("LC_MESSAGES", nullptr);
    springline_test::ScopedEnv lang("LANG", "ko_KR.UTF-8");
    // An empty code removes the override and counts as success, so the environment is consulted
    // again.
    ASSERT_TRUE(DeviceInfo::SetLanguageOverride(""));
    EXPECT_EQ(DeviceInfo::Language(), L::KOREAN);
    EXPECT_EQ(DeviceInfo::LanguageName(), "Korean");

    const std::pair<const char*, ESystemLanguage> codes[] = {
        {"ja", L::JAPANESE},
        {"en", L::ENGLISH},
        {"zh_cn", L::CHINESE_SIMPLIFIED},
        {"zh_tw", L::CHINESE_TRADITIONAL},
        {"zh-TW", L::CHINESE_TRADITIONAL},
        {"ZH-CN", L::CHINESE_SIMPLIFIED},
    };
    for (auto [code, expected] : codes) {
        SCOPED_TRACE(code);
        EXPECT_TRUE(DeviceInfo::SetLanguageOverride(code));
        EXPECT_EQ(DeviceInfo::Language(), expected);
    }

    // Created after the accepted codes, so the two errors counted below come from the two
    // refusals. "klingon" is refused here although the code table maps it to Unknown.
    testing_support::LogRecorder log;
    ASSERT_TRUE(DeviceInfo::SetLanguageOverride("de"));
    EXPECT_FALSE(DeviceInfo::SetLanguageOverride("klingon"));
    EXPECT_FALSE(DeviceInfo::SetLanguageOverride("C"));
    EXPECT_EQ(log.Errors().size(), 2u);
    EXPECT_EQ(DeviceInfo::Language(), L::GERMAN);  // a bad --lang leaves the last good choice

    // Besides checking the way back to the environment, this keeps German from leaking into later
    // tests in the same process.
    EXPECT_TRUE(DeviceInfo::SetLanguageOverride(""));
    EXPECT_EQ(DeviceInfo::Language(), L::KOREAN);
}

TEST(DeviceInfoTest, IdentityAndStoreHostAreSettingsWithDefaults)
{
    // Needs the settings untouched when the test starts, since they are shared by the whole
    // process.
    EXPECT_EQ(DeviceInfo::ApplicationIdentifier(), DeviceInfo::DEFAULT_APPLICATION_IDENTIFIER);
    EXPECT_EQ(DeviceInfo::StoreHost(), "play.google.com");
    DeviceInfo::SetApplicationIdentifier("com.example.other");
    DeviceInfo::SetStoreHost("store.example");
    EXPECT_EQ(DeviceInfo::ApplicationIdentifier(), "com.example.other");
    EXPECT_EQ(DeviceInfo::StoreHost(), "store.example");
    // An empty string is not stored as a value but brings the default back.
    DeviceInfo::SetApplicationIdentifier("");
    DeviceInfo::SetStoreHost("");
    EXPECT_EQ(DeviceInfo::ApplicationIdentifier(), DeviceInfo::DEFAULT_APPLICATION_IDENTIFIER);
    EXPECT_EQ(DeviceInfo::StoreHost(), DeviceInfo::DEFAULT_STORE_HOST);
}

TEST(DeviceInfoTest, EveryLanguageHasADistinctName)
{
    // Duplicates collapse in the set, so its size reaches UNKNOWN + 1 only if no two names are
    // equal. The loop relies on the enumerators running from 0 up to UNKNOWN without gaps. The set
    // keeps views, not copies, so the names must outlive the loop.
    std::set<std::string_view> names;
    for (int i = 0; i <= static_cast<int>(L::UNKNOWN); ++i) {
        auto name = engine::SystemLanguageName(static_cast<L>(i));
        EXPECT_FALSE(name.empty()) << i;
        names.insert(name);
    }
    EXPECT_EQ(names.size(), static_cast<size_t>(L::UNKNOWN) + 1);
}

}  // namespace
