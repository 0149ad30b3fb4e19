#pragma once
// Sends the player to the game's page in the platform store, then closes the review prompt.
// The page is https://<store host>/store/apps/details?id=<application identifier>; the host
// and the identifier are settings of the game (DeviceInfo).

#include "ui/ButtonBase.h"

#include <string>

namespace Kestrova::UI {

class ButtonDoReview : public ButtonBase {
public:
    static constexpr const char* DETAILS_PATH = "/store/apps/details?id=";

    // The details page of the running application in the store.
    static std::string StorePageUrl();

    void Awake() override;

private:
    void OnClick();
};

}  // namespace Kestrova::UI
