/*
 * Ties the configuration's two fields to their names for reflection.
 */
#include "model/GameConfig.h"
#include "engine/core/ReflectJson.h"

void GameConfig::Describe(engine::Fields<GameConfig>& f)
{
    f.Field("cohort", &GameConfig::cohort).Field("m_LandingsData", &GameConfig::m_LandingsData);
}
