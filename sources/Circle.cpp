/*
 * A circle element named "CIRCLE", copied whole by Clone, whose region is its bounding rectangle
 * and whose radius is a fixed 90.
 */
#include "Circle.h"

Circle::Circle(const wxPoint& pos, VelunarCanvas* canvas) : Shape(pos, 0, canvas)
{
    m_objName = "CIRCLE";
}
Circle::~Circle() = default;
Shape* Circle::Clone() const
{
    return new Circle(*this);
}
bool Circle::AdjustSize(int)
{
    return true;
}
wxRegion Circle::GetRegion() const
{
    return wxRegion(m_rect);
}
int Circle::GetRadius() const
{
    return 90;
}
bool Circle::FindIntersection(const Segment&, wxPoint&) const
{
    return false;
}
void Circle::Draw(wxDC&, wxGraphicsContext*) {}
void Circle::DrawPlain(wxDC&) {}
