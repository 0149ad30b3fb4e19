/*
 * Works out the player's language and holds the application identifier and store host. Language
 * returns the override if one is set and otherwise searches the environment, where each candidate
 * text goes through LanguageFromCode: cut, trim, split into lower-case subtags, then look up the
 * first one. The override and the two strings live in one Settings object behind State(), which
 * the registered reset puts back to its defaults. Nothing here takes a lock, so setters must not
 * run alongside other calls.
 */
#include "engine/platform/DeviceInfo.h"
#include "engine/core/GlobalState.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace engine {
namespace {

// Indexed by the enumerator's value, so the order must be that of ESystemLanguage.
constexpr std::array<std::string_view, static_cast<size_t>(ESystemLanguage::UNKNOWN) + 1> NAMES = {
    "Afrikaans",  "Arabic",   "Basque",  "Belarusian",    "Bulgarian",  "Catalan",           "Chinese",
    "Czech",      "Danish",   "Dutch",   "English",       "Estonian",   "Faroese",           "Finnish",
    "French",     "German",   "Greek",   "Hebrew",        "Hungarian",  "Icelandic",         "Indonesian",
    "Italian",    "Japanese", "Korean",  "Latvian",       "Lithuanian", "Norwegian",         "Polish",
    "Portuguese", "Romanian", "Russian", "SerboCroatian", "Slovak",     "Slovenian",         "Spanish",
    "Swedish",    "Thai",     "Turkish", "Ukrainian",     "Vietnamese", "ChineseSimplified", "ChineseTraditional",
    "Hindi",      "Unknown",
};
// A missing name would leave the last slot empty and fail here. Two names swapped in the middle
// still compile, so their order has to be checked by hand.
static_assert(NAMES.back() == "Unknown", "NAMES must follow ESystemLanguage");

// A row of the table LanguageFromCode scans. Codes must be lower case, because the input is
// lowered before it is compared. Chinese has no row, since its result depends on the later
// subtags.
struct CodeName {
    std::string_view code;
    ESystemLanguage language;
};

// ISO 639-1 codes, plus the older codes glibc and Java still use (iw, in, no).
constexpr CodeName CODES[] = {
    {"af", ESystemLanguage::AFRIKAANS},      {"ar", ESystemLanguage::ARABIC},
    {"eu", ESystemLanguage::BASQUE},         {"be", ESystemLanguage::BELARUSIAN},
    {"bg", ESystemLanguage::BULGARIAN},      {"ca", ESystemLanguage::CATALAN},
    {"cs", ESystemLanguage::CZECH},          {"da", ESystemLanguage::DANISH},
    {"nl", ESystemLanguage::DUTCH},          {"en", ESystemLanguage::ENGLISH},
    {"et", ESystemLanguage::ESTONIAN},       {"fo", ESystemLanguage::FAROESE},
    {"fi", ESystemLanguage::FINNISH},        {"fr", ESystemLanguage::FRENCH},
    {"de", ESystemLanguage::GERMAN},         {"el", ESystemLanguage::GREEK},
    {"he", ESystemLanguage::HEBREW},         {"iw", ESystemLanguage::HEBREW},
    {"hu", ESystemLanguage::HUNGARIAN},      {"is", ESystemLanguage::ICELANDIC},
    {"id", ESystemLanguage::INDONESIAN},     {"in", ESystemLanguage::INDONESIAN},
    {"it", ESystemLanguage::ITALIAN},        {"ja", ESystemLanguage::JAPANESE},
    {"ko", ESystemLanguage::KOREAN},         {"lv", ESystemLanguage::LATVIAN},
    {"lt", ESystemLanguage::LITHUANIAN},     {"no", ESystemLanguage::NORWEGIAN},
    {"nb", ESystemLanguage::NORWEGIAN},      {"nn", ESystemLanguage::NORWEGIAN},
    {"pl", ESystemLanguage::POLISH},         {"pt", ESystemLanguage::PORTUGUESE},
    {"ro", ESystemLanguage::ROMANIAN},       {"ru", ESystemLanguage::RUSSIAN},
    {"sr", ESystemLanguage::SERBO_CROATIAN}, {"hr", ESystemLanguage::SERBO_CROATIAN},
    {"bs", ESystemLanguage::SERBO_CROATIAN}, {"sh", ESystemLanguage::SERBO_CROATIAN},
    {"sk", ESystemLanguage::SLOVAK},         {"sl", ESystemLanguage::SLOVENIAN},
    {"es", ESystemLanguage::SPANISH},        {"sv", ESystemLanguage::SWEDISH},
    {"th", ESystemLanguage::THAI},           {"tr", ESystemLanguage::TURKISH},
    {"uk", ESystemLanguage::UKRAINIAN},      {"vi", ESystemLanguage::VIETNAMESE},
    {"hi", ESystemLanguage::HINDI},
};

// Changes ASCII letters only, so the result does not depend on the C locale.
std::string Lower(std::string_view s)
{
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return out;
}

// Returns at least one part, even for empty text, so the caller may use front(). "zh_Hant-HK"
// gives "zh", "hant", "hk".
std::vector<std::string> SplitSubtags(std::string_view s)
{
    std::vector<std::string> parts;
    std::string current;
    for (char c : s) {
        if (c == '_' || c == '-') {
            parts.push_back(Lower(current));
            current.clear();
        } else {
            current += c;
        }
    }
    parts.push_back(Lower(current));
    return parts;
}

// Simplified or traditional script from the region or script subtags; CHINESE when none says.
ESystemLanguage ChineseScript(const std::vector<std::string>& subtags)
{
    // Starts past the language code. The first subtag that decides wins: "zh_Hans_HK" is
    // simplified, because "hans" comes before "hk".
    for (size_t i = 1; i < subtags.size(); ++i) {
        const std::string& t = subtags[i];
        if (t == "hans" || t == "cn" || t == "sg" || t == "my") return ESystemLanguage::CHINESE_SIMPLIFIED;
        if (t == "hant" || t == "tw" || t == "hk" || t == "mo") return ESystemLanguage::CHINESE_TRADITIONAL;
    }
    return ESystemLanguage::CHINESE;
}

// A fresh Settings is also the state after a reset, so a new field needs a default that suits a
// restart.
struct Settings {
    std::optional<ESystemLanguage> languageOverride;
    std::string applicationIdentifier = DeviceInfo::DEFAULT_APPLICATION_IDENTIFIER;
    std::string storeHost = DeviceInfo::DEFAULT_STORE_HOST;
};

Settings& State()
{
    // Built on the first call, so code that runs during static initialisation finds it ready.
    static Settings s;
    return s;
}

GlobalReset s_Reset("device info", [] { State() = Settings{}; });

}  // namespace

std::string_view SystemLanguageName(ESystemLanguage language)
{
    auto i = static_cast<size_t>(language);
    // A value outside the enum reads as "Unknown"; a negative one becomes a huge index and is
    // caught too.
    return i < NAMES.size() ? NAMES[i] : NAMES.back();
}

std::optional<ESystemLanguage> DeviceInfo::LanguageFromCode(std::string_view code)
{
    // "ja_JP.UTF-8@modifier": the encoding and the modifier say nothing about the language.
    code = code.substr(0, std::min(code.find('.'), code.find('@')));
    while (!code.empty() && code.front() == ' ') code.remove_prefix(1);
    while (!code.empty() && code.back() == ' ') code.remove_suffix(1);
    // Tested after the encoding is cut and before lowering: "C.UTF-8" names no language, while "c"
    // goes on to the table and comes out UNKNOWN.
    if (code.empty() || code == "C" || code == "POSIX") return std::nullopt;

    auto subtags = SplitSubtags(code);
    const std::string& primary = subtags.front();
    if (primary == "zh") return ChineseScript(subtags);
    for (const CodeName& entry : CODES)
        if (entry.code == primary) return entry.language;
    return ESystemLanguage::UNKNOWN;
}

ESystemLanguage DeviceInfo::LanguageFromEnvironment(const EnvLookup& getenv)
{
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = getenv(name);
        if (!value) continue;
        std::string_view text(value);
        // LANGUAGE lists preferences, most wanted first; the others hold one locale.
        while (!text.empty()) {
            std::string_view item = text.substr(0, text.find(':'));
            // Drops the item and its colon, so "ja:en" leaves "en"; min covers a last item with no
            // colon after it.
            text.remove_prefix(std::min(text.size(), item.size() + 1));
            // Empty entries do not count as the first: ":ja" gives Japanese.
            if (item.empty()) continue;
            // UNKNOWN is an answer too: with LANGUAGE set to "xx" the search ends here and LANG is
            // not consulted.
            if (auto language = LanguageFromCode(item)) return *language;
            // Gives up on this variable but not on the search: "C:ja" in LANGUAGE moves on to
            // LC_ALL without trying "ja".
            break;
        }
    }
    return ESystemLanguage::UNKNOWN;
}

ESystemLanguage DeviceInfo::Language()
{
    if (State().languageOverride) return *State().languageOverride;
    // The result is not cached, so a change in the environment shows at the next call.
    return LanguageFromEnvironment([](const char* name) { return std::getenv(name); });
}

bool DeviceInfo::SetLanguageOverride(std::string_view code)
{
    if (code.empty()) {
        State().languageOverride.reset();
        return true;
    }
    auto language = LanguageFromCode(code);
    // Text that names no language, such as "C", is refused like an unknown code, so a stored
    // override is a known language.
    if (!language || *language == ESystemLanguage::UNKNOWN) {
        EngineErrorF("--lang {}: not a language code this game knows; using the device language", code);
        return false;
    }
    State().languageOverride = language;
    return true;
}

std::optional<ESystemLanguage> DeviceInfo::LanguageOverride()
{
    return State().languageOverride;
}

// The reference is to the stored string itself, so a later set or reset changes what it reads;
// copy it to keep a value.
const std::string& DeviceInfo::ApplicationIdentifier()
{
    return State().applicationIdentifier;
}
void DeviceInfo::SetApplicationIdentifier(std::string identifier)
{
    // Empty text restores the default, so readers do not get an empty identifier from here.
    State().applicationIdentifier = identifier.empty() ? DEFAULT_APPLICATION_IDENTIFIER : std::move(identifier);
}

const std::string& DeviceInfo::StoreHost()
{
    return State().storeHost;
}
void DeviceInfo::SetStoreHost(std::string host)
{
    // The text is stored as given, so the caller must pass a bare host name; empty text restores
    // the default.
    State().storeHost = host.empty() ? DEFAULT_STORE_HOST : std::move(host);
}

}  // namespace engine
