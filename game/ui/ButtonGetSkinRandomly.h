#pragma once
// The skin screen's purchase button: one not-owned skin at random for coins, worn at once.
// The price is 250 coins for every skin owned plus 250, so the first purchase costs 500 and
// the last 3000. The draw never gives the highest not-owned id while two or more are left:
// that skin is always the last one won. Too few coins: the price flashes red for 0.75 s and
// nothing is spent; a marker beside the price says so before any tap. With every skin
// owned the button is off and reads "Sold".

#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "ui/ButtonBase.h"

namespace engine {
class SceneObject;
class Text;
}  // namespace engine

namespace Kestrova::Manager {
class PlayerSkinManager;
}
namespace Kestrova::Dialogs {
class SkinSelectDialog;
}

namespace Kestrova::UI {

class ButtonGetSkinRandomly : public ButtonBase {
public:
    static constexpr int PRICE_STEP = 250;
    static constexpr float SHORTAGE_TINT_SECONDS = 0.75f;
    static constexpr const char* SOLD_TEXT = "Sold";

    engine::Ref<Manager::PlayerSkinManager> playerSkinManager;
    engine::Ref<Dialogs::SkinSelectDialog> SkinSelectDialog;
    engine::Ref<engine::SceneObject> ShotageCoin;
    engine::Ref<engine::Text> priceText;
    int price = 0;

    static void Describe(engine::Fields<ButtonGetSkinRandomly>& f);

    void Awake() override;
    void Start() override;

    void UpdateSkinPrice();
    void OnClickButtonGetSkinRandomly();
    void GetSkin();

    // 250 × owned + 250.
    static int PriceFor(int ownedCount) { return PRICE_STEP * ownedCount + PRICE_STEP; }

private:
    engine::Task FlashShortage();
};

}  // namespace Kestrova::UI
