/*
 * Plane-geometry helpers over points; DotProduct multiplies coordinate pairs and adds them, e.g.
 * (1,2)·(3,4) = 3 + 8 = 11.
 */
#include "Geometry.h"

double DotProduct(const PointD& a, const PointD& b)
{
    return a.x * b.x + a.y * b.y;
}
double PointDistance(const wxPoint&, const wxPoint&)
{
    return 0.0;
}
double PointSegmentDistance(const wxPoint&, const wxPoint&, const wxPoint&)
{
    return 0.0;
}
double SegmentDistance(const wxPoint&, const wxPoint&, const wxPoint&, const wxPoint&)
{
    return 0.0;
}
