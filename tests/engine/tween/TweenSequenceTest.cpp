// Sequences: where Append, Join, Insert and intervals put things, when callbacks fire
// (also when one step jumps over several), loops, nesting, and the edits refused once a
// sequence plays.

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSequence.h"
#include "engine/tween/TweenSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::EEase;
using engine::Tween;
using engine::Vec3;

// Records what fired and at which step.
struct Recorder {
    // Zero until the first Step, which raises it before advancing the tweens, so events fired in
    // the first step are recorded as 1.
    int step = 0;
    std::vector<std::pair<std::string, int>> events;
    std::function<void()> Mark(std::string name)
    {
        // The step is read when the callback fires, not when Mark is called, while the name is
        // copied into each callback.
        return [this, name] { events.emplace_back(name, step); };
    }
};

class TweenSequenceTest : public testing::Test {
protected:
    // The world comes first because the references below are initialised from it, in order of
    // declaration.
    engine::World world;
    engine::TweenSystem& tweens = world.EnsureSystem<engine::TweenSystem>();
    engine::Transform& tr = world.CreateObject("Mover")->GetTransform();
    Recorder rec;

    void Step(float dt, int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            ++rec.step;
            tweens.Step(dt, dt);
        }
    }
    engine::TweenSequence Timeline()
    {
        auto seq = Tween::Sequence();
        // The move fills 0 to 0.5, so A falls at 0.5; the interval moves the end to 0.7, where B
        // falls. Callbacks take no time, and C, inserted at 0.1, leaves the end where it is.
        seq.Append(Tween::MoveX(tr, 1, 0.5f))
            .AppendCallback(rec.Mark("A"))
            .AppendInterval(0.2f)
            .AppendCallback(rec.Mark("B"))
            .InsertCallback(0.1f, rec.Mark("C"))
            .OnComplete(rec.Mark("done"));
        return seq;
    }
};

TEST_F(TweenSequenceTest, CallbacksFireAtTheirTimes)
{
    auto seq = Timeline();
    EXPECT_FLOAT_EQ(seq.Duration(), 0.7f);
    Step(0.05f, 20);
    using E = std::vector<std::pair<std::string, int>>;
    // At 0.05 a step, 0.1 is reached in step 2, 0.5 in step 10 and 0.7 in step 14. B lies on the
    // very end, so it shares a step with the completion but must come before it.
    EXPECT_EQ(rec.events, (E{{"C", 2}, {"A", 10}, {"B", 14}, {"done", 14}}));
    EXPECT_EQ(tr.Position().x, 1.0f);
}

TEST_F(TweenSequenceTest, OneLargeStepFiresEveryCallbackInTimelineOrder)
{
    // The handle is dropped at once; the sequence plays on without it.
    Timeline();
    Step(5.0f);
    using E = std::vector<std::pair<std::string, int>>;
    // C was added last but comes first, since the order follows time on the timeline and not the
    // order of the calls.
    EXPECT_EQ(rec.events, (E{{"C", 1}, {"A", 1}, {"B", 1}, {"done", 1}}));
}

TEST_F(TweenSequenceTest, AppendedTweensStartFromWhereTheLastOneLeft)
{
    auto seq = Tween::Sequence();
    // Each tween must read its start value when its turn comes. The last move is relative and
    // starts from (1, 2, 0), ending at (1, 2, 1); had it read its start when made, at the origin,
    // it would end at (0, 0, 1).
    seq.Append(Tween::MoveX(tr, 1, 0.5f).SetEase(EEase::LINEAR))
        .Append(Tween::MoveY(tr, 2, 0.5f).SetEase(EEase::LINEAR).SetRelative())
        .Append(Tween::Move(tr, Vec3(0, 0, 1), 0.5f).SetEase(EEase::LINEAR).SetRelative());
    Step(0.25f);
    EXPECT_FLOAT_EQ(tr.Position().x, 0.5f);
    EXPECT_EQ(tr.Position().y, 0.0f);
    // Now at 0.75: x has finished, and y is halfway through its relative move of 2.
    Step(0.5f);
    EXPECT_EQ(tr.Position().x, 1.0f);
    EXPECT_FLOAT_EQ(tr.Position().y, 1.0f);
    Step(0.75f);
    EXPECT_EQ(tr.Position(), Vec3(1, 2, 1));
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenSequenceTest, JoinInsertAndDelaysPlaceTweensOnTheTimeline)
{
    float a = 0, b = 0, c = 0, d = 0;
    auto tw = [](float& v, float dur) {
        // The lambdas refer to the caller's float itself, so the four values must live for as long
        // as the sequence is stepped.
        return Tween::To([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, dur).SetEase(EEase::LINEAR);
    };
    auto seq = Tween::Sequence();
    seq.Append(tw(a, 1.0f))          // 0 .. 1
        .Join(tw(b, 0.5f))            // 0 .. 0.5, with the last appended
        .Append(tw(c, 0.5f).SetDelay(0.25f))  // waits 1 .. 1.25, plays 1.25 .. 1.75
        .Insert(0.5f, tw(d, 0.25f));  // 0.5 .. 0.75
    // The appended tween that waits sets the end: 1 + 0.25 + 0.5 = 1.75. The joined and inserted
    // tweens finish earlier and do not lengthen the sequence.
    EXPECT_FLOAT_EQ(seq.Duration(), 1.75f);
    EXPECT_EQ(tweens.ActiveCount(), 1u);  // the nested tweens belong to the sequence
    Step(0.25f);
    EXPECT_FLOAT_EQ(a, 0.25f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    EXPECT_EQ(d, 0.0f);
    // Now at 0.625, halfway through the inserted tween's 0.5 to 0.75.
    Step(0.375f);
    EXPECT_FLOAT_EQ(d, 0.5f);
    Step(0.5f);  // 1.125
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(c, 0.0f);
    Step(0.375f);  // 1.5
    EXPECT_FLOAT_EQ(c, 0.5f);
    Step(0.25f);
    EXPECT_EQ(c, 1.0f);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenSequenceTest, OptionsSetAfterAppendingStillShapeTheTimeline)
{
    auto move = Tween::MoveX(tr, 1, 0.5f);
    auto seq = Tween::Sequence();
    seq.Append(move).AppendCallback(rec.Mark("end"));
    // Set after appending, the delay still moves the tween's end, and the callback after it, from
    // 0.5 to 1.0. Had the places been fixed by Append, the callback would fire in the 0.6 step
    // below.
    move.SetDelay(0.5f);
    Step(0.6f);
    EXPECT_TRUE(rec.events.empty());
    Step(0.5f);
    ASSERT_EQ(rec.events.size(), 1u);
}

TEST_F(TweenSequenceTest, RestartLoopsRewindAndFireCallbacksAgain)
{
    auto seq = Tween::Sequence();
    seq.Append(Tween::MoveX(tr, 1, 1).SetEase(EEase::LINEAR))
        .InsertCallback(0.5f, rec.Mark("half"))
        .SetLoops(2)
        .OnComplete(rec.Mark("done"));
    // One step crosses the loop boundary: the callback fires at 0.5, the first loop ends at 1, and
    // the remaining 0.25 is played from a rewound start.
    Step(1.25f);
    EXPECT_FLOAT_EQ(tr.Position().x, 0.25f);
    // The total of 2.25 passes the second loop's callback at 1.5 and the end at 2, so completion
    // fires once, after the last loop and not after each.
    Step(1.0f);
    using E = std::vector<std::pair<std::string, int>>;
    EXPECT_EQ(rec.events, (E{{"half", 1}, {"half", 2}, {"done", 2}}));
    EXPECT_EQ(tr.Position().x, 1.0f);
}

TEST_F(TweenSequenceTest, YoyoLoopsPlayTheTimelineBackwards)
{
    auto seq = Tween::Sequence();
    seq.Append(Tween::MoveX(tr, 1, 0.5f).SetEase(EEase::LINEAR))
        .Append(Tween::MoveY(tr, 1, 0.5f).SetEase(EEase::LINEAR))
        .SetLoops(2, engine::ELoopType::YOYO);
    // The second loop runs from the end back, so 1.25 in all stands at 2 - 1.25 = 0.75 on the
    // timeline: x finished, y half done.
    Step(1.25f);
    EXPECT_EQ(tr.Position().x, 1.0f);
    EXPECT_FLOAT_EQ(tr.Position().y, 0.5f);
    // At 1.75 the timeline position is 0.25: y is fully undone before x starts to go back.
    Step(0.5f);
    EXPECT_FLOAT_EQ(tr.Position().x, 0.5f);
    EXPECT_EQ(tr.Position().y, 0.0f);
    Step(0.25f);
    EXPECT_EQ(tr.Position(), Vec3(0, 0, 0));
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenSequenceTest, SequencesNest)
{
    auto inner = Tween::Sequence();
    inner.Append(Tween::MoveX(tr, 1, 0.5f)).AppendCallback(rec.Mark("inner"));
    auto outer = Tween::Sequence();
    // The inner sequence starts after the interval and ends at 0.5 + 0.5 = 1.0. Its own callback
    // and the outer one both fall there, and the inner one must fire first.
    outer.AppendInterval(0.5f).Append(inner).AppendCallback(rec.Mark("outer"));
    EXPECT_FLOAT_EQ(outer.Duration(), 1.0f);
    Step(0.75f);
    EXPECT_GT(tr.Position().x, 0.0f);
    EXPECT_TRUE(rec.events.empty());
    Step(0.25f);
    using E = std::vector<std::pair<std::string, int>>;
    EXPECT_EQ(rec.events, (E{{"inner", 2}, {"outer", 2}}));
}

TEST_F(TweenSequenceTest, KillingANestedTweenLeavesTheRestPlaying)
{
    auto x = Tween::MoveX(tr, 1, 1).SetEase(EEase::LINEAR);
    auto seq = Tween::Sequence();
    seq.Append(x).Join(Tween::MoveY(tr, 1, 1).SetEase(EEase::LINEAR)).OnComplete(rec.Mark("done"));
    Step(0.5f);
    x.Kill();
    Step(0.5f);
    // The killed tween stays at its halfway value, while the other one finishes and the sequence
    // still completes.
    EXPECT_FLOAT_EQ(tr.Position().x, 0.5f);
    EXPECT_EQ(tr.Position().y, 1.0f);
    EXPECT_EQ(rec.events.size(), 1u);

    // Killing the sequence stops everything in it.
    auto y = Tween::MoveY(tr, 5, 1);
    auto seq2 = Tween::Sequence();
    seq2.Append(y);
    Step(0.5f);
    seq2.Kill();
    // Read after the kill, so the long step that follows shows any movement still left in the
    // nested tween.
    const float yAtKill = tr.Position().y;
    Step(1);
    EXPECT_EQ(tr.Position().y, yAtKill);
    EXPECT_FALSE(y.IsActive());
}

TEST_F(TweenSequenceTest, EditsThatCannotWorkAreRefusedWithAnError)
{
    std::vector<std::string> errors;
    int id = engine::Log::AddListener([&](engine::ELogLevel level, std::string_view line) {
        if (level == engine::ELogLevel::ENGINE_ERROR) errors.emplace_back(line);
    });
    auto move = Tween::MoveX(tr, 1, 1);
    auto seq = Tween::Sequence();
    seq.Append(move);
    auto other = Tween::Sequence();
    other.Append(move);  // already in a sequence
    // Appending seq succeeds and the chain goes on to the refused edit, so a refusal must leave
    // the sequence usable.
    other.Append(seq).Append(other);  // itself (after taking seq, the first edit is fine)
    seq.Append(other);                // would make a loop: other holds seq
    auto endless = Tween::MoveY(tr, 1, 1).SetLoops(-1);
    auto third = Tween::Sequence();
    // This one is reported but not turned away: the tween is taken in with a single loop, which is
    // why third lasts 1 second at the end of the test.
    third.Append(endless);  // plays once inside
    // Any step starts the sequences, and from then on the timeline is closed to edits.
    Step(0.1f);
    other.AppendCallback([] {});  // after the start
    engine::Log::RemoveListener(id);
    // Five errors, in the order of the calls: the tween already taken, the two loops of
    // containment, the endless tween and the late callback.
    ASSERT_EQ(errors.size(), 5u);
    EXPECT_NE(errors[0].find("already in a sequence"), std::string::npos);
    EXPECT_NE(errors[1].find("inside itself"), std::string::npos);
    EXPECT_NE(errors[2].find("inside itself"), std::string::npos);
    EXPECT_NE(errors[3].find("endless"), std::string::npos);
    EXPECT_NE(errors[4].find("started"), std::string::npos);
    EXPECT_FLOAT_EQ(third.Duration(), 1.0f);
}

}  // namespace
