// A stored save value as it comes out of the store: Base64, AES-256-CBC with PKCS#7, UTF-8,
// then the typed parse of each kind of value; and the typed parse of the raw text, as a
// plain entry is read.
//
// Run with SPRINGLINE_FUZZ_SEEDS=DIR once to write seed inputs (values encrypted the way
// the game writes them) into DIR.

#include "FuzzSupport.h"

#include "util/EncryptedPrefs.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

void ParseEvery(const std::string& text)
{
    EncryptedPrefs::ParseLong(text);
    EncryptedPrefs::ParseInt(text);
    EncryptedPrefs::ParseFloat(text);
    EncryptedPrefs::ParseBool(text);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartEngine();
    // The shipped pair, named here so that no setting or file is looked for.
    EncryptedPrefs::Enc::UseSecret("fuzz-pass", "fuzz-salt");
    if (const char* dir = std::getenv("SPRINGLINE_FUZZ_SEEDS")) {
        int n = 0;
        for (const char* value : {"1", "-7", "2147483647", "9223372036854775807", "0.5", "1e-07", "True", "False",
                                  "ja", ""})
            std::ofstream(std::filesystem::path(dir) / ("value-" + std::to_string(n++))) << EncryptedPrefs::Enc::EncryptString(value);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string stored = fuzz::Text(data, size);
    EncryptedPrefs::Enc::EDecryptFailure failure{};
    if (auto text = EncryptedPrefs::Enc::TryDecryptString(stored, &failure)) ParseEvery(*text);
    ParseEvery(stored);
    return 0;
}
