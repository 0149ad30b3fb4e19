#pragma once
// A fresh Localize over a throw-away content folder: the table under test is written as
// content/Resources/Localize.tsv, the device language is set as --lang would set it, the
// save lives in a temp folder, and every log line is recorded with its level, so a case can
// say exactly what was written ("E:..." error, "I:..." info, "X:..." engine error).

#include "GameTypes.h"
#include "engine/EngineTypes.h"
#include "engine/core/Log.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/prefs/PrefsStore.h"
#include "support/TempFolder.h"
#include "localization/Localize.h"
#include "support/TempContent.h"
#include "util/EncryptedPrefs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace localization_test {

class LogLines {
public:
    LogLines()
    {
        engine::Log::SetEnabled(true);
        engine::Log::SetEcho(false);
        m_Id = engine::Log::AddListener([this](engine::ELogLevel level, std::string_view line) {
            static constexpr const char* PREFIX[] = {"I:", "W:", "E:", "X:"};
            lines.push_back(PREFIX[static_cast<int>(level)] + std::string(line));
        });
    }
    ~LogLines()
    {
        engine::Log::RemoveListener(m_Id);
        engine::Log::SetEcho(true);
    }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    std::vector<std::string> lines;

private:
    int m_Id = 0;
};

class LocalizeFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::InitEngine(m_Content.Root());
        Kestrova::RegisterGameTypes();
        m_Store = std::make_unique<engine::PrefsStore>(m_Data / "prefs.sqlite");
        EncryptedPrefs::UseStore(m_Store.get());
        Localize::ResetInstance();
    }
    void TearDown() override
    {
        Localize::ResetInstance();
        engine::DeviceInfo::SetLanguageOverride("");
        EncryptedPrefs::UseStore(nullptr);
        EncryptedPrefs::Enc::ResetSecret();
        m_Store.reset();
    }

    void Table(const std::string& text)
    {
        m_Content.Resource("Localize.tsv", text);
        engine::Resources::ClearCache();
    }
    void Device(const std::string& code) { ASSERT_TRUE(engine::DeviceInfo::SetLanguageOverride(code)) << code; }

    testing_support::TempContent m_Content;
    springline_test::TempFolder m_Data;
    std::unique_ptr<engine::PrefsStore> m_Store;
};

}  // namespace localization_test
