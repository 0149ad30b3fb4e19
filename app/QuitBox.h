#pragma once
// The window's question before the game quits (the back key where no dialog can close), in
// the player's language.

#include "engine/core/QuitQuestion.h"
#include "localization/Localize.h"

namespace app {

inline engine::QuitBoxTexts LocalizedQuitBox()
{
    Localize& table = Localize::Instance();
    return {table.Get("UI_QuitQuestion"), table.Get("UI_KeepPlaying"), table.Get("UI_Quit")};
}

}  // namespace app
