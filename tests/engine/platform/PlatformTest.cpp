/*
 * Checks the process-wide access points for haptics, links and publishing: they start out local,
 * send calls to whatever replaces them, and return to local afterwards.
 */
#include "engine/platform/Platform.h"

#include "engine/platform/LocalHaptics.h"
#include "engine/platform/LocalPublisherService.h"
#include "engine/platform/LocalUrlOpener.h"
#include "engine/platform/ScriptedHaptics.h"
#include "engine/platform/ScriptedPublisherService.h"
#include "engine/platform/ScriptedUrlOpener.h"
#include "engine/prefs/DataFolder.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(PlatformTest, SeamsDefaultToLocalAndCanBeReplacedAndRestored)
{
    springline_test::TempFolder folder;
    // Set before the reset, so a default service built afterwards that looks up the data folder
    // finds the temporary one.
    engine::SetDataFolderOverride(folder.Path());
    engine::Platform::Reset();

    // The pointer form of dynamic_cast gives null for another type, so a wrong default fails the
    // check instead of throwing.
    EXPECT_NE(dynamic_cast<engine::LocalHaptics*>(&engine::Platform::Haptics()), nullptr);
    EXPECT_NE(dynamic_cast<engine::LocalUrlOpener*>(&engine::Platform::UrlOpener()), nullptr);
    EXPECT_NE(dynamic_cast<engine::LocalPublisherService*>(&engine::Platform::Publisher()), nullptr);

    // The test keeps its own shared pointers to read the recordings after calling through
    // Platform.
    auto haptics = std::make_shared<engine::ScriptedHaptics>();
    auto opener = std::make_shared<engine::ScriptedUrlOpener>();
    auto publisher = std::make_shared<engine::ScriptedPublisherService>();
    engine::Platform::SetHaptics(haptics);
    engine::Platform::SetUrlOpener(opener);
    engine::Platform::SetPublisher(publisher);

    engine::Platform::Haptics().Play(engine::EHapticType::WARNING);
    engine::Platform::UrlOpener().Open("https://example.invalid/");
    engine::Platform::Publisher().ShowBanner();
    EXPECT_EQ(haptics->Played().size(), 1u);
    EXPECT_EQ(opener->Opened().size(), 1u);
    EXPECT_EQ(publisher->CallStrings(), std::vector<std::string>{"ShowBanner"});

    // Null restores the default for this one seam; the reset below does it for the publisher,
    // which is still scripted.
    engine::Platform::SetHaptics(nullptr);
    EXPECT_NE(dynamic_cast<engine::LocalHaptics*>(&engine::Platform::Haptics()), nullptr);
    engine::Platform::Reset();
    EXPECT_NE(dynamic_cast<engine::LocalPublisherService*>(&engine::Platform::Publisher()), nullptr);
    // Leaves the shared state as later tests expect it, before the temporary folder goes away.
    engine::Platform::Reset();
    engine::SetDataFolderOverride({});
}

}  // namespace
