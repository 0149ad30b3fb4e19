/*
 * Defines the three UpgradeKind records and the two visible effects of a new level. Buttons and
 * level labels reach the profile through a record's member pointers, so they need no branch for
 * which level to read, set or follow. Scene objects are looked up by name at each call and skipped
 * when absent.
 */
#include "ui/UpgradeKind.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "views/UiParticleBurst.h"
#include "util/parameter/Datas.h"

#include <string>

namespace Kestrova::UI {

using Model::Player;

// Values follow the field order of the struct; the two closing flags are isPower and isSpeed, and
// swapping them would still compile. The limit is 18 - 1 = 17, as buying from 17 reaches 18.
const UpgradeKind UpgradeKind::POWER{&Player::LevelPower, &Player::SetLevelPower, &Player::ObservableLevelPower,
                                     MAX_LEVEL_POWER - 1,  "particle_button_power", "ButtonUpgradeVideoPower",
                                     true, false};
const UpgradeKind UpgradeKind::SPEED{&Player::LevelHp, &Player::SetLevelHp, &Player::ObservableLevelHp,
                                     LAST_BUYABLE,     "particle_button_speed", "ButtonUpgradeVideoSpeed",
                                     false, true};
const UpgradeKind UpgradeKind::EARNING{&Player::LevelEarning, &Player::SetLevelEarning, &Player::ObservableLevelEarning,
                                       LAST_BUYABLE, "particle_button_earnings", "ButtonUpgradeVideoEarning",
                                       false, false};

void UpgradeKind::PlayParticle() const
{
    engine::SceneObject* object = engine::World::Current().Find(particle);
    if (!object) return;
    if (auto* effect = object->GetComponent<engine::ParticleSystem>()) effect->Play();
    if (auto* burst = object->GetComponent<UiParticleBurst>()) burst->Play();
}

// GetHpRate is given no level, so callers store the new level before they call this.
void UpgradeKind::ShowCurrentPlayerHp()
{
    if (engine::SceneObject* object = engine::World::Current().Find(CURRENT_PLAYER_HP))
        if (auto* text = object->GetComponent<engine::Text>()) text->text = std::to_string(Util::Parameter::Datas::GetHpRate());
}

}  // namespace Kestrova::UI
