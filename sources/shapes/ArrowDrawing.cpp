// Drawing of arrows: shafts, heads, tail markers and labels, on screen and for printing.
#include "shapes/Arrow.h"

#include "shapes/LineWidths.h"
#include "shapes/TextBounds.h"
#include "shapes/TextLabel.h"

#include <wx/dc.h>
#include <wx/graphics.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

constexpr double kPi = 3.14159265358979323846;

// Labels sit this far above their segment: the straight and curved ones on screen and in print, the stairs
// one on screen.
constexpr double kLabelGap = 20.0;
constexpr double kStairsLabelGap = 12.0;
constexpr int kPrintLabelGap = 20;

// The pen of the shaft, the head and the tail marker, and the radius of the tail marker's circle.
constexpr int kPenWidth = 2;
constexpr int kTailMarkerRadius = 5;

// Anti-aliasing and rounding spread a stroke this far past it.
constexpr long long kStrokeBleed = 3;

// The screen label places its glyphs along this many chords of the curve and the printed label
// along kPrintCurveSamples, while the printed shaft itself is drawn as kPrintCurveSegments
// straight pieces.
constexpr int kScreenCurveSamples = 200;
constexpr int kPrintCurveSamples = 500;
constexpr int kPrintCurveSegments = 50;

// Text never reads upside down: a segment pointing leftward turns its label by half a turn.
double UprightAngle(double dx, double dy)
{
    double theta = std::atan2(dy, dx);
    // For example, dx = -10 and dy = 0 give π, which becomes 2π, a full turn that draws as 0. A
    // vertical segment stays at exactly ±π/2 and is not turned.
    if (theta > kPi / 2 || theta < -kPi / 2)
        theta += kPi;
    return theta;
}

// Turns v by angle radians with the standard rotation matrix; on screen, where y grows downward, a
// positive angle turns clockwise.
PointD Rotated(const PointD& v, double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return PointD{v.x * c - v.y * s, v.x * s + v.y * c};
}

// The two far ends of an open head at tip along the unit direction u.
void HeadCorners(const PointD& tip, const PointD& u, double length, double angle, PointD& c1, PointD& c2)
{
    const PointD r1 = Rotated(u, angle);
    const PointD r2 = Rotated(u, -angle);
    // Each corner lies length back from the tip along u turned by ±angle. For example, tip (100,
    // 50), u (1, 0), length 10 and angle π/6 give c1 ≈ (91.3, 45) and c2 ≈ (91.3, 55).
    c1 = PointD{tip.x - length * r1.x, tip.y - length * r1.y};
    c2 = PointD{tip.x - length * r2.x, tip.y - length * r2.y};
}

// The two far ends of a curved arrow's head; false when the direction has no length, which would turn every
// coordinate into NaN.
bool CurvedHeadCorners(const PointD& head, const PointD& direction, double length, double angle, PointD& c1,
                       PointD& c2)
{
    const double norm = std::hypot(direction.x, direction.y);
    // The negated test also rejects a NaN norm, because NaN compares false with everything.
    if (!(norm > 0.0) || !std::isfinite(norm))
        return false;
    // Adding π points phi from the head back along the direction, so both corners trail behind the
    // tip, one angle to each side of that line.
    const double phi = std::atan2(direction.y / norm, direction.x / norm) + kPi;
    c1 = PointD{head.x + length * std::cos(phi - angle), head.y + length * std::sin(phi - angle)};
    c2 = PointD{head.x + length * std::cos(phi + angle), head.y + length * std::sin(phi + angle)};
    return true;
}

// Samples of the curve at t = i / count for i = 0..count with the arc length along the chords up to each.
void SampleCurve(const Arrow& arrow, int count, std::vector<PointD>& points, std::vector<double>& lengths)
{
    // count must be at least 1, because every sample divides by it. lengths[count] ends up as the
    // whole chord length of the curve, which is the value the label code centres on.
    points.resize(count + 1);
    lengths.resize(count + 1);
    for (int i = 0; i <= count; ++i)
    {
        points[i] = arrow.CurvePoint(double(i) / count);
        lengths[i] = i == 0 ? 0.0
                            : lengths[i - 1] +
                                  std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
    }
}

PointD ToPointD(const wxPoint& p)
{
    return PointD{double(p.x), double(p.y)};
}

} // namespace

void Arrow::Draw(wxDC&, wxGraphicsContext* gc)
{
    // Without a graphics context nothing is drawn here; DrawPlain is the path for a plain device
    // context.
    if (!m_isVisible || m_isHidden || !gc)
        return;

    gc->SetPen(wxPen(m_isSelected ? *wxRED : *wxBLACK, kPenWidth, wxPENSTYLE_SOLID));
    switch (m_arrowStyle)
    {
    case ARROW_STRAIGHT:
        gc->StrokeLine(m_tailPt.x, m_tailPt.y, m_headPt.x, m_headPt.y);
        DrawStraightLabel(gc);
        break;
    case ARROW_STAIRS:
    {
        wxPoint2DDouble points[4];
        for (int i = 0; i < 4; ++i)
            points[i] = wxPoint2DDouble(m_routePts[i].x, m_routePts[i].y);
        // The four route points give three legs, and the head is later placed on the last one.
        gc->StrokeLines(4, points);
        DrawStairsLabel(gc);
        break;
    }
    case ARROW_CURVE_CHORD:
    case ARROW_CURVE:
    {
        // The same control point shapes the path and aims the head: head minus control point is
        // the direction of a quadratic curve at its end.
        const PointD k = QuadControlPointF(kCurveOffset);
        wxGraphicsPath path = gc->CreatePath();
        path.MoveToPoint(m_tailPt.x, m_tailPt.y);
        path.AddQuadCurveToPoint(k.x, k.y, m_headPt.x, m_headPt.y);
        gc->StrokePath(path);
        const PointD head = ToPointD(m_headPt);
        DrawCurvedHead(gc, head, PointD{head.x - k.x, head.y - k.y});
        DrawCurvedLabel(gc);
        break;
    }
    default:
        break;
    }
    // For curved styles StraightHeadCorners returns false, so this draws nothing and the head
    // drawn above stands. The head and the tail marker are stroked after the label.
    DrawHead(gc);
    DrawTailMarker(gc);
}

void Arrow::DrawPlain(wxDC& dc)
{
    // Only m_isHidden stops this; m_isVisible is not checked here, and the pen is black whether or
    // not the arrow is selected.
    if (m_isHidden)
        return;

    dc.SetBrush(*wxWHITE_BRUSH);
    dc.SetPen(wxPen(*wxBLACK, kPenWidth, wxPENSTYLE_SOLID));
    switch (m_arrowStyle)
    {
    case ARROW_STRAIGHT:
        dc.DrawLine(m_tailPt, m_headPt);
        DrawStraightLabel(dc);
        break;
    case ARROW_STAIRS:
        for (int i = 0; i < 3; ++i)
            dc.DrawLine(m_routePts[i], m_routePts[i + 1]);
        DrawStairsLabel(dc);
        break;
    case ARROW_CURVE_CHORD:
    case ARROW_CURVE:
    {
        wxPoint previous = m_tailPt;
        // The printed shaft is drawn as straight chords starting from the tail, with each end
        // truncated to whole pixels.
        for (int i = 1; i <= kPrintCurveSegments; ++i)
        {
            const PointD p = CurvePoint(double(i) / kPrintCurveSegments);
            const wxPoint current(int(p.x), int(p.y));
            dc.DrawLine(previous, current);
            previous = current;
        }
        const PointD k = QuadControlPointF(kCurveOffset);
        const PointD head = ToPointD(m_headPt);
        DrawCurvedHead(dc, head, PointD{head.x - k.x, head.y - k.y});
        DrawCurvedLabel(dc);
        break;
    }
    default:
        break;
    }
    DrawTailMarker(dc);
    DrawHead(dc);
}

bool Arrow::StraightHeadCorners(wxPoint& tip, PointD& c1, PointD& c2) const
{
    // Curved styles are refused, and so is a last leg of zero length, which would otherwise divide
    // by zero below.
    if (m_arrowStyle != ARROW_STRAIGHT && m_arrowStyle != ARROW_STAIRS)
        return false;
    const bool straight = m_arrowStyle == ARROW_STRAIGHT;
    // A stairs head points along its last leg, from m_routePts[2] to m_routePts[3].
    const wxPoint from = straight ? m_tailPt : m_routePts[2];
    tip = straight ? m_headPt : m_routePts[3];
    const double dx = tip.x - from.x;
    const double dy = tip.y - from.y;
    const double len = std::hypot(dx, dy);
    if (len == 0.0)
        return false;
    HeadCorners(ToPointD(tip), PointD{dx / len, dy / len}, m_headLength, m_headAngle, c1, c2);
    return true;
}

void Arrow::DrawHead(wxGraphicsContext* gc)
{
    wxPoint tip;
    PointD c1, c2;
    if (!StraightHeadCorners(tip, c1, c2))
        return;
    gc->SetBrush(*wxWHITE_BRUSH);
    // The head is an open V stroked through c1, tip and c2; the white brush is set, but a stroke
    // fills nothing.
    const wxPoint2DDouble points[3] = {wxPoint2DDouble(c1.x, c1.y), wxPoint2DDouble(tip.x, tip.y),
                                       wxPoint2DDouble(c2.x, c2.y)};
    gc->StrokeLines(3, points);
}

void Arrow::DrawHead(wxDC& dc)
{
    wxPoint tip;
    PointD c1, c2;
    if (!StraightHeadCorners(tip, c1, c2))
        return;
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawLine(wxPoint(int(c1.x), int(c1.y)), tip);
    dc.DrawLine(tip, wxPoint(int(c2.x), int(c2.y)));
}

void Arrow::DrawCurvedHead(wxGraphicsContext* gc, const PointD& head, const PointD& direction)
{
    PointD c1, c2;
    if (!CurvedHeadCorners(head, direction, m_headLength, m_headAngle, c1, c2))
        return;
    gc->StrokeLine(head.x, head.y, c1.x, c1.y);
    gc->StrokeLine(head.x, head.y, c2.x, c2.y);
}

void Arrow::DrawCurvedHead(wxDC& dc, const PointD& head, const PointD& direction)
{
    PointD c1, c2;
    if (!CurvedHeadCorners(head, direction, m_headLength, m_headAngle, c1, c2))
        return;
    const wxPoint tip(int(head.x), int(head.y));
    dc.DrawLine(tip, wxPoint(int(c1.x), int(c1.y)));
    dc.DrawLine(tip, wxPoint(int(c2.x), int(c2.y)));
}

void Arrow::DrawTailMarker(wxGraphicsContext* gc)
{
    // Only style values from ARROW_STRAIGHT to ARROW_CURVE get a marker: a white circle of
    // diameter 10 centred on the start of the route.
    if (m_arrowStyle < ARROW_STRAIGHT || m_arrowStyle > ARROW_CURVE)
        return;
    const wxPoint p = m_arrowStyle == ARROW_STAIRS ? m_routePts[0] : m_tailPt;
    gc->SetBrush(*wxWHITE_BRUSH);
    gc->DrawEllipse(p.x - kTailMarkerRadius, p.y - kTailMarkerRadius, 2 * kTailMarkerRadius,
                    2 * kTailMarkerRadius);
}

void Arrow::DrawTailMarker(wxDC& dc)
{
    if (m_arrowStyle < ARROW_STRAIGHT || m_arrowStyle > ARROW_CURVE)
        return;
    const wxPoint p = m_arrowStyle == ARROW_STAIRS ? m_routePts[0] : m_tailPt;
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawEllipse(p.x - kTailMarkerRadius, p.y - kTailMarkerRadius, 2 * kTailMarkerRadius,
                   2 * kTailMarkerRadius);
}

namespace
{

// A label centred on the midpoint of a segment, gap pixels above it in the segment's own upright frame.
void DrawSegmentLabel(wxGraphicsContext* gc, const wxString& text, const wxFont& font, const wxPoint& a,
                      const wxPoint& b, double gap)
{
    // Every label drawn on the graphics context goes through here. The text is measured, moved to
    // the segment's midpoint, turned upright, then drawn centred and raised by gap. For example, a
    // (0, 0), b (100, 0), a 40 by 10 text and gap 20 put its corner at (30, -25).
    gc->SetFont(font, *wxBLACK);
    double w = 0, h = 0;
    TextLabel::LineExtent(*gc, font, text, &w, &h);
    const double theta = UprightAngle(b.x - a.x, b.y - a.y);
    // The push and pop keep the translation and rotation from leaking into later strokes on the
    // same context.
    gc->PushState();
    gc->Translate((a.x + b.x) / 2.0, (a.y + b.y) / 2.0);
    gc->Rotate(theta);
    TextLabel::DrawLineOn(*gc, font, *wxBLACK, text, -w / 2, -h / 2 - gap);
    gc->PopState();
}

} // namespace

void Arrow::DrawStraightLabel(wxGraphicsContext* gc)
{
    if (m_text.empty())
        return;
    DrawSegmentLabel(gc, m_text, m_font, m_tailPt, m_headPt, kLabelGap);
}

void Arrow::DrawStraightLabel(wxDC& dc)
{
    if (m_text.empty())
        return;
    const wxPoint m((m_tailPt.x + m_headPt.x) / 2, (m_tailPt.y + m_headPt.y) / 2);
    const double theta = UprightAngle(m_headPt.x - m_tailPt.x, m_headPt.y - m_tailPt.y);
    dc.SetFont(m_font);
    const wxSize extent = TextLabel::Extent(dc, m_text);
    const wxCoord w = extent.x, h = extent.y;
    // The text's top-left corner is found by hand: from the midpoint, go back half the width along
    // the segment and half the height across it. For a level segment, with θ = 0, this gives x =
    // m.x - w/2 and y = m.y + h/2 - kPrintLabelGap, using integer halves.
    const int x = int(m.x - (w / 2) * std::cos(theta) + (h / 2) * std::sin(theta));
    const int y = int(m.y + (w / 2) * std::sin(theta) + (h / 2) * std::cos(theta)) - kPrintLabelGap;
    // The angle is passed in degrees with its sign reversed, whereas the stairs label below passes
    // it unchanged.
    TextLabel::DrawRotated(dc, m_text, x, y, -theta * 180.0 / kPi);
}

void Arrow::DrawStairsLabel(wxGraphicsContext* gc)
{
    if (m_text.empty())
        return;
    DrawSegmentLabel(gc, m_text, m_font, m_routePts[1], m_routePts[2], kStairsLabelGap);
}

void Arrow::DrawStairsLabel(wxDC& dc)
{
    if (m_text.empty())
        return;
    const wxPoint& p1 = m_routePts[1];
    const wxPoint& p2 = m_routePts[2];
    const wxPoint m((p1.x + p2.x) / 2, (p1.y + p2.y) / 2);
    const double theta = UprightAngle(p2.x - p1.x, p2.y - p1.y);
    dc.SetFont(m_font);
    const wxSize extent = TextLabel::Extent(dc, m_text);
    // The corner is half the extent up and to the left of the midpoint, with the half extents not
    // turned, and is then raised by kPrintLabelGap.
    TextLabel::DrawRotated(dc, m_text, m.x - extent.x / 2, m.y - extent.y / 2 - kPrintLabelGap,
                           theta * 180.0 / kPi);
}

void Arrow::DrawCurvedLabel(wxGraphicsContext* gc)
{
    if (m_text.empty())
        return;

    gc->SetFont(m_font, *wxBLACK);
    // Long text, as LineWidths judges it, goes to a pass that measures glyphs by their advances
    // and skips those far outside the clip.
    if (LineWidths::IsLong(m_text))
    {
        DrawLongCurvedLabel(*gc);
        return;
    }
    std::vector<wxString> glyphs;
    std::vector<double> widths;
    double total = 0;
    for (const wxUniChar ch : m_text)
    {
        glyphs.emplace_back(ch);
        double w = 0, h = 0;
        TextLabel::LineExtent(*gc, m_font, glyphs.back(), &w, &h);
        widths.push_back(w);
        total += w;
    }

    std::vector<PointD> points;
    std::vector<double> lengths;
    SampleCurve(*this, kScreenCurveSamples, points, lengths);

    const double chordAngle = std::atan2(double(m_headPt.y - m_tailPt.y), double(m_headPt.x - m_tailPt.x));
    // A chord pointing leftward means the curve runs right to left on screen. The glyphs are then
    // placed last first, and each is turned by half a turn so the text still reads left to right.
    const bool flipped = chordAngle > kPi / 2 || chordAngle < -kPi / 2;
    const size_t count = glyphs.size();

    // The text is centred on the curve's length. For example, a length of 300 and a total of 100
    // give a start of 100, so a first glyph 10 wide is centred at 105. When the text is longer
    // than the curve, start is negative and the first glyphs fall on the extension of the first
    // chord, with r negative.
    double start = (lengths[kScreenCurveSamples] - total) / 2;
    for (size_t n = 0; n < count; ++n)
    {
        const size_t j = flipped ? count - 1 - n : n;
        const double centre = start + widths[j] / 2;
        int k = 1;
        while (k < kScreenCurveSamples && lengths[k] < centre)
            ++k;
        // A centre beyond lengths[kScreenCurveSamples - 1] ends the label: that glyph and every
        // glyph after it are dropped.
        if (k >= kScreenCurveSamples)
            return;

        const double span = lengths[k] - lengths[k - 1];
        // Coinciding samples (a curve of no length) leave no span to divide by.
        const double r = span > 0.0 ? (centre - lengths[k - 1]) / span : 0.0;
        const PointD& a = points[k - 1];
        const PointD& b = points[k];
        double alpha = std::atan2(b.y - a.y, b.x - a.x);
        if (flipped)
            alpha += kPi;

        gc->PushState();
        // The glyph's centre is interpolated along chord k, and its angle is that chord's
        // direction.
        gc->Translate(a.x + r * (b.x - a.x), a.y + r * (b.y - a.y));
        gc->Rotate(alpha);
        TextLabel::DrawLineOn(*gc, m_font, *wxBLACK, glyphs[j], -widths[j] / 2, -kLabelGap);
        gc->PopState();
        start += widths[j];
    }
}

void Arrow::DrawLongCurvedLabel(wxGraphicsContext& gc)
{
    // As DrawCurvedLabel lays the glyphs out, each measured by its advance, and only the glyphs that reach
    // the clip drawn: a long label runs far along the curve's tangents on both sides.
    LineWidths widths(gc, m_font);
    const wxStringCharType* const text = m_text.wx_str();
    const std::size_t count = m_text.length();
    const double total = widths.Width(m_text);
    wxDouble clipX = 0, clipY = 0, clipWidth = 0, clipHeight = 0;
    gc.GetClipBox(&clipX, &clipY, &clipWidth, &clipHeight);
    // An empty clip box counts as no clip, and then every glyph is drawn.
    const bool clipped = clipWidth > 0 && clipHeight > 0;
    // This is the margin by which a glyph's anchor may lie outside the clip box and still be
    // drawn.
    const double reach = 3.0 * widths.LineHeight() + kLabelGap;

    std::vector<PointD> points;
    std::vector<double> lengths;
    SampleCurve(*this, kScreenCurveSamples, points, lengths);

    const double chordAngle = std::atan2(double(m_headPt.y - m_tailPt.y), double(m_headPt.x - m_tailPt.x));
    const bool flipped = chordAngle > kPi / 2 || chordAngle < -kPi / 2;
    double start = (lengths[kScreenCurveSamples] - total) / 2;
    int k = 1;
    for (std::size_t n = 0; n < count; ++n)
    {
        const std::size_t j = flipped ? count - 1 - n : n;
        const double width = widths.Width(text + j, text + j + 1);
        const double centre = start + width / 2;
        // The centres only grow, so the search goes on from the sample it last stopped at.
        while (k < kScreenCurveSamples && lengths[k] < centre)
            ++k;
        if (k >= kScreenCurveSamples)
            return;
        const double span = lengths[k] - lengths[k - 1];
        const double r = span > 0.0 ? (centre - lengths[k - 1]) / span : 0.0;
        const PointD& a = points[k - 1];
        const PointD& b = points[k];
        const double px = a.x + r * (b.x - a.x), py = a.y + r * (b.y - a.y);
        // start grows before the clip test, so a skipped glyph still takes up its width along the
        // curve.
        start += width;
        if (clipped && (px < clipX - reach || px > clipX + clipWidth + reach || py < clipY - reach ||
                        py > clipY + clipHeight + reach))
            continue;
        double alpha = std::atan2(b.y - a.y, b.x - a.x);
        if (flipped)
            alpha += kPi;
        gc.PushState();
        gc.Translate(px, py);
        gc.Rotate(alpha);
        TextLabel::DrawLineOn(gc, m_font, *wxBLACK, wxString(text + j, 1), -width / 2, -kLabelGap);
        gc.PopState();
    }
}

void Arrow::DrawCurvedLabel(wxDC& dc)
{
    if (m_text.empty())
        return;

    dc.SetFont(m_font);
    std::vector<wxString> glyphs;
    std::vector<int> widths;
    int total = 0;
    for (const wxUniChar ch : m_text)
    {
        glyphs.emplace_back(ch);
        const int w = TextLabel::Extent(dc, glyphs.back()).x;
        widths.push_back(w);
        total += w;
    }

    std::vector<PointD> points;
    std::vector<double> lengths;
    SampleCurve(*this, kPrintCurveSamples, points, lengths);

    // Unlike the screen label, the printed label never reverses its glyph order or flips its
    // glyphs.
    double start = (lengths[kPrintCurveSamples] - total) / 2;
    double previousAngle = 0.0;
    for (size_t j = 0; j < glyphs.size(); ++j)
    {
        const double centre = start + widths[j] / 2;
        int k = 1;
        while (k <= kPrintCurveSamples && lengths[k] < centre)
            ++k;
        // A centre that reaches chord kPrintCurveSamples - 1 or later ends the label, so the last
        // two chords never carry a glyph.
        if (k >= kPrintCurveSamples - 1)
            return;

        const double span = lengths[k] - lengths[k - 1];
        const double r = span > 0.0 ? (centre - lengths[k - 1]) / span : 0.0;
        const PointD& a = points[k - 1];
        const PointD& b = points[k];
        const PointD q{a.x + r * (b.x - a.x), a.y + r * (b.y - a.y)};

        const PointD& ahead = points[std::min(k + 2, kPrintCurveSamples)];
        const PointD& behind = points[std::max(k - 2, 0)];
        // The angle is taken from two samples behind to two samples ahead, which spans four chords
        // instead of one, and is then turned a quarter turn.
        double beta = std::atan2(ahead.y - behind.y, ahead.x - behind.x) + kPi / 2;
        // Each angle is kept within half a turn of the previous one, starting from 0. For example,
        // a previous angle of 3.0 and a new one of -3.0 differ by -6.0, so the new one becomes
        // about 3.28.
        if (beta - previousAngle > kPi)
            beta -= 2 * kPi;
        else if (beta - previousAngle < -kPi)
            beta += 2 * kPi;
        previousAngle = beta;

        const wxSize extent = TextLabel::Extent(dc, glyphs[j]);
        const wxCoord w = extent.x, h = extent.y;
        // The top-left corner lies half the width back along beta and half the height back across
        // it, measured from the interpolated point q.
        const int x = int(q.x - (w / 2) * std::cos(beta) + (h / 2) * std::sin(beta));
        const int y = int(q.y - (w / 2) * std::sin(beta) - (h / 2) * std::cos(beta));
        TextLabel::DrawRotated(dc, glyphs[j], x, y, beta * 180.0 / kPi);
        start += widths[j];
    }
}

ReachBox Arrow::OutlineReach() const
{
    // The route points enter the box for every style, not only for stairs.
    ReachBox box = ReachBox::OfPoints(m_routePts, 4);
    const wxPoint ends[2] = {m_tailPt, m_headPt};
    box.Add(ReachBox::OfPoints(ends, 2));
    if (m_arrowStyle == ARROW_CURVE || m_arrowStyle == ARROW_CURVE_CHORD)
    {
        // The curve lies inside the triangle of its two ends and its control point.
        const PointD k = QuadControlPointF(kCurveOffset);
        // A non-finite control point is left out, since converting it to an integer would give no
        // usable bound.
        if (std::isfinite(k.x) && std::isfinite(k.y))
            box.Add(ReachBox{(long long)std::floor(k.x), (long long)std::floor(k.y),
                             (long long)std::ceil(k.x), (long long)std::ceil(k.y)});
    }
    // The head's strokes reach its length from the tip and the tail marker its radius from the tail, with
    // the pen around both.
    const double head = std::fabs(m_headLength);
    // The head length's magnitude is rounded up and capped at 1e12 so the cast stays in range, and
    // NaN or infinity counts as 0. For example, a length of 15 inflates the box by 15 + 5 + 2 + 3
    // = 25.
    const long long headReach = std::isfinite(head) ? (long long)std::min(std::ceil(head), 1e12) : 0;
    box.Inflate(headReach + kTailMarkerRadius + kPenWidth + kStrokeBleed);
    return box;
}

ReachBox Arrow::TextReach(const TextBounds& text) const
{
    if (m_arrowStyle == ARROW_CURVE || m_arrowStyle == ARROW_CURVE_CHORD)
    {
        // Glyphs follow the curve, every line's after the line before in one run, and may run past the
        // curve's start along its first chord by up to half that run.
        ReachBox box = OutlineReach();
        // The outline's box is grown by text.allLines, plus every line's height, plus the label
        // gap.
        box.Inflate(text.allLines + text.lines * text.lineHeight + (long long)kLabelGap);
        return box;
    }
    // Drawn unwrapped about the middle of a segment, up to kLabelGap off it and turned with it.
    const long long reach =
        text.widestLine / 2 + text.lines * text.lineHeight + (long long)kLabelGap + TextBounds::kSlackPx + 1;
    // The box is centred where the label is drawn: the middle of the stairs' second leg or of the
    // straight segment.
    const wxPoint a = m_arrowStyle == ARROW_STAIRS ? m_routePts[1] : m_tailPt;
    const wxPoint b = m_arrowStyle == ARROW_STAIRS ? m_routePts[2] : m_headPt;
    return ReachBox::Around(((long long)a.x + b.x) / 2, ((long long)a.y + b.y) / 2, reach, reach);
}

int Arrow::TextPointSize() const
{
    // A missing font or a non-positive point size counts as 12 points.
    return FontPointSize(m_font.IsOk() && m_font.GetPointSize() > 0 ? m_font.GetPointSize() : 12);
}
