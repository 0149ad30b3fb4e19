/*
 * Sells a random skin and keeps the price label and the shortage marker in step with the skin
 * manager's lists. UpdateSkinPrice has those lists refreshed and derives the price from them; it
 * runs at Start and after a purchase, and GetSkin charges the price stored by the latest run. A
 * purchase takes the money, saves ownership and sets the worn skin before it refreshes this button
 * and the dialog.
 */
#include "ui/ButtonGetSkinRandomly.h"
#include "engine/core/ReflectJson.h"

#include "dialogs/SkinSelectDialog.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "manager/PlayerDataManager.h"
#include "manager/PlayerSkinManager.h"
#include "ui/SceneButtonBinding.h"
#include "util/EncryptedPrefs.h"

#include <string>

namespace Kestrova::UI {

namespace {

const engine::Color SHORTAGE_COLOR{1.0f, 0.65f, 0.65f, 1.0f};
const engine::Color PRICE_COLOR{1.0f, 1.0f, 1.0f, 1.0f};

// Null when either the manager or its player is missing, so callers have one pointer to test.
Model::Player* Profile()
{
    auto* manager = Manager::PlayerDataManager::Instance();
    return manager ? manager->Player() : nullptr;
}

}  // namespace

void ButtonGetSkinRandomly::Describe(engine::Fields<ButtonGetSkinRandomly>& f)
{
    f.Field("playerSkinManager", &ButtonGetSkinRandomly::playerSkinManager)
        .Field("SkinSelectDialog", &ButtonGetSkinRandomly::SkinSelectDialog)
        .Field("ShotageCoin", &ButtonGetSkinRandomly::ShotageCoin)
        .Field("priceText", &ButtonGetSkinRandomly::priceText)
        .Field("price", &ButtonGetSkinRandomly::price);
}

void ButtonGetSkinRandomly::Awake()
{
    ButtonBase::Awake();
    BindSceneClick(*this, [this] { OnClickButtonGetSkinRandomly(); });
}

void ButtonGetSkinRandomly::Start() { UpdateSkinPrice(); }

void ButtonGetSkinRandomly::UpdateSkinPrice()
{
    Manager::PlayerSkinManager* manager = playerSkinManager.Get();
    if (!manager) return;
    manager->UpdatOwnSkinStatus();
    if (!manager->NotOwnSkinList.empty()) {
        // With 3 skins owned the price is 250 × 3 + 250 = 1000.
        price = PriceFor(static_cast<int>(manager->OwnSkinList.size()));
        if (auto* text = priceText.Get()) text->text = std::to_string(price);
        const Model::Player* player = Profile();
        if (auto* marker = ShotageCoin.Get()) marker->SetActive(player && player->Money() < price);
        return;
    }
    if (button) button->interactable = false;
    if (auto* text = priceText.Get()) text->text = SOLD_TEXT;
}

void ButtonGetSkinRandomly::OnClickButtonGetSkinRandomly() { GetSkin(); }

void ButtonGetSkinRandomly::GetSkin()
{
    Manager::PlayerSkinManager* manager = playerSkinManager.Get();
    Model::Player* player = Profile();
    if (!manager || !player) return;
    manager->UpdatOwnSkinStatus();
    if (manager->NotOwnSkinList.empty()) return;
    // Having exactly the price is enough: 1000 coins buy a skin at 1000 and leave 0.
    if (player->Money() < price) {
        StartCoroutine(FlashShortage());
        return;
    }
    player->SetMoney(player->Money() - price);

    // The draw gives a position in the not-owned list, not a skin id, so it is looked up in the
    // list refreshed above, which is known not to be empty here.
    const int skinId = manager->NotOwnSkinList[static_cast<size_t>(manager->PickNotOwnedPosition())];
    EncryptedPrefs::SaveBool(Manager::PlayerSkinManager::OwnershipKey(skinId), true);
    player->SetPlayerSkinID(skinId);

    // Comes after ownership is saved, so that the next price counts the new skin, for example 1250
    // after a purchase at 1000.
    UpdateSkinPrice();
    if (auto* dialog = SkinSelectDialog.Get()) {
        dialog->UpdateCurrentCoin();
        dialog->UpdateSceneWithCurrentSkinStatus();
    }
}

engine::Task ButtonGetSkinRandomly::FlashShortage()
{
    if (auto* text = priceText.Get()) text->color = SHORTAGE_COLOR;
    co_await engine::WaitForSecondsRealtime(SHORTAGE_TINT_SECONDS);
    // The label is fetched again because it may have gone during the wait.
    if (auto* text = priceText.Get()) text->color = PRICE_COLOR;
}

}  // namespace Kestrova::UI
