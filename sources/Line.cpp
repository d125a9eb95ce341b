/*
 * A straight line element named "LINE", kept as a start and an end point and copied whole by
 * Clone. It gives a null bounding rectangle and an empty region.
 */
#include "Line.h"

Line::Line(const wxPoint& start, const wxPoint& end, VelunarCanvas* canvas)
    : Shape(start, 0, canvas), m_start(start), m_end(end)
{
    m_objName = "LINE";
}

Line::~Line() = default;
Shape* Line::Clone() const
{
    return new Line(*this);
}
wxRect* Line::GetBoundingRect()
{
    return nullptr;
}
wxRegion Line::GetRegion() const
{
    return wxRegion();
}
void Line::SaveXml(wxXmlNode*) {}
void Line::LoadXml(wxXmlNode*) {}
void Line::CalcTextRect() {}
bool Line::HitTest(const wxPoint&) const
{
    return false;
}
void Line::Draw(wxDC&, wxGraphicsContext*) {}
void Line::DrawPlain(wxDC&) {}
// Only the two ends move, not the base Shape's position, e.g. offset (5,-3) takes (0,0)-(10,10) to
// (5,-3)-(15,7).
void Line::MoveBy(const wxPoint& offset)
{
    m_start += offset;
    m_end += offset;
}
// The width is stored as given, with no check, so zero or negative values are kept.
void Line::SetLineWidth(int width)
{
    m_lineWidth = width;
}
bool Line::HitTestStart(const wxPoint&) const
{
    return false;
}
bool Line::HitTestEnd(const wxPoint&) const
{
    return false;
}
bool Line::IsOverStart(const wxPoint&) const
{
    return false;
}
bool Line::IsOverEnd(const wxPoint&) const
{
    return false;
}
