/*
 * Trades a watched rewarded video for coins on the skin screen. A tap starts the video and its
 * result comes back to GetCoin, which pays at once and leaves only the flying coins and the
 * counter to a coroutine, so the payment does not wait for the animation. ReadyNextRV, reached
 * through the subscription to loaded videos, switches the button on again.
 */
#include "ui/ButtonRVGetCoin.h"
#include "engine/core/ReflectJson.h"

#include "dialogs/SkinSelectDialog.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "manager/PlayerDataManager.h"
#include "ui/ButtonGetSkinRandomly.h"
#include "ui/ResultCoinCurrectEffect.h"
#include "ui/SceneButtonBinding.h"

namespace Kestrova::UI {

void ButtonRVGetCoin::Describe(engine::Fields<ButtonRVGetCoin>& f)
{
    f.Field("CoinEffect", &ButtonRVGetCoin::CoinEffect)
        .Field("SkinSelectDialog", &ButtonRVGetCoin::SkinSelectDialog)
        .Field("buttonGetSkinRandomly", &ButtonRVGetCoin::buttonGetSkinRandomly);
}

void ButtonRVGetCoin::Awake()
{
    ButtonBase::Awake();
    BindSceneClick(*this, [this] { OnClickButtonRVGetCoin(); });
}

void ButtonRVGetCoin::Start() { SubscribeReadyNextRV(); }

void ButtonRVGetCoin::SubscribeReadyNextRV()
{
    // One subscription at a time: a reward renews it rather than stacking another.
    engine::Ref<ButtonRVGetCoin> self = this;
    m_VideoLoaded = engine::Platform::Publisher().SubscribeRewardedVideoLoaded([self] {
        if (auto* me = self.Get()) me->ReadyNextRV(true);
    });
}

void ButtonRVGetCoin::OnClickButtonRVGetCoin()
{
    // The video may end after the button is gone; the callback then finds an empty reference and
    // does nothing.
    engine::Ref<ButtonRVGetCoin> self = this;
    engine::Platform::Publisher().ShowRewardedVideo(Dialogs::SkinSelectDialog::COIN_PLACEMENT, [self](bool success) {
        if (auto* me = self.Get()) me->GetCoin(success);
    });
}

void ButtonRVGetCoin::GetCoin(bool callback)
{
    // Without a success the balance, the button and the subscription stay as they were.
    if (!callback) return;
    if (auto* manager = Manager::PlayerDataManager::Instance(); manager && manager->Player())
        manager->Player()->SetMoney(manager->Player()->Money() + REWARD_COINS);
    StartCoroutine(GetCoinEffect());
    // Switched off before the subscription is renewed; in the other order, a video reported as
    // loaded during the renewal would be undone here.
    if (button) button->interactable = false;
    SubscribeReadyNextRV();
    // Comes after the payment because the shortage marker compares the balance with the price: at
    // a price of 1000, going from 600 to 1100 coins hides it.
    if (auto* purchase = buttonGetSkinRandomly.Get()) purchase->UpdateSkinPrice();
}

engine::Task ButtonRVGetCoin::GetCoinEffect()
{
    co_await engine::WaitForSeconds(COINS_FLY_AFTER);
    if (auto* effect = CoinEffect.Get()) effect->ShowCorrectEffect(FLYING_COINS);
    co_await engine::WaitForSeconds(COUNTER_AFTER_COINS);
    if (auto* dialog = SkinSelectDialog.Get()) dialog->UpdateCurrentCoin();
}

void ButtonRVGetCoin::ReadyNextRV(bool callback)
{
    if (!callback) return;
    engine::Log::Info("通ってる");
    if (button) button->interactable = true;
}

}  // namespace Kestrova::UI
