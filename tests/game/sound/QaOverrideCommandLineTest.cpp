// The --ab flag of the springline executable: only the game's own switch names, only true or
// false. Runs the built program; skipped in builds without it (SPRINGLINE_BUILD_APP=OFF).

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct ProgramRun {
    int exitCode = -1;
    std::string output;
};

ProgramRun Springline(const std::string& args)
{
    const std::string exe = std::string(SPRINGLINE_BINARY_DIR) + "/app/springline";
    springline_test::TempFolder data;  // never the player's own save, even if a flag is let through
    ProgramRun run;
    FILE* pipe = ::popen((exe + " " + args + " --data-dir '" + data.Path().string() + "' 2>&1").c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer{};
    while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) run.output.append(buffer.data(), n);
    int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(QaOverrideCommandLine, UnknownNamesAndValuesAreUsageErrors)
{
    if (!std::filesystem::exists(std::string(SPRINGLINE_BINARY_DIR) + "/app/springline"))
        GTEST_SKIP() << "this build has no springline executable";
    struct Case {
        const char* args;
        const char* says;
    };
    const Case cases[] = {
        {"--ab isPlaySfx_AB=true", "there is no A/B switch \"isPlaySfx_AB\""},
        {"--ab NoSuchSwitch=false", "the switches are isPlaySFX_AB, isNoCrossPromo_AB"},
        {"--ab isPlaySFX_AB=yes", "must be true or false"},
        {"--ab isPlaySFX_AB", "expected NAME=true|false"},
        {"--ab isPlaySFX_AB=true --ab isplaysfx_ab=true", "isplaysfx_ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        ProgramRun run = Springline(std::string("--headless --frames 1 ") + c.args);
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }
}

}  // namespace
