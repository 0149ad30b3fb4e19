/*
 * Runs the screen shown after a round. Awake() picks the won or lost branch from
 * AppUtil::IS_PLAYER_WON, and a coroutine lays out that branch and reveals its button after a
 * delay. On a win two more coroutines swing an arrow over a gauge while Update() turns its
 * position into the multiplied reward, until IS_CLICKED_BUTTON_IN_RESULT stops both. Start() fills
 * in the flip objectives. A win also advances the skin countdown, which TakeNextSceneName() later
 * reads to choose the scene to load.
 */
#include "dialogs/ResultDialog.h"
#include "engine/core/ReflectJson.h"

#include "dialogs/DialogId.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "localization/Localize.h"
#include "manager/AbTestManager.h"
#include "manager/MoneyManager.h"
#include "manager/ObjectivesManager.h"
#include "manager/PlayerDataManager.h"
#include "manager/SceneManager.h"
#include "manager/TutorialManager.h"
#include "util/AmountFormat.h"
#include "util/AppUtil.h"
#include "util/EncryptedPrefs.h"
#include "util/KEY.h"
#include "util/SceneNames.h"

#include <fmt/format.h>

#include <cmath>
#include <locale>
#include <utility>

namespace Kestrova::Dialogs {

using Manager::AbTestManager;
using Util::AppUtil;
using Util::Constants::KEY;

namespace {

// An unset reference is skipped quietly here and in SetText(), since ReportMissingReferences() has
// already logged it.
void SetActive(const engine::Ref<engine::SceneObject>& object, bool active)
{
    if (auto* o = object.Get()) o->SetActive(active);
}

void SetText(const engine::Ref<engine::Text>& label, std::string text)
{
    if (auto* t = label.Get()) t->text = std::move(text);
}

// Null when no PlayerDataManager exists or it has no player, so callers check before use.
Model::Player* Profile()
{
    auto* manager = Manager::PlayerDataManager::Instance();
    return manager ? manager->Player() : nullptr;
}

// Without an ObjectivesManager the value is 0, which the screen then shows as the goal.
int ObjectiveValue(int index)
{
    auto* objectives = Manager::ObjectivesManager::Instance();
    return objectives ? objectives->GetObjectiveValueByIndex(index) : 0;
}

int CompletedObjectives()
{
    auto* objectives = Manager::ObjectivesManager::Instance();
    return objectives ? objectives->GetCompletedObjectiveCount() : 0;
}


}  // namespace

void ResultDialog::Describe(engine::Fields<ResultDialog>& f)
{
    f.Field("gotRewards", &ResultDialog::gotRewards)
        .Field("currentMoney", &ResultDialog::currentMoney)
        .Field("contentsFailed", &ResultDialog::contentsFailed)
        .Field("RVContentsFailed", &ResultDialog::RVContentsFailed)
        .Field("contentsCompleted", &ResultDialog::contentsCompleted)
        .Field("TextCompleted", &ResultDialog::TextCompleted)
        .Field("TextPerfectLanding", &ResultDialog::TextPerfectLanding)
        .Field("TextSafeLanding", &ResultDialog::TextSafeLanding)
        .Field("RVContentsCompleted", &ResultDialog::RVContentsCompleted)
        .Field("TextDontHitYourHead", &ResultDialog::TextDontHitYourHead)
        .Field("TextLandOnYourFeet", &ResultDialog::TextLandOnYourFeet)
        .Field("ButtonRetry", &ResultDialog::ButtonRetry)
        .Field("ResultArrow", &ResultDialog::ResultArrow)
        .Field("RVBairitsuText", &ResultDialog::RVBairitsuText)
        .Field("TextGetNormalReward", &ResultDialog::TextGetNormalReward)
        .Field("ButtonGetNormalReward", &ResultDialog::ButtonGetNormalReward)
        .Field("FlipCountWrapperObject", &ResultDialog::FlipCountWrapperObject)
        .Field("FlipCountObjective1", &ResultDialog::FlipCountObjective1)
        .Field("FlipCountObjective2", &ResultDialog::FlipCountObjective2)
        .Field("FlipCountObjectiveObject1", &ResultDialog::FlipCountObjectiveObject1)
        .Field("FlipCountObjectiveObject2", &ResultDialog::FlipCountObjectiveObject2)
        .Field("FlipCountCheckMark1", &ResultDialog::FlipCountCheckMark1)
        .Field("FlipCountCheckMark2", &ResultDialog::FlipCountCheckMark2)
        .Field("FlipCountBonusCoin1", &ResultDialog::FlipCountBonusCoin1)
        .Field("FlipCountBonusCoin2", &ResultDialog::FlipCountBonusCoin2)
        .Field("FaderBehindReward", &ResultDialog::FaderBehindReward);
}

// Logs one error per unset reference and carries on, because the code using these references
// tolerates null. FlipCountBonusCoin1 and FlipCountBonusCoin2 are not in the list, so leaving them
// unset raises no error.
void ResultDialog::ReportMissingReferences() const
{
    const std::pair<const char*, bool> required[] = {
        {"gotRewards", bool(gotRewards)},
        {"currentMoney", bool(currentMoney)},
        {"contentsFailed", bool(contentsFailed)},
        {"RVContentsFailed", bool(RVContentsFailed)},
        {"contentsCompleted", bool(contentsCompleted)},
        {"TextCompleted", bool(TextCompleted)},
        {"TextPerfectLanding", bool(TextPerfectLanding)},
        {"TextSafeLanding", bool(TextSafeLanding)},
        {"RVContentsCompleted", bool(RVContentsCompleted)},
        {"TextDontHitYourHead", bool(TextDontHitYourHead)},
        {"TextLandOnYourFeet", bool(TextLandOnYourFeet)},
        {"ButtonRetry", bool(ButtonRetry)},
        {"ResultArrow", bool(ResultArrow)},
        {"RVBairitsuText", bool(RVBairitsuText)},
        {"TextGetNormalReward", bool(TextGetNormalReward)},
        {"ButtonGetNormalReward", bool(ButtonGetNormalReward)},
        {"FlipCountWrapperObject", bool(FlipCountWrapperObject)},
        {"FlipCountObjective1", bool(FlipCountObjective1)},
        {"FlipCountObjective2", bool(FlipCountObjective2)},
        {"FlipCountObjectiveObject1", bool(FlipCountObjectiveObject1)},
        {"FlipCountObjectiveObject2", bool(FlipCountObjectiveObject2)},
        {"FlipCountCheckMark1", bool(FlipCountCheckMark1)},
        {"FlipCountCheckMark2", bool(FlipCountCheckMark2)},
        {"FaderBehindReward", bool(FaderBehindReward)},
    };
    for (const auto& [field, set] : required)
        if (!set)
            engine::EngineErrorF("ResultDialog on \"{}\": {} is not set; that part of the result screen stays as authored",
                                 GetSceneObject().Name(), field);
}

void ResultDialog::Awake()
{
    ReportMissingReferences();
    // The flag is static and outlives the dialog. Left true from an earlier result, it would stop
    // the amount in the first Update() and end the swing after one leg.
    AppUtil::IS_CLICKED_BUTTON_IN_RESULT = false;

    // The reward is read once; the button text and the multiplied amount both work from this copy,
    // so it has to be set before Completed() is started.
    coin = static_cast<int>(Manager::MoneyManager::blockDestroyMoney);
    Model::Player* player = Profile();
    if (!player) engine::EngineError("ResultDialog: no player profile; showing 0 coins");
    SetText(gotRewards, FormatCoins(coin));
    SetText(currentMoney, FormatCoins(player ? player->Money() : 0));

    auto& publisher = engine::Platform::Publisher();
    engine::Log::Info(std::string("RVは") + (publisher.IsRewardedVideoAvailable() ? "True" : "False"));
    // Kept for the life of the dialog, so the video panel, the arrow and the button delay agree
    // even if availability changes meanwhile. It must be set before the coroutines below, which
    // choose their delay by it.
    isReadyRV = publisher.IsRewardedVideoAvailable();

    // The arrow is laid out once now, so the swing starts from its authored place on the
    // gauge and its local x reads as the gauge position from the first frame on.
    if (auto* arrow = ResultArrow.Get()) engine::RectTransform::FrameOf(*arrow);

    const char* placement = nullptr;
    if (AppUtil::IS_PLAYER_WON) {
        StartCoroutine(Completed());
        // MoveToLeft() tests isComplete and isMovingArrow only after its first leg, so setting
        // them below is early enough. With no video ready the arrow makes that one leg and the
        // chain ends.
        StartCoroutine(MoveToLeft());
        isComplete = true;
        isMovingArrow = isReadyRV;
        SetActive(RVContentsCompleted, isReadyRV);
        // Counts this win towards the next skin. It belongs to the won branch alone, so a lost
        // round leaves the countdown unchanged.
        UpdateSkinUnlockCountDown();
        placement = MULTIPLIER_BUTTON_PLACEMENT;
    } else {
        StartCoroutine(Failed());
        isMovingArrow = false;
        isComplete = false;
        SetActive(RVContentsFailed, isReadyRV);
        placement = SKIP_PLACEMENT;
    }
    publisher.RewardedVideoButtonShown(placement);

    // While IsFirstPlay() holds, the saved flag is left alone. The first result screen opened
    // after that, won or lost, clears it if it is still set.
    if (!Manager::TutorialManager::IsFirstPlay() && Manager::TutorialManager::IsSecondPlay())
        EncryptedPrefs::SaveBool(KEY::IS_SECOND_PLAY, false);
}

void ResultDialog::UpdateSkinUnlockCountDown()
{
    Model::Player* player = Profile();
    if (!player) return;
    const std::string label = "PlayerDataManager.Instance.Player.SkinUnlockCountDown";
    engine::Log::Info(label + fmt::format("{}", player->SkinUnlockCountDown()));
    player->SetSkinUnlockCountDown(NextSkinUnlockCountDown(player->LevelCount(), player->SkinUnlockCountDown()));
    engine::Log::Info(label + fmt::format("{}", player->SkinUnlockCountDown()));
}

// The steps are rounded up so that whole numbers of wins pass the 1.0 that TakeNextSceneName()
// tests. Level counts 2, 3 and 4 give 0.334, 0.668 and 1.002; with 0.333 the third win would stop
// at 0.999. Starting again from 0, counts 5 to 10 add six times 0.167, again 1.002, and from 11 on
// eight wins add 1.008.
float ResultDialog::NextSkinUnlockCountDown(int levelCount, float countDown)
{
    // Winning the very first level starts the count afresh, whatever an old save held.
    if (levelCount == 2) return 0.334f;
    if (levelCount <= 4) return countDown + 0.334f;
    if (levelCount <= 10) return countDown + 0.167f;
    return countDown + 0.126f;
}

// Fills in both goals, then rearranges them for the first level, and hides the check marks before
// any is scheduled to appear.
void ResultDialog::Start()
{
    SetActive(FlipCountCheckMark1, false);
    SetActive(FlipCountCheckMark2, false);
    SetText(FlipCountObjective1, std::to_string(ObjectiveValue(0)));
    SetText(FlipCountObjective2, std::to_string(ObjectiveValue(1)));

    // The first level has a single objective: it takes the second entry's place, centred.
    Model::Player* player = Profile();
    if (player && player->LevelCount() == 2) {
        SetActive(FlipCountObjectiveObject1, false);
        SetText(FlipCountObjective2, std::to_string(ObjectiveValue(0)));
        if (auto* entry = FlipCountObjectiveObject2.Get()) {
            // Lays the entry out before its position is read, so that the y and z kept below are
            // the laid-out ones and only x moves to the centre.
            engine::RectTransform::FrameOf(*entry);
            engine::Vec3 p = entry->GetTransform().LocalPosition();
            entry->GetTransform().SetLocalPosition({0.0f, p.y, p.z});
        }
    }

    if (AppUtil::IS_PLAYER_WON) {
        // Two completed objectives show both marks, the second 0.2 seconds after the first.
        // Without an ObjectivesManager the count is 0 and no mark appears.
        const int reached = CompletedObjectives();
        if (reached >= 1) ShowCheckMark(FlipCountCheckMark1, 0.2f);
        if (reached >= 2) ShowCheckMark(FlipCountCheckMark2, 0.4f);
    }

    const bool flipGoals = AbTestManager::isSetNumberOfFlipsAsAGoal_AB ||
                           AbTestManager::isSetNumberOfFlipsAsAGoalWithChangedOnboarding_AB;
    // Exactly one of the two is active: the fader stands behind the reward only when the flip
    // goals are not shown.
    SetActive(FlipCountWrapperObject, flipGoals);
    SetActive(FaderBehindReward, !flipGoals);
}

// Schedules the mark to appear and pop after the delay. The callback holds a Ref and resolves it
// again, because the object may be gone by the time it runs. The delay is asked for in real time,
// so it does not depend on the game's time scale.
void ResultDialog::ShowCheckMark(const engine::Ref<engine::SceneObject>& checkMark, float delaySeconds)
{
    engine::SceneObject* mark = checkMark.Get();
    if (!mark) return;
    engine::Ref<engine::SceneObject> target = mark;
    engine::Tween::DelayedCall(
        delaySeconds,
        [target] {
            engine::SceneObject* m = target.Get();
            if (!m) return;
            m->SetActive(true);
            engine::Tween::PunchScale(m->GetTransform(), engine::Vec3(0.15f, 0.15f, 0.0f), 0.4f, 10, 1.0f).SetLink(m);
        },
        /*realTime*/ true)
        .SetLink(mark);
}

// Does nothing on a lost round or without a ready video, as Awake() leaves isMovingArrow false in
// both cases.
void ResultDialog::Update()
{
    if (!isComplete || !isMovingArrow) return;
    if (AppUtil::IS_CLICKED_BUTTON_IN_RESULT) {
        // A button was accepted: the leg in progress runs out, no further one starts, and
        // the amount shown stays where it was.
        isMovingArrow = false;
        return;
    }
    engine::SceneObject* arrow = ResultArrow.Get();
    if (!arrow) return;
    // The amount is shown as the 32-bit number the reward is.
    if (auto multiplier = ShownMultiplier(arrow->GetTransform().LocalPosition().x))
        SetText(RVBairitsuText, std::to_string(static_cast<std::int32_t>(coin * *multiplier)));
}

// Reads the gauge by distance from its centre, so left and right pay alike. The zones are tested
// from the inside out and their edges are inclusive; testing a wider zone first would swallow the
// narrower ones. At x = 0 the result is 8, so 25 coins show as 200. Beyond the swing there is no
// value, and Update() keeps the last amount on screen.
std::optional<int> ResultDialog::ShownMultiplier(float x)
{
    const float distance = std::fabs(x);
    if (distance <= X8_HALF_WIDTH) return 8;
    if (distance <= X4_HALF_WIDTH) return 4;
    if (distance <= ARROW_SWING) return 2;
    return std::nullopt;
}

// Unlike the display, a payout needs a number for every position, so an arrow beyond the swing
// counts as 2.
int ResultDialog::PaidMultiplier(float x) { return ShownMultiplier(x).value_or(2); }

// Sets up the won panel at once, then holds back the normal reward button for a delay that depends
// on whether a video is on offer.
engine::Task ResultDialog::Completed()
{
    SetActive(contentsFailed, false);
    SetActive(contentsCompleted, true);
    SetActive(ButtonGetNormalReward, false);

    // One of the three headings is shown: in the easier version it tells a perfect landing from a
    // safe one, otherwise it is the plain completed text.
    if (AbTestManager::isEasierVersion_AB) {
        SetActive(TextCompleted, false);
        SetActive(TextPerfectLanding, AppUtil::IS_PERFECT_LANDED);
        SetActive(TextSafeLanding, !AppUtil::IS_PERFECT_LANDED);
    } else {
        SetActive(TextCompleted, true);
        SetActive(TextPerfectLanding, false);
        SetActive(TextSafeLanding, false);
    }
    SetText(TextGetNormalReward, Localize::Instance().Get("UI_Get") + " " + std::to_string(coin));

    co_await engine::WaitForSeconds(isReadyRV ? BUTTON_DELAY_WITH_RV : BUTTON_DELAY_WITHOUT_RV);
    SetActive(ButtonGetNormalReward, true);
}

// Counterpart of Completed() for a lost round, with the retry button held back in the same way.
engine::Task ResultDialog::Failed()
{
    SetActive(contentsFailed, true);
    SetActive(contentsCompleted, false);
    SetActive(ButtonRetry, false);

    // At most one hint is shown. A round lost without hitting the head gets none; a head hit gets
    // the feet hint if the goal was reached and the head hint if it was not.
    if (!AppUtil::IS_HIT_HEAD) {
        SetActive(TextLandOnYourFeet, false);
        SetActive(TextDontHitYourHead, false);
    } else if (AppUtil::IS_GOALED) {
        SetActive(TextLandOnYourFeet, true);
        SetActive(TextDontHitYourHead, false);
    } else {
        SetActive(TextLandOnYourFeet, false);
        SetActive(TextDontHitYourHead, true);
    }

    co_await engine::WaitForSeconds(isReadyRV ? BUTTON_DELAY_WITH_RV : BUTTON_DELAY_WITHOUT_RV);
    SetActive(ButtonRetry, true);
}

// The easing slows the arrow at both ends of a leg, so on a full swing it is fastest at the
// centre, where the multiplier is highest. The tween is not awaited; the calling coroutine waits
// the same ARROW_LEG_SECONDS.
void ResultDialog::MoveArrowTo(float x)
{
    engine::SceneObject* arrow = ResultArrow.Get();
    if (!arrow) return;
    engine::Tween::LocalMoveX(arrow->GetTransform(), x, ARROW_LEG_SECONDS).SetEase(engine::EEase::IN_OUT_QUAD);
}

// Swings the arrow by taking turns with MoveToRight(): each runs one leg, waits for it, then
// starts the other. The flags are read after the wait, so a click during a leg lets it finish and
// starts no new one.
engine::Task ResultDialog::MoveToLeft()
{
    MoveArrowTo(-ARROW_SWING);
    co_await engine::WaitForSeconds(ARROW_LEG_SECONDS);
    if (!AppUtil::IS_CLICKED_BUTTON_IN_RESULT && isComplete && isMovingArrow) StartCoroutine(MoveToRight());
}

engine::Task ResultDialog::MoveToRight()
{
    MoveArrowTo(ARROW_SWING);
    co_await engine::WaitForSeconds(ARROW_LEG_SECONDS);
    if (!AppUtil::IS_CLICKED_BUTTON_IN_RESULT && isComplete && isMovingArrow) StartCoroutine(MoveToLeft());
}

std::string ResultDialog::FormatCoins(std::int64_t amount) { return Util::AmountFormat::Format(amount); }

// Choosing the scene also spends the countdown, so call this once per departure: a second call
// returns MAIN. The reset drops any excess, so 1.002 becomes 0, not 0.002. With
// ShowUnlockSkinPopUp_AB off nothing is spent, and the countdown stays above 1 and keeps growing
// with further wins.
std::string ResultDialog::TakeNextSceneName()
{
    Model::Player* player = Profile();
    if (player && player->SkinUnlockCountDown() >= 1.0f && AbTestManager::ShowUnlockSkinPopUp_AB) {
        player->SetSkinUnlockCountDown(0.0f);
        return Util::SceneNames::UNLOCKED_NEW_SKIN;
    }
    return Util::SceneNames::MAIN;
}

void ResultDialog::LoadNextScene() { LoadScene(TakeNextSceneName()); }

void ResultDialog::LoadScene(const std::string& sceneName)
{
    // Goes through the SceneManager when there is one. Without it the error is logged and the
    // world loads the scene itself, so the player is not left stuck on the result screen.
    if (auto* scenes = Manager::SceneManager::Instance()) {
        scenes->LoadScene(sceneName);
        return;
    }
    engine::EngineErrorF("ResultDialog: no SceneManager is loaded; loading \"{}\" directly", sceneName);
    engine::World::Current().LoadScene(sceneName);
}

}  // namespace Kestrova::Dialogs
