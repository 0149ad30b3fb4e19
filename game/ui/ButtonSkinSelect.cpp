/*
 * Puts on this button's skin if the player owns it and then refreshes the skin screen. Ownership
 * is looked up on each tap and not kept here, and the choice goes to the player profile, so the
 * button itself holds no selection state.
 */
#include "ui/ButtonSkinSelect.h"
#include "engine/core/ReflectJson.h"

#include "dialogs/SkinSelectDialog.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "manager/PlayerDataManager.h"
#include "manager/PlayerSkinManager.h"
#include "ui/SceneButtonBinding.h"

#include <fmt/format.h>

namespace Kestrova::UI {

void ButtonSkinSelect::Describe(engine::Fields<ButtonSkinSelect>& f)
{
    f.Field("thisSkinId", &ButtonSkinSelect::thisSkinId)
        .Field("SkinImageObject", &ButtonSkinSelect::SkinImageObject)
        .Field("SkinImage", &ButtonSkinSelect::SkinImage)
        .Field("ButtonCollected", &ButtonSkinSelect::ButtonCollected)
        .Field("ButtonSelected", &ButtonSkinSelect::ButtonSelected)
        .Field("TextQuestion", &ButtonSkinSelect::TextQuestion)
        .Field("playerSkinManager", &ButtonSkinSelect::playerSkinManager)
        .Field("SkinSelectDialog", &ButtonSkinSelect::SkinSelectDialog);
}

void ButtonSkinSelect::Awake()
{
    ButtonBase::Awake();
    BindSceneClick(*this, [this] { OnClickButtonSkinSelect(); });
}

void ButtonSkinSelect::OnClickButtonSkinSelect() { ChangePlayerSkin(); }

void ButtonSkinSelect::ChangePlayerSkin()
{
    // The ownership check below goes through the class and not this reference. The test therefore
    // only stops a button that was not fully set up, which then skips the refresh as well.
    if (!playerSkinManager) {
        engine::EngineErrorF("ButtonSkinSelect on \"{}\": playerSkinManager is not set; the tap does nothing",
                             GetSceneObject().Name());
        return;
    }
    // A skin that is not owned leaves the worn one unchanged and goes straight to the refresh.
    if (Manager::PlayerSkinManager::CheckSkinPosession(thisSkinId)) {
        if (auto* manager = Manager::PlayerDataManager::Instance(); manager && manager->Player())
            manager->Player()->SetPlayerSkinID(thisSkinId);
        const std::string line = fmt::format("PlayerDataManager.Instance.Player.PlayerSkinID{}", thisSkinId);
        engine::Log::Info(line);
        engine::Log::Info(line);
    }
    // Comes after the new id is set, so that the refresh can show the new choice.
    if (auto* dialog = SkinSelectDialog.Get()) dialog->UpdateSceneWithCurrentSkinStatus();
}

}  // namespace Kestrova::UI
