#pragma once
// Draws one of the primitive meshes at its object's transform in a flat material colour,
// lit by the scene's light, with an optional emission added on top (glowing pickups that
// read bright even in shade). A colour with alpha below 1 draws blended, after the opaque
// scene. castShadow lets the renderer count this mesh when it puts the soft round shadow
// under a moving body.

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

    static void Describe(Fields<MeshRenderer>& f);

    void Awake() override;

    // Puts a material's colours on this renderer (nullptr keeps the current colours).
    void SetMaterial(std::shared_ptr<const Material> m);
    const std::shared_ptr<const Material>& GetMaterial() const { return material; }

    // The world-space axis-aligned box around the transformed mesh.
    void WorldBounds(Vec3& min, Vec3& max) const;
};

}  // namespace engine
