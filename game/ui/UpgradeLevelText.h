#pragma once
// The "Lv. N" line of an upgrade card on the top menu: follows the profile level of one
// upgrade ("power", "speed" or "earning").

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

#include <string>

namespace Kestrova::UI {

class UpgradeLevelText : public engine::Component {
public:
    static constexpr const char* FORMAT = "Lv. {}";

    std::string upgrade = "power";

    static void Describe(engine::Fields<UpgradeLevelText>& f);

    void Awake() override;
};

}  // namespace Kestrova::UI
