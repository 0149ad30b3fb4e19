// Registration of the rewards, the flip objectives and the result screen.

#include "GameTypes.h"

#include "dialogs/ResultDialog.h"
#include "engine/core/Reflect.h"
#include "manager/MoneyManager.h"
#include "manager/ObjectivesManager.h"
#include "model/BaseVictoryCurrencyData.h"
#include "model/FlipVictoryCurrencyData.h"
#include "model/VictoryCurrencyData.h"
#include "ui/ButtonCollect.h"
#include "ui/ButtonRVMultiplier.h"
#include "ui/ButtonRVSkip.h"
#include "ui/ResultCoinCurrectEffect.h"

namespace Kestrova {

// Two kinds of type are registered here through one registry: the currency data go in as assets,
// the managers, dialog and buttons as components. The call has to match the kind of the class.
void RegisterResultTypes()
{
    auto& r = engine::TypeRegistry::Instance();
    r.RegisterAsset<FlipVictoryCurrencyData>("FlipVictoryCurrencyData");
    r.RegisterAsset<BaseVictoryCurrencyData>("BaseVictoryCurrencyData");
    r.RegisterAsset<VictoryCurrencyData>("VictoryCurrencyData");
    r.RegisterComponent<Manager::MoneyManager>("MoneyManager");
    r.RegisterComponent<Manager::ObjectivesManager>("ObjectivesManager");
    r.RegisterComponent<Dialogs::ResultDialog>("ResultDialog");
    r.RegisterComponent<UI::ButtonCollect>("ButtonCollect");
    r.RegisterComponent<UI::ButtonRVMultiplier>("ButtonRVMultiplier");
    r.RegisterComponent<UI::ButtonRVSkip>("ButtonRVSkip");
    // String and class name agree letter for letter. Changing the spelling in the string alone
    // would change the name the engine knows this component by, while the C++ code would still
    // compile.
    r.RegisterComponent<UI::ResultCoinCurrectEffect>("ResultCoinCurrectEffect");
}

}  // namespace Kestrova
