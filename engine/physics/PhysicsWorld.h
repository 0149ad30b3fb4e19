#pragma once
// The simulation behind the physics components, hooked into the frame as an engine system.
// Components find it with World::Current().EnsureSystem<PhysicsWorld>() and register while
// they are enabled on active objects.
//
// One fixed step: push what code changed since the last step (new or changed colliders and
// bodies, transforms written by code, kinematic poses, velocities and accumulated forces),
// advance the simulation by exactly 0.02 s, write dynamic poses and velocities back, then
// compare the touching and overlapping pairs with those of the previous step and call
// OnCollisionEnter/Exit and OnTriggerEnter/Exit on both sides, in collider creation order.
// Game code never runs inside the solver; whatever a callback changes is taken up before
// the next step.

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"

#include <functional>
#include <memory>

namespace engine {

class Collider;
class Joint;
class RigidBody;

class PhysicsWorld : public System {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void OnFixedStep(float dt) override;

    bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                 bool queryTriggers = false);

    // Calls line once per debug line of the current world: collider outlines, contact points
    // and joint frames.
    using DebugLine = std::function<void(const Vec3& from, const Vec3& to, const Color& color)>;
    void DebugDraw(const DebugLine& line);

    // Counters for tests and benchmarks.
    long long StepCount() const;
    int BodyCount() const;
    int ColliderCount() const;
    // Pairs touching or overlapping after the last step.
    int ContactCount() const;
    // Wall-clock seconds spent in fixed steps since the world was made (overlays and stats
    // take differences of it).
    double StepSeconds() const;
    int ActiveJointCount() const;
    // Collision objects in the simulation (bodies and the triggers they carry, static
    // colliders): kinematic bodies that detect no collisions are not among them.
    int SimulatedObjectCount() const;
    // Of those, the ones the simulation looks at each step: awake dynamic bodies, kinematic
    // bodies that move (or have a dynamic body near them) and their triggers. Static colliders
    // and resting bodies are not among them.
    int AwakeObjectCount() const;
    // Static triggers moved by code whose box the broadphase holds back while nothing is near
    // them (a swinging pendulum's head far from everything); off, every box goes into the
    // broadphase at every move, which must change nothing but the cost.
    int HeldBoxCount() const;
    enum class EBoxHolding { OFF, ON, CHECKED };
    // CHECKED: held, and every held move also handed to the broadphase as it would be without
    // holding; HeldBoxMismatchCount() counts the moves where the two came out differently.
    void SetHoldingBoxes(EBoxHolding holding);
    long long CheckedHeldMoveCount() const;
    long long HeldBoxMismatchCount() const;
    // Passes over every manifold made to learn what touches what (to wake the neighbours of
    // objects that move or leave): at most one between two steps, however many objects go.
    long long TouchScanCount() const;
    // Contact records Bullet holds that name an object no longer in the world; always 0
    // unless removal has left one behind.
    int StaleContactCount() const;

    struct Impl;

private:
    friend class Collider;
    friend class RigidBody;
    friend class Joint;

    void Register(Collider& c);
    void Unregister(Collider& c);
    void Changed(Collider& c);
    void Register(RigidBody& b);
    void Unregister(RigidBody& b);
    // structural: mass, kinematic flag or freezes changed (shape and mass rebuilt);
    // otherwise only drag, gravity or sleeping changed.
    void Changed(RigidBody& b, bool structural);
    void Register(Joint& j);
    void Unregister(Joint& j);
    // recapture: the anchor or the bodies changed, so the connected side is taken anew.
    void Changed(Joint& j, bool recapture);

    // Brings the simulation up to date with the components without stepping it.
    void SyncNow();
    // False while the body has no shape in the world yet.
    bool ApplyInverseInertia(const RigidBody& b, const Vec3& torque, Vec3& out);
    Vec3 CenterOfMassLocal(const RigidBody& b);
    Vec3 PrincipalInertia(const RigidBody& b);
    bool IsSleeping(const RigidBody& b) const;
    void WakeUp(RigidBody& b);
    RigidBody* AttachedBody(const Collider& c);
    bool JointActive(const Joint& j) const;
    bool JointWorldAnchor(const Joint& j, Vec3& out) const;

    std::unique_ptr<Impl> m_Impl;
    double m_StepSeconds = 0;
};

}  // namespace engine
