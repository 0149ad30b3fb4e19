// The save format against an independent implementation (the openssl command line), the
// read rules with their plain-entry fallbacks, damaged entries and the secret setting.

#include "SaveFixture.h"

#include "util/KEY.h"
#include "util/PrefsUtility.h"

#include <gtest/gtest.h>

#include <ostream>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <variant>

using Kestrova::Util::Constants::KEY;
using springline_test::SaveFixture;

namespace {

// Checks how a value becomes an encrypted base64 text, under an entry name encrypted the same way,
// and how it is read back. Expected texts come from the openssl command, which two tests run
// through the shell, or from stored literals. The tests share the current pass and salt, which
// UseSecret sets and ResetSecret drops, so a test that changes a setting must reset before it
// encrypts. SaveFixture supplies the store, the temp folder and the recorded log.
std::string RunCommand(const std::string& command)
{
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        // Reports the failure and returns an empty text; the callers that derive a key then stop
        // at their length check.
        ADD_FAILURE() << "cannot run: " << command;
        return out;
    }
    // fread reports how many bytes it read, and exactly that many are appended, so the output
    // needs no terminating zero and may be longer than the buffer.
    std::array<char, 512> buf{};
    size_t n = 0;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) out.append(buf.data(), n);
    int rc = ::pclose(pipe);
    // Output of a failed command is still returned, so the test may report further mismatches
    // after this one.
    EXPECT_EQ(rc, 0) << "command failed: " << command;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// "8B:0B:1A:..." → "8b0b1a..."
std::string HexFromKdfOutput(const std::string& kdf)
{
    // Keeping only hex digits drops the colons, and lower case makes the result comparable with
    // Hex and usable as openssl's -K and -iv arguments.
    std::string hex;
    for (char c : kdf)
        if (std::isxdigit(static_cast<unsigned char>(c))) hex += static_cast<char>(std::tolower(c));
    return hex;
}

std::string Hex(const std::vector<unsigned char>& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    // High half first: 0x8b gives 8 and 11, written as "8b".
    for (unsigned char b : bytes) out += {digits[b >> 4], digits[b & 15]};
    return out;
}

// Pass and salt are put into a shell command without quotes, so they must stay plain letters and
// digits. The text goes through a file and may hold spaces and UTF-8.
struct KnownAnswer {
    const char* pass;
    const char* salt;
    const char* text;
};

// 20 letters and digits each, as the real pair; texts of one block, an exact two blocks
// (a whole padding block follows) and multi-byte UTF-8.
const KnownAnswer KNOWN_ANSWERS[] = {
    {"Zx8Th6Zl4Ay2Fp6Hs7Pv", "Ab0Sz6Ao1Sv4Mj4Vn8Kd", "LEVEL_COUNT"},
    {"p4ssw0rdP4SSW0RDp4ss", "s4ltS4LTs4ltS4LTs4lt", "12345678901234567890123456789012"},
    {"K0K0K0K0K0K0K0K0K0K0", "00000000000000000000", "プレイヤー ✓ naïve 1,234"},
    // A pass longer than the hash's block is hashed first to make the MAC's key.
    {"LongPass0123456789LongPass0123456789LongPass0123456789LongPass0123456789LongPass0123456789",
     "LongSalt0123456789LongSalt0123456789LongSalt0123456789LongSalt0123456789", "x"},
};

}  // namespace

// Both sides derive key and IV from the same pass and salt, so a difference in derivation shows up
// before the encrypted texts are compared.
TEST_F(SaveFixture, MatchesOpensslForKnownAnswers)
{
    for (const auto& ka : KNOWN_ANSWERS) {
        SCOPED_TRACE(ka.text);
        // One PBKDF2 run of 48 bytes supplies both values: 32 bytes for the AES-256 key, then 16
        // for the IV.
        std::string stream =
            HexFromKdfOutput(RunCommand(std::string("openssl kdf -keylen 48 -kdfopt digest:SHA1 -kdfopt pass:") +
                                        ka.pass + " -kdfopt salt:" + ka.salt + " -kdfopt iter:1000 PBKDF2"));
        // 48 bytes are 96 hex digits; a shorter result would make the substr calls below cut wrong
        // pieces or throw.
        ASSERT_EQ(stream.size(), 96u);
        const std::string keyHex = stream.substr(0, 64), ivHex = stream.substr(64);

        auto plainFile = m_Folder / "plain.txt";
        springline_test::WriteFileBytes(plainFile, ka.text);
        // -A keeps the base64 on one line, as EncryptString returns it. The 32-character text
        // grows to 48 bytes with its padding block, which is 64 base64 characters.
        std::string expected = RunCommand("openssl enc -aes-256-cbc -K " + keyHex + " -iv " + ivHex +
                                          " -base64 -A -in " + plainFile.string());

        EncryptedPrefs::Enc::UseSecret(ka.pass, ka.salt);
        std::vector<unsigned char> key, iv;
        // The sizes are in bits: 256 for the 32-byte key and 128 for the 16-byte IV.
        EncryptedPrefs::Enc::GenerateKeyFromPassword(256, key, 128, iv);
        EXPECT_EQ(Hex(key), keyHex);
        EXPECT_EQ(Hex(iv), ivHex);
        EXPECT_EQ(EncryptedPrefs::Enc::EncryptString(ka.text), expected);
        // Decrypts the text made by openssl, so an error that encrypting and decrypting had in
        // common could not hide.
        EXPECT_EQ(EncryptedPrefs::Enc::DecryptString(expected), ka.text);
    }
}

// The last block's padding decides whether a text decrypts: the blocks below are encrypted
// without padding by the openssl command line, so each ends in exactly the bytes listed.
TEST_F(SaveFixture, OnlyWellPaddedTextsDecrypt)
{
    const char* pass = "Zx8Th6Zl4Ay2Fp6Hs7Pv";
    const char* salt = "Ab0Sz6Ao1Sv4Mj4Vn8Kd";
    const std::string stream =
        HexFromKdfOutput(RunCommand(std::string("openssl kdf -keylen 48 -kdfopt digest:SHA1 -kdfopt pass:") + pass +
                                    " -kdfopt salt:" + salt + " -kdfopt iter:1000 PBKDF2"));
    ASSERT_EQ(stream.size(), 96u);
    // An empty text and no text are different results here: a block made of padding alone decrypts
    // to "".
    struct Case {
        const char* name;
        std::string block;                 // the plain bytes as encrypted, whole blocks
        std::optional<std::string> reads;  // nothing: does not decrypt
    };
    // The last byte n must lie between 1 and 16, and the last n bytes must all equal n. Thirteen
    // letters and three bytes of 3 fill one block and leave the letters. A last byte of 0x11 is
    // 17, more than a block. In "2 over a 3" the last byte asks for two bytes of 2, but the one
    // before it is 3. The zero byte is appended as a char because a string built from a literal
    // ends at its first zero.
    const Case cases[] = {
        {"three bytes of 3", "abcdefghijklm\x03\x03\x03", "abcdefghijklm"},
        {"a whole block of padding", std::string(16, '\x10'), ""},
        {"after a first block", "0123456789abcdefABCDEFGHIJKLMNO\x01", "0123456789abcdefABCDEFGHIJKLMNO"},
        {"last byte 0", std::string("abcdefghijklmno") + '\0', std::nullopt},
        {"last byte past a block", "abcdefghijklmno\x11", std::nullopt},
        {"2 over a 3", "abcdefghijklmn\x03\x02", std::nullopt},
        {"3 over a 1 and a 3", "abcdefghijklm\x01\x03\x03", std::nullopt},
    };
    EncryptedPrefs::Enc::UseSecret(pass, salt);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto plainFile = m_Folder / "block.bin";
        springline_test::WriteFileBytes(plainFile, c.block);
        // With -nopad openssl adds nothing and accepts whole blocks only, so each plain text must
        // be a multiple of 16 bytes long.
        const std::string stored = RunCommand("openssl enc -aes-256-cbc -nopad -K " + stream.substr(0, 64) + " -iv " +
                                              stream.substr(64) + " -base64 -A -in " + plainFile.string());
        EncryptedPrefs::Enc::EDecryptFailure why = EncryptedPrefs::Enc::EDecryptFailure::NONE;
        // Compares two optionals, so a row without a text demands that nothing is returned, not
        // even an empty string.
        EXPECT_EQ(EncryptedPrefs::Enc::TryDecryptString(stored, &why), c.reads);
        EXPECT_EQ(why, c.reads ? EncryptedPrefs::Enc::EDecryptFailure::NONE
                               : EncryptedPrefs::Enc::EDecryptFailure::DOES_NOT_DECRYPT);
    }
}

// Entries as an earlier build wrote them (one block and two, keys and values): they read as
// they did, and the same values are written as the same texts.
TEST_F(SaveFixture, ASaveOfAnEarlierBuildReadsTheSame)
{
    struct Entry {
        const char* storedKey;
        const char* storedValue;
        const char* key;
        const char* text;
    };
    // A text of up to 15 bytes fits one padded block and is stored as 24 base64 characters.
    // SKIN_UNLOCK_COUNTDOWN has 21, so it takes two blocks and 44 characters.
    const Entry earlier[] = {
        {"sm0N4NUPlAo5dmpPywPHHg==", "xQR4agnmegahmuceSt8tAA==", "LEVEL_COUNT", "3"},
        {"oLK86o5n9x0d8gnGnh8huw==", "GwGXjb0oQiQYWbphMdlfIQ==", "CURRENT_MONEY", "75"},
        {"/uqqiqShlcd0fF2LA7Ko7mnpgpkM+oiia2aIYPV60gg=", "21VBtOQh3+gcFGSMSzCK3A==", "SKIN_UNLOCK_COUNTDOWN",
         "0.668"},
        {"QUxShscXcADZdscJ7x+6jSecZC4yTUzsqk/FfNglADY=", "eGj+9Ia0eEuWPdqgq/j1qQ==", "IS_BUTTON_TAP_CORRECT", "True"},
        {"p2W/fUp0rLFOlI5eRlk0NSL37V4BTwc5DndcDCY7loE=", "YVmQG5zcpq+qo/hwsaKysrdm1BNj7Uh0ESSyfk5JVcM=",
         "KEY_INSTALLED_AT", "2026/12/25 16:49:26"},
    };
    for (const Entry& e : earlier) {
        SCOPED_TRACE(e.key);
        EXPECT_EQ(EncryptedPrefs::Enc::DecryptString(e.storedKey), e.key);
        EXPECT_EQ(EncryptedPrefs::Enc::DecryptString(e.storedValue), e.text);
        // Encrypting must give the same text each time, because an entry is found by encrypting
        // its name again.
        EXPECT_EQ(EncryptedPrefs::Enc::EncryptString(e.key), e.storedKey);
        EXPECT_EQ(EncryptedPrefs::Enc::EncryptString(e.text), e.storedValue);
        // Writes the stored texts straight into the store, so the loads below go through the same
        // lookup as with a save already on disk.
        Store().SetString(e.storedKey, e.storedValue);
    }
    // The defaults here and below differ from the saved values, so an entry that was not found
    // cannot pass.
    EXPECT_EQ(EncryptedPrefs::LoadInt(KEY::LEVEL_COUNT, 1), 3);
    EXPECT_EQ(EncryptedPrefs::LoadLong(KEY::CURRENT_MONEY, 0), 75);
    EXPECT_EQ(EncryptedPrefs::LoadFloat(KEY::SKIN_UNLOCK_COUNTDOWN, 0.0f), 0.668f);
    EXPECT_TRUE(EncryptedPrefs::LoadBool(KEY::IS_BUTTON_TAP_CORRECT, false));
    EXPECT_EQ(EncryptedPrefs::LoadString("KEY_INSTALLED_AT", ""), "2026/12/25 16:49:26");
    EXPECT_TRUE(m_Log.Errors().empty()) << m_Log.AllErrors();
}

// Every save ever written used the built-in pair: its stored key for LEVEL_COUNT must never
// change, or every player's progress would read as a fresh install.
TEST_F(SaveFixture, BuiltInPairKeepsTheStoredKeysOfEarlierSaves)
{
    // Compared with a literal and not with a computed text, so a change of the pair, the
    // derivation or the cipher all fail here.
    EXPECT_EQ(EncryptedPrefs::Enc::EncryptString("LEVEL_COUNT"), "sm0N4NUPlAo5dmpPywPHHg==");
}

TEST_F(SaveFixture, SavedIntReadsBackUnderOneStoredKey)
{
    EncryptedPrefs::SaveInt(KEY::LEVEL_COUNT, 5);
    EXPECT_EQ(EncryptedPrefs::LoadInt(KEY::LEVEL_COUNT, 1), 5);
    // The second save must replace the first, which works only if the name encrypts to the same
    // stored key both times; otherwise two entries would be counted below.
    EncryptedPrefs::SaveInt(KEY::LEVEL_COUNT, -6);
    EXPECT_EQ(EncryptedPrefs::LoadInt(KEY::LEVEL_COUNT, 1), -6);

    auto entries = Store().Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].key, EncryptedPrefs::Enc::EncryptString("LEVEL_COUNT"));
    // An int is stored as its encrypted decimal text, so the entry's type is TEXT and not INTEGER.
    EXPECT_EQ(entries[0].type, engine::EPrefsType::TEXT);
    EXPECT_EQ(EncryptedPrefs::Enc::DecryptString(Store().GetString(entries[0].key)), "-6");
    EXPECT_FALSE(Store().HasKey("LEVEL_COUNT")) << "the game never writes plain entries";
}

TEST_F(SaveFixture, ValuesRoundTripThroughTheirTexts)
{
    // One third and 1e-7 have no short decimal form that is exact, and the comparison allows no
    // tolerance, so the written text must carry enough digits to restore the same float.
    for (float f : {0.0f, 0.1f, 1.0f / 3.0f, 1e-7f, 123456.79f, -2.5f, 1.0f}) {
        EncryptedPrefs::SaveFloat(KEY::SKIN_UNLOCK_COUNTDOWN, f);
        // 42 is not among the values, so a load that fell back to its default would fail.
        EXPECT_EQ(EncryptedPrefs::LoadFloat(KEY::SKIN_UNLOCK_COUNTDOWN, 42.0f), f) << f;
    }
    for (bool b : {true, false}) {
        // The entry's name is KEY_ISAUDIO, which differs from the constant's name; the check below
        // looks it up by that literal.
        EncryptedPrefs::SaveBool(KEY::IS_AUDIO, b);
        EXPECT_EQ(
            EncryptedPrefs::Enc::DecryptString(Store().GetString(EncryptedPrefs::Enc::EncryptString("KEY_ISAUDIO"))),
            b ? "True" : "False");
        // The default is the opposite of the saved value, so falling back to it would show.
        EXPECT_EQ(EncryptedPrefs::LoadBool(KEY::IS_AUDIO, !b), b);
    }
    EncryptedPrefs::SaveString(KEY::TAPPED_VIDEO_BUTTON, "ButtonVideo ✓");
    EXPECT_EQ(EncryptedPrefs::LoadString(KEY::TAPPED_VIDEO_BUTTON, ""), "ButtonVideo ✓");
    EXPECT_EQ(EncryptedPrefs::LoadString("PAUSE_TIME", "never"), "never");
    EXPECT_TRUE(m_Log.Errors().empty()) << m_Log.AllErrors();
}

// ---- reading rules ----

namespace {

// Selects the load function that the test body calls for a row.
enum class EReadAs { INT, FLOAT, BOOL };

// An empty optional means that the entry is not written. The encrypted entry lies under the
// encrypted name and a plain one under the name itself, so both can exist at once. The plain kinds
// share one name, and each row fills at most one of them.
struct ReadCase {
    const char* name;
    const char* key;
    std::optional<std::string> encrypted;  // decrypted text of the encrypted entry
    std::optional<std::int64_t> plainInt;
    std::optional<float> plainFloat;
    std::optional<std::string> plainText;
    EReadAs readAs;
    // Default and expected result are doubles for all three kinds; the body casts them back, with
    // a bool being 0 or 1.
    double defaultValue;
    double expected;
};
void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

const ReadCase READ_CASES[] = {
    {"Nothing", "LEVEL_COUNT", {}, {}, {}, {}, EReadAs::INT, 1, 1},
    {"EncryptedAbcIsTheDefault", "LEVEL_COUNT", "abc", {}, {}, {}, EReadAs::INT, 1, 1},
    {"PlainInt7", "LEVEL_COUNT", {}, 7, {}, {}, EReadAs::INT, 1, 7},
    {"PlainInt1", "LEVEL_COUNT", {}, 1, {}, {}, EReadAs::INT, 1, 1},
    {"PlainTextInt", "LEVEL_COUNT", {}, {}, {}, "42", EReadAs::INT, 1, 42},
    {"SpacesAndSign", "LEVEL_COUNT", " -12 ", {}, {}, {}, EReadAs::INT, 1, -12},
    {"PlusSign", "LEVEL_COUNT", "+8", {}, {}, {}, EReadAs::INT, 1, 8},
    {"BeyondInt", "LEVEL_COUNT", "2147483648", {}, {}, {}, EReadAs::INT, 1, 1},
    {"EncryptedDefaultTextLetsPlainDecide", "LEVEL_COUNT", "1", 9, {}, {}, EReadAs::INT, 1, 9},
    {"EncryptedWinsOverPlain", "LEVEL_COUNT", "3", 9, {}, {}, EReadAs::INT, 1, 3},
    {"PlainBool1", "IS_FIRST_PLAY", {}, 1, {}, {}, EReadAs::BOOL, 1, 1},
    {"PlainBool0AgainstDefaultTrue", "IS_FIRST_PLAY", {}, 0, {}, {}, EReadAs::BOOL, 1, 0},
    {"PlainBool2IsFalse", "IS_FIRST_PLAY", {}, 2, {}, {}, EReadAs::BOOL, 1, 0},
    {"LowerCaseTrue", "IS_SECOND_PLAY", "true", {}, {}, {}, EReadAs::BOOL, 0, 1},
    {"SpacedUpperFalse", "IS_FIRST_PLAY", " FALSE ", {}, {}, {}, EReadAs::BOOL, 1, 0},
    {"EncryptedTrueWithPlain0ReadsFalse", "IS_FIRST_PLAY", "True", 0, {}, {}, EReadAs::BOOL, 1, 0},
    {"EncryptedYesIsTheDefault", "IS_FIRST_PLAY", "yes", {}, {}, {}, EReadAs::BOOL, 1, 1},
    {"EncryptedFloat", "SKIN_UNLOCK_COUNTDOWN", "0.25", {}, {}, {}, EReadAs::FLOAT, 0, 0.25},
    {"PlainFloat", "SKIN_UNLOCK_COUNTDOWN", {}, {}, 0.75f, {}, EReadAs::FLOAT, 0, 0.75},
    {"FloatWithExponent", "SKIN_UNLOCK_COUNTDOWN", "1.5E-01", {}, {}, {}, EReadAs::FLOAT, 0, 0.15f},
    {"FloatGarbageIsTheDefault", "SKIN_UNLOCK_COUNTDOWN", "0.5x", {}, {}, {}, EReadAs::FLOAT, 0, 0},
};

class ReadRules : public SaveFixture, public ::testing::WithParamInterface<ReadCase> {};

}  // namespace

TEST_P(ReadRules, ReadsAsTheSaveAlwaysHas)
{
    const ReadCase& c = GetParam();
    // Entries are written before the one load, and only where the row gives a value, so a missing
    // entry is truly absent and not empty.
    if (c.encrypted) PutEncrypted(c.key, *c.encrypted);
    if (c.plainInt) Store().SetInt(c.key, *c.plainInt);
    if (c.plainFloat) Store().SetFloat(c.key, *c.plainFloat);
    if (c.plainText) Store().SetString(c.key, *c.plainText);
    switch (c.readAs) {
        case EReadAs::INT:
            // The double holds each int exactly, so the cast loses nothing.
            EXPECT_EQ(EncryptedPrefs::LoadInt(c.key, static_cast<int>(c.defaultValue)), static_cast<int>(c.expected));
            break;
        case EReadAs::FLOAT:
            EXPECT_EQ(EncryptedPrefs::LoadFloat(c.key, static_cast<float>(c.defaultValue)),
                      static_cast<float>(c.expected));
            break;
        case EReadAs::BOOL:
            EXPECT_EQ(EncryptedPrefs::LoadBool(c.key, c.defaultValue != 0), c.expected != 0);
            break;
    }
}

// The row's name becomes the test's name, so it must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Cases, ReadRules, ::testing::ValuesIn(READ_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveFixture, PlainSwitchesAreIntegers)
{
    // These switches bypass the encryption: the entry lies under its plain name with an integer
    // value.
    Kestrova::Util::PrefsUtility::SetBool("KEY_X", true);
    EXPECT_EQ(Store().EntryType("KEY_X"), engine::EPrefsType::INTEGER);
    EXPECT_TRUE(Kestrova::Util::PrefsUtility::GetBool("KEY_X", false));
    Kestrova::Util::PrefsUtility::SetBool("KEY_X", false);
    // The default is the opposite of the stored value here and above, so only the stored entry can
    // give the expected answer.
    EXPECT_FALSE(Kestrova::Util::PrefsUtility::GetBool("KEY_X", true));
    EXPECT_TRUE(Kestrova::Util::PrefsUtility::GetBool("KEY_MISSING", true));
}

// ---- damaged entries ----

namespace {

// Holds a function and not a ready text, because the array is filled before a test has set up its
// secret; the text is made inside the test body.
struct Damage {
    const char* name;
    std::string (*make)();  // the stored value, made under the current (built-in) secret
};
// Prints the case name in failure messages in place of the struct's bytes.
void PrintTo(const Damage& c, std::ostream* os)
{
    *os << c.name;
}

// "@" is not in the base64 alphabet, so decoding already fails and no decryption takes place.
std::string GarbageBase64()
{
    return "@@ not base64 @@";
}

// The text is well formed but made with another pair. The reset must follow, or the test would
// read it under the very pair that wrote it.
std::string UnderAnotherKey()
{
    EncryptedPrefs::Enc::UseSecret("Zx8Th6Zl4Ay2Fp6Hs7Pv", "Ab0Sz6Ao1Sv4Mj4Vn8Kd");
    std::string stored = EncryptedPrefs::Enc::EncryptString("7");
    EncryptedPrefs::Enc::ResetSecret();
    return stored;
}

std::string Truncated()
{
    std::string whole = EncryptedPrefs::Enc::EncryptString("a level counter text of three blocks");
    // The 36 characters pad to 48 bytes, or 64 base64 characters. Cutting 20 leaves 44, which
    // still decode, but to 33 bytes, and that is not a whole number of 16-byte blocks.
    return whole.substr(0, whole.size() - 20);
}

// The bytes encrypt and unpad correctly; the text is refused only because 0xff cannot occur in
// UTF-8.
std::string NotUtf8()
{
    return EncryptedPrefs::Enc::EncryptString("\xff\xfe\x80");
}

const Damage DAMAGES[] = {
    {"GarbageBase64", GarbageBase64},
    {"UnderAnotherKey", UnderAnotherKey},
    {"Truncated", Truncated},
    {"NotUtf8", NotUtf8},
};

class DamagedEntry : public SaveFixture, public ::testing::WithParamInterface<Damage> {};

}  // namespace

// Both ways of decrypting are tried first and add no error of their own, as the total of one error
// further down shows.
TEST_P(DamagedEntry, ReadsAsTheDefaultWarnsOnceAndIsKept)
{
    // Made after SetUp, so the encryption runs with the fixture's secret in place.
    const std::string stored = GetParam().make();
    PutRawValue("LEVEL_COUNT", stored);
    EXPECT_FALSE(EncryptedPrefs::Enc::TryDecryptString(stored).has_value());
    // DecryptString turns a failure into an empty text, so a caller that must tell it from a
    // stored empty text needs TryDecryptString.
    EXPECT_EQ(EncryptedPrefs::Enc::DecryptString(stored), "");

    EXPECT_EQ(EncryptedPrefs::LoadInt(KEY::LEVEL_COUNT, 1), 1);
    // The second load must give the default again without a second error or a second kept record.
    EXPECT_EQ(EncryptedPrefs::LoadInt(KEY::LEVEL_COUNT, 1), 1);
    EXPECT_EQ(ErrorsNaming("\"LEVEL_COUNT\""), 1u) << m_Log.AllErrors();
    // Together with the check above, this proves that the error naming the entry is the only one.
    EXPECT_EQ(m_Log.Errors().size(), 1u) << m_Log.AllErrors();

    auto records = Store().ReadRecords(EncryptedPrefs::RECOVERY_TABLE);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].key, "LEVEL_COUNT");
    // The kept copy is the stored text exactly as found, still encrypted, under the readable name
    // of the entry.
    EXPECT_EQ(records[0].text, stored);
    EXPECT_FALSE(records[0].time.empty());

    // Writing the value again leaves the kept copy alone.
    EncryptedPrefs::SaveInt(KEY::LEVEL_COUNT, 4);
    // The new value replaces the damaged entry, so the load succeeds and has nothing to add to the
    // recovery table.
    EXPECT_EQ(EncryptedPrefs::LoadInt(KEY::LEVEL_COUNT, 1), 4);
    EXPECT_EQ(Store().ReadRecords(EncryptedPrefs::RECOVERY_TABLE).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedEntry, ::testing::ValuesIn(DAMAGES),
                         [](const auto& info) { return std::string(info.param.name); });

// The result is the plain 12 and not the default 1, and the damage is still reported once.
TEST_F(SaveFixture, DamagedEntryFallsBackToAPlainOne)
{
    PutRawValue("LEVEL_COUNT", "%%%");
    Store().SetInt("LEVEL_COUNT", 12);
    EXPECT_EQ(EncryptedPrefs::LoadInt(KEY::LEVEL_COUNT, 1), 12);
    EXPECT_EQ(ErrorsNaming("\"LEVEL_COUNT\""), 1u);
}

TEST_F(SaveFixture, WholeNumberTextReadsAsLong)
{
    // Nine billion does not fit in 32 bits, so reading it through an int would fail.
    PutEncrypted("CURRENT_MONEY", "9000000000");
    EXPECT_EQ(EncryptedPrefs::LoadLong(KEY::CURRENT_MONEY, 0), 9000000000LL);
    // The lowest 64-bit value; its digits without the sign are one more than the largest positive
    // value, so sign and digits have to be read together.
    PutEncrypted("CURRENT_MONEY", "-9223372036854775808");
    EXPECT_EQ(EncryptedPrefs::LoadLong(KEY::CURRENT_MONEY, 0), INT64_MIN);
    // Checked before the bad text is stored, so the single error counted at the end belongs to
    // "12.5".
    EXPECT_TRUE(m_Log.Errors().empty()) << m_Log.AllErrors();
    PutEncrypted("CURRENT_MONEY", "12.5");
    // A fraction is not cut to 12: the whole text is refused and the default 0 returned.
    EXPECT_EQ(EncryptedPrefs::LoadLong(KEY::CURRENT_MONEY, 0), 0);
    EXPECT_EQ(ErrorsNaming("\"CURRENT_MONEY\""), 1u);
}

// ---- the secret setting ----

namespace {

// Sets the two variables for one scope.
class ScopedSecretEnv {
public:
    // A null argument leaves that variable unset, which lets a case give just one of the two.
    ScopedSecretEnv(const char* pass, const char* salt)
    {
        Set(EncryptedPrefs::Enc::PASS_ENV, pass);
        Set(EncryptedPrefs::Enc::SALT_ENV, salt);
    }
    // Leaves both variables unset, whatever they held before the scope.
    ~ScopedSecretEnv()
    {
        ::unsetenv(EncryptedPrefs::Enc::PASS_ENV);
        ::unsetenv(EncryptedPrefs::Enc::SALT_ENV);
    }

private:
    static void Set(const char* name, const char* value)
    {
        // The last argument of setenv makes it replace an existing value.
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
};

// Gives the text that a setting with this pair must produce, then drops the pair, so that the test
// has to find it through the environment or the file.
std::string EncryptedUnder(const char* pass, const char* salt, const std::string& text)
{
    EncryptedPrefs::Enc::UseSecret(pass, salt);
    std::string out = EncryptedPrefs::Enc::EncryptString(text);
    EncryptedPrefs::Enc::ResetSecret();
    return out;
}

const char* BUILT_IN_LEVEL_COUNT = "sm0N4NUPlAo5dmpPywPHHg==";

}  // namespace

TEST_F(SaveFixture, SecretComesFromTheEnvironmentFirst)
{
    // Computed before the file and the variables exist, so they cannot influence the expected
    // text.
    std::string expected = EncryptedUnder("EnvPass0000000000000", "EnvSalt0000000000000", "LEVEL_COUNT");
    // The file holds a complete but different pair, so the result tells which of the two sources
    // was used.
    springline_test::WriteFileBytes(m_Folder / EncryptedPrefs::Enc::SECRET_FILE_NAME,
                                    "PASS=FilePass000000000000\nSALT=FileSalt000000000000\n");
    ScopedSecretEnv env("EnvPass0000000000000", "EnvSalt0000000000000");
    // Comes after both settings are in place, so the next encryption uses a pair looked up anew.
    EncryptedPrefs::Enc::ResetSecret();
    EXPECT_EQ(EncryptedPrefs::Enc::EncryptString("LEVEL_COUNT"), expected);
    EXPECT_TRUE(m_Log.Errors().empty()) << m_Log.AllErrors();
}

TEST_F(SaveFixture, SecretFileBesideTheStore)
{
    std::string expected = EncryptedUnder("FilePass000000000000", "FileSalt000000000000", "LEVEL_COUNT");
    // The contents also cover the accepted layout: a comment line, a blank line, spaces around the
    // equals sign and a CR LF line end.
    springline_test::WriteFileBytes(m_Folder / EncryptedPrefs::Enc::SECRET_FILE_NAME,
                                    "# save secret\n\nPASS = FilePass000000000000\r\nSALT=FileSalt000000000000\n");
    // The file is read only when the pair is looked up, so the reset has to follow the writing.
    EncryptedPrefs::Enc::ResetSecret();
    EXPECT_EQ(EncryptedPrefs::Enc::EncryptString("LEVEL_COUNT"), expected);
    EXPECT_TRUE(m_Log.Errors().empty()) << m_Log.AllErrors();
}

// Each case must end with the built-in pair, one error that names the faulty setting, and none of
// the given values in the log.
TEST_F(SaveFixture, BrokenSecretSettingFallsBackToTheBuiltInPairWithoutShowingIt)
{
    struct Broken {
        const char* file;     // contents of the secret file, or null for none
        const char* envPass;  // PASS variable, or null
        const char* envSalt;
        const char* mentions;  // what the error names
    };
    const Broken cases[] = {
        {"PASS=OnlyThePass12345\n", nullptr, nullptr, "must give both"},
        {"PASS=Abc\nKEY=Leaked12345678901\n", nullptr, nullptr, "save-secret:2"},
        {nullptr, "LonelyPass1234567890", nullptr, EncryptedPrefs::Enc::SALT_ENV},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mentions);
        // The counts below are for one case, so errors of the case before must be gone.
        m_Log.Clear();
        auto file = m_Folder / EncryptedPrefs::Enc::SECRET_FILE_NAME;
        // A case without a file removes the one left by the case before, whose error would
        // otherwise be mixed with that of the variables.
        if (c.file)
            springline_test::WriteFileBytes(file, c.file);
        else
            std::filesystem::remove(file);
        ScopedSecretEnv env(c.envPass, c.envSalt);
        // Needed in every round, since the pair found in the round before would otherwise still be
        // in use.
        EncryptedPrefs::Enc::ResetSecret();
        EXPECT_EQ(EncryptedPrefs::Enc::EncryptString("LEVEL_COUNT"), BUILT_IN_LEVEL_COUNT);
        EXPECT_EQ(ErrorsNaming(c.mentions), 1u) << m_Log.AllErrors();
        // Checks the values of all cases in each round, the rejected name's value included, so an
        // error may name a setting but not quote what it holds.
        for (const char* secret : {"OnlyThePass12345", "Leaked12345678901", "LonelyPass1234567890", "Abc"})
            EXPECT_EQ(ErrorsNaming(secret), 0u) << m_Log.AllErrors();
    }
}
