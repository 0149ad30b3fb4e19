#pragma once
// Two channels of diagnostics. The game logger carries the game's own diagnostic lines
// and can be switched off (the game does so when the main scene starts). The engine error
// channel carries failures of content, resources and stores; it always reaches stderr,
// whatever the switch says, because those are the lines a maintainer must see.

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class ELogLevel { INFO, WARNING, ERROR, ENGINE_ERROR };

class Log {
public:
    static void Info(std::string_view line);
    static void Warning(std::string_view line);
    static void Error(std::string_view line);

    static void SetEnabled(bool enabled);
    static bool IsEnabled();

    // Sees every line that is actually emitted (game lines only while enabled, engine
    // errors always). Tests use it to assert what was written and in what order.
    using Listener = std::function<void(ELogLevel, std::string_view)>;
    static int AddListener(Listener listener);
    static void RemoveListener(int id);
    // When false, game lines are not echoed to stderr (listeners still get them). They go to
    // stderr so that stdout carries only what a run reports (one line per level).
    static void SetEcho(bool echo);
    // When false, engine error lines are not written to stderr either (listeners still get
    // them): for the fuzzers, which feed the loaders broken input millions of times.
    static void SetEngineEcho(bool echo);
};

// Always-on engine error line on stderr.
void EngineError(std::string_view line);

template <typename... Args>
void EngineErrorF(fmt::format_string<Args...> f, Args&&... args)
{
    EngineError(fmt::format(f, std::forward<Args>(args)...));
}

}  // namespace engine
