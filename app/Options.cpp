/*
 * Describes the command line to CLI11, which writes most values straight into Options, then checks
 * what a single option cannot know about itself. Values with a form of their own (size, A/B
 * switches, clicks) are first read as text and taken apart after the parse. Options that
 * contradict each other or need a partner are refused there too. Hand-made checks throw the
 * library's own validation error, so each usage error ends in the same handler with the message,
 * the help text and status 2.
 */
#include "Options.h"

#include "BuildInfo.h"
#include "manager/AbTestManager.h"

#include <CLI/CLI.hpp>

#include "engine/platform/DeviceInfo.h"
#include "localization/Localize.h"

#include <algorithm>
#include <iostream>
#include <regex>

namespace app {

namespace {

// Counts and seeds are plain decimal: "0x10" or "1e3" is a typing slip, not sixteen.
const CLI::Validator DECIMAL(
    [](std::string& text) -> std::string {
        // The empty text needs its own test, because all_of is true for no characters. Twenty
        // digits is the length of the largest unsigned 64-bit number, 18446744073709551615; the
        // option's own type and range narrow it further.
        if (text.empty() || text.size() > 20 || !std::all_of(text.begin(), text.end(), [](char c) {
                return c >= '0' && c <= '9';
            }))
            return "expected a whole number in decimal digits, got \"" + text + "\"";
        // For a CLI11 validator an empty string means the value is accepted; other text is the
        // error message.
        return {};
    },
    "DECIMAL");

// "540x960": two decimal numbers and nothing else.
bool ParseSize(const std::string& text, int& width, int& height)
{
    // At most five digits a side keeps stoi far from overflow. The pattern still lets through 0
    // and 99999, so the caller has to check the range.
    static const std::regex SIZE("([0-9]{1,5})x([0-9]{1,5})");
    std::smatch m;
    if (!std::regex_match(text, m, SIZE)) return false;
    width = std::stoi(m[1].str());
    height = std::stoi(m[2].str());
    return true;
}

std::string KnownLanguages()
{
    std::string out;
    // The separator depends on whether anything was written yet, so the list neither starts nor
    // ends with a comma.
    for (const auto& code : Localize::LanguageCodes()) out += (out.empty() ? "" : ", ") + code;
    return out;
}

}  // namespace

// CLI11 fills the caller's Options while it parses, so after a returned status they may be half
// set and should not be used. Help and version give 0, usage errors 2, and an empty result means
// the run goes on.
std::optional<int> ParseOptions(int argc, char** argv, Options& o)
{
    CLI::App cli{"Springline: bounce from trampoline to trampoline, flip, land on the goal."};
    cli.set_help_flag("-h,--help", "Show this help and exit");
    bool version = false;
    cli.add_flag("--version", version, "Show the version (and the commit it was built from) and exit");
    cli.add_flag("--headless", o.headless, "Run without a window or GL (tests, bots)");
    // Both validators joined by & must pass: the first judges how the number is written, the
    // second its range.
    cli.add_option("--frames", o.frames, "Run this many frames, then exit")->check(DECIMAL & CLI::Range(1LL, 100000000LL));
    cli.add_flag("--bot", o.bot, "The reference bot plays");
    cli.add_flag("--bot-bad", o.badBot, "The bot plays badly on purpose (seeded errors); implies --bot");
    cli.add_flag("--bot-perfect", o.perfectBot, "The bot aims for perfect landings; implies --bot");
    cli.add_flag("--touch-storm", o.touchStorm,
                 "Random presses, holds and clicks on whatever is on screen for --frames frames (default 10000), "
                 "checking the game's rules every frame");
    cli.add_option("--levels", o.levels, "Number of levels to play with --bot")->check(DECIMAL & CLI::Range(1, 100000));
    cli.add_option("--level", o.level, "Start this run at this level (the saved level counter stays as it is)")
        ->check(DECIMAL & CLI::Range(1, 1000000));
    cli.add_flag("--save-level", o.saveLevel, "With --level: also write it into the save as the level to play next");
    cli.add_option("--skin", o.skin, "Own and wear this skin (1 to 12), saved like a purchase")
        ->check(DECIMAL & CLI::Range(1, 12));
    // Kept as raw text here; the loop after the parse splits each entry into name and frame.
    std::vector<std::string> clicks;
    cli.add_option("--click", clicks, "Tap the UI object NAME at frame FRAME, as NAME@FRAME (repeatable)");
    cli.add_option("--record", o.record, "Record inputs, seed and frame times to FILE");
    cli.add_option("--replay", o.replay, "Replay a recorded run from FILE")->check(CLI::ExistingFile);
    cli.add_flag("--replay-any-save", o.replayAnySave,
                 "Replay even on a save whose profile differs from the one the recording started from");
    cli.add_option("--screenshot", o.screenshot, "Render --frames frames, write a PNG to FILE, exit");
    std::string size;
    cli.add_option("--size", size, "Window or screenshot size WxH (default 540x960)");
    cli.add_option("--lang", o.lang, "Language code (ja, en, ko, zh_cn, zh_tw, es, pt, fr, id, de, it, ru)");
    cli.add_option("--cohort", o.cohort, "Publisher cohort name");
    std::vector<std::string> ab;
    cli.add_option("--ab", ab, "QA override of an A/B switch, NAME=true|false (repeatable)");
    // The option's handle is kept because its count tells an empty folder given by the user from
    // an option left out; the string alone is empty in both cases.
    auto* dataDir =
        cli.add_option("--data-dir", o.dataDir, "Folder for the save data (default $XDG_DATA_HOME/springline)");
    cli.add_option("--content-dir", o.contentDir, "Content folder (default: found next to the program)");
    cli.add_option("--seed", o.seed, "Random seed of a headless run")->check(DECIMAL);
    cli.add_option("--wave-out", o.waveOut, "Write the game's sound to a WAV file instead of a sound device");
    cli.add_flag("--stats", o.stats,
                 "Print frame-time percentiles and the physics, frame-loop and render shares at exit; "
                 "headless also resident memory and the static events' subscriber counts at each scene load");
    cli.add_option("--store-host", o.storeHost, "Host of the store page the review button opens (default play.google.com)")
        ->check([](const std::string& host) {
            // A host name and nothing else: the review link is built around it.
            const bool ok = !host.empty() && host.size() <= 253 &&
                            host.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-") ==
                                std::string::npos;
            // 253 characters is the longest a DNS name can be. The allowed characters leave out
            // the slash, the colon and the at sign, so a path, a port or a user name cannot come
            // along with the host.
            return ok ? std::string() : std::string("a host name such as play.google.com (letters, digits, dots, dashes)");
        });
    cli.add_option("--qa-dialog", o.qaDialog, "QA: open this dialog over the top menu at start (ReviewDialog, ResumeDialog, SettingDialog)")
        ->check(CLI::IsMember({"ReviewDialog", "ResumeDialog", "SettingDialog"}));
    cli.add_flag("--check-content", o.checkContent, "Load every scene, template and table, report every error");
    cli.add_flag("--watch", o.watch, "In the window: reload the content when a file under it changes (F5 always does)");
    cli.add_flag("--debug-overlay", o.debugOverlay, "In the window: show the F3 debug overlay from the start");
    cli.add_flag("--uncapped", o.uncapped, "In the window: no frame-rate cap and no vsync (for measuring)");
    auto* balance = cli.add_option("--balance-report", o.balanceReport,
                                   "Play every stage with the bot at three skills, write balance.csv, .md and .png to DIR");
    auto* runs = cli.add_option("--runs", o.balanceRuns, "With --balance-report: plays per stage and skill (default 20)")
                     ->check(CLI::Range(1, 10000));
    auto* list = cli.add_option("--list", o.balanceList, "With --balance-report: only this stage list (selection, full, control)");
    auto* jobs = cli.add_option("--jobs", o.balanceJobs, "With --balance-report: plays at once (default: one a core)")
                     ->check(CLI::Range(1, 1024));
    // Given without --balance-report, these three make the parse itself fail, so no check for them
    // is needed further down.
    runs->needs(balance);
    list->needs(balance);
    jobs->needs(balance);

    try {
        cli.parse(argc, argv);
        // Tested before the checks below, so --version together with a malformed --size still
        // prints the version and returns 0.
        if (version) {
            std::cout << "springline " << SPRINGLINE_VERSION_LINE << "\n";
            return 0;
        }
        if (!size.empty()) {
            o.sizeGiven = true;
            if (!ParseSize(size, o.width, o.height))
                throw CLI::ValidationError("--size", "expected WxH in decimal, e.g. 540x960, got \"" + size + "\"");
            // ParseSize only judges the form: 8x600 gets past it and is refused here because the
            // width is below 16.
            if (o.width < 16 || o.height < 16 || o.width > 8192 || o.height > 8192)
                throw CLI::ValidationError("--size", "width and height must be between 16 and 8192");
        }
        for (auto& a : ab) {
            // The first equals sign splits the entry, and one at position 0 would mean an empty
            // name. With NAME=x=true the value is "x=true", which the true/false test refuses.
            auto eq = a.find('=');
            if (eq == std::string::npos || eq == 0)
                throw CLI::ValidationError("--ab", "expected NAME=true|false, got \"" + a + "\"");
            std::string name = a.substr(0, eq), value = a.substr(eq + 1);
            if (!Kestrova::Manager::AbTestManager::HasSwitch(name)) {
                std::string known;
                for (const auto& n : Kestrova::Manager::AbTestManager::SwitchNames())
                    known += (known.empty() ? "" : ", ") + n;
                throw CLI::ValidationError("--ab",
                                           "there is no A/B switch \"" + name + "\"; the switches are " + known);
            }
            if (value != "true" && value != "false")
                throw CLI::ValidationError("--ab",
                                           "value of " + name + " must be true or false, got \"" + value + "\"");
            // A switch named twice keeps the value given last.
            o.ab[name] = value == "true";
        }
        // An empty folder would otherwise pass for no option at all, and the save would quietly go
        // to the default place.
        if (dataDir->count() > 0 && o.dataDir.empty())
            throw CLI::ValidationError("--data-dir", "needs a folder; leave the option out for the default folder");
        if (o.saveLevel && !o.level)
            throw CLI::ValidationError("--save-level", "only means something with --level N");
        if (o.badBot && o.perfectBot)
            throw CLI::ValidationError("--bot-bad", "the bot plays either badly or for perfect landings, not both");
        // Must come after the test that the two kinds of bot are not mixed, and before the
        // --touch-storm and --replay checks. Those look only at o.bot, and so refuse --bot-bad
        // with --replay as well.
        if (o.badBot || o.perfectBot) o.bot = true;
        // The lookup also runs for an empty code, but its result counts only when a code was
        // given. A code that maps to UNKNOWN is refused like one that is not found.
        if (auto language = engine::DeviceInfo::LanguageFromCode(o.lang);
            !o.lang.empty() && (!language || *language == engine::ESystemLanguage::UNKNOWN))
            throw CLI::ValidationError("--lang", "unknown language code \"" + o.lang + "\"; the codes are " +
                                                     KnownLanguages());
        if (o.touchStorm && (o.bot || !o.replay.empty()))
            throw CLI::ValidationError("--touch-storm", "brings its own input; it cannot be combined with --bot or --replay");
        if (o.replayAnySave && o.replay.empty())
            throw CLI::ValidationError("--replay-any-save", "only means something with --replay FILE");
        for (auto& c : clicks) {
            // The last at sign splits the entry, so a name may hold one itself: Menu@2@120 taps
            // Menu@2 at frame 120.
            auto at = c.rfind('@');
            long long frame = -1;
            const std::string digits = at == std::string::npos ? std::string() : c.substr(at + 1);
            // The frame stays at -1 unless the name is not empty and the rest is one to nine
            // digits. That limit also keeps stoll from throwing on a huge number.
            if (at != std::string::npos && at > 0 && !digits.empty() && digits.size() <= 9 &&
                std::all_of(digits.begin(), digits.end(), [](char d) { return d >= '0' && d <= '9'; }))
                frame = std::stoll(digits);
            // Nine digits still reach 999999999, so the upper bound, the same as that of --frames,
            // is needed as well.
            if (frame < 0 || frame > 100000000LL)
                throw CLI::ValidationError("--click", "expected NAME@FRAME with a frame from 0, got \"" + c + "\"");
            o.clicks.emplace_back(c.substr(0, at), frame);
        }
        // Stable, so taps on the same frame keep the order they were typed in: B@30 A@10 C@30
        // becomes A, B, C.
        std::stable_sort(o.clicks.begin(), o.clicks.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
        if (!o.replay.empty() && o.bot)
            throw CLI::ValidationError("--replay", "a replay brings its own input; it cannot be combined with --bot");
        if (!o.screenshot.empty() && o.headless)
            throw CLI::ValidationError("--screenshot", "needs a window; it cannot be combined with --headless");
    } catch (const CLI::CallForHelp&) {
        // CallForHelp is itself a ParseError in CLI11, so it has to be caught first; otherwise
        // --help would print as an error and return 2.
        std::cout << cli.help();
        return 0;
    } catch (const CLI::ParseError& e) {
        std::cerr << "springline: " << e.what() << "\n\n" << cli.help();
        return 2;
    }
    return std::nullopt;
}

}  // namespace app
