#pragma once
// Remains of the earlier ball-and-block field: the ball's level. It still follows the
// profile's ball level, with nothing to do when it changes.

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

namespace Kestrova::Manager {

class BallManager : public engine::Component {
public:
    int BALL_LEVEL = 1;

    static void Describe(engine::Fields<BallManager>& f);

    void Awake() override;
    int GetBallPower() const;
};

}  // namespace Kestrova::Manager
