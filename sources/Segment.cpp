/*
 * Segment equality compares m_p1 with m_p1 and m_p2 with m_p2 exactly, so a segment and its
 * reversal are unequal.
 */
#include "Segment.h"

bool Segment::Intersects(const Segment&) const
{
    return false;
}
bool Segment::GetIntersection(const Segment&, PointD&) const
{
    return false;
}
bool Segment::IsNear(const wxPoint&) const
{
    return false;
}
bool Segment::IsNear(const PointD&) const
{
    return false;
}
bool Segment::operator==(const Segment& o) const
{
    return m_p1.x == o.m_p1.x && m_p1.y == o.m_p1.y && m_p2.x == o.m_p2.x && m_p2.y == o.m_p2.y;
}
