#pragma once
// The offline-earnings dialog's plain collect: pays the offline amount once. The amount is
// the one waiting when the button was created, and its label shows it in place of
// "{earned-coin}".

#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Text.h"
#include "ui/ButtonBase.h"

#include <cstdint>

namespace Kestrova::UI {

class ButtonResumeCollect : public ButtonBase {
public:
    engine::Ref<engine::Text> gotRewards;

    static void Describe(engine::Fields<ButtonResumeCollect>& f);

    void Awake() override;
    void Start() override;

    std::int64_t Coin() const { return m_Coin; }

private:
    void OnClick();

    std::int64_t m_Coin = 0;
};

}  // namespace Kestrova::UI
