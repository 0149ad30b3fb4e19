/*
 * Records the haptics played, in order, and produces no output.
 */
#include "engine/platform/ScriptedHaptics.h"

namespace engine {

void ScriptedHaptics::Play(EHapticType type)
{
    m_Played.push_back(type);
}

}  // namespace engine
