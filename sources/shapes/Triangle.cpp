/*
 * Computes twice the signed area of three points from their cross products, takes its sign as the
 * turning direction of the corners, and uses that direction from each edge to test whether a point
 * lies inside.
 */
#include "shapes/Triangle.h"

#include <cmath>

double Triangle::SignedArea() const
{
    // Positive when p1, p2, p3 turn counter-clockwise in axes with y upward, and twice the true
    // area. For example, (0,0), (1,0), (0,1) gives 0·(0−1) + 1·(1−0) + 0·(0−0) = 1.
    return m_p1.x * (m_p2.y - m_p3.y) + m_p2.x * (m_p3.y - m_p1.y) + m_p3.x * (m_p1.y - m_p2.y);
}

double Triangle::Area() const
{
    // Still twice the geometric area, only without its sign.
    return std::fabs(SignedArea());
}

int Triangle::Orientation() const
{
    // Written as two comparisons so that a NaN area falls through to 0.
    const double area = SignedArea();
    if (area > 0.0)
        return 1;
    if (area < 0.0)
        return -1;
    return 0;
}

bool Triangle::Contains(const PointD& pt) const
{
    const int o1 = Triangle(m_p1, m_p2, pt).Orientation();
    const int o2 = Triangle(m_p2, m_p3, pt).Orientation();
    const int o3 = Triangle(m_p3, m_p1, pt).Orientation();
    // Inside means the same turn seen from every edge, whichever way the corners wind. A point on
    // one edge gives 0 for that edge and ±1 for the others, so it counts as outside. The exception
    // is when all three are 0, with the corners and the point on one line.
    return o1 == o2 && o2 == o3;
}

bool Triangle::operator==(const Triangle& other) const
{
    return m_p1.x == other.m_p1.x && m_p1.y == other.m_p1.y && m_p2.x == other.m_p2.x &&
           m_p2.y == other.m_p2.y && m_p3.x == other.m_p3.x && m_p3.y == other.m_p3.y;
}
