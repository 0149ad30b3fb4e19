#include "Options.h"

#include "manager/AbTestManager.h"

#include <CLI/CLI.hpp>

#include <iostream>

namespace app {

std::optional<int> ParseOptions(int argc, char** argv, Options& o)
{
    CLI::App cli{"Springline: bounce from trampoline to trampoline, flip, land on the goal."};
    cli.set_help_flag("-h,--help", "Show this help and exit");
    cli.add_flag("--headless", o.headless, "Run without a window or GL (tests, bots)");
    cli.add_option("--frames", o.frames, "Run this many frames, then exit")->check(CLI::Range(1LL, 100000000LL));
    cli.add_flag("--bot", o.bot, "The reference bot plays");
    cli.add_flag("--bot-bad", o.badBot, "The bot plays badly on purpose (seeded errors)");
    cli.add_flag("--bot-perfect", o.perfectBot, "The bot aims for perfect landings");
    cli.add_option("--levels", o.levels, "Number of levels to play with --bot")->check(CLI::Range(1, 100000));
    cli.add_option("--level", o.level, "Start at this level")->check(CLI::Range(1, 1000000));
    cli.add_option("--record", o.record, "Record inputs, seed and frame times to FILE");
    cli.add_option("--replay", o.replay, "Replay a recorded run from FILE")->check(CLI::ExistingFile);
    cli.add_option("--screenshot", o.screenshot, "Render --frames frames, write a PNG to FILE, exit");
    std::string size;
    cli.add_option("--size", size, "Window or screenshot size WxH (default 540x960)");
    cli.add_option("--lang", o.lang, "Language code (ja, en, ko, zh_cn, zh_tw, es, pt, fr, id, de, it, ru)");
    cli.add_option("--cohort", o.cohort, "Publisher cohort name");
    std::vector<std::string> ab;
    cli.add_option("--ab", ab, "QA override of an A/B switch, NAME=true|false (repeatable)");
    cli.add_option("--data-dir", o.dataDir, "Folder for the save data (default $XDG_DATA_HOME/springline)");
    cli.add_option("--content-dir", o.contentDir, "Content folder (default: found next to the program)");
    cli.add_option("--seed", o.seed, "Random seed of a headless run");
    cli.add_option("--wave-out", o.waveOut, "Write the game's sound to a WAV file instead of a sound device");
    cli.add_flag("--check-content", o.checkContent, "Load every scene, template and table, report every error");

    try {
        cli.parse(argc, argv);
        if (!size.empty()) {
            auto x = size.find('x');
            if (x == std::string::npos) throw CLI::ValidationError("--size", "expected WxH, e.g. 540x960");
            try {
                o.width = std::stoi(size.substr(0, x));
                o.height = std::stoi(size.substr(x + 1));
            } catch (...) {
                throw CLI::ValidationError("--size", "expected WxH, e.g. 540x960");
            }
            if (o.width < 16 || o.height < 16 || o.width > 8192 || o.height > 8192)
                throw CLI::ValidationError("--size", "width and height must be between 16 and 8192");
        }
        for (auto& a : ab) {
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
            o.ab[name] = value == "true";
        }
        if (!o.replay.empty() && o.bot)
            throw CLI::ValidationError("--replay", "a replay brings its own input; it cannot be combined with --bot");
        if (!o.screenshot.empty() && o.headless)
            throw CLI::ValidationError("--screenshot", "needs a window; it cannot be combined with --headless");
    } catch (const CLI::CallForHelp&) {
        std::cout << cli.help();
        return 0;
    } catch (const CLI::ParseError& e) {
        std::cerr << "springline: " << e.what() << "\n\n" << cli.help();
        return 2;
    }
    return std::nullopt;
}

}  // namespace app
