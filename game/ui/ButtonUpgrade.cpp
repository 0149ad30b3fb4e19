/*
 * Runs a coin upgrade button from two subscriptions and one tap handler. Awake ties the money to
 * the look, the level to both cost and look, and the tap to Levelup. Levelup writes the new money
 * and level into the profile and leaves the button's redraw to those subscriptions. The
 * UpgradeKind given to the constructor supplies the member pointers, so the same code serves
 * power, speed and earning.
 */
#include "ui/ButtonUpgrade.h"

#include "engine/core/ReflectJson.h"

#include "blockfield/TextEx.h"
#include "engine/reactive/SubscriptionHolder.h"
#include "extensions/ButtonExtensions.h"
#include "manager/PlayerDataManager.h"
#include "util/AmountFormat.h"
#include "util/parameter/Datas.h"
#include "util/parameter/ParameterConstants.h"

namespace Kestrova::UI {

using Util::Constants::IMAGE_NAME;
using Util::Parameter::Datas;

namespace {
Model::Player* CurrentPlayer()
{
    auto* profile = Manager::PlayerDataManager::Instance();
    return profile ? profile->Player() : nullptr;
}
}  // namespace

void ButtonUpgrade::Awake()
{
    ButtonBase::Awake();
    // With no player nothing is subscribed, but the tap is still bound; Levelup then returns
    // before it changes anything.
    if (Model::Player* player = CurrentPlayer()) {
        engine::AddTo(player->ObservableMoney.Subscribe([this](const std::int64_t&) { UpdateDisabuleButton(); }),
                      &GetSceneObject());
        engine::AddTo((player->*m_Kind.observable).Subscribe([this](const int&) {
            // The cost goes in first: for power at level 18 UpdateDisabuleButton overwrites it
            // with MAX_TEXT. In the other order the cost would replace that text.
            UpdateTextCost();
            UpdateDisabuleButton();
        }),
                      &GetSceneObject());
    }
    Extensions::ButtonExtensions::OnOneClick(button, [this] { Levelup(); });
}

int ButtonUpgrade::Level() const
{
    Model::Player* player = CurrentPlayer();
    return player ? (player->*m_Kind.level)() : 1;
}

void ButtonUpgrade::UpdateTextCost()
{
    if (auto* text = textCost.Get()) text->text = Util::AmountFormat::Format(Datas::GetCost(Level()));
}

void ButtonUpgrade::SetLook(bool enabled, float alpha)
{
    if (auto* body = buttonCommon.Get()) body->SetSprite(enabled ? IMAGE_NAME::COMMON_BUTTON_ON : IMAGE_NAME::COMMON_BUTTON_OFF);
    if (auto* icon = buttonUpgrade.Get()) icon->SetSprite(enabled ? IMAGE_NAME::UPGRADE_ON : IMAGE_NAME::UPGRADE_OFF);
    if (auto* text = textCost.Get()) Util::TextEx::SetTextAlpha(*text, alpha);
}

void ButtonUpgrade::UpdateDisabuleButton()
{
    const int level = Level();
    if (m_Kind.isPower && level >= UpgradeKind::MAX_LEVEL_POWER) {
        SetLook(false, MAX_ALPHA);
        if (auto* text = textCost.Get()) text->text = MAX_TEXT;
        return;
    }
    // Power has a buyLimit of 17, so level 17 can still be bought from and level 18 is caught
    // above. Speed and earning have 998; at 999 they merely look disabled and keep a cost on the
    // label.
    const bool enabled = Datas::IsOverCost(level) && level <= m_Kind.buyLimit;
    SetLook(enabled, enabled ? ENABLED_ALPHA : DISABLED_ALPHA);
}

void ButtonUpgrade::Levelup()
{
    SaveTapTop();
    Model::Player* player = CurrentPlayer();
    // Read once, so the check, the price and the new level agree: from level 5 the cost of level 5
    // is paid and level 6 is set.
    const int level = Level();
    if (!player || !Datas::IsOverCost(level) || level > m_Kind.buyLimit) return;
    m_Kind.PlayParticle();
    player->SetMoney(player->Money() - Datas::GetCost(level));
    (player->*m_Kind.setLevel)(level + 1);
    if (m_Kind.isSpeed) UpgradeKind::ShowCurrentPlayerHp();
}

void ButtonUpgradePower::Describe(engine::Fields<ButtonUpgradePower>& f)
{
    DescribeUpgrade(f);
}

void ButtonUpgradeSpeed::Describe(engine::Fields<ButtonUpgradeSpeed>& f)
{
    DescribeUpgrade(f);
}

void ButtonUpgradeEarning::Describe(engine::Fields<ButtonUpgradeEarning>& f)
{
    DescribeUpgrade(f);
}

}  // namespace Kestrova::UI
