// Drawing of elements on screen and in print, and the layout of their texts.
#include "shapes/Shape.h"

#include "shapes/ElementPaint.h"
#include "shapes/ShapeIcons.h"
#include "shapes/TextLabel.h"
#include "canvas/VelunarCanvas.h"

#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/module.h>
#include <wx/tokenzr.h>

#include <cmath>
#include <memory>

namespace
{

// MeasureText wraps on a bitmap-less memory DC before it selects any font, so its line breaks come from the
// font such a DC starts with. One DC serves every call; after each measurement it gets that starting font
// back, so every call wraps exactly as on a freshly made DC.
std::unique_ptr<wxMemoryDC> g_measuringDc;
wxFont g_measuringStartFont;

wxMemoryDC& MeasuringDc()
{
    if (!g_measuringDc)
    {
        g_measuringDc = std::make_unique<wxMemoryDC>();
        g_measuringStartFont = g_measuringDc->GetFont();
    }
    return *g_measuringDc;
}

// The text is measured at the truncated product of size and zoom; anything past the font limit measures as
// the limit, and staying in range keeps the conversion to int defined for any stored size.
int ScaledPointSize(int size, double zoom)
{
    const double scaled = size * zoom;
    if (!(scaled > 0.0))
        return 0;
    if (scaled >= 1000.0)
        return 1000;
    return static_cast<int>(scaled);
}

bool HasLink(const Shape& shape)
{
    return !shape.m_fileName.empty() || !shape.m_url.empty();
}

wxColour TextColour(const Shape& shape)
{
    return shape.m_textColor.IsOk() ? shape.m_textColor : *wxBLACK;
}

// Kind names compared as wxStrings: comparing with a C string builds a wxString on every call.
const wxString& TitleKind()
{
    static const wxString name("TITLE");
    return name;
}

void SelectSizedFont(Shape& shape, wxDC& dc, int size)
{
    if (!shape.m_font.IsOk())
        shape.m_font = *wxSWISS_FONT;
    // A font that already has the size is left alone: changing a font that a DC also holds copies it, and a
    // font kept as it is lets the DC and the layouts keyed on it recognise it.
    const int points = Shape::FontPointSize(size);
    if (!ElementPaint::CachesEnabled() || shape.m_font.GetFractionalPointSize() != double(points))
        shape.m_font.SetPointSize(points);
    TextLabel::SelectFont(dc, shape.m_font);
}

// The number's font: the element's font at the number's size. Kept apart from the element's font, which then
// keeps the text's size, so that neither font is remade on each paint and the DC recognises both.
void SelectNumberFont(Shape& shape, wxDC& dc)
{
    if (!ElementPaint::CachesEnabled())
    {
        SelectSizedFont(shape, dc, shape.m_numberFontSize);
        return;
    }
    if (!shape.m_font.IsOk())
        shape.m_font = *wxSWISS_FONT;
    ShapeTextCache& c = shape.m_textCache;
    const double points = Shape::FontPointSize(shape.m_numberFontSize);
    if (!c.numberFont.IsOk() || !c.numberFontSource.IsSameAs(shape.m_font) ||
        c.numberFont.GetFractionalPointSize() != points)
    {
        c.numberFontSource = shape.m_font;
        c.numberFont = shape.m_font;
        if (c.numberFont.GetFractionalPointSize() != points)
            c.numberFont.SetPointSize(int(points));
    }
    TextLabel::SelectFont(dc, c.numberFont);
}

// WrapText's result on dc, kept in the element until the text, the width, the zoom or the DC's text state
// changes.
const wxString& WrappedFor(Shape& shape, wxDC& dc, const wxString& text, int width)
{
    ShapeTextCache& c = shape.m_textCache;
    const double zoom = shape.GetDrawingZoom();
    if (c.wrapValid && c.wrapWidth == width && c.wrapZoom == zoom && c.wrapText == text &&
        TextLabel::Matches(c.wrapKey, dc))
        return c.wrapped;
    c.wrapped = shape.WrapText(dc, text, width);
    c.wrapText = text;
    c.wrapWidth = width;
    c.wrapZoom = zoom;
    TextLabel::Take(c.wrapKey, dc);
    c.wrapValid = true;
    return c.wrapped;
}

// The common body of DrawText and DrawTextPlain, which are separate slots so that kinds can vary either one.
void LayOutAndDrawText(Shape& shape, wxDC& dc)
{
    SelectSizedFont(shape, dc, shape.m_fontSize);
    TextLabel::SelectTextColour(dc, TextColour(shape));
    TextLabel::SelectBrush(dc, *wxTRANSPARENT_BRUSH);
    shape.CalcTextRect();
    const wxString& wrapped = WrappedFor(shape, dc, shape.m_text, shape.m_textRect.width);
    TextLabel::DrawCentred(dc, wrapped, shape.m_textRect, shape.m_textCache.label);
}

} // namespace

// Frees the measuring DC at toolkit shutdown, while the display it was made on still exists.
class ShapeMeasuringModule : public wxModule
{
public:
    bool OnInit() override { return true; }
    void OnExit() override
    {
        g_measuringDc.reset();
        g_measuringStartFont = wxNullFont;
    }

private:
    wxDECLARE_DYNAMIC_CLASS(ShapeMeasuringModule);
};

wxIMPLEMENT_DYNAMIC_CLASS(ShapeMeasuringModule, wxModule);

double Shape::GetDrawingZoom() const
{
    if (!m_canvas || !std::isfinite(m_canvas->m_zoom))
        return 1.0;
    return m_canvas->m_zoom;
}

void Shape::CalcTextRect()
{
    const wxSize s = MeasureText(m_text, ScaledPointSize(m_fontSize, GetDrawingZoom()));
    m_textRect = wxRect(m_rect.x + 5, m_rect.y + m_rect.height / 2 - s.y / 2, m_rect.width - 5, s.y);
}

void Shape::Draw(wxDC& dc, wxGraphicsContext* gc)
{
    if (!m_isVisible)
        return;
    if (gc)
    {
        ElementPaint::ApplyOutline(*this, gc);
        const wxRect& r = m_rect;
        if (m_style == 0)
            gc->DrawRectangle(r.x, r.y, r.width, r.height);
        else if (m_style == 2)
            gc->DrawRoundedRectangle(r.x, r.y, r.width, r.height, 40.0);
    }
    ElementPaint::DrawDecorations(*this, dc);
    ElementPaint::ResetGraphics(gc);
}

void Shape::DrawPlain(wxDC& dc)
{
    ElementPaint::ApplyPlainOutline(*this, dc);
    if (m_style == 0)
        dc.DrawRectangle(m_rect);
    else if (m_style == 2)
        dc.DrawRoundedRectangle(m_rect, 40.0);
    if (!m_text.empty())
        DrawTextPlain(dc);
}

void Shape::DrawText(wxDC& dc)
{
    LayOutAndDrawText(*this, dc);
}

void Shape::DrawTextPlain(wxDC& dc)
{
    LayOutAndDrawText(*this, dc);
}

void Shape::DrawNumber(wxDC& dc)
{
    if (m_number <= 0)
        return;
    SelectNumberFont(*this, dc);
    TextLabel::SelectTextColour(dc, *wxBLACK);
    TextLabel::SelectBrush(dc, *wxTRANSPARENT_BRUSH);
    const int x = m_rect.x + m_rect.width / 2 - (m_number > 9 ? 10 : 0);
    // Below the link picture when one is shown there.
    const int y = m_rect.y + (HasLink(*this) && m_showIcons ? 40 : 20);
    if (!TextLabel::DrawsDirectly(dc))
    {
        dc.DrawText(wxString::Format("%d", m_number), x, y);
        return;
    }
    ShapeTextCache& c = m_textCache;
    if (c.numberText.empty() || c.numberValue != m_number || !TextLabel::Matches(c.numberKey, dc))
    {
        c.numberText = wxString::Format("%d", m_number);
        c.numberValue = m_number;
        wxCoord width = 0, height = 0;
        dc.GetTextExtent(c.numberText, &width, &height);
        c.numberSize = wxSize(width, height);
        c.numberShaped.reset();
        TextLabel::Take(c.numberKey, dc);
    }
    TextLabel::DrawLine(dc, c.numberText, x, y, c.numberSize, &c.numberShaped);
}

wxString Shape::WrapText(wxDC& dc, const wxString& text, int width)
{
    // Only spaces separate words, and runs of them give no empty words; a word is never split.
    const wxArrayString words = wxStringTokenize(text, " ");
    wxString result;
    wxString line;
    const auto appendLine = [&result, &line]()
    {
        if (!result.empty())
            result += "\n";
        result += line;
    };
    for (const wxString& word : words)
    {
        const wxString candidate = line.empty() ? word : line + " " + word;
        if (dc.GetTextExtent(candidate).x > width)
        {
            appendLine();
            line = word;
        }
        else
        {
            line = candidate;
        }
    }
    if (!line.empty())
        appendLine();
    return result;
}

wxString Shape::WrapTextCached(wxDC& dc, const wxString& text, int width)
{
    return WrappedFor(*this, dc, text, width);
}

void Shape::DrawLinkIcon(wxDC& dc)
{
    const wxBitmap& picture = ShapeIcons::LinkPicture();
    if (!picture.IsOk())
        return;
    dc.DrawBitmap(picture, m_rect.x + (m_rect.width - picture.GetWidth()) / 2,
                  m_rect.y + picture.GetHeight() / 2 - 7, true);
}

void Shape::DrawNoteIcon(wxDC& dc)
{
    const wxBitmap& picture = ShapeIcons::NotePicture();
    if (!picture.IsOk())
        return;
    dc.DrawBitmap(picture, m_rect.x + (m_rect.width - picture.GetWidth()) / 2,
                  m_rect.y + m_rect.height - picture.GetHeight() / 2 - 8, true);
}

wxSize Shape::MeasureText(const wxString& text, int pointSize)
{
    const int size = FontPointSize(pointSize);
    const bool bold = m_objName == TitleKind();
    ShapeTextCache& c = m_textCache;
    if (c.measureValid && c.measureWidth == m_rect.width && c.measurePointSize == size &&
        c.measureBold == bold && c.measureText == text)
        return c.measured;

    // Works although the DC has no bitmap (IsOk() is false): text extents come from its measuring context.
    wxMemoryDC& dc = MeasuringDc();
    const wxString wrapped = WrapText(dc, text, m_rect.width);
    dc.SetFont(wxFont(size, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL,
                      bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL, false, wxEmptyString,
                      wxFONTENCODING_DEFAULT));
    wxCoord width = 0;
    wxCoord height = 0;
    dc.GetMultiLineTextExtent(wrapped, &width, &height);
    dc.SetFont(g_measuringStartFont);

    c.measureText = text;
    c.measureWidth = m_rect.width;
    c.measurePointSize = size;
    c.measureBold = bold;
    c.measured = wxSize(width, height);
    c.measureValid = true;
    return c.measured;
}

bool Shape::IsOnLinkIcon(const wxPoint& pt) const
{
    if (!m_isVisible || !m_showIcons || !HasLink(*this))
        return false;
    return wxRect(m_rect.x + m_rect.width / 2 - 20, m_rect.y + 10, 32, 20).Contains(pt);
}

bool Shape::IsOnNoteIcon(const wxPoint& pt) const
{
    if (!m_isVisible || !m_showIcons || m_note.empty())
        return false;
    return wxRect(m_rect.x + m_rect.width / 2 - 20, m_rect.y + m_rect.height - 31, 32, 30).Contains(pt);
}
