#include "shapes/Title.h"

#include "shapes/ElementClass.h"
#include "shapes/ElementPaint.h"
#include "shapes/TextBounds.h"
#include "shapes/TextLabel.h"
#include "shapes/DrawingSettings.h"

#include <wx/dc.h>

#include <algorithm>
#include <unordered_map>

namespace
{

// What the drawn rectangle adds to the measured text on each axis.
constexpr int kTextMargin = 10;

// An empty title measures the same whatever its width: measured once for each point size instead of once for
// each title (reading a model makes every title empty first).
wxSize MeasuredSize(Title& title)
{
    if (!title.m_text.empty())
        return title.MeasureText(title.m_text, title.m_fontSize);
    // Measured bold when the element is a title, as MeasureText does.
    static std::unordered_map<int, wxSize> empty;
    const int points = Shape::FontPointSize(title.m_fontSize);
    const int key = IsTitle(&title) ? -points : points;
    const auto found = empty.find(key);
    if (found != empty.end())
        return found->second;
    return empty.emplace(key, title.MeasureText(wxString(), points)).first->second;
}

} // namespace

Title::Title(const wxString& text, const wxPoint& pos, VelunarCanvas* canvas) : Shape(pos, 0, canvas)
{
    m_text = text;
    Title::Init();
    m_anchor = pos;
    Title::AdjustSize(0);
}

Title::~Title() = default;

Shape* Title::Clone() const
{
    Title* copy = new Title(*this);
    copy->m_arrows.clear();
    return copy;
}

bool Title::AdjustSize(int)
{
    // Measured while m_rect still has its previous width: the text is wrapped at that width first.
    const wxSize s = MeasuredSize(*this);
    SetRect(m_anchor.x, m_anchor.y, s.x + 10, s.y + 5);
    m_textRect = m_rect;
    return true;
}

wxRect Title::DrawnRect() const
{
    const wxSize s = const_cast<Title*>(this)->MeasureText(m_text, m_fontSize);
    return wxRect(m_rect.x, m_rect.y, s.x + kTextMargin, s.y + kTextMargin);
}

void Title::CalcTextRect()
{
    m_rect = DrawnRect();
    m_textRect = m_rect;
}

void Title::Draw(wxDC& dc, wxGraphicsContext*)
{
    if (!m_isVisible)
        return;
    if (!m_isSelected)
    {
        m_penColor = *wxWHITE;
        m_penWidth = 0;
    }
    DrawText(dc);
}

void Title::DrawText(wxDC& dc)
{
    if (!m_font.IsOk())
        m_font = wxFont(wxFontInfo().Family(wxFONTFAMILY_SWISS).Bold());
    SelectTextFont(dc, m_fontSize);
    TextLabel::SelectTextColour(dc, m_textColor.IsOk() ? m_textColor : *wxBLACK);
    TextLabel::SelectBrush(dc, *wxTRANSPARENT_BRUSH);
    CalcTextRect();
    // Unwrapped: the rectangle was measured for this text, and explicit line breaks still start new lines.
    TextLabel::DrawCentred(dc, m_text, m_textRect, PaintCache().label);
    if (m_isSelected)
    {
        dc.SetPen(wxPen(*wxRED, 2, wxPENSTYLE_SOLID));
        dc.DrawRectangle(m_rect);
    }
}

ReachBox Title::OutlineReach() const
{
    // Only the selection frame: a title draws no outline, icons or number.
    return ElementPaint::FrameReach(ReachBox::FromRect(DrawnRect()), 0.0);
}

ReachBox Title::TextReach(const TextBounds& text) const
{
    // Unwrapped, centred in the drawn rectangle.
    const wxRect r = DrawnRect();
    const long long cx = (long long)r.x + r.width / 2, cy = (long long)r.y + r.height / 2;
    const long long halfW = std::max<long long>(r.width, text.widestLine) / 2 + TextBounds::kSlackPx;
    const long long halfH =
        std::max<long long>(r.height, text.lines * text.lineHeight) / 2 + TextBounds::kSlackPx;
    return ReachBox::Around(cx, cy, halfW, halfH);
}

ReachBox Title::RoughReachAt(bool counted, double zoom) const
{
    // The drawn rectangle, from its anchor, is no larger than this: wrapping breaks lines at spaces only, so
    // no line is longer than one of the text's own and there are no more lines than pieces; an empty text
    // still has a line's height.
    const TextBounds m = TextBounds::Rough(m_text, TextPointSize(), counted).AtZoom(zoom);
    const long long x = m_rect.x, y = m_rect.y;
    const long long width = kTextMargin + m.widestRow;
    const long long height = kTextMargin + m.pieces * TextBounds::GlyphBound(TextPointSize());
    ReachBox box = ElementPaint::FrameReach(ReachBox{x, y, x + width, y + height}, 0.0);
    if (!m_text.empty())
    {
        // Centred in the drawn rectangle, which starts at the anchor and is no larger than the above.
        const long long halfW = std::max(width, m.widestLine) / 2 + TextBounds::kSlackPx;
        const long long halfH = std::max(height, m.lines * m.lineHeight) / 2 + TextBounds::kSlackPx;
        box.Add(ReachBox{x - halfW, y - halfH, x + width + halfW, y + height + halfH});
    }
    return box;
}

void Title::Init()
{
    m_arrows.clear();
    m_penColor = *wxWHITE;
    m_penWidth = 0;
    m_fillColor = *wxWHITE;
    m_isSelected = false;
    m_objName = "TITLE";
    m_font = *wxSWISS_FONT;
    m_font.SetWeight(wxFONTWEIGHT_BOLD);
    const DrawingSettings* settings = Settings();
    m_fontSize = settings ? settings->m_titleFontSize : 30;
}
