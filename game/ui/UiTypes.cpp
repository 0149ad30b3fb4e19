// Registration of every type of game/ui/: the game's buttons and screen effects (the result
// screen's, the skin screen's and the new-skin offer's, the top menu's).

#include "GameTypes.h"

#include "engine/core/ReflectJson.h"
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
#include "ui/ButtonAllLevelup.h"
#include "ui/ButtonAudio.h"
#include "ui/ButtonCloseReview.h"
#include "ui/ButtonCloseSetting.h"
#include "ui/ButtonDoReview.h"
#include "ui/ButtonPrivacy.h"
#include "ui/ButtonResumeCollect.h"
#include "ui/ButtonSetting.h"
#include "ui/ButtonUpgrade.h"
#include "ui/ButtonUpgradeVideo.h"
#include "ui/ButtonVibration.h"
#include "ui/ButtonVideResumeCollect.h"
#include "ui/UpgradeLevelText.h"

namespace Kestrova {

// Fills the shared TypeRegistry, pairing each component class with a name. The names are written
// by hand and not derived from the classes, so renaming a class leaves its registered name as it
// was, and changing a string breaks lookups by the old name.
void RegisterUiTypes()
{
    auto& r = engine::TypeRegistry::Instance();
    r.RegisterComponent<UI::ButtonCollect>("ButtonCollect");
    r.RegisterComponent<UI::ButtonRVMultiplier>("ButtonRVMultiplier");
    r.RegisterComponent<UI::ButtonRVSkip>("ButtonRVSkip");
    // Not a button but a plain engine::Component; it launches nothing until ShowCorrectEffect is
    // called.
    r.RegisterComponent<UI::ResultCoinCurrectEffect>("ResultCoinCurrectEffect");
    r.RegisterComponent<UI::ButtonSkinScene>("ButtonSkinScene");
    r.RegisterComponent<UI::ButtonCloseSkinSelect>("ButtonCloseSkinSelect");
    r.RegisterComponent<UI::ButtonSkinSelect>("ButtonSkinSelect");
    r.RegisterComponent<UI::ButtonGetSkinRandomly>("ButtonGetSkinRandomly");
    r.RegisterComponent<UI::ButtonRVGetCoin>("ButtonRVGetCoin");
    r.RegisterComponent<UI::ButtonRVGetUnlockedNewSkin>("ButtonRVGetUnlockedNewSkin");
    r.RegisterComponent<UI::ButtonCloseUnlockedNewSkin>("ButtonCloseUnlockedNewSkin");
    r.RegisterComponent<UI::ButtonSetting>("ButtonSetting");
    r.RegisterComponent<UI::ButtonCloseSetting>("ButtonCloseSetting");
    r.RegisterComponent<UI::ButtonAudio>("ButtonAudio");
    // Its base ButtonSwitch gets no entry of its own; the concrete switch is what is registered.
    r.RegisterComponent<UI::ButtonVibration>("ButtonVibration");
    r.RegisterComponent<UI::ButtonPrivacy>("ButtonPrivacy");
    r.RegisterComponent<UI::ButtonDoReview>("ButtonDoReview");
    r.RegisterComponent<UI::ButtonCloseReview>("ButtonCloseReview");
    r.RegisterComponent<UI::ButtonResumeCollect>("ButtonResumeCollect");
    // The string repeats the class's spelling "Vide"; correcting one without the other would make
    // the two differ.
    r.RegisterComponent<UI::ButtonVideResumeCollect>("ButtonVideResumeCollect");
    // The subclasses are registered instead of ButtonUpgrade, whose protected constructor needs an
    // UpgradeKind. Each has a default constructor that picks its kind, so the registered name
    // alone decides which level the button raises.
    r.RegisterComponent<UI::ButtonUpgradePower>("ButtonUpgradePower");
    r.RegisterComponent<UI::ButtonUpgradeSpeed>("ButtonUpgradeSpeed");
    r.RegisterComponent<UI::ButtonUpgradeEarning>("ButtonUpgradeEarning");
    // Split by kind for the same reason, and also because each of these describes its coin button
    // under a different field name.
    r.RegisterComponent<UI::ButtonUpgradeVideoPower>("ButtonUpgradeVideoPower");
    r.RegisterComponent<UI::ButtonUpgradeVideoSpeed>("ButtonUpgradeVideoSpeed");
    r.RegisterComponent<UI::ButtonUpgradeVideoEarning>("ButtonUpgradeVideoEarning");
    r.RegisterComponent<UI::ButtonAllLevelup>("ButtonAllLevelup");
    // One entry covers three upgrades here, as the class picks its kind at run time from its
    // "upgrade" field, which starts as "power".
    r.RegisterComponent<UI::UpgradeLevelText>("UpgradeLevelText");
}

}  // namespace Kestrova
