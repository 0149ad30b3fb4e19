// Game and real time under a time scale, timed sequences, and static events.

#include "engine/core/Event.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

namespace {

// Runs small worlds frame by frame and checks what coroutines, events, random draws and systems
// have done by then. Starting a coroutine runs its body at once up to the first wait; after that
// the world's frames resume it, and the tests read the counters or logs it left on its component.
// A headless frame counts as 1/60 s, which turns waits into exact frame counts. The time scale and
// the random seed are set through static calls, not on a world. Component fields have to be filled
// in before the frame or the StartCoroutine call that reads them.
class Waiter : public engine::Component {
public:
    long long resumedAtFrame = -1;
    bool realTime = false;
    double seconds = 0.1;
    bool started = false;
    void Start() override
    {
        started = true;
        StartCoroutine(Wait());
    }
    engine::Task Wait()
    {
        if (realTime) co_await engine::WaitForSecondsRealtime(seconds);
        else co_await engine::WaitForSeconds(seconds);
        resumedAtFrame = engine::Time::FrameCount();
    }
};

// The frame counts follow from 60 headless frames a second: 0.1 s at scale 0.1 takes 1 s of real
// time, so 60 frames on the game clock but only 6 on the real one. A wait of zero still costs one
// frame.
struct WaitCase {
    bool realTime;
    double seconds;
    float scale;
    long long frames;
};

class WaitFrames : public ::testing::TestWithParam<WaitCase> {};

TEST_P(WaitFrames, TakeTheFramesTheirClockAllows)
{
    const auto& c = GetParam();
    engine::World world;
    engine::Time::SetTimeScale(c.scale);
    auto* w = world.CreateObject("w")->AddComponent<Waiter>();
    // Set after AddComponent but before the first frame, since Start, whose coroutine reads them,
    // runs in that frame.
    w->realTime = c.realTime;
    w->seconds = c.seconds;
    world.RunHeadlessFrame();  // Start runs here and the wait begins
    long long startFrame = engine::Time::FrameCount();
    // The cap keeps a wait that never ends from hanging the test; resumedAtFrame is then still -1
    // and the check below fails.
    for (int i = 0; i < 2000 && w->resumedAtFrame < 0; ++i) world.RunHeadlessFrame();
    EXPECT_EQ(w->resumedAtFrame - startFrame, c.frames);
}

INSTANTIATE_TEST_SUITE_P(Cases, WaitFrames,
                         ::testing::Values(WaitCase{false, 0.1, 0.1f, 60}, WaitCase{true, 0.1, 0.1f, 6},
                                           WaitCase{false, 0.1, 1.0f, 6}, WaitCase{true, 0.7, 0.1f, 42},
                                           WaitCase{false, 0.0, 1.0f, 1}, WaitCase{false, 1.9, 1.0f, 114}));

TEST(Time, AFrameNeverAdvancesMoreThanAThirdOfASecondOfGameTime)
{
    engine::World world;
    world.RunFrame(2.0);
    EXPECT_NEAR(engine::Time::DeltaTime(), 1.0 / 3.0, 1e-6);
    EXPECT_NEAR(engine::Time::UnscaledDeltaTime(), 2.0, 1e-6);
}

class Looper : public engine::Component {
public:
    int ticks = 0;
    void Awake() override { StartCoroutine(Loop()); }
    engine::Task Loop()
    {
        while (true) {
            ++ticks;
            co_await engine::NextFrame();
        }
    }
};

TEST(Sequences, StopWhenTheOwnerIsDestroyedOrDeactivated)
{
    engine::World world;
    auto* a = world.CreateObject("a")->AddComponent<Looper>();
    auto* b = world.CreateObject("b")->AddComponent<Looper>();
    world.RunHeadlessFrame();
    world.RunHeadlessFrame();
    EXPECT_EQ(a->ticks, 3);  // once at start, then once a frame
    a->GetSceneObject().SetActive(false);
    world.Destroy(&b->GetSceneObject());
    world.RunHeadlessFrame();  // b still runs this frame: it goes at the end of it
    // Taken after the first inactive frame, so the two frames below must add nothing to it.
    int aTicks = a->ticks;
    world.RunHeadlessFrame();
    world.RunHeadlessFrame();
    EXPECT_EQ(a->ticks, aTicks);
    a->GetSceneObject().SetActive(true);
    world.RunHeadlessFrame();
    EXPECT_EQ(a->ticks, aTicks) << "a deactivated object's sequences do not come back by themselves";
}

// Logs its name once a frame; may start another component's sequence from its own.
class Ticker : public engine::Component {
public:
    std::vector<std::string>* log = nullptr;
    Ticker* starts = nullptr;
    engine::Task Tick()
    {
        for (;;) {
            log->push_back(GetSceneObject().Name());
            if (starts) {
                starts->StartCoroutine(starts->Tick());
                // Cleared so that the other component gets one sequence; a second would log its
                // name twice a frame.
                starts = nullptr;
            }
            co_await engine::NextFrame();
        }
    }
};

TEST(Sequences, RunInHierarchyOrderWhateverOrderTheyStartedIn)
{
    engine::World world;
    std::vector<std::string> log;
    auto add = [&](const char* name, engine::SceneObject* parent) {
        auto* t = world.CreateObject(name, parent)->AddComponent<Ticker>();
        t->log = &log;
        return t;
    };
    auto* a = add("a", nullptr);
    auto* a1 = add("a1", &a->GetSceneObject());
    auto* b = add("b", nullptr);
    auto* c = add("c", nullptr);
    auto* d = add("d", nullptr);
    world.RunHeadlessFrame();
    // Started as c, a1, b, a, which also logs their names in that order at once; frame() clears
    // those entries before it runs the world.
    for (auto* t : {c, a1, b, a}) t->StartCoroutine(t->Tick());
    auto frame = [&] {
        log.clear();
        world.RunHeadlessFrame();
        return log;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(frame(), (V{"a", "a1", "b", "c"}));

    b->GetSceneObject().SetActive(false);
    EXPECT_EQ(frame(), (V{"a", "a1", "c"}));

    // Started during the pass (at once, up to its first wait), d is next resumed a frame later.
    c->starts = d;
    EXPECT_EQ(frame(), (V{"a", "a1", "c", "d"}));
    EXPECT_EQ(frame(), (V{"a", "a1", "c", "d"}));

    // An object moved in the hierarchy runs in its new place; a destroyed one drops out.
    d->GetSceneObject().SetParent(&a->GetSceneObject());
    // Destruction waits for the end of the frame, so c logs once more, now behind d, which has
    // become a's last child.
    world.Destroy(&c->GetSceneObject());
    EXPECT_EQ(frame(), (V{"a", "a1", "d", "c"}));
    EXPECT_EQ(frame(), (V{"a", "a1", "d"}));
    a1->StopAllCoroutines();
    EXPECT_EQ(frame(), (V{"a", "d"}));
}

class Nested : public engine::Component {
public:
    std::vector<std::string> log;
    void Awake() override { StartCoroutine(Outer()); }
    engine::Task Inner()
    {
        log.push_back("inner start");
        co_await engine::WaitForSeconds(0.05);
        log.push_back("inner end");
    }
    engine::Task Outer()
    {
        log.push_back("outer start");
        // Outer goes on only once Inner has finished, not at Inner's first wait, so "inner end"
        // comes before "outer end".
        co_await Inner();
        log.push_back("outer end");
    }
};

TEST(Sequences, AwaitingAChildRunsItToItsEnd)
{
    engine::World world;
    auto* n = world.CreateObject("n")->AddComponent<Nested>();
    // 0.05 s is 3 frames at 60 a second, so ten frames leave room to finish.
    for (int i = 0; i < 10; ++i) world.RunHeadlessFrame();
    std::vector<std::string> expected = {"outer start", "inner start", "inner end", "outer end"};
    EXPECT_EQ(n->log, expected);
    EXPECT_EQ(n->RunningCoroutineCount(), 0u);
}

TEST(Events, ASubscriberMayUnsubscribeItselfWhileTheEventIsRaised)
{
    engine::Event<int> ev;
    std::vector<std::string> calls;
    // Declared ahead of the callbacks that capture them by reference, and after ev, so they are
    // destroyed before it.
    engine::Subscription first, second, third;
    first = ev.Subscribe([&](int v) {
        calls.push_back("first " + std::to_string(v));
        first.Dispose();
    });
    second = ev.Subscribe([&](int v) {
        calls.push_back("second " + std::to_string(v));
        third.Dispose();  // removed during the raise: not called in it
    });
    third = ev.Subscribe([&](int v) { calls.push_back("third " + std::to_string(v)); });
    ev.Raise(1);
    ev.Raise(2);
    // Raise(1) reaches first, which drops out, then second, which removes third before its turn.
    // Raise(2) reaches second alone, and disposing third again changes nothing.
    std::vector<std::string> expected = {"first 1", "second 1", "second 2"};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(ev.SubscriberCount(), 1u);
}

TEST(Events, DroppingTheHandleUnsubscribes)
{
    engine::Event<> ev;
    int n = 0;
    {
        // The handle has to be kept in a variable: it lives to the end of the block, so the first
        // Raise counts and the second finds no subscriber.
        auto s = ev.Subscribe([&] { ++n; });
        ev.Raise();
    }
    ev.Raise();
    EXPECT_EQ(n, 1);
    EXPECT_EQ(ev.SubscriberCount(), 0u);
}

TEST(Random, RangesFollowTheirBoundsAndRepeatForASeed)
{
    engine::Random::Seed(7);
    std::vector<int> first;
    bool sawUpper = false;
    for (int i = 0; i < 2000; ++i) {
        // Whole-number ranges leave out the upper bound, so 2 is the largest value possible here.
        int v = engine::Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        if (i < 20) first.push_back(v);
        float f = engine::Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
        sawUpper |= v == 2;
    }
    EXPECT_TRUE(sawUpper);
    EXPECT_EQ(engine::Random::Range(5, 5), 5);
    engine::Random::Seed(7);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(engine::Random::Range(0, 3), first[static_cast<size_t>(i)]);
        // The result is dropped on purpose: the draws must alternate as in the first loop for the
        // whole numbers to repeat.
        engine::Random::Range(-1.0f, 1.0f);
    }
}

}  // namespace

namespace {

class LateSystem : public engine::System {
public:
    int steps = 0;
    void OnFixedStep(float) override { ++steps; }
};

class SpawningSystem : public engine::System {
public:
    // Runs inside the world's pass over its systems, so the first call adds to the set being
    // walked.
    void OnFixedStep(float) override { engine::World::Current().EnsureSystem<LateSystem>(); }
};

TEST(Systems, ASystemAddedDuringAPassJoinsFromTheNextPass)
{
    // A contact callback may start the first tween of a run, which adds the tween system
    // while the physics system is being stepped.
    engine::World world;
    world.EnsureSystem<SpawningSystem>();
    // Six frames are 0.1 s, enough for several fixed steps, so LateSystem gets passes after the
    // one that added it.
    for (int i = 0; i < 6; ++i) world.RunHeadlessFrame();
    auto* late = world.GetSystem<LateSystem>();
    ASSERT_NE(late, nullptr);
    EXPECT_GT(late->steps, 0);
}

}  // namespace
