/*
 * Holds an object's local position, rotation and scale and derives its world pose from them on
 * demand. Setters write the local values, and Refresh later combines them with the parent's
 * up-to-date cache and clears the stale flag. World-space setters first convert their input into
 * the parent's space and then use the local setters, except for the simulation path, which writes
 * the fields directly. Repeated equal spins are only counted until a refresh or a different turn
 * needs the real rotation.
 */
#include "engine/core/Transform.h"

#include "engine/core/SceneObject.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include <cstring>

namespace engine {

Transform* Transform::Parent() const
{
    SceneObject* p = m_Owner->Parent();
    return p ? &p->GetTransform() : nullptr;
}

void Transform::SetLocalPosition(const Vec3& p)
{
    m_LocalPosition = p;
    Wrote();
}

void Transform::SetLocalRotation(const Quat& q)
{
    m_LocalRotation = glm::normalize(q);
    // The new rotation replaces the old one outright, so spins still waiting on the old one are
    // dropped.
    m_PendingSpins = 0;
    Wrote();
}

void Transform::FirstSpin(const Quat& turn)
{
    // Spins by another turn cannot wait behind these: they keep their order.
    if (m_PendingSpins) ApplySpins();
    m_Spin = turn;
    ++m_PendingSpins;
    Wrote();
}

void Transform::ApplySpins() const
{
    // Multiplying on the right turns about the object's own axes, and normalizing each time keeps
    // rounding errors from piling up.
    for (; m_PendingSpins > 0; --m_PendingSpins) m_LocalRotation = glm::normalize(m_LocalRotation * m_Spin);
}

void Transform::SetLocalScale(const Vec3& s)
{
    m_LocalScale = s;
    Wrote();
}

// With force, the walk also passes through transforms that are already stale.
void Transform::MarkStale(bool force)
{
    // A stale transform has only stale ones below it, so the walk stops there.
    if (m_Stale && !force) return;
    m_Stale = true;
    for (size_t i = 0, n = m_Owner->ChildCount(); i < n; ++i) m_Owner->Child(i)->GetTransform().MarkStale(force);
}

namespace {
// translate(p) * toMat4(q) * scale(s), written out: the rotation's columns scaled, the
// position as the last column. Two of the three products are with matrices that are mostly
// zeros and ones, and they were most of what a refresh cost.
Mat4 LocalMatrix(const Vec3& p, const Quat& q, const Vec3& s)
{
    Mat4 m = glm::toMat4(q);
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = Vec4(p, 1.0f);
    return m;
}
}  // namespace

void Transform::Refresh() const
{
    // Must come first: everything below reads m_LocalRotation.
    if (m_PendingSpins) ApplySpins();
    Mat4 local = LocalMatrix(m_LocalPosition, m_LocalRotation, m_LocalScale);
    if (const Transform* p = Parent()) {
        const Cache& pw = p->Fresh();
        m_World.matrix = pw.matrix * local;
        m_World.position = Vec3(pw.matrix * Vec4(m_LocalPosition, 1.0f));
        m_World.rotation = glm::normalize(pw.rotation * m_LocalRotation);
        // Multiplied per component, so the shear of a rotated child under an unevenly scaled
        // parent shows only in the matrix.
        m_World.scale = pw.scale * m_LocalScale;
        // The sum of the versions up the chain: 3 here, 2 in the parent and 5 at the root give 10.
        m_World.version = pw.version + m_Version;
    } else {
        m_World.matrix = local;
        m_World.position = m_LocalPosition;
        m_World.rotation = m_LocalRotation;
        m_World.scale = m_LocalScale;
        m_World.version = m_Version;
    }
    m_Stale = false;
}

Vec3 Transform::TransformPoint(const Vec3& local) const
{
    return Vec3(LocalToWorldMatrix() * Vec4(local, 1.0f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const
{
    return Vec3(glm::inverse(LocalToWorldMatrix()) * Vec4(world, 1.0f));
}

void Transform::SetPosition(const Vec3& p)
{
    if (Transform* parent = Parent())
        SetLocalPosition(parent->InverseTransformPoint(p));
    else
        SetLocalPosition(p);
}

void Transform::SetRotation(const Quat& q)
{
    if (Transform* parent = Parent())
        SetLocalRotation(glm::inverse(parent->Rotation()) * q);
    else
        SetLocalRotation(q);
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q)
{
    SetPosition(p);
    SetRotation(q);
}

void Transform::Translate(const Vec3& delta, ESpace space)
{
    // SELF turns delta by the world rotation but does not scale it.
    Vec3 d = space == ESpace::SELF ? Rotation() * delta : delta;
    SetPosition(Position() + d);
}

void Transform::Rotate(const Vec3& e, ESpace space)
{
    Quat r = QuatFromEuler(e);
    if (space == ESpace::SELF)
        SetLocalRotation(LocalRotation() * r);
    else
        SetRotation(r * Rotation());
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees)
{
    Quat r = AngleAxis(degrees, axis);
    Vec3 pos = Position();
    // Half a turn about y around (1,0,0) takes (3,0,0) to (-1,0,0): the offset (2,0,0) becomes
    // (-2,0,0).
    SetPosition(point + r * (pos - point));
    SetRotation(r * Rotation());
}

void Transform::LookAt(const Vec3& target, const Vec3& up)
{
    Vec3 dir = target - Position();
    // A target this close gives no usable direction, so the rotation stays as it is.
    if (glm::length(dir) < 1e-6f) return;
    // glm's quatLookAt looks down -z; our forward is +z.
    SetRotation(glm::quatLookAtLH(glm::normalize(dir), up));
}

uint64_t Transform::StaleWorldVersion() const
{
    // What Refresh would sum, ancestor by ancestor, stopping at one whose sum is known.
    uint64_t v = m_Version;
    // With 3 here, 2 in a stale parent and a fresh grandparent whose sum is 5, this returns 10
    // without refreshing anything.
    for (const Transform* p = Parent(); p; p = p->Parent()) {
        if (!p->m_Stale) return v + p->m_World.version;
        v += p->m_Version;
    }
    return v;
}

// Stores a world pose as local values and returns the matching world version, own plus parent's
// sum. The own version is not raised here. Callers placing several children of one parent can pass
// the same parentInverse to save repeated matrix inversions.
uint64_t Transform::SetWorldPoseFromSimulation(const Vec3& p, const Quat& q, ParentInverse* parentInverse)
{
    uint64_t version = m_Version;
    if (const Transform* parent = Parent()) {
        const Cache& pw = parent->Fresh();
        if (!parentInverse) {
            m_LocalPosition = Vec3(glm::inverse(pw.matrix) * Vec4(p, 1.0f));
        } else {
            // The cached inverse is reused only while the parent's matrix is bit for bit the same,
            // so a moved or different parent forces a new one.
            if (!parentInverse->valid || std::memcmp(&parentInverse->matrix, &pw.matrix, sizeof(Mat4)) != 0) {
                parentInverse->matrix = pw.matrix;
                parentInverse->inverse = glm::inverse(pw.matrix);
                parentInverse->valid = true;
            }
            m_LocalPosition = Vec3(parentInverse->inverse * Vec4(p, 1.0f));
        }
        m_LocalRotation = glm::normalize(glm::inverse(pw.rotation) * q);
        version += pw.version;
    } else {
        m_LocalPosition = p;
        m_LocalRotation = glm::normalize(q);
    }
    m_PendingSpins = 0;
    MarkStale();
    return version;
}

}  // namespace engine
