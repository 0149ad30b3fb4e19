#include "engine/visual/PrimitiveMesh.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {
namespace {

struct Detail {
    int segments;  // around the y axis
    int arc;       // steps of a half circle (sphere), halved for each capsule cap
    int tube;      // steps around a ring's tube
};
constexpr Detail HIGH{32, 16, 16};
constexpr Detail LOW{12, 6, 8};
constexpr Detail MEDIUM{20, 10, 12};
constexpr Detail TINY{8, 4, 6};

struct Builder {
    MeshGeometry g;
    int segments = 32;
    explicit Builder(const Detail& d) : segments(d.segments) {}

    uint32_t Add(Vec3 p, Vec3 n, Vec2 uv)
    {
        g.vertices.push_back({p, glm::normalize(n), uv});
        return static_cast<uint32_t>(g.vertices.size() - 1);
    }
    void Tri(uint32_t a, uint32_t b, uint32_t c) { g.indices.insert(g.indices.end(), {a, b, c}); }
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
    {
        Tri(a, b, c);
        Tri(a, c, d);
    }

    // A surface of revolution about y from a profile of (radius, y) points and their
    // outward (radial, vertical) normals, bottom to top.
    void Lathe(const std::vector<Vec2>& profile, const std::vector<Vec2>& normals, float vFrom, float vTo)
    {
        uint32_t base = static_cast<uint32_t>(g.vertices.size());
        size_t rows = profile.size();
        for (size_t i = 0; i < rows; ++i) {
            float v = rows > 1 ? vFrom + (vTo - vFrom) * static_cast<float>(i) / static_cast<float>(rows - 1) : vFrom;
            for (int j = 0; j <= segments; ++j) {
                float a = 2.0f * PI * static_cast<float>(j) / segments;
                float c = std::cos(a), s = std::sin(a);
                Vec3 p(profile[i].x * c, profile[i].y, profile[i].x * s);
                Vec3 n(normals[i].x * c, normals[i].y, normals[i].x * s);
                Add(p, n, {static_cast<float>(j) / segments, v});
            }
        }
        const uint32_t stride = segments + 1;
        for (size_t i = 0; i + 1 < rows; ++i)
            for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j) {
                uint32_t a = base + static_cast<uint32_t>(i) * stride + j;
                uint32_t b = a + 1, c = a + stride + 1, d = a + stride;
                // Where a row closes on the axis (a pole, an apex) half of the quad has no
                // area: only the other half is kept.
                const bool lowOnAxis = profile[i].x <= 1e-6f, highOnAxis = profile[i + 1].x <= 1e-6f;
                if (lowOnAxis && highOnAxis) continue;
                if (!lowOnAxis) Tri(a, b, c);
                if (!highOnAxis) Tri(a, c, d);
            }
    }

    // A flat disc of a radius at height y facing up (+1) or down (−1).
    void Disc(float radius, float y, float facing)
    {
        uint32_t centre = Add({0, y, 0}, {0, facing, 0}, {0.5f, 0.5f});
        uint32_t first = static_cast<uint32_t>(g.vertices.size());
        for (int j = 0; j <= segments; ++j) {
            float a = 2.0f * PI * static_cast<float>(j) / segments;
            Add({radius * std::cos(a), y, radius * std::sin(a)}, {0, facing, 0},
                {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
        }
        for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j) Tri(centre, first + j, first + j + 1);
    }

    // Turns every triangle so its winding agrees with its vertex normals, and fills in the
    // bounds. Generating first and orienting after keeps the shape code free of winding rules.
    MeshGeometry Finish()
    {
        for (size_t t = 0; t + 2 < g.indices.size(); t += 3) {
            const Vec3& a = g.vertices[g.indices[t]].position;
            const Vec3& b = g.vertices[g.indices[t + 1]].position;
            const Vec3& c = g.vertices[g.indices[t + 2]].position;
            Vec3 n = g.vertices[g.indices[t]].normal + g.vertices[g.indices[t + 1]].normal +
                     g.vertices[g.indices[t + 2]].normal;
            if (glm::dot(glm::cross(b - a, c - a), n) < 0) std::swap(g.indices[t + 1], g.indices[t + 2]);
        }
        g.boundsMin = Vec3(1e30f);
        g.boundsMax = Vec3(-1e30f);
        for (auto& v : g.vertices) {
            g.boundsMin = glm::min(g.boundsMin, v.position);
            g.boundsMax = glm::max(g.boundsMax, v.position);
        }
        return std::move(g);
    }
};

MeshGeometry Cube(const Detail& d)
{
    Builder b(d);
    const std::array<Vec3, 6> normals{Vec3(1, 0, 0), Vec3(-1, 0, 0), Vec3(0, 1, 0),
                                      Vec3(0, -1, 0), Vec3(0, 0, 1), Vec3(0, 0, -1)};
    for (const Vec3& n : normals) {
        Vec3 u = std::fabs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
        Vec3 v = glm::cross(n, u);
        Vec3 c = n * 0.5f;
        uint32_t i0 = b.Add(c - u * 0.5f - v * 0.5f, n, {0, 0});
        uint32_t i1 = b.Add(c + u * 0.5f - v * 0.5f, n, {1, 0});
        uint32_t i2 = b.Add(c + u * 0.5f + v * 0.5f, n, {1, 1});
        uint32_t i3 = b.Add(c - u * 0.5f + v * 0.5f, n, {0, 1});
        b.Quad(i0, i1, i2, i3);
    }
    return b.Finish();
}

// Half circle of radius r around (0, centreY) from angle a0 to a1 (radians from +y down).
void Arc(std::vector<Vec2>& p, std::vector<Vec2>& n, float r, float centreY, float a0, float a1, int steps)
{
    for (int i = 0; i <= steps; ++i) {
        float a = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(steps);
        Vec2 dir(std::sin(a), -std::cos(a));
        p.push_back({r * dir.x, centreY + r * dir.y});
        n.push_back(dir);
    }
}

MeshGeometry Sphere(const Detail& d)
{
    Builder b(d);
    std::vector<Vec2> p, n;
    Arc(p, n, 0.5f, 0.0f, 0.0f, PI, d.arc);
    b.Lathe(p, n, 0, 1);
    return b.Finish();
}

// The sphere's rows from the equator to the top pole, with the sphere's texture rows.
MeshGeometry Dome(const Detail& d)
{
    Builder b(d);
    std::vector<Vec2> p, n;
    Arc(p, n, 0.5f, 0.0f, 0.0f, PI, d.arc);
    // The very points of the sphere's upper rows, so the two draw the same pixels there.
    const int half = d.arc / 2;
    p.erase(p.begin(), p.begin() + half);
    n.erase(n.begin(), n.begin() + half);
    b.Lathe(p, n, static_cast<float>(half) / static_cast<float>(d.arc), 1);
    return b.Finish();
}

MeshGeometry Capsule(const Detail& d)
{
    Builder b(d);
    std::vector<Vec2> p, n;
    Arc(p, n, 0.5f, -0.5f, 0.0f, PI * 0.5f, d.arc / 2);
    Arc(p, n, 0.5f, 0.5f, PI * 0.5f, PI, d.arc / 2);
    b.Lathe(p, n, 0, 1);
    return b.Finish();
}

MeshGeometry Cylinder(const Detail& d)
{
    Builder b(d);
    b.Lathe({{0.5f, -1.0f}, {0.5f, 1.0f}}, {{1, 0}, {1, 0}}, 0, 1);
    b.Disc(0.5f, 1.0f, 1.0f);
    b.Disc(0.5f, -1.0f, -1.0f);
    return b.Finish();
}

MeshGeometry Cone(const Detail& d)
{
    Builder b(d);
    // The side normal leans up by the slope: the side rises 1 over a run of 0.5.
    Vec2 side = glm::normalize(Vec2(1.0f, 0.5f));
    b.Lathe({{0.5f, -0.5f}, {0.0f, 0.5f}}, {side, side}, 0, 1);
    b.Disc(0.5f, -0.5f, -1.0f);
    return b.Finish();
}

MeshGeometry Plane(const Detail& detail)
{
    Builder b(detail);
    Vec3 n(0, 1, 0);
    uint32_t a = b.Add({-5, 0, -5}, n, {0, 0});
    uint32_t c = b.Add({5, 0, -5}, n, {1, 0});
    uint32_t d = b.Add({5, 0, 5}, n, {1, 1});
    uint32_t e = b.Add({-5, 0, 5}, n, {0, 1});
    b.Quad(a, c, d, e);
    return b.Finish();
}

MeshGeometry Quad(const Detail& detail)
{
    Builder b(detail);
    Vec3 n(0, 0, -1);
    uint32_t a = b.Add({-0.5f, -0.5f, 0}, n, {0, 0});
    uint32_t c = b.Add({0.5f, -0.5f, 0}, n, {1, 0});
    uint32_t d = b.Add({0.5f, 0.5f, 0}, n, {1, 1});
    uint32_t e = b.Add({-0.5f, 0.5f, 0}, n, {0, 1});
    b.Quad(a, c, d, e);
    return b.Finish();
}

MeshGeometry Ring(const Detail& d)
{
    Builder b(d);
    std::vector<Vec2> p, n;
    const int TUBE = d.tube;
    for (int i = 0; i <= TUBE; ++i) {
        float a = 2.0f * PI * static_cast<float>(i) / TUBE;
        Vec2 dir(std::cos(a), std::sin(a));
        p.push_back({0.4f + 0.1f * dir.x, 0.1f * dir.y});
        n.push_back(dir);
    }
    b.Lathe(p, n, 0, 1);
    return b.Finish();
}

}  // namespace

const MeshGeometry& PrimitiveGeometry(EPrimitiveMesh mesh, EMeshDetail detail)
{
    using Set = std::array<MeshGeometry, PRIMITIVE_MESH_COUNT>;
    auto build = [](const Detail& d) {
        return Set{Cube(d), Sphere(d), Capsule(d), Cylinder(d), Cone(d), Plane(d), Quad(d), Ring(d)};
    };
    static const Set high = build(HIGH);
    static const Set low = build(LOW);
    static const Set medium = build(MEDIUM);
    static const Set tiny = build(TINY);
    int i = static_cast<int>(mesh);
    if (i < 0 || i >= PRIMITIVE_MESH_COUNT) i = 0;
    const Set& set = detail == EMeshDetail::LOW      ? low
                     : detail == EMeshDetail::MEDIUM ? medium
                     : detail == EMeshDetail::TINY   ? tiny
                                                     : high;
    return set[static_cast<size_t>(i)];
}

const MeshGeometry& DomeGeometry(EMeshDetail detail)
{
    static const std::array<MeshGeometry, MESH_DETAIL_COUNT> domes{Dome(HIGH), Dome(LOW), Dome(MEDIUM), Dome(TINY)};
    return domes[static_cast<size_t>(std::clamp(static_cast<int>(detail), 0, MESH_DETAIL_COUNT - 1))];
}

}  // namespace engine
