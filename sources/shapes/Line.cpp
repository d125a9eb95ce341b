#include "shapes/Line.h"

#include "shapes/ElementPaint.h"
#include "shapes/TextBounds.h"
#include "shapes/TextLabel.h"

#include "shapes/DrawingSettings.h"

#include <wx/dc.h>
#include <wx/graphics.h>

#include <algorithm>
#include <cmath>

namespace
{

// The label sits this far above the middle of the line.
constexpr int kLabelGap = 20;

// Anti-aliasing and rounding spread a stroke and a handle's frame this far past them.
constexpr long long kStrokeBleed = 3;

// Containment of pt in the square of half side `half` around c, left and top inclusive, right and bottom
// exclusive as wxRect::Contains has it; in 64 bits so that no width or coordinate overflows.
bool InSquareAround(const wxPoint& c, long long half, const wxPoint& pt)
{
    const long long x = pt.x;
    const long long y = pt.y;
    return x >= c.x - half && x < c.x + half && y >= c.y - half && y < c.y + half;
}

// Turns an angle so that a label along the line never reads upside down.
double FoldAngle(double theta)
{
    if (theta > M_PI / 2 || theta < -M_PI / 2)
        theta += M_PI;
    return theta;
}

wxColour ValidOrBlack(const wxColour& colour)
{
    return colour.IsOk() ? colour : *wxBLACK;
}

// A width read from a file may be negative; a pen never is.
int PenWidth(int width)
{
    return std::max(width, 0);
}

} // namespace

Line::Line(const wxPoint& start, const wxPoint& end, VelunarCanvas* canvas)
    : Shape(start, 0, canvas), m_start(start), m_end(end)
{
    m_isVisible = true;
    m_objName = "LINE";
    m_font = *wxSWISS_FONT;
    m_font.SetPointSize(12);
    m_text.clear();
    const DrawingSettings* settings = Settings();
    m_lineWidth = settings ? settings->DefaultLineWidth() : DrawingSettings::kFallbackLineWidth;
    m_fillColor = settings ? settings->DefaultLineColour() : *wxBLACK;
}

Line::~Line() = default;

Shape* Line::Clone() const
{
    Line* copy = new Line(*this);
    copy->m_arrows.clear();
    return copy;
}

wxRect* Line::GetBoundingRect()
{
    return nullptr;
}

wxRegion Line::GetRegion() const
{
    return wxRegion();
}

void Line::CalcTextRect()
{
    const DrawingSettings* settings = Settings();
    const double zoom = settings ? settings->m_zoom : 1.0;
    const wxSize size = MeasureText(m_text, static_cast<int>(12 * zoom));
    const int w = size.x + 200;
    const int h = size.y;
    const int mx = static_cast<int>((static_cast<double>(m_start.x) + m_end.x) * 0.5);
    const int my = static_cast<int>((static_cast<double>(m_start.y) + m_end.y) * 0.5);
    m_textRect = wxRect(mx - w / 2, my - h, w, h);
}

bool Line::HitTest(const wxPoint& pt) const
{
    const double dx = static_cast<double>(m_end.x) - m_start.x;
    const double dy = static_cast<double>(m_end.y) - m_start.y;
    const double len2 = dx * dx + dy * dy;
    if (len2 == 0)
        return false;
    const double px = static_cast<double>(pt.x) - m_start.x;
    const double py = static_cast<double>(pt.y) - m_start.y;
    const double u = std::clamp((px * dx + py * dy) / len2, 0.0, 1.0);
    const double ex = px - u * dx;
    const double ey = py - u * dy;
    return ex * ex + ey * ey <= 25.0;
}

void Line::MoveBy(const wxPoint& offset)
{
    m_start += offset;
    m_end += offset;
}

void Line::SetLineWidth(int width)
{
    m_lineWidth = width;
}

long long Line::HandleSize() const
{
    const long long a = 2LL * m_lineWidth;
    return a < 5 ? 6 : a;
}

bool Line::HitTestStart(const wxPoint& pt) const
{
    return InSquareAround(m_start, HandleSize(), pt);
}

bool Line::HitTestEnd(const wxPoint& pt) const
{
    return InSquareAround(m_end, HandleSize(), pt);
}

bool Line::IsOverStart(const wxPoint& pt) const
{
    return InSquareAround(m_start, 6, pt);
}

bool Line::IsOverEnd(const wxPoint& pt) const
{
    return InSquareAround(m_end, 6, pt);
}

void Line::Draw(wxDC&, wxGraphicsContext* gc)
{
    if (!m_isVisible || !gc)
        return;
    if (m_isSelected)
    {
        gc->SetPen(wxPen(*wxRED, PenWidth(m_lineWidth), wxPENSTYLE_SOLID));
        gc->SetBrush(*wxTRANSPARENT_BRUSH);
    }
    else
    {
        gc->SetPen(wxPen(ValidOrBlack(m_fillColor), PenWidth(m_lineWidth), wxPENSTYLE_SOLID));
    }
    gc->StrokeLine(m_start.x, m_start.y, m_end.x, m_end.y);

    if (m_isSelected)
    {
        const double a = static_cast<double>(HandleSize());
        const double d = -static_cast<double>(HandleSize() >> 1);
        gc->SetBrush(*wxWHITE_BRUSH);
        gc->SetPen(wxPen(*wxBLACK, 2, wxPENSTYLE_SOLID));
        gc->DrawRectangle(m_start.x + d, m_start.y + d, a, a);
        gc->DrawRectangle(m_end.x + d, m_end.y + d, a, a);
    }
    DrawLineText(gc);
    gc->SetPen(wxNullPen);
    gc->SetBrush(wxNullBrush);
}

void Line::DrawLineText(wxGraphicsContext* gc)
{
    if (m_text.empty() || !gc)
        return;
    double w = 0;
    double h = 0;
    const bool inContext = TextLabel::RouteOf(*gc, m_font) == TextLabel::Route::Context &&
                           !TextLabel::TakesPieces(m_font, m_text);
    if (!inContext)
    {
        gc->SetFont(m_font, ValidOrBlack(m_fillColor));
        TextLabel::LineExtent(*gc, m_font, m_text, &w, &h);
    }
    else if (ElementPaint::CachesEnabled() && m_font.IsOk())
    {
        // The graphics font and the extent are kept: making the one and measuring the other cost more than
        // drawing the text.
        ShapeTextCache& c = PaintCache();
        const wxColour colour = ValidOrBlack(m_fillColor);
        double dpiX = 0.0, dpiY = 0.0;
        gc->GetDPI(&dpiX, &dpiY);
        if (c.lineFont.IsNull() || c.lineFontRenderer != gc->GetRenderer() ||
            !c.lineFontSource.IsSameAs(m_font) || c.lineFontColour != colour || c.lineFontDpiX != dpiX ||
            c.lineFontDpiY != dpiY)
        {
            c.lineFont = gc->CreateFont(m_font, colour);
            c.lineFontRenderer = gc->GetRenderer();
            c.lineFontSource = m_font;
            c.lineFontColour = colour;
            c.lineFontDpiX = dpiX;
            c.lineFontDpiY = dpiY;
            c.lineExtentValid = false;
            c.lineShaped.reset();
        }
        if (c.lineShapedText != m_text)
        {
            c.lineShaped.reset();
            c.lineShapedText = m_text;
        }
        gc->SetFont(c.lineFont);
        const ShapingKey key = TextLabel::ReadShapingKey(*gc);
        if (!c.lineExtentValid || !(key == c.lineShaping) || c.lineText != m_text)
        {
            gc->GetTextExtent(m_text, &c.lineWidth, &c.lineHeight);
            c.lineShaping = key;
            c.lineText = m_text;
            c.lineExtentValid = true;
        }
        w = c.lineWidth;
        h = c.lineHeight;
    }
    else
    {
        gc->SetFont(m_font, ValidOrBlack(m_fillColor));
        gc->GetTextExtent(m_text, &w, &h);
    }
    const double theta = FoldAngle(
        std::atan2(static_cast<double>(m_end.y) - m_start.y, static_cast<double>(m_end.x) - m_start.x));
    gc->PushState();
    gc->Translate((static_cast<double>(m_start.x) + m_end.x) * 0.5,
                  (static_cast<double>(m_start.y) + m_end.y) * 0.5);
    gc->Rotate(theta);
    const bool kept = inContext && ElementPaint::CachesEnabled() && m_font.IsOk() &&
                      TextLabel::DrawOwnLine(*gc, m_font, ValidOrBlack(m_fillColor), m_text, -w / 2,
                                             -h / 2 - kLabelGap, PaintCache().lineShaped);
    if (!kept)
        TextLabel::DrawLineOn(*gc, m_font, ValidOrBlack(m_fillColor), m_text, -w / 2, -h / 2 - kLabelGap);
    gc->PopState();
}

void Line::DrawPlain(wxDC& dc)
{
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(ValidOrBlack(m_fillColor), PenWidth(m_lineWidth), wxPENSTYLE_SOLID));
    dc.DrawLine(m_start, m_end);
    DrawLineText(dc);
}

void Line::DrawLineText(wxDC& dc)
{
    if (m_text.empty())
        return;
    dc.SetFont(m_font);
    const long long mx = (static_cast<long long>(m_start.x) + m_end.x) / 2;
    const long long my = (static_cast<long long>(m_start.y) + m_end.y) / 2;
    // Measured from the end towards the start: a vertical line's print label reads the other way than on
    // screen.
    const double theta = FoldAngle(
        std::atan2(static_cast<double>(m_start.y) - m_end.y, static_cast<double>(m_start.x) - m_end.x));
    const wxSize extent = TextLabel::Extent(dc, m_text);
    const wxCoord w = extent.x;
    const wxCoord h = extent.y;
    const int x = static_cast<int>(mx - (w / 2) * std::cos(theta) + (h / 2) * std::sin(theta));
    const int y = static_cast<int>(my + (w / 2) * std::sin(theta) + (h / 2) * std::cos(theta)) - kLabelGap;
    TextLabel::DrawRotated(dc, m_text, x, y, -theta * 180.0 / M_PI);
}

ReachBox Line::OutlineReach() const
{
    // The pen reaches no further than its width past the ends with its round caps; a selected line's end
    // handles, squares of side HandleSize centred on the ends with a 2 px frame, no further than HandleSize.
    const wxPoint ends[2] = {m_start, m_end};
    ReachBox box = ReachBox::OfPoints(ends, 2);
    box.Inflate(PenWidth(m_lineWidth) + HandleSize() + kStrokeBleed);
    return box;
}

ReachBox Line::TextReach(const TextBounds& text) const
{
    // Drawn unwrapped about the middle of the line, kLabelGap above it and turned with it.
    const long long reach =
        text.widestLine / 2 + text.lines * text.lineHeight + kLabelGap + TextBounds::kSlackPx + 1;
    return ReachBox::Around(((long long)m_start.x + m_end.x) / 2, ((long long)m_start.y + m_end.y) / 2, reach,
                            reach);
}

int Line::TextPointSize() const
{
    return FontPointSize(m_font.IsOk() && m_font.GetPointSize() > 0 ? m_font.GetPointSize() : 12);
}
