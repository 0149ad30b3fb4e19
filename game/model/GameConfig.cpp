#include "model/GameConfig.h"

void GameConfig::Describe(engine::Fields<GameConfig>& f)
{
    f.Field("cohort", &GameConfig::cohort).Field("m_LandingsData", &GameConfig::m_LandingsData);
}
