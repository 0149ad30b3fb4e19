#include "util/EncryptedPrefs.h"
#include "engine/core/GlobalState.h"

#include "util/PrefsUtility.h"

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"

// The block cipher and the hash are OpenSSL's own routines, used directly: through the EVP
// layer, OpenSSL 3 starts its default provider on the first cipher or digest looked up
// (reading its configuration and setting up every algorithm it offers), which keeps about
// 2 MB more of libcrypto resident for the whole run, for two texts a save. These routines
// are deprecated in OpenSSL 3, not removed; the EVP layer runs the same cipher.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/aes.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <system_error>

namespace {

// The pair every save has been written with since the first release. Changing it makes
// every existing save unreadable, which is why a different pair is only ever a setting.
constexpr std::string_view BUILT_IN_PASS = "T7kQm2VxR9pLw4ZsB8nC";
constexpr std::string_view BUILT_IN_SALT = "h3JdY6uF1aGe5oNq0WtX";
constexpr int PBKDF2_ITERATIONS = 1000;
constexpr int KEY_BITS = 256;
constexpr int BLOCK_BITS = 128;
constexpr size_t MAX_SECRET_BYTES = 256;

engine::PrefsStore* s_Store = nullptr;
// Unreadable entries already reported this run, so a value read every frame or on every
// screen is reported (and kept) once rather than filling the log and the table.
std::set<std::string> s_Reported;

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

bool IsUsableSecret(std::string_view s)
{
    if (s.empty() || s.size() > MAX_SECRET_BYTES) return false;
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

bool IsValidUtf8(std::string_view s)
{
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len = 0;
        uint32_t cp = 0;
        uint32_t min = 0;
        if ((c & 0xE0) == 0xC0) {
            len = 2, cp = c & 0x1F, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3, cp = c & 0x0F, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4, cp = c & 0x07, min = 0x10000;
        } else {
            return false;
        }
        if (i + len > n) return false;
        for (size_t k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

int Base64Value(char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Standard Base64 as the save writes it: the full alphabet, "=" padding only at the end,
// no line breaks or spaces. Anything else is not a save text.
std::optional<std::vector<unsigned char>> DecodeBase64(std::string_view text)
{
    if (text.empty() || text.size() % 4 != 0) return std::nullopt;
    size_t pad = 0;
    if (text.back() == '=') pad = (text[text.size() - 2] == '=') ? 2 : 1;
    for (size_t i = 0; i < text.size() - pad; ++i)
        if (Base64Value(text[i]) < 0) return std::nullopt;
    std::vector<unsigned char> out(text.size() / 4 * 3);
    int n =
        EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
    out.resize(static_cast<size_t>(n) - pad);
    return out;
}

std::string EncodeBase64(const unsigned char* data, size_t size)
{
    std::string out(4 * ((size + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(size));
    out.resize(static_cast<size_t>(n));
    return out;
}

struct SecretPair {
    std::string pass;
    std::string salt;
};

std::optional<SecretPair> SecretFromEnvironment()
{
    const char* pass = std::getenv(EncryptedPrefs::Enc::PASS_ENV);
    const char* salt = std::getenv(EncryptedPrefs::Enc::SALT_ENV);
    bool hasPass = pass && *pass;
    bool hasSalt = salt && *salt;
    if (!hasPass && !hasSalt) return std::nullopt;
    if (!hasPass || !hasSalt) {
        engine::EngineErrorF("save secret: only one of {} and {} is set; both are ignored",
                             EncryptedPrefs::Enc::PASS_ENV, EncryptedPrefs::Enc::SALT_ENV);
        return std::nullopt;
    }
    if (!IsUsableSecret(pass) || !IsUsableSecret(salt)) {
        engine::EngineErrorF(
            "save secret: {} or {} is not 1 to {} bytes of text without control "
            "characters; both are ignored",
            EncryptedPrefs::Enc::PASS_ENV, EncryptedPrefs::Enc::SALT_ENV, MAX_SECRET_BYTES);
        return std::nullopt;
    }
    return SecretPair{pass, salt};
}

// "PASS=..." and "SALT=..." lines; blank lines and lines starting with '#' are skipped.
std::optional<SecretPair> SecretFromFile(const std::filesystem::path& file)
{
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        engine::EngineErrorF("save secret: cannot read {}; using the built-in pair", file.string());
        return std::nullopt;
    }
    SecretPair pair;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        std::string_view l = Trim(line);
        if (l.empty() || l.front() == '#') continue;
        auto eq = l.find('=');
        std::string_view name = eq == std::string_view::npos ? l : Trim(l.substr(0, eq));
        std::string_view value = eq == std::string_view::npos ? std::string_view{} : Trim(l.substr(eq + 1));
        std::string* target = name == "PASS" ? &pair.pass : name == "SALT" ? &pair.salt : nullptr;
        if (!target || !IsUsableSecret(value)) {
            // The line itself may hold the secret: name the place, never the text.
            engine::EngineErrorF("save secret: {}:{}: expected PASS=<text> or SALT=<text>; using the built-in pair",
                                 file.string(), lineNo);
            return std::nullopt;
        }
        *target = std::string(value);
    }
    if (pair.pass.empty() || pair.salt.empty()) {
        engine::EngineErrorF("save secret: {} must give both PASS and SALT; using the built-in pair", file.string());
        return std::nullopt;
    }
    return pair;
}

}  // namespace

// ---- the cipher ----

namespace {

constexpr size_t BLOCK_BYTES = BLOCK_BITS / 8;

// HMAC-SHA1 (RFC 2104) keyed once: the hash states after the inner and the outer padded
// key, from which every message's MAC goes on.
class HmacSha1 {
public:
    explicit HmacSha1(std::string_view key)
    {
        std::array<unsigned char, SHA_CBLOCK> block{};
        if (key.size() > block.size()) {
            // SHA1() itself goes through the EVP layer.
            SHA_CTX ctx;
            SHA1_Init(&ctx);
            SHA1_Update(&ctx, key.data(), key.size());
            SHA1_Final(block.data(), &ctx);
            OPENSSL_cleanse(&ctx, sizeof ctx);
        } else
            std::copy(key.begin(), key.end(), block.begin());
        m_Inner = Padded(block, 0x36);
        m_Outer = Padded(block, 0x5c);
        OPENSSL_cleanse(block.data(), block.size());
    }
    ~HmacSha1()
    {
        OPENSSL_cleanse(&m_Inner, sizeof m_Inner);
        OPENSSL_cleanse(&m_Outer, sizeof m_Outer);
    }
    HmacSha1(const HmacSha1&) = delete;
    HmacSha1& operator=(const HmacSha1&) = delete;

    // The MAC of the two parts one after the other.
    void Mac(const unsigned char* a, size_t aSize, const unsigned char* b, size_t bSize,
             unsigned char (&out)[SHA_DIGEST_LENGTH]) const
    {
        SHA_CTX ctx = m_Inner;
        SHA1_Update(&ctx, a, aSize);
        SHA1_Update(&ctx, b, bSize);
        SHA1_Final(out, &ctx);
        ctx = m_Outer;
        SHA1_Update(&ctx, out, SHA_DIGEST_LENGTH);
        SHA1_Final(out, &ctx);
        OPENSSL_cleanse(&ctx, sizeof ctx);
    }

private:
    static SHA_CTX Padded(const std::array<unsigned char, SHA_CBLOCK>& key, unsigned char pad)
    {
        std::array<unsigned char, SHA_CBLOCK> block{};
        for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<unsigned char>(key[i] ^ pad);
        SHA_CTX ctx;
        SHA1_Init(&ctx);
        SHA1_Update(&ctx, block.data(), block.size());
        OPENSSL_cleanse(block.data(), block.size());
        return ctx;
    }

    SHA_CTX m_Inner;
    SHA_CTX m_Outer;
};

// PBKDF2 (RFC 8018) with HMAC-SHA1: block i of the stream is U1 ^ U2 ^ ... ^ Uc, where U1 is
// the MAC of the salt and i (4 bytes, big-endian, from 1) and each later U the MAC of the one
// before.
void Pbkdf2HmacSha1(std::string_view pass, std::string_view salt, int iterations, unsigned char* out, size_t size)
{
    const HmacSha1 hmac(pass);
    const auto* saltBytes = reinterpret_cast<const unsigned char*>(salt.data());
    unsigned char u[SHA_DIGEST_LENGTH];
    unsigned char t[SHA_DIGEST_LENGTH];
    for (std::uint32_t block = 1; size > 0; ++block) {
        const unsigned char index[4] = {static_cast<unsigned char>(block >> 24), static_cast<unsigned char>(block >> 16),
                                        static_cast<unsigned char>(block >> 8), static_cast<unsigned char>(block)};
        hmac.Mac(saltBytes, salt.size(), index, sizeof index, u);
        std::copy(std::begin(u), std::end(u), std::begin(t));
        for (int round = 1; round < iterations; ++round) {
            hmac.Mac(u, sizeof u, nullptr, 0, u);
            for (size_t k = 0; k < sizeof t; ++k) t[k] ^= u[k];
        }
        const size_t n = std::min(size, sizeof t);
        std::copy(t, t + n, out);
        out += n;
        size -= n;
    }
    OPENSSL_cleanse(u, sizeof u);
    OPENSSL_cleanse(t, sizeof t);
}

}  // namespace

// Each direction's key schedule is made once; every value starts again from the same IV.
struct EncryptedPrefs::Enc::Cipher {
    std::array<unsigned char, KEY_BITS / 8> key{};
    std::array<unsigned char, BLOCK_BYTES> iv{};
    AES_KEY encrypt{};
    AES_KEY decrypt{};
    bool keyed = false;

    ~Cipher()
    {
        OPENSSL_cleanse(key.data(), key.size());
        OPENSSL_cleanse(iv.data(), iv.size());
        OPENSSL_cleanse(&encrypt, sizeof encrypt);
        OPENSSL_cleanse(&decrypt, sizeof decrypt);
    }

    // After the key is in place; false when OpenSSL refused (the values then do not encrypt).
    bool Key()
    {
        keyed = AES_set_encrypt_key(key.data(), KEY_BITS, &encrypt) == 0 &&
                AES_set_decrypt_key(key.data(), KEY_BITS, &decrypt) == 0;
        return keyed;
    }

    // CBC over whole blocks, from the IV.
    void Run(const unsigned char* in, unsigned char* out, size_t size, bool encrypting) const
    {
        std::array<unsigned char, BLOCK_BYTES> chain = iv;
        AES_cbc_encrypt(in, out, size, encrypting ? &encrypt : &decrypt, chain.data(),
                        encrypting ? AES_ENCRYPT : AES_DECRYPT);
    }
};

std::string EncryptedPrefs::Enc::PASS;
std::string EncryptedPrefs::Enc::SALT;
bool EncryptedPrefs::Enc::s_SecretSettled = false;
bool EncryptedPrefs::Enc::s_SecretExplicit = false;
std::unique_ptr<EncryptedPrefs::Enc::Cipher> EncryptedPrefs::Enc::rijndael;

void EncryptedPrefs::Enc::SettleSecret()
{
    if (s_SecretSettled) return;
    std::optional<SecretPair> pair = SecretFromEnvironment();
    if (!pair) pair = SecretFromFile(Store().Path().parent_path() / SECRET_FILE_NAME);
    if (!pair) pair = SecretPair{std::string(BUILT_IN_PASS), std::string(BUILT_IN_SALT)};
    PASS = std::move(pair->pass);
    SALT = std::move(pair->salt);
    OPENSSL_cleanse(pair->pass.data(), pair->pass.size());
    OPENSSL_cleanse(pair->salt.data(), pair->salt.size());
    s_SecretSettled = true;
}

void EncryptedPrefs::Enc::UseSecret(std::string pass, std::string salt)
{
    ResetSecret();
    PASS = std::move(pass);
    SALT = std::move(salt);
    s_SecretSettled = true;
    s_SecretExplicit = true;
}

void EncryptedPrefs::Enc::ResetSecret()
{
    OPENSSL_cleanse(PASS.data(), PASS.size());
    OPENSSL_cleanse(SALT.data(), SALT.size());
    PASS.clear();
    SALT.clear();
    s_SecretSettled = false;
    s_SecretExplicit = false;
    rijndael.reset();
    s_Reported.clear();
}

void EncryptedPrefs::Enc::GenerateKeyFromPassword(int keySize, std::vector<unsigned char>& key, int blockSize,
                                                  std::vector<unsigned char>& iv)
{
    SettleSecret();
    const size_t keyBytes = static_cast<size_t>(keySize / 8);
    const size_t ivBytes = static_cast<size_t>(blockSize / 8);
    std::vector<unsigned char> stream(keyBytes + ivBytes);
    Pbkdf2HmacSha1(PASS, SALT, PBKDF2_ITERATIONS, stream.data(), stream.size());
    key.assign(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(keyBytes));
    iv.assign(stream.begin() + static_cast<std::ptrdiff_t>(keyBytes), stream.end());
    OPENSSL_cleanse(stream.data(), stream.size());
}

EncryptedPrefs::Enc::Cipher& EncryptedPrefs::Enc::Rijndael()
{
    if (!rijndael) {
        auto c = std::make_unique<Cipher>();
        std::vector<unsigned char> key, iv;
        GenerateKeyFromPassword(KEY_BITS, key, BLOCK_BITS, iv);
        std::copy(key.begin(), key.end(), c->key.begin());
        std::copy(iv.begin(), iv.end(), c->iv.begin());
        OPENSSL_cleanse(key.data(), key.size());
        OPENSSL_cleanse(iv.data(), iv.size());
        if (!c->Key()) engine::EngineError("save cipher: OpenSSL refused the AES-256 key; values cannot be encrypted");
        rijndael = std::move(c);
    }
    return *rijndael;
}

// PKCS#7: one to a whole block of bytes, each holding how many there are.
std::string EncryptedPrefs::Enc::EncryptString(std::string_view sourceString)
{
    const Cipher& c = Rijndael();
    if (!c.keyed) return {};
    const size_t pad = BLOCK_BYTES - sourceString.size() % BLOCK_BYTES;
    std::vector<unsigned char> padded(sourceString.begin(), sourceString.end());
    padded.resize(sourceString.size() + pad, static_cast<unsigned char>(pad));
    std::vector<unsigned char> out(padded.size());
    c.Run(padded.data(), out.data(), padded.size(), true);
    return EncodeBase64(out.data(), out.size());
}

std::optional<std::string> EncryptedPrefs::Enc::TryDecryptString(std::string_view sourceString,
                                                                 EDecryptFailure* failure)
{
    auto fail = [&](EDecryptFailure why) -> std::optional<std::string> {
        if (failure) *failure = why;
        return std::nullopt;
    };
    if (failure) *failure = EDecryptFailure::NONE;
    auto bytes = DecodeBase64(sourceString);
    if (!bytes) return fail(EDecryptFailure::NOT_BASE64);
    if (bytes->empty() || bytes->size() % BLOCK_BYTES != 0) return fail(EDecryptFailure::DOES_NOT_DECRYPT);
    const Cipher& c = Rijndael();
    if (!c.keyed) return fail(EDecryptFailure::DOES_NOT_DECRYPT);
    std::vector<unsigned char> plain(bytes->size());
    c.Run(bytes->data(), plain.data(), plain.size(), false);
    const size_t pad = plain.back();
    bool padded = pad >= 1 && pad <= BLOCK_BYTES;
    for (size_t k = 1; padded && k <= pad; ++k) padded = plain[plain.size() - k] == pad;
    std::string out;
    if (padded) out.assign(plain.begin(), plain.end() - static_cast<std::ptrdiff_t>(pad));
    OPENSSL_cleanse(plain.data(), plain.size());
    if (!padded) return fail(EDecryptFailure::DOES_NOT_DECRYPT);
    if (!IsValidUtf8(out)) return fail(EDecryptFailure::NOT_UTF8);
    return out;
}

std::string EncryptedPrefs::Enc::DecryptString(std::string_view sourceString)
{
    return TryDecryptString(sourceString).value_or(std::string{});
}

// ---- texts of values ----

std::string EncryptedPrefs::IntText(std::int64_t value)
{
    return std::to_string(value);
}

std::string EncryptedPrefs::FloatText(float value)
{
    // Shortest text that reads back to the same float.
    std::array<char, 64> buf{};
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    return std::string(buf.data(), r.ptr);
}

std::string EncryptedPrefs::BoolText(bool value)
{
    return value ? "True" : "False";
}

namespace {
// Surrounding spaces and one leading sign, as the save has always accepted them.
std::optional<std::string_view> NumberBody(std::string_view text, bool& negative)
{
    std::string_view s = Trim(text);
    negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty() || s.front() == '+' || s.front() == '-') return std::nullopt;
    return s;
}
}  // namespace

std::optional<std::int64_t> EncryptedPrefs::ParseLong(std::string_view text)
{
    bool negative = false;
    auto body = NumberBody(text, negative);
    if (!body) return std::nullopt;
    // Parse the magnitude as unsigned so INT64_MIN reads back too.
    std::uint64_t magnitude = 0;
    auto r = std::from_chars(body->data(), body->data() + body->size(), magnitude);
    if (r.ec != std::errc{} || r.ptr != body->data() + body->size()) return std::nullopt;
    if (negative) {
        if (magnitude > static_cast<std::uint64_t>(INT64_MAX) + 1) return std::nullopt;
        return static_cast<std::int64_t>(0 - magnitude);
    }
    if (magnitude > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    return static_cast<std::int64_t>(magnitude);
}

std::optional<int> EncryptedPrefs::ParseInt(std::string_view text)
{
    auto v = ParseLong(text);
    if (!v || *v < INT32_MIN || *v > INT32_MAX) return std::nullopt;
    return static_cast<int>(*v);
}

std::optional<float> EncryptedPrefs::ParseFloat(std::string_view text)
{
    bool negative = false;
    auto body = NumberBody(text, negative);
    if (!body) return std::nullopt;
    float v = 0;
    auto r = std::from_chars(body->data(), body->data() + body->size(), v);
    if (r.ec != std::errc{} || r.ptr != body->data() + body->size()) return std::nullopt;
    return negative ? -v : v;
}

std::optional<bool> EncryptedPrefs::ParseBool(std::string_view text)
{
    std::string_view s = Trim(text);
    auto equalsNoCase = [&](std::string_view word) {
        if (s.size() != word.size()) return false;
        for (size_t i = 0; i < s.size(); ++i) {
            char a = s[i];
            if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
            if (a != word[i]) return false;
        }
        return true;
    };
    if (equalsNoCase("true")) return true;
    if (equalsNoCase("false")) return false;
    return std::nullopt;
}

// ---- the store ----

engine::PrefsStore& EncryptedPrefs::Store()
{
    return s_Store ? *s_Store : engine::PrefsStore::Default();
}

void EncryptedPrefs::UseStore(engine::PrefsStore* store)
{
    s_Store = store;
    // The secret file lives beside the store, so a new store may mean a new pair.
    if (!Enc::s_SecretExplicit) Enc::ResetSecret();
    s_Reported.clear();
}

namespace {
// Back to the default store, with the secret read afresh beside it.
engine::GlobalReset s_Reset("encrypted store", [] {
    EncryptedPrefs::UseStore(nullptr);
    EncryptedPrefs::Enc::ResetSecret();
});
}  // namespace

struct EncryptedPrefs::StoredText {
    std::string text;    // what the entry reads as (the default text when nothing is stored)
    std::string stored;  // the entry's text as it is in the store, empty for the default
    bool noPlainEntry = false;  // the plain key was looked at and holds nothing
};

bool EncryptedPrefs::KeepRecord(const std::string& key, const std::string& text)
{
    engine::PrefsStore& store = Store();
    for (const auto& r : store.ReadRecords(RECOVERY_TABLE))
        if (r.key == key && r.text == text) return true;
    return store.AppendRecord(RECOVERY_TABLE, key, text);
}

void EncryptedPrefs::KeepUnreadable(std::string_view key, const std::string& stored, std::string_view why,
                                    std::string_view instead)
{
    std::string id = std::string(key) + '\0' + stored;
    if (!s_Reported.insert(id).second) return;
    bool kept = KeepRecord(std::string(key), stored);
    engine::EngineErrorF("save entry \"{}\" in {} {}; reading {} instead{}", key, Store().Path().string(), why,
                         instead,
                         kept ? fmt::format(", the stored text is kept in table {}", RECOVERY_TABLE)
                              : std::string(", and the stored text could not be kept"));
}

int EncryptedPrefs::KeepEntriesWithUnreadableKeys()
{
    engine::PrefsStore& store = Store();
    int encrypted = 0;
    std::vector<engine::PrefsEntry> unreadable;
    for (auto& e : store.Entries()) {
        // Plain entries ("Language", "PAUSE_TIME") are not cipher text.
        auto bytes = DecodeBase64(e.key);
        if (!bytes || bytes->empty() || bytes->size() % (BLOCK_BITS / 8) != 0) continue;
        ++encrypted;
        if (!Enc::TryDecryptString(e.key)) unreadable.push_back(std::move(e));
    }
    if (unreadable.empty() || !s_Reported.insert(std::string(1, '\0') + "keys").second)
        return static_cast<int>(unreadable.size());
    bool kept = true;
    for (const auto& e : unreadable) {
        std::string text = e.type == engine::EPrefsType::INTEGER ? IntText(store.GetInt(e.key))
                           : e.type == engine::EPrefsType::FLOAT ? FloatText(store.GetFloat(e.key))
                                                                 : store.GetString(e.key);
        kept = KeepRecord(e.key, text) && kept;
    }
    std::string where = kept ? fmt::format("copied to table {}", RECOVERY_TABLE) : std::string("could not be copied");
    if (static_cast<int>(unreadable.size()) == encrypted)
        engine::EngineErrorF(
            "save {}: none of its {} entries decrypts under the current save secret, so it was written under "
            "another one (see docs/save-data.md); the entries stay as they are ({}) and this session starts "
            "from a fresh profile",
            store.Path().string(), encrypted, where);
    else
        engine::EngineErrorF("save {}: {} of its {} entries have a key that does not decrypt (damaged); they stay as "
                             "they are ({}) and those values read as their defaults",
                             store.Path().string(), unreadable.size(), encrypted, where);
    return static_cast<int>(unreadable.size());
}

EncryptedPrefs::StoredText EncryptedPrefs::ReadText(std::string_view key, std::string_view defaultText)
{
    engine::PrefsStore& store = Store();
    const std::string storedKey = Enc::EncryptString(key);
    engine::PrefsValue entry = store.Get(storedKey);
    std::string stored = entry.type == engine::EPrefsType::TEXT ? std::move(entry.text) : std::string();
    if (stored.empty()) {
        // The save keeps text; a number under the key was written by something else.
        if (entry.type == engine::EPrefsType::INTEGER)
            KeepUnreadable(key, IntText(entry.integer), "is stored as an integer, not as text");
        else if (entry.type == engine::EPrefsType::FLOAT)
            KeepUnreadable(key, FloatText(entry.real), "is stored as a float, not as text");
    }
    if (!stored.empty()) {
        Enc::EDecryptFailure why = Enc::EDecryptFailure::NONE;
        if (auto text = Enc::TryDecryptString(stored, &why)) return {std::move(*text), std::move(stored)};
        KeepUnreadable(key, stored,
                       why == Enc::EDecryptFailure::NOT_BASE64         ? "is not Base64 text"
                       : why == Enc::EDecryptFailure::DOES_NOT_DECRYPT ? "does not decrypt under the save key"
                                                                       : "does not decrypt to UTF-8 text");
    }
    // No readable encrypted entry: an unencrypted store may have left a plain one.
    engine::PrefsValue plainEntry = store.Get(key);
    const bool none = plainEntry.type == engine::EPrefsType::NONE;
    std::string plain =
        plainEntry.type == engine::EPrefsType::TEXT ? std::move(plainEntry.text) : std::string(defaultText);
    if (plain == defaultText) return {std::move(plain), {}, none};
    return {plain, plain, none};
}

void EncryptedPrefs::SaveString(std::string_view key, std::string_view value)
{
    engine::PrefsStore& store = Store();
    store.SetString(Enc::EncryptString(key), Enc::EncryptString(value));
    store.Flush();
}

void EncryptedPrefs::SaveInt(std::string_view key, int value)
{
    SaveString(key, IntText(value));
}
void EncryptedPrefs::SaveFloat(std::string_view key, float value)
{
    SaveString(key, FloatText(value));
}
void EncryptedPrefs::SaveBool(std::string_view key, bool value)
{
    SaveString(key, BoolText(value));
}

std::string EncryptedPrefs::LoadString(std::string_view key, std::string_view defult)
{
    return ReadText(key, defult).text;
}

// The value's text (its encrypted entry, or the default's text); when that is the default's,
// the plain entry of the same key decides, as saves of older builds kept some values
// unencrypted. Text that does not parse is kept in the recovery table and the default used.
template <typename T, typename Plain>
T EncryptedPrefs::LoadTyped(std::string_view key, T defult, std::string (*text)(Plain),
                            std::optional<T> (*parse)(std::string_view), Plain (*plain)(std::string_view, T),
                            std::string_view notA)
{
    const std::string defaultText = text(defult);
    StoredText r = ReadText(key, defaultText);
    std::string s = r.text;
    // A key without a plain entry reads as the default there too.
    if (s == defaultText && !r.noPlainEntry) {
        const Plain p = plain(key, defult);
        if (p != static_cast<Plain>(defult)) s = text(p), r.stored = s;
    }
    if (auto v = parse(s)) return *v;
    KeepUnreadable(key, r.stored, notA);
    return defult;
}

int EncryptedPrefs::LoadInt(std::string_view key, int defult)
{
    return LoadTyped<int, std::int64_t>(
        key, defult, IntText, ParseInt,
        [](std::string_view k, int d) -> std::int64_t { return Store().GetInt(k, d); }, "is not a whole number");
}

float EncryptedPrefs::LoadFloat(std::string_view key, float defult)
{
    return LoadTyped<float, float>(
        key, defult, FloatText, ParseFloat, [](std::string_view k, float d) { return Store().GetFloat(k, d); },
        "is not a number");
}

bool EncryptedPrefs::LoadBool(std::string_view key, bool defult)
{
    return LoadTyped<bool, bool>(
        key, defult, BoolText, ParseBool,
        [](std::string_view k, bool d) { return Kestrova::Util::PrefsUtility::GetBool(k, d); },
        "is not True or False");
}

namespace {
template <typename T>
std::string RangeText(T min, T max)
{
    return fmt::format("outside {} to {}", min, max);
}
}  // namespace

int EncryptedPrefs::LoadInt(std::string_view key, int defult, int min, int max)
{
    int v = LoadInt(key, defult);
    if (v >= min && v <= max) return v;
    int nearest = v < min ? min : max;
    KeepUnreadable(key, ReadText(key, IntText(v)).stored, "holds " + IntText(v) + ", " + RangeText(min, max),
                   IntText(nearest));
    return nearest;
}

std::int64_t EncryptedPrefs::LoadLong(std::string_view key, std::int64_t defult, std::int64_t min, std::int64_t max)
{
    std::int64_t v = LoadLong(key, defult);
    if (v >= min && v <= max) return v;
    std::int64_t nearest = v < min ? min : max;
    KeepUnreadable(key, ReadText(key, IntText(v)).stored, "holds " + IntText(v) + ", " + RangeText(min, max),
                   IntText(nearest));
    return nearest;
}

float EncryptedPrefs::LoadFloat(std::string_view key, float defult, float min, float max)
{
    float v = LoadFloat(key, defult);
    if (v >= min && v <= max) return v;
    // Not a number has no nearest end.
    float nearest = v != v ? defult : v < min ? min : max;
    KeepUnreadable(key, ReadText(key, FloatText(v)).stored, "holds " + FloatText(v) + ", " + RangeText(min, max),
                   FloatText(nearest));
    return nearest;
}

std::int64_t EncryptedPrefs::LoadLong(std::string_view key, std::int64_t defult)
{
    StoredText r = ReadText(key, IntText(defult));
    if (auto v = ParseLong(r.text)) return *v;
    KeepUnreadable(key, r.stored, "is not a whole number");
    return defult;
}
