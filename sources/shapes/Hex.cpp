#include "shapes/Hex.h"

#include "shapes/ElementPaint.h"
#include "shapes/PolygonHit.h"

#include <wx/dc.h>
#include <wx/graphics.h>

#include <algorithm>
#include <cmath>

namespace
{

// Radius 100 truncated toward zero; the pointy table has 49, not 50, because 100 * sin 30 deg is 49.99... in
// doubles, and existing models were laid out with these exact offsets.
const wxPoint POINTY_OFFSETS[6] = {{-86, -49}, {0, -100}, {86, -49}, {86, 49}, {0, 100}, {-86, 49}};
const wxPoint FLAT_OFFSETS[6] = {{-100, 0}, {-50, -86}, {50, -86}, {100, 0}, {50, 86}, {-50, 86}};

} // namespace

Hex::Hex(const wxPoint& center, int style, VelunarCanvas* canvas) : Shape(center, style, canvas), m_points(6)
{
    m_style = style;
    m_anchor = center;
    if (style != HEX_POINTY && style != HEX_FLAT)
        return;
    const wxPoint* offsets = style == HEX_FLAT ? FLAT_OFFSETS : POINTY_OFFSETS;
    for (size_t k = 0; k < 6; ++k)
        m_points[k] = center + offsets[k];
    Hex::GetBoundingRect();
    Hex::Init();
}

Hex::~Hex() = default;

Shape* Hex::Clone() const
{
    Hex* copy = new Hex(*this);
    copy->m_arrows.clear();
    return copy;
}

wxRect* Hex::GetBoundingRect()
{
    if (m_points.size() < 6)
        return nullptr;
    int minX = m_points[0].x, maxX = minX, minY = m_points[0].y, maxY = minY;
    for (const wxPoint& p : m_points)
    {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    m_rect = wxRect(minX, minY, maxX - minX + 1, maxY - minY + 1);
    NormalizeRect(m_rect);
    return &m_rect;
}

bool Hex::AdjustSize(int length)
{
    if (m_style != HEX_POINTY && m_style != HEX_FLAT)
        return false;
    m_points.resize(6);
    const double r = length / 1.5;
    const double first = m_style == HEX_FLAT ? 180.0 : 210.0;
    for (size_t k = 0; k < 6; ++k)
    {
        const double theta = (first + 60.0 * k) * M_PI / 180.0;
        m_points[k] = wxPoint(int(r * std::cos(theta)), int(r * std::sin(theta))) + m_anchor;
    }
    return true;
}

wxRegion Hex::GetRegion() const
{
    // A polygon needs three points; a damaged vertex list must still give a region that holds nothing.
    if (m_points.size() < 3)
        return wxRegion(wxRect());
    return wxRegion(m_points.size(), m_points.data(), wxODDEVEN_RULE);
}

bool Hex::HitTest(const wxPoint& pt) const
{
    if (!m_isVisible || !PolygonHit::InRect(m_rect, pt))
        return false;
    // Answers as the region would, without rasterising the bounding box on every pointer move.
    if (!PolygonHit::Answers(m_points.data(), m_points.size()))
        return Shape::HitTest(pt);
    return PolygonHit::Contains(m_points.data(), m_points.size(), pt);
}

wxPoint Hex::GetCenter() const
{
    if (m_points.empty())
        return wxPoint(0, 0);
    long long sumX = 0, sumY = 0;
    for (const wxPoint& p : m_points)
    {
        sumX += p.x;
        sumY += p.y;
    }
    const long long n = static_cast<long long>(m_points.size());
    return wxPoint(static_cast<int>(sumX / n), static_cast<int>(sumY / n));
}

int Hex::GetRadius() const
{
    if (m_points.empty())
        return 0;
    const wxPoint c = GetCenter();
    const long long dx = static_cast<long long>(m_points[0].x) - c.x;
    const long long dy = static_cast<long long>(m_points[0].y) - c.y;
    return static_cast<int>(std::lround(std::sqrt(static_cast<double>(dx * dx + dy * dy))));
}

void Hex::CalcTextRect()
{
    // Unlike the rectangle, the hexagon's text is laid out at its stored size whatever the zoom.
    const wxSize s = MeasureText(m_text, m_fontSize);
    m_textRect = wxRect(m_rect.x + 5, m_rect.y + m_rect.height / 2 - s.y / 2, m_rect.width - 5, s.y);
}

bool Hex::FindIntersection(const Segment& segment, wxPoint& pt) const
{
    const size_t n = m_points.size();
    if (n < 2)
        return false;
    // Edges in vertex order, the closing edge last: a segment through a shared vertex reports the earlier
    // edge.
    for (size_t k = 0; k < n; ++k)
    {
        const Segment edge(m_points[k], m_points[(k + 1) % n]);
        PointD p;
        if (segment.Intersects(edge) && segment.GetIntersection(edge, p))
        {
            pt = wxPoint(static_cast<int>(p.x), static_cast<int>(p.y));
            return true;
        }
    }
    return false;
}

void Hex::Draw(wxDC& dc, wxGraphicsContext* gc)
{
    if (!m_isVisible)
        return;
    if (gc && m_points.size() >= 3)
    {
        ElementPaint::ApplyOutline(*this, gc);
        wxGraphicsPath path = gc->CreatePath();
        path.MoveToPoint(m_points[0].x, m_points[0].y);
        for (size_t k = 1; k < m_points.size(); ++k)
            path.AddLineToPoint(m_points[k].x, m_points[k].y);
        path.CloseSubpath();
        gc->FillPath(path, wxODDEVEN_RULE);
        gc->StrokePath(path);
    }
    ElementPaint::DrawDecorations(*this, dc);
    ElementPaint::ResetGraphics(gc);
}

ReachBox Hex::OutlineReach() const
{
    // The vertices may lie outside the rectangle: a file holds both.
    ReachBox outline = ReachBox::FromRect(m_rect);
    outline.Add(ReachBox::OfPoints(m_points.data(), m_points.size()));
    ReachBox box = ElementPaint::FrameReach(outline, 0.0);
    box.Add(DecorationsReach());
    return box;
}

void Hex::DrawPlain(wxDC& dc)
{
    ElementPaint::ApplyPlainOutline(*this, dc);
    if (m_points.size() >= 3)
        dc.DrawPolygon(static_cast<int>(m_points.size()), m_points.data(), 0, 0, wxODDEVEN_RULE);
    if (!m_text.empty())
        DrawTextPlain(dc);
}

void Hex::MoveBy(const wxPoint& offset)
{
    for (wxPoint& p : m_points)
        p += offset;
    // Moves the rectangle and re-routes the attached arrows, which read the vertices moved above.
    Shape::MoveBy(offset);
}

void Hex::Init()
{
    const wxString name = m_objName;
    Shape::Init();
    m_isSelected = false;
    if (m_style == HEX_POINTY)
        m_objName = "HEX";
    else if (m_style == HEX_FLAT)
        m_objName = "FLATHEX";
    else
        m_objName = name;
}
