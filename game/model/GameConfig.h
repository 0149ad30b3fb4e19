#pragma once
// One cohort's game configuration: which cohort of the publisher's A/B test it belongs to,
// and the landing ranges its players are judged by. Every configuration lives in the
// resource folder "GameConfigs"; the one named "Control" is what every player without a
// configuration of their own gets. Authored content, read only.

#include "controller/LandingsData.h"
#include "engine/core/Reflect.h"
#include "engine/core/Resources.h"

#include <memory>
#include <string>

class GameConfig : public engine::Resource {
public:
    // The cohort name as the publisher reports it; "Control" for the default configuration.
    std::string cohort;
    std::shared_ptr<const LandingsData> m_LandingsData;

    static void Describe(engine::Fields<GameConfig>& f);
};
