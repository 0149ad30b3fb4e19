#pragma once
// The pose of a scene object: local position, rotation and scale relative to its parent,
// with world values derived through the hierarchy. Every write by code bumps a version,
// which the physics layer reads to know that a body must follow its transform.
//
// World values are cached: a write marks this transform and everything below it stale
// (stopping where a subtree is already stale), and a read brings the chain up to date from
// the nearest fresh ancestor, with the same arithmetic as walking the whole chain.
//
// A spin (Spin) is a turn about the own axes that something repeats frame after frame, such
// as a decoration that nothing but the picture looks at: it counts as a write at once, but
// the rotation itself is brought up to date only when the pose is read, one product and
// normalisation per spin in order, so the numbers are those of turning it every time.

#include "engine/core/Math.h"

#include <cstdint>
#include <cstring>

namespace engine {

class SceneObject;

enum class ESpace { SELF, WORLD };

class Transform {
public:
    explicit Transform(SceneObject* owner) : m_Owner(owner) {}

    SceneObject* Owner() const { return m_Owner; }
    Transform* Parent() const;

    const Vec3& LocalPosition() const { return m_LocalPosition; }
    const Quat& LocalRotation() const
    {
        if (m_PendingSpins) ApplySpins();
        return m_LocalRotation;
    }
    const Vec3& LocalScale() const { return m_LocalScale; }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(const Vec3& s);
    Vec3 LocalEulerAngles() const { return EulerFromQuat(LocalRotation()); }
    void SetLocalEulerAngles(const Vec3& e) { SetLocalRotation(QuatFromEuler(e)); }

    Vec3 Position() const { return Fresh().position; }
    Quat Rotation() const { return Fresh().rotation; }
    Vec3 LossyScale() const { return Fresh().scale; }
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    Vec3 EulerAngles() const { return EulerFromQuat(Rotation()); }
    void SetEulerAngles(const Vec3& e) { SetRotation(QuatFromEuler(e)); }
    void SetPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }
    Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }
    Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }

    void Translate(const Vec3& delta, ESpace space = ESpace::SELF);
    // Rotates by Euler angles (degrees) about the own axes or the world axes.
    void Rotate(const Vec3& eulerDegrees, ESpace space = ESpace::SELF);
    // Rotates about an axis through a world point, moving the position with it.
    void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
    void LookAt(const Vec3& worldTarget, const Vec3& up = Vec3(0, 1, 0));
    // SetLocalRotation(LocalRotation() * turn), carried out when the pose is next read.
    void Spin(const Quat& turn)
    {
        // Another of the same turns: waiting spins leave the pose stale, and so everything below.
        // The same bits, not only an equal value: a turn by -0 where the last one had +0 is a
        // turn of its own, as it would be if each were made at once.
        if (m_PendingSpins && SameBits(turn, m_Spin)) {
            ++m_PendingSpins;
            ++m_Version;
            return;
        }
        FirstSpin(turn);
    }

    const Mat4& LocalToWorldMatrix() const { return Fresh().matrix; }
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return Rotation() * local; }

    // Sum of the write versions of this transform and its ancestors: it changes whenever
    // this object's world pose may have been changed by a write. Read without bringing the
    // world pose up to date (a sum up to the nearest fresh ancestor).
    uint64_t WorldVersion() const { return m_Stale ? StaleWorldVersion() : m_World.version; }
    uint64_t Version() const { return m_Version; }

    // The inverse of a parent's world matrix, kept by a writer that sets the same object's
    // world pose step after step: while the parent's matrix stays bit for bit the same, its
    // inverse is the one worked out before.
    struct ParentInverse {
        Mat4 matrix{0.0f};
        Mat4 inverse{0.0f};
        bool valid = false;
    };

    // Pose write-back from a simulation: sets the world pose without counting as a write
    // by code. Returns the new world version so the writer can remember it.
    uint64_t SetWorldPoseFromSimulation(const Vec3& p, const Quat& q, ParentInverse* parentInverse = nullptr);

    // The object moved to another parent (or became a root): every cached world value at
    // and below it is stale.
    void HierarchyChanged() { MarkStale(true); }

private:
    friend struct LoaderAccess;  // copies a built template's poses as they stand
    struct Cache {
        Mat4 matrix{1.0f};
        Vec3 position{0.0f};
        Quat rotation{1, 0, 0, 0};
        Vec3 scale{1.0f};
        uint64_t version = 0;
    };
    const Cache& Fresh() const
    {
        if (m_Stale) Refresh();
        return m_World;
    }
    void Refresh() const;
    uint64_t StaleWorldVersion() const;
    static bool SameBits(const Quat& a, const Quat& b) { return std::memcmp(&a, &b, sizeof(Quat)) == 0; }
    void ApplySpins() const;
    void FirstSpin(const Quat& turn);
    void MarkStale(bool force = false);
    void Wrote()
    {
        ++m_Version;
        MarkStale();
    }

    SceneObject* m_Owner;
    Vec3 m_LocalPosition{0.0f};
    // Behind by m_PendingSpins turns of m_Spin until the next read.
    mutable Quat m_LocalRotation{1, 0, 0, 0};
    Vec3 m_LocalScale{1.0f};
    Quat m_Spin{1, 0, 0, 0};
    mutable uint32_t m_PendingSpins = 0;
    uint64_t m_Version = 1;
    mutable Cache m_World;
    mutable bool m_Stale = true;
};

}  // namespace engine
