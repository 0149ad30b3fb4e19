#pragma once
// The offline-earnings dialog's triple collect: pays three times the offline amount waiting
// when the button was created, and shows that in its label in place of "{earned-coin}". It
// is offered as a video button but pays at once; no video is shown.

#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Text.h"
#include "ui/ButtonBase.h"

#include <cstdint>

namespace Kestrova::UI {

class ButtonVideResumeCollect : public ButtonBase {
public:
    static constexpr int MULTIPLIER = 3;

    engine::Ref<engine::Text> gotRewards;
    std::int64_t coin = 0;

    static void Describe(engine::Fields<ButtonVideResumeCollect>& f);

    void Awake() override;
    void Start() override;
    void VideoGetMoney();

private:
    void OnClick();
};

}  // namespace Kestrova::UI
