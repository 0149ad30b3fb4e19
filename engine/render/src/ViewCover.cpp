#include "ViewCover.h"

#include <algorithm>
#include <cmath>

namespace engine::render {

namespace {

// A hit must lie this far inside a box's faces (in its own units, the cube's half size being
// 0.5), so rounding in the rasteriser cannot leave a pixel centre the test counted uncovered.
constexpr float INSET = 1e-4f;
// Hits farther than this share of the far plane are not counted: the depth buffer cannot
// tell them from the cleared depth the background is drawn at.
constexpr float FAR_SHARE = 0.9f;
// Cells are split until they are this many pixels across; then each pixel centre is tested.
constexpr float PIXEL_CELL = 1.0f;
// Past this many ray tests (about a tenth of a millisecond) the view counts as uncovered: a
// long seam between two boxes is not followed pixel by pixel. The game's views take about 180.
constexpr int RAY_BUDGET = 4000;

struct Box {
    Mat4 toLocal;
};

class Cover {
public:
    Cover(const std::vector<Box>& boxes, const ViewRays& v) : m_Boxes(boxes), m_View(v) {}

    // The ray through a point of the view in normalised device coordinates (-1 to 1).
    Vec3 Direction(float x, float y) const
    {
        // Its forward part is 1, so a hit's ray parameter is its depth.
        return m_View.forward + m_View.right * (x * m_View.tanHalfFovY * m_View.aspect) +
               m_View.up * (y * m_View.tanHalfFovY);
    }

    bool Hits(size_t box, const Vec3& direction)
    {
        ++m_Rays;
        const Box& b = m_Boxes[box];
        const Vec3 o(b.toLocal * Vec4(m_View.eye, 1.0f));
        const Vec3 d(b.toLocal * Vec4(direction, 0.0f));
        float enter = m_View.nearClip, leave = m_View.farClip * FAR_SHARE;
        const float half = 0.5f - INSET;
        for (int axis = 0; axis < 3; ++axis) {
            if (std::fabs(d[axis]) < 1e-12f) {
                if (std::fabs(o[axis]) > half) return false;
                continue;
            }
            float t0 = (-half - o[axis]) / d[axis], t1 = (half - o[axis]) / d[axis];
            if (t0 > t1) std::swap(t0, t1);
            enter = std::max(enter, t0);
            leave = std::min(leave, t1);
            if (enter > leave) return false;
        }
        return true;
    }

    // True when one box holds all four corner rays of the cell: a box seen from outside
    // fills the cone of rays between them.
    bool OneBoxHolds(float x0, float y0, float x1, float y1)
    {
        const Vec3 corners[4] = {Direction(x0, y0), Direction(x1, y0), Direction(x1, y1), Direction(x0, y1)};
        for (size_t b = 0; b < m_Boxes.size(); ++b)
            if (std::all_of(std::begin(corners), std::end(corners), [&](const Vec3& d) { return Hits(b, d); }))
                return true;
        return false;
    }

    bool AnyBoxHolds(const Vec3& d)
    {
        for (size_t b = 0; b < m_Boxes.size(); ++b)
            if (Hits(b, d)) return true;
        return false;
    }

    // The cell from (x0, y0) to (x1, y1) in device coordinates.
    bool Covered(float x0, float y0, float x1, float y1)
    {
        if (m_Rays > RAY_BUDGET) return false;
        if (OneBoxHolds(x0, y0, x1, y1)) return true;
        const float pixelsX = (x1 - x0) * 0.5f * static_cast<float>(m_View.width);
        const float pixelsY = (y1 - y0) * 0.5f * static_cast<float>(m_View.height);
        if (pixelsX <= PIXEL_CELL && pixelsY <= PIXEL_CELL) return PixelCentresCovered(x0, y0, x1, y1);
        const float xm = pixelsX > PIXEL_CELL ? (x0 + x1) * 0.5f : x1;
        const float ym = pixelsY > PIXEL_CELL ? (y0 + y1) * 0.5f : y1;
        if (!Covered(x0, y0, xm, ym)) return false;
        if (xm < x1 && !Covered(xm, y0, x1, ym)) return false;
        if (ym < y1 && !Covered(x0, ym, xm, y1)) return false;
        if (xm < x1 && ym < y1 && !Covered(xm, ym, x1, y1)) return false;
        return true;
    }

private:
    // What the rasteriser decides by: the centres of the pixels inside a cell of a pixel or less.
    bool PixelCentresCovered(float x0, float y0, float x1, float y1)
    {
        const float w = static_cast<float>(m_View.width), h = static_cast<float>(m_View.height);
        const int px0 = static_cast<int>(std::floor((x0 + 1.0f) * 0.5f * w - 0.5f));
        const int py0 = static_cast<int>(std::floor((y0 + 1.0f) * 0.5f * h - 0.5f));
        for (int py = py0; py <= py0 + 2; ++py)
            for (int px = px0; px <= px0 + 2; ++px) {
                const float cx = (static_cast<float>(px) + 0.5f) / w * 2.0f - 1.0f;
                const float cy = (static_cast<float>(py) + 0.5f) / h * 2.0f - 1.0f;
                if (cx < x0 || cx > x1 || cy < y0 || cy > y1) continue;
                if (!AnyBoxHolds(Direction(cx, cy))) return false;
            }
        return true;
    }

    const std::vector<Box>& m_Boxes;
    const ViewRays& m_View;
    int m_Rays = 0;
};

// True when the box keeps clear of the bit of the view between the eye and the near plane:
// every ray then meets the box first on a face the near plane does not cut away.
bool ClearOfNearPlane(const Box& box, const ViewRays& v)
{
    const float h = v.nearClip * v.tanHalfFovY, w = h * v.aspect;
    const Vec3 centre = v.eye + v.forward * v.nearClip;
    const Vec3 points[5] = {v.eye, centre - v.right * w - v.up * h, centre + v.right * w - v.up * h,
                            centre + v.right * w + v.up * h, centre - v.right * w + v.up * h};
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.0f, 1.0f}) {
            bool allOutside = true;
            for (const Vec3& p : points)
                if (side * Vec3(box.toLocal * Vec4(p, 1.0f))[axis] <= 0.5f) allOutside = false;
            if (allOutside) return true;
        }
    return false;
}

}  // namespace

bool BoxesCoverView(const std::vector<Mat4>& boxes, const ViewRays& view)
{
    if (view.width <= 0 || view.height <= 0 || !(view.nearClip > 0) || !(view.farClip > view.nearClip)) return false;
    std::vector<Box> usable;
    for (const Mat4& m : boxes) {
        // A mirrored box (negative determinant) turns its faces' winding inside out, so the
        // faces it shows are not the ones the rays meet first: it is not counted.
        if (!(glm::determinant(m) > 1e-12f)) continue;
        Box b{glm::inverse(m)};
        if (ClearOfNearPlane(b, view)) usable.push_back(b);
    }
    if (usable.empty()) return false;
    Cover cover(usable, view);
    // A few cells to start with, about square on screen.
    const int columns = 4;
    const int rows = std::max(1, static_cast<int>(std::lround(4.0f * static_cast<float>(view.height) /
                                                               static_cast<float>(view.width))));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const float x0 = -1.0f + 2.0f * static_cast<float>(c) / columns;
            const float x1 = -1.0f + 2.0f * static_cast<float>(c + 1) / columns;
            const float y0 = -1.0f + 2.0f * static_cast<float>(r) / static_cast<float>(rows);
            const float y1 = -1.0f + 2.0f * static_cast<float>(r + 1) / static_cast<float>(rows);
            if (!cover.Covered(x0, y0, x1, y1)) return false;
        }
    return true;
}

namespace {

// A corner may lie this far in front of a face's plane (in the box's own units) and still count
// as behind it: a hill's equator lies on the ground's top face.
constexpr float ON_FACE = 1e-4f;
// Where the way to a corner crosses a face, it must be this far inside the face's edges (in the
// box's own units), so rounding in the rasteriser cannot leave the pixel to what is behind.
constexpr float FACE_INSET = 1e-3f;
// A region the faces hide only in parts is halved along its longest side this many times at
// most (a hill reaching past the ground's edge into a backdrop wall takes five or six).
constexpr int MAX_SPLITS = 8;

void CornersOf(const Vec3& lo, const Vec3& hi, Vec3 (&corners)[8])
{
    for (int i = 0; i < 8; ++i) corners[i] = Vec3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
}

}  // namespace

BoxOccluders::BoxOccluders(const std::vector<Mat4>& boxes, const Vec3& eye, const Vec3& forward, float nearClip)
    : m_Eye(eye), m_Forward(forward), m_Near(nearClip)
{
    for (const Mat4& m : boxes) {
        // A mirrored or flat box does not show the faces this test looks at (see above).
        if (!(glm::determinant(m) > 1e-12f)) continue;
        const Mat4 toLocal = glm::inverse(m);
        const Vec3 local(toLocal * Vec4(eye, 1.0f));
        for (int axis = 0; axis < 3; ++axis)
            for (float side : {-1.0f, 1.0f})
                if (side * local[axis] > 0.5f + 2.0f * ON_FACE) m_Faces.push_back({toLocal, local, axis, side});
    }
}

bool BoxOccluders::FaceHides(const Face& f, const Vec3 (&corners)[8]) const
{
    const float plane = 0.5f * f.side;
    for (const Vec3& corner : corners) {
        const Vec3 q(f.toLocal * Vec4(corner, 1.0f));
        if (f.side * q[f.axis] > 0.5f + ON_FACE) return false;
        // The way from the eye to the corner crosses the face's plane at t (0 < t <= 1): the
        // map from a point to that crossing keeps straight lines, so the crossings of the whole
        // region lie within those of its corners, and the face's rectangle holds them all.
        const float t = std::min(1.0f, (f.eye[f.axis] - plane) / (f.eye[f.axis] - q[f.axis]));
        const Vec3 x = f.eye + (q - f.eye) * t;
        for (int other = 0; other < 3; ++other)
            if (other != f.axis && std::fabs(x[other]) > 0.5f - FACE_INSET) return false;
        // The face is drawn there only if the near plane keeps that crossing.
        if (t * glm::dot(corner - m_Eye, m_Forward) < m_Near * 1.01f) return false;
    }
    return true;
}

bool BoxOccluders::Hides(const Vec3& lo, const Vec3& hi, int splits) const
{
    Vec3 corners[8];
    CornersOf(lo, hi, corners);
    for (const Face& f : m_Faces)
        if (FaceHides(f, corners)) return true;
    if (splits == 0) return false;
    const Vec3 size = hi - lo;
    const int axis = size.x >= size.y && size.x >= size.z ? 0 : size.y >= size.z ? 1 : 2;
    Vec3 midHi = hi, midLo = lo;
    midHi[axis] = midLo[axis] = 0.5f * (lo[axis] + hi[axis]);
    return Hides(lo, midHi, splits - 1) && Hides(midLo, hi, splits - 1);
}

bool BoxOccluders::Hide(const Vec3& lo, const Vec3& hi) const
{
    if (m_Faces.empty() || !(m_Near > 0)) return false;
    // A corner behind no face's plane is behind no box at all: the halves would fail anyway.
    Vec3 corners[8];
    CornersOf(lo, hi, corners);
    for (const Vec3& corner : corners) {
        bool behindSome = false;
        for (const Face& f : m_Faces)
            if (f.side * Vec3(f.toLocal * Vec4(corner, 1.0f))[f.axis] <= 0.5f + ON_FACE) {
                behindSome = true;
                break;
            }
        if (!behindSome) return false;
    }
    return Hides(lo, hi, MAX_SPLITS);
}

}  // namespace engine::render
