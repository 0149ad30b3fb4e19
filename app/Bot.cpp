#include "Bot.h"

#include "controller/Level.h"
#include "controller/PendulumController.h"
#include "controller/PlayerController.h"
#include "controller/TrampolineController.h"
#include "dialogs/DialogId.h"
#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiTesting.h"
#include "manager/DialogManager.h"
#include "manager/EnvironmentManager.h"
#include "manager/PlayerDataManager.h"
#include "ui/ButtonCloseUnlockedNewSkin.h"
#include "ui/ButtonCollect.h"
#include "util/AppUtil.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <limits>

namespace app {

using engine::Vec3;
using Kestrova::Controller::PlayerController;
using Kestrova::Util::AppUtil;

namespace {

// The game's own numbers, so the bot's sums cannot drift from what the game does: gravity
// pulls straight down, steps come from the world's fixed-step clock, and the stretched
// character reaches half its capsule below its centre and its radius to the sides.
const float GRAVITY = -engine::Physics::Gravity().y;
const float FIXED_STEP = engine::Time::FixedDeltaTime();
constexpr double FRAME = 1.0 / 60.0;
constexpr float HALF_HEIGHT = PlayerController::RELEASE_CAPSULE_HEIGHT * 0.5f;
constexpr float RADIUS = PlayerController::RELEASE_CAPSULE_RADIUS;
// A release must take effect this long before the body comes down, so the last turn is
// counted and the body is still when it lands.
constexpr float RELEASE_MARGIN = 0.06f;
// Pressing shows in the spin only after the frame that reads it (the torque goes in after
// the physics steps), so a spin starts about this long after the press.
const float PRESS_LATENCY = static_cast<float>(FRAME + FIXED_STEP);
// A spin shorter than this is not worth starting.
constexpr float MIN_SPIN_DEGREES = 25.0f;
// PERFECT: a release this close to upright counts as exact.
constexpr float PERFECT_TOLERANCE = 3.0f;
// BAD: each release misses upright by this much, one way or the other.
constexpr float BAD_ERROR_MIN = 80.0f;
constexpr float BAD_ERROR_MAX = 150.0f;
// Frames on the menu before the first touch, and how long that touch lasts.
constexpr int FRAMES_BEFORE_START = 20;
constexpr int START_PRESS_FRAMES = 6;
constexpr int RESULT_RETRY_FRAMES = 20;
constexpr int MAX_START_WAIT_FRAMES = 60 * 8;
// A sliding trampoline is met when the character comes down within this share of its bed's
// half width from the bed's middle.
constexpr float SLIDING_BED_SHARE = 0.6f;

constexpr float DEG = 180.0f / 3.14159265358979f;

bool Overlaps(const Vec3& amin, const Vec3& amax, const Vec3& bmin, const Vec3& bmax)
{
    return amin.x <= bmax.x && amax.x >= bmin.x && amin.y <= bmax.y && amax.y >= bmin.y && amin.z <= bmax.z &&
           amax.z >= bmin.z;
}

}  // namespace

std::string BotLevelRecord::Line() const
{
    std::string line = fmt::format("level {} stage {} {} {} flips {} coins {}", level, stage, won ? "won" : "lost",
                                   landing, flips, complete ? fmt::format("{}", coins) : std::string("?"));
    if (complete)
        line += fmt::format(" money {} next {} plays {} unlock {:.3f}", money, levelCounter, playCounter,
                            skinUnlockCountDown);
    return line;
}

Bot::Bot(EBotStyle style, std::uint64_t seed)
    : m_Style(style), m_Rng(seed), m_FlightSpans({RADIUS, HALF_HEIGHT, RADIUS}, GRAVITY, static_cast<float>(FRAME))
{
    if (style == EBotStyle::BAD) SetReleaseError(BAD_ERROR_MIN, BAD_ERROR_MAX);
}

void Bot::SetReleaseError(float minDegrees, float maxDegrees)
{
    m_ErrorMin = std::max(0.0f, minDegrees);
    m_ErrorMax = std::max(m_ErrorMin, maxDegrees);
}

Bot::~Bot() { SetButton(false); }

int Bot::CompletedLevels() const
{
    return static_cast<int>(std::count_if(m_Levels.begin(), m_Levels.end(), [](auto& r) { return r.complete; }));
}

void Bot::SetButton(bool down)
{
    m_ButtonDown = down;
    engine::Input::SetMousePosition(m_Point);
    engine::Input::SetMouseButtonLevel(0, down);
}

float Bot::Pitch(const engine::RigidBody& body)
{
    engine::Quat q = body.Rotation();
    float a = 2.0f * std::atan2(q.x, q.w) * DEG;
    a = std::fmod(a, 360.0f);
    return a < 0 ? a + 360.0f : a;
}

Bot::Box Bot::BoxOf(const engine::Collider& c)
{
    engine::ColliderGeometry g = c.Geometry();
    const engine::Transform& t = c.GetTransform();
    Vec3 scale = t.LossyScale();
    Vec3 half;
    switch (g.kind) {
    case engine::ColliderGeometry::EKind::BOX: half = g.size * 0.5f; break;
    case engine::ColliderGeometry::EKind::SPHERE: half = Vec3(g.radius); break;
    case engine::ColliderGeometry::EKind::CAPSULE:
        half = Vec3(g.radius);
        half[g.axis] = std::max(g.radius, g.height * 0.5f);
        break;
    }
    half *= glm::abs(scale);
    glm::mat3 r = glm::mat3_cast(t.Rotation());
    Vec3 extent{0.0f};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) extent[i] += std::fabs(r[j][i]) * half[j];
    Vec3 centre = t.TransformPoint(c.Center());
    return {centre - extent, centre + extent};
}

inline const Bot::Box& Bot::BoxOf(const Obstacle& o, const engine::Collider& c)
{
    const engine::ColliderGeometry g = c.Geometry();
    const long long hierarchy = engine::Component::HierarchySerial();
    const uint64_t version = c.GetSceneObject().GetTransform().WorldVersion();
    // The same bits of the shape and the centre make the same box.
    const bool same = o.boxKnown && o.hierarchy == hierarchy && o.worldVersion == version &&
                      std::memcmp(&o.center, &c.Center(), sizeof(Vec3)) == 0 &&
                      std::memcmp(&o.geometry, &g, sizeof(g)) == 0;
    if (!same) {
        o.box = BoxOf(c);
        o.boxKnown = true;
        o.hierarchy = hierarchy;
        o.worldVersion = version;
        o.geometry = g;
        o.center = c.Center();
    }
    return o.box;
}

std::optional<float> Bot::ContactTime(const Vec3& p, const Vec3& v, bool& toGoal) const
{
    std::optional<float> best;
    const float a = 0.5f * GRAVITY;
    for (const Landing& landing : m_Surfaces.landings) {
        const engine::Collider* c = landing.collider.Get();
        if (!c || !c->GetSceneObject().ActiveInHierarchy()) continue;
        Box b = BoxOf(*c);
        // A sliding bed is away to the side now; the start was timed so that it is under
        // the character when it comes down.
        if (!IsSliding(landing) && (p.x < b.min.x - RADIUS || p.x > b.max.x + RADIUS)) continue;
        // The later root of y(t) = top + half height: the body coming down onto the top.
        float dy = p.y - (b.max.y + HALF_HEIGHT);
        float disc = v.y * v.y + 4.0f * a * dy;
        if (disc < 0) continue;
        float t = (v.y + std::sqrt(disc)) / (2.0f * a);
        if (t <= 0) continue;
        float z = p.z + v.z * t;
        if (z < b.min.z - RADIUS || z > b.max.z + RADIUS) continue;
        if (!best || t < *best) {
            best = t;
            toGoal = c->IsTrigger();  // the goal's trigger is the one landing surface that is a trigger
        }
    }
    return best;
}

const std::vector<std::pair<float, float>>& Bot::ObstacleSpans(const Vec3& p, const Vec3& v, float until) const
{
    std::vector<Box>& boxes = m_ObstacleBoxes;
    boxes.clear();
    // The flight moves one way along z, so an obstacle wholly beyond the z it covers (with a
    // margin far above rounding) is met by none of its samples and need not be looked at.
    const float zEnd = p.z + v.z * until;
    const float zLow = std::min(p.z, zEnd) - RADIUS - 0.01f, zHigh = std::max(p.z, zEnd) + RADIUS + 0.01f;
    for (const Obstacle& o : m_Surfaces.obstacles)
        if (const engine::Collider* c = o.collider.Get(); c && c->GetSceneObject().ActiveInHierarchy()) {
            // A pendulum's reach widens its box in x and y only.
            const Box& b = BoxOf(o, *c);
            if (b.max.z < zLow || b.min.z > zHigh) continue;
            boxes.push_back(ReachOf(b, o.hinge.Get()));
        }
    // Most frames of a flight are far from every obstacle.
    static const std::vector<std::pair<float, float>> none;
    return boxes.empty() ? none : m_FlightSpans.Of(boxes, p, v, until);
}

FlightSpans::FlightSpans(const Vec3& half, float gravity, float frame) : m_Half(half), m_Gravity(gravity), m_Frame(frame)
{
}

const std::vector<std::pair<float, float>>& FlightSpans::Of(std::vector<BotBox>& boxes, const Vec3& p, const Vec3& v,
                                                            float until)
{
    std::vector<std::pair<float, float>>& spans = m_Spans;
    spans.clear();
    const Vec3 half = m_Half;
    // The flight keeps its x, so a box beside it in x is met by none of its samples.
    std::erase_if(boxes, [&](const BotBox& b) { return !(p.x - half.x <= b.max.x && p.x + half.x >= b.min.x); });
    if (boxes.empty()) return spans;
    // A sample whose z misses every box's z overlaps none of them: its height need not be worked out.
    float boxesLow = boxes.front().min.z, boxesHigh = boxes.front().max.z;
    float low = boxes.front().min.y, high = boxes.front().max.y;
    for (const BotBox& b : boxes) {
        boxesLow = std::min(boxesLow, b.min.z);
        boxesHigh = std::max(boxesHigh, b.max.z);
        low = std::min(low, b.min.y);
        high = std::max(high, b.max.y);
    }
    const auto zOf = [&](float t) { return p.z + v.z * t; };
    // z moves one way with t, so the samples near the boxes' z are one run of them: found by
    // halving on the sample times instead of walking the flight up to them.
    std::vector<float>& times = m_Times;
    while (times.back() <= until) times.push_back(times.back() + m_Frame);
    const auto last = std::partition_point(times.begin(), times.end(), [&](float t) { return t <= until; });
    const bool ahead = v.z >= 0;
    const auto first = std::partition_point(times.begin(), last, [&](float t) {
        const float z = zOf(t);
        return ahead ? z + half.z < boxesLow : z - half.z > boxesHigh;
    });
    const auto past = std::partition_point(first, last, [&](float t) {
        const float z = zOf(t);
        return !(ahead ? z - half.z > boxesHigh : z + half.z < boxesLow);
    });
    // A stretch whose heights cannot reach any box's holds no sample that meets one.
    if (first == past || !FlightMayReachHeights(low, high, half.y, p.y, v.y, m_Gravity, *first, *(past - 1)))
        return spans;
    // A sample meets a box when it meets the box's x (every box left does), its z (for each box
    // one run of the samples, found by halving as above) and its height, the one thing left to
    // work out sample by sample: the body's centre's height, then its reach above and below.
    const auto runOf = [&](const BotBox& b) {
        const auto from = std::partition_point(first, past, [&](float t) {
            const float z = zOf(t);
            return ahead ? z + half.z < b.min.z : z - half.z > b.max.z;
        });
        const auto to = std::partition_point(from, past, [&](float t) {
            const float z = zOf(t);
            return !(ahead ? z - half.z > b.max.z : z + half.z < b.min.z);
        });
        return std::pair{from, to};
    };
    const auto meetsHeight = [&](const BotBox& b, float t) {
        const float y = p.y + v.y * t - 0.5f * m_Gravity * t * t;
        return y - half.y <= b.max.y && y + half.y >= b.min.y;
    };
    bool inside = false;
    const auto add = [&](bool hit, float t) {
        if (hit && !inside) spans.push_back({t, t});
        if (hit) spans.back().second = t;
        inside = hit;
    };
    if (boxes.size() == 1) {
        // One box: the samples that meet it are the spans, all in its run.
        const auto [from, to] = runOf(boxes.front());
        for (auto it = from; it != to; ++it) add(meetsHeight(boxes.front(), *it), *it);
        return spans;
    }
    std::vector<unsigned char>& hits = m_Hits;
    hits.assign(static_cast<size_t>(past - first), 0);
    for (const BotBox& b : boxes) {
        const auto [from, to] = runOf(b);
        for (auto it = from; it != to; ++it)
            if (meetsHeight(b, *it)) hits[static_cast<size_t>(it - first)] = 1;
    }
    for (size_t k = 0; k < hits.size(); ++k) add(hits[k] != 0, first[static_cast<std::ptrdiff_t>(k)]);
    return spans;
}

bool FlightMayReachHeights(float low, float high, float halfHeight, float y, float vy, float gravity, float from,
                           float to)
{
    // The highest and the lowest the flight comes between the two times (it rises to its top
    // at vy / g and falls from there), widened by far more than a sample's height is ever
    // rounded by, against the heights the body of that half height would touch.
    const double g = gravity, t0 = from, t1 = to;
    const auto heightAt = [&](double t) { return y + vy * t - 0.5 * g * t * t; };
    const double top = vy / g;
    const double highest = top > t0 && top < t1 ? heightAt(top) : std::max(heightAt(t0), heightAt(t1));
    const double lowest = std::min(heightAt(t0), heightAt(t1));
    const double margin = 1e-3 + 1e-4 * (std::fabs(y) + std::fabs(vy) * t1 + 0.5 * g * t1 * t1);
    return highest + halfHeight + margin >= low && lowest - halfHeight - margin <= high;
}

bool Bot::NearPad(const Vec3& p, const Vec3& v) const
{
    const Vec3 reach = glm::abs(v) * static_cast<float>(6 * FRAME) + Vec3(0.3f, HALF_HEIGHT, 0.3f);
    for (const auto& ref : m_Surfaces.pads)
        if (const engine::Collider* c = ref.Get(); c && c->GetSceneObject().ActiveInHierarchy()) {
            Box b = BoxOf(*c);
            if (Overlaps(p - reach, p + reach, b.min, b.max)) return true;
        }
    return false;
}

int Bot::StepsInFrame(int framesAhead) const
{
    if (!m_Clock) return 0;
    // A headless frame is FRAME of real time; the world takes its game time as a float.
    const double gameDelta = static_cast<float>(std::min(FRAME * engine::Time::TimeScale(), engine::Time::MAX_GAME_DELTA));
    return m_Clock->Preview(gameDelta, framesAhead).steps;
}

engine::Vec2 Bot::PlayfieldPoint() const
{
    // The middle of the screen, or the first point of a coarse grid that no UI covers: a
    // touch on a menu button would be taken for a button press.
    const float w = static_cast<float>(engine::Screen::Width()), h = static_cast<float>(engine::Screen::Height());
    for (float fy : {0.5f, 0.4f, 0.6f, 0.3f, 0.7f, 0.2f})
        for (float fx : {0.5f, 0.3f, 0.7f}) {
            engine::Vec2 pt{w * fx, h * fy};
            if (!engine::EventSystem::IsPointerOverUi(pt)) return pt;
        }
    return {w * 0.5f, h * 0.5f};
}

void Bot::OnNewScene(engine::World&, PlayerController& controller)
{
    auto* player = Kestrova::Manager::PlayerDataManager::Instance();
    const long long money = player && player->Player() ? player->Player()->Money() : 0;
    if (m_InLevel && !m_Levels.empty() && !m_Levels.back().complete) {
        BotLevelRecord& done = m_Levels.back();
        done.coins = money - m_MoneyAtStart;
        done.complete = true;
        if (player && player->Player()) {
            done.money = money;
            done.levelCounter = player->Player()->LevelCount();
            done.playCounter = player->Player()->PlayCount();
            done.skinUnlockCountDown = player->Player()->SkinUnlockCountDown();
        }
    }
    m_InLevel = false;
    m_MoneyAtStart = money;
    m_Controller = &controller;
    m_Body = controller.GetSceneObject().GetComponent<engine::RigidBody>();
    m_Surfaces = {};
    m_Trampolines.clear();
    m_TrampolinesFound = false;
    m_Phase = EPhase::WAIT_START;
    m_PhaseFrames = 0;
    m_StartWaitFrames = 0;
    m_Holding = false;
    SetButton(false);
    m_Current = {};
    m_LandingSub = PlayerController::EventOnLanding.Subscribe([this](ELandingType t) { m_Current.landing = LandingName(t); });
    m_FlipSub = PlayerController::EventOnFlipCountUpdated.Subscribe([this](int n) { m_Current.flips = n; });
}

void Bot::BeforeFrame(engine::World& world)
{
    m_Clock = &world.FixedClock();
    if (!m_Controller) {
        if (auto* c = world.FindObjectOfType<PlayerController>()) {
            OnNewScene(world, *c);
        } else {
            LeaveSkinOffer(world);
            return;
        }
    }
    ++m_PhaseFrames;
    switch (m_Phase) {
    case EPhase::WAIT_START:
        // A sliding trampoline must be under the character when it comes down: the start
        // waits for the moment (a few seconds at most, then it goes anyway).
        if (AppUtil::GAME_IS_READY && m_PhaseFrames >= FRAMES_BEFORE_START &&
            (StartMeetsSlidingTrampolines(world, START_PRESS_FRAMES) || ++m_StartWaitFrames > MAX_START_WAIT_FRAMES)) {
            m_Point = PlayfieldPoint();
            SetButton(true);
            m_Phase = EPhase::PRESSING_START;
            m_PhaseFrames = 0;
        }
        break;
    case EPhase::PRESSING_START:
        if (m_PhaseFrames >= START_PRESS_FRAMES) {
            SetButton(false);
            auto* data = Kestrova::Manager::PlayerDataManager::Required();
            auto* env = Kestrova::Manager::EnvironmentManager::Instance();
            m_Current.level = data ? data->Player()->LevelCount() : 0;
            if (env) {
                m_Current.stage = Kestrova::Manager::EnvironmentManager::StageNumberOf(
                    m_Current.level, static_cast<int>(env->ChosenList().size()));
                if (env->CurrentStage()) m_Current.pathPoints = static_cast<int>(env->CurrentStage()->m_TrampolinePath.size());
            }
            for (engine::Collider* c : world.FindObjectsOfType<engine::Collider>()) {
                const std::string& tag = c->GetSceneObject().Tag();
                if ((tag == "Trampoline" && !c->IsTrigger()) || (tag == "Goal" && c->IsTrigger()))
                    m_Surfaces.landings.push_back(LandingOf(*c));
                else if (tag == "Obstacle") {
                    Obstacle& o = m_Surfaces.obstacles.emplace_back();
                    o.collider = c;
                    o.hinge = HingeOf(*c);
                } else if (tag == "TunnelTrampoline")
                    m_Surfaces.pads.push_back(c);
            }
            m_InLevel = true;
            m_Phase = EPhase::PLAYING;
            m_PhaseFrames = 0;
        }
        break;
    case EPhase::PLAYING: {
        auto* dialogs = Kestrova::Manager::DialogManager::Instance();
        if (dialogs && dialogs->GetDialogCount() > 0 &&
            dialogs->isCurrentDialogId(Kestrova::Dialogs::DialogId::ResultDialog)) {
            m_Current.won = AppUtil::IS_PLAYER_WON;
            m_Current.frames = m_PhaseFrames;
            m_Levels.push_back(m_Current);
            m_Holding = false;
            SetButton(false);
            m_Phase = EPhase::RESULT;
            m_PhaseFrames = 0;
            break;
        }
        Fly(world);
        break;
    }
    case EPhase::RESULT: HandleResult(world); break;
    case EPhase::LEAVING:
        // The collect button leaves for the next level by itself; try again if it did not.
        if (m_PhaseFrames > 60 * 10) {
            m_Phase = EPhase::RESULT;
            m_PhaseFrames = 0;
        }
        break;
    }
}

void Bot::HandleResult(engine::World& world)
{
    if (m_ButtonDown) {
        SetButton(false);
        m_Phase = EPhase::LEAVING;
        m_PhaseFrames = 0;
        return;
    }
    if (m_PhaseFrames % RESULT_RETRY_FRAMES != 0) return;
    for (auto* button : world.FindObjectsOfType<Kestrova::UI::ButtonCollect>()) {
        engine::SceneObject& o = button->GetSceneObject();
        auto* ui = o.GetComponent<engine::Button>();
        if (!o.ActiveInHierarchy() || (ui && !ui->IsInteractable())) continue;
        if (auto centre = engine::ui::ScreenCenter(o)) {
            m_Point = *centre;
            SetButton(true);
            return;
        }
    }
}

void Bot::LeaveSkinOffer(engine::World& world)
{
    if (m_ButtonDown) {
        SetButton(false);
        return;
    }
    auto* decline = world.FindObjectOfType<Kestrova::UI::ButtonCloseUnlockedNewSkin>();
    if (!decline) return;
    auto* ui = decline->GetSceneObject().GetComponent<engine::Button>();
    if (ui && !ui->IsInteractable()) return;
    if (auto centre = engine::ui::ScreenCenter(decline->GetSceneObject())) {
        m_Point = *centre;
        SetButton(true);
    }
}

void Bot::Fly(engine::World&)
{
    PlayerController* controller = m_Controller.Get();
    engine::RigidBody* body = m_Body.Get();
    auto release = [this] {
        m_Holding = false;
        SetButton(false);
    };
    if (!controller || !body || !AppUtil::IS_PLAYING || AppUtil::IS_GAMEOVER || !controller->isAlive ||
        m_Current.landing != "NONE" || body->IsKinematic()) {
        release();
        m_LastContact = -1;
        return;
    }

    const Vec3 p = body->Position();
    const Vec3 v = body->Velocity();
    // A bounce throws the body up again: a new flight, with a new error for the bad bot.
    if (v.y > m_LastVy + 2.0f) {
        m_ReleasedThisFlight = false;
        if (Misjudges()) {
            std::uniform_real_distribution<float> size(m_ErrorMin, m_ErrorMax);
            std::bernoulli_distribution sign(0.5);
            m_FlightError = size(m_Rng) * (sign(m_Rng) ? 1.0f : -1.0f);
        }
    }
    m_LastVy = v.y;

    if (NearPad(p, v)) return;

    bool toGoal = false;
    std::optional<float> contact = ContactTime(p, v, toGoal);
    m_LastContact = contact ? *contact : -1.0f;
    if (!contact) {
        release();
        return;
    }
    const float T = *contact;
    const float theta = Pitch(*body);
    const float spin = body->MaxAngularVelocity() * DEG;  // degrees a second at full spin
    const float releaseBy = T - RELEASE_MARGIN;

    float holdUntil = 0;
    float holdFrom = std::numeric_limits<float>::infinity();
    for (const auto& span : ObstacleSpans(p, v, T)) {
        holdFrom = std::min(holdFrom, span.first);
        holdUntil = std::max(holdUntil, span.second + static_cast<float>(FRAME));
    }

    // The whole-turn targets this flight leaves room for, from the start of the spin.
    const float latency = m_Holding ? 0.0f : PRESS_LATENCY;
    const float base = std::floor(theta / 360.0f) * 360.0f;
    std::vector<float>& targets = m_Targets;
    targets.clear();
    for (float k = base; k <= theta + spin * releaseBy + 360.0f; k += 360.0f) {
        float need = k - theta;
        if (!m_Holding && need < MIN_SPIN_DEGREES) continue;
        if (m_Holding && need < -spin * FIXED_STEP * 0.5f) continue;
        float at = latency + std::max(0.0f, need) / spin;
        if (at > releaseBy) continue;
        targets.push_back(k);
    }
    std::vector<float>& clear = m_ClearTargets;
    clear.clear();
    for (float k : targets)
        if (latency + (k - theta) / spin >= holdUntil) clear.push_back(k);
    if (!clear.empty()) targets.swap(clear);

    const float stepDegrees = std::fabs(body->AngularVelocity().x) * DEG * FIXED_STEP;
    std::optional<float> target;
    if (!targets.empty()) {
        target = targets.back();
        if (m_Style == EBotStyle::PERFECT && toGoal && m_Holding && stepDegrees > 0) {
            // The release can only fall on a physics step: take the most turns whose upright
            // lies on (or near) one, else the target that lies nearest.
            float bestErr = std::numeric_limits<float>::infinity();
            for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
                float s = std::round((*it - theta) / stepDegrees);
                float err = std::fabs(theta + s * stepDegrees - *it);
                if (err <= PERFECT_TOLERANCE) {
                    target = *it;
                    break;
                }
                if (err < bestErr) {
                    bestErr = err;
                    target = *it;
                }
            }
        }
    }

    if (!m_Holding) {
        // The bad bot lives with its misjudged release; a good one may spin again to fix it.
        if (Misjudges() && m_ReleasedThisFlight) return;
        bool obstacleAhead = holdFrom - latency <= static_cast<float>(2 * FRAME);
        if (target || obstacleAhead) {
            m_Holding = true;
            SetButton(true);
        }
        return;
    }

    // Holding: let go in the frame whose release stops the spin nearest the target.
    if (!target) {
        if (holdUntil <= 0) release();
        return;
    }
    float aim = *target + (Misjudges() ? m_FlightError : 0.0f);
    const float perStep = stepDegrees > 0 ? stepDegrees : spin * FIXED_STEP;
    // Letting go now stops the spin after the next frame's steps; waiting is only worth it
    // for a frame that still has a step to take (some frames have none).
    float now = theta + StepsInFrame(0) * perStep;
    float next = now;
    for (int ahead = 1; ahead <= 3 && next == now; ++ahead) next = now + StepsInFrame(ahead) * perStep;
    if (std::fabs(now - aim) <= std::fabs(next - aim) || now >= aim + 0.5f * perStep) {
        release();
        m_ReleasedThisFlight = true;
    }
}

void Bot::AfterFrame(engine::World& world)
{
    // A scene load replaced the character: the level is over and the next one is up.
    if (!m_Controller.Get())
        if (auto* c = world.FindObjectOfType<PlayerController>()) OnNewScene(world, *c);
}

// ---------------------------------------------------------------- moving course pieces

bool Bot::IsSliding(const engine::Collider& c)
{
    for (const engine::SceneObject* o = &c.GetSceneObject(); o; o = o->Parent())
        if (auto* t = o->GetComponent<Kestrova::Controller::TrampolineController>()) return t->HorizontalMovable;
    return false;
}

Bot::Landing Bot::LandingOf(engine::Collider& c)
{
    Landing landing{&c, nullptr, false};
    for (const engine::SceneObject* o = &c.GetSceneObject(); o && !landing.onTrampoline; o = o->Parent())
        if (auto* t = o->GetComponent<Kestrova::Controller::TrampolineController>()) {
            landing.trampoline = t;
            landing.onTrampoline = true;
        }
    return landing;
}

bool Bot::IsSliding(const Landing& landing)
{
    if (const auto* t = landing.trampoline.Get()) return t->HorizontalMovable;
    // The trampoline found at the start is gone: look again, as the first look did.
    const engine::Collider* c = landing.collider.Get();
    return landing.onTrampoline && c ? IsSliding(*c) : false;
}

engine::SceneObject* Bot::HingeOf(const engine::Collider& c)
{
    const Kestrova::Controller::PendulumController* pendulum = nullptr;
    for (const engine::SceneObject* o = &c.GetSceneObject(); o && !pendulum; o = o->Parent())
        pendulum = o->GetComponent<Kestrova::Controller::PendulumController>();
    return pendulum ? pendulum->Hinge.Get() : nullptr;
}

Bot::Box Bot::ReachOf(const Box& box, const engine::SceneObject* hinge)
{
    if (!hinge) return box;
    // The head swings about the hinge's z axis, at most 45 degrees either way of hanging down.
    const Vec3 pivot = hinge->GetTransform().Position();
    const Vec3 centre = (box.min + box.max) * 0.5f;
    const Vec3 half = (box.max - box.min) * 0.5f;
    const float length = glm::length(Vec3(centre.x - pivot.x, centre.y - pivot.y, 0.0f));
    const float reach = length * std::sin(glm::radians(Kestrova::Controller::PendulumController::SWING_ANGLE));
    const float highest = pivot.y - length * std::cos(glm::radians(Kestrova::Controller::PendulumController::SWING_ANGLE));
    return {{pivot.x - reach - half.x, pivot.y - length - half.y, box.min.z},
            {pivot.x + reach + half.x, highest + half.y, box.max.z}};
}

bool Bot::StartMeetsSlidingTrampolines(engine::World& world, int framesToRelease)
{
    using Kestrova::Controller::TrampolineController;
    const PlayerController* controller = m_Controller.Get();
    const engine::RigidBody* body = m_Body.Get();
    auto* env = Kestrova::Manager::EnvironmentManager::Instance();
    if (!controller || !body || !env || !env->CurrentStage()) return true;
    bool any = false;
    if (!m_TrampolinesFound) {
        for (auto* t : world.FindObjectsOfType<TrampolineController>(true)) m_Trampolines.push_back(t);
        m_TrampolinesFound = true;
    }
    for (const auto& ref : m_Trampolines)
        if (const TrampolineController* t = ref.Get(); t && t->GetSceneObject().ActiveInHierarchy())
            any = any || t->HorizontalMovable;
    if (!any) return true;

    // Fly the path on the jump formulas while its points are plain trampolines: the first
    // jump, then bounce after bounce, each down onto the bed of the point it aims at.
    const auto& path = env->CurrentStage()->m_TrampolinePath;
    const float mass = body->Mass();
    const float Y = controller->BoundForceY(), Z = controller->BoundForceZ();
    Vec3 here = controller->GetSceneObject().GetTransform().Position();
    double seconds = 0;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        engine::SceneObject* point = path[i].Get();
        const TrampolineController* trampoline = point ? point->GetComponentInChildren<TrampolineController>() : nullptr;
        if (!trampoline) break;
        const engine::Collider* bed = nullptr;
        point->ForEachInHierarchy([&](engine::SceneObject& o) {
            if (!bed && o.CompareTag("Trampoline")) bed = o.GetComponent<engine::Collider>();
        });
        if (!bed) break;
        const Vec3 d = point->GetTransform().Position() - here;
        const Vec3 impulse = i == 0 ? PlayerController::FirstJumpImpulse(Y, Z, d.y, d.z)
                                    : PlayerController::BoundImpulse(Y, Z, 1.0f, 1.0f, d.y, d.z, false);
        const Vec3 v = impulse / mass;
        const float top = BoxOf(*bed).max.y + HALF_HEIGHT;
        const float disc = v.y * v.y + 2.0f * GRAVITY * (here.y - top);
        if (disc < 0) break;
        const float t = (v.y + std::sqrt(disc)) / GRAVITY;
        seconds += t;
        here = {here.x, top, here.z + v.z * t};
        if (!trampoline->HorizontalMovable) continue;
        // Where the slide has taken it by then, frame by frame as it moves.
        Vec3 p = point->GetTransform().Position();
        bool left = trampoline->isMovingToLeft;
        const int frames = framesToRelease + 1 + static_cast<int>(std::lround(seconds / FRAME));
        for (int f = 0; f < frames; ++f) {
            p.x += left ? -TrampolineController::SLIDE_STEP : TrampolineController::SLIDE_STEP;
            if (left && p.x <= TrampolineController::SLIDE_LEFT_BOUND) left = false;
            else if (!left && p.x >= TrampolineController::SLIDE_RIGHT_BOUND) left = true;
        }
        const Box b = BoxOf(*bed);
        const float halfWidth = (b.max.x - b.min.x) * 0.5f;
        if (std::fabs(p.x - here.x) > halfWidth * SLIDING_BED_SHARE) return false;
    }
    return true;
}

}  // namespace app
