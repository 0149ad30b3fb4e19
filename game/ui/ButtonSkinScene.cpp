/*
 * Leaves the top menu for the skin scene. OnClick logs and saves the tap before the load begins,
 * while OnepSkinSelectScene does only the scene change, so calling it directly records no tap.
 */
#include "ui/ButtonSkinScene.h"

#include "dialogs/DialogId.h"
#include "dialogs/ResultDialog.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "extensions/ButtonExtensions.h"
#include "manager/DialogManager.h"
#include "util/EncryptedPrefs.h"
#include "util/KEY.h"
#include "util/SceneNames.h"

namespace Kestrova::UI {

using Util::Constants::KEY;

void ButtonSkinScene::Awake()
{
    ButtonBase::Awake();
    Extensions::ButtonExtensions::OnOneClick(button, [this] { OnClick(); });
}

void ButtonSkinScene::OnClick()
{
    engine::Log::Info("OnOneClick " + GetSceneObject().Name());
    EncryptedPrefs::SaveBool(KEY::IS_BUTTON_TAP_TOP, true);
    Vibrate();
    OnepSkinSelectScene();
}

void ButtonSkinScene::OnepSkinSelectScene()
{
    // A missing dialog manager skips the hiding but not the load below.
    if (auto* dialogs = Manager::DialogManager::Instance()) dialogs->Hide(Dialogs::DialogId::TopDialog);
    Dialogs::ResultDialog::LoadScene(Util::SceneNames::SKIN);
}

}  // namespace Kestrova::UI
