/*
 * Checks which folder the engine picks for player data, that the folders it makes are private, and
 * that a plain file in the way is left as it was. The override is state shared by the whole
 * process, so the tests that set it pass an empty path at the end to clear it for the next one.
 */
#include "engine/prefs/DataFolder.h"

#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>

using springline_test::ScopedEnv;
using springline_test::TempFolder;

namespace {

mode_t ModeOf(const std::filesystem::path& p)
{
    // A failed stat gives 0, so a missing folder fails the comparison with 0700.
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

TEST(DataFolderTest, ChoosesOverrideThenXdgThenHome)
{
    TempFolder tmp;
    const std::string home = (tmp / "home").string();
    const std::string xdg = (tmp / "xdg").string();
    struct Case {
        const char* name;
        std::optional<std::string> overrideDir;
        const char* xdgDataHome;
        std::filesystem::path expected;
    };
    const Case cases[] = {
        {"override wins", (tmp / "custom").string(), xdg.c_str(), tmp / "custom"},
        {"xdg", std::nullopt, xdg.c_str(), tmp / "xdg" / "springline"},
        {"empty xdg falls to home", std::nullopt, "", tmp / "home" / ".local" / "share" / "springline"},
        {"relative xdg is ignored", std::nullopt, "relative/dir", tmp / "home" / ".local" / "share" / "springline"},
        {"no xdg", std::nullopt, nullptr, tmp / "home" / ".local" / "share" / "springline"},
    };
    ScopedEnv homeEnv("HOME", home.c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv xdgEnv("XDG_DATA_HOME", c.xdgDataHome);
        // An empty path stands for no override, so this also clears the one set by the first row;
        // without it the xdg row would still get custom.
        engine::SetDataFolderOverride(c.overrideDir ? std::filesystem::path(*c.overrideDir) : std::filesystem::path());
        EXPECT_EQ(engine::DataFolder(), c.expected);
        EXPECT_TRUE(std::filesystem::is_directory(c.expected));
        EXPECT_EQ(ModeOf(c.expected), 0700u);
    }
    engine::SetDataFolderOverride({});
    // Folders the game creates on the way are private too; the ones that existed are left alone.
    EXPECT_EQ(ModeOf(tmp / "home" / ".local"), 0700u);
}

TEST(DataFolderTest, ARelativeOverrideIsPinnedWhenSet)
{
    TempFolder tmp;
    auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(tmp.Path());
    // Set while tmp is the working directory but read after the old one is back: tmp / rel-data
    // comes out only if the setter itself makes the path absolute.
    engine::SetDataFolderOverride("rel-data");
    std::filesystem::current_path(cwd);
    EXPECT_EQ(engine::DataFolder(), tmp / "rel-data");
    engine::SetDataFolderOverride({});
}

TEST(DataFolderTest, AFileInTheWayIsReportedNotReplaced)
{
    TempFolder tmp;
    springline_test::WriteFileBytes(tmp / "taken", "x");
    EXPECT_FALSE(engine::CreatePrivateFolder(tmp / "taken"));
    // Here the file blocks a parent folder, not the last one.
    EXPECT_FALSE(engine::CreatePrivateFolder(tmp / "taken" / "below"));
    EXPECT_EQ(springline_test::ReadFileBytes(tmp / "taken"), "x");
}

}  // namespace
