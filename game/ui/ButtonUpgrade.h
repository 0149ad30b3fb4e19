#pragma once
// A coin upgrade button of the top menu (power, speed or earning; see UpgradeKind). It shows
// what the next level costs and whether the player can pay it, and redraws whenever the money
// or its level changes. A tap buys one level when the money covers the cost and the level is
// below the top; a disabled look does not block the tap, the purchase checks again.
//
// Every tap stores the "IS_BUTTON_TAP_TOP" flag first, so it never also starts the level.

#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/ButtonBase.h"
#include "ui/UpgradeKind.h"

namespace Kestrova::UI {

class ButtonUpgrade : public ButtonBase {
public:
    static constexpr const char* MAX_TEXT = "Lv. Max";
    static constexpr float ENABLED_ALPHA = 1.0f;
    static constexpr float DISABLED_ALPHA = 0.6f;
    static constexpr float MAX_ALPHA = 0.8f;

    engine::Ref<engine::Text> textCost;
    engine::Ref<engine::Image> buttonCommon;
    engine::Ref<engine::Image> buttonUpgrade;

    template <typename T>
    static void DescribeUpgrade(engine::Fields<T>& f)
    {
        f.Field("textCost", &T::textCost).Field("buttonCommon", &T::buttonCommon).Field("buttonUpgrade", &T::buttonUpgrade);
    }

    void Awake() override;

    void UpdateTextCost();
    void UpdateDisabuleButton();
    void Levelup();

protected:
    explicit ButtonUpgrade(const UpgradeKind& kind) : m_Kind(kind) {}

private:
    int Level() const;
    void SetLook(bool enabled, float alpha);

    const UpgradeKind& m_Kind;
};

class ButtonUpgradePower : public ButtonUpgrade {
public:
    ButtonUpgradePower() : ButtonUpgrade(UpgradeKind::POWER) {}
    static void Describe(engine::Fields<ButtonUpgradePower>& f);
};

class ButtonUpgradeSpeed : public ButtonUpgrade {
public:
    ButtonUpgradeSpeed() : ButtonUpgrade(UpgradeKind::SPEED) {}
    static void Describe(engine::Fields<ButtonUpgradeSpeed>& f);
};

class ButtonUpgradeEarning : public ButtonUpgrade {
public:
    ButtonUpgradeEarning() : ButtonUpgrade(UpgradeKind::EARNING) {}
    static void Describe(engine::Fields<ButtonUpgradeEarning>& f);
};

}  // namespace Kestrova::UI
