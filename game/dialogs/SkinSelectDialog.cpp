/*
 * Rebuilds the skin screen from the player's profile. Start runs one full refresh, which sets the
 * buttons from ownership, moves the highlight to the worn skin and hands its id to SkinDisplay for
 * a new character; the coin text is refreshed separately. Nothing here subscribes to the profile,
 * so code that changes the owned skins, the worn skin or the money must call the matching update
 * method itself.
 */
#include "dialogs/SkinSelectDialog.h"
#include "engine/core/ReflectJson.h"

#include "dialogs/ResultDialog.h"
#include "dialogs/SkinDisplay.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Text.h"
#include "manager/PlayerDataManager.h"
#include "manager/PlayerSkinManager.h"
#include "ui/ButtonSkinSelect.h"

#include <fmt/format.h>

#include <array>

namespace Kestrova::Dialogs {

using Manager::PlayerSkinManager;

namespace {

// Null when there is no manager; the screen then falls back to 0 coins and skin 1.
Model::Player* Profile()
{
    auto* manager = Manager::PlayerDataManager::Instance();
    return manager ? manager->Player() : nullptr;
}

void SetActive(const engine::Ref<engine::SceneObject>& object, bool active)
{
    if (auto* o = object.Get()) o->SetActive(active);
}

}  // namespace

void SkinSelectDialog::Describe(engine::Fields<SkinSelectDialog>& f)
{
    f.Field("ButtonSkinID1", &SkinSelectDialog::ButtonSkinID1)
        .Field("ButtonSkinID2", &SkinSelectDialog::ButtonSkinID2)
        .Field("ButtonSkinID3", &SkinSelectDialog::ButtonSkinID3)
        .Field("ButtonSkinID4", &SkinSelectDialog::ButtonSkinID4)
        .Field("ButtonSkinID5", &SkinSelectDialog::ButtonSkinID5)
        .Field("ButtonSkinID6", &SkinSelectDialog::ButtonSkinID6)
        .Field("ButtonSkinID7", &SkinSelectDialog::ButtonSkinID7)
        .Field("ButtonSkinID8", &SkinSelectDialog::ButtonSkinID8)
        .Field("ButtonSkinID9", &SkinSelectDialog::ButtonSkinID9)
        .Field("ButtonSkinID10", &SkinSelectDialog::ButtonSkinID10)
        .Field("ButtonSkinID11", &SkinSelectDialog::ButtonSkinID11)
        .Field("ButtonSkinID12", &SkinSelectDialog::ButtonSkinID12)
        .Field("defaultPlayerSkin", &SkinSelectDialog::defaultPlayerSkin)
        .Field("currentMoney", &SkinSelectDialog::currentMoney)
        .Field("playerSkinManager", &SkinSelectDialog::playerSkinManager);
}

void SkinSelectDialog::Start()
{
    UpdateSceneWithCurrentSkinStatus();
    UpdateCurrentCoin();
    const Model::Player* player = Profile();
    engine::Log::Info(fmt::format("PlayerDataManager.Instance.Player.PlayerSkinID{}", player ? player->PlayerSkinID() : 0));
    engine::Platform::Publisher().RewardedVideoButtonShown(COIN_PLACEMENT);
}

UI::ButtonSkinSelect* SkinSelectDialog::ButtonOfSkin(int n) const
{
    // Skin n sits at index n - 1, so the fields must stay in id order: skin 12 reads index 11. A
    // SKIN_COUNT above the twelve entries would leave null pointers at the end of the array, which
    // the lookup dereferences.
    const std::array<const engine::Ref<engine::SceneObject>*, PlayerSkinManager::SKIN_COUNT> fields = {
        &ButtonSkinID1, &ButtonSkinID2, &ButtonSkinID3, &ButtonSkinID4,  &ButtonSkinID5,  &ButtonSkinID6,
        &ButtonSkinID7, &ButtonSkinID8, &ButtonSkinID9, &ButtonSkinID10, &ButtonSkinID11, &ButtonSkinID12};
    if (n < 1 || n > PlayerSkinManager::SKIN_COUNT) return nullptr;
    engine::SceneObject* object = fields[static_cast<size_t>(n - 1)]->Get();
    return object ? object->GetComponent<UI::ButtonSkinSelect>() : nullptr;
}

void SkinSelectDialog::UpdateSceneWithCurrentSkinStatus()
{
    for (int n = 1; n <= PlayerSkinManager::SKIN_COUNT; ++n)
        if (UI::ButtonSkinSelect* button = ButtonOfSkin(n)) {
            const bool owned = PlayerSkinManager::CheckSkinPosession(n);
            SetActive(button->SkinImageObject, owned);
            SetActive(button->ButtonCollected, owned);
            SetActive(button->TextQuestion, !owned);
        }
    // Every highlight goes off before the worn one comes on, so no earlier choice stays lit.
    for (int n = 1; n <= PlayerSkinManager::SKIN_COUNT; ++n)
        if (UI::ButtonSkinSelect* button = ButtonOfSkin(n)) SetActive(button->ButtonSelected, false);

    // With no profile, skin 1 counts as worn. An id outside 1 to SKIN_COUNT gets no button from
    // ButtonOfSkin and lights nothing, but is still passed to the display, which handles a missing
    // template.
    const int worn = Profile() ? Profile()->PlayerSkinID() : 1;
    if (UI::ButtonSkinSelect* button = ButtonOfSkin(worn)) SetActive(button->ButtonSelected, true);
    SetPlayerSkinOnSkinSlectScenes(worn);
}

void SkinSelectDialog::SetPlayerSkinOnSkinSlectScenes(int skinID)
{
    // The old character goes in as the one to destroy, and the result is stored even when null, so
    // playerSkin does not keep referring to the destroyed one.
    engine::SceneObject* skin = SkinDisplay::Replace(playerSkinManager.Get(), skinID, defaultPlayerSkin.Get(), playerSkin.Get());
    playerSkin = skin;
    if (!skin) return;
    SkinDisplay::Dance(*skin);
    SkinDisplay::TurnOnce(*skin, DANCE_TURN_SECONDS);
}

void SkinSelectDialog::UpdateCurrentCoin()
{
    const Model::Player* player = Profile();
    if (auto* text = currentMoney.Get()) text->text = ResultDialog::FormatCoins(player ? player->Money() : 0);
}

}  // namespace Kestrova::Dialogs
