// A segment between two points held in doubles, for outline crossings and hit tests.
#pragma once

#include <wx/gdicmn.h>

struct PointD
{
    double x = 0.0;
    double y = 0.0;
};

class Segment
{
public:
    Segment() = default;
    Segment(PointD p1, PointD p2) : m_p1(p1), m_p2(p2) {}
    Segment(const wxPoint& p1, const wxPoint& p2)
        : m_p1{double(p1.x), double(p1.y)}, m_p2{double(p2.x), double(p2.y)}
    {
    }

    bool Intersects(const Segment& other) const;
    bool GetIntersection(const Segment& other, PointD& out) const;
    bool IsNear(const wxPoint& pt) const;
    bool IsNear(const PointD& pt) const;

    bool operator==(const Segment& other) const;
    bool operator!=(const Segment& other) const { return !(*this == other); }

    PointD m_p1;
    PointD m_p2;
};
