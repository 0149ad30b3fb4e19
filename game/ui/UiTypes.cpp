// Registration of every type of game/ui/: the game's buttons and screen effects (the result
// screen's, the skin screen's and the new-skin offer's, the top menu's).

#include "GameTypes.h"

#include "engine/core/Reflect.h"
#include "ui/ButtonCloseSkinSelect.h"
#include "ui/ButtonCloseUnlockedNewSkin.h"
#include "ui/ButtonCollect.h"
#include "ui/ButtonGetSkinRandomly.h"
#include "ui/ButtonRVGetCoin.h"
#include "ui/ButtonRVGetUnlockedNewSkin.h"
#include "ui/ButtonRVMultiplier.h"
#include "ui/ButtonRVSkip.h"
#include "ui/ButtonSkinScene.h"
#include "ui/ButtonSkinSelect.h"
#include "ui/ResultCoinCurrectEffect.h"

namespace Kestrova {

void RegisterUiTypes()
{
    auto& r = engine::TypeRegistry::Instance();
    r.RegisterComponent<UI::ButtonCollect>("ButtonCollect");
    r.RegisterComponent<UI::ButtonRVMultiplier>("ButtonRVMultiplier");
    r.RegisterComponent<UI::ButtonRVSkip>("ButtonRVSkip");
    r.RegisterComponent<UI::ResultCoinCurrectEffect>("ResultCoinCurrectEffect");
    r.RegisterComponent<UI::ButtonSkinScene>("ButtonSkinScene");
    r.RegisterComponent<UI::ButtonCloseSkinSelect>("ButtonCloseSkinSelect");
    r.RegisterComponent<UI::ButtonSkinSelect>("ButtonSkinSelect");
    r.RegisterComponent<UI::ButtonGetSkinRandomly>("ButtonGetSkinRandomly");
    r.RegisterComponent<UI::ButtonRVGetCoin>("ButtonRVGetCoin");
    r.RegisterComponent<UI::ButtonRVGetUnlockedNewSkin>("ButtonRVGetUnlockedNewSkin");
    r.RegisterComponent<UI::ButtonCloseUnlockedNewSkin>("ButtonCloseUnlockedNewSkin");
}

}  // namespace Kestrova
