#pragma once
// The video button of a lost level: a watched rewarded video counts the level as passed,
// without a reward, and goes straight on to the next level. It never leads to the new-skin
// offer and shows no interstitial. A video that was not watched frees the result buttons.

#include "ui/ButtonBase.h"

namespace Kestrova::UI {

class ButtonRVSkip : public ButtonBase {
public:
    void Awake() override;

private:
    void OnClick();
    void OnVideoDone(bool success);
};

}  // namespace Kestrova::UI
