#pragma once
// The process-wide state of the engine and the game, and the one way back to its start.
//
// A handful of things live for the whole process rather than for one world: the world in
// use, time, input, resources and the type registry, random, the platform seams, the sound
// device, and on the game's side its level flags, A/B switches, encrypted store,
// localisation table, launch options and static events. The owner of each registers, once
// and next to the state itself, how that state returns to its start value:
//
//   namespace { engine::GlobalReset s_Reset("time", [] { Time::Reset(); }); }
//
// ResetGlobalState() then runs every registered reset, so the process is where it was
// when it started; a test can play one game after another in one process on it. It is
// called when no world exists (before the first world and after the last); the start-up
// registrations (InitEngine, the game's types) are made again afterwards.

#include <functional>
#include <string>
#include <vector>

namespace engine {

// Registers a reset for the life of this object (static objects: the whole process).
class GlobalReset {
public:
    GlobalReset(std::string name, std::function<void()> reset);
    ~GlobalReset();
    GlobalReset(const GlobalReset&) = delete;
    GlobalReset& operator=(const GlobalReset&) = delete;
};

// Runs every registered reset, in the order they were registered.
void ResetGlobalState();

// The names of the registered resets, in that order (for diagnostics and tests).
std::vector<std::string> GlobalStateNames();

}  // namespace engine
