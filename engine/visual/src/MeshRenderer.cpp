#include "engine/visual/MeshRenderer.h"
#include "engine/core/ReflectJson.h"

#include "engine/core/Transform.h"

#include <algorithm>

namespace engine {

void MeshRenderer::Describe(Fields<MeshRenderer>& f)
{
    f.Field("mesh", &MeshRenderer::mesh)
        .Field("color", &MeshRenderer::color)
        .Field("emission", &MeshRenderer::emission)
        .Field("castShadow", &MeshRenderer::castShadow)
        .Field("material", &MeshRenderer::material);
}

void MeshRenderer::Awake()
{
    if (material) SetMaterial(material);
}

void MeshRenderer::SetMaterial(std::shared_ptr<const Material> m)
{
    if (!m) return;
    color = m->color;
    emission = m->emission;
    material = std::move(m);
}

void MeshRenderer::WorldBounds(Vec3& outMin, Vec3& outMax) const
{
    int index = static_cast<int>(mesh);
    EPrimitiveMesh safe = (index >= 0 && index < PRIMITIVE_MESH_COUNT) ? mesh : EPrimitiveMesh::CUBE;
    const MeshGeometry& g = PrimitiveGeometry(safe);
    Mat4 m = GetTransform().LocalToWorldMatrix();
    // The box of the eight transformed corners of the local box.
    outMin = Vec3(1e30f);
    outMax = Vec3(-1e30f);
    for (int i = 0; i < 8; ++i) {
        Vec3 c((i & 1) ? g.boundsMax.x : g.boundsMin.x, (i & 2) ? g.boundsMax.y : g.boundsMin.y,
               (i & 4) ? g.boundsMax.z : g.boundsMin.z);
        Vec3 w = Vec3(m * Vec4(c, 1.0f));
        outMin = glm::min(outMin, w);
        outMax = glm::max(outMax, w);
    }
}

}  // namespace engine
