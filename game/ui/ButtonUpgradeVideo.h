#pragma once
// The free companion of a coin upgrade button: one level for nothing (no coins, no advert),
// then it gives way to its coin button. At the top level it does nothing and stays.

#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneObject.h"
#include "ui/ButtonBase.h"
#include "ui/UpgradeKind.h"

namespace Kestrova::UI {

class ButtonUpgradeVideo : public ButtonBase {
public:
    void Awake() override;
    void Levelup();
    void VideoLevelUp() { Levelup(); }

protected:
    explicit ButtonUpgradeVideo(const UpgradeKind& kind) : m_Kind(kind) {}

    // The scene object of the matching coin button.
    engine::Ref<engine::SceneObject> coinButton;

private:
    const UpgradeKind& m_Kind;
};

class ButtonUpgradeVideoPower : public ButtonUpgradeVideo {
public:
    ButtonUpgradeVideoPower() : ButtonUpgradeVideo(UpgradeKind::POWER) {}
    static void Describe(engine::Fields<ButtonUpgradeVideoPower>& f);
};

class ButtonUpgradeVideoSpeed : public ButtonUpgradeVideo {
public:
    ButtonUpgradeVideoSpeed() : ButtonUpgradeVideo(UpgradeKind::SPEED) {}
    static void Describe(engine::Fields<ButtonUpgradeVideoSpeed>& f);
};

class ButtonUpgradeVideoEarning : public ButtonUpgradeVideo {
public:
    ButtonUpgradeVideoEarning() : ButtonUpgradeVideo(UpgradeKind::EARNING) {}
    static void Describe(engine::Fields<ButtonUpgradeVideoEarning>& f);
};

}  // namespace Kestrova::UI
