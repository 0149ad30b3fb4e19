/*
 * Pays the level reward times the gauge multiplier after a rewarded video, then leaves the result
 * screen. Awake captures the reward and looks up the arrow, OnClick takes the click flag and
 * starts the video, and OnVideoDone either gives the flag back or pays and starts Leave. After a
 * success nothing here clears the flag, so further taps on this button are ignored while Leave
 * waits.
 */
#include "ui/ButtonRVMultiplier.h"
#include "engine/core/ReflectJson.h"
#include "util/Saturating.h"

#include "dialogs/DialogId.h"
#include "dialogs/ResultDialog.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/tween/Tween.h"
#include "extensions/ButtonExtensions.h"
#include "manager/DialogManager.h"
#include "manager/MoneyManager.h"
#include "manager/PlayerDataManager.h"
#include "util/AppUtil.h"
#include "util/EncryptedPrefs.h"
#include "util/KEY.h"

#include <string>

namespace Kestrova::UI {

using Dialogs::ResultDialog;
using Util::AppUtil;
using Util::Constants::KEY;

void ButtonRVMultiplier::Describe(engine::Fields<ButtonRVMultiplier>& f)
{
    f.Field("resultCoinCurrectEffect", &ButtonRVMultiplier::resultCoinCurrectEffect)
        .Field("ResultArrow", &ButtonRVMultiplier::ResultArrow);
}

void ButtonRVMultiplier::Awake()
{
    ButtonBase::Awake();
    // The reward is copied now; OnVideoDone multiplies this copy and leaves the shared amount
    // alone until it clears it.
    EarnedCoin = Manager::MoneyManager::blockDestroyMoney;
    RVGaugeArrowTransform = engine::World::Current().FindWithTag(ResultDialog::ARROW_TAG);
    if (!RVGaugeArrowTransform)
        engine::EngineErrorF("ButtonRVMultiplier on \"{}\": no active object tagged \"{}\"; a watched video pays x2",
                             GetSceneObject().Name(), ResultDialog::ARROW_TAG);
    Extensions::ButtonExtensions::OnOneClick(button, [this] { OnClick(); });
}

void ButtonRVMultiplier::OnClick()
{
    engine::Log::Info("OnOneClick " + GetSceneObject().Name());
    // The flag is tested and set before the video is requested, so a second tap, here or on
    // another button that checks the flag, does not start another video.
    if (AppUtil::IS_CLICKED_BUTTON_IN_RESULT) return;
    AppUtil::IS_CLICKED_BUTTON_IN_RESULT = true;
    EncryptedPrefs::SaveString(KEY::TAPPED_VIDEO_BUTTON, ResultDialog::MULTIPLIER_BUTTON_PLACEMENT);
    Vibrate();
    engine::Ref<ButtonRVMultiplier> self = this;
    engine::Platform::Publisher().ShowRewardedVideo(ResultDialog::MULTIPLIER_VIDEO_PLACEMENT, [self](bool success) {
        if (auto* me = self.Get()) me->OnVideoDone(success);
    });
}

void ButtonRVMultiplier::OnVideoDone(bool success)
{
    if (!success) {
        // Gives the flag back so that the video can be tried again; the captured reward has not
        // been multiplied yet.
        AppUtil::IS_CLICKED_BUTTON_IN_RESULT = false;
        return;
    }
    // Without an arrow, x is placed one unit beyond the swing, a position the arrow does not
    // reach, to get the x2 that Awake's error message announces.
    const float x = RVGaugeArrowTransform ? RVGaugeArrowTransform->GetTransform().LocalPosition().x
                                          : ResultDialog::ARROW_SWING + 1.0f;
    // The product replaces the captured reward, so this must run once per reward: 50 at x2 becomes
    // 100, and a second pass would multiply the 100. Both this and the addition below stop at the
    // type's limit instead of overflowing.
    EarnedCoin = Util::SaturatingMultiply<std::int64_t>(EarnedCoin, ResultDialog::PaidMultiplier(x));

    auto* profile = Manager::PlayerDataManager::Instance();
    if (Model::Player* player = profile ? profile->Player() : nullptr) {
        const std::string label = "PlayerDataManager.Instance.Player.Money";
        engine::Log::Info(label + std::to_string(player->Money()));
        player->SetMoney(Util::SaturatingAdd<std::int64_t>(player->Money(), EarnedCoin));
        engine::Log::Info(label + std::to_string(player->Money()));
    } else {
        engine::EngineError("ButtonRVMultiplier: no player profile; the reward is not paid");
    }
    // Code that reads the shared reward after this finds 0 and not the amount handled here.
    Manager::MoneyManager::blockDestroyMoney = 0;

    if (engine::SceneObject* particle = engine::World::Current().Find(ResultDialog::EXTRA_COINS_PARTICLE)) {
        if (auto* effect = particle->GetComponent<engine::ParticleSystem>()) effect->Play();
    }
    // Left running, the tween would keep moving the arrow during the waits in Leave.
    if (engine::SceneObject* arrow = ResultArrow.Get()) engine::Tween::Kill(arrow->GetTransform());
    StartCoroutine(Leave());
}

engine::Task ButtonRVMultiplier::Leave()
{
    co_await engine::WaitForSeconds(COINS_DELAY);
    if (auto* effect = resultCoinCurrectEffect.Get()) effect->ShowCorrectEffect(COIN_COUNT);
    // Together with the first wait, this puts the scene change about 0.5 + 1.2 = 1.7 s after the
    // video ends.
    co_await engine::WaitForSeconds(LEAVE_DELAY);
    EncryptedPrefs::SaveBool(KEY::IS_BUTTON_TAP_CORRECT, false);
    if (auto* dialogs = Manager::DialogManager::Instance()) dialogs->Hide(Dialogs::DialogId::ResultDialog);
    ResultDialog::LoadNextScene();
}

}  // namespace Kestrova::UI
