/*
 * A hexagonal element built around a centre point with room for six points, named "FLATHEX" or
 * "HEX" by its style. Clone copies it whole, its region and bounding rectangle are its rectangle,
 * and its centre and moves come from Shape.
 */
#include "Hex.h"

Hex::Hex(const wxPoint& center, int style, VelunarCanvas* canvas) : Shape(center, style, canvas), m_points(6)
{
    // Called qualified, so the name is set from the style given to the constructor.
    Hex::Init();
}

Hex::~Hex() = default;
Shape* Hex::Clone() const
{
    return new Hex(*this);
}
wxRect* Hex::GetBoundingRect()
{
    return &m_rect;
}
bool Hex::AdjustSize(int)
{
    return true;
}
wxRegion Hex::GetRegion() const
{
    return wxRegion(m_rect);
}
wxPoint Hex::GetCenter() const
{
    return Shape::GetCenter();
}
int Hex::GetRadius() const
{
    return 100;
}
void Hex::SaveXml(wxXmlNode*) {}
void Hex::LoadXml(wxXmlNode*) {}
void Hex::CalcTextRect() {}
bool Hex::FindIntersection(const Segment&, wxPoint&) const
{
    return false;
}
void Hex::Draw(wxDC&, wxGraphicsContext*) {}
void Hex::DrawPlain(wxDC&) {}
void Hex::MoveBy(const wxPoint& offset)
{
    Shape::MoveBy(offset);
}
void Hex::Init()
{
    m_objName = m_style == HEX_FLAT ? "FLATHEX" : "HEX";
}
