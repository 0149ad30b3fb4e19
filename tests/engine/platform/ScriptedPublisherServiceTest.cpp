/*
 * Tests the publisher double that other tests use in place of the real service. It logs calls as
 * text and as structured records, answers rewarded requests by a chosen rule or holds them, and
 * fires the loaded event on demand, with no clock or files involved in these tests.
 */
#include "engine/platform/ScriptedPublisherService.h"

#include <gtest/gtest.h>

#include <optional>

using engine::ERewardedAnswer;
using engine::ScriptedPublisherService;

namespace {

TEST(ScriptedPublisherServiceTest, RecordsEveryCallInOrder)
{
    ScriptedPublisherService sdk;
    sdk.SetCohort("GroupB");
    sdk.ShowBanner();
    sdk.ShowCrossPromo();
    sdk.HideCrossPromo();
    sdk.GameStarted("12");
    sdk.RewardedVideoButtonShown("RVSkinGetCoin");
    // Queries are recorded too: this one and CohortName both appear in the list below, whereas
    // SetCohort, which only prepares the double, does not. A video counts as available without any
    // setup.
    EXPECT_TRUE(sdk.IsRewardedVideoAvailable());
    sdk.ShowRewardedVideo("RVSkinGetCoin", nullptr);
    sdk.GameFinished(true, 3.0f, "12");
    // Scores are written in short form, 3.0f as 3 and 1.001f as 1.001, so the expected strings
    // depend on that formatting.
    sdk.GameFinished(false, 1.001f, "13");
    sdk.ShowInterstitial();
    EXPECT_EQ(sdk.CohortName(), "GroupB");
    sdk.ShowPrivacySettings();
    auto sub = sdk.SubscribeRewardedVideoLoaded([] {});

    EXPECT_EQ(sdk.CallStrings(), (std::vector<std::string>{
                                     "ShowBanner",
                                     "ShowCrossPromo",
                                     "HideCrossPromo",
                                     "GameStarted(12)",
                                     "RewardedVideoButtonShown(RVSkinGetCoin)",
                                     "IsRewardedVideoAvailable",
                                     "ShowRewardedVideo(RVSkinGetCoin)",
                                     "GameFinished(true, 3, 12)",
                                     "GameFinished(false, 1.001, 13)",
                                     "ShowInterstitial",
                                     "CohortName",
                                     "ShowPrivacySettings",
                                     "SubscribeRewardedVideoLoaded",
                                 }));
    // Index 8 counts from zero and is the second GameFinished, the lost one.
    const auto& finished = sdk.Calls()[8];
    EXPECT_FALSE(finished.won);
    EXPECT_FLOAT_EQ(finished.score, 1.001f);
    EXPECT_EQ(finished.argument, "13");
    EXPECT_EQ(sdk.CountOf("GameFinished"), 2u);
}

TEST(ScriptedPublisherServiceTest, RewardedVideosAnswerAsToldOrWaitForTheTest)
{
    ScriptedPublisherService sdk;
    std::vector<std::pair<std::string, bool>> results;
    auto ask = [&](const std::string& placement) {
        // The placement is captured by value because a held completion runs after ask has
        // returned, when the string made from the literal is gone.
        sdk.ShowRewardedVideo(placement, [&results, placement](bool ok) { results.emplace_back(placement, ok); });
    };

    // Success is the answer when none has been set.
    ask("a");
    sdk.SetRewardedAnswer(ERewardedAnswer::FAILURE);
    ask("b");
    // From here on requests are queued, so c and d add nothing to the results yet.
    sdk.SetRewardedAnswer(ERewardedAnswer::HOLD);
    ask("c");
    ask("d");
    EXPECT_EQ(results, (std::vector<std::pair<std::string, bool>>{{"a", true}, {"b", false}}));
    EXPECT_EQ(sdk.PendingRewardedCount(), 2u);

    EXPECT_TRUE(sdk.CompletePendingRewarded(false));  // oldest first
    EXPECT_TRUE(sdk.CompletePendingRewarded(true));
    // The queue is empty by now, and false says that there was nothing to complete.
    EXPECT_FALSE(sdk.CompletePendingRewarded(true));
    EXPECT_EQ(results,
              (std::vector<std::pair<std::string, bool>>{{"a", true}, {"b", false}, {"c", false}, {"d", true}}));

    sdk.SetRewardedAvailable(false);
    EXPECT_FALSE(sdk.IsRewardedVideoAvailable());
}

TEST(ScriptedPublisherServiceTest, LoadedReachesSubscribersUntilTheyLetGo)
{
    ScriptedPublisherService sdk;
    int first = 0, second = 0;
    // The optional lets the test drop this subscription at a chosen moment with reset, while b
    // lasts until the end of the test.
    std::optional<engine::Subscription> a = sdk.SubscribeRewardedVideoLoaded([&] { ++first; });
    auto b = sdk.SubscribeRewardedVideoLoaded([&] { ++second; });
    sdk.FireRewardedVideoLoaded();
    a.reset();
    sdk.FireRewardedVideoLoaded();
    // The first event reached both subscribers and the second only b, which gives 1 and 2.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(sdk.LoadedSubscriberCount(), 1u);
}

}  // namespace
