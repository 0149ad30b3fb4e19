#pragma once
// The reference bot: a player made of code that plays whole levels through the same touch
// input a person uses (engine::Input's mouse button), so what it wins a person can win.
//
// Every frame it looks at the character the way a player's eye does: how far it has turned
// (its pitch), how fast it turns, and how long until it next comes down on something, which
// it works out from the character's flight and the trampolines and goal of the stage. It
// holds to spin and lets go at the moment the spin would come round upright, as many whole
// turns as the flight leaves room for, and stays tucked while it passes an obstacle. It
// asks the world's fixed-step clock for the step rhythm, so it lets go in the frame that
// lands closest to upright.
//
// Around the flights it plays the level like a person: a tap on the start platform, and on
// the result screen the collect (or retry) button, which leads to the next level.
//
// Styles: GOOD spins as much as fits; PERFECT, on the flight to the goal, gives up a turn
// when that lands nearer to upright; BAD misjudges every release by a seeded error.

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Event.h"
#include "engine/physics/Collider.h"

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace engine {
class FixedStepClock;
class World;
class RigidBody;
class Collider;
class SceneObject;
}  // namespace engine

namespace Kestrova::Controller {
class PlayerController;
class TrampolineController;
}

namespace app {

enum class EBotStyle { GOOD, PERFECT, BAD };

// Whether a body reaching halfHeight above and below its centre, thrown up from height y at
// vertical speed vy under gravity, may touch the heights low..high at some time between from
// and to: false only when no height the flight takes then can (whatever rounding its samples
// carry), so a look at its samples there may be skipped.
bool FlightMayReachHeights(float low, float high, float halfHeight, float y, float vy, float gravity, float from,
                           float to);

// A box in the world, as the bot reads the course's pieces.
struct BotBox {
    engine::Vec3 min, max;
};

// The samples of a flight, one a frame (at 0, frame, 2 frame, ... as the float sums of a loop
// that adds the frame), at which a body of half extents `half`, thrown from p at velocity v
// under gravity, overlaps one of some boxes, as runs of sample times [first, last]. Only the
// samples that may meet a box are looked at: the flight keeps its x and moves one way in z, so
// the boxes beside it, the samples before or after the boxes' z and a stretch whose heights
// cannot reach them are left out, and for each box only its run of samples in z is measured.
class FlightSpans {
public:
    FlightSpans(const engine::Vec3& half, float gravity, float frame);
    // The spans of the samples up to time `until`. The boxes beside the flight are dropped
    // from `boxes`.
    const std::vector<std::pair<float, float>>& Of(std::vector<BotBox>& boxes, const engine::Vec3& p,
                                                   const engine::Vec3& v, float until);

private:
    engine::Vec3 m_Half;
    float m_Gravity, m_Frame;
    // Reused from flight to flight, so a frame of flight allocates nothing; the times grow as
    // longer flights need them.
    std::vector<float> m_Times{0.0f};
    std::vector<unsigned char> m_Hits;
    std::vector<std::pair<float, float>> m_Spans;
};

// One finished level as the bot saw it.
struct BotLevelRecord {
    int level = 0;
    int stage = 0;
    int pathPoints = 0;
    bool won = false;
    std::string landing = "NONE";  // PERFECT, SAFE, GIRIGIRI, FAIL or NONE (never reached the goal)
    int flips = 0;
    long long coins = 0;  // money gained from this level's result screen
    long long frames = 0;
    bool complete = false;  // the next level has been reached, so coins is known
    // The profile once the result screen has been left.
    long long money = 0;
    int levelCounter = 0;
    int playCounter = 0;
    float skinUnlockCountDown = 0;

    // "level 3 stage 3 won PERFECT flips 5 coins 150 money 125 next 4 plays 4 unlock 1.002"
    std::string Line() const;
};

class Bot {
public:
    explicit Bot(EBotStyle style = EBotStyle::GOOD, std::uint64_t seed = 1);
    ~Bot();
    // Every release misses upright by a seeded error between min and max degrees, one way or
    // the other, and the bot lives with it as a player would (BAD is 80 to 150).
    void SetReleaseError(float minDegrees, float maxDegrees);
    Bot(const Bot&) = delete;
    Bot& operator=(const Bot&) = delete;

    // Before a frame: looks at the world and sets the mouse button (and position) for it.
    void BeforeFrame(engine::World& world);
    // After the frame: notices levels ending.
    void AfterFrame(engine::World& world);

    // Levels whose result screen has been left; the last one becomes complete when the
    // next level's scene is up.
    const std::vector<BotLevelRecord>& Levels() const { return m_Levels; }
    int CompletedLevels() const;

    // What the bot decided before the last frame, for tests and screenshots.
    bool IsHolding() const { return m_Holding; }
    // Seconds until the character is predicted to come down, or a negative value.
    float PredictedContact() const { return m_LastContact; }

private:
    enum class EPhase { WAIT_START, PRESSING_START, PLAYING, RESULT, LEAVING };
    using Box = BotBox;
    // A landing surface with the trampoline it belongs to, found once (IsSliding walks the
    // hierarchy for it, which every frame of flight would repeat for every surface).
    struct Landing {
        engine::Ref<engine::Collider> collider;
        engine::Ref<Kestrova::Controller::TrampolineController> trampoline;
        bool onTrampoline = false;
    };
    // An obstacle with the hinge it swings on when it is a pendulum's head, found once.
    struct Obstacle {
        engine::Ref<engine::Collider> collider;
        engine::Ref<engine::SceneObject> hinge;
        // The collider's box as last worked out, and what it was worked out from: most
        // obstacles stand still, so it is taken again only when their pose or shape changed.
        mutable bool boxKnown = false;
        mutable long long hierarchy = 0;
        mutable uint64_t worldVersion = 0;
        mutable engine::ColliderGeometry geometry;
        mutable engine::Vec3 center{0.0f};
        mutable Box box;
    };
    struct Surfaces {
        std::vector<Landing> landings;                         // trampolines, the goal's trigger
        std::vector<Obstacle> obstacles;                       // what only a tucked body passes
        std::vector<engine::Ref<engine::Collider>> pads;       // tunnel pads, where the body's size must not change
    };

    void OnNewScene(engine::World& world, Kestrova::Controller::PlayerController& controller);
    void Fly(engine::World& world);
    void HandleResult(engine::World& world);
    // Between levels, on the new-skin offer: the bot declines it once the button is there.
    void LeaveSkinOffer(engine::World& world);
    void SetButton(bool down);
    bool Misjudges() const { return m_ErrorMax > 0; }
    engine::Vec2 PlayfieldPoint() const;

    // The pitch as one continuous angle in [0, 360): the body only ever turns about x.
    static float Pitch(const engine::RigidBody& body);
    static Box BoxOf(const engine::Collider& c);
    static const Box& BoxOf(const Obstacle& o, const engine::Collider& c);
    // Time until the stretched, upright character first comes down on a landing surface
    // along its free flight; nothing when it does not.
    std::optional<float> ContactTime(const engine::Vec3& p, const engine::Vec3& v, bool& toGoal) const;
    // The spans of the flight up to `until` in which the stretched body would touch an obstacle.
    const std::vector<std::pair<float, float>>& ObstacleSpans(const engine::Vec3& p, const engine::Vec3& v,
                                                              float until) const;
    // True while the body is in or about to reach a tunnel pad: tucking or stretching there
    // changes the body's size inside the pad, which may throw it a second time.
    bool NearPad(const engine::Vec3& p, const engine::Vec3& v) const;
    // Physics steps the next frame (and the ones after) will run, from the world's clock.
    int StepsInFrame(int framesAhead) const;

    // ---- moving course pieces (BotCourse.cpp) ----
    // Whether a first jump released framesToRelease frames from now comes down on every
    // sliding trampoline at the start of the path; true when there are none.
    bool StartMeetsSlidingTrampolines(engine::World& world, int framesToRelease);
    // The box an obstacle (now in `box`) may be found in over the time of a flight: a
    // pendulum's head anywhere on its swing about its hinge (HingeOf; null for anything
    // else), anything else where it is.
    static Box ReachOf(const Box& box, const engine::SceneObject* hinge);
    static engine::SceneObject* HingeOf(const engine::Collider& c);
    // A bed of a trampoline that is still sliding.
    static bool IsSliding(const engine::Collider& c);
    static bool IsSliding(const Landing& landing);
    static Landing LandingOf(engine::Collider& c);

    EBotStyle m_Style;
    std::mt19937_64 m_Rng;

    engine::Ref<Kestrova::Controller::PlayerController> m_Controller;
    engine::Ref<engine::RigidBody> m_Body;
    Surfaces m_Surfaces;
    // The scene's trampolines, found once the stage is up (a sliding one delays the start).
    std::vector<engine::Ref<Kestrova::Controller::TrampolineController>> m_Trampolines;
    bool m_TrampolinesFound = false;
    // Reused from frame to frame, so a frame of flight allocates nothing.
    mutable std::vector<Box> m_ObstacleBoxes;
    mutable FlightSpans m_FlightSpans;
    std::vector<float> m_Targets, m_ClearTargets;
    EPhase m_Phase = EPhase::WAIT_START;
    long long m_PhaseFrames = 0;
    int m_StartWaitFrames = 0;
    bool m_Holding = false;
    bool m_ButtonDown = false;
    engine::Vec2 m_Point{0.0f};

    // The world's fixed-step clock, read to know which frames will run a step.
    const engine::FixedStepClock* m_Clock = nullptr;

    // The flight under way.
    float m_LastVy = 0;
    float m_ErrorMin = 0, m_ErrorMax = 0;  // the size of a misjudged release; 0 aims true
    float m_FlightError = 0;  // degrees added to every release target of this flight
    bool m_ReleasedThisFlight = false;
    float m_LastContact = -1;

    std::vector<BotLevelRecord> m_Levels;
    BotLevelRecord m_Current;
    long long m_MoneyAtStart = 0;
    bool m_InLevel = false;
    engine::Subscription m_LandingSub;
    engine::Subscription m_FlipSub;
};

}  // namespace app
