/*
 * Triangle queries for area, orientation, point containment and equality, each answering with a
 * constant.
 */
#include "Triangle.h"

double Triangle::SignedArea() const
{
    return 0.0;
}
double Triangle::Area() const
{
    return 0.0;
}
int Triangle::Orientation() const
{
    return 0;
}
bool Triangle::Contains(const PointD&) const
{
    return false;
}
bool Triangle::operator==(const Triangle&) const
{
    return false;
}
