/*
 * Lets the player pass a lost level in return for a watched rewarded video. OnClick takes the
 * click flag shared with the multiplier button before it asks for the video. OnVideoDone gives the
 * flag back on failure; on success it raises the level count, hides the result dialog and loads
 * the main scene directly, with no waiting coroutine in between.
 */
#include "ui/ButtonRVSkip.h"
#include "util/Saturating.h"

#include "dialogs/DialogId.h"
#include "dialogs/ResultDialog.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "extensions/ButtonExtensions.h"
#include "manager/DialogManager.h"
#include "manager/PlayerDataManager.h"
#include "util/AppUtil.h"
#include "util/EncryptedPrefs.h"
#include "util/KEY.h"
#include "util/SceneNames.h"

namespace Kestrova::UI {

using Dialogs::ResultDialog;
using Util::AppUtil;
using Util::Constants::KEY;

void ButtonRVSkip::Awake()
{
    ButtonBase::Awake();
    Extensions::ButtonExtensions::OnOneClick(button, [this] { OnClick(); });
}

void ButtonRVSkip::OnClick()
{
    if (AppUtil::IS_CLICKED_BUTTON_IN_RESULT) return;
    AppUtil::IS_CLICKED_BUTTON_IN_RESULT = true;
    EncryptedPrefs::SaveString(KEY::TAPPED_VIDEO_BUTTON, ResultDialog::SKIP_PLACEMENT);
    Vibrate();
    engine::Ref<ButtonRVSkip> self = this;
    engine::Platform::Publisher().ShowRewardedVideo(ResultDialog::SKIP_PLACEMENT, [self](bool success) {
        if (auto* me = self.Get()) me->OnVideoDone(success);
    });
}

void ButtonRVSkip::OnVideoDone(bool success)
{
    if (!success) {
        AppUtil::IS_CLICKED_BUTTON_IN_RESULT = false;
        return;
    }
    auto* profile = Manager::PlayerDataManager::Instance();
    // The count goes up by one, say from 41 to 42, and stays at the type's limit instead of
    // overflowing. Without a profile the screen still leaves, with the level unchanged.
    if (Model::Player* player = profile ? profile->Player() : nullptr)
        player->SetLevelCount(Util::SaturatingAdd(player->LevelCount(), 1));
    else
        engine::EngineError("ButtonRVSkip: no player profile; the level is not skipped");
    EncryptedPrefs::SaveBool(KEY::IS_BUTTON_TAP_CORRECT, false);
    if (auto* dialogs = Manager::DialogManager::Instance()) dialogs->Hide(Dialogs::DialogId::ResultDialog);
    ResultDialog::LoadScene(Util::SceneNames::MAIN);
}

}  // namespace Kestrova::UI
