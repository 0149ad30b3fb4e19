#pragma once
// A sphere collider around a local centre.

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    float Radius() const { return m_Radius; }
    void SetRadius(float radius);

    ColliderGeometry Geometry() const override;

    static void Describe(Fields<SphereCollider>& f);

private:
    float m_Radius = 0.5f;
};

}  // namespace engine
