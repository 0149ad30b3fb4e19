/*
 * Lists the clip slots for reflection under the same names as the members, so renaming a slot
 * means changing both its string and its pointer.
 */
#include "model/GameSoundData.h"
#include "engine/core/ReflectJson.h"

void GameSoundData::Describe(engine::Fields<GameSoundData>& f)
{
    f.Field("SEBreakNeck", &GameSoundData::SEBreakNeck)
        .Field("SECrap", &GameSoundData::SECrap)
        .Field("SEFirstJump", &GameSoundData::SEFirstJump)
        .Field("SEBound", &GameSoundData::SEBound)
        .Field("SEFlip", &GameSoundData::SEFlip)
        .Field("SEFeverJump", &GameSoundData::SEFeverJump)
        .Field("SELanded", &GameSoundData::SELanded);
}
