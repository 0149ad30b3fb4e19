/*
 * Build scales one collider's geometry into a Bullet shape with its volume and its moments per
 * unit mass, and Combine weighs such parts by volume to get a body's centre of mass and principal
 * moments. Keeping the moments free of mass lets Combine share out the body's mass afterwards.
 * Neither keeps state; Build adds its complaints to the caller's list and carries on with a usable
 * value.
 */
#include "engine/physics/src/ShapeFactory.h"

#include "engine/physics/src/BulletMath.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace engine::detail {
namespace {

constexpr float MIN_SIZE = 1e-3f;
constexpr float DEFAULT_MARGIN = 0.04f;

float Sane(float v, const char* what, std::vector<std::string>& warnings)
{
    // The finite test is needed as well because a comparison with NaN is false and would let it
    // through.
    if (!std::isfinite(v) || v < MIN_SIZE) {
        warnings.push_back(fmt::format("{} {} is not a positive size; using {}", what, v, MIN_SIZE));
        return MIN_SIZE;
    }
    return v;
}

float MaxAbs(float a, float b)
{
    return std::max(std::fabs(a), std::fabs(b));
}

}  // namespace

BuiltShape ShapeFactory::Build(const ColliderGeometry& g, const Vec3& lossyScale, std::vector<std::string>& warnings)
{
    BuiltShape out;
    // Mirroring does not matter to these symmetric shapes, so a scale of -2 builds the same as 2.
    const Vec3 s = glm::abs(lossyScale);
    switch (g.kind) {
        case ColliderGeometry::EKind::BOX: {
            Vec3 half(0.5f * Sane(g.size.x * s.x, "box size x", warnings),
                      0.5f * Sane(g.size.y * s.y, "box size y", warnings),
                      0.5f * Sane(g.size.z * s.z, "box size z", warnings));
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            // The margin lives inside the box; thin boxes need a thinner one.
            float minHalf = std::min({half.x, half.y, half.z});
            // A smallest half extent of 0.05 gets a margin of 0.025; from 0.08 up the full 0.04
            // applies.
            box->setMargin(std::min(DEFAULT_MARGIN, 0.5f * minHalf));
            out.shape = std::move(box);
            out.volume = 8.0f * half.x * half.y * half.z;
            out.unitInertia = Vec3(half.y * half.y + half.z * half.z, half.x * half.x + half.z * half.z,
                                   half.x * half.x + half.y * half.y) /
                              3.0f;
            out.minHalfExtent = minHalf;
            break;
        }
        case ColliderGeometry::EKind::SPHERE: {
            // A Bullet sphere has one radius, so the largest scale wins: radius 0.5 under scale
            // (1, 2, 3) becomes 1.5.
            float r = Sane(g.radius * std::max({s.x, s.y, s.z}), "sphere radius", warnings);
            out.shape = std::make_unique<btSphereShape>(r);
            out.volume = 4.0f / 3.0f * PI * r * r * r;
            out.unitInertia = Vec3(0.4f * r * r);
            out.minHalfExtent = r;
            break;
        }
        case ColliderGeometry::EKind::CAPSULE: {
            int axis = g.axis;
            // Must be settled before axis indexes the scale and unitInertia below.
            if (axis < 0 || axis > 2) {
                warnings.push_back(fmt::format("capsule direction {} is not 0, 1 or 2; using 1 (y)", axis));
                axis = 1;
            }
            float radialScale = axis == 0 ? MaxAbs(s.y, s.z) : axis == 1 ? MaxAbs(s.x, s.z) : MaxAbs(s.x, s.y);
            float r = Sane(g.radius * radialScale, "capsule radius", warnings);
            float total = g.height * s[axis];
            if (!std::isfinite(total) || total < 0) {
                warnings.push_back(fmt::format("capsule height {} is not a length; using twice the radius", g.height));
                total = 2 * r;
            }
            // Height runs from tip to tip: radius 0.5 and height 2 leave 1, while a height below
            // twice the radius gives 0 and so a sphere.
            float len = std::max(0.0f, total - 2 * r);  // straight part between the cap centres
            if (axis == 0)
                out.shape = std::make_unique<btCapsuleShapeX>(r, len);
            else if (axis == 1)
                out.shape = std::make_unique<btCapsuleShape>(r, len);
            else
                out.shape = std::make_unique<btCapsuleShapeZ>(r, len);
            // Mass is split by volume between cylinder and caps; radius 0.5 and length 1 give
            // shares of 0.6 and 0.4.
            float vc = PI * r * r * len, vs = 4.0f / 3.0f * PI * r * r * r;
            float v = vc + vs, mc = vc / v, ms = vs / v;
            float along = mc * r * r / 2 + ms * 0.4f * r * r;
            // The last two terms move the half-sphere caps out to the ends; at length 0 both
            // moments become the sphere's 0.4 r².
            float across = mc * (r * r / 4 + len * len / 12) + ms * (0.4f * r * r + len * len / 4 + 3 * len * r / 8);
            out.volume = v;
            out.unitInertia = Vec3(across);
            out.unitInertia[axis] = along;
            out.minHalfExtent = r;
            break;
        }
    }
    return out;
}

ShapeFactory::MassFrame ShapeFactory::Combine(const std::vector<Part>& parts, float mass, bool keepAxes)
{
    MassFrame out;
    float total = 0;
    btVector3 com(0, 0, 0);
    for (auto& p : parts) {
        total += p.volume;
        com += p.pose.getOrigin() * p.volume;
    }
    // Also keeps the division by total below from meeting zero.
    if (parts.empty() || total <= 0) {
        out.comFrame.setIdentity();
        out.principal = Vec3(mass / 6.0f);
        return out;
    }
    com /= total;

    // Inertia about the centre of mass in the object's axes: each part's own tensor turned
    // into those axes, plus its offset (parallel axes).
    btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (auto& p : parts) {
        // Volumes 1 and 3 share a mass of 8 as 2 and 6.
        float m = mass * p.volume / total;
        const btMatrix3x3& r = p.pose.getBasis();
        btMatrix3x3 local(p.unitInertia.x * m, 0, 0, 0, p.unitInertia.y * m, 0, 0, 0, p.unitInertia.z * m);
        btMatrix3x3 turned = r * local * r.transpose();
        btVector3 d = p.pose.getOrigin() - com;
        btScalar dd = d.dot(d);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) turned[i][j] += m * ((i == j ? dd : 0) - d[i] * d[j]);
        for (int i = 0; i < 3; ++i) tensor[i] += turned[i];
    }

    btScalar offDiagonal = std::max({std::fabs(tensor[0][1]), std::fabs(tensor[0][2]), std::fabs(tensor[1][2])});
    btScalar trace = tensor[0][0] + tensor[1][1] + tensor[2][2];
    btMatrix3x3 axes = btMatrix3x3::getIdentity();
    // The limit is relative to the trace, so it works alike for light and heavy bodies.
    // diagonalize rewrites tensor in place and fills axes, so the diagonal may be read only
    // afterwards; with keepAxes any off-diagonal terms are left out of the result.
    if (!keepAxes && offDiagonal > 1e-6f * trace) tensor.diagonalize(axes, 1e-9f, 32);
    out.comFrame = btTransform(axes, com);
    out.principal = Vec3(tensor[0][0], tensor[1][1], tensor[2][2]);
    return out;
}

}  // namespace engine::detail
