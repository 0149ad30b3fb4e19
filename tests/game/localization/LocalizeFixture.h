#pragma once
// A fresh Localize over a throw-away content folder: the table under test is written as
// content/Resources/Localize.tsv, the device language is set as --lang would set it, the
// save lives in a temp folder, and every log line is recorded with its level, so a case can
// say exactly what was written ("E:..." error, "I:..." info, "X:..." engine error).

#include "GameTypes.h"
#include "support/GameSession.h"
#include "engine/EngineTypes.h"
#include "engine/core/Log.h"
#include "support/LogRecorder.h"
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

using testing_support::LogRecorder;

class LocalizeFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Session.Begin(m_Data.Path(), m_Content.Root());
        m_Store = m_Session.store.get();
    }
    void TearDown() override { m_Session.End(); }

    void Table(const std::string& text)
    {
        m_Content.Resource("Localize.tsv", text);
        engine::Resources::ClearCache();
    }
    void Device(const std::string& code) { ASSERT_TRUE(engine::DeviceInfo::SetLanguageOverride(code)) << code; }

    testing_support::TempContent m_Content;
    springline_test::TempFolder m_Data;
    testing_support::GameSession m_Session;
    engine::PrefsStore* m_Store = nullptr;
};

}  // namespace localization_test
