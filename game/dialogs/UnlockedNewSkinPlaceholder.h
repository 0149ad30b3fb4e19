#pragma once
// Stand-in for the new-skin offer while that screen is not in the game: the offer's scene
// holds only this, and it sends the player straight back to the main scene, as the offer
// does when there is no skin left to give. The result screen's path into the offer (the
// countdown reset, the scene switch) can so be played end to end already.

#include "engine/core/Component.h"

namespace Kestrova::Dialogs {

class UnlockedNewSkinPlaceholder : public engine::Component {
public:
    void Start() override;
};

}  // namespace Kestrova::Dialogs
