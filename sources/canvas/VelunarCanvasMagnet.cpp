// The hexagon magnet: a single dragged hexagon is pulled side to side against the nearest hexagon of its
// kind.
#include "canvas/VelunarCanvas.h"

#include "shapes/ElementClass.h"
#include "shapes/Geometry.h"
#include "shapes/Hex.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{

constexpr double kPi = 3.14159265358979323846;

// The direction of a drag step in degrees, in [0, 360); y grows downwards, so angles turn clockwise on
// screen.
double StepAngle(const wxPoint& step)
{
    if (step.x == 0 && step.y == 0)
        return 0.0;
    double degrees = std::atan2(double(step.y), double(step.x)) * 180.0 / kPi;
    if (degrees < 0.0)
        degrees += 360.0;
    // Rounding can bring a tiny negative angle up to exactly 360.
    return degrees >= 360.0 ? 0.0 : degrees;
}

// The magnet compares sides, so only a hexagon with its six vertices takes part; one read from a damaged file
// may hold another number.
const Hex* WholeHexagon(const Shape* shape)
{
    const Hex* hex = AsHex(shape);
    return hex && hex->m_points.size() == 6 ? hex : nullptr;
}

// A vertex bounding box in 64 bits: a reach grown around vertices near the limits of int must not wrap
// around.
struct Box
{
    std::int64_t left, top, right, bottom; // right and bottom excluded

    // As VelunarCanvas::GetPointsBounds: from the smallest coordinates, sized by the differences.
    explicit Box(const std::vector<wxPoint>& points) : left(points.front().x), top(points.front().y)
    {
        right = left;
        bottom = top;
        for (const wxPoint& p : points)
        {
            left = std::min<std::int64_t>(left, p.x);
            top = std::min<std::int64_t>(top, p.y);
            right = std::max<std::int64_t>(right, p.x);
            bottom = std::max<std::int64_t>(bottom, p.y);
        }
    }
    void Grow(std::int64_t by)
    {
        left -= by;
        top -= by;
        right += by;
        bottom += by;
    }
    // As wxRect::Intersects decides it: a shared area, not only a shared edge.
    bool Meets(const Box& other) const
    {
        return std::max(left, other.left) < std::min(right, other.right) &&
               std::max(top, other.top) < std::min(bottom, other.bottom);
    }
};

bool Snap(VelunarCanvas& canvas, Shape* dragged, int side, double distance, const wxString& kind)
{
    const Hex* hex = WholeHexagon(dragged);
    if (!hex || side < 0 || side > 5 || !std::isfinite(distance))
        return false;
    const std::vector<wxPoint>& own = hex->m_points;
    Box reach(own);
    // Converted to an integer as the reach box needs it; no caller reaches anywhere near the bound.
    reach.Grow(std::int64_t(std::fmax(std::fmin(distance, 1e9), 0.0)));

    const int facing = (side + 3) % 6;
    const Hex* best = nullptr;
    double bestDistance = distance;
    for (const Shape* shape : canvas.m_shapes)
    {
        if (!shape || shape == dragged)
            continue;
        const Hex* other = WholeHexagon(shape);
        if (!other)
            continue;
        // The two kinds do not tile together: while any hexagon of the other kind is present the magnet
        // rests.
        if (other->m_objName != kind)
            return false;
        if (!Box(other->m_points).Meets(reach))
            continue;
        const double d = SegmentDistance(own[side], own[(side + 1) % 6], other->m_points[facing],
                                         other->m_points[(facing + 1) % 6]);
        // A side already touching does not count, or a hexagon against a neighbour would never come loose.
        if (d < bestDistance && d > 1.0)
        {
            bestDistance = d;
            best = other;
        }
    }
    if (!best)
        return false;
    dragged->MoveBy(best->m_points[facing] - own[(side + 1) % 6]);
    return true;
}

} // namespace

int VelunarCanvas::HexSide(const wxPoint& step)
{
    const double a = StepAngle(step);
    return std::min(int(a / 60.0), 5);
}

int VelunarCanvas::FlatHexSide(const wxPoint& step)
{
    const double a = StepAngle(step);
    if (a >= 330.0 || a < 30.0)
        return 0;
    return std::min(int((a - 30.0) / 60.0) + 1, 5);
}

bool VelunarCanvas::SnapToHex(Shape* hex, int side, double distance)
{
    return Snap(*this, hex, side, distance, "HEX");
}

bool VelunarCanvas::SnapToFlatHex(Shape* hex, int side, double distance)
{
    return Snap(*this, hex, side, distance, "FLATHEX");
}
