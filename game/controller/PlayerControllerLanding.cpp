// The flip, the fever gauge, the goal landing, going limp, the goal and failure sequences and
// the skin of the player character.
//
// The flip is a torque added every frame the finger is down; the body's angular drag and the
// physics' top angular speed (7 rad/s) keep it to a little over one turn a second, so one
// bounce has room for two or three turns. A turn counts once the head has pointed backwards
// (pitch 270 to 275) and the body is back near upright: the count does not care whether the
// character lands on its feet, the landing does.
//
// The goal is judged the moment the character enters the goal's trigger, from its pitch
// alone, with the ranges of the cohort's LandingsData. Perfect and safe landings are carried
// onto the platform by tweens and end the level as won; a narrow landing leaves the body to
// physics and a wobble that lets it fall once it tips out of its bands; a failed landing
// goes limp at once. Going limp hands every bone of the skin to the physics (until then they
// are out of it, following the animation), and the failure sequence ends the level a moment
// later, stretched by the slow motion of a broken neck.

#include "controller/PlayerController.h"

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/visual/Camera.h"
#include "localization/Localize.h"
#include "manager/AbTestManager.h"
#include "manager/GameManager.h"
#include "manager/PlayerDataManager.h"
#include "manager/PlayerSkinManager.h"
#include "manager/TimeManager.h"
#include "util/AppUtil.h"

#include <fmt/format.h>

#include <algorithm>

namespace Kestrova::Controller {

using engine::Vec3;
using Manager::AbTestManager;
using Util::AppUtil;

namespace {

const Vec3 FLIP_TORQUE{30.0f, 0.0f, 0.0f};
constexpr float FEVER_FILL_PER_FRAME = 0.004f;
constexpr float FEVER_DRAIN_PER_FRAME = 0.00375f;
constexpr float LEVEL_ONE_PAUSE_TIME_SCALE = 0.005f;
const engine::Color FEVER_HINT_COLOR{0.98f, 1.0f, 0.31f, 1.0f};
const Vec3 FEVER_HINT_PUNCH{0.1f, 0.1f, 0.0f};
constexpr float FEVER_HINT_PUNCH_SECONDS = 0.4f;
constexpr int FEVER_HINT_PUNCH_VIBRATO = 10;
constexpr float FEVER_HINT_PUNCH_ELASTICITY = 1.0f;
constexpr double FEVER_BOUND_PARTICLE_SECONDS = 2.5;

// Where the landings carry the character on the goal platform, from the goal's position.
constexpr float PERFECT_HEIGHT = 0.95f;
constexpr float PERFECT_DEPTH = -0.25f;
constexpr float PERFECT_SECONDS = 1.0f;
constexpr float SAFE_HEIGHT = 1.2f;
constexpr float SAFE_BACK_DEPTH = -0.9f;
constexpr float SAFE_ROTATE_SECONDS = 0.3f;
constexpr float SAFE_MOVE_SECONDS = 0.8f;

// The narrow-landing wobble: two pitch bands in which the body keeps teetering, each with a
// small torque back, and the shove that throws it off the edge once it leaves them.
const Vec3 WOBBLE_FORWARD_TORQUE{-0.02f, 0.0f, 0.0f};
const Vec3 WOBBLE_BACKWARD_TORQUE{-0.01f, 0.0f, 0.0f};
const Vec3 WOBBLE_FALL_FORCE{100.0f, -100.0f, -5000.0f};

// The goal camera: an absolute x, a relative drop and a narrower view.
constexpr float GOAL_CAMERA_X = 5.5f;
constexpr float GOAL_CAMERA_DROP = -0.4f;
constexpr float GOAL_CAMERA_FOV = 50.0f;
constexpr float GOAL_CAMERA_SECONDS = 2.5f;

// The goal sequence: three waits to the end of the level, then the result effect.
constexpr double GOAL_WAIT_1 = 0.6;
constexpr double GOAL_WAIT_2 = 0.65;
constexpr double GOAL_WAIT_3 = 0.65;
constexpr double GOAL_RESULT_EFFECT_DELAY = 0.3;
// The failure sequence: a beat before the failure is announced, then the end of the level.
constexpr double FAIL_ANNOUNCE_DELAY = 0.02;
constexpr double FAIL_END_DELAY = 0.8;

bool InRange(float v, float lo, float hi) { return v >= lo && v <= hi; }

void PlayParticle(const engine::Ref<engine::ParticleSystem>& p)
{
    if (auto* ps = p.Get()) ps->Play();
}

void StopParticle(const engine::Ref<engine::ParticleSystem>& p)
{
    if (auto* ps = p.Get()) ps->Stop();
}

}  // namespace

// ---------------------------------------------------------------- fever

void PlayerController::SetFeverGauge(float value)
{
    feverGauge = std::clamp(value, 0.0f, 1.0f);
    EventOnFeverUpdated.Raise(feverGauge);
}

void PlayerController::IncreaseFeverValue()
{
    if (isFever || isLanded) return;
    if (isHolding) {
        SetFeverGauge(feverGauge + FEVER_FILL_PER_FRAME);
        if (feverGauge >= 1.0f) {
            SetFeverGauge(1.0f);
            StartFever();
        }
    } else {
        SetFeverGauge(feverGauge - FEVER_DRAIN_PER_FRAME);
    }
    SetFeverGauge(feverGauge);
}

void PlayerController::StartFever()
{
    EventOnFeverStart.Raise();
    isFever = true;
    Vibrate(engine::EHapticType::MEDIUM_IMPACT);
    PlayParticle(FeverReadyParticle);
    if (Level() != HintLevel()) return;
    if (auto* text = TutorialHoldToFlipText.Get()) {
        text->text = Localize::Instance().Get("UI_JumpHigh");
        text->color = FEVER_HINT_COLOR;
    }
    if (auto* hint = TutorialHoldToFlip.Get())
        engine::Tween::PunchScale(hint->GetTransform(), FEVER_HINT_PUNCH, FEVER_HINT_PUNCH_SECONDS,
                                  FEVER_HINT_PUNCH_VIBRATO, FEVER_HINT_PUNCH_ELASTICITY);
}

void PlayerController::BoundWhileFever()
{
    SetFeverGauge(0.0f);
    StopParticle(FeverReadyParticle);
    PlayParticle(FeverBoundParticle);
    StartCoroutine(StopFeverBoundParticle());
    HideTutorialHoldToFlip();
}

void PlayerController::BoundAfterFever()
{
    isFever = false;
    StopParticle(FeverBoundParticle);
    EventOnFeverStop.Raise();
}

engine::Task PlayerController::StopFeverBoundParticle()
{
    co_await engine::WaitForSeconds(FEVER_BOUND_PARTICLE_SECONDS);
    StopParticle(FeverBoundParticle);
}

// ---------------------------------------------------------------- flip

void PlayerController::AddFlipTorque()
{
    if (auto* body = playerRigidBody.Get()) body->AddTorque(FLIP_TORQUE, engine::EForceMode::FORCE);
}

void PlayerController::CountFlip()
{
    const float pitch = Character().GetTransform().EulerAngles().x;
    if (InRange(pitch, 345.0f, 359.9f) || InRange(pitch, 0.0f, 15.0f)) {
        if (flipCountFlg) {
            flipCountFlg = false;
            CountUpFlipCount();
        }
    } else if (InRange(pitch, 270.0f, 275.0f) && !flipCountFlg) {
        flipCountFlg = true;
    }
}

void PlayerController::CountUpFlipCount()
{
    flipCount += 1;
    Vibrate(engine::EHapticType::LIGHT_IMPACT);
    PlaySfx(ESfx::FLIP);
    EventOnFlipCountUpdated.Raise(flipCount);
    if (flipCount == 1 && enableFlip && IsLevelOneOnboarding()) {
        SetHintOpacity(1.0f);
        if (auto* text = TutorialHoldToFlipText.Get()) text->text = Localize::Instance().Get("UI_ReleaseToStopFlipping");
        enableFlip = false;
        engine::Time::SetTimeScale(LEVEL_ONE_PAUSE_TIME_SCALE);
    }
    engine::Log::Info(fmt::format("フリップ回数は{}", flipCount));
}

void PlayerController::StoppingFlipAdjuster()
{
    auto* body = playerRigidBody.Get();
    if (!body || isHolding) return;
    Vec3 w = body->AngularVelocity();
    if (w.x * w.x + w.y * w.y + w.z * w.z >= 1e-10f) body->SetAngularVelocity(Vec3(0.0f));
}

// ---------------------------------------------------------------- goal landing

ELandingType PlayerController::GoalLanding()
{
    // A limp body that still drifts into the goal has already lost: it lands nowhere.
    if (!isAlive) return ELandingType::FAIL;
    const Vec3 euler = Character().GetTransform().EulerAngles();
    engine::Log::Info(fmt::format("向きは({:.1f}, {:.1f}, {:.1f})", euler.x, euler.y, euler.z));
    ELandingType t = ELandingType::FAIL;
    const GameConfig* config = AbTestManager::CurrentGameConfig();
    if (config && config->m_LandingsData) {
        t = config->m_LandingsData->GetLandingType(euler);
    } else if (!m_ReportedNoLandings) {
        // Without ranges no landing can be judged: every arrival fails, and content is to blame.
        engine::EngineErrorF("PlayerController: the game configuration has no LandingsData; goal landings fail");
        m_ReportedNoLandings = true;
    }
    isBackWard = InRange(euler.x, 0.0f, 180.0f);
    switch (t) {
    case ELandingType::PERFECT: PerfectLanding(); break;
    case ELandingType::SAFE: SafeLanding(); break;
    case ELandingType::GIRIGIRI: GirigiriLanding(); break;
    case ELandingType::FAIL: MissLandingToGoal(); break;
    }
    return t;
}

void PlayerController::OnLanding(bool perfect)
{
    if (isLanded) return;
    isLanded = true;
    AppUtil::IS_PERFECT_LANDED = perfect;
    auto* body = playerRigidBody.Get();
    if (body) body->SetVelocity(Vec3(0.0f));
    AppUtil::IS_HIT_HEAD = false;
    if (body) body->SetKinematic(true);
}

void PlayerController::PerfectLanding()
{
    OnLanding(true);
    engine::Log::Info("PerfectLanding!");
    SetTrigger("PerfectLanding");
    engine::Transform& t = Character().GetTransform();
    engine::Tween::Rotate(t, Vec3(0.0f), PERFECT_SECONDS);
    engine::Tween::MoveY(t, GoalPosY + PERFECT_HEIGHT, PERFECT_SECONDS);
    engine::Tween::MoveZ(t, GoalPosZ + PERFECT_DEPTH, PERFECT_SECONDS);
    PlaySfx(ESfx::LANDED);
    Vibrate(engine::EHapticType::MEDIUM_IMPACT);
    StartCoroutine(ReachedGoal());
}

void PlayerController::SafeLanding()
{
    OnLanding(false);
    float depth = GoalPosZ;
    if (isBackWard) {
        SetTrigger("SafeLandingBack");
        depth = GoalPosZ + SAFE_BACK_DEPTH;
    } else {
        SetTrigger("SafeLandingFront");
    }
    engine::Transform& t = Character().GetTransform();
    engine::Tween::Rotate(t, Vec3(0.0f), SAFE_ROTATE_SECONDS);
    engine::Tween::MoveY(t, GoalPosY + SAFE_HEIGHT, SAFE_MOVE_SECONDS);
    engine::Tween::MoveZ(t, depth, SAFE_MOVE_SECONDS);
    PlaySfx(ESfx::LANDED);
    Vibrate(engine::EHapticType::HEAVY_IMPACT);
    StartCoroutine(ReachedGoal());
}

void PlayerController::GirigiriLanding()
{
    if (isLanded || !isAlive) return;
    isLanded = true;
    isGirigiriLanded = true;
    if (auto* body = playerRigidBody.Get()) {
        body->SetVelocity(Vec3(0.0f));
        body->SetAngularVelocity(Vec3(0.0f));
    }
    SetTrigger("GirigiriLanding");
}

void PlayerController::GirigiriWobble()
{
    engine::Log::Info("通ってる");
    auto* body = playerRigidBody.Get();
    const float pitch = Character().GetTransform().EulerAngles().x;
    if (InRange(pitch, 30.0f, 80.0f)) {
        if (body) body->AddTorque(WOBBLE_FORWARD_TORQUE, engine::EForceMode::FORCE);
    } else if (InRange(pitch, 280.0f, 345.0f)) {
        if (body) body->AddTorque(WOBBLE_BACKWARD_TORQUE, engine::EForceMode::FORCE);
    } else {
        engine::Log::Info("通ってる2");
        SetRagDall();
        if (auto* chest = CharacterChestRigidBody.Get()) chest->AddForce(WOBBLE_FALL_FORCE, engine::EForceMode::FORCE);
        StartCoroutine(Failed());
    }
}

void PlayerController::MissLandingToGoal()
{
    AppUtil::IS_GOALED = true;
    AppUtil::IS_HIT_HEAD = true;
    if (auto* body = playerRigidBody.Get()) {
        body->SetVelocity(Vec3(0.0f));
        body->SetKinematic(true);
    }
    SetRagDall();
    ApplyChestImpulse({engine::Random::Range(-100.0f, 100.0f), engine::Random::Range(50.0f, 100.0f),
                       engine::Random::Range(-100.0f, 0.0f)});
    StartCoroutine(Failed());
    Manager::TimeManager::ChangeTimeScale(FAIL_TIME_SCALE, FAIL_TIME_SCALE_SECONDS);
    PlaySfx(ESfx::BREAK_NECK);
}

// ---------------------------------------------------------------- limp

void PlayerController::SetRagDall()
{
    if (!isAlive) return;
    isAlive = false;
    Vibrate(engine::EHapticType::FAILURE);

    engine::CapsuleCollider* own = playerCollider.Get();
    if (own) own->SetTrigger(true);
    if (auto* animator = playerAnimator.Get()) animator->SetEnabled(false);

    engine::SceneObject& character = Character();
    engine::RigidBody* root = playerRigidBody.Get();
    bool hasBones = false;
    for (engine::RigidBody* body : character.GetComponentsInChildren<engine::RigidBody>()) {
        hasBones = hasBones || body != root;
        body->SetKinematic(false);
        body->SetUseGravity(true);
        body->SetDetectCollisions(true);
    }
    for (engine::BoxCollider* box : character.GetComponentsInChildren<engine::BoxCollider>()) box->SetTrigger(false);
    for (engine::CapsuleCollider* capsule : character.GetComponentsInChildren<engine::CapsuleCollider>())
        if (capsule != own) capsule->SetTrigger(false);
    KeepLimpBodyInTheWorld(hasBones);
}

void PlayerController::KeepLimpBodyInTheWorld(bool hasBones)
{
    engine::RigidBody* root = playerRigidBody.Get();
    if (!root) return;
    if (hasBones) {
        // The bones carry the figure now. The character's own capsule stays a trigger, since
        // made solid it would sit inside the bones and throw them apart; a trigger falls
        // through the ground, so the body it belongs to is held where it let go.
        root->SetVelocity(Vec3(0.0f));
        root->SetAngularVelocity(Vec3(0.0f));
        root->SetKinematic(true);
    } else if (engine::CapsuleCollider* own = playerCollider.Get()) {
        // A figure without bones falls as one piece and comes to rest on what it lands on.
        own->SetTrigger(false);
    }
}

// ---------------------------------------------------------------- sequences

void PlayerController::EndGameOnce()
{
    // Both sequences end the level; a character that went limp and still reached the goal
    // runs both, and the play must be counted and reported once.
    if (m_EndGameCalled) return;
    m_EndGameCalled = true;
    if (auto* game = Manager::GameManager::Instance()) game->EndGame(flipCount);
}

engine::Task PlayerController::ReachedGoal()
{
    AppUtil::IS_GOALED = true;
    AppUtil::IS_PLAYER_WON = isAlive;
    if (auto* camera = MainCamera.Get()) {
        engine::Transform& ct = camera->GetTransform();
        engine::SceneObject* cameraObject = &camera->GetSceneObject();
        engine::Tween::MoveX(ct, GOAL_CAMERA_X, GOAL_CAMERA_SECONDS);
        engine::Tween::MoveY(ct, GOAL_CAMERA_DROP, GOAL_CAMERA_SECONDS).SetRelative();
        engine::Tween::To([camera] { return camera->fieldOfView; }, [camera](float v) { camera->fieldOfView = v; },
                          GOAL_CAMERA_FOV, GOAL_CAMERA_SECONDS)
            .SetLink(cameraObject);
    }
    EventOnLevelComplete.Raise();
    HideTutorialHoldToFlip();
    co_await engine::WaitForSeconds(GOAL_WAIT_1);
    co_await engine::WaitForSeconds(GOAL_WAIT_2);
    co_await engine::WaitForSeconds(GOAL_WAIT_3);
    EndGameOnce();
    co_await engine::WaitForSeconds(GOAL_RESULT_EFFECT_DELAY);
    if (AppUtil::IS_PLAYER_WON && AppUtil::IS_PERFECT_LANDED) {
        PlayParticle(PerfectResultParticle);
        PlaySfx(ESfx::CLAP);
    } else if (AppUtil::IS_PLAYER_WON) {
        PlayParticle(SafeResultParticle);
    }
}

engine::Task PlayerController::Failed()
{
    StopParticle(FeverReadyParticle);
    StopParticle(FeverBoundParticle);
    co_await engine::WaitForSeconds(FAIL_ANNOUNCE_DELAY);
    if (AppUtil::IS_GAMEOVER) co_return;
    AppUtil::IS_GAMEOVER = true;
    AppUtil::IS_PLAYER_WON = false;
    EventOnLevelFailed.Raise();
    HideTutorialHoldToFlip();
    co_await engine::WaitForSeconds(FAIL_END_DELAY);
    EndGameOnce();
}

// ---------------------------------------------------------------- skin

void PlayerController::SetPlayerSkin()
{
    auto* data = Manager::PlayerDataManager::Required();
    const int skinId = data ? data->Player()->PlayerSkinID() : 0;
    engine::Log::Info(fmt::format("PlayerDataManager.Instance.Player.PlayerSkinID{}", skinId));
    auto& world = engine::World::Current();

    engine::SceneObject* fallback = defaultPlayerSkin.Get();
    if (fallback) fallback->SetActive(false);
    if (engine::SceneObject* old = playerSkin.Get(); old && old != fallback) world.Destroy(old);
    playerSkin.Reset();

    std::shared_ptr<const engine::ObjectTemplate> skinTemplate;
    if (engine::SceneObject* managerObject = world.FindWithTag(Manager::PlayerSkinManager::TAG))
        if (auto* manager = managerObject->GetComponent<Manager::PlayerSkinManager>())
            skinTemplate = manager->TemplateOf(skinId);

    engine::SceneObject* container = playerContainer.Get();
    engine::SceneObject* skin = skinTemplate ? world.Instantiate(skinTemplate, container) : nullptr;
    if (skin) {
        engine::Log::Info("ThroughTry");
    } else {
        // An id without a template (outside the list, or an empty entry) wears the built-in
        // figure, so the level can still be played.
        skin = fallback;
        if (skin) skin->SetActive(true);
        engine::Log::Info("ThroughCatch");
    }
    if (!skin) return;
    playerSkin = skin;
    if (container) skin->SetParent(container, false);
    skin->GetTransform().SetLocalPosition(Vec3(0.0f));

    playerAnimator = skin->GetComponentInChildren<engine::Animator>();
    // While the character is alive its bones only follow the animation, and the character's
    // own capsule does the touching: they stay out of the physics until it goes limp.
    if (isAlive)
        for (engine::RigidBody* bone : skin->GetComponentsInChildren<engine::RigidBody>()) bone->SetDetectCollisions(false);
    CharacterChestRigidBody.Reset();
    skin->ForEachInHierarchy([this](engine::SceneObject& o) {
        if (!CharacterChestRigidBody && o.CompareTag(SPINE_TAG)) CharacterChestRigidBody = o.GetComponent<engine::RigidBody>();
    });
    if (!CharacterChestRigidBody)
        if (engine::SceneObject* spine = world.FindWithTag(SPINE_TAG))
            CharacterChestRigidBody = spine->GetComponent<engine::RigidBody>();
}

}  // namespace Kestrova::Controller
