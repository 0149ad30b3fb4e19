#pragma once
// The game's sound effects, one slot per moment of play, authored as one data asset at
// "Sounds/GameSoundData". Callers read the slots directly and hand the clip to
// SoundManager::PlaySfx. SEFeverJump is filled but nothing in the game plays it.

#include "engine/audio/AudioClip.h"
#include "engine/core/Reflect.h"
#include "engine/core/Resources.h"

#include <memory>

class GameSoundData : public engine::Resource {
public:
    using Clip = std::shared_ptr<const engine::AudioClip>;

    Clip SEBreakNeck;  // a miss, a failed goal landing, an obstacle: the character goes limp
    Clip SECrap;       // the crowd after a won level with a perfect landing
    Clip SEFirstJump;  // leaving the start platform
    Clip SEBound;      // every bounce, on a trampoline or in a tunnel
    Clip SEFlip;       // every counted flip
    Clip SEFeverJump;  // never played
    Clip SELanded;     // a perfect or a safe landing on the goal

    static void Describe(engine::Fields<GameSoundData>& f);
};
