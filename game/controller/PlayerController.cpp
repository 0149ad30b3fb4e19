/*
 * Drives the player character from touch input through jumps, bounces and course gimmicks to the
 * goal. The first release launches it; after that, each trampoline contact is judged by the body's
 * rotation and either sends it to the next point of the stage's path or fails the run. BoundIndex
 * is the shared place in that path: bounces, diving points and pipe exits all advance it, so the
 * path must list them in course order. Trigger callbacks mostly set flags, which Update turns into
 * per-frame forces and movement. Stage initialisation supplies the goal position and the camera
 * offset.
 */
#include "controller/PlayerController.h"
#include "engine/core/ReflectJson.h"

#include "controller/Level.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Platform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/visual/Camera.h"
#include "manager/AbTestManager.h"
#include "manager/DialogManager.h"
#include "manager/EnvironmentManager.h"
#include "manager/PlayerDataManager.h"
#include "manager/TimeManager.h"
#include "util/AppUtil.h"
#include "util/EncryptedPrefs.h"
#include "util/KEY.h"

#include <fmt/format.h>
#include <string>

namespace Kestrova::Controller {

using engine::Vec3;
using Manager::AbTestManager;
using Util::AppUtil;
using Util::TouchInfo;
using KEY = Util::Constants::KEY;

namespace {
// The hint shows on this level (on the later one with the new gimmicks).
constexpr int HINT_LEVEL = 6;
constexpr int HINT_LEVEL_NEW_GIMMICKS = 8;
constexpr float HINT_FADE_SECONDS = 0.5f;
constexpr double ONBOARDING_PAUSE_SECONDS = 0.3;
constexpr float STOP_FLIP_DELAY_SECONDS = 0.01f;
constexpr float PIPE_COLLIDER_DELAY_SECONDS = 0.2f;
constexpr float TUNNEL_ROTATE_SECONDS = 0.2f;
const Vec3 PIPE_AXIS{-1.0f, 0.0f, 0.0f};
// These forces are applied once in FORCE mode, so the speed they give depends on the length of the
// physics step as well as on the mass. The two tunnel forces share their lift and differ in the
// sign of z.
const Vec3 PIPE_EXIT_FORCE{0.0f, 600.0f, 50.0f};
const Vec3 TUNNEL_BACK_FORCE{0.0f, 542.0f, -600.0f};
const Vec3 TUNNEL_FORWARD_FORCE{0.0f, 542.0f, 600.0f};

bool InRange(float v, float lo, float hi) { return v >= lo && v <= hi; }

// Searches depth first and returns the first active match, never the starting object itself. An
// inactive child is skipped with its whole subtree.
engine::SceneObject* FindTaggedBelow(const engine::SceneObject& o, std::string_view tag)
{
    for (const auto& child : o.Children()) {
        if (!child->ActiveInHierarchy()) continue;
        if (child->CompareTag(tag)) return child.get();
        if (engine::SceneObject* found = FindTaggedBelow(*child, tag)) return found;
    }
    return nullptr;
}

// The centre point of the pipe an entry belongs to: the nearest one under the entry's
// parents, so that on a stage with two pipes the character turns round the pipe it went
// into. Without an entry, or for a pipe without its own, the scene's first centre point.
engine::SceneObject* PipeCenterPointOf(const engine::SceneObject* entry)
{
    // Each step up searches the whole subtree of that ancestor, so objects beside the entry are
    // tried before anything farther away.
    for (const engine::SceneObject* o = entry ? entry->Parent() : nullptr; o; o = o->Parent())
        if (engine::SceneObject* centre = FindTaggedBelow(*o, "PipeCenterPoint")) return centre;
    return engine::World::Current().FindWithTag("PipeCenterPoint");
}
}  // namespace

void PlayerController::Describe(engine::Fields<PlayerController>& f)
{
    f.Field("playerParentObject", &PlayerController::playerParentObject)
        .Field("playerContainer", &PlayerController::playerContainer)
        .Field("defaultPlayerSkin", &PlayerController::defaultPlayerSkin)
        .Field("playerCollider", &PlayerController::playerCollider)
        .Field("TutorialHoldToFlip", &PlayerController::TutorialHoldToFlip)
        .Field("TutorialHoldToFlipText", &PlayerController::TutorialHoldToFlipText)
        .Field("PerfectResultParticle", &PlayerController::PerfectResultParticle)
        .Field("SafeResultParticle", &PlayerController::SafeResultParticle)
        .Field("FeverReadyParticle", &PlayerController::FeverReadyParticle)
        .Field("FeverBoundParticle", &PlayerController::FeverBoundParticle)
        .Field("adjustBoundForce", &PlayerController::adjustBoundForce)
        .Field("feverBoundForce", &PlayerController::feverBoundForce);
}

// ---------------------------------------------------------------- rules

Vec3 PlayerController::FirstJumpImpulse(float Y, float Z, float dy, float dz)
{
    // Multiplying fy by its divisor gives Y + Z * dy back, so the forward part is Z * dz * (Y + Z
    // * dy) / FIRST_JUMP_Z_DIVISOR. With Y 10, Z 0.5, dy −4 and dz 8, the lift is 8 and the
    // forward part 4 * 8 = 32, both before their divisors.
    float fy = (Y + Z * dy) / FIRST_JUMP_Y_DIVISOR;
    float fz = Z * dz * (fy * FIRST_JUMP_Y_DIVISOR / FIRST_JUMP_Z_DIVISOR);
    return {0.0f, fy, fz};
}

// A bounce to the goal divides the lift by PY, while its forward part uses the undivided lift,
// which PY * fy gives back. With Y 10, Z 0.5, dy −4 and dz 8, an ordinary bounce has y 8 and z 4;
// with PY 2 and PZ 4, the goal bounce has y 8 / 2 = 4 and z 4 * 8 / 4 = 8. PY and PZ must not be
// zero.
Vec3 PlayerController::BoundImpulse(float Y, float Z, float PY, float PZ, float dy, float dz, bool toGoal)
{
    float fy = Y + Z * dy;
    float fz = Z * dz;
    if (toGoal) {
        fy = fy / PY;
        fz = fz * (PY * fy) / PZ;
    }
    return {0.0f, fy, fz};
}

// The argument counts the points from the current target to the goal, both included, so the skip
// cannot pass the goal: with 3 left it adds 2 and reaches the last point, with 2 left it adds 1,
// and with 1 it stays.
int PlayerController::FeverSkip(int remaining)
{
    if (remaining >= 3) return 2;
    if (remaining == 2) return 1;
    return 0;
}

// Only a yaw of exactly 180, an upside-down body, can miss; any other yaw bounces whatever the
// pitch. Upside down, pitch 10 or 350 is a miss, 30 or 330 a near miss, and 60 a bounce again. The
// edges 20 and 340 belong to the miss, 40 and 320 to the near miss.
PlayerController::ETrampolineContact PlayerController::ClassifyTrampolineContact(const Vec3& euler)
{
    float pitch = euler.x;
    if (euler.y != 180.0f) return ETrampolineContact::BOUND;
    if (InRange(pitch, 0.0f, 20.0f) || InRange(pitch, 340.0f, 360.0f)) return ETrampolineContact::MISS;
    if ((pitch > 20.0f && pitch <= 40.0f) || (pitch >= 320.0f && pitch < 340.0f)) return ETrampolineContact::NEAR_MISS;
    return ETrampolineContact::BOUND;
}

// The lift is 40 at rest and grows with speed in either direction: 70 when falling at 3, 90 when
// rising at 5. Above a rising speed of 5 it drops to 0, which keeps the fan from speeding the
// character up without limit.
float PlayerController::FanLift(float vy)
{
    if (vy <= 0.0f) return 40.0f - 10.0f * vy;
    if (vy <= 5.0f) return 40.0f + 10.0f * vy;
    return 0.0f;
}

// The push works only until the speed along the direction of travel reaches 4: going forward, a vz
// of 3 gives 2 and a vz of 4 gives 0.
float PlayerController::FanPush(bool boundToForward, float vz)
{
    if (boundToForward && vz < 4.0f) return 2.0f;
    if (!boundToForward && vz > -4.0f) return -2.0f;
    return 0.0f;
}

// ---------------------------------------------------------------- helpers

int PlayerController::Level()
{
    // Without player data the level counts as 1, so the level-one branches apply.
    auto* data = Manager::PlayerDataManager::Required();
    return data ? data->Player()->LevelCount() : 1;
}

bool PlayerController::IsCurrentDialog(Dialogs::DialogId dialogId)
{
    auto* dialogs = Manager::DialogManager::Required();
    return dialogs && dialogs->isCurrentDialogId(dialogId);
}

bool PlayerController::IsLevelOneOnboarding() const
{
    return Level() == 1 && !AbTestManager::isSetNumberOfFlipsAsAGoalWithChangedOnboarding_AB;
}

engine::SceneObject& PlayerController::Character() const { return GetSceneObject(); }

void PlayerController::SetTrigger(const char* trigger)
{
    if (auto* animator = playerAnimator.Get()) animator->SetTrigger(trigger);
}

void PlayerController::SetHintOpacity(float opacity)
{
    if (auto* hint = TutorialHoldToFlip.Get()) hint->alpha = opacity;
}

void PlayerController::LogBoundCount() { engine::Log::Info(fmt::format("BoundCount{}", BoundIndex)); }

void PlayerController::ApplyChestImpulse(const Vec3& impulse)
{
    if (auto* chest = CharacterChestRigidBody.Get()) chest->AddForce(impulse, engine::EForceMode::IMPULSE);
}

int PlayerController::PathLength() const
{
    auto* env = Manager::EnvironmentManager::Instance();
    if (!env || !env->CurrentStage()) return 0;
    return static_cast<int>(env->CurrentStage()->m_TrampolinePath.size());
}

// An index off the path is clamped: on a path of 5, index 7 gives entry 4 and −1 gives entry 0.
// The result can still be null, for want of a stage, for an empty path or for a reference that
// does not resolve, so callers check it.
engine::SceneObject* PlayerController::PathPoint(int index)
{
    auto* env = Manager::EnvironmentManager::Instance();
    if (!env || !env->CurrentStage()) return nullptr;
    const auto& path = env->CurrentStage()->m_TrampolinePath;
    if (path.empty()) return nullptr;
    if (index < 0 || index >= static_cast<int>(path.size())) {
        // A course is meant to end on the goal, reached through its trigger; aiming past it
        // means the stage lacks a point for a bounce, diving point or pipe exit.
        if (!m_ReportedPathOverrun) {
            engine::EngineErrorF("PlayerController: path point {} asked of a stage path of {}; aiming at the last one",
                                 index, path.size());
            m_ReportedPathOverrun = true;
        }
        index = index < 0 ? 0 : static_cast<int>(path.size()) - 1;
    }
    return path[static_cast<size_t>(index)].Get();
}

// ---------------------------------------------------------------- lifecycle

void PlayerController::Awake()
{
    playerRigidBody = GetSceneObject().GetComponent<engine::RigidBody>();
    // CheckGoal looks up the goal and the start position of the stage, so it runs on this event
    // and not in Start. The callback captures this, and OnDestroy ends the subscription.
    m_StageSubscription = Manager::EnvironmentManager::EventOnStageInitialisation.Subscribe([this] { CheckGoal(); });
}

void PlayerController::OnDestroy() { m_StageSubscription.Dispose(); }

void PlayerController::Start() { FirstFrameSetUp(); }

void PlayerController::FirstFrameSetUp()
{
    isHolding = false;
    isInFanAIr = false;
    isInPipe = false;
    flipCountFlg = false;
    isFever = false;
    isGirigiriLanded = false;
    tunnelBoundDirection = false;
    isAlive = true;
    SetFeverGauge(0.0f);
    flipCount = 0;
    BoundIndex = 0;

    // The forces are scaled in place, so this set-up must run once per controller; a second run
    // would apply the factor again. A factor of 1.25 makes Y 1.25 times and Z 0.8 times its former
    // value.
    StandardBoundForceY = StandardBoundForceY * adjustBoundForce;
    StandardBoundForceZ = StandardBoundForceZ / adjustBoundForce;

    // On level 1 flipping starts disabled unless the test flag is set; the coroutine started by
    // the first trampoline bounce enables it.
    enableFlip = Level() == 1 ? AbTestManager::isSetNumberOfFlipsAsAGoalWithChangedOnboarding_AB : true;

    // Skin 1 is granted once. The saved flag keeps later starts from replacing a skin chosen
    // since.
    if (!EncryptedPrefs::LoadBool(KEY::IS_HAVE_SKIN_1, false)) {
        EncryptedPrefs::SaveBool(KEY::IS_HAVE_SKIN_1, true);
        if (auto* data = Manager::PlayerDataManager::Required()) {
            auto* player = data->Player();
            player->SetPlayerSkinID(1);
            if (player->PlayerSkinID() == 0) player->SetPlayerSkinID(1);
        }
    }
    SetPlayerSkin();
}

void PlayerController::CheckGoal()
{
    auto& world = engine::World::Current();
    if (engine::SceneObject* goal = world.FindWithTag("Goal")) {
        Vec3 g = goal->GetTransform().Position();
        GoalPosY = g.y;
        GoalPosZ = g.z;
    }
    MainCamera = engine::Camera::Main();
    Vec3 character = Character().GetTransform().Position();
    // The offset is measured before the parent is moved to the start height below; taken
    // afterwards, it could include that move.
    if (auto* camera = MainCamera.Get()) cameraAdjuster = camera->GetTransform().Position() - character;

    if (engine::SceneObject* start = world.FindWithTag("StartPosition")) {
        float startY = start->GetTransform().Position().y;
        if (auto* parent = playerParentObject.Get())
            parent->GetTransform().SetPosition({character.x, startY + 1.0f, character.z});
        engine::Log::Info(fmt::format("StartPosZ{}", start->GetTransform().Position().z));
    }
    // The effect is placed relative to the goal, with x fixed at 0: a goal at y −100, z 50 puts it
    // at (0, −101.2, 49.35).
    if (auto* particle = PerfectResultParticle.Get())
        particle->GetTransform().SetPosition({0.0f, GoalPosY - 1.2f, GoalPosZ - 0.65f});
    engine::Log::Info(fmt::format("GoalPosY{}", GoalPosY));
    engine::Log::Info(fmt::format("GoalPosZ{}", GoalPosZ));
}

// ---------------------------------------------------------------- frame

void PlayerController::Update()
{
    TouchInfo touch = AppUtil::GetTouch();
    if (AppUtil::IS_GAMEOVER) return;
    // Input comes before the play step, so a hold begun in this frame already adds flip torque and
    // a release already adds none.
    if (touch == TouchInfo::Ended) SetTouchEnded();
    else if (touch == TouchInfo::Began) SetTouchBegan();

    if (AppUtil::IS_PLAYING && !AppUtil::IS_GAMEOVER && !isLanded && isAlive) {
        IncreaseFeverValue();
        if (isHolding && enableFlip) {
            if (Level() == 1 && engine::Time::TimeScale() != 1.0f) {
                engine::Time::SetTimeScale(1.0f);
                SetHintOpacity(0.0f);
            }
            AddFlipTorque();
        }
        CountFlip();
        if (isInFanAIr) FanLiftStep();
        if (isInPipe) PipeTravel();
    }
    // This sits outside the block above because that one requires isLanded to be false: a landed
    // character gets no flip, fan or pipe step.
    if (isLanded && isAlive && isGirigiriLanded) GirigiriWobble();
}

void PlayerController::LateUpdate() { FollowCamera(); }

void PlayerController::FollowCamera()
{
    // After a win the camera stays where it is. For a character that has landed or failed it
    // follows the chest body, or the character's own object when there is no chest.
    if (AppUtil::IS_GOALED && AppUtil::IS_PLAYER_WON) return;
    auto* camera = MainCamera.Get();
    if (!camera) return;
    engine::SceneObject* target = &Character();
    if (!isAlive || isLanded) {
        if (auto* chest = CharacterChestRigidBody.Get()) target = &chest->GetSceneObject();
    }
    camera->GetTransform().SetPosition(target->GetTransform().Position() + cameraAdjuster);
}

// ---------------------------------------------------------------- touch

bool PlayerController::TouchTakenElsewhere()
{
    // The flag is cleared as it is read, so it uses up one touch event, began or ended, whichever
    // asks first. Calling this has a side effect and is no mere query.
    if (EncryptedPrefs::LoadBool(KEY::IS_BUTTON_TAP_TOP, false)) {
        EncryptedPrefs::SaveBool(KEY::IS_BUTTON_TAP_TOP, false);
        return true;
    }
    auto* dialogs = Manager::DialogManager::Required();
    // The top dialog is the exception, because it is still up for the touch that starts the game;
    // StartGame hides it.
    if (dialogs && dialogs->GetDialogCount() > 0 && !IsCurrentDialog(Dialogs::DialogId::TopDialog)) {
        engine::Log::Info(Dialogs::DialogIdName(dialogs->GetCurrentDialogId()));
        return true;
    }
    return false;
}

// A press before play only crouches, and the jump follows on release. In play it tucks the
// character and gives the capsule its hold size, which SetTouchEnded replaces with the release
// size.
void PlayerController::SetTouchBegan()
{
    engine::Log::Info("タッチ開始");
    if (AppUtil::IS_GAMEOVER) return;
    if (TouchTakenElsewhere()) return;
    if (!AppUtil::IS_PLAYING && !isLanded) SetTrigger("Squat");
    if (AppUtil::IS_PLAYING && !isHolding && enableFlip && !isLanded) {
        isHolding = true;
        SetTrigger("Hold");
        if (auto* capsule = playerCollider.Get()) {
            capsule->SetRadius(HOLD_CAPSULE_RADIUS);
            capsule->SetHeight(HOLD_CAPSULE_HEIGHT);
        }
    }
    if (enableFlip && IsLevelOneOnboarding()) engine::Time::SetTimeScale(1.0f);
}

void PlayerController::SetTouchEnded()
{
    engine::Log::Info("タッチ終了");
    if (TouchTakenElsewhere()) return;
    auto* body = playerRigidBody.Get();
    if (flipCount == 1 && AppUtil::IS_PLAYING && !enableFlip && IsLevelOneOnboarding()) {
        SetHintOpacity(0.0f);
        engine::Time::SetTimeScale(1.0f);
        if (body) body->SetAngularVelocity(Vec3(0.0f));
    }
    // isHolding limits this to a release that ends a real hold; a press refused while flipping was
    // disabled has nothing to undo. The spin stops at once and StoppingFlipAdjuster follows 0.01 s
    // later. That callback captures a bare this, hence the link to the character's object.
    if (AppUtil::IS_PLAYING && isHolding) {
        isHolding = false;
        SetTrigger("UnHold");
        if (body) body->SetAngularVelocity(Vec3(0.0f));
        if (auto* capsule = playerCollider.Get()) {
            capsule->SetRadius(RELEASE_CAPSULE_RADIUS);
            capsule->SetHeight(RELEASE_CAPSULE_HEIGHT);
        }
        engine::Log::Info("指離した");
        engine::Tween::DelayedCall(STOP_FLIP_DELAY_SECONDS, [this] { StoppingFlipAdjuster(); }, true)
            .SetLink(&GetSceneObject());
    }
    if (!AppUtil::IS_PLAYING) {
        SetTrigger("Jump");
        StartGame();
    }
}

// ---------------------------------------------------------------- start and jumps

void PlayerController::StartGame()
{
    // IS_PLAYING turns true only after IS_PLAYING_DELAY, so a quick second release can arrive here
    // again; isFalling keeps it from launching the character twice.
    if (isFalling) return;
    EventOnLevelStart.Raise();
    isFalling = true;
    engine::Platform::Publisher().GameStarted(std::to_string(Level()));
    if (auto* dialogs = Manager::DialogManager::Required()) dialogs->Hide(Dialogs::DialogId::TopDialog);
    FirstJump();
    Vibrate(engine::EHapticType::LIGHT_IMPACT);
    StartCoroutine(SetIsPlaying());
}

// Contacts and triggers test IS_PLAYING, so the delay keeps whatever the character touches just
// after take-off from counting as a bounce or a failure.
engine::Task PlayerController::SetIsPlaying()
{
    co_await engine::WaitForSeconds(IS_PLAYING_DELAY);
    AppUtil::IS_PLAYING = true;
}

void PlayerController::FirstJump()
{
    auto* body = playerRigidBody.Get();
    engine::SceneObject* target = PathPoint(0);
    if (!body || !target) return;
    // Forces do not move a kinematic body, so this has to come before AddForce.
    body->SetKinematic(false);
    Vec3 d = target->GetTransform().Position() - Character().GetTransform().Position();
    Vec3 impulse = FirstJumpImpulse(StandardBoundForceY, StandardBoundForceZ, d.y, d.z);
    body->AddForce(impulse, engine::EForceMode::IMPULSE);
    body->AddTorque({SPIN_TORQUE_IMPULSE, 0.0f, 0.0f}, engine::EForceMode::IMPULSE);
    engine::Log::Info(fmt::format("boundForceY{}", impulse.y));
    engine::Log::Info(fmt::format("boundForceZ{}", impulse.z));
    ShowTutorialHoldToFlip();
    PlaySfx(ESfx::FIRST_JUMP);
}

// FirstJump aimed at point 0, so the first bounce raises BoundIndex to 1 and aims there. Both
// velocities are cleared before the launch, so the impulse alone shapes the arc, whatever speed
// the character arrived with.
void PlayerController::BoundOnTrampoline()
{
    if (!isAlive) return;
    auto* body = playerRigidBody.Get();
    if (!body) return;
    float Y = StandardBoundForceY;
    float Z = StandardBoundForceZ;
    float PY = adjustJumpPowerY;
    float PZ = adjustJumpPowerZ;
    BoundIndex += 1;
    LogBoundCount();

    // A full gauge changes the forces: the base lift is multiplied by F, Z is divided by F, and PZ
    // is multiplied by F, which matters only on the way to the goal. A gauge between empty and
    // full keeps the standard forces.
    if (isFever) {
        if (feverGauge >= 1.0f) {
            BoundWhileFever();
            float F = feverBoundForce;
            Y = StandardBoundForceY * F;
            Z = StandardBoundForceZ / F;
            PZ = F * adjustJumpPowerZ;
        } else if (feverGauge == 0.0f) {
            BoundAfterFever();
        }
    }
    // On a path of 6 with BoundIndex 2, four points remain, so the skip is 2 and the target
    // becomes point 4. A path may name the same object twice; the comparison drops a skip that
    // would aim at the point just left.
    if (isFever) {
        int s = FeverSkip(PathLength() - BoundIndex);
        if (PathPoint(BoundIndex - 1) != PathPoint(BoundIndex + s)) BoundIndex += s;
    }

    engine::SceneObject* target = PathPoint(BoundIndex);
    if (!target) return;
    Vec3 targetPos = target->GetTransform().Position();
    Vec3 here = Character().GetTransform().Position();
    Vec3 d = targetPos - here;
    // The goal is the last point, so on a path of 6 any index from 5 up uses the goal formula, in
    // step with the clamping in PathPoint.
    bool toGoal = BoundIndex >= PathLength() - 1;
    Vec3 impulse = BoundImpulse(Y, Z, PY, PZ, d.y, d.z, toGoal);

    iSBoundToForward = targetPos.z > here.z;
    body->SetVelocity(Vec3(0.0f));
    body->SetAngularVelocity(Vec3(0.0f));
    body->AddForce(impulse, engine::EForceMode::IMPULSE);
    // The torque changes sign with the direction of travel, so a bounce back along the course
    // spins the mirrored way.
    body->AddTorque({iSBoundToForward ? SPIN_TORQUE_IMPULSE : -SPIN_TORQUE_IMPULSE, 0.0f, 0.0f},
                    engine::EForceMode::IMPULSE);

    engine::Log::Info(fmt::format("GoalPosY{}", GoalPosY));
    engine::Log::Info(fmt::format("boundForceY{}", impulse.y));
    engine::Log::Info(fmt::format("boundForceZ{}", impulse.z));
    engine::Log::Info(fmt::format("接触位置は{}", here.z));
    PlaySfx(ESfx::BOUND);
    if (!enableFlip && IsLevelOneOnboarding()) StartCoroutine(TutorialTimeSTopAfterBound());
}

// ---------------------------------------------------------------- contacts

void PlayerController::OnCollisionEnter(const engine::Collision& collision)
{
    // Of the tags handled here, audience, ground and pole end the run outright; only a trampoline
    // contact is judged further.
    const std::string& tag = collision.GetTag();
    if (tag == "Audience" && AppUtil::IS_PLAYING) {
        SetRagDall();
        StartCoroutine(Failed());
        Vibrate(engine::EHapticType::SOFT_IMPACT);
    }
    if (tag == "Ground" && AppUtil::IS_PLAYING) {
        SetRagDall();
        StartCoroutine(Failed());
        Vibrate(engine::EHapticType::RIGID_IMPACT);
    }
    if (tag == "Pole" && AppUtil::IS_PLAYING) {
        SetRagDall();
        StartCoroutine(Failed());
        Vibrate(engine::EHapticType::RIGID_IMPACT);
    }
    if (tag == "Trampoline" && AppUtil::IS_PLAYING && !AppUtil::IS_GAMEOVER) OnTrampolineContact();
}

void PlayerController::OnTrampolineContact()
{
    // The body is stopped before the contact is judged, so a miss starts from rest just as a
    // bounce does.
    if (auto* body = playerRigidBody.Get()) {
        body->SetVelocity(Vec3(0.0f));
        body->SetAngularVelocity(Vec3(0.0f));
    }
    switch (ClassifyTrampolineContact(Character().GetTransform().EulerAngles())) {
    case ETrampolineContact::MISS: MissedOnTrampoline(); break;
    case ETrampolineContact::NEAR_MISS: NearlyMissedOnTrampoline(); break;
    case ETrampolineContact::BOUND: BoundOnTrampoline(); break;
    }
    Vibrate(engine::EHapticType::SOFT_IMPACT);
}

void PlayerController::MissedOnTrampoline()
{
    SetRagDall();
    // The throw keeps the direction of travel: 350 to 400 along z going forward, −400 to −350
    // going back.
    float z = iSBoundToForward ? engine::Random::Range(350.0f, 400.0f) : engine::Random::Range(-400.0f, -350.0f);
    ApplyChestImpulse({0.0f, engine::Random::Range(500.0f, 750.0f), z});
    if (auto* chest = CharacterChestRigidBody.Get())
        chest->AddTorque({engine::Random::Range(-300.0f, 300.0f), engine::Random::Range(-300.0f, 300.0f),
                          engine::Random::Range(-300.0f, 300.0f)},
                         engine::EForceMode::IMPULSE);
    StartCoroutine(Failed());
    Manager::TimeManager::ChangeTimeScale(FAIL_TIME_SCALE, FAIL_TIME_SCALE_SECONDS);
    PlaySfx(ESfx::BREAK_NECK);
    AppUtil::IS_HIT_HEAD = true;
}

// An upside-down contact at pitch 30 bounces normally with the easier-landing flag set and fails
// without it.
void PlayerController::NearlyMissedOnTrampoline()
{
    if (AbTestManager::IsEasierLandingToTrampoline_AB) BoundOnTrampoline();
    else MissedOnTrampoline();
}

void PlayerController::OnTriggerEnter(engine::Collider& other)
{
    const std::string& tag = other.GetSceneObject().Tag();
    bool inPlay = AppUtil::IS_PLAYING && !isLanded;
    // Holding is the way past an obstacle: the hit counts only while the character is not tucked.
    if (tag == "Obstacle" && AppUtil::IS_PLAYING && !isHolding) OnObstacle();
    if (tag == "Goal" && inPlay && isAlive) {
        // isAlive keeps a failed body that drifts into the goal from being judged as a landing.
        // The result is raised as an event, which Level passes on to the goal.
        ELandingType landing = GoalLanding();
        EventOnLanding.Raise(landing);
    }
    if (tag == "DivingPoint" && inPlay) DivingPoint();
    // The trigger only sets the flag; Update applies the lift on each frame in play until
    // OnTriggerExit clears it.
    if (tag == "FanAir" && inPlay) isInFanAIr = true;
    if (tag == "PipeEnter" && inPlay) PipeEnter(&other.GetSceneObject());
    if (tag == "PipeExit" && inPlay) PipeExit();
    if (tag == "TunnelTrampoline" && inPlay) TunnelBound();
}

void PlayerController::OnTriggerExit(engine::Collider& other)
{
    if (other.GetSceneObject().Tag() == "FanAir" && AppUtil::IS_PLAYING && !isLanded) isInFanAIr = false;
}

void PlayerController::OnObstacle()
{
    // The body is stopped even after a failure or a landing; the check below limits the rest to a
    // character still in the run.
    if (auto* body = playerRigidBody.Get()) body->SetVelocity(Vec3(0.0f));
    if (!isAlive || isLanded) return;
    SetRagDall();
    ApplyChestImpulse({engine::Random::Range(-100.0f, 100.0f), engine::Random::Range(50.0f, 100.0f), 0.0f});
    StartCoroutine(Failed());
    Manager::TimeManager::ChangeTimeScale(FAIL_TIME_SCALE, FAIL_TIME_SCALE_SECONDS);
    PlaySfx(ESfx::BREAK_NECK);
}

void PlayerController::FanLiftStep()
{
    auto* body = playerRigidBody.Get();
    if (!body) return;
    Vec3 v = body->Velocity();
    body->AddForce({0.0f, FanLift(v.y), FanPush(iSBoundToForward, v.z)}, engine::EForceMode::FORCE);
    engine::Log::Info(fmt::format("playerRigidBody.velocity.y{}", v.y));
}

// From here PipeTravel moves the character instead of physics: a kinematic body ignores forces,
// and a trigger capsule passes through the pipe's walls. PipeExit undoes both. If no centre is
// found, the previous PipeCenterPosition stays in use.
void PlayerController::PipeEnter(const engine::SceneObject* entry)
{
    isInPipe = true;
    if (engine::SceneObject* centre = PipeCenterPointOf(entry))
        PipeCenterPosition = centre->GetTransform().Position();
    if (auto* body = playerRigidBody.Get()) body->SetKinematic(true);
    if (auto* capsule = playerCollider.Get()) capsule->SetTrigger(true);
    engine::Log::Info("入った");
}

void PlayerController::PipeTravel()
{
    // Scaling by the frame time keeps the turning speed the same at any frame rate; a frame of
    // 0.02 s turns a fiftieth of PIPE_DEGREES_PER_SECOND.
    Character().GetTransform().RotateAround(PipeCenterPosition, PIPE_AXIS,
                                            PIPE_DEGREES_PER_SECOND * engine::Time::DeltaTime());
}

void PlayerController::PipeExit()
{
    isInPipe = false;
    engine::Tween::Rotate(Character().GetTransform(), Vec3(0.0f), 0.0f);
    if (auto* body = playerRigidBody.Get()) {
        // The body must be dynamic again before the push, or the force would be lost. The exit is
        // a point of the path, so BoundIndex moves past it for the next bounce to aim further on.
        body->SetKinematic(false);
        BoundIndex += 1;
        LogBoundCount();
        body->AddForce(PIPE_EXIT_FORCE, engine::EForceMode::FORCE);
    }
    Vibrate(engine::EHapticType::MEDIUM_IMPACT);
    // The capsule stays a trigger for another 0.2 s, so the character can get clear of the pipe
    // before it collides again. The callback copies the reference and resolves it when it fires,
    // so a collider gone by then is skipped.
    engine::Ref<engine::CapsuleCollider> capsule = playerCollider;
    engine::Tween::DelayedCall(
        PIPE_COLLIDER_DELAY_SECONDS,
        [capsule] {
            if (auto* c = capsule.Get()) c->SetTrigger(false);
        },
        true)
        .SetLink(&GetSceneObject());
}

// Contacts alternate: the first throws the character back along z, the second forward, the third
// back again. The old velocity is cleared so that it does not add to the throw. BoundIndex is left
// alone, so these trampolines take no point in the path. Pitch turns to 0 over 0.2 s while yaw and
// roll are kept.
void PlayerController::TunnelBound()
{
    auto* body = playerRigidBody.Get();
    if (!body) return;
    body->SetVelocity(Vec3(0.0f));
    if (!tunnelBoundDirection) {
        tunnelBoundDirection = true;
        body->AddForce(TUNNEL_BACK_FORCE, engine::EForceMode::FORCE);
    } else {
        tunnelBoundDirection = false;
        body->AddForce(TUNNEL_FORWARD_FORCE, engine::EForceMode::FORCE);
    }
    Vec3 e = Character().GetTransform().EulerAngles();
    engine::Tween::Rotate(Character().GetTransform(), {0.0f, e.y, e.z}, TUNNEL_ROTATE_SECONDS);
    Vibrate(engine::EHapticType::SOFT_IMPACT);
    PlaySfx(ESfx::BOUND);
}

// A diving point takes a place in the path but gives no bounce. Passing it with BoundIndex 2 makes
// it 3, and the next trampoline bounce then aims at point 4, before any fever skip.
void PlayerController::DivingPoint()
{
    BoundIndex += 1;
    LogBoundCount();
}

// ---------------------------------------------------------------- hints

int PlayerController::HintLevel() const
{
    return AbTestManager::EnableNewGimmicksInLevel_AB ? HINT_LEVEL_NEW_GIMMICKS : HINT_LEVEL;
}

void PlayerController::ShowTutorialHoldToFlip()
{
    auto* hint = TutorialHoldToFlip.Get();
    if (!hint || Level() != HintLevel()) return;
    // The fade starts from whatever alpha the hint has now. The lambdas hold a bare pointer to the
    // hint, so the tween is linked to the hint's own object and not to the character.
    engine::Tween::To([hint] { return hint->alpha; }, [hint](float a) { hint->alpha = a; }, 1.0f, HINT_FADE_SECONDS)
        .SetLink(&hint->GetSceneObject());
}

void PlayerController::HideTutorialHoldToFlip()
{
    auto* hint = TutorialHoldToFlip.Get();
    if (!hint || Level() != HintLevel()) return;
    engine::Tween::To([hint] { return hint->alpha; }, [hint](float a) { hint->alpha = a; }, 0.0f, HINT_FADE_SECONDS)
        .SetLink(&hint->GetSceneObject());
}

engine::Task PlayerController::TutorialTimeSTopAfterBound()
{
    // Flipping is enabled before the wait, so the player can tuck at once. It also makes the test
    // in BoundOnTrampoline fail from the next bounce on, so this does not start again. The hint
    // appears 0.3 s later at full opacity, without a fade.
    enableFlip = true;
    co_await engine::WaitForSeconds(ONBOARDING_PAUSE_SECONDS);
    SetHintOpacity(1.0f);
    engine::Time::SetTimeScale(1.0f);
}

}  // namespace Kestrova::Controller
