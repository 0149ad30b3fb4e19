#pragma once
// What the game may know about the device and its own identity: the player's language (as a
// language name, the way mobile engines report it), the application identifier and the host
// of the store that sells the game.
//
// The language comes from the locale environment the desktop sets, looked up as gettext does:
// LANGUAGE (a colon list; its first entry), then LC_ALL, LC_MESSAGES, LANG; the first that
// names a language wins, and "C"/"POSIX" name none. --lang replaces all of that.
// Codes are read the way they appear in locales and in BCP 47 tags alike: "ja_JP.UTF-8@x",
// "zh-TW", "zh_Hant_HK", "pt_BR" (encoding and modifier are dropped, case does not matter).
// Chinese needs a region or script to say which script it is; bare "zh" is plain Chinese.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class ESystemLanguage {
    AFRIKAANS,
    ARABIC,
    BASQUE,
    BELARUSIAN,
    BULGARIAN,
    CATALAN,
    CHINESE,
    CZECH,
    DANISH,
    DUTCH,
    ENGLISH,
    ESTONIAN,
    FAROESE,
    FINNISH,
    FRENCH,
    GERMAN,
    GREEK,
    HEBREW,
    HUNGARIAN,
    ICELANDIC,
    INDONESIAN,
    ITALIAN,
    JAPANESE,
    KOREAN,
    LATVIAN,
    LITHUANIAN,
    NORWEGIAN,
    POLISH,
    PORTUGUESE,
    ROMANIAN,
    RUSSIAN,
    SERBO_CROATIAN,
    SLOVAK,
    SLOVENIAN,
    SPANISH,
    SWEDISH,
    THAI,
    TURKISH,
    UKRAINIAN,
    VIETNAMESE,
    CHINESE_SIMPLIFIED,
    CHINESE_TRADITIONAL,
    HINDI,
    UNKNOWN,
};

// The language's name as platforms report it: "Japanese", "ChineseSimplified", "Unknown".
std::string_view SystemLanguageName(ESystemLanguage language);

class DeviceInfo {
public:
    static ESystemLanguage Language();
    static std::string_view LanguageName() { return SystemLanguageName(Language()); }

    // nullopt when the text names no language at all (empty, "C", "POSIX"); UNKNOWN for a
    // language code we have no name for.
    static std::optional<ESystemLanguage> LanguageFromCode(std::string_view code);

    using EnvLookup = std::function<const char*(const char* name)>;
    static ESystemLanguage LanguageFromEnvironment(const EnvLookup& getenv);

    // The --lang code. An empty code clears the override; one that names no known language
    // is reported and ignored (the device language stays), and false is returned.
    static bool SetLanguageOverride(std::string_view code);
    static std::optional<ESystemLanguage> LanguageOverride();

    static constexpr const char* DEFAULT_APPLICATION_IDENTIFIER = "org.example.game";
    static constexpr const char* DEFAULT_STORE_HOST = "play.google.com";

    static const std::string& ApplicationIdentifier();
    static void SetApplicationIdentifier(std::string identifier);
    // Host name only, no scheme or path ("play.google.com").
    static const std::string& StoreHost();
    static void SetStoreHost(std::string host);
};

}  // namespace engine
