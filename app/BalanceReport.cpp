/*
 * Runs the bot over the stage lists many times and turns the outcomes into a CSV, a Markdown table
 * and a plot. The parent first asks one child for the list sizes, then builds a job for each list,
 * stage, skill and run, and keeps a pool of forked children busy with them. A child answers with
 * one line of text on a pipe, either its result or a line starting with "error", and the parent
 * stores it under the job's index. Answers are then parsed, summed up per group, checked for
 * breaks in the curve and written out, with the CSV going to the plot script last.
 */
#include "BalanceReport.h"

#include "Options.h"

#include "LaunchOptions.h"
#include "controller/PlayerController.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/LocalPublisherService.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/DataFolder.h"
#include "manager/EnvironmentManager.h"
#include "util/SceneNames.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <thread>

// POSIX leaves this declaration to the program; DrawPlot passes it on so that the script runs in
// the parent's environment.
extern char** environ;

namespace app {
namespace fs = std::filesystem;

// Jobs keep pointers to these elements and compare them by address, so the vector has to be one
// static object that does not change after it is built. The first skill also has a part in
// BalanceMarkdown, where its rows stand for their stage in the flagged list.
const std::vector<BotSkill>& BalanceSkills()
{
    // good rarely misses a landing window, average misses the narrow ones, poor is a
    // first-time player who lets go far too early or too late.
    static const std::vector<BotSkill> skills = {
        {"good", 5.0f, 25.0f},
        {"average", 20.0f, 55.0f},
        {"poor", 45.0f, 100.0f},
    };
    return skills;
}

// The order matters: ListSizes writes the sizes in this order and RunBalanceReport reads them back
// in it. Jobs hold pointers to the elements, so these too stay in one static vector.
const std::vector<StageListChoice>& BalanceLists()
{
    static const std::vector<StageListChoice> lists = {
        {"selection", true, false},
        {"full", false, true},
        {"control", false, false},
    };
    return lists;
}

namespace {

// A level the bot has not finished in this long counts as not won.
constexpr long long FRAMES_PER_ATTEMPT = 60 * 120;
// Ten seconds at 60 frames a second, the limit for ListSizes to see the main scene come up.
constexpr long long FRAMES_TO_MAIN_SCENE = 600;

// Needs an exact match, case included. The pointer leads into the static vector, so it stays
// valid; an unknown name gives null.
const StageListChoice* FindList(const std::string& name)
{
    for (auto& l : BalanceLists())
        if (name == l.name) return &l;
    return nullptr;
}

std::map<std::string, bool> SwitchesOf(const StageListChoice& list)
{
    // Both switches are always given, so "control" states two explicit false values instead of
    // leaving them unset.
    return {{"EnableNewGimmicksInLevelSelection_AB", list.selection}, {"EnableNewGimmicksInLevel_AB", list.full}};
}

// Seeds differ for every play, and are the same for the same play in every report.
std::uint64_t SeedOf(const std::string& list, int stage, const std::string& skill, int run)
{
    std::uint64_t h = 1469598103934665603ull;
    // Mixes byte by byte with xor, then multiply. The arithmetic is unsigned, so overflow wraps in
    // a defined way and gives the same seed each time.
    auto mix = [&h](const std::string& s) {
        // Going through unsigned char keeps a byte above 127 from being sign-extended on platforms
        // where char is signed.
        for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    };
    // Changing the order or the set of mixed values changes every seed, and with it the plays, so
    // new reports could no longer be compared with old ones play by play.
    mix(list);
    mix(skill);
    h = (h ^ static_cast<std::uint64_t>(stage)) * 1099511628211ull;
    h = (h ^ static_cast<std::uint64_t>(run)) * 1099511628211ull;
    return h;
}

// ---- the child side: one attempt, or the sizes of the lists ----

// Sets up the child's own save and game for a list, starting at `level`.
void PrepareChild(const StageListChoice& list, int level, const fs::path& dataDir, std::uint64_t seed)
{
    // Both callers run this before they create the World and load the start scene, so folder,
    // publisher, seed and launch options are in place when the game starts up.
    engine::SetDataFolderOverride(dataDir);
    engine::Platform::SetPublisher(std::make_shared<engine::LocalPublisherService>(dataDir));
    engine::Audio::UseBackend("null");
    engine::Random::Seed(seed);
    auto& launch = Kestrova::LaunchOptions::Current();
    launch.abOverrides = SwitchesOf(list);
    launch.startLevel = level;
    launch.headless = true;
}

// Advances the game by a fixed sixtieth of a second, whatever real time has passed, so a play runs
// as fast as the machine allows. The bot sets its input before the frame and looks afterwards for
// a character replaced by a scene load. ListSizes passes null, as it needs no input.
void Frame(engine::World& world, Bot* bot)
{
    if (bot) bot->BeforeFrame(world);
    world.RunFrame(1.0 / 60.0);
    engine::Platform::Publisher().Tick(1.0 / 60.0);
    if (bot) bot->AfterFrame(world);
}

// Plays one attempt and returns the line that ParsePlay reads, or a line starting with "error".
// Event handlers collect the times and fever jumps, while win, landing and flips come from the
// bot's record.
std::string PlayOnce(const StageListChoice& list, int stage, const BotSkill& skill, std::uint64_t seed,
                     const fs::path& dataDir)
{
    using Kestrova::Controller::PlayerController;
    PrepareChild(list, stage, dataDir, seed);
    BalancePlay play;
    // Negative means the level has not started; zero could be a real time.
    double startedAt = -1;
    auto onStart = PlayerController::EventOnLevelStart.Subscribe([&] { startedAt = engine::Time::TimeSinceStart(); });
    auto onEnd = [&] {
        // Only the first end after a start counts, since seconds still being 0 marks the time as
        // not taken. A start at 3.2 and a failure at 15.7 give 12.5, and a later event leaves that
        // alone.
        if (startedAt >= 0 && play.seconds == 0) play.seconds = engine::Time::TimeSinceStart() - startedAt;
    };
    auto onComplete = PlayerController::EventOnLevelComplete.Subscribe(onEnd);
    auto onFailed = PlayerController::EventOnLevelFailed.Subscribe(onEnd);
    auto onFever = PlayerController::EventOnFeverStart.Subscribe([&] { ++play.feverJumps; });

    engine::World world;
    if (!world.LoadSceneNow(Kestrova::Util::SceneNames::START)) return "error the start scene does not load";
    // The style is the same for all skills; only the range of the release error set on the next
    // line tells them apart.
    Bot bot(EBotStyle::GOOD, seed);
    bot.SetReleaseError(skill.errorMin, skill.errorMax);
    // The bot adds its record when the result dialog opens, so the loop ends there and does not go
    // on to collect the reward. A quit request or the frame limit ends it without a record.
    for (long long i = 0; i < FRAMES_PER_ATTEMPT && bot.Levels().empty() && !world.QuitRequested(); ++i)
        Frame(world, &bot);
    // Without a record the play stays lost, with landing "NONE" and no flips, and is still a valid
    // answer rather than an error.
    if (!bot.Levels().empty()) {
        const BotLevelRecord& r = bot.Levels().front();
        play.won = r.won;
        play.landing = r.landing;
        play.flips = r.flips;
    }
    // Fields are split at spaces when read back, so the landing must be a single word. A win may
    // read "play 1 PERFECT 4 1 12.500".
    return fmt::format("play {} {} {} {} {:.3f}", play.won ? 1 : 0, play.landing, play.flips, play.feverJumps,
                       play.seconds);
}

// One child can answer for all lists because the environment manager holds the three of them side
// by side. The first list passed to PrepareChild only serves to get the game started.
std::string ListSizes(const fs::path& dataDir)
{
    PrepareChild(BalanceLists().front(), 1, dataDir, 1);
    engine::World world;
    if (!world.LoadSceneNow(Kestrova::Util::SceneNames::START)) return "error the start scene does not load";
    Kestrova::Manager::EnvironmentManager* env = nullptr;
    for (long long i = 0; i < FRAMES_TO_MAIN_SCENE && !env; ++i) {
        Frame(world, nullptr);
        env = world.FindObjectOfType<Kestrova::Manager::EnvironmentManager>();
    }
    if (!env) return "error the main scene with its stage lists does not come up";
    std::string line = "sizes";
    for (auto& list : BalanceLists()) {
        const auto& stages = list.full ? env->levelListABFull
                             : list.selection ? env->levelListABSelection
                                              : env->levelListControl;
        line += " " + std::to_string(stages.size());
    }
    return line;
}

// ---- the parent side: children, a pool of them, and their answers ----

struct Job {
    // The pointers do not own anything; they lead into the static lists and skills. Both stay null
    // in the job that asks for sizes, so stage must be tested before they are used.
    const StageListChoice* list = nullptr;
    int stage = 0;  // 0: ask for the sizes of the lists
    const BotSkill* skill = nullptr;
    int run = 0;
};

// The parent's record of a running child: its process, the read end of its pipe, the index of its
// job and the text received so far. RunJobs closes the pipe and reaps the process.
struct Child {
    pid_t pid = -1;
    int out = -1;
    size_t job = 0;
    std::string text;
};

// Runs the job in a forked child that writes one line to a pipe. The game's state lives in
// the child alone, so plays cannot leak into each other.
bool StartChild(const Job& job, size_t index, const fs::path& work, int logFd, Child& child)
{
    int fds[2];
    if (pipe(fds) != 0) return false;
    // Output still in the stdio buffers would be copied by the fork and could then appear twice.
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (pid == 0) {
        close(fds[0]);
        // The children inherit one open log with a shared file position, so their output follows
        // on instead of overwriting each other's. Without a log they keep the parent's output
        // streams.
        if (logFd >= 0) {
            dup2(logFd, STDOUT_FILENO);
            dup2(logFd, STDERR_FILENO);
        }
        // The index is unique within a RunJobs call, so children running side by side never share
        // a save folder.
        fs::path dataDir = work / fmt::format("play-{}", index);
        std::error_code ec;
        fs::create_directories(dataDir, ec);
        std::string line;
        if (job.stage == 0) {
            line = ListSizes(dataDir);
        } else {
            auto seed = SeedOf(job.list->name, job.stage, job.skill->name, job.run);
            line = PlayOnce(*job.list, job.stage, *job.skill, seed, dataDir);
        }
        engine::Audio::Shutdown();
        line += "\n";
        ssize_t unused = write(fds[1], line.data(), line.size());
        (void)unused;
        fs::remove_all(dataDir, ec);
        // Leaves without the exit handlers and static destructors copied from the parent. It also
        // closes the write end, which is how the parent learns that the answer is complete, so the
        // folder has to be removed before this.
        _exit(0);
    }
    // The parent must give up its write end at once. Otherwise its read would never see the end of
    // the pipe, and children forked later would inherit the open end too.
    close(fds[1]);
    child = Child{pid, fds[0], index, {}};
    return true;
}

// Collects the answers of all jobs, `parallel` children at a time, calling progress after each.
template <class Progress>
std::vector<std::string> RunJobs(const std::vector<Job>& jobs, int parallel, const fs::path& work, int logFd,
                                 Progress progress)
{
    // Children finish in any order, so answers are stored by job index and line up with `jobs` for
    // the caller.
    std::vector<std::string> answers(jobs.size());
    std::vector<Child> running;
    size_t next = 0, done = 0;
    while (done < jobs.size()) {
        while (next < jobs.size() && static_cast<int>(running.size()) < parallel) {
            Child c;
            // A failed start counts as done with an error as its answer, so the outer loop still
            // comes to an end.
            if (!StartChild(jobs[next], next, work, logFd, c)) {
                answers[next] = "error cannot start a child process";
                ++next;
                ++done;
                continue;
            }
            running.push_back(c);
            ++next;
        }
        if (running.empty()) continue;
        // Rebuilt each round so that fds[i] belongs to running[i]; the loop below relies on the
        // two staying in step.
        std::vector<pollfd> fds;
        for (auto& c : running) fds.push_back({c.out, POLLIN, 0});
        // Waits without a time limit. A failed call, such as one interrupted by a signal, is
        // simply tried again.
        if (poll(fds.data(), fds.size(), -1) < 0) continue;
        for (size_t i = 0; i < running.size();) {
            Child& c = running[i];
            bool finished = false;
            // A closed write end may be reported as a hang-up with no data to read, so that has to
            // lead to the read as well.
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                char buf[512];
                ssize_t n = read(c.out, buf, sizeof buf);
                // An answer may arrive in pieces. Only a read that returns nothing more ends the
                // child, not the newline.
                if (n > 0) c.text.append(buf, static_cast<size_t>(n));
                else finished = true;
            }
            if (!finished) {
                ++i;
                continue;
            }
            close(c.out);
            int status = 0;
            waitpid(c.pid, &status, 0);
            std::string text = c.text;
            if (!text.empty() && text.back() == '\n') text.pop_back();
            // An empty answer means that the child ended before writing its line; the exit status
            // tells a crash by signal from a silent exit.
            if (text.empty())
                text = WIFSIGNALED(status) ? fmt::format("error the play ended on signal {}", WTERMSIG(status))
                                           : "error the play gave no answer";
            answers[c.job] = text;
            ++done;
            progress(done, jobs.size());
            // Erases the same place in both vectors and leaves i alone, because the next child has
            // moved into it. The reference c must not be used after this.
            running.erase(running.begin() + static_cast<long>(i));
            fds.erase(fds.begin() + static_cast<long>(i));
        }
    }
    return answers;
}

// A bar on stderr: redrawn in place on a terminal, every tenth otherwise.
void ShowProgress(size_t done, size_t total)
{
    static size_t lastTenth = 0;
    const bool tty = isatty(STDERR_FILENO) != 0;
    // Whole tenths by integer division: with 240 plays, 23 done gives 0 and 24 gives 1, so output
    // to a file gets a line at 24, 48 and so on.
    size_t tenth = total ? done * 10 / total : 10;
    if (!tty && tenth == lastTenth && done != total) return;
    lastTenth = tenth;
    constexpr int WIDTH = 40;
    int filled = total ? static_cast<int>(done * WIDTH / total) : WIDTH;
    std::string bar(static_cast<size_t>(filled), '#');
    bar.resize(WIDTH, '.');
    std::cerr << (tty ? "\r" : "") << "balance: [" << bar << "] " << done << "/" << total << " plays"
              << (tty && done != total ? "" : "\n") << std::flush;
}

// An error answer fails at the first number, which leaves the play half filled; the caller drops
// it when this returns false.
bool ParsePlay(const std::string& text, BalancePlay& play)
{
    std::istringstream in(text);
    std::string tag;
    int won = 0;
    in >> tag >> won >> play.landing >> play.flips >> play.feverJumps >> play.seconds;
    play.won = won != 0;
    return tag == "play" && !in.fail();
}

bool WriteFile(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the last buffered text, so the check comes after it to catch a disk that
    // fills up at the end.
    out.close();
    return !out.fail();
}

// The plot script ships beside the content in the source tree.
fs::path FindPlotScript()
{
    // A path from the environment is taken as it is and wins over both places beside the content.
    if (const char* env = std::getenv("SPRINGLINE_BALANCE_PLOT")) return env;
    fs::path content = engine::Resources::ContentRoot();
    for (fs::path p : {content.parent_path() / "tools" / "balance-plot", content / "tools" / "balance-plot"})
        if (fs::exists(p)) return p;
    return {};
}

// Draws balance.png with the plot script, without a shell. True when it was written.
bool DrawPlot(const fs::path& csv, const fs::path& png, std::string& error)
{
    fs::path script = FindPlotScript();
    if (script.empty()) {
        error = "tools/balance-plot was not found beside the content (set SPRINGLINE_BALANCE_PLOT)";
        return false;
    }
    std::vector<std::string> args = {"/usr/bin/python3", script.string(), csv.string(), png.string()};
    // argv points into the strings of `args`, which must stay unchanged until the spawn. Each path
    // is an argument of its own, so spaces need no quoting.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns an error number directly, so anything but 0 means that no process was
    // started.
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        error = "cannot run /usr/bin/python3 for the plot";
        return false;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !fs::exists(png)) {
        error = "the plot script failed (see its message above)";
        return false;
    }
    return true;
}

std::string Percent(double share) { return fmt::format("{:.0f}%", share * 100.0); }

}  // namespace

BalanceRow Summarise(const std::string& list, int stage, const std::string& skill,
                     const std::vector<BalancePlay>& plays)
{
    BalanceRow row;
    row.list = list;
    row.stage = stage;
    row.skill = skill;
    row.runs = static_cast<int>(plays.size());
    // With no plays the row keeps its zeros, and the divisions below are never reached with n at
    // 0.
    if (plays.empty()) return row;
    const double n = static_cast<double>(plays.size());
    double flips = 0, flips2 = 0;
    for (auto& p : plays) {
        row.winRate += p.won ? 1 : 0;
        if (p.landing == "PERFECT") row.perfect += 1;
        else if (p.landing == "SAFE") row.safe += 1;
        else if (p.landing == "GIRIGIRI") row.narrow += 1;
        else if (p.landing == "FAIL") row.fail += 1;
        else row.none += 1;
        flips += p.flips;
        // Widened before multiplying, so a large flip count cannot overflow int.
        flips2 += static_cast<double>(p.flips) * p.flips;
        row.feverMean += p.feverJumps;
        row.secondsMean += p.seconds;
    }
    row.winRate /= n;
    row.perfect /= n;
    row.safe /= n;
    row.narrow /= n;
    row.fail /= n;
    row.none /= n;
    row.flipsMean = flips / n;
    // Sample deviation from the running sums. Flips of 2, 4 and 6 give sums of 12 and 56, so (56 -
    // 144 / 3) / 2 = 4 and a deviation of 2. Rounding can push the difference just below zero,
    // which the max keeps from the square root; one play has no spread.
    row.flipsSd = plays.size() > 1 ? std::sqrt(std::max(0.0, (flips2 - flips * flips / n) / (n - 1))) : 0.0;
    row.feverMean /= n;
    row.secondsMean /= n;
    return row;
}

// Works in two passes, because a stage can only be judged once the sums of all skills are known
// for it and for the stage before. All rows of a stage get the same flag.
void FlagCurveBreaks(std::vector<BalanceRow>& rows)
{
    // Per stage: the win rates summed over the skills, and the variance of that sum from
    // the plays' own spread (a rate over n plays varies by p(1 - p) / n).
    struct Sum {
        double rate = 0, variance = 0;
    };
    std::map<std::pair<std::string, int>, Sum> summed;
    for (auto& r : rows) {
        Sum& s = summed[{r.list, r.stage}];
        s.rate += r.winRate;
        if (r.runs > 0) s.variance += r.winRate * (1 - r.winRate) / r.runs;
    }
    for (auto& r : rows) {
        auto before = summed.find({r.list, r.stage - 1});
        // The first stage of a list has nothing before it to compare with.
        if (before == summed.end()) {
            r.flagged = false;
            continue;
        }
        const Sum& now = summed[{r.list, r.stage}];
        // With 20 runs, rates of 0.7, 0.4 and 0.1 followed by 0.9, 0.5 and 0.3 raise the sum from
        // 1.2 to 1.7. The variances are 0.027 and 0.0275, so the noise is about 0.47 and the rise
        // of 0.5 is flagged. With 10 runs the noise is about 0.66 and the same rise is not.
        const double noise = FLAG_NOISE_SIGMAS * std::sqrt(now.variance + before->second.variance);
        r.flagged = now.rate > before->second.rate + std::max(FLAG_RISE, noise);
    }
}

std::string BalanceCsv(const std::vector<BalanceRow>& rows)
{
    // The header and the format below must keep the same columns in the same order. Nothing is
    // quoted, so list and skill names must not contain commas.
    std::string out =
        "list,stage,skill,runs,win_rate,perfect,safe,narrow,fail,none,flips_mean,flips_sd,fever_jumps_mean,"
        "game_seconds_mean,flagged\n";
    for (auto& r : rows)
        out += fmt::format("{},{},{},{},{:.3f},{:.3f},{:.3f},{:.3f},{:.3f},{:.3f},{:.2f},{:.2f},{:.2f},{:.2f},{}\n",
                           r.list, r.stage, r.skill, r.runs, r.winRate, r.perfect, r.safe, r.narrow, r.fail, r.none,
                           r.flipsMean, r.flipsSd, r.feverMean, r.secondsMean, r.flagged ? 1 : 0);
    return out;
}

std::string BalanceMarkdown(const std::vector<BalanceRow>& rows, int runs)
{
    std::string out = "# Balance report\n\n";
    out += fmt::format(
        "Every stage played {} times from a fresh save by the reference bot at three skills "
        "(the size of its release error: ",
        runs);
    bool first = true;
    for (auto& s : BalanceSkills()) {
        out += fmt::format("{}{} {:.0f}–{:.0f}°", first ? "" : ", ", s.name, s.errorMin, s.errorMax);
        first = false;
    }
    out += fmt::format(
        "). Landings: perfect / safe / narrow / failed at the goal / never reached it. A stage is flagged "
        "(**⚑**) when its win rate summed over the skills is more than {:.0f} points above the stage before "
        "it, and more than {:.0f} times what the number of plays leaves to chance: the curve should only get "
        "harder.\n",
        FLAG_RISE * 100, FLAG_NOISE_SIGMAS);
    // Keeps the lists in the order in which they first appear in the rows.
    std::vector<std::string> lists;
    for (auto& r : rows)
        if (std::find(lists.begin(), lists.end(), r.list) == lists.end()) lists.push_back(r.list);
    std::vector<std::string> flaggedAll;
    for (auto& list : lists) {
        out += "\n## " + list + "\n\n| stage | skill | win | landings P/S/N/F/– | flips | fever jumps | seconds |\n";
        out += "|---:|---|---:|---|---:|---:|---:|\n";
        for (auto& r : rows) {
            if (r.list != list) continue;
            out += fmt::format("| {}{} | {} | {} | {}/{}/{}/{}/{} | {:.1f} ± {:.1f} | {:.2f} | {:.1f} |\n", r.stage,
                               r.flagged ? " **⚑**" : "", r.skill, Percent(r.winRate), Percent(r.perfect),
                               Percent(r.safe), Percent(r.narrow), Percent(r.fail), Percent(r.none), r.flipsMean,
                               r.flipsSd, r.feverMean, r.secondsMean);
            // Each skill's row of a flagged stage carries the flag, so only the first skill's row
            // adds the stage to the summary.
            if (r.flagged && r.skill == BalanceSkills().front().name)
                flaggedAll.push_back(fmt::format("{} stage {}", list, r.stage));
        }
    }
    out += "\n## Flagged\n\n";
    if (flaggedAll.empty()) out += "No stage breaks the curve.\n";
    for (auto& f : flaggedAll) out += "- " + f + "\n";
    return out;
}

// Returns 0 when all three report files are there, 2 for an unknown list name and 1 for any other
// failure.
int RunBalanceReport(const Options& options)
{
    const fs::path dir = options.balanceReport;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        std::cerr << "springline: --balance-report: cannot create the folder " << dir << ": " << ec.message() << "\n";
        return 1;
    }
    std::vector<const StageListChoice*> lists;
    if (!options.balanceList.empty()) {
        const StageListChoice* l = FindList(options.balanceList);
        if (!l) {
            std::cerr << "springline: --list: there is no stage list \"" << options.balanceList
                      << "\"; the lists are selection, full and control\n";
            return 2;
        }
        lists.push_back(l);
    } else {
        for (auto& l : BalanceLists()) lists.push_back(&l);
    }

    const fs::path work = dir / ".plays";
    fs::create_directories(work, ec);
    const fs::path logPath = dir / "balance.log";
    int logFd = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // The hardware count may be 0 when it is unknown, hence the floor of one child.
    const int parallel = std::max(1, options.balanceJobs > 0 ? options.balanceJobs
                                                             : static_cast<int>(std::thread::hardware_concurrency()));

    // The sizes of the lists come from the main scene itself.
    auto sizes = RunJobs({Job{}}, 1, work, logFd, [](size_t, size_t) {});
    std::istringstream sizeLine(sizes.front());
    std::string tag;
    sizeLine >> tag;
    std::map<std::string, int> listSize;
    // Reads in the order ListSizes wrote. An error text or a missing number sets the fail bit,
    // which is tested next.
    for (auto& l : BalanceLists()) sizeLine >> listSize[l.name];
    if (tag != "sizes" || sizeLine.fail()) {
        std::cerr << "springline: --balance-report: " << sizes.front() << " (see " << logPath.string() << ")\n";
        if (logFd >= 0) close(logFd);
        return 1;
    }

    std::vector<Job> jobs;
    // The nesting puts all runs of one list, stage and skill next to each other, which the
    // grouping loop below depends on. 30 stages at three skills with 20 runs make 1800 jobs for a
    // list.
    for (auto* list : lists)
        for (int stage = 1; stage <= listSize[list->name]; ++stage)
            for (auto& skill : BalanceSkills())
                for (int run = 0; run < options.balanceRuns; ++run) jobs.push_back(Job{list, stage, &skill, run});
    std::cerr << "balance: " << jobs.size() << " plays on " << parallel << " cores\n";
    auto answers = RunJobs(jobs, parallel, work, logFd, ShowProgress);
    if (logFd >= 0) close(logFd);
    fs::remove_all(work, ec);

    std::vector<BalanceRow> rows;
    int errors = 0;
    // Takes one group at a time: j runs to the first job that differs in list, stage or skill, and
    // the next group starts there.
    for (size_t i = 0; i < jobs.size();) {
        std::vector<BalancePlay> plays;
        size_t j = i;
        for (; j < jobs.size() && jobs[j].list == jobs[i].list && jobs[j].stage == jobs[i].stage &&
               jobs[j].skill == jobs[i].skill;
             ++j) {
            BalancePlay p;
            if (ParsePlay(answers[j], p)) plays.push_back(p);
            else if (errors++ < 5)
                std::cerr << "springline: " << jobs[j].list->name << " stage " << jobs[j].stage << " "
                          << jobs[j].skill->name << " run " << jobs[j].run << ": " << answers[j] << "\n";
        }
        rows.push_back(Summarise(jobs[i].list->name, jobs[i].stage, jobs[i].skill->name, plays));
        i = j;
    }
    // One failed play is enough to stop before any report is written, so rates are never published
    // from an incomplete set of plays.
    if (errors) {
        std::cerr << "springline: --balance-report: " << errors << " plays failed (see " << logPath.string() << ")\n";
        return 1;
    }
    FlagCurveBreaks(rows);

    const fs::path csv = dir / "balance.csv", md = dir / "balance.md", png = dir / "balance.png";
    // The CSV has to be on disk before DrawPlot, which hands its path to the script.
    if (!WriteFile(csv, BalanceCsv(rows)) || !WriteFile(md, BalanceMarkdown(rows, options.balanceRuns))) {
        std::cerr << "springline: --balance-report: cannot write the report into " << dir << "\n";
        return 1;
    }
    std::string error;
    // If the plot fails, the CSV and Markdown files stay in place, though the exit status is still
    // 1.
    if (!DrawPlot(csv, png, error)) {
        std::cerr << "springline: --balance-report: no balance.png: " << error << "\n";
        return 1;
    }
    std::cout << "balance report written to " << csv.string() << ", " << md.string() << " and " << png.string()
              << "\n";
    return 0;
}

}  // namespace app
