#include "shapes/Cluster.h"

#include "shapes/ElementClass.h"
#include "shapes/Arrow.h"
#include "shapes/ElementPaint.h"
#include "shapes/PolygonHit.h"
#include "shapes/TextBounds.h"
#include "shapes/TextLabel.h"
#include "canvas/VelunarCanvas.h"

#include <wx/dc.h>
#include <wx/graphics.h>

#include <algorithm>
#include <cmath>

Cluster::Cluster(const wxPoint& pos, int style, VelunarCanvas* canvas) : Shape(pos, style, canvas)
{
    m_objName = "CLUSTER";
    m_text.clear();
    m_font = *wxSWISS_FONT;
    m_font.SetWeight(wxFONTWEIGHT_BOLD);
}

Cluster::Cluster(const Cluster& other) : Shape(other), m_isExpanded(other.m_isExpanded)
{
    m_arrows.clear();
    m_shapes.reserve(other.m_shapes.size());
    for (const Shape* member : other.m_shapes)
    {
        if (!member)
            continue;
        Shape* copy = member->Clone();
        if (!copy)
            continue;
        copy->m_arrows.clear();
        copy->m_parentCluster = this;
        m_shapes.push_back(copy);
    }
}

Cluster::~Cluster()
{
    DeleteShapes(nullptr);
}

Shape* Cluster::Clone() const
{
    return new Cluster(*this);
}

void Cluster::Init()
{
    m_arrows.clear();
    if (m_canvas)
    {
        m_fillColor = m_canvas->m_clusterFillColor;
        m_textColor = m_canvas->m_textColor;
        m_fontSize = m_canvas->m_clusterFontSize;
        m_numberFontSize = m_canvas->m_numberFontSize;
    }
    else
    {
        m_fillColor = wxColour(147, 112, 219);
        m_textColor = *wxBLUE;
        m_fontSize = 16;
        m_numberFontSize = 12;
    }
}

namespace
{

constexpr int kEllipseCorners = 32;

// The corners of an ellipse cluster's region.
void EllipseCorners(const wxRect& rect, wxPoint (&points)[kEllipseCorners])
{
    wxRect r = rect;
    Shape::NormalizeRect(r);
    r.Inflate(1, 1);
    const wxPoint c(r.x + r.width / 2, r.y + r.height / 2);
    const int rx = r.width / 2;
    const int ry = r.height / 2;
    points[0] = wxPoint(c.x + rx, c.y);
    for (int i = 1; i < kEllipseCorners; ++i)
    {
        const double theta = i * 2 * M_PI * (1.0 / kEllipseCorners);
        points[i] = wxPoint(c.x + static_cast<int>(std::cos(theta) * rx),
                            c.y + static_cast<int>(std::sin(theta) * ry));
    }
}

} // namespace

wxRegion Cluster::GetRegion() const
{
    if (m_style != CLUSTER_ELLIPSE)
        return Shape::GetRegion();
    wxPoint points[kEllipseCorners];
    EllipseCorners(m_rect, points);
    return wxRegion(kEllipseCorners, points, wxODDEVEN_RULE);
}

bool Cluster::HitTest(const wxPoint& pt) const
{
    if (m_style != CLUSTER_ELLIPSE || !m_isVisible || !PolygonHit::InRect(m_rect, pt))
        return Shape::HitTest(pt);
    // Answers as the region would, without rasterising a large ellipse's bounding box on every pointer move.
    wxPoint points[kEllipseCorners];
    EllipseCorners(m_rect, points);
    if (!PolygonHit::Answers(points, kEllipseCorners))
        return Shape::HitTest(pt);
    return PolygonHit::Contains(points, kEllipseCorners, pt);
}

void Cluster::CalcTextRect()
{
    const wxSize size = MeasureText(m_text, m_fontSize);
    const int y = m_isExpanded ? m_rect.y + size.y / 2 : m_rect.y + m_rect.height / 2 - size.y / 2;
    m_textRect = wxRect(m_rect.x + 5, y, m_rect.width - 5, size.y + 5);
}

bool Cluster::IsMember(const Shape* shape) const
{
    return std::find(m_shapes.begin(), m_shapes.end(), shape) != m_shapes.end();
}

void Cluster::AddShape(Shape* shape)
{
    if (!shape || shape == this || IsMember(shape))
        return;
    // One owner per element: arrows live in the canvas's arrow list and clusters in its cluster list, so
    // neither may also become a member.
    if (IsArrow(shape) || IsCluster(shape))
        return;
    if (shape->m_parentCluster && shape->m_parentCluster != this)
        shape->m_parentCluster->RemoveShape(shape);

    m_shapes.push_back(shape);
    shape->m_parentCluster = this;
    shape->m_isClustered = true;
    shape->SetSelected(false);
    if (m_canvas)
    {
        ShapeList& free = m_canvas->m_shapes;
        auto it = std::find(free.begin(), free.end(), shape);
        if (it != free.end())
            free.erase(it);
    }
}

void Cluster::RemoveShape(Shape* shape)
{
    if (!shape)
        return;
    auto it = std::find(m_shapes.begin(), m_shapes.end(), shape);
    if (it == m_shapes.end())
        return;
    m_shapes.erase(it);
    shape->m_isClustered = false;
    shape->m_parentCluster = nullptr;
}

void Cluster::ReleaseShapes(Shape* shape)
{
    if (shape)
    {
        RemoveShape(shape);
        return;
    }
    if (!m_canvas)
        return;
    // The members keep their visibility: a collapsed cluster's former members stay hidden.
    for (Shape* member : m_shapes)
    {
        if (!member)
            continue;
        m_canvas->m_shapes.push_back(member);
        member->m_isClustered = false;
        member->m_parentCluster = nullptr;
    }
    m_shapes.clear();
}

void Cluster::DeleteMember(Shape* member)
{
    // An arrow between this cluster and the member is deleted with the member; take it out of this cluster's
    // list first, because the cluster may already be marked as being destroyed and would then be skipped.
    for (Arrow* arrow : std::vector<Arrow*>(member->m_arrows))
    {
        if (!arrow)
            continue;
        if (arrow->m_from == this || arrow->m_to == this)
        {
            RemoveArrow(arrow);
            if (arrow->m_from == this)
                arrow->m_from = nullptr;
            if (arrow->m_to == this)
                arrow->m_to = nullptr;
        }
    }
    if (m_canvas)
        m_canvas->ForgetElement(member);
    member->m_parentCluster = nullptr;
    member->m_isDeleted = true;
    delete member;
}

void Cluster::DeleteShapes(Shape* shape)
{
    if (shape && !shape->m_isDeleted)
    {
        auto it = std::find(m_shapes.begin(), m_shapes.end(), shape);
        if (it == m_shapes.end())
            return;
        m_shapes.erase(it);
        DeleteMember(shape);
        return;
    }
    // One member at a time, each taken out of the list before it dies: a dying member deletes its arrows
    // through the canvas, and the other members must still be alive and unmarked then so that each drops
    // the arrow from its own list.
    while (!m_shapes.empty())
    {
        Shape* member = m_shapes.front();
        m_shapes.erase(m_shapes.begin());
        if (member && !member->m_isDeleted)
            DeleteMember(member);
    }
}

Shape* Cluster::FindMemberAt(const wxPoint& pt)
{
    if (!HitTest(pt))
        return nullptr;
    for (Shape* member : m_shapes)
    {
        // A hidden line would answer its own hit test; members of a collapsed cluster are never hit.
        if (member && member->m_isVisible && member->HitTest(pt))
            return member;
    }
    return this;
}

void Cluster::UpdateArrowPaths()
{
    // Routing re-registers the arrow with its ends; walk a copy so that nothing can shift under the loop.
    for (Arrow* arrow : std::vector<Arrow*>(m_arrows))
    {
        if (arrow)
            arrow->UpdatePath();
    }
}

void Cluster::UpdateMemberArrowPaths()
{
    // A member's arrow ends on the cluster's outline while the cluster is collapsed and on the member while
    // it is expanded.
    for (Shape* member : m_shapes)
    {
        if (!member)
            continue;
        for (Arrow* arrow : std::vector<Arrow*>(member->m_arrows))
        {
            if (arrow)
                arrow->UpdatePath();
        }
    }
}

void Cluster::Expand()
{
    if (m_isExpanded)
        return;
    for (Shape* member : m_shapes)
    {
        if (member)
            member->m_isVisible = true;
    }
    m_rect.Inflate(100, 100);
    m_isExpanded = true;
    UpdateArrowPaths();
    UpdateMemberArrowPaths();
}

void Cluster::Collapse()
{
    if (!m_isExpanded)
        return;
    for (Shape* member : m_shapes)
    {
        if (member)
            member->m_isVisible = false;
    }
    m_rect.Inflate(-100, -100);
    m_isExpanded = false;
    UpdateArrowPaths();
    UpdateMemberArrowPaths();
}

void Cluster::MoveBy(const wxPoint& offset)
{
    m_rect.Offset(offset);
    for (Shape* member : m_shapes)
    {
        if (member)
            member->MoveBy(offset);
    }
    UpdateArrowPaths();
}

void Cluster::DrawOutline(wxGraphicsContext* gc) const
{
    const wxRect& r = m_rect;
    switch (m_style)
    {
    case CLUSTER_ROUNDEDRECT:
        gc->DrawRoundedRectangle(r.x, r.y, r.width, r.height, ElementPaint::kCornerRadius);
        break;
    case CLUSTER_RECTANGLE:
        gc->DrawRectangle(r.x, r.y, r.width, r.height);
        break;
    case CLUSTER_ELLIPSE:
        gc->DrawEllipse(r.x, r.y, r.width, r.height);
        break;
    default:
        // No outline: the fill alone.
        gc->SetPen(wxNullPen);
        gc->DrawRectangle(r.x, r.y, r.width, r.height);
        break;
    }
}

void Cluster::DrawOutline(wxDC& dc) const
{
    switch (m_style)
    {
    case CLUSTER_ROUNDEDRECT:
        dc.DrawRoundedRectangle(m_rect, ElementPaint::kCornerRadius);
        break;
    case CLUSTER_RECTANGLE:
        dc.DrawRectangle(m_rect);
        break;
    case CLUSTER_ELLIPSE:
        dc.DrawEllipse(m_rect);
        break;
    default:
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(m_rect);
        break;
    }
}

void Cluster::Draw(wxDC& dc, wxGraphicsContext* gc)
{
    if (!m_isVisible)
        return;

    if (gc)
    {
        const bool solid = m_canvas && m_canvas->m_solidColor;
        const bool hasFill = m_fillColor.IsOk();
        const wxColour dark = hasFill ? m_fillColor.ChangeLightness(90) : *wxBLACK;
        // The brush and pen are kept in the cluster between paints, as every element keeps its own.
        if (!hasFill)
            gc->SetBrush(*wxTRANSPARENT_BRUSH);
        else
            ElementPaint::ApplyFill(*this, gc, m_rect, solid,
                                    solid ? m_fillColor : m_fillColor.ChangeLightness(200), dark);
        if (m_isSelected)
            ElementPaint::ApplyFrame(*this, gc, *wxRED, 2);
        else if (solid)
            ElementPaint::ApplyFrame(*this, gc, *wxBLACK, 1);
        else
            ElementPaint::ApplyFrame(*this, gc, dark, 1);
        DrawOutline(gc);
        gc->SetPen(wxNullPen);
        gc->SetBrush(wxNullBrush);
    }

    for (Shape* member : m_shapes)
    {
        if (member && member->m_isClustered)
            member->Draw(dc, gc);
    }
    DrawText(dc);
}

void Cluster::DrawPlain(wxDC& dc)
{
    if (!m_canvas)
        return;
    dc.SetBrush(m_fillColor.IsOk() ? wxBrush(m_fillColor) : *wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_SOLID));
    DrawOutline(dc);
    // Members of a collapsed cluster lie outside its shrunk outline and are not printed.
    for (Shape* member : m_shapes)
    {
        if (member && member->m_isVisible)
            member->DrawPlain(dc);
    }
    if (!m_text.empty())
        DrawTextPlain(dc);
}

void Cluster::DrawTitle(wxDC& dc, bool setPointSize)
{
    if (setPointSize)
        SelectTextFont(dc, m_fontSize);
    else
        TextLabel::SelectFont(dc, m_font, PaintCache().textFont);
    const wxColour textColour = m_textColor.IsOk() ? m_textColor : *wxBLACK;
    dc.SetPen(wxPen(textColour, 1, wxPENSTYLE_SOLID));
    TextLabel::SelectTextColour(dc, textColour);
    TextLabel::SelectBrush(dc, *wxTRANSPARENT_BRUSH);
    CalcTextRect();
    const wxString wrapped = WrapTextCached(dc, m_text, m_textRect.width);
    TextLabel::DrawCentred(dc, wrapped, m_textRect, PaintCache().label);
}

void Cluster::DrawText(wxDC& dc)
{
    DrawTitle(dc, true);
}

void Cluster::DrawTextPlain(wxDC& dc)
{
    DrawTitle(dc, false);
}

ReachBox Cluster::OwnOutlineReach() const
{
    // A cluster draws no icons and no number.
    return ElementPaint::FrameReach(ReachBox::FromRect(m_rect),
                                    m_style == CLUSTER_ROUNDEDRECT ? ElementPaint::kCornerRadius : 0.0);
}

ReachBox Cluster::OutlineReach() const
{
    ReachBox box = OwnOutlineReach();
    for (const Shape* member : m_shapes)
        if (member && member != this)
            box.Add(member->OutlineReach());
    return box;
}

ReachBox Cluster::TextReach(const TextBounds& text) const
{
    // Wrapped at the cluster's width: no line is wider than the cluster or than its widest word, and no text
    // has more lines than words and line breaks together. The title of an expanded cluster hangs from its
    // top edge; a collapsed one is centred.
    const wxRect& r = m_rect;
    const long long cx = (long long)r.x + r.width / 2;
    const long long blockW = std::max<long long>(r.width, text.widestPiece);
    const long long blockH = (text.pieces + text.lines) * text.lineHeight;
    const long long top = (long long)r.y - blockH - TextBounds::kSlackPx;
    const long long bottom = std::max<long long>((long long)r.y + r.height, (long long)r.y + 2 * blockH + 10);
    return ReachBox{cx - blockW / 2 - TextBounds::kSlackPx, top, cx + blockW / 2 + TextBounds::kSlackPx,
                    bottom + TextBounds::kSlackPx};
}

ReachBox Cluster::RoughReachAt(bool counted, double zoom) const
{
    ReachBox box = OwnOutlineReach();
    for (const Shape* member : m_shapes)
        if (member && member != this)
            box.Add(member->RoughReachAt(counted, zoom));
    if (!m_text.empty())
        box.Add(TextReach(TextBounds::Rough(m_text, TextPointSize(), counted).AtZoom(zoom)));
    return box;
}
