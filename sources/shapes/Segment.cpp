/*
 * Crossing and nearness tests for segments held in doubles. Intersects compares orientations from
 * Triangle. GetIntersection solves the two lines' parametric equations and always writes the
 * lines' crossing when they are not parallel. IsNear clamps pt's projection onto the segment and
 * measures the distance to it.
 */
#include "shapes/Segment.h"

#include "shapes/Triangle.h"

#include <cmath>

namespace
{

int Orientation(const PointD& a, const PointD& b, const PointD& c)
{
    return Triangle(a, b, c).Orientation();
}

double Cross(double ax, double ay, double bx, double by)
{
    return ax * by - ay * bx;
}

} // namespace

bool Segment::Intersects(const Segment& other) const
{
    // The segments cross only if other's ends lie on different sides of this segment's line, and
    // this segment's ends lie on different sides of other's line.
    const int o1 = Orientation(m_p1, m_p2, other.m_p1);
    const int o2 = Orientation(m_p1, m_p2, other.m_p2);
    if (o1 == o2)
        return false;
    return Orientation(other.m_p1, other.m_p2, m_p1) != Orientation(other.m_p1, other.m_p2, m_p2);
}

bool Segment::GetIntersection(const Segment& other, PointD& out) const
{
    const double rx = m_p2.x - m_p1.x;
    const double ry = m_p2.y - m_p1.y;
    const double sx = other.m_p2.x - other.m_p1.x;
    const double sy = other.m_p2.y - other.m_p1.y;
    const double den = Cross(rx, ry, sx, sy);
    // Parallel, collinear or zero-length segments give no single crossing, and out is left
    // unchanged.
    if (den == 0.0)
        return false;

    const double qpx = other.m_p1.x - m_p1.x;
    const double qpy = other.m_p1.y - m_p1.y;
    // t places the crossing along this segment and u along other. (0,0)-(2,0) against (1,-1)-(1,1)
    // gives den 4, t = 2/4 = 0.5 and u = 2/4 = 0.5, so the crossing is (1,0).
    const double t = Cross(qpx, qpy, sx, sy) / den;
    const double u = Cross(qpx, qpy, rx, ry) / den;
    // Callers read the crossing of the two lines even when it lies outside a segment.
    out.x = m_p1.x + t * rx;
    out.y = m_p1.y + t * ry;
    return t >= 0.0 && t <= 1.0 && u >= 0.0 && u <= 1.0;
}

bool Segment::IsNear(const wxPoint& pt) const
{
    return IsNear(PointD{double(pt.x), double(pt.y)});
}

bool Segment::IsNear(const PointD& pt) const
{
    const double dx = m_p2.x - m_p1.x;
    const double dy = m_p2.y - m_p1.y;
    const double len2 = dx * dx + dy * dy;
    PointD nearest = m_p1;
    if (len2 != 0.0)
    {
        // t is the projection as a fraction of the length. Below 0 the nearest point stays m_p1,
        // and above 1 it is m_p2.
        const double t = ((pt.x - m_p1.x) * dx + (pt.y - m_p1.y) * dy) / len2;
        if (t > 1.0)
            nearest = m_p2;
        else if (t >= 0.0)
            nearest = PointD{m_p1.x + t * dx, m_p1.y + t * dy};
    }
    const double ex = pt.x - nearest.x;
    const double ey = pt.y - nearest.y;
    // Near means within 3 units, so the ends count too.
    return std::sqrt(ex * ex + ey * ey) <= 3.0;
}

bool Segment::operator==(const Segment& o) const
{
    // Coordinates are compared exactly, so the same segment with its ends swapped is unequal.
    return m_p1.x == o.m_p1.x && m_p1.y == o.m_p1.y && m_p2.x == o.m_p2.x && m_p2.y == o.m_p2.y;
}
