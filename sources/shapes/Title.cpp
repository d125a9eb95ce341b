#include "shapes/Title.h"

#include "shapes/ElementClass.h"
#include "shapes/TextLabel.h"
#include "shapes/DrawingSettings.h"

#include <wx/dc.h>

#include <unordered_map>

namespace
{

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

void Title::CalcTextRect()
{
    const wxSize s = MeasureText(m_text, m_fontSize);
    m_rect = wxRect(m_rect.x, m_rect.y, s.x + 10, s.y + 10);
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
