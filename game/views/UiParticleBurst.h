#pragma once
// A burst of little pictures thrown out of a point of the UI and fading as they fly: the
// particle effect of the top menu's upgrade buttons, drawn on the canvas so it shows on the
// button that was bought (a 3D particle effect would burst somewhere in the world behind).
// The pieces fly on fixed, evenly spread paths, so the effect takes nothing from the game's
// random numbers and a replay stays exact.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"

#include <string>

namespace Kestrova {

class UiParticleBurst : public engine::Component {
public:
    int count = 12;
    float radius = 170.0f;
    float seconds = 0.6f;
    float size = 44.0f;
    std::string sprite = "Images/CoinIcon";
    engine::Color color{1, 1, 1, 1};

    static void Describe(engine::Fields<UiParticleBurst>& f);

    void Play();
    // Pieces still flying (tests).
    int Alive() const { return m_Alive; }

private:
    int m_Alive = 0;
};

}  // namespace Kestrova
