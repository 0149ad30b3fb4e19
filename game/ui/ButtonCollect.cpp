/*
 * Pays the reward of a won level when the result screen's button is tapped, then leaves for the
 * next scene. The reward is copied from MoneyManager when the button is created, added to the
 * profile on the tap, and the shared amount is then cleared. A coroutine delays the exit, by a
 * time that depends on win or loss, before it hides the dialog and loads the scene.
 */
#include "ui/ButtonCollect.h"
#include "engine/core/ReflectJson.h"
#include "util/Saturating.h"

#include "dialogs/DialogId.h"
#include "dialogs/ResultDialog.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Platform.h"
#include "extensions/ButtonExtensions.h"
#include "manager/AbTestManager.h"
#include "manager/DialogManager.h"
#include "manager/MoneyManager.h"
#include "manager/PlayerDataManager.h"
#include "manager/TutorialManager.h"
#include "util/AppUtil.h"
#include "util/EncryptedPrefs.h"
#include "util/KEY.h"

#include <string>

namespace Kestrova::UI {

using Util::AppUtil;
using Util::Constants::KEY;

void ButtonCollect::Describe(engine::Fields<ButtonCollect>& f)
{
    f.Field("resultCoinCurrectEffect", &ButtonCollect::resultCoinCurrectEffect);
}

void ButtonCollect::Awake()
{
    ButtonBase::Awake();
    // Copied once, so blockDestroyMoney has to hold the full reward before this button is created;
    // later changes to it are not paid.
    m_Reward = Manager::MoneyManager::blockDestroyMoney;
    Extensions::ButtonExtensions::OnOneClick(button, [this] { OnClick(); });
}

void ButtonCollect::OnClick()
{
    engine::Log::Info("OnOneClick " + GetSceneObject().Name());
    // The button stays on screen while Leave waits; this flag keeps a second tap from paying again
    // or starting a second exit.
    if (AppUtil::IS_CLICKED_BUTTON_IN_RESULT) return;
    AppUtil::IS_CLICKED_BUTTON_IN_RESULT = true;

    // Runs on a win or a loss alike, and before the scene changes, so the next scene already reads
    // the new tutorial state.
    if (Manager::TutorialManager::IsFirstPlay()) {
        EncryptedPrefs::SaveBool(KEY::IS_FIRST_PLAY, false);
        EncryptedPrefs::SaveBool(KEY::IS_SECOND_PLAY, true);
    }
    Vibrate();

    if (AppUtil::IS_PLAYER_WON) {
        auto* profile = Manager::PlayerDataManager::Instance();
        if (Model::Player* player = profile ? profile->Player() : nullptr) {
            const std::string label = "PlayerDataManager.Instance.Player.Money";
            engine::Log::Info(label + std::to_string(player->Money()));
            // The sum saturates, so a balance near the top of the 64-bit range stays there and
            // does not wrap to a negative one.
            player->SetMoney(Util::SaturatingAdd<std::int64_t>(player->Money(), m_Reward));
            engine::Log::Info(label + std::to_string(player->Money()));
        } else {
            engine::EngineError("ButtonCollect: no player profile; the reward is not paid");
        }
        Manager::MoneyManager::blockDestroyMoney = 0;
        if (auto* effect = resultCoinCurrectEffect.Get()) effect->ShowCorrectEffect(COIN_COUNT);
    }
    StartCoroutine(Leave());
}

engine::Task ButtonCollect::Leave()
{
    co_await engine::WaitForSeconds(AppUtil::IS_PLAYER_WON ? LEAVE_DELAY_WON : LEAVE_DELAY_LOST);
    // With the switch on, no interstitial is requested at this point.
    if (!Manager::AbTestManager::IsInterstitialBeforeResult_AB) engine::Platform::Publisher().ShowInterstitial();
    if (auto* dialogs = Manager::DialogManager::Instance()) dialogs->Hide(Dialogs::DialogId::ResultDialog);
    Dialogs::ResultDialog::LoadNextScene();
    EncryptedPrefs::SaveBool(KEY::IS_BUTTON_TAP_CORRECT, true);
}

}  // namespace Kestrova::UI
