#include "shapes/Circle.h"

#include "shapes/IntMath.h"

#include "shapes/ElementPaint.h"
#include "shapes/PolygonHit.h"

#include <wx/dc.h>
#include <wx/graphics.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <utility>

namespace
{

constexpr int REGION_CORNERS = 32;
constexpr int BISECTION_STEPS = 50;

struct UnitCircle
{
    std::array<double, REGION_CORNERS> cosines;
    std::array<double, REGION_CORNERS> sines;
};

const UnitCircle& GetUnitCircle()
{
    static const UnitCircle table = []
    {
        UnitCircle t{};
        for (int k = 0; k < REGION_CORNERS; ++k)
        {
            const double theta = k * 2.0 * M_PI / REGION_CORNERS;
            t.cosines[k] = std::cos(theta);
            t.sines[k] = std::sin(theta);
        }
        return t;
    }();
    return table;
}

// The 32 corners of the region's polygon.
void RegionCorners(const wxRect& rect, wxPoint (&corners)[REGION_CORNERS])
{
    wxRect r = rect;
    Shape::NormalizeRect(r);
    r.Inflate(1, 1);
    const wxPoint half(r.width / 2, r.height / 2);
    const wxPoint c(r.x + r.width / 2, r.y + r.height / 2);
    const UnitCircle& unit = GetUnitCircle();
    for (int k = 0; k < REGION_CORNERS; ++k)
        corners[k] = wxPoint(c.x + static_cast<int>(unit.cosines[k] * half.x),
                             c.y + static_cast<int>(unit.sines[k] * half.y));
}

bool RegionHolds(const wxRegion& region, const wxPoint& p)
{
    return region.Contains(p) != wxOutRegion;
}

} // namespace

Circle::Circle(const wxPoint& pos, VelunarCanvas* canvas) : Shape(pos, 0, canvas)
{
    // Keeps the rectangle's top-left corner and grows downwards, so the centre lies 23 px below pos.
    SetRect(m_anchor.x, m_anchor.y, 180, 180);
    Shape::Init();
    m_objName = "CIRCLE";
}

Circle::~Circle() = default;

Shape* Circle::Clone() const
{
    Circle* copy = new Circle(*this);
    copy->m_arrows.clear();
    return copy;
}

bool Circle::AdjustSize(int length)
{
    const int s = static_cast<int>(length * 1.2);
    SetRect(m_anchor.x, m_anchor.y, s, s);
    return true;
}

wxRegion Circle::GetRegion() const
{
    wxPoint corners[REGION_CORNERS];
    RegionCorners(m_rect, corners);
    return wxRegion(REGION_CORNERS, corners, wxODDEVEN_RULE);
}

bool Circle::HitTest(const wxPoint& pt) const
{
    if (!m_isVisible || !PolygonHit::InRect(m_rect, pt))
        return false;
    // Answers as the region would, without rasterising the bounding box on every pointer move.
    wxPoint corners[REGION_CORNERS];
    RegionCorners(m_rect, corners);
    if (!PolygonHit::Answers(corners, REGION_CORNERS))
        return Shape::HitTest(pt);
    return PolygonHit::Contains(corners, REGION_CORNERS, pt);
}

int Circle::GetRadius() const
{
    return std::min(m_rect.width, m_rect.height) / 2;
}

bool Circle::FindIntersection(const Segment& segment, wxPoint& pt) const
{
    const wxRegion region = GetRegion();
    wxPoint start(TruncateToInt(segment.m_p1.x), TruncateToInt(segment.m_p1.y));
    wxPoint end(TruncateToInt(segment.m_p2.x), TruncateToInt(segment.m_p2.y));
    // The bisection looks for the last inside point walking away from an inside start. A segment that comes
    // from outside (a stairs leg ending at this circle's centre) is searched from its inside end instead;
    // searched from the outside it would report its own start, far from the circle.
    if (!RegionHolds(region, start) && RegionHolds(region, end))
        std::swap(start, end);
    pt = FindBoundaryPoint(region, start, end, BISECTION_STEPS);
    return true;
}

void Circle::Draw(wxDC& dc, wxGraphicsContext* gc)
{
    if (!m_isVisible)
        return;
    if (gc)
    {
        // A rectangle read from a file may have a zero side; an ellipse of zero size would put the shared
        // cairo context into an error state and lose the rest of the paint.
        wxRect r = m_rect;
        NormalizeRect(r);
        ElementPaint::ApplyOutline(*this, gc);
        gc->DrawEllipse(r.x, r.y, r.width, r.height);
    }
    ElementPaint::DrawDecorations(*this, dc);
    ElementPaint::ResetGraphics(gc);
}

ReachBox Circle::OutlineReach() const
{
    // The ellipse is drawn in the normalised rectangle, which lies at most one unit outside the stored one.
    ReachBox outline = ReachBox::FromRect(m_rect);
    outline.Inflate(1);
    ReachBox box = ElementPaint::FrameReach(outline, 0.0);
    box.Add(DecorationsReach());
    return box;
}

void Circle::DrawPlain(wxDC& dc)
{
    wxRect r = m_rect;
    NormalizeRect(r);
    ElementPaint::ApplyPlainOutline(*this, dc);
    dc.DrawEllipse(r);
    if (!m_text.empty())
        DrawTextPlain(dc);
}
