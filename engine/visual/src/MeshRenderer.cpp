/*
 * Places a primitive mesh in the world and gives its matrix, centre and bounds. ModelMatrix and
 * ModelPosition share the HasMeshPose test, so a renderer without its own pose takes its object's
 * values directly. On Awake the authored material overwrites the renderer's own colours.
 */
#include "engine/visual/MeshRenderer.h"
#include "engine/core/ReflectJson.h"

#include "engine/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {

void MeshRenderer::Describe(Fields<MeshRenderer>& f)
{
    f.Field("mesh", &MeshRenderer::mesh)
        .Field("color", &MeshRenderer::color)
        .Field("emission", &MeshRenderer::emission)
        .Field("castShadow", &MeshRenderer::castShadow)
        .Field("material", &MeshRenderer::material)
        .Field("meshPosition", &MeshRenderer::meshPosition)
        .Field("meshRotation", &MeshRenderer::meshRotation)
        .Field("meshScale", &MeshRenderer::meshScale);
}

bool MeshRenderer::HasMeshPose() const
{
    // The comparison is exact: even a tiny offset counts as a pose and takes the longer path.
    return meshPosition != Vec3(0.0f) || meshRotation != Quat(1, 0, 0, 0) || meshScale != Vec3(1.0f);
}

Mat4 MeshRenderer::ModelMatrix() const
{
    const Mat4& object = GetTransform().LocalToWorldMatrix();
    if (!HasMeshPose()) return object;
    // As Transform builds a child's matrix, so a mesh drawn here matches one on a child object.
    const Mat4 local = glm::translate(Mat4(1.0f), meshPosition) * glm::toMat4(glm::normalize(meshRotation)) *
                       glm::scale(Mat4(1.0f), meshScale);
    return object * local;
}

Vec3 MeshRenderer::ModelPosition() const
{
    if (!HasMeshPose()) return GetTransform().Position();
    return GetTransform().TransformPoint(meshPosition);
}

void MeshRenderer::Awake()
{
    if (material) SetMaterial(material);
}

void MeshRenderer::SetMaterial(std::shared_ptr<const Material> m)
{
    // Null leaves the old material in place along with its colours.
    if (!m) return;
    color = m->color;
    emission = m->emission;
    material = std::move(m);
}

void MeshRenderer::WorldBounds(Vec3& outMin, Vec3& outMax) const
{
    int index = static_cast<int>(mesh);
    // A mesh value outside the enum is measured as a cube, the same shape PrimitiveGeometry falls
    // back to.
    EPrimitiveMesh safe = (index >= 0 && index < PRIMITIVE_MESH_COUNT) ? mesh : EPrimitiveMesh::CUBE;
    const MeshGeometry& g = PrimitiveGeometry(safe);
    const Mat4 m = ModelMatrix();
    // The box of the eight transformed corners of the local box.
    outMin = Vec3(1e30f);
    // The box starts inside out, so the first corner sets both ends.
    outMax = Vec3(-1e30f);
    for (int i = 0; i < 8; ++i) {
        // Each bit of i picks min or max on one axis: i = 5 takes max x, min y, max z. Every
        // corner is needed because rotation can make any of them outermost: a unit cube turned 45
        // degrees about y gets a box about 1.41 wide.
        Vec3 c((i & 1) ? g.boundsMax.x : g.boundsMin.x, (i & 2) ? g.boundsMax.y : g.boundsMin.y,
               (i & 4) ? g.boundsMax.z : g.boundsMin.z);
        Vec3 w = Vec3(m * Vec4(c, 1.0f));
        outMin = glm::min(outMin, w);
        outMax = glm::max(outMax, w);
    }
}

}  // namespace engine
