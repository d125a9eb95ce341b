#include "shapes/Shape.h"

#include "shapes/IntMath.h"
#include "shapes/Revision.h"

#include "shapes/Arrow.h"
#include "shapes/Cluster.h"
#include "canvas/VelunarCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace
{

// A rectangle read from a file can hold any int, so the corner arithmetic is done in 64 bits.
void NormalizeSpan(int& origin, int& size)
{
    if (size > 0)
        return;
    origin = SaturateToInt(std::int64_t(origin) + size - 1);
    size = SaturateToInt(2 - std::int64_t(size));
}

} // namespace

const DrawingSettings* Shape::Settings() const
{
    return m_canvas;
}

Shape::Shape(const wxPoint& pos, int style, VelunarCanvas* canvas)
    : m_rect(pos.x - 90, pos.y - 67, 180, 135), m_style(style), m_canvas(canvas),
      m_anchor(m_rect.GetPosition())
{
    Shape::Init();
}

// Every member but the arrow list: a copy is attached to nothing, so destroying it can never detach or delete
// the original's arrows. What painting keeps of the original stays with the original.
Shape::Shape(const Shape& other)
    : wxObject(other), m_rect(other.m_rect), m_isSelected(other.m_isSelected), m_isDeleted(other.m_isDeleted),
      m_isClustered(other.m_isClustered), m_isVisible(other.m_isVisible), m_showIcons(other.m_showIcons),
      m_isNoteShown(other.m_isNoteShown), m_style(other.m_style), m_fillColor(other.m_fillColor),
      m_penColor(other.m_penColor), m_textColor(other.m_textColor), m_objName(other.m_objName),
      m_fileName(other.m_fileName), m_url(other.m_url), m_textRect(other.m_textRect), m_font(other.m_font),
      m_fontSize(other.m_fontSize), m_numberFontSize(other.m_numberFontSize), m_number(other.m_number),
      m_canvas(other.m_canvas), m_parentCluster(other.m_parentCluster), m_anchor(other.m_anchor),
      m_penWidth(other.m_penWidth), m_text(other.m_text), m_note(other.m_note)
{
}

Shape::~Shape()
{
    // Whoever deletes the element, its canvas's cache of it goes with it: an element made later at this
    // address must not find it.
    ForgetPaintCache();
    if (const DrawingSettings* settings = Settings())
        settings->ElementGone(this);
    // Taken out first so that nothing the arrows or the canvas do while we detach can invalidate the walk.
    std::vector<Arrow*> arrows;
    arrows.swap(m_arrows);
    for (Arrow* arrow : arrows)
    {
        if (!arrow)
            continue;
        for (Shape** end : {&arrow->m_to, &arrow->m_from})
        {
            if (*end == this)
                *end = nullptr; // an arrow that outlives this element must not reach it
            else if (*end && !(*end)->m_isDeleted)
                (*end)->RemoveArrow(arrow);
        }
        if (m_canvas)
            m_canvas->RemoveArrow(arrow);
    }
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

bool Shape::AdjustSize(int length)
{
    const int w = SaturateToInt(std::int64_t(length * 1.2));
    const int h = SaturateToInt(3 * std::int64_t(w) / 4);
    m_anchor.x = SaturateToInt(std::int64_t(m_anchor.x) - w / 2);
    m_anchor.y = SaturateToInt(std::int64_t(m_anchor.y) - 3 * std::int64_t(w) / 8);
    m_rect = wxRect(m_anchor.x, m_anchor.y, w, h);
    NormalizeRect(m_rect);
    return true;
}

wxRegion Shape::GetRegion() const
{
    wxRect rect = m_rect;
    NormalizeRect(rect);
    return wxRegion(rect);
}

wxPoint Shape::GetCenter() const
{
    return wxPoint(SaturateToInt(std::int64_t(m_rect.x) + m_rect.width / 2),
                   SaturateToInt(std::int64_t(m_rect.y) + m_rect.height / 2));
}

int Shape::GetRadius() const
{
    return 0;
}

bool Shape::HitTest(const wxPoint& pt) const
{
    if (!m_isVisible || !m_rect.Contains(pt))
        return false;
    const wxRegion region = GetRegion();
    // A kind without a region of its own is hit on its whole rectangle.
    if (!region.IsOk())
        return true;
    return region.Contains(pt) == wxInRegion;
}

bool Shape::FindIntersection(const Segment& segment, wxPoint& pt) const
{
    wxRect rect = m_rect;
    NormalizeRect(rect);
    const double left = rect.x;
    const double top = rect.y;
    const double right = double(rect.x) + rect.width - 1;
    const double bottom = double(rect.y) + rect.height - 1;
    const Segment edges[] = {
        Segment(PointD{left, top}, PointD{right, top}),
        Segment(PointD{right, top}, PointD{right, bottom}),
        Segment(PointD{left, bottom}, PointD{right, bottom}),
        Segment(PointD{left, top}, PointD{left, bottom}),
    };
    for (const Segment& edge : edges)
    {
        PointD crossing;
        if (segment.Intersects(edge) && segment.GetIntersection(edge, crossing))
        {
            pt = wxPoint(TruncateToInt(crossing.x), TruncateToInt(crossing.y));
            return true;
        }
    }
    return false;
}

void Shape::MoveBy(const wxPoint& offset)
{
    m_rect.x = SaturateToInt(std::int64_t(m_rect.x) + offset.x);
    m_rect.y = SaturateToInt(std::int64_t(m_rect.y) + offset.y);
    // Indexed: re-routing registers the arrow with its ends again, which must not invalidate the walk.
    for (size_t i = 0; i < m_arrows.size(); ++i)
    {
        if (Arrow* arrow = m_arrows[i])
            arrow->UpdatePath();
    }
}

void Shape::Init()
{
    m_arrows.clear();
    if (m_canvas)
    {
        m_fillColor = m_canvas->m_shapeFillColor;
        m_textColor = m_canvas->m_textColor;
        m_fontSize = m_canvas->m_shapeFontSize;
        m_numberFontSize = m_canvas->m_numberFontSize;
    }
    else
    {
        m_fillColor = *wxCYAN;
        m_textColor = *wxBLACK;
        m_fontSize = 12;
        m_numberFontSize = 12;
    }
    m_penWidth = 1;
    m_objName = "RECTANGLE";
    m_font = *wxSWISS_FONT;
}

void Shape::AddArrow(Arrow* arrow)
{
    if (std::find(m_arrows.begin(), m_arrows.end(), arrow) == m_arrows.end())
        m_arrows.push_back(arrow);
}

void Shape::RemoveArrow(Arrow* arrow)
{
    if (!arrow || m_arrows.empty())
        return;
    m_arrows.erase(std::remove(m_arrows.begin(), m_arrows.end(), arrow), m_arrows.end());
}

void Shape::SetSelected(bool selected)
{
    const int penWidth = selected ? 4 : 1;
    // The undo history keeps the selected mark, so a change of it moves the revision number. Selecting
    // always does: what the canvas's operations change is mostly the selection, and a selected element
    // must never pass for unchanged.
    if (!selected && !m_isSelected && m_penWidth == penWidth)
        return;
    m_isSelected = selected;
    m_penWidth = penWidth;
    Revise();
    // A cluster's state holds its members.
    if (m_parentCluster)
        m_parentCluster->Revise();
}

void Shape::Revise()
{
    m_revision = NextRevision();
    if (const DrawingSettings* settings = Settings())
        settings->ElementRevised(*this);
}

void Shape::SetRect(int x, int y, int width, int height)
{
    m_rect = wxRect(x, y, width, height);
    NormalizeRect(m_rect);
}

void Shape::NormalizeRect(wxRect& rect)
{
    NormalizeSpan(rect.x, rect.width);
    NormalizeSpan(rect.y, rect.height);
}

int Shape::FontPointSize(int size)
{
    return std::clamp(size, 1, 1000);
}

wxPoint Shape::FindBoundaryPoint(const wxRegion& region, const wxPoint& from, const wxPoint& to, int steps)
{
    if (steps < 1)
        return from;
    const double dx = double(to.x) - from.x;
    const double dy = double(to.y) - from.y;
    int lo = 0;
    int hi = steps;
    wxPoint last = from;
    for (;;)
    {
        const int mid = lo + (hi - lo) / 2;
        const wxPoint q(TruncateToInt(from.x + dx * mid / steps), TruncateToInt(from.y + dy * mid / steps));
        if (region.Contains(q) == wxInRegion)
        {
            last = q;
            lo = mid + 1;
            if (lo >= hi)
                break;
        }
        else
        {
            if (lo >= mid)
                break;
            hi = mid;
        }
    }
    return last;
}
