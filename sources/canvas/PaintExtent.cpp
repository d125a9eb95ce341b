#include "canvas/PaintExtent.h"

#include "shapes/Arrow.h"
#include "shapes/Cluster.h"
#include "shapes/ElementClass.h"
#include "shapes/Hex.h"
#include "shapes/Line.h"
#include "shapes/LineWidths.h"
#include "shapes/Shape.h"
#include "shapes/TextKeyedCache.h"
#include "shapes/Title.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/gdicmn.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{

// Texts are measured with an unscaled DC, so sizes come out in model units whatever the zoom; the DC that
// paints may round glyphs differently at other scales, hence the slack.
constexpr double kWidthSlack = 1.15;
constexpr long long kSlackPx = 6;

// Upper bound of a glyph's advance and a line's height, in ems, for the quick test that passes over far
// elements before any text is measured. No font draws a glyph three ems wide.
constexpr double kGlyphEms = 3.0;

// The point size below which the quick bounds stop shrinking with the text, and how many glyphs a tab may
// span (tab stops are set in the toolkit's own font, not the text's).
constexpr int kLeastBoundPoints = 12;
constexpr long long kTabGlyphs = 8;

// Past this many measured texts the cache starts again rather than growing without limit.
constexpr size_t kCacheLimit = 200000;

// The corner radius of rounded rectangles and rounded clusters as drawn.
constexpr long long kCornerRadius = 40;

struct TextMetrics
{
    long long widestPiece = 0; // widest run between spaces and line breaks
    long long widestLine = 0;  // widest run between line breaks
    long long lineHeight = 0;
    long long lines = 1;     // line breaks + 1
    long long pieces = 1;    // runs between spaces and line breaks
    long long widestRow = 0; // counted metrics only: widest run between line feeds, which alone break a row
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

// What decides how far an element's drawing reaches.
enum Kind
{
    kPlain,
    kLine,
    kArrow,
    kCluster,
    kTitle,
    kHex
};

Kind KindOf(const Shape& shape)
{
    switch (ClassOf(shape))
    {
    case ElementClass::Line:
        return kLine;
    case ElementClass::Arrow:
        return kArrow;
    case ElementClass::Cluster:
        return kCluster;
    case ElementClass::Title:
        return kTitle;
    case ElementClass::Hex:
        return kHex;
    default:
        return kPlain; // rectangles, circles and other classes draw in their rectangle
    }
}

// The point size the element's text is drawn at.
int TextPointSize(const Shape& shape, Kind kind)
{
    int size = 12;
    if (kind == kLine || kind == kArrow)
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

// The metrics with the slack for the DC that paints.
TextMetrics Widened(TextMetrics m)
{
    auto widen = [](long long v) { return (long long)std::ceil(v * kWidthSlack) + kSlackPx; };
    m.widestPiece = widen(m.widestPiece);
    m.widestLine = widen(m.widestLine);
    m.lineHeight = widen(m.lineHeight);
    return m;
}

// Metrics at least as large as the measured ones, from counting characters alone: every glyph kGlyphEms wide
// and every line kGlyphEms high. Lines and pieces are counted as Measure counts them, and every other
// character that starts a new line on screen breaks them too: each row drawn is then a line of its own.
TextMetrics Counted(const wxString& text, long long glyph)
{
    TextMetrics m;
    long long line = 0, piece = 0, row = 0, widestLine = 0, widestPiece = 0, widestRow = 0;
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
        }
        else if (ch == ' ')
        {
            widestPiece = std::max(widestPiece, piece);
            piece = 0;
            ++m.pieces;
            ++line;
        }
        else
        {
            piece += span;
            line += span;
        }
    }
    m.widestLine = std::max(widestLine, line) * glyph;
    m.widestPiece = std::max(widestPiece, piece) * glyph;
    m.widestRow = std::max(widestRow, row) * glyph;
    m.lineHeight = glyph;
    return Widened(m);
}

// Metrics at least as large as Counted's, from the text's length alone.
TextMetrics Uncounted(const wxString& text, long long glyph)
{
    const long long length = (long long)text.length();
    TextMetrics m;
    m.widestLine = m.widestPiece = m.widestRow = length * kTabGlyphs * glyph;
    m.lines = m.pieces = length + 1;
    m.lineHeight = glyph;
    return Widened(m);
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
        return m_entries.Get(key, [&] { return Measure(text, font); });
    }

    void Clear()
    {
        m_entries.Clear();
        m_dc.reset();
        m_bitmap.reset();
    }

private:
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
        return Widened(m);
    }

    TextKeyedCache<TextMetrics> m_entries{kCacheLimit};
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

// The largest advance of one glyph and the largest height of one line of the element's text, in model units,
// as the quick bounds assume them. Below a middling size they stop shrinking: glyphs of fallback fonts
// (emoji, other scripts) keep a least size of their own.
long long GlyphBound(const Shape& shape, Kind kind)
{
    return (long long)std::ceil(kGlyphEms * Em(std::max(TextPointSize(shape, kind), kLeastBoundPoints)));
}

// How far an element's number reaches past its rectangle's top left corner area.
long long NumberReach(const Shape& shape)
{
    if (shape.m_number <= 0)
        return 0;
    const long long em = Em(shape.m_numberFontSize);
    return Digits(shape.m_number) * em + 2 * em + 50;
}

// The rectangle the element is drawn in. A title takes the size of its text as it is drawn, before anything
// of it is painted, measured at its width of before (the measurement is kept, so drawing finds it again).
wxRect DrawnRect(const Shape& shape, Kind kind)
{
    if (kind != kTitle)
        return shape.m_rect;
    const wxSize s = const_cast<Shape&>(shape).MeasureText(shape.m_text, shape.m_fontSize);
    return wxRect(shape.m_rect.x, shape.m_rect.y, s.x + 10, s.y + 10);
}

PaintExtent::Box OutlineOf(const Shape& shape, Kind kind);
PaintExtent::Box TextOf(const Shape& shape, Kind kind);

// The outline of the element without its members: its rectangle with the frame, the corner arcs, the icons
// and the number.
PaintExtent::Box OwnOutline(const Shape& shape, Kind kind, const wxRect& r)
{
    PaintExtent::Box box = PaintExtent::FromRect(r);
    if (kind == kHex)
    {
        const Hex& hex = static_cast<const Hex&>(shape);
        if (!hex.m_points.empty())
            box.Add(PointsBox(hex.m_points.data(), hex.m_points.size()));
    }
    // A rounded outline's corner arcs have a radius of 40 whatever the rectangle's size, so on a rectangle
    // smaller than them they reach out of it by up to the radius.
    const bool rounded = (kind == kCluster && shape.m_style == CLUSTER_ROUNDEDRECT) ||
                         (kind == kPlain && shape.m_style == STYLE_ROUNDEDRECT);
    box.Inflate((rounded ? kCornerRadius : 0) + 3); // a selected element's 2 px frame

    const long long cx = (long long)r.x + r.width / 2;
    if (!shape.m_fileName.empty() || !shape.m_url.empty())
        box.Add(PaintExtent::Box{cx - r.width % 2 - 18, (long long)r.y + 7, cx + 18, (long long)r.y + 43});
    if (!shape.m_note.empty())
        box.Add(PaintExtent::Box{cx - 14, (long long)r.y + r.height - 22, cx + 14,
                                 (long long)r.y + r.height + 6});
    if (shape.m_number > 0)
    {
        const long long em = Em(shape.m_numberFontSize);
        box.Add(PaintExtent::Box{cx - 12, (long long)r.y + 18, cx + Digits(shape.m_number) * em + 4,
                                 (long long)r.y + 40 + 2 * em + 4});
    }
    return box;
}

PaintExtent::Box TextBox(const Shape& shape, Kind kind, const TextMetrics& m, const wxRect& r);

// A box that holds everything the element's drawing can reach (its outline and its text, and those of its
// members), and what the exact tests below find for it, worked out without measuring any text: deciding that
// an element lies far from the repainted area must not cost shaping its text.
//
// Counting reads the whole text; with `counted` false the text's length alone stands for every count, which
// gives a larger box still and serves to pass over the many elements far from the area first.
PaintExtent::Box RoughReach(const Shape& shape, Kind kind, bool counted)
{
    using Box = PaintExtent::Box;
    const long long glyph = GlyphBound(shape, kind);
    const TextMetrics m = counted ? Counted(shape.m_text, glyph) : Uncounted(shape.m_text, glyph);
    Box box;
    if (kind == kTitle)
    {
        // A title is drawn in a rectangle of its measured text plus 10 at its anchor. Wrapping breaks lines
        // at spaces only, so no line is longer than one of the text's own, and there are no more lines than
        // pieces; an empty text still has a line's height.
        const long long x = shape.m_rect.x, y = shape.m_rect.y;
        const long long width = 10 + m.widestRow, height = 10 + m.pieces * glyph;
        box = Box{x, y, x + width, y + height};
        box.Inflate(50 + NumberReach(shape)); // frame and icons lie within 50 of the rectangle
        if (!shape.m_text.empty())
        {
            // Centred in the drawn rectangle, which starts at the anchor and is no larger than the above.
            const long long halfW = std::max(width, m.widestLine) / 2 + kSlackPx;
            const long long halfH = std::max(height, m.lines * m.lineHeight) / 2 + kSlackPx;
            box.Add(Box{x - halfW, y - halfH, x + width + halfW, y + height + halfH});
        }
        return box;
    }
    if (kind == kLine || kind == kArrow)
    {
        box = OutlineOf(shape, kind);
    }
    else
    {
        box = OwnOutline(shape, kind, shape.m_rect);
        if (kind == kCluster)
        {
            for (const Shape* member : static_cast<const Cluster&>(shape).m_shapes)
                if (member && member != &shape)
                    box.Add(RoughReach(*member, KindOf(*member), counted));
        }
    }
    if (!shape.m_text.empty())
        box.Add(TextBox(shape, kind, m, shape.m_rect));
    return box;
}

PaintExtent::Box OutlineOf(const Shape& shape, Kind kind)
{
    using Box = PaintExtent::Box;
    if (kind == kLine)
    {
        const Line& line = static_cast<const Line&>(shape);
        const wxPoint ends[2] = {line.m_start, line.m_end};
        Box box = PointsBox(ends, 2);
        const long long width = std::max(line.m_lineWidth, 0);
        box.Inflate(width + std::max<long long>(2 * width, 6) + 3); // pen and end handles
        return box;
    }
    if (kind == kArrow)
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

    Box box = OwnOutline(shape, kind, DrawnRect(shape, kind));
    if (kind == kCluster)
    {
        for (const Shape* member : static_cast<const Cluster&>(shape).m_shapes)
            if (member && member != &shape)
                box.Add(OutlineOf(*member, KindOf(*member)));
    }
    return box;
}

// The reach of a text of metrics m drawn for the element in the rectangle r.
PaintExtent::Box TextBox(const Shape& shape, Kind kind, const TextMetrics& m, const wxRect& r)
{
    using Box = PaintExtent::Box;
    const long long cx = (long long)r.x + r.width / 2, cy = (long long)r.y + r.height / 2;

    if (kind == kLine || kind == kArrow)
    {
        // Labels are drawn unwrapped about a point of the path, up to 20 px off it and turned with it.
        const long long reach = m.widestLine / 2 + m.lines * m.lineHeight + 20 + kSlackPx;
        if (kind == kLine)
        {
            const Line& line = static_cast<const Line&>(shape);
            return Around(((long long)line.m_start.x + line.m_end.x) / 2,
                          ((long long)line.m_start.y + line.m_end.y) / 2, reach + 1, reach + 1);
        }
        const Arrow& arrow = static_cast<const Arrow&>(shape);
        if (arrow.m_arrowStyle == ARROW_CURVE || arrow.m_arrowStyle == ARROW_CURVE_CHORD)
        {
            // Glyphs follow the curve and may run past its ends along the first chord.
            Box box = OutlineOf(shape, kind);
            box.Inflate(m.widestLine + m.lines * m.lineHeight + 20);
            return box;
        }
        const wxPoint a = arrow.m_arrowStyle == ARROW_STAIRS ? arrow.m_routePts[1] : arrow.m_tailPt;
        const wxPoint b = arrow.m_arrowStyle == ARROW_STAIRS ? arrow.m_routePts[2] : arrow.m_headPt;
        return Around(((long long)a.x + b.x) / 2, ((long long)a.y + b.y) / 2, reach + 1, reach + 1);
    }

    if (kind == kTitle)
    {
        const long long halfW = std::max<long long>(r.width, m.widestLine) / 2 + kSlackPx;
        const long long halfH = std::max<long long>(r.height, m.lines * m.lineHeight) / 2 + kSlackPx;
        return Around(cx, cy, halfW, halfH);
    }

    // Wrapped at the element's width: no line is wider than the element or than its widest word, and no text
    // has more lines than words and line breaks together.
    const long long blockW = std::max<long long>(r.width, m.widestPiece);
    const long long blockH = (m.pieces + m.lines) * m.lineHeight;
    if (kind == kCluster)
    {
        // The title of an expanded cluster hangs from its top edge; a collapsed one is centred.
        const long long top = (long long)r.y - blockH - kSlackPx;
        const long long bottom =
            std::max<long long>((long long)r.y + r.height, (long long)r.y + 2 * blockH + 10);
        return Box{cx - blockW / 2 - kSlackPx, top, cx + blockW / 2 + kSlackPx, bottom + kSlackPx};
    }
    return Around(cx, cy, blockW / 2 + kSlackPx, std::max<long long>(r.height, blockH) / 2 + kSlackPx);
}

PaintExtent::Box TextOf(const Shape& shape, Kind kind)
{
    if (shape.m_text.empty())
        return PaintExtent::Box();
    // A long text is laid out from its characters' advances, which the counted bounds hold; measuring it
    // line by line would cost more than drawing it.
    if (LineWidths::IsLong(shape.m_text))
        return TextBox(shape, kind, Counted(shape.m_text, GlyphBound(shape, kind)), DrawnRect(shape, kind));
    const TextMetrics& m = Cache().Get(shape.m_text, TextFont(shape, TextPointSize(shape, kind)));
    return TextBox(shape, kind, m, DrawnRect(shape, kind));
}

// A point every drawing of the line or arrow paints over, whatever its style: its start, or its tail's
// circle.
bool PathStartsIn(const Shape& shape, Kind kind, const PaintExtent::Box& area)
{
    const wxPoint p =
        kind == kLine ? static_cast<const Line&>(shape).m_start : static_cast<const Arrow&>(shape).m_tailPt;
    return p.x >= area.left && p.x <= area.right && p.y >= area.top && p.y <= area.bottom;
}

bool MayReachOf(const Shape& shape, Kind kind, const PaintExtent::Box& area)
{
    // Most elements of a view lie in it, and saying yes for one that paints nothing there only costs its
    // drawing: the element's own rectangle or the start of its path settles those first.
    if (kind == kLine || kind == kArrow ? PathStartsIn(shape, kind, area)
                                        : PaintExtent::FromRect(shape.m_rect).Meets(area))
        return true;
    if (!RoughReach(shape, kind, false).Meets(area) || !RoughReach(shape, kind, true).Meets(area))
        return false;

    if (OutlineOf(shape, kind).Meets(area))
        return true;
    if (!shape.m_text.empty() && TextOf(shape, kind).Meets(area))
        return true;
    if (kind == kCluster)
    {
        for (const Shape* member : static_cast<const Cluster&>(shape).m_shapes)
            if (member && member != &shape && !member->m_text.empty() &&
                MayReachOf(*member, KindOf(*member), area))
                return true;
    }
    return false;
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
    return OutlineOf(shape, KindOf(shape));
}

PaintExtent::Box PaintExtent::Text(const Shape& shape)
{
    return TextOf(shape, KindOf(shape));
}

PaintExtent::Box PaintExtent::Rough(const Shape& shape)
{
    return RoughReach(shape, KindOf(shape), true);
}

bool PaintExtent::MayReach(const Shape& shape, const Box& area)
{
    return MayReachOf(shape, KindOf(shape), area);
}

void PaintExtent::ClearCache()
{
    Cache().Clear();
}
