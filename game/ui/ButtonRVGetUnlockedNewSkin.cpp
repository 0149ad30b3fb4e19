/*
 * Turns a watched rewarded video into ownership of the skin the dialog offers. The skin id is read
 * from the dialog when the video ends, not at the tap, and GetSkin checks it before storing
 * anything. On success it saves ownership, sets the worn skin, tells the dialog and then hides the
 * button's own object. The publisher's callbacks hold a Ref to the button and do nothing once that
 * is empty.
 */
#include "ui/ButtonRVGetUnlockedNewSkin.h"
#include "engine/core/ReflectJson.h"

#include "dialogs/UnlockedNewSkinDialog.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "manager/PlayerDataManager.h"
#include "manager/PlayerSkinManager.h"
#include "ui/SceneButtonBinding.h"
#include "util/EncryptedPrefs.h"

namespace Kestrova::UI {

void ButtonRVGetUnlockedNewSkin::Describe(engine::Fields<ButtonRVGetUnlockedNewSkin>& f)
{
    f.Field("playerSkinManager", &ButtonRVGetUnlockedNewSkin::playerSkinManager)
        .Field("unlockedNewSkinDialog", &ButtonRVGetUnlockedNewSkin::unlockedNewSkinDialog)
        .Field("noThanksButton", &ButtonRVGetUnlockedNewSkin::noThanksButton);
}

void ButtonRVGetUnlockedNewSkin::Awake()
{
    ButtonBase::Awake();
    BindSceneClick(*this, [this] { OnClickButtonRVGetUnlockedNewSkin(); });
}

void ButtonRVGetUnlockedNewSkin::Start()
{
    engine::Ref<ButtonRVGetUnlockedNewSkin> self = this;
    m_VideoLoaded = engine::Platform::Publisher().SubscribeRewardedVideoLoaded([self] {
        if (auto* me = self.Get()) me->ReadyNextRV(true);
    });
}

void ButtonRVGetUnlockedNewSkin::OnClickButtonRVGetUnlockedNewSkin()
{
    engine::Log::Info("呼ばれてる");
    engine::Ref<ButtonRVGetUnlockedNewSkin> self = this;
    engine::Platform::Publisher().ShowRewardedVideo(Dialogs::UnlockedNewSkinDialog::UNLOCK_PLACEMENT,
                                                    [self](bool success) {
                                                        if (auto* me = self.Get()) me->GetSkin(success);
                                                    });
}

void ButtonRVGetUnlockedNewSkin::GetSkin(bool callback)
{
    if (!callback) return;
    Dialogs::UnlockedNewSkinDialog* dialog = unlockedNewSkinDialog.Get();
    // Valid ids run from 1 to SKIN_COUNT inclusive. An id of 0 is refused here, before an
    // ownership key is made from it or the player is told to wear it.
    if (!dialog || dialog->SkinId < 1 || dialog->SkinId > Manager::PlayerSkinManager::SKIN_COUNT) {
        engine::EngineErrorF("ButtonRVGetUnlockedNewSkin on \"{}\": no skin is on offer; nothing is won",
                             GetSceneObject().Name());
        return;
    }
    engine::Log::Info("通った");
    EncryptedPrefs::SaveBool(Manager::PlayerSkinManager::OwnershipKey(dialog->SkinId), true);
    // Ownership is already saved, so without a profile the skin is still won but not put on.
    if (auto* manager = Manager::PlayerDataManager::Instance(); manager && manager->Player())
        manager->Player()->SetPlayerSkinID(dialog->SkinId);
    dialog->GotSkin();
    // Comes last because it switches off the object this method belongs to; by now the win is
    // stored and the dialog has been told.
    GetSceneObject().SetActive(false);
}

void ButtonRVGetUnlockedNewSkin::ReadyNextRV(bool callback)
{
    // A false report leaves the button as it is; it does not switch it off.
    if (!callback) return;
    engine::Log::Info("通ってる");
    if (button) button->interactable = true;
}

}  // namespace Kestrova::UI
