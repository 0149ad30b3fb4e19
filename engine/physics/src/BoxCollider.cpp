/*
 * Adds a size to Collider: SetSize stores it and announces the change through ShapeChanged, and
 * Geometry hands it out in a fresh box description.
 */
#include "engine/physics/BoxCollider.h"
#include "engine/core/ReflectJson.h"

namespace engine {

void BoxCollider::Describe(Fields<BoxCollider>& f)
{
    f.Base<Collider>().Field("size", &BoxCollider::m_Size);
}

void BoxCollider::SetSize(const Vec3& size)
{
    m_Size = size;
    ShapeChanged();
}

ColliderGeometry BoxCollider::Geometry() const
{
    ColliderGeometry g;
    g.kind = ColliderGeometry::EKind::BOX;
    g.size = m_Size;
    return g;
}

}  // namespace engine
