#pragma once
// The screen after every level, and the only way back into play.
//
// A won level shows its headline, the coins it earned and the player's money, and (with
// flip goals in play) the stage's objectives with a check mark on each one reached. When a
// rewarded video is ready an arrow swings over the multiplier gauge and the video button
// offers the reward times the zone under the arrow (×8 in the middle, ×4, ×2 at the ends);
// the plain collect button only appears after a moment, so the offer is seen first. A lost
// level shows a hint, the retry button after the same moment and, with a video ready, the
// button that skips the level for a video.
//
// Whatever the player taps, the screen ends in a scene load: the main scene again (the next
// level after a win, the same one after a loss) or the new-skin offer when the skin-unlock
// countdown is full. The first tap accepted wins: IS_CLICKED_BUTTON_IN_RESULT blocks the
// other buttons and stops the arrow, and only a video that was not watched frees them again.
//
// The dialog works on its own: on creation (outcome, reward, video panels, the skin
// countdown), before its first frame (the objectives block), every frame (the amount under
// the arrow) and through its timed sequences. The buttons are ButtonCollect,
// ButtonRVMultiplier and ButtonRVSkip on the template's buttons.

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"

#include <cstdint>
#include <optional>
#include <string>

namespace engine {
class SceneObject;
class Text;
}  // namespace engine

namespace Kestrova::Dialogs {

class ResultDialog : public engine::Component {
public:
    // The arrow swings between -ARROW_SWING and +ARROW_SWING (local x on the gauge).
    static constexpr float ARROW_SWING = 230.0f;
    static constexpr float ARROW_LEG_SECONDS = 1.6f;
    static constexpr float X8_HALF_WIDTH = 96.0f;
    static constexpr float X4_HALF_WIDTH = 168.0f;
    // How long the plain collect and retry buttons wait while a video is on offer.
    static constexpr double BUTTON_DELAY_WITH_RV = 1.5;
    static constexpr double BUTTON_DELAY_WITHOUT_RV = 0.01;

    static constexpr const char* MULTIPLIER_BUTTON_PLACEMENT = "RVGetMultiplierCoin";
    static constexpr const char* MULTIPLIER_VIDEO_PLACEMENT = "RVResultMultiplier";
    static constexpr const char* SKIP_PLACEMENT = "RVResultSkiptheLevel";
    static constexpr const char* ARROW_TAG = "RVGaugeArrow";
    static constexpr const char* EXTRA_COINS_PARTICLE = "particle_got_extra_coins_by_RV";

    // ---- authored on the template ----
    engine::Ref<engine::Text> gotRewards;
    engine::Ref<engine::Text> currentMoney;
    engine::Ref<engine::SceneObject> contentsFailed;
    engine::Ref<engine::SceneObject> RVContentsFailed;
    engine::Ref<engine::SceneObject> contentsCompleted;
    engine::Ref<engine::SceneObject> TextCompleted;
    engine::Ref<engine::SceneObject> TextPerfectLanding;
    engine::Ref<engine::SceneObject> TextSafeLanding;
    engine::Ref<engine::SceneObject> RVContentsCompleted;
    engine::Ref<engine::SceneObject> TextDontHitYourHead;
    engine::Ref<engine::SceneObject> TextLandOnYourFeet;
    engine::Ref<engine::SceneObject> ButtonRetry;
    engine::Ref<engine::SceneObject> ResultArrow;
    engine::Ref<engine::Text> RVBairitsuText;
    engine::Ref<engine::Text> TextGetNormalReward;
    engine::Ref<engine::SceneObject> ButtonGetNormalReward;
    engine::Ref<engine::SceneObject> FlipCountWrapperObject;
    engine::Ref<engine::Text> FlipCountObjective1;
    engine::Ref<engine::Text> FlipCountObjective2;
    engine::Ref<engine::SceneObject> FlipCountObjectiveObject1;
    engine::Ref<engine::SceneObject> FlipCountObjectiveObject2;
    engine::Ref<engine::SceneObject> FlipCountCheckMark1;
    engine::Ref<engine::SceneObject> FlipCountCheckMark2;
    engine::Ref<engine::SceneObject> FlipCountBonusCoin1;
    engine::Ref<engine::SceneObject> FlipCountBonusCoin2;
    engine::Ref<engine::SceneObject> FaderBehindReward;

    // ---- state ----
    bool isMovingArrow = true;
    bool isComplete = false;
    bool isReadyRV = false;
    // The reward shown; the victory reward is an int kept in a 64-bit field.
    std::int64_t coin = 0;

    static void Describe(engine::Fields<ResultDialog>& f);

    void Awake() override;
    void Start() override;
    void Update() override;

    // ---- the rules on their own ----
    // The multiplier shown for the arrow at local x, nothing outside the gauge.
    static std::optional<int> ShownMultiplier(float x);
    // The multiplier a watched video pays for the arrow at local x (×2 outside the gauge).
    static int PaidMultiplier(float x);
    // The skin-unlock countdown after a win that raised the level counter to levelCount.
    static float NextSkinUnlockCountDown(int levelCount, float countDown);
    // Coins as the player reads them, grouped for the player's language ("1,234,567", "1.234.567").
    static std::string FormatCoins(std::int64_t amount);
    // The scene the collect and multiplier paths go to, resetting the skin countdown when
    // it is the new-skin offer.
    static std::string TakeNextSceneName();
    // Loads TakeNextSceneName() through the game's scene manager.
    static void LoadNextScene();
    // Loads a scene through the game's scene manager (the world's loader without one).
    static void LoadScene(const std::string& sceneName);

private:
    void ReportMissingReferences() const;
    engine::Task Completed();
    engine::Task Failed();
    engine::Task MoveToLeft();
    engine::Task MoveToRight();
    void MoveArrowTo(float x);
    void UpdateSkinUnlockCountDown();
    void ShowCheckMark(const engine::Ref<engine::SceneObject>& checkMark, float delaySeconds);
};

}  // namespace Kestrova::Dialogs
