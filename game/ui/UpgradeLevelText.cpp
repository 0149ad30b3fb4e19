/*
 * Chooses an UpgradeKind from the "upgrade" string in Awake and subscribes the Text on its own
 * object to that kind's level. Each published level rewrites the whole text, so level 7 reads "Lv.
 * 7".
 */
#include "ui/UpgradeLevelText.h"

#include "engine/core/ReflectJson.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/reactive/SubscriptionHolder.h"
#include "engine/ui/Text.h"
#include "manager/PlayerDataManager.h"
#include "ui/UpgradeKind.h"

#include <fmt/format.h>

namespace Kestrova::UI {

void UpgradeLevelText::Awake()
{
    // The match is exact and case-sensitive: "Power" ends as null and is reported below.
    const UpgradeKind* kind = upgrade == "power"     ? &UpgradeKind::POWER
                              : upgrade == "speed"   ? &UpgradeKind::SPEED
                              : upgrade == "earning" ? &UpgradeKind::EARNING
                                                     : nullptr;
    if (!kind) {
        engine::EngineErrorF("UpgradeLevelText on \"{}\": unknown upgrade \"{}\" (power, speed or earning)",
                             GetSceneObject().Name(), upgrade);
        return;
    }
    auto* profile = Manager::PlayerDataManager::Instance();
    Model::Player* player = profile ? profile->Player() : nullptr;
    auto* text = GetSceneObject().GetComponent<engine::Text>();
    // Without a player or a Text the method ends quietly and no subscription is made.
    if (!player || !text) return;
    // The callback outlives this method, so it holds a Ref and checks it at each level instead of
    // keeping the raw pointer.
    engine::Ref<engine::Text> label = text;
    engine::AddTo((player->*kind->observable).Subscribe([label](const int& level) {
        if (auto* t = label.Get()) t->text = fmt::format(FORMAT, level);
    }),
                  &GetSceneObject());
}

void UpgradeLevelText::Describe(engine::Fields<UpgradeLevelText>& f)
{
    f.Field("upgrade", &UpgradeLevelText::upgrade);
}

}  // namespace Kestrova::UI
