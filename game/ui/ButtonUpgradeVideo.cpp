/*
 * Gives one level on a tap: the handler from Awake stores the button's name, then Levelup raises
 * the level chosen by the UpgradeKind, plays its effect and swaps this object for the coin button.
 */
#include "ui/ButtonUpgradeVideo.h"

#include "engine/core/ReflectJson.h"

#include "extensions/ButtonExtensions.h"
#include "manager/PlayerDataManager.h"
#include "util/EncryptedPrefs.h"
#include "util/KEY.h"

namespace Kestrova::UI {

void ButtonUpgradeVideo::Awake()
{
    ButtonBase::Awake();
    Extensions::ButtonExtensions::OnOneClick(button, [this] {
        SaveTapTop();
        EncryptedPrefs::SaveString(Util::Constants::KEY::TAPPED_VIDEO_BUTTON, m_Kind.videoButtonName);
        Levelup();
    });
}

void ButtonUpgradeVideo::Levelup()
{
    // VideoLevelUp comes here without the click handler, so the flag is stored here too; a tap
    // simply stores it twice.
    SaveTapTop();
    auto* profile = Manager::PlayerDataManager::Instance();
    Model::Player* player = profile ? profile->Player() : nullptr;
    if (!player) return;
    const int level = (player->*m_Kind.level)();
    // A level of 998 still passes and becomes 999; at 999 the method leaves before the swap.
    if (level > UpgradeKind::LAST_BUYABLE) return;
    m_Kind.PlayParticle();
    (player->*m_Kind.setLevel)(level + 1);
    if (m_Kind.isSpeed) UpgradeKind::ShowCurrentPlayerHp();
    if (auto* coin = coinButton.Get()) coin->SetActive(true);
    GetSceneObject().SetActive(false);
}

void ButtonUpgradeVideoPower::Describe(engine::Fields<ButtonUpgradeVideoPower>& f)
{
    // The field name differs by subclass, but all three bind the same inherited coinButton.
    f.Field("buttonUpgradePower", &ButtonUpgradeVideoPower::coinButton);
}

void ButtonUpgradeVideoSpeed::Describe(engine::Fields<ButtonUpgradeVideoSpeed>& f)
{
    f.Field("buttonUpgradeSpeed", &ButtonUpgradeVideoSpeed::coinButton);
}

void ButtonUpgradeVideoEarning::Describe(engine::Fields<ButtonUpgradeVideoEarning>& f)
{
    f.Field("buttonUpgradeEarning", &ButtonUpgradeVideoEarning::coinButton);
}

}  // namespace Kestrova::UI
