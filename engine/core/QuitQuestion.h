#pragma once
// Leaving the game from a desktop's back key (Escape, a gamepad's back button) where no
// dialog can be closed: the player is asked first. The window layer installs the question
// (a dialog box); without one the answer is no, so a headless run never quits this way.

#include <functional>

namespace engine {

using QuitQuestion = std::function<bool()>;

// Replaces the question (empty: nobody to ask).
void SetQuitQuestion(QuitQuestion question);
// Asks; on yes the current world is asked to quit. Returns the answer.
bool AskToQuit();

}  // namespace engine
