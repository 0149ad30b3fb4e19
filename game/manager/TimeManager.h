#pragma once
// Game speed. ChangeTimeScale is the slow motion of a failure: the world slows at once and
// comes back to normal speed after a delay measured in real time, so the slow motion lasts
// as long for the player whatever speed it set. Each call schedules its own return; none is
// cancelled, so the earliest one to come due restores normal speed.
//
// A TimeManager placed in a scene also shows a countdown start value (MAX_TIME) in the text
// on its own object; no game rule counts it down.

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

namespace Kestrova::Manager {

class TimeManager : public engine::Component {
public:
    float MAX_TIME = 30.0f;
    float timeCount = 0.0f;

    static void Describe(engine::Fields<TimeManager>& f);

    void Start() override;

    static void ChangeTimeScale(float timeScale, float delay);
};

}  // namespace Kestrova::Manager
