/*
 * Keeps the menu's money text in step with the profile. Awake writes the first amount and
 * subscribes to ObservableMoney; each notification then runs UpdateMoney, which rereads the
 * balance and formats it. Start shows the upgrade state and decides on the skin button.
 */
#include "dialogs/TopDialog.h"
#include "engine/core/ReflectJson.h"

#include "engine/reactive/SubscriptionHolder.h"
#include "manager/AbTestManager.h"
#include "manager/PlayerDataManager.h"
#include "ui/UpgradeKind.h"
#include "util/AmountFormat.h"

#include <string>

namespace Kestrova::Dialogs {

namespace {
Model::Player* CurrentPlayer()
{
    auto* profile = Manager::PlayerDataManager::Instance();
    return profile ? profile->Player() : nullptr;
}
}  // namespace

void TopDialog::Describe(engine::Fields<TopDialog>& f)
{
    f.Field("currentMoney", &TopDialog::currentMoney).Field("ButtonSkin", &TopDialog::ButtonSkin);
}

void TopDialog::Awake()
{
    Model::Player* player = CurrentPlayer();
    // Without a profile nothing is subscribed, so the text keeps its template content.
    if (!player) return;
    if (auto* text = currentMoney.Get()) text->text = std::to_string(player->Money());
    // The callback captures this, so the subscription is tied to the dialog's own object.
    engine::AddTo(player->ObservableMoney.Subscribe([this](const std::int64_t&) { UpdateMoney(); }), &GetSceneObject());
}

void TopDialog::Start()
{
    UI::UpgradeKind::ShowCurrentPlayerHp();
    if (auto* skin = ButtonSkin.Get())
        skin->SetActive(Manager::AbTestManager::EnableSkin_AB || Manager::AbTestManager::ShowUnlockSkinPopUp_AB);
}

void TopDialog::UpdateMoney()
{
    Model::Player* player = CurrentPlayer();
    if (auto* text = currentMoney.Get(); text && player) text->text = Util::AmountFormat::Format(player->Money());
}

}  // namespace Kestrova::Dialogs
