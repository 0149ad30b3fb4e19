#pragma once
// The start scene's only job: initialise the static services, then load the main scene.

#include "engine/core/Component.h"

namespace Kestrova::Manager {

class Preloader : public engine::Component {
public:
    void Awake() override;
};

}  // namespace Kestrova::Manager
