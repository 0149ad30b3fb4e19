#pragma once
// A real preferences store in a fresh temp folder, with the save format pointed at it and
// the engine's error lines captured, so each case starts from a clean install.

#include "support/LogCapture.h"
#include "engine/prefs/PrefsStore.h"
#include "support/TempFolder.h"
#include "util/EncryptedPrefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace springline_test {

class SaveFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Store = std::make_unique<engine::PrefsStore>(m_Folder / "prefs.sqlite");
        EncryptedPrefs::UseStore(m_Store.get());
        EncryptedPrefs::Enc::ResetSecret();
    }
    void TearDown() override
    {
        EncryptedPrefs::UseStore(nullptr);
        EncryptedPrefs::Enc::ResetSecret();
    }

    engine::PrefsStore& Store() { return *m_Store; }

    // Writes an encrypted entry whose value is `text` encrypted, as the game would.
    void PutEncrypted(const std::string& key, const std::string& text)
    {
        Store().SetString(EncryptedPrefs::Enc::EncryptString(key), EncryptedPrefs::Enc::EncryptString(text));
    }
    // Writes a raw stored value under the encrypted key (damaged data).
    void PutRawValue(const std::string& key, const std::string& stored)
    {
        Store().SetString(EncryptedPrefs::Enc::EncryptString(key), stored);
    }

    size_t ErrorsNaming(const std::string& word) const
    {
        return static_cast<size_t>(
            std::count_if(m_Log.Errors().begin(), m_Log.Errors().end(),
                          [&](const std::string& e) { return e.find(word) != std::string::npos; }));
    }

    TempFolder m_Folder;
    LogCapture m_Log;
    std::unique_ptr<engine::PrefsStore> m_Store;
};

}  // namespace springline_test
