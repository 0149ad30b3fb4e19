// Registration of the data assets of sound and cohort configuration.

#include "GameTypes.h"

#include "controller/LandingsData.h"
#include "engine/core/Reflect.h"
#include "model/GameConfig.h"
#include "model/GameSoundData.h"

namespace Kestrova {

void RegisterSoundTypes()
{
    auto& r = engine::TypeRegistry::Instance();
    r.RegisterAsset<LandingsData>("LandingsData");
    r.RegisterAsset<GameConfig>("GameConfig");
    r.RegisterAsset<GameSoundData>("GameSoundData");
}

}  // namespace Kestrova
