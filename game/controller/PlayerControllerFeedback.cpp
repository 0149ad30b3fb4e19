// Every sound and vibration the player character asks for goes through these two calls, so
// the moments of a level and what the player hears and feels are kept apart. Each sound is
// one of the game's authored clips, played once from the sound pool at full volume and
// normal pitch, heard from the scene origin; both services drop the request when their
// switches are off.

#include "controller/PlayerController.h"

#include "manager/HapticManager.h"
#include "manager/SoundManager.h"

namespace Kestrova::Controller {

void PlayerController::PlaySfx(ESfx clip)
{
    const GameSoundData& data = Manager::SoundManager::GameSoundData();
    const GameSoundData::Clip* sound = nullptr;
    switch (clip) {
        case ESfx::FIRST_JUMP:
            sound = &data.SEFirstJump;
            break;
        case ESfx::BOUND:
            sound = &data.SEBound;
            break;
        case ESfx::BREAK_NECK:
            sound = &data.SEBreakNeck;
            break;
        case ESfx::FLIP:
            sound = &data.SEFlip;
            break;
        case ESfx::LANDED:
            sound = &data.SELanded;
            break;
        case ESfx::CLAP:
            sound = &data.SECrap;
            break;
    }
    if (sound) Manager::SoundManager::PlaySfx(*sound, 1.0f, 1.0f, true);
}

void PlayerController::Vibrate(engine::EHapticType kind)
{
    Manager::HapticManager::Vibrate(kind);
}

}  // namespace Kestrova::Controller
