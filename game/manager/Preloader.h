#pragma once
// The start scene's only job: bring up the static services that outlive every scene (sound,
// vibration, then the A/B switches with the cohort's configuration, in that order), then
// load the main scene. A tester's --level is written to the save here, before the profile
// that reads it is created.

#include "engine/core/Component.h"

namespace Kestrova::Manager {

class Preloader : public engine::Component {
public:
    void Awake() override;
};

}  // namespace Kestrova::Manager
