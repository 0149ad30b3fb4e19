/*
 * Sends text lines to two stderr loggers and to registered listeners. Game lines first meet a
 * switch that can drop them entirely, then an echo setting that governs stderr alone; engine
 * errors skip the switch and have an echo setting of their own. Everything works on one shared
 * state, and the global reset turns just the game switch back on.
 */
#include "engine/core/Log.h"
#include "engine/core/GlobalState.h"

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <map>
#include <vector>

namespace engine {
namespace {

struct LogState {
    bool enabled = true;
    bool echo = true;
    bool engineEcho = true;
    // Goes up with each added listener and is not wound back on removal, so an old id cannot
    // remove a newer listener.
    int nextId = 1;
    std::map<int, Log::Listener> listeners;
    std::shared_ptr<spdlog::logger> game;
    std::shared_ptr<spdlog::logger> engine;

    LogState()
    {
        game = std::make_shared<spdlog::logger>("game", std::make_shared<spdlog::sinks::stderr_sink_mt>());
        game->set_pattern("[%l] %v");
        engine = std::make_shared<spdlog::logger>("engine", std::make_shared<spdlog::sinks::stderr_sink_mt>());
        engine->set_pattern("springline: error: %v");
    }
};

LogState& State()
{
    // Built on first use, so code that runs during static initialisation can already log.
    static LogState s;
    return s;
}

// The game's switch (the game turns its lines off when the main scene starts). Listeners
// and the echo belong to whoever added or turned them off, and go back with their owners.
GlobalReset s_Reset("log switch", [] { State().enabled = true; });

void Notify(ELogLevel level, std::string_view line)
{
    // Copy: a listener may remove itself.
    auto listeners = State().listeners;
    // The map is ordered by id, so listeners run in the order they were added.
    for (auto& [id, fn] : listeners) fn(level, line);
}

void GameLine(ELogLevel level, std::string_view line)
{
    auto& s = State();
    if (!s.enabled) return;
    if (s.echo) {
        switch (level) {
        case ELogLevel::INFO: s.game->info(line); break;
        case ELogLevel::WARNING: s.game->warn(line); break;
        default: s.game->error(line); break;
        }
    }
    // Reached with the echo off as well: the echo setting silences stderr, not the listeners.
    Notify(level, line);
}

}  // namespace

void Log::Info(std::string_view line) { GameLine(ELogLevel::INFO, line); }
void Log::Warning(std::string_view line) { GameLine(ELogLevel::WARNING, line); }
void Log::Error(std::string_view line) { GameLine(ELogLevel::ERROR, line); }
void Log::SetEnabled(bool enabled) { State().enabled = enabled; }
bool Log::IsEnabled() { return State().enabled; }
void Log::SetEcho(bool echo) { State().echo = echo; }

int Log::AddListener(Listener listener)
{
    auto& s = State();
    int id = s.nextId++;
    s.listeners[id] = std::move(listener);
    return id;
}

void Log::RemoveListener(int id) { State().listeners.erase(id); }

void Log::SetEngineEcho(bool echo) { State().engineEcho = echo; }

void EngineError(std::string_view line)
{
    if (State().engineEcho) {
        State().engine->error(line);
        // Flushed at once, so the line is out even if the program stops right after it.
        State().engine->flush();
    }
    Notify(ELogLevel::ENGINE_ERROR, line);
}

}  // namespace engine
