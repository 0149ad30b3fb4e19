#pragma once
// Closes the store-review prompt without going to the store.

#include "ui/ButtonBase.h"

namespace Kestrova::UI {

class ButtonCloseReview : public ButtonBase {
public:
    void Awake() override;

private:
    void OnClick();
};

}  // namespace Kestrova::UI
