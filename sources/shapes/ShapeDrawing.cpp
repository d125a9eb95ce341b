// Drawing of elements on screen and in print, and the layout of their texts.
#include "shapes/Shape.h"

#include "shapes/ElementClass.h"
#include "shapes/ElementPaint.h"
#include "shapes/LineWidths.h"
#include "shapes/ShapeIcons.h"
#include "shapes/TextKeyedCache.h"
#include "shapes/TextBounds.h"
#include "shapes/TextLabel.h"
#include "shapes/DrawingSettings.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/module.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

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

// Texts longer than this are measured again when met again rather than kept: a long text is met rarely and
// would hold much memory.
constexpr std::size_t kMostKeptChars = 256;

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

// The paint cache of the elements drawn without a canvas.
std::unique_ptr<ShapeTextCache> g_aloneCache;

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
        if (!ElementPaint::CachesEnabled() || text.length() > kMostKeptChars)
            return measure(text);
        return g_measuredExtents.Get(m_size > 0 ? m_size * 2 + (m_bold ? 1 : 0) : 0, text, measure);
    }

    // The point size measured in; the measuring DC's starting font is the toolkit's normal one.
    int PointSize() const { return m_size > 0 ? m_size : 12; }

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

// Measured sizes stay below this, so that rectangles built from them keep their arithmetic within int.
constexpr long long kMostExtent = 100000000;

int ClampedExtent(long long value)
{
    return int(std::clamp(value, 0LL, kMostExtent));
}

// The width of one line as measure gives it, taken in pieces of at most `most` characters where it is longer:
// the text engine sums a line's advances in an int of 1/1024 pixels.
template <typename Measure> long long PiecewiseWidth(Measure& measure, const wxString& line, std::size_t most)
{
    if (line.length() <= most)
        return measure(line).x;
    long long width = 0;
    for (std::size_t at = 0; at < line.length(); at += most)
        width += measure(line.substr(at, most)).x;
    return width;
}

// dc.GetMultiLineTextExtent(text) with each line measured by measure: the lines' widest width and summed
// heights, an empty line as high as the line before it, or as "W" when none came before.
wxSize MultiLineExtent(MeasuringFont& measure, const wxString& text)
{
    long long widest = 0, total = 0;
    int lineHeight = 0, emptyLineHeight = 0;
    const std::size_t most = TextLabel::MostShapedChars(measure.PointSize());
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
                widest = std::max(widest, PiecewiseWidth(measure, line, most));
                lineHeight = measure(line.substr(0, most)).y;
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
    return wxSize(ClampedExtent(widest), ClampedExtent(total));
}

// The same for a long text, from its characters' advances: every line as high as the font's.
wxSize QuickMultiLineExtent(LineWidths& widths, const wxString& text)
{
    double widest = 0.0;
    long long lines = 1;
    const wxStringCharType* begin = text.wx_str();
    const wxStringCharType* const end = begin + text.length();
    for (const wxStringCharType* c = begin;; ++c)
    {
        if (c == end || *c == '\n')
        {
            widest = std::max(widest, widths.Width(begin, c));
            if (c == end)
                break;
            ++lines;
            begin = c + 1;
        }
    }
    return wxSize(ClampedExtent((long long)std::ceil(std::min(widest, double(kMostExtent)))),
                  ClampedExtent(lines * widths.LineHeight()));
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

// A place worked out in 64 bits, so that the reach of an element anywhere a file may put it stays defined.
struct Place
{
    long long x = 0, y = 0;

    wxPoint Point() const { return wxPoint(int(x), int(y)); }
};

// Where the link and note pictures of a size are drawn: centred across the element, the link picture near its
// top edge and the note picture across its bottom one.
Place LinkPicturePlace(const wxRect& r, const wxSize& picture)
{
    return Place{r.x + ((long long)r.width - picture.x) / 2, (long long)r.y + picture.y / 2 - 7};
}

Place NotePicturePlace(const wxRect& r, const wxSize& picture)
{
    return Place{r.x + ((long long)r.width - picture.x) / 2, (long long)r.y + r.height - picture.y / 2 - 8};
}

// Where the number's text starts: centred across the element and a number of two digits or more shifted left,
// below the link picture when one is shown there.
Place NumberPlace(const Shape& shape)
{
    const wxRect& r = shape.m_rect;
    return Place{(long long)r.x + r.width / 2 - (shape.m_number > 9 ? 10 : 0),
                 (long long)r.y + (HasLink(shape) && shape.m_showIcons ? 40 : 20)};
}

wxColour TextColour(const Shape& shape)
{
    return shape.m_textColor.IsOk() ? shape.m_textColor : *wxBLACK;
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
    ShapeTextCache& c = shape.PaintCache();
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

// Candidate lines up to this long are measured whole, as the toolkit would measure them; a longer one as its
// last piece's width plus the next word's (its pieces' shaping across a space is left out), so that a line
// of many narrow words costs no more than its length. Past a budget of characters measured whole in one
// text, every candidate is summed so.
constexpr std::size_t kMostWholeCandidate = 512;
constexpr std::size_t kWholeCandidateBudget = 400000;

// Measures pieces of text (no line feeds) for BreakIntoLines as the toolkit measures them on a DC.
template <typename Extent> class ExactPieces
{
public:
    ExactPieces(Extent extent, int pointSize)
        : m_extent(extent), m_most(TextLabel::MostShapedChars(pointSize))
    {
    }
    double operator()(const wxString& piece) { return double(PiecewiseWidth(m_extent, piece, m_most)); }
    double operator()(const wxStringCharType* begin, const wxStringCharType* end)
    {
        return begin == end ? 0.0 : (*this)(wxString(begin, end));
    }
    // The piece with a space before it.
    double Spaced(const wxStringCharType* begin, const wxStringCharType* end)
    {
        wxString spaced(wxUniChar(' '));
        spaced.append(begin, end);
        return (*this)(spaced);
    }
    static constexpr bool kAdditive = false;

private:
    Extent m_extent;
    std::size_t m_most;
};

// Measures pieces of a long text by their characters' advances, which add up.
class QuickPieces
{
public:
    explicit QuickPieces(wxDC& dc) : m_widths(dc) {}
    double operator()(const wxString& piece) { return m_widths.Width(piece); }
    double operator()(const wxStringCharType* begin, const wxStringCharType* end)
    {
        return m_widths.Width(begin, end);
    }
    double Spaced(const wxStringCharType* begin, const wxStringCharType* end)
    {
        const wxStringCharType space = ' ';
        return m_widths.Width(&space, &space + 1) + m_widths.Width(begin, end);
    }
    static constexpr bool kAdditive = true;

private:
    LineWidths m_widths;
};

// Breaks text into lines no wider than width, as measure measures them, where it can: only spaces separate
// words, and runs of them give no empty words; a word is never split. A candidate line is as wide as the
// widest of its pieces between line feeds, as the toolkit measures a text with line feeds; every piece is
// measured once, with the last piece of the line before it, so the work grows with the text's length and not
// with the square of a line's. With fitsFrom and overflowsAt, tells the widths that give the same lines:
// those from *fitsFrom up to, not including, *overflowsAt.
template <typename Measure>
wxString BreakIntoLines(Measure& measure, const wxString& text, int width, int* fitsFrom, int* overflowsAt)
{
    wxString result;
    wxString line;
    // The current line's pieces before its last line feed are whole: the widest of them is headWidth. Its
    // last piece starts at lastStart in line and is lastWidth wide.
    bool hasHead = false;
    double headWidth = 0.0;
    std::size_t lastStart = 0;
    double lastWidth = 0.0;
    long long widestFit = std::numeric_limits<int>::min();
    long long narrowestOverflow = std::numeric_limits<int>::max();
    std::size_t budget = kWholeCandidateBudget;
    std::vector<double> pieceWidths; // of the word's pieces after its first
    const auto appendLine = [&result, &line]()
    {
        if (!result.empty())
            result += wxUniChar('\n');
        result += line;
    };
    const auto widthOf = [&measure](const wxStringCharType* begin, const wxStringCharType* end)
    { return measure(begin, end); };

    const wxStringCharType* c = text.wx_str();
    const wxStringCharType* const end = c + text.length();
    while (c != end)
    {
        if (*c == ' ')
        {
            ++c;
            continue;
        }
        const wxStringCharType* const wordBegin = c;
        while (c != end && *c != ' ')
            ++c;
        const wxStringCharType* const wordEnd = c;
        const wxStringCharType* const firstEnd = std::find(wordBegin, wordEnd, wxStringCharType('\n'));
        const wxStringCharType* lastBegin = wordBegin;
        pieceWidths.clear();
        double restWidest = 0.0;
        for (const wxStringCharType* piece = firstEnd; piece != wordEnd;)
        {
            const wxStringCharType* const pieceBegin = piece + 1;
            piece = std::find(pieceBegin, wordEnd, wxStringCharType('\n'));
            pieceWidths.push_back(widthOf(pieceBegin, piece));
            restWidest = std::max(restWidest, pieceWidths.back());
            lastBegin = pieceBegin;
        }
        const bool severalPieces = !pieceWidths.empty();
        double firstWidth = -1.0;
        const auto first = [&]()
        {
            if (firstWidth < 0.0)
                firstWidth = widthOf(wordBegin, firstEnd);
            return firstWidth;
        };

        // The candidate's piece that joins the line's last piece and the word's first.
        double joinedWidth = 0.0;
        if (line.empty())
        {
            joinedWidth = first();
        }
        else
        {
            const std::size_t joinedLength =
                line.length() - lastStart + 1 + std::size_t(firstEnd - wordBegin);
            if (!Measure::kAdditive && joinedLength <= kMostWholeCandidate && joinedLength <= budget)
            {
                budget -= joinedLength;
                wxString joined(line, lastStart, wxString::npos);
                joined += wxUniChar(' ');
                joined.append(wordBegin, firstEnd);
                joinedWidth = measure(joined);
            }
            else
            {
                joinedWidth = lastWidth + measure.Spaced(wordBegin, firstEnd);
            }
        }
        double candidate = std::max(joinedWidth, restWidest);
        if (hasHead && !line.empty())
            candidate = std::max(candidate, headWidth);
        const long long extent = (long long)std::ceil(std::min(candidate, double(kMostExtent)));

        std::size_t wordStart = 0;
        if (extent > width)
        {
            narrowestOverflow = std::min(narrowestOverflow, extent);
            appendLine();
            line.assign(wordBegin, wordEnd);
            hasHead = severalPieces;
            headWidth = severalPieces ? first() : 0.0;
            lastStart = 0;
            lastWidth = severalPieces ? 0.0 : first();
        }
        else
        {
            widestFit = std::max(widestFit, extent);
            const bool wasEmpty = line.empty();
            if (!wasEmpty)
            {
                line += wxUniChar(' ');
                wordStart = line.length();
            }
            line.append(wordBegin, wordEnd);
            if (severalPieces)
            {
                headWidth = hasHead && !wasEmpty ? std::max(headWidth, joinedWidth) : joinedWidth;
                hasHead = true;
            }
            else
            {
                if (wasEmpty)
                {
                    hasHead = false;
                    lastStart = 0;
                }
                lastWidth = joinedWidth;
            }
        }
        if (severalPieces)
        {
            for (std::size_t k = 0; k + 1 < pieceWidths.size(); ++k)
                headWidth = std::max(headWidth, pieceWidths[k]);
            lastStart = wordStart + std::size_t(lastBegin - wordBegin);
            lastWidth = pieceWidths.back();
        }
    }
    if (!line.empty())
        appendLine();
    if (fitsFrom)
        *fitsFrom = int(widestFit);
    if (overflowsAt)
        *overflowsAt = int(narrowestOverflow);
    return result;
}

// WrapText's result on dc, kept in the element's paint cache until the text, the width, the zoom or the DC's
// text state changes.
const wxString& WrappedFor(Shape& shape, wxDC& dc, const wxString& text, int width)
{
    ShapeTextCache& c = shape.PaintCache();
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
    TextLabel::DrawCentred(dc, wrapped, shape.m_textRect, shape.PaintCache().label);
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
        // Holds brushes, pens and fonts of the toolkit, which must go while it still runs.
        g_aloneCache.reset();
    }

private:
    wxDECLARE_DYNAMIC_CLASS(ShapeMeasuringModule);
};

wxIMPLEMENT_DYNAMIC_CLASS(ShapeMeasuringModule, wxModule);

double Shape::GetDrawingZoom() const
{
    const DrawingSettings* settings = Settings();
    if (!settings || !std::isfinite(settings->m_zoom))
        return 1.0;
    return settings->m_zoom;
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
            gc->DrawRoundedRectangle(r.x, r.y, r.width, r.height, ElementPaint::kCornerRadius);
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
        dc.DrawRoundedRectangle(m_rect, ElementPaint::kCornerRadius);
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
    const wxPoint place = NumberPlace(*this).Point();
    const int x = place.x, y = place.y;
    if (!TextLabel::DrawsDirectly(dc))
    {
        const wxString text = wxString::Format("%d", m_number);
        TextLabel::DrawLine(dc, text, x, y, TextLabel::Extent(dc, text));
        return;
    }
    ShapeTextCache& c = PaintCache();
    const bool sameText = !c.numberText.empty() && c.numberValue == m_number;
    if (!sameText || !TextLabel::Matches(c.numberKey, dc))
    {
        // The shaped number is the text in its font, whatever the zoom: a zoom step leaves it to the text
        // engine to shape again, rather than making it anew.
        if (!sameText || !c.numberKey.valid || !c.numberKey.font.IsSameAs(dc.GetFont()))
            c.numberShaped.reset();
        if (!sameText)
            c.numberText = wxString::Format("%d", m_number);
        c.numberValue = m_number;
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
    TextLabel::SelectFont(dc, m_font, PaintCache().textFont);
}

wxString Shape::WrapText(wxDC& dc, const wxString& text, int width)
{
    if (LineWidths::IsLong(text))
    {
        QuickPieces quick(dc);
        return BreakIntoLines(quick, text, width, nullptr, nullptr);
    }
    const auto extent = [&dc](const wxString& piece) { return TextLabel::Extent(dc, piece); };
    ExactPieces<decltype(extent)> exact(
        extent, dc.GetFont().IsOk() ? int(std::ceil(dc.GetFont().GetFractionalPointSize())) : 12);
    return BreakIntoLines(exact, text, width, nullptr, nullptr);
}

wxString Shape::WrapTextCached(wxDC& dc, const wxString& text, int width)
{
    return WrappedFor(*this, dc, text, width);
}

ShapeTextCache& Shape::PaintCache()
{
    if (const DrawingSettings* settings = Settings())
        return settings->m_paintCaches.For(*this);
    if (!g_aloneCache)
        g_aloneCache = std::make_unique<ShapeTextCache>();
    return *g_aloneCache;
}

void Shape::ForgetPaintCache()
{
    if (const DrawingSettings* settings = Settings())
        settings->m_paintCaches.Forget(this);
}

void Shape::DrawLinkIcon(wxDC& dc)
{
    const wxBitmap& picture = ShapeIcons::LinkPicture();
    if (!picture.IsOk())
        return;
    dc.DrawBitmap(picture, LinkPicturePlace(m_rect, picture.GetSize()).Point(), true);
}

void Shape::DrawNoteIcon(wxDC& dc)
{
    const wxBitmap& picture = ShapeIcons::NotePicture();
    if (!picture.IsOk())
        return;
    dc.DrawBitmap(picture, NotePicturePlace(m_rect, picture.GetSize()).Point(), true);
}

wxSize Shape::MeasureText(const wxString& text, int pointSize)
{
    const int size = FontPointSize(pointSize);
    const bool bold = IsTitle(this);
    const int width = m_rect.width;
    ShapeTextCache& c = PaintCache();
    const bool keep = ElementPaint::CachesEnabled();
    // Works although the DC has no bitmap (IsOk() is false): text extents come from its measuring context.
    wxMemoryDC& dc = MeasuringDc();
    const bool quick = LineWidths::IsLong(text);
    if (!keep || !c.measureWrapValid || width < c.measureFitsFrom || width >= c.measureOverflowsAt ||
        c.measureText != text)
    {
        MeasuringFont startFont(dc, 0, false);
        if (quick)
        {
            QuickPieces pieces(dc);
            c.measureWrapped = BreakIntoLines(pieces, text, width, &c.measureFitsFrom, &c.measureOverflowsAt);
        }
        else
        {
            ExactPieces<MeasuringFont&> pieces(startFont, startFont.PointSize());
            c.measureWrapped = BreakIntoLines(pieces, text, width, &c.measureFitsFrom, &c.measureOverflowsAt);
        }
        c.measureText = text;
        c.measureWrapValid = true;
        c.measureValid = false;
    }
    if (keep && c.measureValid && c.measurePointSize == size && c.measureBold == bold)
        return c.measured;

    MeasuringFont sized(dc, size, bold);
    if (quick)
    {
        sized.Select();
        LineWidths widths(dc);
        c.measured = QuickMultiLineExtent(widths, c.measureWrapped);
    }
    else if (keep)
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

namespace
{

// A picture drawn at a zoom may spread into the device pixels around it.
constexpr long long kPictureBleed = 2;

// A digit is no wider than an em, a line of digits no higher than two, and the number's text may spread
// this far past them at a zoom.
constexpr long long kNumberLineEms = 2;
constexpr long long kNumberBleed = 4;

long long Digits(int number)
{
    long long digits = 1;
    for (long long n = number; n >= 10; n /= 10)
        ++digits;
    return digits;
}

ReachBox PictureReach(const Place& place, const wxSize& picture)
{
    if (picture.x <= 0 || picture.y <= 0)
        return ReachBox();
    ReachBox box{place.x, place.y, place.x + picture.x, place.y + picture.y};
    box.Inflate(kPictureBleed);
    return box;
}

wxSize PictureSize(const wxBitmap& picture)
{
    return picture.IsOk() ? picture.GetSize() : wxSize();
}

} // namespace

ReachBox Shape::DecorationsReach() const
{
    ReachBox box;
    if (HasLink(*this))
    {
        const wxSize picture = PictureSize(ShapeIcons::LinkPicture());
        box.Add(PictureReach(LinkPicturePlace(m_rect, picture), picture));
    }
    if (!m_note.empty())
    {
        const wxSize picture = PictureSize(ShapeIcons::NotePicture());
        box.Add(PictureReach(NotePicturePlace(m_rect, picture), picture));
    }
    if (m_number > 0)
    {
        const Place place = NumberPlace(*this);
        const long long em = TextBounds::Em(FontPointSize(m_numberFontSize));
        box.Add(ReachBox{place.x - kNumberBleed, place.y - kNumberBleed,
                         place.x + Digits(m_number) * em + kNumberBleed,
                         place.y + kNumberLineEms * em + kNumberBleed});
    }
    return box;
}

int Shape::TextPointSize() const
{
    return FontPointSize(m_fontSize);
}

ReachBox Shape::OutlineReach() const
{
    ReachBox box = ElementPaint::FrameReach(ReachBox::FromRect(m_rect),
                                            m_style == STYLE_ROUNDEDRECT ? ElementPaint::kCornerRadius : 0.0);
    box.Add(DecorationsReach());
    return box;
}

ReachBox Shape::TextReach(const TextBounds& text) const
{
    // Wrapped at the element's width and centred in it: no line is wider than the element or than its widest
    // word, and no text has more lines than words and line breaks together.
    const wxRect& r = m_rect;
    const long long cx = (long long)r.x + r.width / 2, cy = (long long)r.y + r.height / 2;
    const long long blockW = std::max<long long>(r.width, text.widestPiece);
    const long long blockH = (text.pieces + text.lines) * text.lineHeight;
    return ReachBox::Around(cx, cy, blockW / 2 + TextBounds::kSlackPx,
                            std::max<long long>(r.height, blockH) / 2 + TextBounds::kSlackPx);
}

ReachBox Shape::RoughReachAt(bool counted, double zoom) const
{
    ReachBox box = OutlineReach();
    if (!m_text.empty())
        box.Add(TextReach(TextBounds::Rough(m_text, TextPointSize(), counted).AtZoom(zoom)));
    return box;
}
