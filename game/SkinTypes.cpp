// Registration of the skin screens: the skin screen's dialog and buttons, the new-skin offer,
// and the top menu's button into the skin screen.

#include "GameTypes.h"

#include "dialogs/SkinSelectDialog.h"
#include "dialogs/UnlockedNewSkinDialog.h"
#include "engine/core/Reflect.h"
#include "ui/ButtonCloseSkinSelect.h"
#include "ui/ButtonCloseUnlockedNewSkin.h"
#include "ui/ButtonGetSkinRandomly.h"
#include "ui/ButtonRVGetCoin.h"
#include "ui/ButtonRVGetUnlockedNewSkin.h"
#include "ui/ButtonSkinScene.h"
#include "ui/ButtonSkinSelect.h"

namespace Kestrova {

void RegisterSkinTypes()
{
    auto& r = engine::TypeRegistry::Instance();
    r.RegisterComponent<UI::ButtonSkinScene>("ButtonSkinScene");
    r.RegisterComponent<UI::ButtonCloseSkinSelect>("ButtonCloseSkinSelect");
    r.RegisterComponent<Dialogs::SkinSelectDialog>("SkinSelectDialog");
    r.RegisterComponent<UI::ButtonSkinSelect>("ButtonSkinSelect");
    r.RegisterComponent<UI::ButtonGetSkinRandomly>("ButtonGetSkinRandomly");
    r.RegisterComponent<UI::ButtonRVGetCoin>("ButtonRVGetCoin");
    r.RegisterComponent<Dialogs::UnlockedNewSkinDialog>("UnlockedNewSkinDialog");
    r.RegisterComponent<UI::ButtonRVGetUnlockedNewSkin>("ButtonRVGetUnlockedNewSkin");
    r.RegisterComponent<UI::ButtonCloseUnlockedNewSkin>("ButtonCloseUnlockedNewSkin");
}

}  // namespace Kestrova
