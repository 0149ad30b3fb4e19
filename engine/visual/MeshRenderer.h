#pragma once
// Draws one of the primitive meshes at its object's transform in a flat material colour,
// lit by the scene's light, with an optional emission added on top (glowing pickups that
// read bright even in shade). A colour with alpha below 1 draws blended, after the opaque
// scene. castShadow lets the renderer count this mesh when it puts the soft round shadow
// under a moving body.
//
// The mesh sits on its object, or where meshPosition/meshRotation/meshScale put it relative
// to the object: one object (a figure's bone, say) can then carry several meshes without an
// object of its own for each, and the mesh's world matrix is worked out with the same
// arithmetic as a child object's at that pose would be.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "engine/visual/Material.h"
#include "engine/visual/PrimitiveMesh.h"

#include <memory>

namespace engine {

class MeshRenderer : public Component {
public:
    EPrimitiveMesh mesh = EPrimitiveMesh::CUBE;
    Color color{1, 1, 1, 1};
    Color emission{0, 0, 0, 1};  // rgb added after lighting; alpha unused
    bool castShadow = true;
    // Authored material: when set, its colours replace color and emission on creation.
    std::shared_ptr<const Material> material;
    Vec3 meshPosition{0.0f};
    Quat meshRotation{1, 0, 0, 0};
    Vec3 meshScale{1.0f};

    static void Describe(Fields<MeshRenderer>& f);

    void Awake() override;

    // Puts a material's colours on this renderer (nullptr keeps the current colours).
    void SetMaterial(std::shared_ptr<const Material> m);
    const std::shared_ptr<const Material>& GetMaterial() const { return material; }

    // The mesh's world matrix: its object's, with the mesh's own pose on the object on top.
    Mat4 ModelMatrix() const;
    // Where the mesh's centre is in the world.
    Vec3 ModelPosition() const;
    bool HasMeshPose() const;

    // The world-space axis-aligned box around the transformed mesh.
    void WorldBounds(Vec3& min, Vec3& max) const;
};

}  // namespace engine
