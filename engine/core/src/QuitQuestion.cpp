/*
 * Keeps one replaceable callback that decides whether a quit goes ahead, and passes a yes on to
 * the current world.
 */
#include "engine/core/QuitQuestion.h"

#include "engine/core/World.h"

#include <utility>

namespace engine {

namespace {
QuitQuestion g_Question;
}

void SetQuitQuestion(QuitQuestion question) { g_Question = std::move(question); }

bool AskToQuit()
{
    if (!g_Question || !g_Question()) return false;
    // A yes returns true even when no world exists to receive the request.
    if (World* world = World::CurrentOrNull()) world->RequestQuit();
    return true;
}

}  // namespace engine
