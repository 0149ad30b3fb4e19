#pragma once
// The fever gauge of the in-play overlay. The bar shows itself while the gauge holds
// anything worth showing and slips away when it runs dry; during a fever it glows yellow
// and gives a little jolt. At the end of the level it fades out. Players on the very
// first level of the classic onboarding have enough to learn and get no bar at all.

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"

namespace engine {
class CanvasGroup;
class Image;
}  // namespace engine

class FeverView : public engine::Component {
public:
    // Below this gauge value the bar is faded out.
    static constexpr float FADE_THRESHOLD = 0.05f;
    static constexpr float FADE_IN_SECONDS = 0.1f;
    static constexpr float FADE_OUT_SECONDS = 0.05f;
    static constexpr float END_FADE_SECONDS = 0.5f;
    static constexpr float PUNCH_AMOUNT = 0.1f;
    static constexpr float PUNCH_SECONDS = 0.4f;
    static constexpr engine::Color NORMAL_COLOR{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr engine::Color FEVER_COLOR{0.98f, 1.0f, 0.31f, 1.0f};

    engine::Ref<engine::Image> m_FillImage;

    static void Describe(engine::Fields<FeverView>& f);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The fade a gauge value asks for: its target alpha and its length in seconds.
    struct Fade {
        float alpha;
        float seconds;
        bool operator==(const Fade&) const = default;
    };
    static Fade FadeFor(float gauge);

private:
    void OnFeverUpdated(float value);
    void OnFeverStart();
    void OnFeverStop();
    void OnLevelEnd();

    engine::Ref<engine::CanvasGroup> m_CanvasGroup;
    engine::Subscription m_UpdatedSubscription;
    engine::Subscription m_StartSubscription;
    engine::Subscription m_StopSubscription;
    engine::Subscription m_FailedSubscription;
    engine::Subscription m_CompleteSubscription;
};
