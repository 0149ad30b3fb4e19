/*
 * Describes a sphere to the physics code by its unscaled radius; SetRadius stores the value before
 * raising ShapeChanged, and ShapeFactory applies scale and clamping.
 */
#include "engine/physics/SphereCollider.h"
#include "engine/core/ReflectJson.h"

namespace engine {

void SphereCollider::Describe(Fields<SphereCollider>& f)
{
    f.Base<Collider>().Field("radius", &SphereCollider::m_Radius);
}

void SphereCollider::SetRadius(float radius)
{
    m_Radius = radius;
    ShapeChanged();
}

ColliderGeometry SphereCollider::Geometry() const
{
    ColliderGeometry g;
    g.kind = ColliderGeometry::EKind::SPHERE;
    g.radius = m_Radius;
    return g;
}

}  // namespace engine
