#include "engine/platform/LocalPublisherService.h"

#include "support/LogRecorder.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <cmath>
#include <optional>
#include <sstream>

using engine::LocalPublisherService;
using testing_support::LogRecorder;
using springline_test::ReadFileBytes;
using springline_test::TempFolder;
using springline_test::WriteFileBytes;

namespace {

std::vector<nlohmann::json> ReadJsonLines(const std::filesystem::path& file)
{
    std::vector<nlohmann::json> lines;
    std::istringstream in(ReadFileBytes(file));
    for (std::string line; std::getline(in, line);) {
        // The false argument turns exceptions off, so a broken line comes back as a discarded
        // value and the test can report its text. The value is still added, which keeps the count
        // equal to the number of lines read.
        auto j = nlohmann::json::parse(line, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << line;
        lines.push_back(j);
    }
    return lines;
}

// Records what the UI would have been asked to draw and keeps the callbacks, so a test can
// play the player's part.
class RecordingPresenter : public engine::IAdPresenter {
public:
    std::vector<std::string> calls;
    // The three callbacks are empty until the matching Show method has run, and calling an empty
    // std::function throws, so a test must trigger the screen first.
    std::function<void()> interstitialClosed;
    std::function<void(bool)> rewardedDone;
    std::function<void(bool)> privacyChanged;
    float rewardedSeconds = 0.0f;
    bool privacyShownWith = false;

    void SetBannerVisible(bool v) override { calls.push_back(std::string("banner ") + (v ? "on" : "off")); }
    void SetCrossPromoVisible(bool v) override { calls.push_back(std::string("promo ") + (v ? "on" : "off")); }
    void ShowInterstitial(std::function<void()> onClosed) override
    {
        calls.push_back("interstitial");
        interstitialClosed = std::move(onClosed);
    }
    void ShowRewarded(std::string_view placement, float seconds, std::function<void(bool)> onDone) override
    {
        calls.push_back("rewarded " + std::string(placement));
        rewardedSeconds = seconds;
        rewardedDone = std::move(onDone);
    }
    void ShowPrivacy(bool consent, std::function<void(bool)> onChange) override
    {
        calls.push_back("privacy");
        privacyShownWith = consent;
        privacyChanged = std::move(onChange);
    }
};

class LocalPublisherServiceTest : public ::testing::Test {
protected:
    // A fresh fixture is built for each test, so no consent or journal carries over from another
    // one.
    TempFolder folder;
    LogRecorder log;
    std::vector<bool> completions;

    // Each call of the returned callback appends an entry, so the vector shows how often a
    // completion ran as well as its answer. The callback holds a pointer to the fixture and must
    // not be used after it.
    engine::IPublisherService::RewardedCompletion Record()
    {
        return [this](bool ok) { completions.push_back(ok); };
    }
    // Ticks at 60 frames a second for `seconds`, like the headless frame loop.
    static void Run(LocalPublisherService& sdk, double seconds)
    {
        // Rounding keeps a product that lands just below a whole number from losing a tick. For
        // example 1.4 seconds make 84 ticks and 0.1 make 6, together the 90 ticks of 1.5 seconds.
        for (long i = 0; i < std::lround(seconds * 60.0); ++i) sdk.Tick(1.0 / 60.0);
    }
};

TEST_F(LocalPublisherServiceTest, NoAnalyticsWithoutConsent)
{
    LocalPublisherService sdk(folder.Path());
    EXPECT_FALSE(sdk.AnalyticsConsent());
    sdk.GameStarted("1");
    sdk.GameFinished(true, 2.0f, "1");
    sdk.RewardedVideoButtonShown("RVSkinGetCoin");
    // Events without consent must not even create an empty file.
    EXPECT_FALSE(std::filesystem::exists(sdk.AnalyticsFile()));
}

TEST_F(LocalPublisherServiceTest, WithConsentEachEventIsOneJsonLine)
{
    LocalPublisherService sdk(folder.Path());
    ASSERT_TRUE(sdk.SetAnalyticsConsent(true));
    sdk.SetCohort("GroupB");
    // The only time step in this test, so the journal's "t" must be 0.25: it follows the ticks,
    // not the wall clock.
    sdk.Tick(0.25);
    sdk.GameStarted("12");
    sdk.GameFinished(false, 1.001f, "12");
    // The bytes 0xff and 0xfe are not valid UTF-8, which the JSON library refuses to serialise by
    // default. The event must still be written, and only the leading "1" of the level is required
    // to survive.
    sdk.GameStarted(std::string("1\xff\xfe", 3));  // a stray byte must not cost the line
    ASSERT_TRUE(sdk.SetAnalyticsConsent(false));
    sdk.GameStarted("13");

    EXPECT_EQ(sdk.AnalyticsFile(), folder / "analytics.jsonl");
    auto lines = ReadJsonLines(sdk.AnalyticsFile());
    // Level 13 came after consent was withdrawn, so three of the four starts and finishes are
    // expected.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "game_started");
    EXPECT_EQ(lines[0]["level"], "12");
    EXPECT_EQ(lines[0]["cohort"], "GroupB");
    EXPECT_DOUBLE_EQ(lines[0]["t"].get<double>(), 0.25);
    EXPECT_EQ(lines[1]["event"], "game_finished");
    EXPECT_EQ(lines[1]["won"], false);
    // The score passes through a float, which cannot hold 1.001 exactly, hence the tolerance.
    EXPECT_NEAR(lines[1]["score"].get<double>(), 1.001, 1e-6);
    EXPECT_LT(lines[0]["seq"].get<int>(), lines[1]["seq"].get<int>());
    EXPECT_TRUE(lines[2]["level"].get<std::string>().starts_with("1"));

    struct stat st {};
    ASSERT_EQ(::stat(sdk.AnalyticsFile().c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(log.Errors().empty()) << log.AllErrors();
}

TEST_F(LocalPublisherServiceTest, TheSameSessionWritesTheSameJournal)
{
    // Replays one fixed script in a folder of its own. The two journals can match byte for byte
    // only if nothing from the clock, a random source or the folder's path gets into them. The
    // file is read while the service is still alive, so events must reach it without waiting for
    // the destructor.
    auto session = [](const std::filesystem::path& dir) {
        LocalPublisherService sdk(dir);
        sdk.SetAnalyticsConsent(true);
        Run(sdk, 2.0);
        sdk.GameStarted("1");
        // Two seconds are enough for the video to load, and the six that follow cover its
        // five-second countdown. A null completion is allowed.
        sdk.ShowRewardedVideo("RVSkinGetCoin", nullptr);
        Run(sdk, 6.0);
        sdk.GameFinished(true, 4.0f, "1");
        return ReadFileBytes(sdk.AnalyticsFile());
    };
    std::string first = session(folder / "a");
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(session(folder / "b"), first);
}

TEST_F(LocalPublisherServiceTest, ConsentIsKeptAcrossSessions)
{
    {
        // The inner scope ends this service before the next one opens the folder, so the choice
        // can only travel through the file.
        LocalPublisherService sdk(folder.Path());
        ASSERT_TRUE(sdk.SetAnalyticsConsent(true));
    }
    EXPECT_TRUE(LocalPublisherService(folder.Path()).AnalyticsConsent());
    struct stat st {};
    ASSERT_EQ(::stat((folder / "privacy.json").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    {
        LocalPublisherService sdk(folder.Path());
        // Withdrawing must be stored like granting, or the earlier yes would return in the next
        // session.
        ASSERT_TRUE(sdk.SetAnalyticsConsent(false));
    }
    EXPECT_FALSE(LocalPublisherService(folder.Path()).AnalyticsConsent());
    // No temporary file may stay behind once a choice has been saved.
    EXPECT_FALSE(std::filesystem::exists(folder / "privacy.json.tmp"));
}

TEST_F(LocalPublisherServiceTest, AnUnreadableChoiceMeansNoConsentAndIsReported)
{
    // In order: text cut off in the middle, a root that is not an object, a number where a boolean
    // belongs, and a missing key. The number 1 must not pass for true.
    const char* bodies[] = {"{\"analyticsConsent\": tr", "[]", "{\"analyticsConsent\": 1}", "{}"};
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        WriteFileBytes(folder / "privacy.json", body);
        log.Clear();
        LocalPublisherService sdk(folder.Path());
        EXPECT_FALSE(sdk.AnalyticsConsent());
        ASSERT_EQ(log.Errors().size(), 1u);
        EXPECT_NE(log.Errors()[0].find((folder / "privacy.json").string()), std::string::npos);
        sdk.GameStarted("1");
        EXPECT_FALSE(std::filesystem::exists(sdk.AnalyticsFile()));
    }
    // The last body, an object without the key, is still on disk when this service starts.
    LocalPublisherService sdk(folder.Path());
    ASSERT_TRUE(sdk.SetAnalyticsConsent(true));  // choosing again repairs the file
    EXPECT_TRUE(LocalPublisherService(folder.Path()).AnalyticsConsent());
}

TEST_F(LocalPublisherServiceTest, ARewardedVideoIsReadyAMomentAfterStart)
{
    LocalPublisherService sdk(folder.Path());
    int loaded = 0;
    // The subscription is kept in a variable because letting go of it would end the notifications.
    auto sub = sdk.SubscribeRewardedVideoLoaded([&] { ++loaded; });
    EXPECT_FALSE(sdk.IsRewardedVideoAvailable());
    // 84 ticks fall just short of the 1.5 second load time; the 6 ticks further down complete it.
    Run(sdk, 1.4);
    EXPECT_FALSE(sdk.IsRewardedVideoAvailable());
    EXPECT_EQ(loaded, 0);
    Run(sdk, 0.1);
    EXPECT_TRUE(sdk.IsRewardedVideoAvailable());
    EXPECT_EQ(loaded, 1);
    Run(sdk, 30.0);
    EXPECT_EQ(loaded, 1);  // once per ready video, not once per frame
    sdk.Tick(-5.0);        // a bad step from the app moves nothing
    EXPECT_TRUE(sdk.IsRewardedVideoAvailable());
}

TEST_F(LocalPublisherServiceTest, HeadlessRewardedCountsDownThenSucceedsAndReloads)
{
    LocalPublisherService sdk(folder.Path());
    // Needed for the journal check at the end, since nothing is written without consent.
    sdk.SetAnalyticsConsent(true);
    int loaded = 0;
    auto sub = sdk.SubscribeRewardedVideoLoaded([&] { ++loaded; });
    Run(sdk, 1.5);
    ASSERT_TRUE(sdk.IsRewardedVideoAvailable());

    sdk.ShowRewardedVideo("RVGetUnlockedSkin", Record());
    EXPECT_TRUE(sdk.IsRewardedShowing());
    EXPECT_FALSE(sdk.IsRewardedVideoAvailable());
    EXPECT_FLOAT_EQ(sdk.RewardedSecondsLeft(), LocalPublisherService::DEFAULT_REWARDED_SECONDS);
    // 294 ticks leave the five-second video unfinished, and 6 more bring it to 300, where the
    // completion runs.
    Run(sdk, 4.9);
    EXPECT_TRUE(completions.empty());
    Run(sdk, 0.1);
    EXPECT_EQ(completions, std::vector<bool>{true});
    EXPECT_FALSE(sdk.IsRewardedShowing());
    EXPECT_FALSE(sdk.IsRewardedVideoAvailable());

    // Loading the next video takes another 1.5 seconds, counted from the end of the last one, and
    // announces itself again.
    Run(sdk, 1.5);
    EXPECT_TRUE(sdk.IsRewardedVideoAvailable());
    EXPECT_EQ(loaded, 2);
    EXPECT_EQ(completions.size(), 1u);

    auto lines = ReadJsonLines(sdk.AnalyticsFile());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["event"], "rewarded_video");
    EXPECT_EQ(lines[0]["placement"], "RVGetUnlockedSkin");
    EXPECT_EQ(lines[0]["completed"], true);
}

TEST_F(LocalPublisherServiceTest, ClosingEarlyOrAskingTooSoonReportsFailure)
{
    LocalPublisherService sdk(folder.Path());
    // A refusal is reported through the completion before the call returns, not left unanswered.
    sdk.ShowRewardedVideo("early", Record());  // nothing ready yet
    EXPECT_EQ(completions, std::vector<bool>{false});

    Run(sdk, 1.5);
    sdk.ShowRewardedVideo("first", Record());
    // The new request fails at once while the running video goes on. The second false is therefore
    // this one, and the third, after the early close, belongs to "first".
    sdk.ShowRewardedVideo("second", Record());  // one at a time
    EXPECT_EQ(completions, (std::vector<bool>{false, false}));
    Run(sdk, 2.0);
    sdk.CloseRewardedEarly();
    EXPECT_EQ(completions, (std::vector<bool>{false, false, false}));
    // Long enough to outlast the closed video's countdown and to load a new one.
    Run(sdk, 10.0);
    EXPECT_EQ(completions.size(), 3u);  // the closed one never completes again
    EXPECT_TRUE(sdk.IsRewardedVideoAvailable());
}

TEST_F(LocalPublisherServiceTest, ACompletionMayAskForTheNextVideo)
{
    LocalPublisherService sdk(folder.Path());
    // With no reload time a single tick makes a video ready.
    sdk.SetReloadSeconds(0.0f);
    sdk.Tick(1.0 / 60.0);
    ASSERT_TRUE(sdk.IsRewardedVideoAvailable());
    // An empty optional does not equal false, so the last check also proves that the inner
    // completion ran.
    std::optional<bool> second;
    // The completion calls back into the service while it is finishing a video. Even with a zero
    // reload time the next video needs a later tick, so the nested request is answered with false.
    sdk.ShowRewardedVideo("a", [&](bool ok) {
        completions.push_back(ok);
        sdk.ShowRewardedVideo("b", [&](bool ok2) { second = ok2; });
    });
    Run(sdk, 5.0);
    EXPECT_EQ(completions, std::vector<bool>{true});
    EXPECT_EQ(second, false);  // the next one was not loaded yet
}

TEST_F(LocalPublisherServiceTest, HeadlessInterstitialAndPrivacyScreen)
{
    LocalPublisherService sdk(folder.Path());
    sdk.ShowInterstitial();
    // With no presenter there is nobody to close the interstitial, so it must not count as
    // showing.
    EXPECT_FALSE(sdk.IsInterstitialShowing());
    // Drops what the interstitial may have logged, so the single message below is the one about
    // privacy.
    log.Clear();
    sdk.ShowPrivacySettings();
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_NE(log.Messages()[0].find("off"), std::string::npos);
    EXPECT_FALSE(sdk.AnalyticsConsent());

    sdk.ShowBanner();
    sdk.ShowCrossPromo();
    EXPECT_TRUE(sdk.IsBannerVisible());
    EXPECT_TRUE(sdk.IsCrossPromoVisible());
    sdk.HideCrossPromo();
    EXPECT_FALSE(sdk.IsCrossPromoVisible());
    EXPECT_EQ(sdk.CohortName(), "");
    sdk.SetCohort("Control");
    EXPECT_EQ(sdk.CohortName(), "Control");
}

TEST_F(LocalPublisherServiceTest, APresenterShowsTheAdsAndReportsThePlayersChoices)
{
    LocalPublisherService sdk(folder.Path());
    auto ui = std::make_shared<RecordingPresenter>();
    sdk.ShowBanner();
    sdk.SetPresenter(ui);  // a presenter installed late still learns what is on screen
    // Installing a presenter passes on both states, including the one that is off.
    EXPECT_EQ(ui->calls, (std::vector<std::string>{"banner on", "promo off"}));
    ui->calls.clear();

    sdk.ShowInterstitial();
    // A request made while an interstitial is open is dropped and does not reach the presenter.
    sdk.ShowInterstitial();
    EXPECT_EQ(ui->calls, std::vector<std::string>{"interstitial"});
    EXPECT_TRUE(sdk.IsInterstitialShowing());
    ui->interstitialClosed();
    EXPECT_FALSE(sdk.IsInterstitialShowing());

    // Loading still depends on ticks even when a presenter is installed.
    Run(sdk, 1.5);
    sdk.ShowRewardedVideo("RVSkinGetCoin", Record());
    EXPECT_EQ(ui->calls.back(), "rewarded RVSkinGetCoin");
    EXPECT_FLOAT_EQ(ui->rewardedSeconds, LocalPublisherService::DEFAULT_REWARDED_SECONDS);
    Run(sdk, 30.0);
    EXPECT_TRUE(completions.empty());  // the presenter runs the countdown, not Tick
    ui->rewardedDone(false);           // the player closed it
    ui->rewardedDone(true);            // a second report is ignored
    EXPECT_EQ(completions, std::vector<bool>{false});

    sdk.ShowPrivacySettings();
    EXPECT_EQ(ui->calls.back(), "privacy");
    EXPECT_FALSE(ui->privacyShownWith);
    ui->privacyChanged(true);
    EXPECT_TRUE(sdk.AnalyticsConsent());
    // Read through a second service, to show that a choice made in the presenter is saved as well
    // as applied.
    EXPECT_TRUE(LocalPublisherService(folder.Path()).AnalyticsConsent());
    sdk.GameStarted("2");
    EXPECT_EQ(ReadJsonLines(sdk.AnalyticsFile()).size(), 1u);
}

TEST_F(LocalPublisherServiceTest, PresenterCallbacksAfterTheServiceIsGoneAreIgnored)
{
    // Held by the test, so the presenter and the callbacks it stores outlive the service destroyed
    // at the end of the inner scope.
    auto ui = std::make_shared<RecordingPresenter>();
    {
        LocalPublisherService sdk(folder.Path());
        sdk.SetPresenter(ui);
        Run(sdk, 1.5);
        sdk.ShowRewardedVideo("x", Record());
        sdk.ShowInterstitial();
        sdk.ShowPrivacySettings();
    }
    ui->rewardedDone(true);
    ui->interstitialClosed();
    ui->privacyChanged(true);
    // The open video gets no completion, neither when the service is destroyed nor from the late
    // callback. The late consent must not be written to disk either.
    EXPECT_TRUE(completions.empty());
    EXPECT_FALSE(std::filesystem::exists(folder / "privacy.json"));
}

}  // namespace
