#pragma once
// Where the game stands in one visit of the main scene. Every visit starts in MAINMENU
// and moves to INGAME with the first jump; the end of a level is told by the level flags
// of AppUtil rather than by a state, so FAILURE, SUCCESS and END are only ever set by a
// caller of GameManager::ChangeGameState.

#include "engine/core/Reflect.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kestrova::Manager {

enum class EGameState : std::int32_t { MAINMENU = 0, INGAME = 1, FAILURE = 2, SUCCESS = 3, END = 4 };

}  // namespace Kestrova::Manager

template <>
struct engine::EnumNames<Kestrova::Manager::EGameState> {
    static std::vector<std::string> Get() { return {"MAINMENU", "INGAME", "FAILURE", "SUCCESS", "END"}; }
};
