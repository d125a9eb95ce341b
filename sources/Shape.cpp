/*
 * Base element of the model: a rectangle, a kind name, visibility, selection and the canvas it
 * belongs to. Centre, hit testing and moving all work on m_rect, and HitTest also fails for a
 * hidden element. Derived kinds such as Title have their own Clone and set their kind in their own
 * Init.
 */
#include "Shape.h"

#include "Arrow.h"
#include "VelunarCanvas.h"

// Centres a 180 by 135 rect on pos: pos (100, 100) gives the rect (10, 33, 180, 135).
Shape::Shape(const wxPoint& pos, int style, VelunarCanvas* canvas)
    : m_style(style), m_rect(pos.x - 90, pos.y - 67, 180, 135), m_canvas(canvas),
      m_anchor(m_rect.GetPosition())
{
    // In a constructor this reaches Shape::Init whatever the final kind, so a derived constructor
    // calls its own Init afterwards, as Title's does.
    Shape::Init();
}

Shape::Shape(const Shape& other) = default;
Shape::~Shape()
{
    m_isDeleted = true;
}

Shape* Shape::Clone() const
{
    return new Shape(*this);
}
wxRect* Shape::GetBoundingRect()
{
    return &m_rect;
}
bool Shape::AdjustSize(int)
{
    return true;
}
wxRegion Shape::GetRegion() const
{
    return wxRegion(m_rect);
}
wxPoint Shape::GetCenter() const
{
    return wxPoint(m_rect.x + m_rect.width / 2, m_rect.y + m_rect.height / 2);
}
int Shape::GetRadius() const
{
    return 0;
}
void Shape::SaveXml(wxXmlNode*) {}
void Shape::LoadXml(wxXmlNode*) {}
bool Shape::HitTest(const wxPoint& pt) const
{
    return m_isVisible && m_rect.Contains(pt);
}
bool Shape::FindIntersection(const Segment&, wxPoint&) const
{
    return false;
}
void Shape::MoveBy(const wxPoint& offset)
{
    m_rect.Offset(offset);
}
void Shape::Init()
{
    m_objName = "RECTANGLE";
}
void Shape::AddArrow(Arrow*) {}
void Shape::RemoveArrow(Arrow*) {}
void Shape::SetSelected(bool selected)
{
    m_isSelected = selected;
}
void Shape::SetRect(int x, int y, int width, int height)
{
    m_rect = wxRect(x, y, width, height);
}
void Shape::NormalizeRect(wxRect&) {}
wxPoint Shape::FindBoundaryPoint(const wxRegion&, const wxPoint& from, const wxPoint&, int)
{
    return from;
}
