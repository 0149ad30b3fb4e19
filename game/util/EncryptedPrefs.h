#pragma once
// The save format. Every value the game remembers goes through here into the preferences
// store as one entry whose key and value are both encrypted: AES-256-CBC with PKCS#7
// padding under one key and one IV for the whole save, written as standard Base64. Key and
// IV come from PBKDF2-HMAC-SHA1 (1000 rounds) over a secret pair, PASS and SALT; the pair is
// a setting (environment or a file in the data folder, see docs/save-data.md) whose default
// is the pair every earlier save was written with. Because the key and IV never change, a
// logical key always maps to the same stored key.
//
// Reads fall back to plain entries (written by an unencrypted store under the logical key)
// when no encrypted entry exists; the game itself never writes plain entries.
//
// A stored value that cannot be read (not Base64, does not decrypt, not UTF-8, not of the
// asked type, kept as another SQLite type than text, or outside the range the caller allows)
// reads as the caller's default (or the nearest value in range) with one warning naming the
// logical key, and its stored text is first kept in the store's recovery table: the profile
// load writes every value straight back, so without that copy the player's damaged data would
// be gone. Entries whose key does not decrypt (a save written under another secret, a damaged
// key) are left where they are, copied to the recovery table and reported once.
//
// Main thread only. The secret and the derived key are never logged.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class PrefsStore;
}

class EncryptedPrefs {
public:
    // The cipher under the save format.
    class Enc {
    public:
        // Encrypt: UTF-8 bytes → AES-256-CBC/PKCS#7 → Base64 (no line breaks).
        static std::string EncryptString(std::string_view sourceString);
        // Decrypt; the empty text when sourceString is not a readable save text.
        static std::string DecryptString(std::string_view sourceString);

        enum class EDecryptFailure { NONE, NOT_BASE64, DOES_NOT_DECRYPT, NOT_UTF8 };
        // Decrypt that says why it failed; nullopt with the reason set on failure.
        static std::optional<std::string> TryDecryptString(std::string_view sourceString,
                                                           EDecryptFailure* failure = nullptr);

        // Derives keySize / 8 bytes of key and then blockSize / 8 bytes of IV from PASS and
        // SALT (PBKDF2-HMAC-SHA1, 1000 rounds): the first bytes of the stream are the key,
        // the next ones the IV.
        static void GenerateKeyFromPassword(int keySize, std::vector<unsigned char>& key, int blockSize,
                                            std::vector<unsigned char>& iv);

        // Uses this pair instead of the setting until ResetSecret (tools and tests that read
        // saves written under another pair).
        static void UseSecret(std::string pass, std::string salt);
        // Forgets the pair and the derived key; the next use reads the setting again.
        static void ResetSecret();

        // Names of the setting (see docs/save-data.md).
        static constexpr const char* PASS_ENV = "SPRINGLINE_SAVE_PASS";
        static constexpr const char* SALT_ENV = "SPRINGLINE_SAVE_SALT";
        static constexpr const char* SECRET_FILE_NAME = "save-secret";

    private:
        friend class EncryptedPrefs;
        struct Cipher;
        static Cipher& Rijndael();
        static void SettleSecret();

        static std::string PASS;
        static std::string SALT;
        static bool s_SecretSettled;
        static bool s_SecretExplicit;
        static std::unique_ptr<Cipher> rijndael;
    };

    // Writes Encrypt(value) under Encrypt(key); on disk when the call returns.
    static void SaveString(std::string_view key, std::string_view value);
    static void SaveInt(std::string_view key, int value);
    static void SaveFloat(std::string_view key, float value);
    static void SaveBool(std::string_view key, bool value);

    static std::string LoadString(std::string_view key, std::string_view defult);
    static int LoadInt(std::string_view key, int defult);
    static float LoadFloat(std::string_view key, float defult);
    static bool LoadBool(std::string_view key, bool defult);
    // A 64-bit whole number kept as its decimal text (the coin balance): LoadString, then the
    // number, or defult when the text is not a whole number (kept like any unreadable value).
    static std::int64_t LoadLong(std::string_view key, std::int64_t defult);
    // The same, for values that must lie in [min, max]: one outside reads as the nearest end.
    static int LoadInt(std::string_view key, int defult, int min, int max);
    static std::int64_t LoadLong(std::string_view key, std::int64_t defult, std::int64_t min, std::int64_t max);
    static float LoadFloat(std::string_view key, float defult, float min, float max);

    // Looks for entries whose key does not decrypt under the current secret; keeps and
    // reports them once per store. Returns how many there are.
    static int KeepEntriesWithUnreadableKeys();

    // The texts values are stored as.
    static std::string IntText(std::int64_t value);
    static std::string FloatText(float value);
    static std::string BoolText(bool value);
    static std::optional<std::int64_t> ParseLong(std::string_view text);
    static std::optional<int> ParseInt(std::string_view text);
    static std::optional<float> ParseFloat(std::string_view text);
    static std::optional<bool> ParseBool(std::string_view text);

    // The store the save lives in: PrefsStore::Default() unless one was given. Giving one
    // (or nullptr for the default again) also forgets the secret, whose file sits beside it.
    static engine::PrefsStore& Store();
    static void UseStore(engine::PrefsStore* store);

    // Record table of the store where unreadable stored texts are kept; never emptied by
    // the game.
    static constexpr const char* RECOVERY_TABLE = "save_recovery";

private:
    struct StoredText;
    static StoredText ReadText(std::string_view key, std::string_view defaultText);
    static void KeepUnreadable(std::string_view key, const std::string& stored, std::string_view why,
                               std::string_view instead = "the default");
    static bool KeepRecord(const std::string& key, const std::string& text);
    // The one reading of a typed value behind LoadInt, LoadFloat and LoadBool.
    template <typename T, typename Plain>
    static T LoadTyped(std::string_view key, T defult, std::string (*text)(Plain),
                       std::optional<T> (*parse)(std::string_view), Plain (*plain)(std::string_view, T),
                       std::string_view notA);
};
