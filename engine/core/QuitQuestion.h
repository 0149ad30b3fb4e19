#pragma once
// Leaving the game from a desktop's back key (Escape, a gamepad's back button) where no
// dialog can be closed: the player is asked first. The window layer installs the question
// (a dialog box); without one the answer is no, so a headless run never quits this way.

#include <functional>
#include <string>

namespace engine {

using QuitQuestion = std::function<bool()>;

// What the window's box says, in the player's language (the game supplies them).
struct QuitBoxTexts {
    std::string question;     // "Quit Springline?"
    std::string keepPlaying;  // the answer that closes the box and goes on
    std::string quit;
};

// Replaces the question (empty: nobody to ask).
void SetQuitQuestion(QuitQuestion question);
// Asks; on yes the current world is asked to quit. Returns the answer.
bool AskToQuit();

}  // namespace engine
