#pragma once
// The player character: the heart of the game.
//
// The player never steers. A touch on the start platform crouches the character and the
// release launches it at the first trampoline; from then on it is a physics body that
// every trampoline throws at the next point of the stage's path, with an impulse worked out
// from the distance to that point so that every bounce flies about the same time (about
// 2.55 s at the authored mass of 1.12 kg). All the player does in the air is hold (tuck and
// flip) and let go (stretch and stop). Everything the character meets is recognised by the
// tag on its collider: trampolines bounce it, or break its neck when it lands on its head;
// obstacles, the ground and the trampoline poles end the run; fans lift it, pipes carry it
// round a loop, tunnel trampolines throw it back and forth, diving points move its aim one
// point on. The camera keeps its authored offset to the character.
//
// The rest of the game learns how the level goes only through the eight static events.
//
// The class is written in two files: this one's PlayerController.cpp holds the input, the
// jumps and bounces and the contacts; PlayerControllerLanding.cpp holds the flip, the
// fever, the goal landing, going limp, the goal and failure sequences and the skin.
// PlayerControllerFeedback.cpp is where every sound and vibration of a level is asked for.

#include "controller/ELandingType.h"
#include "dialogs/DialogId.h"
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/platform/IHaptics.h"

namespace engine {
class Animator;
class Camera;
class CanvasGroup;
class CapsuleCollider;
class ParticleSystem;
class RigidBody;
class SceneObject;
class Text;
}  // namespace engine

namespace Kestrova::Controller {

struct PlayerControllerProbe;

class PlayerController : public engine::Component {
public:
    // ---- the course of a level, for the rest of the game ----
    inline static engine::StaticEvent<float> EventOnFeverUpdated;
    inline static engine::StaticEvent<> EventOnFeverStart;
    inline static engine::StaticEvent<> EventOnFeverStop;
    inline static engine::StaticEvent<> EventOnLevelStart;
    inline static engine::StaticEvent<> EventOnLevelFailed;
    inline static engine::StaticEvent<> EventOnLevelComplete;
    inline static engine::StaticEvent<int> EventOnFlipCountUpdated;
    inline static engine::StaticEvent<ELandingType> EventOnLanding;

    // Capsule of the tucked and of the stretched character.
    static constexpr float HOLD_CAPSULE_RADIUS = 0.3f;
    static constexpr float HOLD_CAPSULE_HEIGHT = 0.6f;
    static constexpr float RELEASE_CAPSULE_RADIUS = 0.1f;
    static constexpr float RELEASE_CAPSULE_HEIGHT = 1.8f;
    // Divisors that turn the bounce formula into the lower, longer hop off the platform.
    static constexpr float FIRST_JUMP_Y_DIVISOR = 1.8f;
    static constexpr float FIRST_JUMP_Z_DIVISOR = 7.4f;
    static constexpr float SPIN_TORQUE_IMPULSE = 0.2f;
    static constexpr double IS_PLAYING_DELAY = 0.002;
    static constexpr float PIPE_DEGREES_PER_SECOND = 140.0f;
    // Slow motion after a broken neck or an obstacle: scale for a time of real seconds.
    static constexpr float FAIL_TIME_SCALE = 0.1f;
    static constexpr float FAIL_TIME_SCALE_SECONDS = 0.7f;

    // ---- authored on the character's template ----
    engine::Ref<engine::SceneObject> playerParentObject;
    engine::Ref<engine::SceneObject> playerContainer;
    engine::Ref<engine::SceneObject> defaultPlayerSkin;
    engine::Ref<engine::CapsuleCollider> playerCollider;
    engine::Ref<engine::CanvasGroup> TutorialHoldToFlip;
    engine::Ref<engine::Text> TutorialHoldToFlipText;
    engine::Ref<engine::ParticleSystem> PerfectResultParticle;
    engine::Ref<engine::ParticleSystem> SafeResultParticle;
    engine::Ref<engine::ParticleSystem> FeverReadyParticle;
    engine::Ref<engine::ParticleSystem> FeverBoundParticle;
    bool isAlive = true;
    float adjustBoundForce = 1.0f;
    float feverBoundForce = 1.3f;

    static void Describe(engine::Fields<PlayerController>& f);

    float FeverGauge() const { return feverGauge; }
    // The bound forces Y and Z of the formulas, as this level's start set them.
    float BoundForceY() const { return StandardBoundForceY; }
    float BoundForceZ() const { return StandardBoundForceZ; }

    // ---- engine callbacks ----
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnDestroy() override;

    // ---- the rules on their own, for the course designer and the tests ----
    enum class ETrampolineContact { BOUND, MISS, NEAR_MISS };
    // Impulse (0, Fy, Fz) of the jump off the start platform towards a point dy up, dz ahead.
    static engine::Vec3 FirstJumpImpulse(float Y, float Z, float dy, float dz);
    // Impulse of a bounce; toGoal applies the goal divisors PY and PZ.
    static engine::Vec3 BoundImpulse(float Y, float Z, float PY, float PZ, float dy, float dz, bool toGoal);
    // How many path points the fever jump passes over with `remaining` points from the normal
    // target to the goal, both included.
    static int FeverSkip(int remaining);
    // What a trampoline makes of a character landing with these Euler angles.
    static ETrampolineContact ClassifyTrampolineContact(const engine::Vec3& euler);
    // The fan's push for one frame at vertical speed vy and depth speed vz.
    static float FanLift(float vy);
    static float FanPush(bool boundToForward, float vz);

private:
    friend struct PlayerControllerProbe;

    enum class ESfx { FIRST_JUMP, BOUND, BREAK_NECK, FLIP, LANDED, CLAP };

    // ---- input, jumps, contacts (PlayerController.cpp) ----
    void FirstFrameSetUp();
    void CheckGoal();
    // A touch that is not the character's: the one that tapped a top-menu button (its flag
    // is used up here), or any while a dialog other than the top one is open.
    bool TouchTakenElsewhere();
    void SetTouchBegan();
    void SetTouchEnded();
    void StartGame();
    engine::Task SetIsPlaying();
    void FirstJump();
    void BoundOnTrampoline();
    void OnTrampolineContact();
    void MissedOnTrampoline();
    void NearlyMissedOnTrampoline();
    void OnObstacle();
    void FanLiftStep();
    // entry: the pipe's entry trigger the character went through.
    void PipeEnter(const engine::SceneObject* entry = nullptr);
    void PipeTravel();
    void PipeExit();
    void TunnelBound();
    void DivingPoint();
    void FollowCamera();
    engine::Task TutorialTimeSTopAfterBound();
    void ShowTutorialHoldToFlip();
    void HideTutorialHoldToFlip();
    int HintLevel() const;
    static bool IsCurrentDialog(Dialogs::DialogId dialogId);
    static int Level();
    bool IsLevelOneOnboarding() const;
    void SetTrigger(const char* trigger);
    void SetHintOpacity(float opacity);
    void LogBoundCount();
    void ApplyChestImpulse(const engine::Vec3& impulse);
    engine::SceneObject* PathPoint(int index);
    int PathLength() const;
    engine::SceneObject& Character() const;

    // ---- flip, fever, landing, limp, sequences, skin (PlayerControllerLanding.cpp) ----
    void SetFeverGauge(float value);
    void IncreaseFeverValue();
    void AddFlipTorque();
    void CountFlip();
    void CountUpFlipCount();
    void StoppingFlipAdjuster();
    void StartFever();
    void BoundWhileFever();
    void BoundAfterFever();
    engine::Task StopFeverBoundParticle();
    ELandingType GoalLanding();
    void OnLanding(bool perfect);
    void PerfectLanding();
    void SafeLanding();
    void GirigiriLanding();
    void GirigiriWobble();
    void MissLandingToGoal();
    void SetRagDall();
    void KeepLimpBodyInTheWorld(bool hasBones);
    engine::Task ReachedGoal();
    engine::Task Failed();
    // GameManager::EndGame, but only the first time in a level.
    void EndGameOnce();
    void SetPlayerSkin();

    // The skin's chest bone, which the limp character's impulses push and the camera follows.
    static constexpr const char* SPINE_TAG = "PlayerRigidBodySpine";
    bool m_EndGameCalled = false;
    bool m_ReportedNoLandings = false;

    // ---- sound and vibration (PlayerControllerFeedback.cpp) ----
    void PlaySfx(ESfx clip);
    void Vibrate(engine::EHapticType kind);

    engine::Ref<engine::RigidBody> playerRigidBody;
    engine::Ref<engine::RigidBody> CharacterChestRigidBody;
    engine::Ref<engine::Animator> playerAnimator;
    bool isHolding = false;
    engine::Ref<engine::Camera> MainCamera;
    engine::Vec3 cameraAdjuster{0.0f};
    engine::Ref<engine::SceneObject> playerSkin;
    bool isFalling = false;
    bool isGirigiriLanded = false;
    float GoalPosY = 0.0f;
    float GoalPosZ = 0.0f;
    bool isLanded = false;
    bool isBackWard = false;
    bool flipCountFlg = false;
    bool isFever = false;
    float feverGauge = 0.0f;
    bool isInFanAIr = false;
    bool isInPipe = false;
    bool tunnelBoundDirection = false;
    engine::Vec3 PipeCenterPosition{0.0f};
    int flipCount = 0;
    int BoundIndex = 0;
    float StandardBoundForceY = 14.0f;
    float StandardBoundForceZ = 0.44f;
    float adjustJumpPowerY = 1.1f;
    float adjustJumpPowerZ = 13.96f;
    bool iSBoundToForward = true;
    bool enableFlip = true;

    engine::Subscription m_StageSubscription;
    bool m_ReportedPathOverrun = false;
};

}  // namespace Kestrova::Controller
