#include "shapes/TextBounds.h"

#include "shapes/LineWidths.h"
#include "shapes/TextKeyedCache.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/font.h>
#include <wx/gdicmn.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{

// The painting DC may draw a measured text this much wider than the unscaled DC measures it.
constexpr double kWidthSlack = 1.15;

// Upper bound of a glyph's advance and a line's height, in ems, for the counted bounds. No font draws a
// glyph three ems wide.
constexpr double kGlyphEms = 3.0;

// The point size below which the counted bounds stop shrinking with the text (glyphs of fallback fonts,
// emoji and other scripts, keep a least size of their own), and how many glyphs a tab may span (tab stops
// are set in the toolkit's own font, not the text's).
constexpr int kLeastBoundPoints = 12;
constexpr long long kTabGlyphs = 8;

// Past this many measured texts the cache starts again rather than growing without limit.
constexpr size_t kCacheLimit = 200000;

double PixelsPerPoint()
{
    static double value = 0.0;
    if (value <= 0.0)
    {
        const wxSize ppi = wxGetDisplayPPI();
        value = (ppi.y > 0 ? ppi.y : 96) / 72.0;
    }
    return value;
}

bool IsBreak(wxUniChar c)
{
    return c == '\n' || c == '\r';
}

// The other characters that start a new row on screen.
bool IsRowBreak(wxUniChar c)
{
    return c == '\v' || c == '\f' || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// The bounds with the slack for the DC that paints.
TextBounds Widened(TextBounds m)
{
    auto widen = [](long long v) { return (long long)std::ceil(v * kWidthSlack) + TextBounds::kSlackPx; };
    m.widestPiece = widen(m.widestPiece);
    m.widestLine = widen(m.widestLine);
    m.lineHeight = widen(m.lineHeight);
    m.allLines = widen(m.allLines);
    return m;
}

class MeasuredCache
{
public:
    const TextBounds& Get(const wxString& text, const wxFont& font)
    {
        wxString key = text;
        // Every element's font is the stock sans-serif one; only size, weight and slant vary.
        key << wxUniChar(0x1F) << font.GetPointSize() << ',' << int(font.GetWeight()) << ','
            << int(font.GetStyle());
        return m_entries.Get(key, [&] { return Measure(text, font); });
    }

    void Clear()
    {
        m_entries.Clear();
        m_dc.reset();
        m_bitmap.reset();
    }

private:
    TextBounds Measure(const wxString& text, const wxFont& font)
    {
        if (!m_dc)
        {
            m_bitmap = std::make_unique<wxBitmap>(1, 1);
            m_dc = std::make_unique<wxMemoryDC>(*m_bitmap);
        }
        m_dc->SetFont(font);
        TextBounds m;
        wxCoord w = 0, h = 0;
        m_dc->GetTextExtent("Hg", &w, &h);
        m.lineHeight = h;
        wxString line, piece;
        auto endPiece = [&]()
        {
            if (!piece.empty())
            {
                m_dc->GetTextExtent(piece, &w, &h);
                m.widestPiece = std::max<long long>(m.widestPiece, w);
                m.pieceGlyphs = std::max<long long>(m.pieceGlyphs, (long long)piece.length());
                m.lineHeight = std::max<long long>(m.lineHeight, h);
                piece.clear();
            }
        };
        auto endLine = [&]()
        {
            endPiece();
            if (!line.empty())
            {
                m_dc->GetTextExtent(line, &w, &h);
                m.widestLine = std::max<long long>(m.widestLine, w);
                m.allLines += RunWidth(line, w);
                m.lineGlyphs = std::max<long long>(m.lineGlyphs, (long long)line.length());
                m.lineHeight = std::max<long long>(m.lineHeight, h);
                line.clear();
            }
        };
        for (wxUniChar c : text)
        {
            if (IsBreak(c))
            {
                endLine();
                ++m.lines;
                ++m.pieces;
            }
            else if (c == ' ')
            {
                endPiece();
                ++m.pieces;
                line += c;
            }
            else
            {
                piece += c;
                line += c;
            }
        }
        endLine();
        m.allGlyphs = (long long)text.length();
        return Widened(m);
    }

    // The width of a line laid out in one run: its own, or where characters in it start new rows, the
    // rows' widths together.
    long long RunWidth(const wxString& line, long long whole)
    {
        if (std::none_of(line.begin(), line.end(), IsRowBreak))
            return whole;
        long long sum = 0;
        wxString row;
        wxCoord w = 0, h = 0;
        for (wxString::const_iterator c = line.begin();; ++c)
        {
            if (c == line.end() || IsRowBreak(*c))
            {
                m_dc->GetTextExtent(row, &w, &h);
                sum += w;
                row.clear();
                if (c == line.end())
                    break;
            }
            else
            {
                row += *c;
            }
        }
        return sum;
    }

    TextKeyedCache<TextBounds> m_entries{kCacheLimit};
    std::unique_ptr<wxBitmap> m_bitmap;
    std::unique_ptr<wxMemoryDC> m_dc;
};

MeasuredCache& Cache()
{
    // Never destroyed: it holds toolkit objects, and static destructors run after the toolkit has shut down.
    static MeasuredCache* cache = new MeasuredCache;
    return *cache;
}

} // namespace

bool TextBounds::IsMeasurable(const wxString& text)
{
    return !LineWidths::IsLong(text) && text.find('\t') == wxString::npos;
}

TextBounds TextBounds::Measured(const wxString& text, const wxFont& font)
{
    return Cache().Get(text, font);
}

TextBounds TextBounds::Counted(const wxString& text, int pointSize)
{
    const long long glyph = GlyphBound(pointSize);
    TextBounds m;
    long long line = 0, piece = 0, row = 0, widestLine = 0, widestPiece = 0, widestRow = 0, allLines = 0;
    const wxStringCharType* c = text.wx_str();
    for (size_t i = 0, n = text.length(); i < n; ++i)
    {
        const wxStringCharType ch = c[i];
        const long long span = ch == '\t' ? kTabGlyphs : 1;
        if (ch == '\n')
        {
            widestRow = std::max(widestRow, row);
            row = 0;
        }
        else
        {
            row += span;
        }
        if (ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f' || ch == 0x85 || ch == 0x2028 ||
            ch == 0x2029)
        {
            widestLine = std::max(widestLine, line);
            widestPiece = std::max(widestPiece, piece);
            line = piece = 0;
            ++m.lines;
            ++m.pieces;
            ++allLines;
        }
        else if (ch == ' ')
        {
            widestPiece = std::max(widestPiece, piece);
            piece = 0;
            ++m.pieces;
            ++line;
            ++allLines;
        }
        else
        {
            piece += span;
            line += span;
            allLines += span;
        }
    }
    m.widestLine = std::max(widestLine, line) * glyph;
    m.widestPiece = std::max(widestPiece, piece) * glyph;
    m.widestRow = std::max(widestRow, row) * glyph;
    m.allLines = allLines * glyph;
    m.pieceGlyphs = std::max(widestPiece, piece);
    m.lineGlyphs = std::max(widestLine, line);
    m.allGlyphs = allLines;
    m.lineHeight = glyph;
    return Widened(m);
}

TextBounds TextBounds::Uncounted(const wxString& text, int pointSize)
{
    const long long glyph = GlyphBound(pointSize);
    const long long length = (long long)text.length();
    TextBounds m;
    m.widestLine = m.widestPiece = m.widestRow = m.allLines = length * kTabGlyphs * glyph;
    m.pieceGlyphs = m.lineGlyphs = m.allGlyphs = length * kTabGlyphs;
    m.lines = m.pieces = length + 1;
    m.lineHeight = glyph;
    return Widened(m);
}

TextBounds TextBounds::Rough(const wxString& text, int pointSize, bool counted)
{
    return counted ? Counted(text, pointSize) : Uncounted(text, pointSize);
}

TextBounds TextBounds::AtZoom(double zoom) const
{
    if (!(zoom > 0.0) || !std::isfinite(zoom))
        zoom = 1.0;
    const double perGlyph = 0.5 / zoom + 0.5;
    const auto grow = [perGlyph](long long glyphs) { return (long long)std::ceil(glyphs * perGlyph); };
    TextBounds m = *this;
    m.widestPiece += grow(pieceGlyphs);
    m.widestLine += grow(lineGlyphs);
    m.allLines += grow(allGlyphs);
    m.lineHeight += (long long)std::ceil(1.0 / zoom + 1.0);
    return m;
}

long long TextBounds::Em(int pointSize)
{
    return (long long)std::ceil(std::clamp(pointSize, 1, 1000) * PixelsPerPoint());
}

long long TextBounds::GlyphBound(int pointSize)
{
    return (long long)std::ceil(kGlyphEms * Em(std::max(pointSize, kLeastBoundPoints)));
}

void TextBounds::ClearCache()
{
    Cache().Clear();
}
