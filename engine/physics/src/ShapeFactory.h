#pragma once
// Turns a collider's geometry into a Bullet shape and its mass properties, and combines the
// colliders of one body into a centre of mass and principal inertia. Absurd sizes (negative,
// zero, not a number) are clamped to a small positive size with a warning naming the object.

#include "engine/physics/Collider.h"

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <string>
#include <vector>

namespace engine::detail {

struct BuiltShape {
    std::unique_ptr<btCollisionShape> shape;
    float volume = 0;
    Vec3 unitInertia{0.0f};  // principal moments per unit mass about the shape's centre
    float minHalfExtent = 0;
};

class ShapeFactory {
public:
    // warning receives one line per problem found in the geometry.
    static BuiltShape Build(const ColliderGeometry& g, const Vec3& lossyScale, std::vector<std::string>& warnings);

    struct Part {
        btTransform pose;  // in the body object's frame
        float volume;
        Vec3 unitInertia;
    };
    struct MassFrame {
        btTransform comFrame;  // principal frame at the centre of mass, in the body object's frame
        Vec3 principal;        // moments of inertia for the given mass
    };
    // Uniform density over the parts. Without parts the body gets the inertia of a 1 m cube.
    // keepAxes keeps the frame aligned with the object (for bodies with frozen rotations).
    static MassFrame Combine(const std::vector<Part>& parts, float mass, bool keepAxes);
};

}  // namespace engine::detail
