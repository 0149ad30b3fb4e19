#pragma once
// A box collider: full edge lengths along the object's local axes, around a local centre.

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    const Vec3& Size() const { return m_Size; }
    void SetSize(const Vec3& size);

    ColliderGeometry Geometry() const override;

    static void Describe(Fields<BoxCollider>& f);

private:
    Vec3 m_Size{1.0f};
};

}  // namespace engine
