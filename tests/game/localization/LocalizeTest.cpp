// Localize over small fixture tables: which text a device gets, how cells are read, what a
// broken table or a missing key does, and exactly which log lines each case writes.

#include "LocalizeFixture.h"

#include <gtest/gtest.h>

#include <ostream>

using localization_test::LocalizeFixture;
using localization_test::LogRecorder;

namespace {

// Drives Localize with small tables and compares both the text it returns and the log lines it
// writes. Rows of LOOKUPS run through one parameterized body, and the later tests cover sequences
// in which a reload, a saved name or a language change falls between lookups. They share the
// Localize instance and the resource cache, which Table clears. A case writes its table and device
// language before it first asks Localize for something, because the language is chosen then and
// kept. A LogRecorder is created just before the calls whose lines count.
const std::string JA_EN = "Key\tja\ten\nUI_Get\tゲット\tGET\n";
const std::string CHINESE = "Key\tja\ten\tzh_cn\tzh_tw\nUI_Get\tゲット\tGET\t获得\t獲得\n";

// The log is compared whole and in order, so an extra, missing or moved line fails a row just as a
// wrong text does.
struct LookupCase {
    const char* name;
    std::string table;
    const char* device;  // --lang code
    const char* key;
    std::string expected;
    std::vector<std::string> log;  // every line from the first use of Localize to the lookup
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const LookupCase& c, std::ostream* os)
{
    *os << c.name;
}

const LookupCase LOOKUPS[] = {
    {"EnglishDevice", JA_EN, "en", "UI_Get", "GET", {"I:言語：English"}},
    {"JapaneseDevice", JA_EN, "ja_JP.UTF-8", "UI_Get", "ゲット", {"I:言語：Japanese"}},
    {"DutchDeviceGetsEnglish", JA_EN, "nl", "UI_Get", "GET", {"I:言語：Dutch"}},
    {"BackslashNBreaksTheLine",
     "Key\tja\ten\nUI_Two\t一\\n二\tone\\ntwo\n",
     "en",
     "UI_Two",
     "one\ntwo",
     {"I:言語：English"}},
    {"KeyMissingInEnglishShowsTheKey",
     "Key\tja\ten\nUI_OnlyJa\tだけ\n",
     "en",
     "UI_OnlyJa",
     "UI_OnlyJa",
     {"I:言語：English", "E:UI_OnlyJa is not found in en dictionary"}},
    {"LowerCaseKeyHeaderIsRejected",
     "key\tja\ten\nUI_Get\tゲット\tGET\n",
     "en",
     "UI_Get",
     "UI_Get",
     {"E:Load Dictionary Error",
      "X:Resources/Localize.tsv:1: the header must be the cell \"Key\" followed by the language codes; the table "
      "was not loaded",
      "I:言語：English", "E:en dictionary is not found"}},
    {"HeaderWithoutLanguagesIsRejected",
     "Key\nUI_Get\n",
     "en",
     "UI_Get",
     "UI_Get",
     {"E:Load Dictionary Error",
      "X:Resources/Localize.tsv:1: the header must be the cell \"Key\" followed by the language codes; the table "
      "was not loaded",
      "I:言語：English", "E:en dictionary is not found"}},
    {"DuplicateKeyKeepsTheFirstText",
     JA_EN + "UI_Get\tもらう\tTAKE\n",
     "en",
     "UI_Get",
     "GET",
     {"I:An item with the same key has already been added. Key: UI_Get at Resources/Localize.tsv:3 (column 2, ja)",
      "I:An item with the same key has already been added. Key: UI_Get at Resources/Localize.tsv:3 (column 3, en)",
      "I:言語：English"}},
    {"CellBeyondTheHeaderIsSkipped",
     "Key\tja\ten\nUI_Get\tゲット\tGET\tEXTRA\n",
     "en",
     "UI_Get",
     "GET",
     {"I:The row has more cells than the header. Key: UI_Get at Resources/Localize.tsv:2 (column 4, (none))",
      "I:言語：English"}},
    {"EmptyKeyIsSilent", JA_EN, "en", "", "", {}},
    {"PlainChineseGetsEnglish", CHINESE, "zh", "UI_Get", "GET", {"I:言語：Chinese"}},
    {"TraditionalChineseGetsZhTw", CHINESE, "zh_TW", "UI_Get", "獲得", {"I:言語：ChineseTraditional"}},
    {"SimplifiedChineseGetsZhCn", CHINESE, "zh-Hans", "UI_Get", "获得", {"I:言語：ChineseSimplified"}},
    {"ShippedLanguageWithoutItsColumn",
     JA_EN,
     "ru",
     "UI_Get",
     "UI_Get",
     {"I:言語：Russian", "E:ru dictionary is not found"}},
    {"CrLfAndBlankLines", "Key\tja\ten\r\n\r\n\r\nUI_Get\tゲット\tGET\r\n", "en", "UI_Get", "GET", {"I:言語：English"}},
    {"LoneCrEndsALine", "Key\tja\ten\rUI_Get\tゲット\tGET\r", "ja", "UI_Get", "ゲット", {"I:言語：Japanese"}},
    {"ByteOrderMarkBeforeTheHeader", "\xEF\xBB\xBF" + JA_EN, "en", "UI_Get", "GET", {"I:言語：English"}},
    {"ShortRowLacksTheLaterLanguages",
     "Key\tja\ten\tru\nUI_Get\tゲット\tGET\n",
     "ru",
     "UI_Get",
     "UI_Get",
     {"I:言語：Russian", "E:UI_Get is not found in ru dictionary"}},
    {"TrailingSpacesOfATextAreKept",
     "Key\tja\ten\nUI_Level\tレベル \tLEVEL \n",
     "en",
     "UI_Level",
     "LEVEL ",
     {"I:言語：English"}},
};

class LocalizeLookup : public LocalizeFixture, public ::testing::WithParamInterface<LookupCase> {};

// A text that cannot be found comes back as the key itself, so in those rows the expected text
// equals the key and only the log tells why.
TEST_P(LocalizeLookup, TextAndLogLines)
{
    const LookupCase& c = GetParam();
    Table(c.table);
    Device(c.device);
    // Recording starts after the table and device are set, so the log holds just what the lookup
    // causes.
    LogRecorder log;
    EXPECT_EQ(Localize::Instance().Get(c.key), c.expected);
    EXPECT_EQ(log.Leveled(), c.log);
}

// GoogleTest needs these names to be unique and made of letters, digits or underscores, so a new
// row's name must follow that too.
INSTANTIATE_TEST_SUITE_P(Tables, LocalizeLookup, ::testing::ValuesIn(LOOKUPS),
                         [](const auto& info) { return std::string(info.param.name); });

// The saved "Language" entry holds a platform language name and wins over the device; a
// code stored there names no language and so plays in English.
struct SavedCase {
    const char* saved;
    std::string expected;
    const char* language;
};

// The device is Russian and JA_EN has no ru column, so if the device won, the lookup would return
// the key and not one of the expected texts.
TEST_F(LocalizeFixture, SavedLanguageNameOverridesTheDevice)
{
    // "ja" is a column code and not a platform name, so it is treated like the unknown "Klingon":
    // the language becomes en and the text GET.
    const SavedCase cases[] = {{"Japanese", "ゲット", "ja"}, {"ja", "GET", "en"}, {"Klingon", "GET", "en"}};
    Table(JA_EN);
    Device("ru");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        // The language is kept once chosen; without the reset the second case would still play the
        // ja of the first.
        Localize::ResetInstance();
        EncryptedPrefs::SaveString(Localize::PREFS_KEY, c.saved);
        LogRecorder log;
        EXPECT_EQ(Localize::Instance().Get("UI_Get"), c.expected);
        EXPECT_EQ(Localize::Instance().Language(), c.language);
        // The log line repeats the saved name as it stands, even one that maps to no language, and
        // not the code chosen for it.
        EXPECT_EQ(log.Leveled().front(), std::string("I:言語：") + c.saved);
    }
}

TEST_F(LocalizeFixture, LanguageIsChosenOncePerProcess)
{
    Table(JA_EN);
    Device("ja");
    EXPECT_EQ(Localize::Instance().Language(), "ja");
    // Comes after the language was chosen, so it must change neither the text nor the log.
    Device("en");
    LogRecorder log;
    EXPECT_EQ(Localize::Instance().Get("UI_Get"), "ゲット");
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.Leveled().empty()) << log.Leveled().front();
}

TEST_F(LocalizeFixture, SetLanguageOutsideTheTwelvePlaysEnglish)
{
    // The nl column is present and filled, so the English result below comes from the list of
    // playable languages and not from a missing column.
    Table("Key\tja\ten\tnl\nUI_Get\tゲット\tGET\tKRIJG\n");
    Device("ja");
    Localize::Instance().SetLanguage("nl");
    EXPECT_EQ(Localize::Instance().Language(), "en");
    EXPECT_EQ(Localize::Instance().Get("UI_Get"), "GET");
    // A column with any other name is still loaded.
    EXPECT_EQ(Localize::Instance().GetTexts("UI_Get").at("nl"), "KRIJG");
}

TEST_F(LocalizeFixture, RejectedHeaderKeepsThePreviousTable)
{
    Table(JA_EN);
    Device("en");
    // Loads the first table, so there is a dictionary for the rejected one to leave alone.
    ASSERT_EQ(Localize::Instance().Get("UI_Get"), "GET");
    // The header differs from the accepted "Key" in letter case only. Table also clears the
    // resource cache, so the next load sees this text.
    Table("KEY\tja\ten\nUI_Get\tゲット\tTAKE\n");
    LogRecorder log;
    Localize::Instance().LoadDictionary();
    EXPECT_EQ(log.Leveled().front(), "E:Load Dictionary Error");
    // GET and not TAKE: the header is refused before a row of the new table replaces anything.
    EXPECT_EQ(Localize::Instance().Get("UI_Get"), "GET");
}

TEST_F(LocalizeFixture, ReloadReplacesTheTable)
{
    Table(JA_EN + "UI_Old\t古い\tOLD\n");
    Device("en");
    ASSERT_EQ(Localize::Instance().Get("UI_Old"), "OLD");
    // Drops both the UI_Old row and the ja column, so a load that merged into the old dictionary
    // would leave one of them behind.
    Table("Key\ten\nUI_Get\tTAKE\n");
    Localize::Instance().LoadDictionary();
    EXPECT_EQ(Localize::Instance().Get("UI_Get"), "TAKE");
    EXPECT_FALSE(Localize::Instance().HasKey("UI_Old"));
    // GetTexts has an entry for each loaded column, so a dropped language is absent from the map
    // and not present with an empty text.
    EXPECT_EQ(Localize::Instance().GetTexts("UI_Get").count("ja"), 0u);
}

// The main scene asks for the table at every level: the same loaded resource is read once
// (its duplicate key reported for one read), a freshly loaded one is read again.
TEST_F(LocalizeFixture, TheSameLoadedTableIsReadOnce)
{
    // The duplicate row serves as a read counter, since each reading of the table reports it
    // again.
    Table(JA_EN + "UI_Get\tもう一度\tAGAIN\n");
    Device("en");
    LogRecorder log;
    // Counts anew at each call, because the recorder goes on collecting lines.
    auto duplicates = [&] { return log.WithPrefix("I:An item with the same key").size(); };
    Localize::Instance().LoadDictionary();
    const size_t once = duplicates();
    // With no duplicate reported, the comparison below would hold without proving anything.
    ASSERT_GT(once, 0u);
    Localize::Instance().LoadDictionary();
    EXPECT_EQ(duplicates(), once);
    EXPECT_EQ(Localize::Instance().Get("UI_Get"), "GET");
    // Table clears the cache, so the next load gets a new resource and must read it although the
    // name is the same.
    Table("Key\ten\nUI_Get\tTAKE\n");
    Localize::Instance().LoadDictionary();
    EXPECT_EQ(Localize::Instance().Get("UI_Get"), "TAKE");
    // A table given as text replaces the dictionary; the resource is then read again.
    Localize::Instance().LoadTable("Key\ten\nUI_Get\tOTHER\n", "other.tsv");
    // The resource is the same one read before LoadTable; if it still counted as current, this
    // call would be skipped and OTHER would stay.
    Localize::Instance().LoadDictionary();
    EXPECT_EQ(Localize::Instance().Get("UI_Get"), "TAKE");
}

TEST_F(LocalizeFixture, MissingTableIsReportedAndLookupsShowKeys)
{
    // No table is written here, so the content folder has no Localize resource.
    Device("en");
    LogRecorder log;
    EXPECT_EQ(Localize::Instance().Get("UI_Get"), "UI_Get");
    ASSERT_FALSE(log.Leveled().empty());
    // rfind with position 0 matches at the start only, which makes this a prefix test and leaves
    // the rest of the message free.
    EXPECT_EQ(log.Leveled().front().rfind("X:missing resource \"Localize\"", 0), 0u) << log.Leveled().front();
}

TEST_F(LocalizeFixture, GetTextsHasKeyAndHasLanguage)
{
    // The UI_Get row stops before ru, while UI_Ru has empty ja and en cells, which gives one
    // absent and two empty texts to compare.
    Table("Key\tja\ten\tru\nUI_Get\tゲット\tGET\nUI_Ru\t\t\tРУ\n");
    Localize& l = Localize::Instance();
    using Texts = std::map<std::string, std::string>;
    // The absent ru cell reads as an empty text here, though Get would treat the key as not found
    // in ru.
    EXPECT_EQ(l.GetTexts("UI_Get"), (Texts{{"en", "GET"}, {"ja", "ゲット"}, {"ru", ""}}));
    // An empty cell is a text like any other: the key is there, with nothing to show.
    EXPECT_EQ(l.GetTexts("UI_Ru"), (Texts{{"en", ""}, {"ja", ""}, {"ru", "РУ"}}));
    // An unknown key still yields one empty entry for each loaded column, so HasKey is the way to
    // tell it from a key with empty cells.
    EXPECT_EQ(l.GetTexts("UI_None"), (Texts{{"en", ""}, {"ja", ""}, {"ru", ""}}));
    EXPECT_TRUE(l.HasKey("UI_Ru"));
    EXPECT_FALSE(l.HasKey("UI_None"));
    EXPECT_FALSE(l.HasKey(""));

    // Only ja, en and ru are loaded here, yet twelve codes are accepted: HasLanguage does not
    // depend on the table.
    for (const char* code : {"ja", "en", "ko", "zh_cn", "zh_tw", "es", "pt", "fr", "id", "de", "it", "ru"})
        EXPECT_TRUE(Localize::HasLanguage(code)) << code;
    // The match is exact and case-sensitive: zh_tw is a language, zh_TW is not.
    for (const char* code : {"", "nl", "zh", "zh_TW", "EN", "Key", "english"})
        EXPECT_FALSE(Localize::HasLanguage(code)) << code;
}

// Every device language the platform can report maps to one of the twelve columns or to
// English, and the twelve shipped ones to their own.
TEST(LocalizeLanguageNames, PlatformNamesMapToColumns)
{
    const std::pair<engine::ESystemLanguage, const char*> shipped[] = {
        {engine::ESystemLanguage::JAPANESE, "ja"},
        {engine::ESystemLanguage::ENGLISH, "en"},
        {engine::ESystemLanguage::KOREAN, "ko"},
        {engine::ESystemLanguage::CHINESE_SIMPLIFIED, "zh_cn"},
        {engine::ESystemLanguage::CHINESE_TRADITIONAL, "zh_tw"},
        {engine::ESystemLanguage::SPANISH, "es"},
        {engine::ESystemLanguage::PORTUGUESE, "pt"},
        {engine::ESystemLanguage::FRENCH, "fr"},
        {engine::ESystemLanguage::INDONESIAN, "id"},
        {engine::ESystemLanguage::GERMAN, "de"},
        {engine::ESystemLanguage::ITALIAN, "it"},
        {engine::ESystemLanguage::RUSSIAN, "ru"},
    };
    // Relies on the enum running from 0 without gaps and ending in UNKNOWN; a value placed after
    // UNKNOWN would not be visited.
    for (int i = 0; i <= static_cast<int>(engine::ESystemLanguage::UNKNOWN); ++i) {
        const auto lang = static_cast<engine::ESystemLanguage>(i);
        const std::string name(engine::SystemLanguageName(lang));
        // Stays "en" unless the language is in the list above, so Dutch, for example, must map to
        // English.
        std::string expected = "en";
        for (const auto& [l, code] : shipped)
            if (l == lang) expected = code;
        EXPECT_EQ(Localize::CodeForLanguageName(name), expected) << name;
    }
}

}  // namespace
