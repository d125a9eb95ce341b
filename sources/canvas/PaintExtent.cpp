#include "canvas/PaintExtent.h"

#include "shapes/Arrow.h"
#include "shapes/Cluster.h"
#include "shapes/Hex.h"
#include "shapes/Line.h"
#include "shapes/Shape.h"
#include "shapes/Title.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/gdicmn.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>
#include <typeinfo>
#include <unordered_map>

namespace
{

// Texts are measured with an unscaled DC, so sizes come out in model units whatever the zoom; the DC that
// paints may round glyphs differently at other scales, hence the slack.
constexpr double kWidthSlack = 1.15;
constexpr long long kSlackPx = 6;

// Upper bound of a glyph's advance and a line's height, in ems, for the quick test that passes over far
// elements before any text is measured. No font draws a glyph three ems wide.
constexpr double kGlyphEms = 3.0;

// Past this many measured texts the cache starts again rather than growing without limit.
constexpr size_t kCacheLimit = 200000;

// The corner radius of rounded rectangles and rounded clusters as drawn.
constexpr long long kCornerRadius = 40;

struct TextMetrics
{
    long long widestPiece = 0; // widest run between spaces and line breaks
    long long widestLine = 0;  // widest run between line breaks
    long long lineHeight = 0;
    long long lines = 1;  // line breaks + 1
    long long pieces = 1; // runs between spaces and line breaks
};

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

long long Em(int pointSize)
{
    return (long long)std::ceil(std::clamp(pointSize, 1, 1000) * PixelsPerPoint());
}

// The element's class, which decides how it is drawn (its kind name is only what the file calls it): one
// look at its type instead of comparing names.
enum KindIndex
{
    kLine,
    kArrow,
    kCluster,
    kTitle,
    kHex,
    kFlatHex
};
bool Is(const Shape& shape, KindIndex kind)
{
    const std::type_info& type = typeid(shape);
    switch (kind)
    {
    case kLine:
        return type == typeid(Line);
    case kArrow:
        return type == typeid(Arrow);
    case kCluster:
        return type == typeid(Cluster);
    case kTitle:
        return type == typeid(Title);
    case kHex:
    case kFlatHex:
        return type == typeid(Hex);
    }
    return false;
}

// The point size the element's text is drawn at.
int TextPointSize(const Shape& shape)
{
    int size = 12;
    if (Is(shape, kLine) || Is(shape, kArrow))
        size = shape.m_font.IsOk() && shape.m_font.GetPointSize() > 0 ? shape.m_font.GetPointSize() : 12;
    else
        size = Shape::FontPointSize(shape.m_fontSize);
    return std::clamp(size, 1, 1000);
}

bool IsBreak(wxUniChar c)
{
    return c == '\n' || c == '\r';
}

// The font the element's text is drawn in.
wxFont TextFont(const Shape& shape, int pointSize)
{
    wxFont font = shape.m_font.IsOk() ? shape.m_font : *wxSWISS_FONT;
    font.SetPointSize(pointSize);
    return font;
}

class MetricsCache
{
public:
    const TextMetrics& Get(const wxString& text, const wxFont& font)
    {
        wxString key = text;
        // Every element's font is the stock sans-serif one; only size, weight and slant vary.
        key << wxUniChar(0x1F) << font.GetPointSize() << ',' << int(font.GetWeight()) << ','
            << int(font.GetStyle());
        auto found = m_entries.find(key);
        if (found != m_entries.end())
            return found->second;
        if (m_entries.size() >= kCacheLimit)
            m_entries.clear();
        return m_entries.emplace(std::move(key), Measure(text, font)).first->second;
    }

    void Clear()
    {
        m_entries.clear();
        m_dc.reset();
        m_bitmap.reset();
    }

private:
    struct KeyHash
    {
        size_t operator()(const wxString& s) const
        {
            return std::hash<std::wstring_view>()(std::wstring_view(s.wc_str(), s.length()));
        }
    };

    TextMetrics Measure(const wxString& text, const wxFont& font)
    {
        if (!m_dc)
        {
            m_bitmap = std::make_unique<wxBitmap>(1, 1);
            m_dc = std::make_unique<wxMemoryDC>(*m_bitmap);
        }
        m_dc->SetFont(font);
        TextMetrics m;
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
        auto widen = [](long long v) { return (long long)std::ceil(v * kWidthSlack) + kSlackPx; };
        m.widestPiece = widen(m.widestPiece);
        m.widestLine = widen(m.widestLine);
        m.lineHeight = widen(m.lineHeight);
        return m;
    }

    std::unordered_map<wxString, TextMetrics, KeyHash> m_entries;
    std::unique_ptr<wxBitmap> m_bitmap;
    std::unique_ptr<wxMemoryDC> m_dc;
};

MetricsCache& Cache()
{
    // Never destroyed: it holds toolkit objects, and static destructors run after the toolkit has shut down.
    static MetricsCache* cache = new MetricsCache;
    return *cache;
}

PaintExtent::Box Around(long long x, long long y, long long halfWidth, long long halfHeight)
{
    return PaintExtent::Box{x - halfWidth, y - halfHeight, x + halfWidth, y + halfHeight};
}

PaintExtent::Box PointsBox(const wxPoint* points, size_t count)
{
    PaintExtent::Box box;
    for (size_t i = 0; i < count; ++i)
        box.Add(PaintExtent::Box{points[i].x, points[i].y, points[i].x, points[i].y});
    return box;
}

long long Digits(int number)
{
    long long digits = 1;
    for (long long n = number; n >= 10; n /= 10)
        ++digits;
    return digits;
}

// The quick bound of a text's reach from its element's outline: every character a glyph of kGlyphEms, and
// every character on a line of its own.
long long RoughTextReach(const Shape& shape)
{
    if (shape.m_text.empty())
        return 0;
    const long long glyph = (long long)std::ceil(kGlyphEms * Em(TextPointSize(shape)));
    const long long length = (long long)shape.m_text.length() + 2;
    return 2 * length * glyph + 140; // the arrow's control point and label offsets are within the constant
}

// The rectangle the element is drawn in. A title takes the size of its text as it is drawn, before anything
// of it is painted, measured at its width of before (the measurement is kept, so drawing finds it again).
wxRect DrawnRect(const Shape& shape)
{
    if (!Is(shape, kTitle))
        return shape.m_rect;
    const wxSize s = const_cast<Shape&>(shape).MeasureText(shape.m_text, shape.m_fontSize);
    return wxRect(shape.m_rect.x, shape.m_rect.y, s.x + 10, s.y + 10);
}

} // namespace

void PaintExtent::Box::Add(const Box& other)
{
    if (other.right < other.left || other.bottom < other.top)
        return;
    if (right < left || bottom < top)
    {
        *this = other;
        return;
    }
    left = std::min(left, other.left);
    top = std::min(top, other.top);
    right = std::max(right, other.right);
    bottom = std::max(bottom, other.bottom);
}

void PaintExtent::Box::Inflate(long long by)
{
    if (right < left || bottom < top)
        return;
    left -= by;
    top -= by;
    right += by;
    bottom += by;
}

PaintExtent::Box PaintExtent::FromRect(const wxRect& rect)
{
    // Drawn from x to x + width whichever the sign of the width (a file can hold a negative one), and a
    // rectangle of no width or height still paints its frame, a line or a point.
    const long long x1 = rect.x, x2 = (long long)rect.x + rect.width;
    const long long y1 = rect.y, y2 = (long long)rect.y + rect.height;
    return Box{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

PaintExtent::Box PaintExtent::Outline(const Shape& shape)
{
    if (Is(shape, kLine))
    {
        const Line& line = static_cast<const Line&>(shape);
        const wxPoint ends[2] = {line.m_start, line.m_end};
        Box box = PointsBox(ends, 2);
        const long long width = std::max(line.m_lineWidth, 0);
        box.Inflate(width + std::max<long long>(2 * width, 6) + 3); // pen and end handles
        return box;
    }
    if (Is(shape, kArrow))
    {
        const Arrow& arrow = static_cast<const Arrow&>(shape);
        Box box = PointsBox(arrow.m_routePts, 4);
        const wxPoint ends[2] = {arrow.m_tailPt, arrow.m_headPt};
        box.Add(PointsBox(ends, 2));
        const bool curved = arrow.m_arrowStyle == ARROW_CURVE || arrow.m_arrowStyle == ARROW_CURVE_CHORD;
        if (curved)
        {
            // The curve lies inside the triangle of its two ends and its control point.
            const PointD k = arrow.QuadControlPointF(Arrow::kCurveOffset);
            if (std::isfinite(k.x) && std::isfinite(k.y))
                box.Add(Box{(long long)std::floor(k.x), (long long)std::floor(k.y), (long long)std::ceil(k.x),
                            (long long)std::ceil(k.y)});
        }
        // Head strokes reach the head's length from the tip; the tail circle's radius is 5; the pen is 2.
        const double head = std::fabs(arrow.m_headLength);
        box.Inflate((std::isfinite(head) ? (long long)std::min(std::ceil(head), 1e12) : 0) + 10);
        return box;
    }

    const wxRect r = DrawnRect(shape);
    Box box = FromRect(r);
    if (Is(shape, kHex) || Is(shape, kFlatHex))
    {
        const Hex& hex = static_cast<const Hex&>(shape);
        if (!hex.m_points.empty())
            box.Add(PointsBox(hex.m_points.data(), hex.m_points.size()));
    }
    // A rounded outline's corner arcs have a radius of 40 whatever the rectangle's size, so on a rectangle
    // smaller than them they reach out of it by up to the radius.
    const bool rounded = (Is(shape, kCluster) && shape.m_style == CLUSTER_ROUNDEDRECT) ||
                         (!Is(shape, kCluster) && !Is(shape, kTitle) && !Is(shape, kHex) &&
                          !Is(shape, kFlatHex) && shape.m_style == STYLE_ROUNDEDRECT);
    box.Inflate((rounded ? kCornerRadius : 0) + 3); // a selected element's 2 px frame

    const long long cx = (long long)r.x + r.width / 2;
    if (!shape.m_fileName.empty() || !shape.m_url.empty())
        box.Add(Box{cx - r.width % 2 - 18, (long long)r.y + 7, cx + 18, (long long)r.y + 43});
    if (!shape.m_note.empty())
        box.Add(Box{cx - 14, (long long)r.y + r.height - 22, cx + 14, (long long)r.y + r.height + 6});
    if (shape.m_number > 0)
    {
        const long long em = Em(shape.m_numberFontSize);
        box.Add(Box{cx - 12, (long long)r.y + 18, cx + Digits(shape.m_number) * em + 4,
                    (long long)r.y + 40 + 2 * em + 4});
    }

    if (Is(shape, kCluster))
    {
        for (const Shape* member : static_cast<const Cluster&>(shape).m_shapes)
            if (member && member != &shape)
                box.Add(Outline(*member));
    }
    return box;
}

PaintExtent::Box PaintExtent::Text(const Shape& shape)
{
    if (shape.m_text.empty())
        return Box();
    const TextMetrics& m = Cache().Get(shape.m_text, TextFont(shape, TextPointSize(shape)));
    const wxRect r = DrawnRect(shape);
    const long long cx = (long long)r.x + r.width / 2, cy = (long long)r.y + r.height / 2;

    if (Is(shape, kLine) || Is(shape, kArrow))
    {
        // Labels are drawn unwrapped about a point of the path, up to 20 px off it and turned with it.
        const long long reach = m.widestLine / 2 + m.lines * m.lineHeight + 20 + kSlackPx;
        if (Is(shape, kLine))
        {
            const Line& line = static_cast<const Line&>(shape);
            return Around(((long long)line.m_start.x + line.m_end.x) / 2,
                          ((long long)line.m_start.y + line.m_end.y) / 2, reach + 1, reach + 1);
        }
        const Arrow& arrow = static_cast<const Arrow&>(shape);
        if (arrow.m_arrowStyle == ARROW_CURVE || arrow.m_arrowStyle == ARROW_CURVE_CHORD)
        {
            // Glyphs follow the curve and may run past its ends along the first chord.
            Box box = Outline(shape);
            box.Inflate(m.widestLine + m.lines * m.lineHeight + 20);
            return box;
        }
        const wxPoint a = arrow.m_arrowStyle == ARROW_STAIRS ? arrow.m_routePts[1] : arrow.m_tailPt;
        const wxPoint b = arrow.m_arrowStyle == ARROW_STAIRS ? arrow.m_routePts[2] : arrow.m_headPt;
        return Around(((long long)a.x + b.x) / 2, ((long long)a.y + b.y) / 2, reach + 1, reach + 1);
    }

    if (Is(shape, kTitle))
    {
        const long long halfW = std::max<long long>(r.width, m.widestLine) / 2 + kSlackPx;
        const long long halfH = std::max<long long>(r.height, m.lines * m.lineHeight) / 2 + kSlackPx;
        return Around(cx, cy, halfW, halfH);
    }

    // Wrapped at the element's width: no line is wider than the element or than its widest word, and no text
    // has more lines than words and line breaks together.
    const long long blockW = std::max<long long>(r.width, m.widestPiece);
    const long long blockH = (m.pieces + m.lines) * m.lineHeight;
    if (Is(shape, kCluster))
    {
        // The title of an expanded cluster hangs from its top edge; a collapsed one is centred.
        const long long top = (long long)r.y - blockH - kSlackPx;
        const long long bottom =
            std::max<long long>((long long)r.y + r.height, (long long)r.y + 2 * blockH + 10);
        return Box{cx - blockW / 2 - kSlackPx, top, cx + blockW / 2 + kSlackPx, bottom + kSlackPx};
    }
    return Around(cx, cy, blockW / 2 + kSlackPx, std::max<long long>(r.height, blockH) / 2 + kSlackPx);
}

bool PaintExtent::MayReach(const Shape& shape, const Box& area)
{
    const Box outline = Outline(shape);
    if (outline.Meets(area))
        return true;
    const bool isCluster = Is(shape, kCluster);
    if (!shape.m_text.empty())
    {
        Box rough = outline;
        rough.Inflate(RoughTextReach(shape));
        if (rough.Meets(area) && Text(shape).Meets(area))
            return true;
    }
    if (isCluster)
    {
        for (const Shape* member : static_cast<const Cluster&>(shape).m_shapes)
            if (member && member != &shape && !member->m_text.empty() && MayReach(*member, area))
                return true;
    }
    return false;
}

void PaintExtent::ClearCache()
{
    Cache().Clear();
}
