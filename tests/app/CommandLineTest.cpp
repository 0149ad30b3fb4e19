// The springline executable as a user runs it: headless runs, the content check on good
// and broken content, and usage errors.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

// A status of -1 means that no normal exit code was obtained.
struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// A file that is missing or cannot be opened gives an empty string, not an error, so callers that
// need content have to check for it.
std::string Slurp(const fs::path& p)
{
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Gives each test a scratch folder of its own with an empty save folder in it. The save folder
// lives as long as the test, so a second Springline() call goes on from the save the first one
// left; tests that need a fresh save delete it between runs.
class CommandLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The random suffix keeps test processes that run at the same time out of each other's
        // folders.
        std::random_device rd;
        m_Tmp = fs::temp_directory_path() / ("springline-cli-" + std::to_string(rd()));
        fs::create_directories(m_Tmp / "data");
    }
    void TearDown() override
    {
        // The overload with an error code does not throw on a file system error, so a failed
        // cleanup does not fail the test.
        std::error_code ec;
        fs::remove_all(m_Tmp, ec);
    }

    // Runs the program through the shell and waits for it to end. The arguments go into the
    // command as they stand, so a caller must put single quotes round any path it passes. Output
    // goes to files in the scratch folder that the next call overwrites, which is why both are
    // read into the result before returning. Standard input is /dev/null, so the program cannot
    // wait on a terminal.
    RunResult Springline(const std::string& args)
    {
        fs::path out = m_Tmp / "out.txt", err = m_Tmp / "err.txt";
        std::string cmd = std::string("'") + SPRINGLINE_EXECUTABLE + "' " + args + " --data-dir '" +
                          (m_Tmp / "data").string() + "' >'" + out.string() + "' 2>'" + err.string() + "' </dev/null";
        int raw = std::system(cmd.c_str());
        RunResult r;
        // std::system returns a wait status, not the exit code itself: on Linux an exit code of 1
        // arrives as 256, so the macros have to unpack it.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = Slurp(out);
        r.err = Slurp(err);
        return r;
    }

    fs::path m_Tmp;
};

TEST_F(CommandLine, AHeadlessRunLoadsTheStartSceneThenTheMainSceneAndExitsCleanly)
{
    RunResult r = Springline("--headless --frames 120");
    EXPECT_EQ(r.status, 0) << r.err;
    auto start = r.err.find("scene StartScene loaded");
    auto main = r.err.find("scene MainScene loaded");
    // Both positions are asserted before they are compared, because npos is the largest size_t:
    // with only the main scene's line missing, the order check would pass.
    ASSERT_NE(start, std::string::npos) << r.err;
    ASSERT_NE(main, std::string::npos) << r.err;
    EXPECT_LT(start, main);
}

TEST_F(CommandLine, StatsPrintFrameTimePercentilesAndSharesAtExit)
{
    RunResult r = Springline("--headless --frames 90 --stats");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("springline: stats: 90 frames; frame ms p50 "), std::string::npos) << r.err;
    // Only the labels are checked, since the measured times differ from run to run and from
    // machine to machine.
    for (const char* part : {" p90 ", " p99 ", " max ", "over 16.7 ms ", "physics ", "frame loop ", "render "})
        EXPECT_NE(r.err.find(part), std::string::npos) << part << "\n" << r.err;
    // Without the flag the run says nothing of it.
    EXPECT_EQ(Springline("--headless --frames 10").err.find("stats:"), std::string::npos);
}

TEST_F(CommandLine, TheShippedContentPassesTheCheck)
{
    // The broken-content tests below start from a copy of the shipped content, so a failure here
    // also puts their results in doubt.
    RunResult r = Springline("--check-content");
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(CommandLine, ABrokenTemplateFailsTheCheckWithItsFileAndLine)
{
    // The damage is done to a copy in the scratch folder, so the real content directory stays as
    // it is for other tests.
    fs::path content = m_Tmp / "content";
    fs::copy(SPRINGLINE_CONTENT_DIR, content, fs::copy_options::recursive);
    // Line 3 of a copy of the trampoline gets a component type that does not exist.
    fs::path tpl = content / "Resources" / "Prefabs" / "Broken.json";
    std::ofstream(tpl) << "{\n  \"name\": \"Broken\",\n  \"components\": [{\"type\": \"NoSuchThing\"}]\n}\n";
    RunResult r = Springline("--check-content --content-dir '" + content.string() + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Resources/Prefabs/Broken.json:3: unknown component type \"NoSuchThing\""), std::string::npos)
        << r.err;
}

TEST_F(CommandLine, APictureWithDamagedDataFailsTheCheckNamingItsFile)
{
    fs::path content = m_Tmp / "content";
    fs::copy(SPRINGLINE_CONTENT_DIR, content, fs::copy_options::recursive);
    // The header still reads (the game would load the sprite and only find the fault when
    // drawing it); the compressed picture data after it is scrambled.
    fs::path picture = content / "Resources" / "Images" / "ButtonBack.png";
    std::string bytes = Slurp(picture);
    auto data = bytes.find("IDAT");
    ASSERT_NE(data, std::string::npos);
    // In a PNG the chunk's data follows its four-letter type, so starting 8 bytes after the find
    // leaves the type and the first four data bytes alone. Up to 192 bytes are then changed; XOR
    // with a non-zero value alters each one for certain. The std::min keeps the loop inside a file
    // that ends sooner.
    for (size_t i = data + 8; i < std::min(bytes.size(), data + 200); ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x5a);
    std::ofstream(picture, std::ios::binary | std::ios::trunc) << bytes;
    RunResult r = Springline("--check-content --content-dir '" + content.string() + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Resources/Images/ButtonBack.png: not a readable PNG ("), std::string::npos) << r.err;
}

TEST_F(CommandLine, UnplayableContentIsRefusedAtStartLikeTheCheckReportsIt)
{
    fs::path content = m_Tmp / "content";
    fs::copy(SPRINGLINE_CONTENT_DIR, content, fs::copy_options::recursive);
    fs::path scene = content / "Scenes" / "MainScene.json";
    std::string text = Slurp(scene);
    auto from = text.find("\"levelListABSelection\": [");
    ASSERT_NE(from, std::string::npos);
    // Replaces everything from the key to the first closing bracket, and the + 1 takes that
    // bracket in too. The list must therefore hold no nested array. The key itself does not move,
    // so its line number stays the same even if the old list ran over several lines.
    text.replace(from, text.find(']', from) - from + 1, "\"levelListABSelection\": []");
    std::ofstream(scene, std::ios::trunc) << text;

    const std::string fault = "Scenes/MainScene.json:96: the stage list levelListABSelection is empty";
    RunResult check = Springline("--check-content --content-dir '" + content.string() + "'");
    EXPECT_EQ(check.status, 1);
    EXPECT_NE(check.err.find(fault), std::string::npos) << check.err;
    // The same fault text must come from both ways in: the check reports it, and a normal start
    // stops on it before any level is played, which the empty standard output shows.
    RunResult run = Springline("--headless --bot --levels 1 --content-dir '" + content.string() + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(fault), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("cannot be played"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}

// One command line and the exit code it must give: 2 for a usage error, 0 for a request that is
// fine.
struct UsageCase {
    const char* args;
    int status;
};

TEST_F(CommandLine, BadFlagsAreUsageErrors)
{
    // Several values begin with a valid number, such as 0x10, 1e3 and 540x960x2. They must be
    // refused whole and not read as 0, 1 or 540x960. Other cases are well formed but out of range,
    // contradict each other, or lack the flag they depend on.
    const UsageCase cases[] = {
        {"--no-such-flag", 2}, {"--frames abc", 2},        {"--frames 0", 2},      {"--ab isPlaySFX_AB=maybe", 2},
        {"--ab nothing", 2},   {"--size 12by3", 2},        {"--levels -4", 2},     {"--help", 0},
        {"--levels 0x10", 2},  {"--size 540x960x2", 2},    {"--seed 1e3", 2},      {"--frames 0x20", 2},
        {"--bot-bad --bot-perfect", 2},                    {"--lang xx", 2},       {"--replay-any-save", 2},
    };
    for (const auto& c : cases) {
        RunResult r = Springline(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        if (c.status == 2) {
            EXPECT_NE(r.err.find("Usage"), std::string::npos) << c.args;
        }
    }
}

}  // namespace

namespace {

TEST_F(CommandLine, AReplayOnAFreshSaveRepeatsTheRecordedRun)
{
    // The recording lies beside the save folder, not in it, so it survives when that folder is
    // deleted below.
    std::string rec = (m_Tmp / "run.rec").string();
    RunResult recorded = Springline("--headless --bot --levels 1 --record '" + rec + "'");
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    // Same run again on a fresh save, driven only by the recording.
    std::filesystem::remove_all(m_Tmp / "data");
    RunResult replayed = Springline("--headless --replay '" + rec + "'");
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    // Both saves are now at level 2 with the first level's coins: the next level shows it.
    RunResult next = Springline("--headless --bot --levels 1");
    ASSERT_EQ(next.status, 0) << next.err;
    // rfind with position 0 can match only at the very start, so this asks whether the output
    // begins with the text. Level 2 shows that the replay moved the fresh save on just as a played
    // level does.
    EXPECT_EQ(next.out.rfind("level 2 ", 0), 0u) << next.out;
    EXPECT_NE(next.out.find(" money "), std::string::npos) << next.out;
}

TEST_F(CommandLine, ABrokenRecordingIsRefusedWithItsLineAndAShortEscapedExcerpt)
{
    // The bad line as raw bytes, held in a std::string because one case contains NUL bytes.
    struct Case {
        const char* name;
        std::string line;
        const char* expected;
    };
    // The length of 11 is given by hand because a plain C string would end at the first NUL: four
    // letters, three control bytes and the four characters of " now". Changing the text means
    // counting again.
    const Case cases[] = {
        {"bad flag", "frame 0.016 2 0 0 0", "bad.rec:3: expected \"frame DT TOUCH X Y SPACE\""},
        {"unknown word with NUL bytes", std::string("jump\0\0\x01 now", 11), "bad.rec:3: unknown line \"jump\\x00\\x00\\x01 now\""},
        {"a megabyte line", "frob " + std::string(1 << 20, 'a'), "bad.rec:3: line longer than 256 bytes: \"frob aaa"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string rec = (m_Tmp / "bad.rec").string();
        std::ofstream(rec, std::ios::binary) << "springline-replay 1\nseed 3\n" << c.line << "\nframe 0.016 0 0 0 0\n";
        RunResult r = Springline("--headless --replay '" + rec + "'");
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err.substr(0, 500);
        // The megabyte case would break this limit if the line were echoed in full, and the next
        // check does the same for NUL bytes printed without escaping.
        EXPECT_LT(r.err.size(), 4000u);
        EXPECT_EQ(r.err.find('\0'), std::string::npos);
    }
}

TEST_F(CommandLine, AReplayPrintsTheRecordedLevelLinesAndRefusesAnotherSave)
{
    std::string rec = (m_Tmp / "run.rec").string();
    RunResult recorded = Springline("--headless --bot --levels 2 --record '" + rec + "'");
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    ASSERT_NE(recorded.out.find("level 2 "), std::string::npos) << recorded.out;

    // The save has moved on two levels: not the one the recording started from.
    RunResult refused = Springline("--headless --replay '" + rec + "'");
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("was made on another save"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("--replay-any-save"), std::string::npos) << refused.err;
    EXPECT_EQ(refused.out, "");

    // The same mismatched save is accepted once the flag is given, but the run still has to say
    // that it noticed.
    RunResult anyway = Springline("--headless --replay '" + rec + "' --replay-any-save");
    EXPECT_EQ(anyway.status, 0) << anyway.err;
    EXPECT_NE(anyway.err.find("going on as --replay-any-save asks"), std::string::npos) << anyway.err;

    std::filesystem::remove_all(m_Tmp / "data");
    RunResult replayed = Springline("--headless --replay '" + rec + "'");
    EXPECT_EQ(replayed.status, 0) << replayed.err;
    // Recording and replay both began on an empty save folder, so their level lines must agree
    // character for character.
    EXPECT_EQ(replayed.out, recorded.out);
}

TEST_F(CommandLine, OutputFilesThatCannotBeWrittenStopTheRunWithAMessage)
{
    struct Case {
        std::string args;
        const char* expected;
    };
    // Three ways for a write to fail: /dev/full can be opened but reports a full disk on writing,
    // the second path has no parent folder, and the third names a folder where a file is needed.
    const Case cases[] = {
        {"--headless --frames 30 --record /dev/full", "cannot write the recording /dev/full"},
        {"--headless --frames 30 --wave-out '" + (m_Tmp / "no" / "such" / "folder.wav").string() + "'",
         "--wave-out: cannot write"},
        {"--headless --frames 30 --wave-out '" + m_Tmp.string() + "'", "--wave-out: cannot write"},
    };
    for (const auto& c : cases) {
        RunResult r = Springline(c.args);
        EXPECT_EQ(r.status, 1) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << c.args << "\n" << r.err;
    }
}

TEST_F(CommandLine, ABotStyleBringsTheBotAndAnUnknownLanguageIsOneMessage)
{
    // There is no --bot here: the level line and the clean exit show that the style flag alone is
    // enough to set the bot playing.
    RunResult bad = Springline("--headless --bot-bad --levels 1 --seed 1");
    EXPECT_EQ(bad.status, 0) << bad.err;
    EXPECT_EQ(bad.out.rfind("level 1 ", 0), 0u) << bad.out;

    RunResult lang = Springline("--headless --frames 5 --lang xx");
    EXPECT_EQ(lang.status, 2);
    EXPECT_NE(lang.err.find("unknown language code \"xx\""), std::string::npos) << lang.err;
    // The bad code must end the run at once, without a second message about falling back to the
    // device language.
    EXPECT_EQ(lang.err.find("device language"), std::string::npos) << lang.err;
}

}  // namespace

namespace {

// The designer's balancing report over the shortest list, one play a stage and skill.
TEST_F(CommandLine, TheBalanceReportWritesItsTableCsvAndPlot)
{
    fs::path out = m_Tmp / "balance";
    RunResult r = Springline("--balance-report '" + out.string() + "' --runs 1 --list control --jobs 4");
    ASSERT_EQ(r.status, 0) << r.err;
    // The control list has 12 stages, each played once by three skills: 12 * 3 * 1 = 36.
    EXPECT_NE(r.err.find("36/36 plays"), std::string::npos) << r.err;

    std::istringstream csv(Slurp(out / "balance.csv"));
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(line.rfind("list,stage,skill,runs,win_rate,", 0), 0u) << line;
    int rows = 0;
    while (std::getline(csv, line)) {
        EXPECT_EQ(line.rfind("control,", 0), 0u) << line;
        ++rows;
    }
    EXPECT_EQ(rows, 12 * 3);

    std::string md = Slurp(out / "balance.md");
    EXPECT_NE(md.find("## control"), std::string::npos);
    EXPECT_NE(md.find("| 12"), std::string::npos);
    EXPECT_NE(md.find("## Flagged"), std::string::npos);

    std::string png = Slurp(out / "balance.png");
    // The size is asserted first because substr(1, 3) throws on an empty string. A PNG file begins
    // with one non-text byte, so its letters start at index 1.
    ASSERT_GT(png.size(), 10000u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_FALSE(fs::exists(out / ".plays"));
    // The report plays on saves of its own: the save folder it was given stays untouched.
    EXPECT_TRUE(fs::is_empty(m_Tmp / "data"));
}

TEST_F(CommandLine, BalanceReportFlagsAreChecked)
{
    RunResult unknown = Springline("--balance-report '" + (m_Tmp / "b").string() + "' --list nowhere");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("there is no stage list \"nowhere\""), std::string::npos) << unknown.err;
    // The first three flags belong to the report and are refused without --balance-report; the
    // last case has the report but asks for no plays.
    for (const char* args : {"--runs 3", "--list control", "--jobs 2", "--balance-report x --runs 0"}) {
        RunResult r = Springline(args);
        EXPECT_EQ(r.status, 2) << args << "\n" << r.err;
    }
}

}  // namespace
