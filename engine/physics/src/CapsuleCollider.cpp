/*
 * Holds a capsule's radius, height and direction, reports each change through ShapeChanged, and
 * hands the values out unscaled as a ColliderGeometry; BuildShape passes the object's scale to
 * ShapeFactory separately.
 */
#include "engine/physics/CapsuleCollider.h"
#include "engine/core/ReflectJson.h"

namespace engine {

void CapsuleCollider::Describe(Fields<CapsuleCollider>& f)
{
    f.Base<Collider>()
        .Field("radius", &CapsuleCollider::m_Radius)
        .Field("height", &CapsuleCollider::m_Height)
        .Field("direction", &CapsuleCollider::m_Direction);
}

void CapsuleCollider::SetRadius(float radius)
{
    m_Radius = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height)
{
    m_Height = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(ECapsuleDirection direction)
{
    m_Direction = direction;
    ShapeChanged();
}

ColliderGeometry CapsuleCollider::Geometry() const
{
    ColliderGeometry g;
    g.kind = ColliderGeometry::EKind::CAPSULE;
    g.radius = m_Radius;
    g.height = m_Height;
    // The enum's numeric value becomes the axis index, so renumbering ECapsuleDirection would turn
    // capsules.
    g.axis = static_cast<int>(m_Direction);
    return g;
}

}  // namespace engine
