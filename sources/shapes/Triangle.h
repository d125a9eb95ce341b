// Three corners in doubles; used for orientation tests.
#pragma once

#include "shapes/Segment.h"

// A plain value whose corners are public. operator== compares the doubles exactly, so a NaN corner
// never equals itself.
class Triangle
{
public:
    Triangle() = default;
    Triangle(PointD p1, PointD p2, PointD p3) : m_p1(p1), m_p2(p2), m_p3(p3) {}

    double SignedArea() const;
    double Area() const;
    // 1, −1 or 0 by the sign of SignedArea.
    int Orientation() const;
    bool Contains(const PointD& pt) const;

    bool operator==(const Triangle& other) const;
    bool operator!=(const Triangle& other) const { return !(*this == other); }

    PointD m_p1;
    PointD m_p2;
    PointD m_p3;
};
