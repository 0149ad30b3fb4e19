/*
 * Forwards reads, writes and calls to one PlayerController, keeping no state of its own, so two
 * probes on the same controller see the same values. Flags and numbers a test may set come back as
 * references, those it may only read come back by value, and objects and components come back as
 * raw pointers. The steps leave their effects in the controller, where the accessors read them.
 */
#pragma once
// Reaches the player controller's private state and steps, the way its frame step and its
// contacts call them: a test puts the character in the state it needs (a pitch, a gauge
// value, a bound index) and calls the step under test.

#include "controller/PlayerController.h"
#include "engine/anim/Animator.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/RigidBody.h"

namespace Kestrova::Controller {

struct PlayerControllerProbe {
    // Held by reference, so the controller must outlive the probe, and a probe can't be assigned
    // to another controller.
    PlayerController& c;

    int FlipCount() const { return c.flipCount; }
    // An assignment through this reference changes the field directly, with no controller code
    // running.
    int& BoundIndex() { return c.BoundIndex; }
    bool& IsFever() { return c.isFever; }
    // Writing here bypasses SetFeverGauge; use SetGauge when the setter's own handling is part of
    // the case.
    float& Gauge() { return c.feverGauge; }
    bool& IsHolding() { return c.isHolding; }
    bool& IsLanded() { return c.isLanded; }
    bool IsGirigiriLanded() const { return c.isGirigiriLanded; }
    bool& IsInFanAir() { return c.isInFanAIr; }
    bool& IsInPipe() { return c.isInPipe; }
    engine::Vec3 PipeCentre() const { return c.PipeCenterPosition; }
    bool& TunnelBoundDirection() { return c.tunnelBoundDirection; }
    bool& IsFalling() { return c.isFalling; }
    bool& EnableFlip() { return c.enableFlip; }
    bool IsBoundToForward() const { return c.iSBoundToForward; }
    float StandardY() const { return c.StandardBoundForceY; }
    float StandardZ() const { return c.StandardBoundForceZ; }
    float GoalPosY() const { return c.GoalPosY; }
    float GoalPosZ() const { return c.GoalPosZ; }
    engine::Vec3 CameraAdjuster() const { return c.cameraAdjuster; }

    // Gives what the handle holds at this moment, so ask again after a step that may change the
    // skin.
    engine::SceneObject* Skin() { return c.playerSkin.Get(); }
    engine::SceneObject* DefaultSkin() { return c.defaultPlayerSkin.Get(); }
    engine::RigidBody* Body() { return c.playerRigidBody.Get(); }
    engine::RigidBody* Chest() { return c.CharacterChestRigidBody.Get(); }
    void SetChest(engine::RigidBody* chest) { c.CharacterChestRigidBody = chest; }
    engine::Animator* Animator() { return c.playerAnimator.Get(); }
    engine::CapsuleCollider* Capsule() { return c.playerCollider.Get(); }

    void SetGauge(float v) { c.SetFeverGauge(v); }
    void IncreaseFever() { c.IncreaseFeverValue(); }
    void CountFlip() { c.CountFlip(); }
    void CountUp() { c.CountUpFlipCount(); }
    void Bound() { c.BoundOnTrampoline(); }
    void TrampolineContact() { c.OnTrampolineContact(); }
    // The one step that returns its outcome; after the others, read the state back through the
    // accessors.
    ELandingType GoalLanding() { return c.GoalLanding(); }
    void Obstacle() { c.OnObstacle(); }
    void GoLimp() { c.SetRagDall(); }
    void FanStep() { c.FanLiftStep(); }
    void Tunnel() { c.TunnelBound(); }
    void PipeEnter() { c.PipeEnter(); }
    void PipeExit() { c.PipeExit(); }
    void Follow() { c.FollowCamera(); }
};

}  // namespace Kestrova::Controller
