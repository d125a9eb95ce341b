// Drawing of elements on screen and in print, and the layout of their texts.
#include "shapes/Shape.h"

#include "shapes/ElementPaint.h"
#include "shapes/ShapeIcons.h"
#include "shapes/TextKeyedCache.h"
#include "shapes/TextLabel.h"
#include "canvas/VelunarCanvas.h"

#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/module.h>
#include <wx/tokenzr.h>

#include <algorithm>
#include <cmath>
#include <limits>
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

// Extents measured on the measuring DC, kept for the life of the process: that DC and the fonts it is given
// are made the same way every time, so an extent once measured stays right. Keyed by the font (0: the DC's
// starting font; otherwise the point size, and the weight in the lowest bit) and the text.
class MeasuredExtents
{
public:
    // The kept extent, or measure(text) kept from now on.
    template <typename Measure> wxSize Get(int font, const wxString& text, const Measure& measure)
    {
        m_key.clear();
        m_key << font << wxUniChar(0x1F) << text;
        return m_sizes.Get(m_key, [&] { return measure(text); });
    }

    void Clear() { m_sizes.Clear(); }

private:
    TextKeyedCache<wxSize> m_sizes{200000};
    wxString m_key;
};

MeasuredExtents g_measuredExtents;

// Measures on the measuring DC in its starting font or in the font of a point size and weight, selecting
// that font only when a text is not kept already, and giving the DC its starting font back afterwards.
class MeasuringFont
{
public:
    MeasuringFont(wxDC& dc, int size, bool bold) : m_dc(dc), m_size(size), m_bold(bold) {}
    ~MeasuringFont()
    {
        if (m_selected)
            m_dc.SetFont(g_measuringStartFont);
    }
    MeasuringFont(const MeasuringFont&) = delete;
    MeasuringFont& operator=(const MeasuringFont&) = delete;

    wxSize operator()(const wxString& text)
    {
        const auto measure = [this](const wxString& what)
        {
            Select();
            return m_dc.GetTextExtent(what);
        };
        if (!ElementPaint::CachesEnabled())
            return measure(text);
        return g_measuredExtents.Get(m_size > 0 ? m_size * 2 + (m_bold ? 1 : 0) : 0, text, measure);
    }

    void Select()
    {
        if (m_selected || m_size <= 0)
            return;
        m_dc.SetFont(wxFont(m_size, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL,
                            m_bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL, false, wxEmptyString,
                            wxFONTENCODING_DEFAULT));
        m_selected = true;
    }

private:
    wxDC& m_dc;
    int m_size;
    bool m_bold;
    bool m_selected = false;
};

// dc.GetMultiLineTextExtent(text) with each line measured by measure: the lines' widest width and summed
// heights, an empty line as high as the line before it, or as "W" when none came before.
wxSize MultiLineExtent(MeasuringFont& measure, const wxString& text)
{
    int widest = 0, total = 0, lineHeight = 0, emptyLineHeight = 0;
    wxString line;
    for (wxString::const_iterator pc = text.begin();; ++pc)
    {
        if (pc == text.end() || *pc == '\n')
        {
            if (line.empty())
            {
                if (!emptyLineHeight)
                    emptyLineHeight = lineHeight;
                if (!emptyLineHeight)
                    emptyLineHeight = measure("W").y;
                total += emptyLineHeight;
            }
            else
            {
                const wxSize size = measure(line);
                widest = std::max(widest, size.x);
                lineHeight = size.y;
                total += lineHeight;
            }
            if (pc == text.end())
                break;
            line.clear();
        }
        else
        {
            line += *pc;
        }
    }
    return wxSize(widest, total);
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
    shape.SelectTextFont(dc, size);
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
    TextLabel::SelectFont(dc, c.numberFont, c.numberSelected);
}

// Breaks text into lines no wider than width, as extentOf measures them, where it can: only spaces separate
// words, and runs of them give no empty words; a word is never split. With fitsFrom and overflowsAt, tells
// the widths that give the same lines: those from *fitsFrom up to, not including, *overflowsAt.
template <typename Extent>
wxString BreakIntoLines(Extent&& extentOf, const wxString& text, int width, int* fitsFrom, int* overflowsAt)
{
    const wxArrayString words = wxStringTokenize(text, " ");
    wxString result;
    wxString line;
    int widestFit = std::numeric_limits<int>::min();
    int narrowestOverflow = std::numeric_limits<int>::max();
    const auto appendLine = [&result, &line]()
    {
        if (!result.empty())
            result += "\n";
        result += line;
    };
    for (const wxString& word : words)
    {
        const wxString candidate = line.empty() ? word : line + " " + word;
        const int extent = extentOf(candidate).x;
        if (extent > width)
        {
            narrowestOverflow = std::min(narrowestOverflow, extent);
            appendLine();
            line = word;
        }
        else
        {
            widestFit = std::max(widestFit, extent);
            line = candidate;
        }
    }
    if (!line.empty())
        appendLine();
    if (fitsFrom)
        *fitsFrom = widestFit;
    if (overflowsAt)
        *overflowsAt = narrowestOverflow;
    return result;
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
        g_measuredExtents.Clear();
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
        const wxString text = wxString::Format("%d", m_number);
        TextLabel::DrawLine(dc, text, x, y, TextLabel::Extent(dc, text));
        return;
    }
    ShapeTextCache& c = m_textCache;
    if (c.numberText.empty() || c.numberValue != m_number || !TextLabel::Matches(c.numberKey, dc))
    {
        c.numberText = wxString::Format("%d", m_number);
        c.numberValue = m_number;
        c.numberShaped.reset();
        c.numberSize = TextLabel::MeasureLine(dc, c.numberText, c.numberShaped);
        TextLabel::Take(c.numberKey, dc);
    }
    TextLabel::DrawLine(dc, c.numberText, x, y, c.numberSize, &c.numberShaped);
}

void Shape::SelectTextFont(wxDC& dc, int size)
{
    // Changing a font that a DC also holds copies it; a font kept as it is lets the DC and the layouts keyed
    // on it recognise it.
    const int points = FontPointSize(size);
    if (!ElementPaint::CachesEnabled() || m_font.GetFractionalPointSize() != double(points))
        m_font.SetPointSize(points);
    TextLabel::SelectFont(dc, m_font, m_textCache.textFont);
}

wxString Shape::WrapText(wxDC& dc, const wxString& text, int width)
{
    return BreakIntoLines([&dc](const wxString& candidate) { return TextLabel::Extent(dc, candidate); }, text,
                          width, nullptr, nullptr);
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
    const int width = m_rect.width;
    ShapeTextCache& c = m_textCache;
    const bool keep = ElementPaint::CachesEnabled();
    // Works although the DC has no bitmap (IsOk() is false): text extents come from its measuring context.
    wxMemoryDC& dc = MeasuringDc();
    if (!keep || !c.measureWrapValid || width < c.measureFitsFrom || width >= c.measureOverflowsAt ||
        c.measureText != text)
    {
        MeasuringFont startFont(dc, 0, false);
        c.measureWrapped = BreakIntoLines(startFont, text, width, &c.measureFitsFrom, &c.measureOverflowsAt);
        c.measureText = text;
        c.measureWrapValid = true;
        c.measureValid = false;
    }
    if (keep && c.measureValid && c.measurePointSize == size && c.measureBold == bold)
        return c.measured;

    MeasuringFont sized(dc, size, bold);
    if (keep)
    {
        c.measured = MultiLineExtent(sized, c.measureWrapped);
    }
    else
    {
        sized.Select();
        wxCoord measuredWidth = 0, measuredHeight = 0;
        dc.GetMultiLineTextExtent(c.measureWrapped, &measuredWidth, &measuredHeight);
        c.measured = wxSize(measuredWidth, measuredHeight);
    }
    c.measurePointSize = size;
    c.measureBold = bold;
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
