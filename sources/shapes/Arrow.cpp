/*
 * Routes and hit-tests a connector between two elements. UpdatePath hides it while an end is
 * missing, routes a stairs arrow through RouteStairs and every other style through
 * ComputeEndPoints, then lets UpdateHidden decide whether it shows. Both routers register the
 * arrow with its ends and fill m_tailPt, m_headPt and the four m_routePts, which GetBoundingRect,
 * HitTest and CalcTextRect then read. Each end is taken through ShownEnd, so an arrow to a member
 * of a collapsed cluster is routed to the cluster, and curved styles bend along a quadratic curve
 * around a control point off the chord's middle.
 */
#include "shapes/Arrow.h"

#include "canvas/VelunarCanvas.h"
#include "shapes/Cluster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{

// Below this offset between the two centres, in both directions, a stairs arrow has no room for an elbow.
constexpr int kStairsDeadZone = 20;

// A stored end point carrying this coordinate was never computed.
constexpr int kUnsetCoordinate = 65535;

// A curved arrow is tested as 30 straight chords, and a point within 5 pixels of one is a hit.
constexpr int kCurveHitSamples = 30;
constexpr double kCurveHitDistance = 5.0;

wxPoint CentreOf(const wxRect& r)
{
    return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
}

wxPoint Midpoint(const wxPoint& a, const wxPoint& b)
{
    return wxPoint((a.x + b.x) / 2, (a.y + b.y) / 2);
}

PointD ToPointD(const wxPoint& p)
{
    return PointD{double(p.x), double(p.y)};
}

// The element's outline crossing on from -> to, or fallback when the segment does not cross it.
wxPoint CrossingOr(const Shape* element, const wxPoint& from, const wxPoint& to, const wxPoint& fallback)
{
    wxPoint pt = fallback;
    if (!element->FindIntersection(Segment(from, to), pt))
        return fallback;
    return pt;
}

bool IsPresent(const Shape* end)
{
    return end && !end->m_isDeleted;
}

// The element an end is drawn to. A member of a collapsed cluster is hidden inside it, so the arrow ends on
// the cluster's outline instead of pointing at empty space; it still joins the member, which keeps it in its
// list and as its end in the file, and gets it back when the cluster is expanded.
const Shape* ShownEnd(const Shape* end)
{
    // Null and unclustered ends pass through unchanged, and so does a member whose cluster is
    // null, deleted or expanded.
    if (!end || !end->m_isClustered)
        return end;
    const Cluster* cluster = end->m_parentCluster;
    if (!IsPresent(cluster) || cluster->m_isExpanded)
        return end;
    return cluster;
}

} // namespace

// Building an arrow with both ends routes it at once, which also adds it to both ends' lists; with
// an end missing it starts hidden and unregistered.
Arrow::Arrow(Shape* from, Shape* to, int style)
    : Shape(wxPoint(0, 0), 0, nullptr), m_arrowStyle(style), m_from(from), m_to(to)
{
    m_isVisible = true;
    m_objName = "ARROW";
    m_font = *wxSWISS_FONT;
    m_font.SetPointSize(12);
    m_text.clear();

    UpdatePath();
}

// The ends keep this arrow in their lists; whoever deletes it detaches it from them first.
Arrow::~Arrow() = default;

wxRect* Arrow::GetBoundingRect()
{
    // A hidden arrow gives no box and leaves m_rect as it was.
    if (m_isHidden)
        return nullptr;

    const wxPoint* first = nullptr;
    const wxPoint* last = nullptr;
    wxPoint ends[2] = {m_tailPt, m_headPt};
    if (m_arrowStyle == ARROW_STRAIGHT)
    {
        first = ends;
        last = ends + 2;
    }
    else if (m_arrowStyle == ARROW_STAIRS || m_arrowStyle == ARROW_CURVE_CHORD || m_arrowStyle == ARROW_CURVE)
    {
        // For the curved styles these are the tail, the chord's middle twice and the head as
        // ComputeEndPoints sets them, so the box covers the chord but not the curve's bulge.
        first = m_routePts;
        last = m_routePts + 4;
    }
    else
    {
        return &m_rect;
    }

    int minX = first->x, maxX = first->x, minY = first->y, maxY = first->y;
    for (const wxPoint* p = first; p != last; ++p)
    {
        minX = std::min(minX, p->x);
        maxX = std::max(maxX, p->x);
        minY = std::min(minY, p->y);
        maxY = std::max(maxY, p->y);
    }
    // Inclusive of both extremes: ends (10,20) and (50,5) give x 10, y 5, width 41, height 16.
    m_rect = wxRect(minX, minY, maxX - minX + 1, maxY - minY + 1);
    return &m_rect;
}

void Arrow::CalcTextRect()
{
    wxPoint anchor;
    switch (m_arrowStyle)
    {
    case ARROW_STRAIGHT:
        anchor = wxPoint(int((m_tailPt.x + m_headPt.x) * 0.5), int((m_tailPt.y + m_headPt.y) * 0.5));
        break;
    case ARROW_STAIRS:
        // The middle of the stairs' second leg, between its two elbows.
        anchor = Midpoint(m_routePts[1], m_routePts[2]);
        break;
    case ARROW_CURVE_CHORD:
    case ARROW_CURVE:
    {
        const PointD k = QuadControlPointF(kCurveOffset);
        // This is CurvePoint(0.5), the middle of the curve, written out.
        anchor = wxPoint(int(0.25 * m_tailPt.x + 0.5 * k.x + 0.25 * m_headPt.x),
                         int(0.25 * m_tailPt.y + 0.5 * k.y + 0.25 * m_headPt.y));
        break;
    }
    default:
        return;
    }

    const double zoom = m_canvas ? m_canvas->m_zoom : 1.0;
    // The label's point size follows the zoom: 12 at zoom 1, 18 at zoom 1.5; without a canvas the
    // zoom is taken as 1.
    const wxSize size = MeasureText(m_text, int(12 * zoom));
    const int width = size.x + 200;
    const int height = size.y;
    // The box, 200 pixels wider than the text, is centred on the anchor horizontally and ends at
    // it, so the label sits above the path.
    m_textRect = wxRect(anchor.x - width / 2, anchor.y - height, width, height);
}

bool Arrow::HitTest(const wxPoint& pt) const
{
    if (!m_isVisible)
        return false;

    // Nothing farther than the hit distance from the box of the points the path runs through is near it; a
    // pixel more than that distance covers rounding in the distance itself.
    const auto outside = [&pt](const wxPoint* points, int count, double reach)
    {
        int left = points[0].x, right = left, top = points[0].y, bottom = top;
        for (int i = 1; i < count; ++i)
        {
            left = std::min(left, points[i].x);
            right = std::max(right, points[i].x);
            top = std::min(top, points[i].y);
            bottom = std::max(bottom, points[i].y);
        }
        return pt.x < left - reach || pt.x > right + reach || pt.y < top - reach || pt.y > bottom + reach;
    };

    if (m_arrowStyle == ARROW_STAIRS)
    {
        if (outside(m_routePts, 4, 4.0))
            return false;
        for (int i = 0; i < 3; ++i)
        {
            if (Segment(m_routePts[i], m_routePts[i + 1]).IsNear(pt))
                return true;
        }
        return false;
    }

    if (m_arrowStyle == ARROW_CURVE)
    {
        const PointD p = ToPointD(pt);
        // Every chord lies inside the triangle of the tail, the control point and the head, so a point
        // farther than the hit distance from that triangle's box meets none of them; the extra pixel covers
        // rounding in the sampled points.
        const PointD k = QuadControlPointF(kCurveOffset);
        const double reach = kCurveHitDistance + 1.0;
        if (p.x < std::min({double(m_tailPt.x), k.x, double(m_headPt.x)}) - reach ||
            p.x > std::max({double(m_tailPt.x), k.x, double(m_headPt.x)}) + reach ||
            p.y < std::min({double(m_tailPt.y), k.y, double(m_headPt.y)}) - reach ||
            p.y > std::max({double(m_tailPt.y), k.y, double(m_headPt.y)}) + reach)
            return false;
        PointD previous = ToPointD(m_tailPt);
        // The first chord starts at the tail (t = 0) and each later one at the previous sample,
        // with t stepping by 1/30 up to the head.
        for (int i = 1; i <= kCurveHitSamples; ++i)
        {
            const PointD current = CurvePoint(double(i) / kCurveHitSamples);
            if (PointToSegmentDistance(p, previous, current) <= kCurveHitDistance)
                return true;
            previous = current;
        }
        return false;
    }

    // Straight arrows, curve-chord arrows (style 3) and any other style are tested against the
    // straight segment from tail to head.
    const wxPoint ends[2] = {m_tailPt, m_headPt};
    if (outside(ends, 2, 4.0))
        return false;
    return Segment(m_tailPt, m_headPt).IsNear(pt);
}

void Arrow::UpdatePath()
{
    if (!m_from || !m_to)
    {
        m_isHidden = true;
        return;
    }

    // On failure RouteStairs has already hidden the arrow; returning before UpdateHidden keeps it
    // hidden, since UpdateHidden looks only at the ends and could show the old route.
    if (m_arrowStyle == ARROW_STAIRS)
    {
        // The route was left as it was: showing it would draw a path that no longer meets its ends.
        if (!RouteStairs())
            return;
    }
    else
    {
        ComputeEndPoints();
    }
    UpdateHidden();
}

void Arrow::ComputeEndPoints()
{
    if (!m_from || !m_to)
        return;

    // Each recompute registers the arrow with both ends again.
    m_to->AddArrow(this);
    m_from->AddArrow(this);

    const Shape* from = ShownEnd(m_from);
    const Shape* to = ShownEnd(m_to);
    const wxPoint cs = CentreOf(from->m_rect);
    const wxPoint ct = CentreOf(to->m_rect);

    // The tail is where the source's outline crosses the centre-to-centre line, and the head is
    // where the target's outline crosses it from the target's side; a segment that misses an
    // outline leaves that end at the element's centre.
    const wxPoint tail = CrossingOr(from, cs, ct, cs);
    m_rect.SetBottomRight(tail);
    const wxPoint head = CrossingOr(to, ct, cs, ct);
    m_rect.SetPosition(head);

    m_tailPt = m_routePts[0] = tail;
    m_headPt = m_routePts[3] = head;
    // Both middle route points sit at the chord's middle, so a straight or curved route has the
    // same four-point form as a stairs route.
    m_routePts[1] = m_routePts[2] = Midpoint(tail, head);

    // Recomputes m_rect from the new points, unless the arrow is hidden.
    GetBoundingRect();
}

void Arrow::ComputeStairsRoute()
{
    RouteStairs();
}

bool Arrow::RouteStairs()
{
    if (m_from && m_to)
    {
        m_to->AddArrow(this);
        m_from->AddArrow(this);
    }

    const Shape* from = ShownEnd(m_from);
    const Shape* to = ShownEnd(m_to);
    // The test uses end points found from the stored route: when the source's box holds the head
    // or the target's box holds the tail, the arrow is hidden and true is returned with the route
    // unchanged.
    if (!IsPresent(from) || from->m_rect.Contains(FindHeadPt()) || !IsPresent(to) ||
        to->m_rect.Contains(FindTailPt()))
    {
        m_isHidden = true;
        return true;
    }

    m_isHidden = false;
    m_direction = 0;

    const wxRect s = from->m_rect;
    const wxRect t = to->m_rect;
    const int sRight = s.x + s.width - 1;
    const int sBottom = s.y + s.height - 1;
    const int tRight = t.x + t.width - 1;
    const int tBottom = t.y + t.height - 1;
    const wxPoint cs = CentreOf(s);
    const wxPoint ct = CentreOf(t);
    const int dx = ct.x - cs.x;
    const int dy = ct.y - cs.y;

    // Centres within 20 pixels on both axes leave no room for an elbow, so the arrow is hidden and
    // the old route kept.
    if (std::abs(dx) < kStairsDeadZone && std::abs(dy) < kStairsDeadZone)
    {
        m_isHidden = true;
        return false;
    }

    // Within the dead zone on one axis the route is a straight run along the other: cs (100,100)
    // and ct (110,160) give DIR_VERTICAL | DIR_DOWN, while ct (200,160) gives DIR_RIGHT |
    // DIR_DOWN, a diagonal with two elbows. ClassifyDirection repeats this classification.
    int code;
    if (std::abs(dx) < kStairsDeadZone)
        code = cs.y < ct.y ? DIR_VERTICAL | DIR_DOWN : DIR_VERTICAL | DIR_UP;
    else if (std::abs(dy) < kStairsDeadZone)
        code = ct.x > cs.x ? DIR_HORIZONTAL | DIR_RIGHT : DIR_HORIZONTAL | DIR_LEFT;
    else
        code = (ct.x > cs.x ? DIR_RIGHT : DIR_LEFT) | (cs.y < ct.y ? DIR_DOWN : DIR_UP);
    m_direction = code;

    wxPoint p0, p1, p2, p3;
    wxRect box;
    const bool diagonal = (code & (DIR_HORIZONTAL | DIR_VERTICAL)) == 0;
    if (diagonal)
    {
        const bool up = (code & DIR_UP) != 0;
        // Up: the target lies above; apart vertically when the source's top is below the target's bottom.
        const bool apartVertically = up ? s.y > tBottom : sBottom < t.y;
        // With a vertical gap between the boxes the path runs vertical, horizontal, vertical, its
        // middle leg halfway across the gap: sBottom 120 and t.y 150 give m = 150 - 15 = 135.
        if (apartVertically)
        {
            const int m = up ? s.y - ((s.y - tBottom) >> 1) : t.y - ((t.y - sBottom) >> 1);
            p1 = wxPoint(cs.x, m);
            p2 = wxPoint(ct.x, m);
            const int top = up ? tBottom : sBottom;
            const int gap = up ? s.y - tBottom : t.y - sBottom;
            if (code & DIR_LEFT)
                box = wxRect(ct.x, top, cs.x - ct.x + 1, gap + 1);
            else
                box = wxRect(cs.x, top, dx + 1, gap + 1);
        }
        else
        {
            // Otherwise it runs horizontal, vertical, horizontal, with its middle leg at an x
            // between the facing sides.
            int m;
            if (code == (DIR_LEFT | DIR_UP))
                m = (s.x + tRight) / 2;
            else if (code & DIR_LEFT)
                m = s.x - ((s.x - tRight) >> 1);
            else
                m = t.x - ((t.x - sRight) >> 1);
            p1 = wxPoint(m, cs.y);
            p2 = wxPoint(m, ct.y);
            const int left = (code & DIR_LEFT) ? tRight : sRight;
            const int gap = (code & DIR_LEFT) ? s.x - tRight : t.x - sRight;
            if (up)
                box = wxRect(left, ct.y, gap + 1, cs.y - ct.y + 1);
            else
                box = wxRect(left, cs.y, gap + 1, dy + 1);
        }
        // Each end leaves its element's centre toward its own elbow, so the first and last legs
        // start on the outlines.
        p0 = CrossingOr(from, cs, p1, cs);
        p3 = CrossingOr(to, ct, p2, ct);
    }
    else
    {
        // A straight run: both end points lie on the centre-to-centre line, and one elbow point,
        // used twice, sits between them.
        p0 = CrossingOr(from, cs, ct, cs);
        p3 = CrossingOr(to, cs, ct, ct);
        // Each box spans the gap between the facing sides and reaches 2 pixels beyond the centres'
        // line on either side.
        switch (code)
        {
        case DIR_HORIZONTAL | DIR_LEFT:
            p1 = Midpoint(p0, p3);
            box = wxRect(tRight, ct.y - 2, s.x - tRight + 1, cs.y - ct.y + 5);
            break;
        case DIR_HORIZONTAL | DIR_RIGHT:
            p1 = Midpoint(p0, p3);
            box = wxRect(sRight, cs.y - 2, t.x - sRight + 1, 5);
            break;
        case DIR_VERTICAL | DIR_UP:
            p1 = wxPoint((cs.x + ct.x) / 2, (s.y + tBottom) / 2);
            box = wxRect(cs.x - 2, tBottom, 5, s.y - tBottom + 1);
            break;
        default: // DIR_VERTICAL | DIR_DOWN
            p1 = wxPoint((cs.x + ct.x) / 2, (t.y + sBottom) / 2);
            box = wxRect(cs.x - 2, sBottom, ct.x - cs.x + 5, t.y - sBottom + 1);
            break;
        }
        p2 = p1;
    }

    m_routePts[0] = p0;
    m_routePts[1] = p1;
    m_routePts[2] = p2;
    m_routePts[3] = p3;
    m_tailPt = p0;
    m_headPt = p3;
    // m_rect holds this box until GetBoundingRect next recomputes it from the route points.
    NormalizeRect(box);
    m_rect = box;
    return true;
}

wxPoint Arrow::FindHeadPt() const
{
    return FindEndPt(ShownEnd(m_to), m_tailPt, m_headPt, End::Head);
}

wxPoint Arrow::FindTailPt() const
{
    return FindEndPt(ShownEnd(m_from), m_headPt, m_tailPt, End::Tail);
}

wxPoint Arrow::FindEndPt(const Shape* element, const wxPoint& otherEnd, const wxPoint& stored, End end) const
{
    // The head lies toward the bottom right of the arrow's rectangle, the tail toward its top left.
    const auto corner = [end](const wxRect& r)
    { return end == End::Head ? wxPoint(r.x + r.width - 1, r.y + r.height - 1) : r.GetTopLeft(); };
    if (IsPresent(element))
    {
        wxRect r = element->m_rect;
        NormalizeRect(r);
        const wxPoint c = CentreOf(r);
        wxPoint pt = c;
        if (element->FindIntersection(Segment(c, otherEnd), pt))
            return pt;
        pt = c;
        if (element->FindIntersection(Segment(c, corner(m_rect)), pt))
            return pt;
        return c;
    }

    // Without an element, a stored point carrying 65535 on either axis was never computed, so the
    // matching corner of the arrow's own rectangle is used instead.
    if (stored.x == kUnsetCoordinate || stored.y == kUnsetCoordinate)
    {
        wxRect r = m_rect;
        NormalizeRect(r);
        return corner(r);
    }
    return stored;
}

void Arrow::UpdateHidden()
{
    const Shape* from = ShownEnd(m_from);
    const Shape* to = ShownEnd(m_to);
    // Shown only when both shown ends exist and neither end's box contains the opposite end point;
    // otherwise it is hidden.
    const bool visible = IsPresent(from) && !from->m_rect.Contains(FindHeadPt()) && IsPresent(to) &&
                         !to->m_rect.Contains(FindTailPt());
    m_isHidden = !visible;
}

void Arrow::ClassifyDirection()
{
    if (!m_from || !m_to)
        return;

    const wxPoint cs = CentreOf(ShownEnd(m_from)->m_rect);
    const wxPoint ct = CentreOf(ShownEnd(m_to)->m_rect);
    const int dx = ct.x - cs.x;
    const int dy = ct.y - cs.y;
    m_direction = 0;
    // Uses the same thresholds and codes as RouteStairs but routes nothing; it can hide the arrow
    // and never clears m_isHidden.
    if (std::abs(dx) < kStairsDeadZone && std::abs(dy) < kStairsDeadZone)
        m_isHidden = true;
    else if (std::abs(dx) < kStairsDeadZone)
        m_direction = cs.y < ct.y ? DIR_VERTICAL | DIR_DOWN : DIR_VERTICAL | DIR_UP;
    else if (std::abs(dy) < kStairsDeadZone)
        m_direction = ct.x > cs.x ? DIR_HORIZONTAL | DIR_RIGHT : DIR_HORIZONTAL | DIR_LEFT;
    else
        m_direction = (ct.x > cs.x ? DIR_RIGHT : DIR_LEFT) | (cs.y < ct.y ? DIR_DOWN : DIR_UP);
}

wxPoint Arrow::QuadControlPoint(int offset) const
{
    const PointD k = QuadControlPointF(offset);
    return wxPoint(int(k.x), int(k.y));
}

PointD Arrow::QuadControlPointF(double offset) const
{
    const double tx = m_tailPt.x, ty = m_tailPt.y;
    const double hx = m_headPt.x, hy = m_headPt.y;
    const PointD mid{(tx + hx) / 2.0, (ty + hy) / 2.0};
    const double dx = hx - tx;
    const double dy = hy - ty;
    const double len = std::sqrt(dx * dx + dy * dy);
    // With the tail and the head at one point the control point is the midpoint, which avoids a
    // division by zero.
    if (len == 0.0)
        return mid;
    // The offset runs along (dy, -dx) / len: tail (0,0), head (100,0) and offset 100 give
    // (50,-100), above the chord on screen.
    return PointD{mid.x + offset * dy / len, mid.y - offset * dx / len};
}

PointD Arrow::CurvePoint(double t) const
{
    const PointD k = QuadControlPointF(kCurveOffset);
    const double u = 1.0 - t;
    // Quadratic Bézier: t = 0 gives the tail and t = 1 the head; with the points above, t = 0.5
    // gives (50,-50).
    return PointD{u * u * m_tailPt.x + 2.0 * u * t * k.x + t * t * m_headPt.x,
                  u * u * m_tailPt.y + 2.0 * u * t * k.y + t * t * m_headPt.y};
}

double Arrow::PointToSegmentDistance(const PointD& p, const PointD& a, const PointD& b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = 0.0;
    if (len2 > 0.0)
        t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0);
    const double cx = a.x + t * dx - p.x;
    const double cy = a.y + t * dy - p.y;
    return std::sqrt(cx * cx + cy * cy);
}
