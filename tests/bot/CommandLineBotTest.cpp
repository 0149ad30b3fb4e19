// What a person sees of the bot from the command line: `springline --headless --bot --levels
// 20` plays twenty levels from a fresh save and prints one line a level, every one a win.
// The executable is only there in builds with the app.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(SpringlineBot, TwentyLevelsFromAFreshSaveAreAllWon)
{
    const std::string exe = std::string(SPRINGLINE_BINARY_DIR) + "/app/springline";
    if (!std::filesystem::exists(exe)) GTEST_SKIP() << "this build has no springline executable";
    std::random_device rd;
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("springline-bot-cli-" + std::to_string(rd()));

    FILE* pipe = ::popen((exe + " --headless --bot --levels 20 --data-dir " + data.string() + " 2>/dev/null").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    int status = ::pclose(pipe);
    std::filesystem::remove_all(data);
    EXPECT_EQ(status, 0) << out;

    std::vector<std::string> levels;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("level ", 0) == 0) levels.push_back(line);
    ASSERT_EQ(levels.size(), 20u) << out;
    for (size_t i = 0; i < levels.size(); ++i) {
        EXPECT_EQ(levels[i].rfind("level " + std::to_string(i + 1) + " ", 0), 0u) << levels[i];
        EXPECT_NE(levels[i].find(" won "), std::string::npos) << levels[i];
        EXPECT_NE(levels[i].find(" coins "), std::string::npos) << levels[i];
    }
}

}  // namespace
