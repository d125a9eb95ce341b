#include "shapes/TextLabel.h"

#include "shapes/ElementPaint.h"
#include "shapes/LineWidths.h"
#include "shapes/TextKeyedCache.h"

#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/fontutil.h>
#include <wx/graphics.h>
#include <wx/module.h>

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{

// Owners of the text engine's and the drawing library's objects, each freed the library's way.
template <auto Free> struct FreedBy
{
    template <typename T> void operator()(T* object) const { Free(object); }
};
template <typename T> using GObjectHolder = std::unique_ptr<T, FreedBy<g_object_unref>>;
using LayoutIterHolder = std::unique_ptr<PangoLayoutIter, FreedBy<pango_layout_iter_free>>;
using FontDescriptionHolder = std::unique_ptr<PangoFontDescription, FreedBy<pango_font_description_free>>;
using ScaledFontHolder = std::unique_ptr<cairo_scaled_font_t, FreedBy<cairo_scaled_font_destroy>>;
using FontOptionsHolder = std::unique_ptr<cairo_font_options_t, FreedBy<cairo_font_options_destroy>>;

// The drawing context behind a graphics context: on this toolkit every graphics context draws with cairo.
cairo_t* CairoOf(wxGraphicsContext& gc)
{
    return static_cast<cairo_t*>(gc.GetNativeContext());
}

// One shaping context serves every kept line. Brought up to date with the drawing context before each
// drawing, it tells the kept lines to shape again when the scale or the font options changed; a fresh
// context made for each drawing, as the graphics context's own text drawing makes, is in the same state.
GObjectHolder<PangoContext> g_shapingContext;

// What the shaping context was last brought up to date with. Bringing it up to date tells every kept line to
// shape again even when nothing changed, so it is done only when the drawing context's key changed.
ShapingKey g_shapingState;
FontOptionsHolder g_contextOptions;
FontOptionsHolder g_surfaceOptions;
// Counts the shaping context's states: glyphs read from a line shaped in another state are read again.
unsigned g_shapingGeneration = 0;

// One run of a kept line: its font and its glyphs, placed as the renderer places them relative to where the
// text is drawn.
struct KeptRun
{
    ScaledFontHolder scaledFont;
    double baseX = 0.0, baseY = 0.0;   // the run's origin, from the layout's top-left
    std::vector<cairo_glyph_t> glyphs; // x and y from the run's origin
    std::vector<bool> ownY;            // whether a glyph sits off the baseline
};

// A line shaped for drawing: its layout, and the glyph runs read from it in one state of the shaping context
// (none when the line has something the plain glyph drawing below does not draw as the renderer would).
struct KeptLine
{
    // A line drawn under its own transformation (a rotated one) has a shaping context of its own, brought up
    // to date with the drawing context when its key changes.
    GObjectHolder<PangoContext> ownContext;
    GObjectHolder<PangoLayout> layout;
    ShapingKey ownState;
    unsigned generation = 0;
    bool read = false;
    bool usable = false;
    std::vector<KeptRun> runs;
};

// Reads the runs of a line's layout the way the renderer walks them: lines at their logical left and
// baseline, runs one after another by their width, each glyph at its advance and offsets. False when the
// layout has what the plain glyph drawing would not draw as the renderer does.
bool ReadRuns(KeptLine& line)
{
    line.runs.clear();
    const LayoutIterHolder iter(pango_layout_get_iter(line.layout.get()));
    if (!iter)
        return false;
    bool usable = true;
    do
    {
        const PangoLayoutLine* layoutLine = pango_layout_iter_get_line_readonly(iter.get());
        PangoRectangle logical{0, 0, 0, 0};
        pango_layout_iter_get_line_extents(iter.get(), nullptr, &logical);
        const int baseline = pango_layout_iter_get_baseline(iter.get());
        if (!layoutLine)
        {
            usable = false;
            break;
        }
        // Summed in 64 bits: a run of millions of glyphs passes what an int holds.
        long long advance = 0;
        for (const GSList* each = layoutLine->runs; each && usable; each = each->next)
        {
            const auto* run = static_cast<const PangoGlyphItem*>(each->data);
            if (!run || !run->item || !run->glyphs || run->item->analysis.extra_attrs ||
                (run->item->analysis.flags & PANGO_ANALYSIS_FLAG_CENTERED_BASELINE) || run->y_offset != 0 ||
                run->start_x_offset != 0 || run->end_x_offset != 0)
            {
                usable = false;
                break;
            }
            PangoFont* font = run->item->analysis.font;
            cairo_scaled_font_t* scaledFont =
                font ? pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font)) : nullptr;
            if (!scaledFont || cairo_scaled_font_status(scaledFont) != CAIRO_STATUS_SUCCESS)
            {
                usable = false;
                break;
            }
            KeptRun kept;
            kept.scaledFont.reset(cairo_scaled_font_reference(scaledFont));
            kept.baseX = double(logical.x + advance) / PANGO_SCALE;
            kept.baseY = double(baseline) / PANGO_SCALE;
            long long position = 0;
            for (int k = 0; k < run->glyphs->num_glyphs; ++k)
            {
                const PangoGlyphInfo& glyph = run->glyphs->glyphs[k];
                if (glyph.glyph != PANGO_GLYPH_EMPTY)
                {
                    if (glyph.glyph & PANGO_GLYPH_UNKNOWN_FLAG)
                        usable = false; // drawn as a box with its code
                    kept.glyphs.push_back(
                        cairo_glyph_t{glyph.glyph, double(position + glyph.geometry.x_offset) / PANGO_SCALE,
                                      double(glyph.geometry.y_offset) / PANGO_SCALE});
                    kept.ownY.push_back(glyph.geometry.y_offset != 0);
                }
                position += glyph.geometry.width;
            }
            // The renderer places the next run by the engine's own sum of the advances, which it keeps in an
            // int: a run past that is left to the renderer.
            if (position > std::numeric_limits<int>::max())
            {
                usable = false;
            }
            else
            {
                wxASSERT_MSG(position == pango_glyph_string_get_width(run->glyphs),
                             "a run's glyph advances add up to other than its width");
            }
            advance += position;
            line.runs.push_back(std::move(kept));
        }
    } while (usable && pango_layout_iter_next_line(iter.get()));
    if (!usable)
        line.runs.clear();
    return usable;
}

// Draws the kept runs as the renderer draws a layout at the current point: each run in its own saved state
// with its font, and the current point put back afterwards.
void ShowRuns(cairo_t* cairo, const KeptLine& line)
{
    double originX = 0.0, originY = 0.0;
    cairo_get_current_point(cairo, &originX, &originY);
    thread_local std::vector<cairo_glyph_t> placed;
    for (const KeptRun& run : line.runs)
    {
        const double baseX = originX + run.baseX;
        const double baseY = originY + run.baseY;
        placed.resize(run.glyphs.size());
        for (std::size_t k = 0; k < run.glyphs.size(); ++k)
        {
            placed[k].index = run.glyphs[k].index;
            placed[k].x = baseX + run.glyphs[k].x;
            placed[k].y = run.ownY[k] ? baseY + run.glyphs[k].y : baseY;
        }
        cairo_save(cairo);
        cairo_set_scaled_font(cairo, run.scaledFont.get());
        cairo_show_glyphs(cairo, placed.data(), int(placed.size()));
        cairo_restore(cairo);
    }
    cairo_move_to(cairo, originX, originY);
}

ShapingKey ReadKey(cairo_t* cairo)
{
    if (!g_contextOptions)
    {
        g_contextOptions.reset(cairo_font_options_create());
        g_surfaceOptions.reset(cairo_font_options_create());
    }
    ShapingKey key;
    cairo_matrix_t matrix;
    cairo_get_matrix(cairo, &matrix);
    // The translation does not matter to shaping.
    key.matrix[0] = matrix.xx;
    key.matrix[1] = matrix.yx;
    key.matrix[2] = matrix.xy;
    key.matrix[3] = matrix.yy;
    cairo_get_font_options(cairo, g_contextOptions.get());
    key.options = cairo_font_options_hash(g_contextOptions.get());
    cairo_surface_get_font_options(cairo_get_target(cairo), g_surfaceOptions.get());
    key.surfaceOptions = cairo_font_options_hash(g_surfaceOptions.get());
    key.valid = true;
    return key;
}

// A line of text laid out in context in a font description. Null when the text cannot be converted.
std::shared_ptr<KeptLine> NewKeptLine(PangoContext* context, const PangoFontDescription* description,
                                      const wxString& text)
{
    const wxScopedCharBuffer data = text.utf8_str();
    if (!data)
        return nullptr;
    auto line = std::make_shared<KeptLine>();
    line->layout.reset(pango_layout_new(context));
    pango_layout_set_font_description(line->layout.get(), description);
    pango_layout_set_text(line->layout.get(), data, int(data.length()));
    return line;
}

// Lines shaped in the shaping context, kept by their font's description and their text: elements that show
// the same text in the same font share one, so each is shaped once however many elements show it. A line is
// shaped again by the text engine itself when the shaping context changes. Past a limit the oldest shared
// line goes for each new one (the elements keep theirs), one at a time so that no paint frees them all.
class SharedLines
{
public:
    std::shared_ptr<KeptLine> Of(const wxFont& font, const PangoFontDescription* description,
                                 const wxString& text)
    {
        if (text.length() > kMostSharedChars)
            return NewKeptLine(g_shapingContext.get(), description, text);
        // The fonts met last keep their descriptions, the last one first: elements are drawn in a few fonts.
        std::size_t k = 0;
        while (k < m_fonts.size() && m_fonts[k].first.IsOk() && !m_fonts[k].first.IsSameAs(font))
            ++k;
        if (k == m_fonts.size() || !m_fonts[k].first.IsOk())
        {
            k = std::min(k, m_fonts.size() - 1);
            m_fonts[k] = {font, font.GetNativeFontInfoDesc()};
        }
        std::rotate(m_fonts.begin(), m_fonts.begin() + k, m_fonts.begin() + k + 1);
        m_key = m_fonts[0].second;
        m_key << wxUniChar(0x1F) << text;
        // A line someone still holds is found first: elements keep their lines over a zoom step, while the
        // lines kept here for sharing are far fewer than the texts of a large view. Found again, a line is
        // shaped again by the text engine rather than made anew.
        std::weak_ptr<KeptLine>& held = m_held[m_key];
        if (std::shared_ptr<KeptLine> line = held.lock())
            return line;
        std::shared_ptr<KeptLine> line =
            m_lines.Get(m_key, [&] { return NewKeptLine(g_shapingContext.get(), description, text); });
        held = line;
        if (m_held.size() > kMostHeld)
        {
            // The lines nobody holds any more go; when most are still held, all go, so that the table is
            // swept again only after it has grown by a quarter of its limit.
            for (auto it = m_held.begin(); it != m_held.end();)
                it = it->second.expired() ? m_held.erase(it) : std::next(it);
            if (m_held.size() > kMostHeld / 4 * 3)
                m_held.clear();
        }
        return line;
    }

    void Clear()
    {
        m_lines.Clear();
        m_held.clear();
        m_fonts = {};
    }

private:
    static constexpr std::size_t kMostSharedChars = 256;
    static constexpr std::size_t kMostHeld = 40000;
    TextKeyedCache<std::shared_ptr<KeptLine>> m_lines{3000, true};
    std::unordered_map<wxString, std::weak_ptr<KeptLine>, wxStringHash, wxStringEqual> m_held;
    std::array<std::pair<wxFont, wxString>, 4> m_fonts;
    wxString m_key;
};

SharedLines g_sharedLines;

// The kept line of text in dc's font, its layout made in the shaping context brought up to date with the
// graphics context first, as the graphics context's own text drawing and measuring make theirs. Null when
// it cannot.
KeptLine* ShapeLine(wxDC& dc, wxGraphicsContext& gc, const wxString& text, std::shared_ptr<void>& shaped)
{
    const wxFont& font = dc.GetFont();
    if (!font.IsOk() || font.GetUnderlined() || font.GetStrikethrough())
        return nullptr;
    const wxNativeFontInfo* info = font.GetNativeFontInfo();
    cairo_t* cairo = CairoOf(gc);
    if (!info || !info->description || !cairo)
        return nullptr;
    const ShapingKey state = ReadKey(cairo);
    if (!g_shapingContext)
    {
        g_shapingContext.reset(pango_cairo_create_context(cairo));
        ++g_shapingGeneration;
    }
    else if (!(state == g_shapingState))
    {
        pango_cairo_update_context(cairo, g_shapingContext.get());
        ++g_shapingGeneration;
    }
    g_shapingState = state;
    if (!shaped)
        shaped = g_sharedLines.Of(font, info->description, text);
    return static_cast<KeptLine*>(shaped.get());
}

void SetSource(cairo_t* cairo, const wxColour& colour)
{
    cairo_set_source_rgba(cairo, colour.Red() / 255.0, colour.Green() / 255.0, colour.Blue() / 255.0,
                          colour.Alpha() / 255.0);
}

// Draws text as the graphics context's own text drawing does (the font's colour as source, a layout of the
// text in the font's description, shown at x, y), with the layout and its glyphs kept in shaped. False when
// it cannot.
bool DrawShaped(wxDC& dc, wxGraphicsContext& gc, const wxString& text, int x, int y,
                std::shared_ptr<void>& shaped)
{
    const wxColour colour = dc.GetTextForeground();
    if (!colour.IsOk())
        return false;
    KeptLine* kept = ShapeLine(dc, gc, text, shaped);
    if (!kept)
        return false;
    cairo_t* cairo = CairoOf(gc);
    KeptLine& line = *kept;
    SetSource(cairo, colour);
    cairo_move_to(cairo, x, y);
    // A target that keeps the text with its glyphs (a PDF) gets them through the renderer, which hands it
    // both.
    if (!cairo_surface_has_show_text_glyphs(cairo_get_target(cairo)))
    {
        if (!line.read || line.generation != g_shapingGeneration)
        {
            line.usable = ReadRuns(line);
            line.generation = g_shapingGeneration;
            line.read = true;
        }
        if (line.usable)
        {
            ShowRuns(cairo, line);
            return true;
        }
    }
    pango_cairo_show_layout(cairo, line.layout.get());
    return true;
}

// The text engine makes the font of a text at the text's point size times the square of the drawing
// context's scale (12 pt on a context scaled 66.25 times is asked of it as 52,668.75 pt), and FreeType makes
// no font of more than 65,535 pixels per em. A font asked past that fails, and its face then stays failed for
// every later text set in it at any size, the menus' and the status bar's included, until the program ends.
// What the engine is asked for stays well below the limit, with room for screens of up to 384 dots per inch.
constexpr double kEngineEmLimitPx = 16000.0;
constexpr double kPixelsPerPoint = 96.0 / 72.0;

// The scale of a drawing context's matrix as the text engine takes it; 1 where it cannot be read.
double ContextScale(cairo_t* cairo)
{
    if (!cairo)
        return 1.0;
    cairo_matrix_t m;
    cairo_get_matrix(cairo, &m);
    const double scale = std::sqrt(std::fabs(m.xx * m.yy - m.xy * m.yx));
    return std::isfinite(scale) && scale > 0.0 ? scale : 1.0;
}

TextLabel::Route RouteFor(double points, double scale)
{
    if (!(points > 0.0) || !std::isfinite(points))
        return TextLabel::Route::Context;
    const double deviceEm = points * kPixelsPerPoint * scale;
    if (deviceEm * scale <= kEngineEmLimitPx)
        return TextLabel::Route::Context;
    return deviceEm <= kEngineEmLimitPx ? TextLabel::Route::Device : TextLabel::Route::None;
}

// Runs use(cairo, layout) on a layout of text in font grown `grow` times, made for cairo with the scale of
// its matrix taken out and its origin moved to the point (x, y) of its user space, so that the engine makes
// the font at the size the device shows; cairo's state is put back afterwards. False when it cannot.
template <typename Use>
bool WithDeviceLayout(wxGraphicsContext& gc, const wxFont& font, const wxString& text, double x, double y,
                      double grow, Use&& use)
{
    cairo_t* cairo = CairoOf(gc);
    const wxNativeFontInfo* info = font.IsOk() ? font.GetNativeFontInfo() : nullptr;
    if (!cairo || !info || !info->description || !(grow > 0.0))
        return false;
    const wxScopedCharBuffer data = text.utf8_str();
    if (!data)
        return false;
    const double scale = ContextScale(cairo);
    cairo_matrix_t m;
    cairo_get_matrix(cairo, &m);
    double deviceX = x, deviceY = y;
    cairo_user_to_device(cairo, &deviceX, &deviceY);
    cairo_matrix_t unscaled;
    cairo_matrix_init(&unscaled, m.xx / scale, m.yx / scale, m.xy / scale, m.yy / scale, deviceX, deviceY);
    cairo_save(cairo);
    cairo_set_matrix(cairo, &unscaled);
    {
        const GObjectHolder<PangoContext> context(pango_cairo_create_context(cairo));
        const FontDescriptionHolder description(pango_font_description_copy(info->description));
        const int size = pango_font_description_get_size(description.get());
        if (pango_font_description_get_size_is_absolute(description.get()))
            pango_font_description_set_absolute_size(description.get(), size * grow);
        else
            pango_font_description_set_size(description.get(), int(std::lround(size * grow)));
        const GObjectHolder<PangoLayout> layout(pango_layout_new(context.get()));
        pango_layout_set_font_description(layout.get(), description.get());
        pango_layout_set_text(layout.get(), data, int(data.length()));
        use(cairo, layout.get());
    }
    cairo_restore(cairo);
    return true;
}

// How much a text in font is grown to be laid out in device units on gc: by the context's scale, and never
// past the engine's limit.
double DeviceGrowth(wxGraphicsContext& gc, const wxFont& font)
{
    const double scale = ContextScale(CairoOf(gc));
    const double points = font.IsOk() ? font.GetFractionalPointSize() : 0.0;
    if (!(points > 0.0))
        return scale;
    return std::min(scale, kEngineEmLimitPx / (points * kPixelsPerPoint));
}

// The extent of a text too large for gc's own measuring, in gc's user units: laid out in device units (at
// the engine's limit where the device size lies past it, and scaled up from there).
void DeviceExtent(wxGraphicsContext& gc, const wxFont& font, const wxString& text, double* width,
                  double* height)
{
    const double grow = DeviceGrowth(gc, font);
    int w = 0, h = 0;
    if (!WithDeviceLayout(gc, font, text, 0.0, 0.0, grow,
                          [&w, &h](cairo_t*, PangoLayout* layout)
                          { pango_layout_get_pixel_size(layout, &w, &h); }))
    {
        // Where the text cannot be laid out: as wide as an em per character and an em and a fifth high.
        const double em = (font.IsOk() ? font.GetFractionalPointSize() : 12.0) * kPixelsPerPoint;
        w = int(std::min(double(text.length()) * em * grow, 1e9));
        h = int(em * 1.2 * grow);
    }
    if (width)
        *width = w / grow;
    if (height)
        *height = h / grow;
}

// Draws a text too large for gc's own drawing in device units, where its size is one the engine can make.
void DrawInDeviceUnits(wxGraphicsContext& gc, const wxFont& font, const wxColour& colour,
                       const wxString& text, double x, double y)
{
    if (text.empty() || !colour.IsOk() || TextLabel::RouteOf(gc, font) != TextLabel::Route::Device)
        return;
    const double grow = ContextScale(CairoOf(gc));
    WithDeviceLayout(gc, font, text, x, y, grow,
                     [&colour](cairo_t* cairo, PangoLayout* layout)
                     {
                         SetSource(cairo, colour);
                         cairo_move_to(cairo, 0.0, 0.0);
                         pango_cairo_show_layout(cairo, layout);
                     });
}

// One font object for each font description met, for TextLabel::SelectFont.
class SharedFonts
{
public:
    const wxFont& Of(const wxFont& font)
    {
        // The description names family, style, weight, stretch and size; underlining and striking through are
        // kept beside it.
        m_key = font.GetNativeFontInfoDesc();
        m_key << wxUniChar(0x1F) << int(font.GetUnderlined()) << int(font.GetStrikethrough());
        return m_fonts.Get(m_key, [&font] { return font; });
    }

    void Clear() { m_fonts.Clear(); }

private:
    TextKeyedCache<wxFont> m_fonts{1000};
    wxString m_key;
};

SharedFonts g_sharedFonts;

void ReadScales(wxDC& dc, double& userX, double& userY, double& logicalX, double& logicalY)
{
    dc.GetUserScale(&userX, &userY);
    dc.GetLogicalScale(&logicalX, &logicalY);
}

const std::type_info* KindOf(wxDC& dc)
{
    return dc.GetImpl() ? &typeid(*dc.GetImpl()) : nullptr;
}

// The fonts whose descriptions ReadFont read last, the last one first, each held so that its object cannot
// change or go: reading a description asks the text engine for the family and face, and drawing an element
// reads the same few fonts (its text's, its number's) over and over.
std::array<TextDcKey, 4> g_fontsRead;

void CopyFontFields(TextDcKey& to, const TextDcKey& from)
{
    to.font = from.font;
    to.pointSize = from.pointSize;
    to.family = from.family;
    to.style = from.style;
    to.weight = from.weight;
    to.underlined = from.underlined;
    to.strikethrough = from.strikethrough;
    to.faceName = from.faceName;
}

void ReadFont(TextDcKey& key, const wxFont& font)
{
    for (std::size_t k = 0; k < g_fontsRead.size() && g_fontsRead[k].valid; ++k)
    {
        if (!g_fontsRead[k].font.IsSameAs(font))
            continue;
        std::rotate(g_fontsRead.begin(), g_fontsRead.begin() + k, g_fontsRead.begin() + k + 1);
        CopyFontFields(key, g_fontsRead[0]);
        return;
    }
    key.font = font;
    const bool ok = font.IsOk();
    key.pointSize = ok ? font.GetFractionalPointSize() : 0.0;
    key.family = ok ? font.GetFamily() : 0;
    key.style = ok ? font.GetStyle() : 0;
    key.weight = ok ? font.GetNumericWeight() : 0;
    key.underlined = ok && font.GetUnderlined();
    key.strikethrough = ok && font.GetStrikethrough();
    key.faceName = ok ? font.GetFaceName() : wxString();
    if (ok)
    {
        std::move_backward(g_fontsRead.begin(), g_fontsRead.end() - 1, g_fontsRead.end());
        g_fontsRead[0] = TextDcKey();
        CopyFontFields(g_fontsRead[0], key);
        g_fontsRead[0].valid = true;
    }
}

bool SameFont(const TextDcKey& key, const wxFont& font)
{
    TextDcKey other;
    ReadFont(other, font);
    return key.pointSize == other.pointSize && key.family == other.family && key.style == other.style &&
           key.weight == other.weight && key.underlined == other.underlined &&
           key.strikethrough == other.strikethrough && key.faceName == other.faceName;
}

// Sizes beyond this are held there, so that the arithmetic placing lines stays within int.
constexpr long long kMostLayoutExtent = 100000000;

// Texts longer than this are measured again when met again rather than kept: a long text is met rarely and
// would hold much memory.
constexpr std::size_t kMostKeptExtentChars = 256;

// Extents measured by TextLabel::Extent, kept by the DC's text state and the text: the same texts are met on
// many elements, and wrapping a text measures its candidate lines again at every zoom. A text state (the
// font's description, the DC's scales and kind and, with a graphics context, the context's scale and font
// options) gets a number of its own when first met, and an extent is kept under that number and the text.
// Past a limit the oldest kept extent goes for each new one.
class KeptExtents
{
public:
    template <typename Measure> wxSize Get(wxDC& dc, const wxString& text, const Measure& measure)
    {
        // The state's number in three characters of twelve bits each, none of them a surrogate or a null.
        const unsigned long state = StateOf(dc);
        m_key.clear();
        for (int shift = 24; shift >= 0; shift -= 12)
            m_key += wxUniChar(0x1000 + ((state >> shift) & 0xFFF));
        m_key += text;
        return m_sizes.Get(m_key, measure);
    }

    void Clear()
    {
        m_sizes.Clear();
        m_states.Clear();
        m_recent = {};
        m_recentCount = 0;
    }

private:
    // A text state met lately and its number.
    struct KnownState
    {
        TextDcKey dcKey;
        ShapingKey shaping;
        unsigned long state = 0;
    };

    unsigned long StateOf(wxDC& dc)
    {
        wxGraphicsContext* gc = dc.GetGraphicsContext();
        const ShapingKey shaping = gc ? TextLabel::ReadShapingKey(*gc) : ShapingKey();
        // Drawing an element switches between a few fonts (its text's, its number's): the states met lately
        // are recognised without describing them again, the one met last first.
        for (std::size_t k = 0; k < m_recentCount; ++k)
        {
            KnownState& known = m_recent[k];
            const bool sameShaping = shaping.valid ? shaping == known.shaping : !known.shaping.valid;
            if (!sameShaping || !TextLabel::Matches(known.dcKey, dc))
                continue;
            std::rotate(m_recent.begin(), m_recent.begin() + k, m_recent.begin() + k + 1);
            return m_recent[0].state;
        }
        KnownState made;
        TextLabel::Take(made.dcKey, dc);
        made.shaping = shaping;
        const TextDcKey& key = made.dcKey;
        const wxFont& font = dc.GetFont();
        wxString description = font.IsOk() ? font.GetNativeFontInfoDesc() : wxString("-");
        description << wxUniChar(0x1F) << int(key.underlined) << int(key.strikethrough);
        description << wxUniChar(0x1F) << wxString::FromCDouble(key.userScaleX, 17) << ','
                    << wxString::FromCDouble(key.userScaleY, 17) << ','
                    << wxString::FromCDouble(key.logicalScaleX, 17) << ','
                    << wxString::FromCDouble(key.logicalScaleY, 17);
        description << wxUniChar(0x1F) << (key.dcType ? key.dcType->name() : "");
        if (shaping.valid)
        {
            description << wxUniChar(0x1F);
            for (double value : shaping.matrix)
                description << wxString::FromCDouble(value, 17) << ',';
            description << shaping.options << ',' << shaping.surfaceOptions;
        }
        made.state = m_states.Get(description, [this] { return ++m_lastState; });
        if (m_recentCount < m_recent.size())
            ++m_recentCount;
        std::move_backward(m_recent.begin(), m_recent.begin() + (m_recentCount - 1),
                           m_recent.begin() + m_recentCount);
        m_recent[0] = std::move(made);
        return m_recent[0].state;
    }

    TextKeyedCache<wxSize> m_sizes{30000, true};
    // Numbers are never given twice, so extents kept under a state forgotten with the states are never
    // found again.
    TextKeyedCache<unsigned long> m_states{1000};
    unsigned long m_lastState = 0;
    std::array<KnownState, 4> m_recent;
    std::size_t m_recentCount = 0;
    wxString m_key;
};

KeptExtents g_keptExtents;

// Lays a long label out by its characters' advances, every line as high as the font's.
void MeasureQuickly(LabelLayout& layout, wxDC& dc)
{
    LineWidths widths(dc);
    const int lineHeight = widths.LineHeight();
    const wxStringCharType* const text = layout.text.wx_str();
    const std::size_t length = layout.text.length();
    double widest = 0.0;
    for (std::size_t begin = 0, at = 0;; ++at)
    {
        if (at == length || text[at] == '\n')
        {
            const double width = std::min(widths.Width(text + begin, text + at), double(kMostLayoutExtent));
            layout.spans.emplace_back(begin, at - begin);
            layout.sizes.emplace_back(int(std::ceil(width)), lineHeight);
            widest = std::max(widest, width);
            if (at == length)
                break;
            begin = at + 1;
        }
    }
    layout.widest = int(std::ceil(widest));
    layout.totalHeight = int(std::min((long long)layout.spans.size() * lineHeight, kMostLayoutExtent));
    layout.lineStep = lineHeight;
    layout.simple = true;
    layout.valid = true;
}

// The part of dc's surface drawing can reach, in its logical units; empty where it cannot be told.
wxRect VisibleArea(wxDC& dc)
{
    const wxSize size = dc.GetSize();
    wxRect area(wxPoint(dc.DeviceToLogicalX(0), dc.DeviceToLogicalY(0)),
                wxPoint(dc.DeviceToLogicalX(size.x), dc.DeviceToLogicalY(size.y)));
    wxCoord x = 0, y = 0, width = 0, height = 0;
    dc.GetClippingBox(&x, &y, &width, &height);
    if (width > 0 && height > 0)
        area.Intersect(wxRect(x, y, width, height));
    return area;
}

// Draws a line too long to be shaped at once, piece by piece, each piece where the ones before it end; with
// a visible area, only the pieces that reach it.
void DrawInPieces(wxDC& dc, const wxString& line, int x, int y, int height, const wxRect* visible)
{
    const std::size_t most = TextLabel::MostShapedChars(dc.GetFont().GetFractionalPointSize());
    LineWidths widths(dc);
    double left = x;
    for (std::size_t at = 0; at < line.length(); at += most)
    {
        const wxString piece = line.substr(at, most);
        const double width = visible ? widths.Width(piece) : double(TextLabel::Extent(dc, piece).x);
        if (visible && left > visible->GetRight())
            break;
        if (!visible || left + width >= visible->GetLeft())
        {
            const int pieceX = int(std::clamp(left, -double(kMostLayoutExtent), double(kMostLayoutExtent)));
            TextLabel::DrawLine(dc, piece, pieceX, y, wxSize(int(std::ceil(width)), height));
        }
        left += width;
    }
}

// Lays a label out as the toolkit's label drawing does. Where the toolkit's own measuring serves (`byHand`
// false), a label with an empty line is left to the toolkit, which measures empty lines its own way; by hand,
// every line is measured with TextLabel::Extent and an empty line takes the toolkit's height for it: that of
// the line before the first empty line, else of "W".
void Measure(LabelLayout& layout, wxDC& dc, const wxString& text, bool byHand)
{
    layout.text = text;
    TextLabel::Take(layout.key, dc);
    layout.lines.clear();
    layout.spans.clear();
    layout.sizes.clear();
    // The lines shaped before stay alive until the label is measured again, so that the lines it keeps are
    // found again rather than made anew.
    std::vector<std::shared_ptr<void>> before;
    before.swap(layout.shaped);
    layout.simple = !text.empty();
    layout.widest = layout.totalHeight = layout.lineStep = 0;
    if (layout.quick)
    {
        MeasureQuickly(layout, dc);
        return;
    }
    wxString line;
    for (wxString::const_iterator pc = text.begin();; ++pc)
    {
        if (pc == text.end() || *pc == '\n')
        {
            if (line.empty())
                layout.simple = false;
            layout.lines.push_back(line);
            if (pc == text.end())
                break;
            line.clear();
        }
        else
        {
            line += *pc;
        }
    }
    if (byHand)
    {
        int lineHeight = 0, emptyLineHeight = 0;
        for (const wxString& each : layout.lines)
        {
            if (each.empty())
            {
                if (!emptyLineHeight)
                    emptyLineHeight = lineHeight;
                if (!emptyLineHeight)
                    emptyLineHeight = TextLabel::Extent(dc, "W").y;
                layout.sizes.emplace_back(0, 0);
                layout.totalHeight += emptyLineHeight;
                continue;
            }
            const wxSize size = TextLabel::Extent(dc, each);
            layout.sizes.push_back(size);
            layout.widest = std::max(layout.widest, size.x);
            lineHeight = size.y;
            layout.totalHeight += lineHeight;
        }
        layout.lineStep = lineHeight;
        layout.simple = true;
        layout.valid = true;
        return;
    }
    if (!layout.simple)
    {
        layout.valid = true;
        return;
    }
    layout.shaped.assign(layout.lines.size(), nullptr);
    for (std::size_t k = 0; k < layout.lines.size(); ++k)
    {
        const wxSize size = TextLabel::MeasureLine(dc, layout.lines[k], layout.shaped[k]);
        const wxCoord width = size.x, height = size.y;
        layout.sizes.emplace_back(width, height);
        layout.widest = std::max(layout.widest, int(width));
        layout.totalHeight += height;
        layout.lineStep = height;
    }
    layout.valid = true;
}

// Whether DrawCentred lays the label out itself: it then measures each line once, where the toolkit's label
// drawing measures it twice more. Without a graphics context (a printer's DC) the lines are drawn by the DC's
// own text drawing, at the toolkit's placement.
bool LaysOutItself(wxDC& dc)
{
    return ElementPaint::CachesEnabled() && dc.GetBackgroundMode() == wxBRUSHSTYLE_TRANSPARENT &&
           dc.GetLogicalFunction() == wxCOPY;
}

// MeasureExtent of a text kept by Extent. Where lines are drawn directly, a single line is measured on the
// shared line that drawing it would take, which gives the graphics context's own measurement: wrapping
// measures the lines it makes, and the line drawn afterwards is then found laid out already.
wxSize MeasureShared(wxDC& dc, const wxString& text)
{
    wxGraphicsContext* gc = TextLabel::DrawsDirectly(dc) ? dc.GetGraphicsContext() : nullptr;
    if (gc && !text.empty() && text.find('\n') == wxString::npos &&
        !TextLabel::TakesPieces(dc.GetFont(), text) && TextLabel::RouteOf(dc) == TextLabel::Route::Context)
    {
        std::shared_ptr<void> shaped;
        if (KeptLine* kept = ShapeLine(dc, *gc, text, shaped))
        {
            int width = 0, height = 0;
            pango_layout_get_pixel_size(kept->layout.get(), &width, &height);
            return wxSize(width, height);
        }
    }
    return TextLabel::MeasureExtent(dc, text);
}

} // namespace

ShapingKey TextLabel::ReadShapingKey(wxGraphicsContext& gc)
{
    cairo_t* cairo = CairoOf(gc);
    if (!cairo)
        return ShapingKey();
    return ReadKey(cairo);
}

bool TextLabel::DrawsDirectly(wxDC& dc)
{
    return ElementPaint::CachesEnabled() && dc.GetGraphicsContext() &&
           dc.GetBackgroundMode() == wxBRUSHSTYLE_TRANSPARENT && dc.GetLogicalFunction() == wxCOPY;
}

bool TextLabel::Matches(TextDcKey& key, wxDC& dc)
{
    if (!key.valid || key.dcType != KindOf(dc))
        return false;
    double userX = 0.0, userY = 0.0, logicalX = 0.0, logicalY = 0.0;
    ReadScales(dc, userX, userY, logicalX, logicalY);
    if (userX != key.userScaleX || userY != key.userScaleY || logicalX != key.logicalScaleX ||
        logicalY != key.logicalScaleY)
        return false;
    const wxFont& font = dc.GetFont();
    if (font.IsSameAs(key.font))
        return true;
    if (!SameFont(key, font))
        return false;
    key.font = font; // the next look-up with this object is quick
    return true;
}

void TextLabel::Take(TextDcKey& key, wxDC& dc)
{
    ReadFont(key, dc.GetFont());
    ReadScales(dc, key.userScaleX, key.userScaleY, key.logicalScaleX, key.logicalScaleY);
    key.dcType = KindOf(dc);
    key.valid = true;
}

void TextLabel::SelectFont(wxDC& dc, const wxFont& font)
{
    // The same font object on a graphics-context DC: its context holds that font in the current colour.
    if (DrawsDirectly(dc) && dc.GetFont().IsSameAs(font))
        return;
    dc.SetFont(font);
}

void TextLabel::SelectFont(wxDC& dc, const wxFont& font, SelectedFont& kept)
{
    if (!DrawsDirectly(dc) || !font.IsOk())
    {
        SelectFont(dc, font);
        return;
    }
    if (!kept.shared.IsOk() || !kept.source.IsSameAs(font))
    {
        kept.source = font;
        kept.shared = g_sharedFonts.Of(font);
    }
    SelectFont(dc, kept.shared);
}

void TextLabel::SelectTextColour(wxDC& dc, const wxColour& colour)
{
    if (DrawsDirectly(dc) && colour.IsOk() && dc.GetTextForeground() == colour)
        return;
    dc.SetTextForeground(colour);
}

void TextLabel::SelectBrush(wxDC& dc, const wxBrush& brush)
{
    if (DrawsDirectly(dc) && dc.GetBrush().IsSameAs(brush))
        return;
    dc.SetBrush(brush);
}

void TextLabel::DrawCentred(wxDC& dc, const wxString& text, const wxRect& rect, LabelLayout& kept)
{
    const bool quick = LineWidths::IsLong(text);
    const bool byHand = quick || RouteOf(dc) != Route::Context;
    if (!byHand && !LaysOutItself(dc))
    {
        dc.DrawLabel(text, wxNullBitmap, rect, wxALIGN_CENTRE, -1);
        return;
    }
    // A printed page is drawn once: its layout is not kept, so the one kept for the screen stays valid.
    LabelLayout once;
    LabelLayout& layout = dc.GetGraphicsContext() ? kept : once;
    if (!layout.valid || !Matches(layout.key, dc) || layout.byHand != byHand || layout.quick != quick ||
        layout.text != text)
    {
        layout.byHand = byHand;
        layout.quick = quick;
        Measure(layout, dc, text, byHand);
    }
    if (!layout.simple)
    {
        dc.DrawLabel(text, wxNullBitmap, rect, wxALIGN_CENTRE, -1);
        return;
    }
    // The toolkit's placement: the block centred in the rectangle, each line centred in the block.
    const int x = (rect.GetLeft() + rect.GetRight() + 1 - layout.widest) / 2;
    const int top = (rect.GetTop() + rect.GetBottom() + 1 - layout.totalHeight) / 2;
    const std::size_t most =
        MostShapedChars(dc.GetFont().IsOk() ? dc.GetFont().GetFractionalPointSize() : 12.0);
    if (layout.quick)
    {
        // Only the lines that reach the visible area, and a line's pieces that reach it: a long text's lines
        // run far past any view. Glyphs reach a line's height past their line at most.
        const wxRect visible = VisibleArea(dc).Inflate(0, 2 * layout.lineStep);
        const std::size_t count = layout.spans.size();
        std::size_t k = 0;
        if (layout.lineStep > 0 && visible.GetTop() > top)
            k = std::min(count, std::size_t((visible.GetTop() - top) / layout.lineStep));
        for (; k < count; ++k)
        {
            const long long y = top + (long long)k * layout.lineStep;
            if (y > visible.GetBottom())
                break;
            const wxSize& size = layout.sizes[k];
            const int lineX = x + (layout.widest - size.x) / 2;
            if (size.x == 0 || lineX > visible.GetRight() || lineX + size.x < visible.GetLeft())
                continue;
            const wxString line = text.substr(layout.spans[k].first, layout.spans[k].second);
            if (line.length() > most)
                DrawInPieces(dc, line, lineX, int(y), size.y, &visible);
            else
                DrawLine(dc, line, lineX, int(y), size);
        }
    }
    else
    {
        int y = top;
        for (size_t k = 0; k < layout.lines.size(); ++k)
        {
            const wxString& line = layout.lines[k];
            const int lineX = x + (layout.widest - layout.sizes[k].x) / 2;
            if (line.length() > most)
            {
                DrawInPieces(dc, line, lineX, y, layout.sizes[k].y, nullptr);
            }
            else if (layout.byHand)
            {
                if (!line.empty())
                    DrawLine(dc, line, lineX, y, layout.sizes[k]);
            }
            else
            {
                if (layout.shaped.size() != layout.lines.size())
                    layout.shaped.assign(layout.lines.size(), nullptr);
                DrawLine(dc, line, lineX, y, layout.sizes[k], &layout.shaped[k]);
            }
            y += layout.lineStep;
        }
    }
    dc.CalcBoundingBox(x, top);
    dc.CalcBoundingBox(x + layout.widest, top + layout.totalHeight);
}

wxSize TextLabel::LabelExtent(wxDC& dc, const wxString& text, LabelLayout& kept)
{
    const bool quick = LineWidths::IsLong(text);
    const bool byHand = quick || RouteOf(dc) != Route::Context;
    if (byHand || LaysOutItself(dc))
    {
        if (!kept.valid || !Matches(kept.key, dc) || kept.byHand != byHand || kept.quick != quick ||
            kept.text != text)
        {
            kept.byHand = byHand;
            kept.quick = quick;
            Measure(kept, dc, text, byHand);
        }
        if (kept.simple)
            return wxSize(kept.widest, kept.totalHeight);
    }
    return dc.GetMultiLineTextExtent(text);
}

std::size_t TextLabel::MostShapedChars(double pointSize)
{
    // A glyph advances three ems at most; the engine's int holds about two million pixels.
    const double em = std::max(pointSize, 1.0) * kPixelsPerPoint;
    return std::size_t(std::clamp(1000000.0 / (3.0 * em), 64.0, 1e9));
}

wxSize TextLabel::MeasureLine(wxDC& dc, const wxString& text, std::shared_ptr<void>& shaped)
{
    const std::size_t most =
        MostShapedChars(dc.GetFont().IsOk() ? dc.GetFont().GetFractionalPointSize() : 12.0);
    if (text.length() > most && text.find('\n') == wxString::npos)
    {
        long long width = 0;
        int height = 0;
        for (std::size_t at = 0; at < text.length(); at += most)
        {
            const wxSize piece = Extent(dc, text.substr(at, most));
            width += piece.x;
            height = std::max(height, piece.y);
        }
        return wxSize(int(std::min(width, kMostLayoutExtent)), height);
    }
    if (RouteOf(dc) != Route::Context)
        return Extent(dc, text);
    // The graphics context's own measuring lays the text out in a fresh layout of the same state and takes
    // its pixel size; the kept layout gives the same size and serves the drawing afterwards.
    wxGraphicsContext* gc = DrawsDirectly(dc) ? dc.GetGraphicsContext() : nullptr;
    if (gc && !text.empty() && text.find('\n') == wxString::npos)
    {
        if (KeptLine* kept = ShapeLine(dc, *gc, text, shaped))
        {
            int width = 0, height = 0;
            pango_layout_get_pixel_size(kept->layout.get(), &width, &height);
            return wxSize(width, height);
        }
    }
    wxCoord width = 0, height = 0;
    dc.GetTextExtent(text, &width, &height);
    return wxSize(width, height);
}

bool TextLabel::DrawOwnLine(wxGraphicsContext& gc, const wxFont& font, const wxColour& colour,
                            const wxString& text, double x, double y, std::shared_ptr<void>& shaped)
{
    if (!ElementPaint::CachesEnabled() || !font.IsOk() || !colour.IsOk() || font.GetUnderlined() ||
        font.GetStrikethrough() || text.empty())
        return false;
    const wxNativeFontInfo* info = font.GetNativeFontInfo();
    cairo_t* cairo = CairoOf(gc);
    if (!info || !info->description || !cairo)
        return false;
    const ShapingKey state = ReadKey(cairo);
    auto* line = static_cast<KeptLine*>(shaped.get());
    if (!line)
    {
        GObjectHolder<PangoContext> context(pango_cairo_create_context(cairo));
        auto made = NewKeptLine(context.get(), info->description, text);
        if (!made)
            return false;
        made->ownContext = std::move(context);
        made->ownState = state;
        shaped = made;
        line = made.get();
    }
    else if (!(state == line->ownState))
    {
        pango_cairo_update_context(cairo, line->ownContext.get());
        line->ownState = state;
        line->read = false;
    }
    // What the graphics context's text drawing does: the font's colour as source, the layout shown at x, y.
    SetSource(cairo, colour);
    cairo_move_to(cairo, x, y);
    if (!cairo_surface_has_show_text_glyphs(cairo_get_target(cairo)))
    {
        if (!line->read)
        {
            line->usable = ReadRuns(*line);
            line->read = true;
        }
        if (line->usable)
        {
            ShowRuns(cairo, *line);
            return true;
        }
    }
    pango_cairo_show_layout(cairo, line->layout.get());
    return true;
}

void TextLabel::DrawLine(wxDC& dc, const wxString& text, int x, int y, const wxSize& extent,
                         std::shared_ptr<void>* shaped)
{
    const Route route = RouteOf(dc);
    if (route != Route::Context)
    {
        wxGraphicsContext* gc = dc.GetGraphicsContext();
        if (gc && route == Route::Device)
            DrawInDeviceUnits(*gc, dc.GetFont(), dc.GetTextForeground(), text, x, y);
        dc.CalcBoundingBox(x, y);
        dc.CalcBoundingBox(x + extent.x, y + extent.y);
        return;
    }
    wxGraphicsContext* gc = DrawsDirectly(dc) ? dc.GetGraphicsContext() : nullptr;
    if (!gc || text.empty() || text.find('\n') != wxString::npos)
    {
        dc.DrawText(text, x, y);
        return;
    }
    // What the DC's own text drawing does, less measuring the text again for its bounding box.
    if (!shaped || !DrawShaped(dc, *gc, text, x, y, *shaped))
        gc->DrawText(text, x, y);
    dc.CalcBoundingBox(x, y);
    dc.CalcBoundingBox(x + extent.x, y + extent.y);
}

TextLabel::Route TextLabel::RouteOf(wxGraphicsContext& gc, const wxFont& font)
{
    if (!font.IsOk())
        return Route::Context;
    return RouteFor(font.GetFractionalPointSize(), ContextScale(CairoOf(gc)));
}

TextLabel::Route TextLabel::RouteOf(wxDC& dc)
{
    const wxFont& font = dc.GetFont();
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    // A DC without a graphics context (a printer's) scales its fonts itself, on a context of its own scale.
    if (!font.IsOk() || !gc)
        return Route::Context;
    return RouteOf(*gc, font);
}

wxSize TextLabel::Extent(wxDC& dc, const wxString& text)
{
    if (ElementPaint::CachesEnabled() && text.length() <= kMostKeptExtentChars)
        return g_keptExtents.Get(dc, text, [&dc, &text] { return MeasureShared(dc, text); });
    return MeasureExtent(dc, text);
}

wxSize TextLabel::MeasureExtent(wxDC& dc, const wxString& text)
{
    if (TakesPieces(dc.GetFont(), text) && text.find('\n') == wxString::npos)
    {
        LineWidths widths(dc);
        return wxSize(int(std::ceil(std::min(widths.Width(text), double(kMostLayoutExtent)))),
                      widths.LineHeight());
    }
    if (RouteOf(dc) == Route::Context)
        return dc.GetTextExtent(text);
    double width = 0.0, height = 0.0;
    DeviceExtent(*dc.GetGraphicsContext(), dc.GetFont(), text, &width, &height);
    const auto toCoord = [](double v) { return wxCoord(std::clamp(std::ceil(v), 0.0, 1e9)); };
    return wxSize(toCoord(width), toCoord(height));
}

void TextLabel::DrawRotated(wxDC& dc, const wxString& text, int x, int y, double degrees)
{
    const wxFont& font = dc.GetFont();
    if (TakesPieces(font, text) && text.find('\n') == wxString::npos)
    {
        // Piece by piece along the baseline, only the pieces that reach the visible area.
        LineWidths widths(dc);
        const double radians = degrees * M_PI / 180.0;
        const double along = std::cos(radians), up = std::sin(radians);
        const int reach = 2 * widths.LineHeight();
        const wxRect visible = VisibleArea(dc).Inflate(reach, reach);
        const std::size_t most = std::min<std::size_t>(MostShapedChars(font.GetFractionalPointSize()), 1000);
        double offset = 0.0;
        for (std::size_t at = 0; at < text.length(); at += most)
        {
            const wxString piece = text.substr(at, most);
            const double width = widths.Width(piece);
            const double startX = x + along * offset, startY = y - up * offset;
            const double endX = startX + along * width, endY = startY - up * width;
            offset += width;
            if (std::max(startX, endX) < visible.GetLeft() || std::min(startX, endX) > visible.GetRight() ||
                std::max(startY, endY) < visible.GetTop() || std::min(startY, endY) > visible.GetBottom())
                continue;
            DrawRotated(dc, piece, int(std::lround(startX)), int(std::lround(startY)), degrees);
        }
        return;
    }
    const Route route = RouteOf(dc);
    if (route == Route::Context)
    {
        dc.DrawRotatedText(text, x, y, degrees);
        return;
    }
    // As the DC's own rotated text: turned about its top left corner.
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    if (route != Route::Device || !gc || text.empty())
        return;
    gc->PushState();
    gc->Translate(x, y);
    gc->Rotate(-degrees * M_PI / 180.0);
    DrawInDeviceUnits(*gc, font, dc.GetTextForeground(), text, 0.0, 0.0);
    gc->PopState();
}

bool TextLabel::TakesPieces(const wxFont& font, const wxString& text)
{
    return text.length() > MostShapedChars(font.IsOk() ? font.GetFractionalPointSize() : 12.0) ||
           LineWidths::IsLong(text);
}

void TextLabel::LineExtent(wxGraphicsContext& gc, const wxFont& font, const wxString& text, double* width,
                           double* height)
{
    if (TakesPieces(font, text) && text.find('\n') == wxString::npos)
    {
        LineWidths widths(gc, font);
        if (width)
            *width = std::min(widths.Width(text), double(kMostLayoutExtent));
        if (height)
            *height = widths.LineHeight();
        return;
    }
    if (RouteOf(gc, font) == Route::Context)
        gc.GetTextExtent(text, width, height);
    else
        DeviceExtent(gc, font, text, width, height);
}

void TextLabel::DrawLineOn(wxGraphicsContext& gc, const wxFont& font, const wxColour& colour,
                           const wxString& text, double x, double y)
{
    if (TakesPieces(font, text) && text.find('\n') == wxString::npos)
    {
        // Piece by piece, each where the ones before it end, and only the pieces that reach the clip.
        wxDouble clipX = 0, clipY = 0, clipWidth = 0, clipHeight = 0;
        gc.GetClipBox(&clipX, &clipY, &clipWidth, &clipHeight);
        const bool clipped = clipWidth > 0 && clipHeight > 0;
        LineWidths widths(gc, font);
        const double height = widths.LineHeight();
        const std::size_t most = MostShapedChars(font.IsOk() ? font.GetFractionalPointSize() : 12.0);
        const std::size_t step = std::min<std::size_t>(most, 1000);
        double left = x;
        const bool reaches = !clipped || (y + height >= clipY && y <= clipY + clipHeight);
        for (std::size_t at = 0; reaches && at < text.length(); at += step)
        {
            const wxString piece = text.substr(at, step);
            const double width = widths.Width(piece);
            if (clipped && left > clipX + clipWidth)
                break;
            if (!clipped || left + width >= clipX)
                DrawLineOn(gc, font, colour, piece, left, y);
            left += width;
        }
        return;
    }
    if (RouteOf(gc, font) == Route::Context)
        gc.DrawText(text, x, y);
    else
        DrawInDeviceUnits(gc, font, colour, text, x, y);
}

// Frees the shared fonts and the shaping context at toolkit shutdown, while the toolkit that made them still
// exists.
class SharedFontsModule : public wxModule
{
public:
    bool OnInit() override { return true; }
    void OnExit() override
    {
        g_sharedFonts.Clear();
        g_fontsRead = {};
        g_keptExtents.Clear();
        g_sharedLines.Clear();
        g_shapingContext.reset();
        g_contextOptions.reset();
        g_surfaceOptions.reset();
    }

private:
    wxDECLARE_DYNAMIC_CLASS(SharedFontsModule);
};

wxIMPLEMENT_DYNAMIC_CLASS(SharedFontsModule, wxModule);
