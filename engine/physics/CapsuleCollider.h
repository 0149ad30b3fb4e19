#pragma once
// A capsule collider: a cylinder with a hemisphere on each end, along one local axis. Height
// is the total length including both caps; a height below twice the radius gives a sphere.

#include "engine/physics/Collider.h"

namespace engine {

enum class ECapsuleDirection { X_AXIS = 0, Y_AXIS = 1, Z_AXIS = 2 };

template <>
struct EnumNames<ECapsuleDirection> {
    static std::vector<std::string> Get() { return {"X", "Y", "Z"}; }
};

class CapsuleCollider : public Collider {
public:
    float Radius() const { return m_Radius; }
    void SetRadius(float radius);
    float Height() const { return m_Height; }
    void SetHeight(float height);
    ECapsuleDirection Direction() const { return m_Direction; }
    void SetDirection(ECapsuleDirection direction);

    ColliderGeometry Geometry() const override;

    static void Describe(Fields<CapsuleCollider>& f);

private:
    float m_Radius = 0.5f;
    float m_Height = 2.0f;
    ECapsuleDirection m_Direction = ECapsuleDirection::Y_AXIS;
};

}  // namespace engine
