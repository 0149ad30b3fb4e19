// The main of every test program. Before any test runs, the player's folders are pointed at a
// throw-away folder of this process: $HOME, $XDG_DATA_HOME and $XDG_CONFIG_HOME. A test that
// forgets its own --data-dir or store then writes there, never into a real save or window
// file, and two test processes running side by side never share a store.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::filesystem::path g_Isolated;
pid_t g_Owner = 0;

void RemoveIsolatedFolder()
{
    // A forked child that calls exit() runs this too; only the process that made it cleans up.
    if (g_Isolated.empty() || ::getpid() != g_Owner) return;
    std::error_code ec;
    std::filesystem::remove_all(g_Isolated, ec);
}

bool IsolatePlayerFolders()
{
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "springline-home-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::perror(("springline tests: cannot create " + pattern).c_str());
        return false;
    }
    g_Isolated = pattern;
    g_Owner = ::getpid();
    std::atexit(RemoveIsolatedFolder);
    auto use = [](const char* name, const std::filesystem::path& dir) {
        std::error_code e;
        std::filesystem::create_directories(dir, e);
        ::setenv(name, dir.c_str(), 1);
    };
    use("HOME", g_Isolated);
    use("XDG_DATA_HOME", g_Isolated / ".local" / "share");
    use("XDG_CONFIG_HOME", g_Isolated / ".config");
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    // Refuse to run rather than risk a player's save.
    if (!IsolatePlayerFolders()) return 2;
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
