/*
 * Builds an arrow between two shapes and tags it with the object name "ARROW". Queries are
 * answered from the arrow's own fields: while hidden it offers no bounding rectangle, and the head
 * and tail points are the ones last stored in m_headPt and m_tailPt.
 */
#include "Arrow.h"

Arrow::Arrow(Shape* from, Shape* to, int style)
    : Shape(wxPoint(0, 0), 0, nullptr), m_arrowStyle(style), m_from(from), m_to(to)
{
    m_objName = "ARROW";
}

Arrow::~Arrow() = default;
wxRect* Arrow::GetBoundingRect()
{
    return m_isHidden ? nullptr : &m_rect;
}
void Arrow::SaveXml(wxXmlNode*) {}
void Arrow::LoadXml(wxXmlNode*) {}
void Arrow::CalcTextRect() {}
bool Arrow::HitTest(const wxPoint&) const
{
    return false;
}
void Arrow::UpdatePath() {}
void Arrow::ComputeEndPoints() {}
void Arrow::ComputeStairsRoute() {}
wxPoint Arrow::FindHeadPt() const
{
    return m_headPt;
}
wxPoint Arrow::FindTailPt() const
{
    return m_tailPt;
}
void Arrow::UpdateHidden() {}
void Arrow::ClassifyDirection() {}
wxPoint Arrow::QuadControlPoint(int) const
{
    return wxPoint();
}
PointD Arrow::QuadControlPointF(double) const
{
    return PointD();
}
double Arrow::PointToSegmentDistance(const PointD&, const PointD&, const PointD&)
{
    return 0.0;
}
