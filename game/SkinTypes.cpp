// Registration of the skin screens: the skin screen's dialog and buttons, the new-skin offer,
// and the top menu's button into the skin screen.

#include "GameTypes.h"

#include "engine/core/Reflect.h"
#include "ui/ButtonCloseSkinSelect.h"
#include "ui/ButtonSkinScene.h"

namespace Kestrova {

void RegisterSkinTypes()
{
    auto& r = engine::TypeRegistry::Instance();
    r.RegisterComponent<UI::ButtonSkinScene>("ButtonSkinScene");
    r.RegisterComponent<UI::ButtonCloseSkinSelect>("ButtonCloseSkinSelect");
}

}  // namespace Kestrova
