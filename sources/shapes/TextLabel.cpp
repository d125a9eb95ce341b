#include "shapes/TextLabel.h"

#include "shapes/ElementPaint.h"
#include "shapes/LineWidths.h"
#include "shapes/TextKeyedCache.h"

#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/fontutil.h>
#include <wx/graphics.h>
#include <wx/module.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

namespace
{

// The text engine's calls that the graphics context makes for each text it draws, looked up at run time as
// the toolkit's library already holds them, so that building needs no toolkit headers.
struct ShapingCalls
{
    void* (*createContext)(void* cairo) = nullptr;
    void (*updateContext)(void* cairo, void* context) = nullptr;
    void* (*newLayout)(void* context) = nullptr;
    void (*setFontDescription)(void* layout, const void* description) = nullptr;
    void (*setText)(void* layout, const char* text, int length) = nullptr;
    void (*showLayout)(void* cairo, void* layout) = nullptr;
    void (*moveTo)(void* cairo, double x, double y) = nullptr;
    void (*setSource)(void* cairo, double red, double green, double blue, double alpha) = nullptr;
    void (*unref)(void* object) = nullptr;
    void (*getMatrix)(void* cairo, double* matrix) = nullptr;
    void* (*getTarget)(void* cairo) = nullptr;
    void* (*createOptions)() = nullptr;
    void (*getSurfaceOptions)(void* surface, void* options) = nullptr;
    void (*getOptions)(void* cairo, void* options) = nullptr;
    unsigned long (*hashOptions)(const void* options) = nullptr;
    bool ok = false;

    // For drawing a kept line's glyphs as the text engine's renderer draws them, without the renderer.
    int (*version)() = nullptr;
    void* (*getIter)(void* layout) = nullptr;
    void* (*iterLine)(void* iter) = nullptr;
    void (*iterLineExtents)(void* iter, void* ink, void* logical) = nullptr;
    int (*iterBaseline)(void* iter) = nullptr;
    int (*iterNextLine)(void* iter) = nullptr;
    void (*iterFree)(void* iter) = nullptr;
    int (*glyphsWidth)(void* glyphs) = nullptr;
    void* (*scaledFontOf)(void* font) = nullptr;
    int (*scaledFontStatus)(void* scaledFont) = nullptr;
    void* (*referenceScaledFont)(void* scaledFont) = nullptr;
    void (*destroyScaledFont)(void* scaledFont) = nullptr;
    void (*save)(void* cairo) = nullptr;
    void (*restore)(void* cairo) = nullptr;
    void (*setScaledFont)(void* cairo, void* scaledFont) = nullptr;
    void (*showGlyphs)(void* cairo, const void* glyphs, int count) = nullptr;
    void (*getCurrentPoint)(void* cairo, double* x, double* y) = nullptr;
    int (*hasShowTextGlyphs)(void* surface) = nullptr;
    bool glyphsOk = false;
    void (*pixelSize)(void* layout, int* width, int* height) = nullptr;

    // For laying a text out in the device's own units.
    void (*setMatrix)(void* cairo, const double* matrix) = nullptr;
    void (*userToDevice)(void* cairo, double* x, double* y) = nullptr;
    void* (*copyDescription)(const void* description) = nullptr;
    void (*freeDescription)(void* description) = nullptr;
    int (*descriptionSize)(const void* description) = nullptr;
    int (*descriptionSizeIsAbsolute)(const void* description) = nullptr;
    void (*setDescriptionSize)(void* description, int size) = nullptr;
    void (*setDescriptionAbsoluteSize)(void* description, double size) = nullptr;
    bool deviceOk = false;
};

template <typename Call> void LookUp(Call& call, const char* name)
{
    call = reinterpret_cast<Call>(dlsym(RTLD_DEFAULT, name));
}

const ShapingCalls& Shaping()
{
    static const ShapingCalls calls = []
    {
        ShapingCalls c;
        LookUp(c.createContext, "pango_cairo_create_context");
        LookUp(c.updateContext, "pango_cairo_update_context");
        LookUp(c.newLayout, "pango_layout_new");
        LookUp(c.setFontDescription, "pango_layout_set_font_description");
        LookUp(c.setText, "pango_layout_set_text");
        LookUp(c.showLayout, "pango_cairo_show_layout");
        LookUp(c.moveTo, "cairo_move_to");
        LookUp(c.setSource, "cairo_set_source_rgba");
        LookUp(c.unref, "g_object_unref");
        LookUp(c.getMatrix, "cairo_get_matrix");
        LookUp(c.getTarget, "cairo_get_target");
        LookUp(c.createOptions, "cairo_font_options_create");
        LookUp(c.getSurfaceOptions, "cairo_surface_get_font_options");
        LookUp(c.getOptions, "cairo_get_font_options");
        LookUp(c.hashOptions, "cairo_font_options_hash");
        LookUp(c.pixelSize, "pango_layout_get_pixel_size");
        LookUp(c.version, "pango_version");
        LookUp(c.getIter, "pango_layout_get_iter");
        LookUp(c.iterLine, "pango_layout_iter_get_line_readonly");
        LookUp(c.iterLineExtents, "pango_layout_iter_get_line_extents");
        LookUp(c.iterBaseline, "pango_layout_iter_get_baseline");
        LookUp(c.iterNextLine, "pango_layout_iter_next_line");
        LookUp(c.iterFree, "pango_layout_iter_free");
        LookUp(c.glyphsWidth, "pango_glyph_string_get_width");
        LookUp(c.scaledFontOf, "pango_cairo_font_get_scaled_font");
        LookUp(c.scaledFontStatus, "cairo_scaled_font_status");
        LookUp(c.referenceScaledFont, "cairo_scaled_font_reference");
        LookUp(c.destroyScaledFont, "cairo_scaled_font_destroy");
        LookUp(c.save, "cairo_save");
        LookUp(c.restore, "cairo_restore");
        LookUp(c.setScaledFont, "cairo_set_scaled_font");
        LookUp(c.showGlyphs, "cairo_show_glyphs");
        LookUp(c.getCurrentPoint, "cairo_get_current_point");
        LookUp(c.hasShowTextGlyphs, "cairo_surface_has_show_text_glyphs");
        LookUp(c.setMatrix, "cairo_set_matrix");
        LookUp(c.userToDevice, "cairo_user_to_device");
        LookUp(c.copyDescription, "pango_font_description_copy");
        LookUp(c.freeDescription, "pango_font_description_free");
        LookUp(c.descriptionSize, "pango_font_description_get_size");
        LookUp(c.descriptionSizeIsAbsolute, "pango_font_description_get_size_is_absolute");
        LookUp(c.setDescriptionSize, "pango_font_description_set_size");
        LookUp(c.setDescriptionAbsoluteSize, "pango_font_description_set_absolute_size");
        // The glyph runs are read through the text engine's public structures as they have been since its
        // version 1.50, which added the runs' offsets.
        c.glyphsOk = c.version && c.version() >= 15000 && c.getIter && c.iterLine && c.iterLineExtents &&
                     c.iterBaseline && c.iterNextLine && c.iterFree && c.glyphsWidth && c.scaledFontOf &&
                     c.scaledFontStatus && c.referenceScaledFont && c.destroyScaledFont && c.save &&
                     c.restore && c.setScaledFont && c.showGlyphs && c.getCurrentPoint && c.hasShowTextGlyphs;
        c.ok = c.createContext && c.updateContext && c.newLayout && c.setFontDescription && c.setText &&
               c.showLayout && c.moveTo && c.setSource && c.unref && c.getMatrix && c.getTarget &&
               c.createOptions && c.getSurfaceOptions && c.getOptions && c.hashOptions;
        c.deviceOk = c.ok && c.pixelSize && c.save && c.restore && c.setMatrix && c.userToDevice &&
                     c.copyDescription && c.freeDescription && c.descriptionSize &&
                     c.descriptionSizeIsAbsolute && c.setDescriptionSize && c.setDescriptionAbsoluteSize;
        return c;
    }();
    return calls;
}

// One shaping context serves every kept line. Brought up to date with the drawing context before each
// drawing, it tells the kept lines to shape again when the scale or the font options changed; a fresh
// context made for each drawing, as the graphics context's own text drawing makes, is in the same state.
void* g_shapingContext = nullptr;

// What the shaping context was last brought up to date with. Bringing it up to date tells every kept line to
// shape again even when nothing changed, so it is done only when the drawing context's key changed.
ShapingKey g_shapingState;
void* g_contextOptions = nullptr;
void* g_surfaceOptions = nullptr;
// Counts the shaping context's states: glyphs read from a line shaped in another state are read again.
unsigned g_shapingGeneration = 0;

// The text engine's public structures that the glyph runs are read through.
namespace pango
{
constexpr int kScale = 1024;
constexpr unsigned kGlyphEmpty = 0x0FFFFFFF;
constexpr unsigned kGlyphUnknownFlag = 0x10000000;
constexpr unsigned kCentredBaseline = 1;
struct Rectangle
{
    int x, y, width, height;
};
struct List
{
    void* data;
    List* next;
};
struct Line
{
    void* layout;
    int startIndex;
    int length;
    List* runs;
};
struct Analysis
{
    void* shapeEngine;
    void* langEngine;
    void* font;
    unsigned char level, gravity, flags, script;
    void* language;
    List* extraAttrs;
};
struct Item
{
    int offset, length, numChars;
    Analysis analysis;
};
struct GlyphInfo
{
    unsigned glyph;
    int width, xOffset, yOffset;
    unsigned attr;
};
struct GlyphString
{
    int numGlyphs;
    GlyphInfo* glyphs;
    int* logClusters;
    int space;
};
struct GlyphItem
{
    Item* item;
    GlyphString* glyphs;
    int yOffset, startXOffset, endXOffset;
};
} // namespace pango

// The drawing library's glyph.
struct CairoGlyph
{
    unsigned long index;
    double x, y;
};

// One run of a kept line: its font and its glyphs, placed as the renderer places them relative to where the
// text is drawn.
struct KeptRun
{
    void* scaledFont = nullptr;
    double baseX = 0.0, baseY = 0.0; // the run's origin, from the layout's top-left
    std::vector<CairoGlyph> glyphs;  // x and y from the run's origin
    std::vector<bool> ownY;          // whether a glyph sits off the baseline
};

// A line shaped for drawing: its layout, and the glyph runs read from it in one state of the shaping context
// (none when the line has something the plain glyph drawing below does not draw as the renderer would).
struct KeptLine
{
    KeptLine() = default;
    KeptLine(const KeptLine&) = delete;
    KeptLine& operator=(const KeptLine&) = delete;
    ~KeptLine()
    {
        ClearRuns();
        if (layout)
            Shaping().unref(layout);
        if (ownContext)
            Shaping().unref(ownContext);
    }

    void ClearRuns()
    {
        const ShapingCalls& calls = Shaping();
        for (KeptRun& run : runs)
            if (run.scaledFont)
                calls.destroyScaledFont(run.scaledFont);
        runs.clear();
    }

    void* layout = nullptr;
    // A line drawn under its own transformation (a rotated one) has a shaping context of its own, brought up
    // to date with the drawing context when its key changes.
    void* ownContext = nullptr;
    ShapingKey ownState;
    unsigned generation = 0;
    bool read = false;
    bool usable = false;
    std::vector<KeptRun> runs;
};

// Reads the runs of a line's layout the way the renderer walks them: lines at their logical left and
// baseline, runs one after another by their width, each glyph at its advance and offsets. False when the
// layout has what the plain glyph drawing would not draw as the renderer does.
bool ReadRuns(const ShapingCalls& calls, KeptLine& line)
{
    line.ClearRuns();
    void* iter = calls.getIter(line.layout);
    if (!iter)
        return false;
    bool usable = true;
    do
    {
        const auto* layoutLine = static_cast<const pango::Line*>(calls.iterLine(iter));
        pango::Rectangle logical{0, 0, 0, 0};
        calls.iterLineExtents(iter, nullptr, &logical);
        const int baseline = calls.iterBaseline(iter);
        if (!layoutLine)
        {
            usable = false;
            break;
        }
        // Summed in 64 bits: a run of millions of glyphs passes what an int holds.
        long long advance = 0;
        for (const pango::List* each = layoutLine->runs; each && usable; each = each->next)
        {
            const auto* run = static_cast<const pango::GlyphItem*>(each->data);
            if (!run || !run->item || !run->glyphs || run->item->analysis.extraAttrs ||
                (run->item->analysis.flags & pango::kCentredBaseline) || run->yOffset != 0 ||
                run->startXOffset != 0 || run->endXOffset != 0)
            {
                usable = false;
                break;
            }
            void* scaledFont =
                run->item->analysis.font ? calls.scaledFontOf(run->item->analysis.font) : nullptr;
            if (!scaledFont || calls.scaledFontStatus(scaledFont) != 0)
            {
                usable = false;
                break;
            }
            KeptRun kept;
            kept.scaledFont = calls.referenceScaledFont(scaledFont);
            kept.baseX = double(logical.x + advance) / pango::kScale;
            kept.baseY = double(baseline) / pango::kScale;
            long long position = 0;
            for (int k = 0; k < run->glyphs->numGlyphs; ++k)
            {
                const pango::GlyphInfo& glyph = run->glyphs->glyphs[k];
                if (glyph.glyph != pango::kGlyphEmpty)
                {
                    if (glyph.glyph & pango::kGlyphUnknownFlag)
                        usable = false; // drawn as a box with its code
                    kept.glyphs.push_back({glyph.glyph, double(position + glyph.xOffset) / pango::kScale,
                                           double(glyph.yOffset) / pango::kScale});
                    kept.ownY.push_back(glyph.yOffset != 0);
                }
                position += glyph.width;
            }
            // The structures read above must be the ones the library means: their widths add up as its own
            // sum says, which it keeps in an int.
            if (position != calls.glyphsWidth(run->glyphs) || position > std::numeric_limits<int>::max())
                usable = false;
            advance += position;
            line.runs.push_back(std::move(kept));
        }
    } while (usable && calls.iterNextLine(iter));
    calls.iterFree(iter);
    if (!usable)
        line.ClearRuns();
    return usable;
}

// Draws the kept runs as the renderer draws a layout at the current point: each run in its own saved state
// with its font, and the current point put back afterwards.
void ShowRuns(const ShapingCalls& calls, void* cairo, const KeptLine& line)
{
    double originX = 0.0, originY = 0.0;
    calls.getCurrentPoint(cairo, &originX, &originY);
    thread_local std::vector<CairoGlyph> placed;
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
        calls.save(cairo);
        calls.setScaledFont(cairo, run.scaledFont);
        calls.showGlyphs(cairo, placed.data(), int(placed.size()));
        calls.restore(cairo);
    }
    calls.moveTo(cairo, originX, originY);
}

ShapingKey ReadKey(const ShapingCalls& calls, void* cairo)
{
    if (!g_contextOptions)
    {
        g_contextOptions = calls.createOptions();
        g_surfaceOptions = calls.createOptions();
    }
    ShapingKey key;
    double matrix[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    calls.getMatrix(cairo, matrix);
    std::copy(matrix, matrix + 4, key.matrix); // the translation does not matter to shaping
    calls.getOptions(cairo, g_contextOptions);
    key.options = calls.hashOptions(g_contextOptions);
    calls.getSurfaceOptions(calls.getTarget(cairo), g_surfaceOptions);
    key.surfaceOptions = calls.hashOptions(g_surfaceOptions);
    key.valid = true;
    return key;
}

// A line of text laid out in context in a font description. ownContext, when given, is the line's own
// shaping context, freed with the line (also when the line cannot be made). Null when the text cannot be
// converted.
std::shared_ptr<KeptLine> NewKeptLine(const ShapingCalls& calls, void* context, void* ownContext,
                                      const void* description, const wxString& text)
{
    auto line = std::make_shared<KeptLine>();
    line->ownContext = ownContext;
    const wxScopedCharBuffer data = text.utf8_str();
    if (!data)
        return nullptr;
    line->layout = calls.newLayout(context);
    calls.setFontDescription(line->layout, description);
    calls.setText(line->layout, data, int(data.length()));
    return line;
}

// The kept line of text in dc's font, its layout made in the shaping context brought up to date with the
// graphics context first, as the graphics context's own text drawing and measuring make theirs. Null when
// it cannot.
KeptLine* ShapeLine(wxDC& dc, wxGraphicsContext& gc, const wxString& text, std::shared_ptr<void>& shaped)
{
    const ShapingCalls& calls = Shaping();
    const wxFont& font = dc.GetFont();
    if (!calls.ok || !font.IsOk() || font.GetUnderlined() || font.GetStrikethrough())
        return nullptr;
    const wxNativeFontInfo* info = font.GetNativeFontInfo();
    void* cairo = gc.GetNativeContext();
    if (!info || !info->description || !cairo)
        return nullptr;
    const ShapingKey state = ReadKey(calls, cairo);
    if (!g_shapingContext)
    {
        g_shapingContext = calls.createContext(cairo);
        ++g_shapingGeneration;
    }
    else if (!(state == g_shapingState))
    {
        calls.updateContext(cairo, g_shapingContext);
        ++g_shapingGeneration;
    }
    g_shapingState = state;
    if (!shaped)
        shaped = NewKeptLine(calls, g_shapingContext, nullptr, info->description, text);
    return static_cast<KeptLine*>(shaped.get());
}

// Draws text as the graphics context's own text drawing does (the font's colour as source, a layout of the
// text in the font's description, shown at x, y), with the layout and its glyphs kept in shaped. False when
// it cannot.
bool DrawShaped(wxDC& dc, wxGraphicsContext& gc, const wxString& text, int x, int y,
                std::shared_ptr<void>& shaped)
{
    const ShapingCalls& calls = Shaping();
    const wxColour colour = dc.GetTextForeground();
    if (!colour.IsOk())
        return false;
    KeptLine* kept = ShapeLine(dc, gc, text, shaped);
    if (!kept)
        return false;
    void* cairo = gc.GetNativeContext();
    KeptLine& line = *kept;
    calls.setSource(cairo, colour.Red() / 255.0, colour.Green() / 255.0, colour.Blue() / 255.0,
                    colour.Alpha() / 255.0);
    calls.moveTo(cairo, x, y);
    // A target that keeps the text with its glyphs (a PDF) gets them through the renderer, which hands it
    // both.
    if (calls.glyphsOk && !calls.hasShowTextGlyphs(calls.getTarget(cairo)))
    {
        if (!line.read || line.generation != g_shapingGeneration)
        {
            line.usable = ReadRuns(calls, line);
            line.generation = g_shapingGeneration;
            line.read = true;
        }
        if (line.usable)
        {
            ShowRuns(calls, cairo, line);
            return true;
        }
    }
    calls.showLayout(cairo, line.layout);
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
double ContextScale(const ShapingCalls& calls, void* cairo)
{
    if (!calls.getMatrix || !cairo)
        return 1.0;
    double m[6] = {1.0, 0.0, 0.0, 1.0, 0.0, 0.0};
    calls.getMatrix(cairo, m);
    const double scale = std::sqrt(std::fabs(m[0] * m[3] - m[2] * m[1]));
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

// Runs use(calls, layout) on a layout of text in font grown `grow` times, made for cairo with the scale of
// its matrix taken out and its origin moved to the point (x, y) of its user space, so that the engine makes
// the font at the size the device shows; cairo's state is put back afterwards. False when it cannot.
template <typename Use>
bool WithDeviceLayout(wxGraphicsContext& gc, const wxFont& font, const wxString& text, double x, double y,
                      double grow, Use&& use)
{
    const ShapingCalls& calls = Shaping();
    void* cairo = gc.GetNativeContext();
    const wxNativeFontInfo* info = font.IsOk() ? font.GetNativeFontInfo() : nullptr;
    if (!calls.deviceOk || !cairo || !info || !info->description || !(grow > 0.0))
        return false;
    const wxScopedCharBuffer data = text.utf8_str();
    if (!data)
        return false;
    const double scale = ContextScale(calls, cairo);
    double m[6] = {1.0, 0.0, 0.0, 1.0, 0.0, 0.0};
    calls.getMatrix(cairo, m);
    double deviceX = x, deviceY = y;
    calls.userToDevice(cairo, &deviceX, &deviceY);
    const double unscaled[6] = {m[0] / scale, m[1] / scale, m[2] / scale, m[3] / scale, deviceX, deviceY};
    calls.save(cairo);
    calls.setMatrix(cairo, unscaled);
    void* context = calls.createContext(cairo);
    void* description = calls.copyDescription(info->description);
    const int size = calls.descriptionSize(description);
    if (calls.descriptionSizeIsAbsolute(description))
        calls.setDescriptionAbsoluteSize(description, size * grow);
    else
        calls.setDescriptionSize(description, int(std::lround(size * grow)));
    void* layout = calls.newLayout(context);
    calls.setFontDescription(layout, description);
    calls.setText(layout, data, int(data.length()));
    use(calls, cairo, layout);
    calls.unref(layout);
    calls.freeDescription(description);
    calls.unref(context);
    calls.restore(cairo);
    return true;
}

// How much a text in font is grown to be laid out in device units on gc: by the context's scale, and never
// past the engine's limit.
double DeviceGrowth(wxGraphicsContext& gc, const wxFont& font)
{
    const double scale = ContextScale(Shaping(), gc.GetNativeContext());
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
                          [&w, &h](const ShapingCalls& calls, void*, void* layout)
                          { calls.pixelSize(layout, &w, &h); }))
    {
        // Without the engine's calls: as wide as an em per character and an em and a fifth high.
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
    const double grow = ContextScale(Shaping(), gc.GetNativeContext());
    WithDeviceLayout(gc, font, text, x, y, grow,
                     [&colour](const ShapingCalls& calls, void* cairo, void* layout)
                     {
                         calls.setSource(cairo, colour.Red() / 255.0, colour.Green() / 255.0,
                                         colour.Blue() / 255.0, colour.Alpha() / 255.0);
                         calls.moveTo(cairo, 0.0, 0.0);
                         calls.showLayout(cairo, layout);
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

void ReadFont(TextDcKey& key, const wxFont& font)
{
    key.font = font;
    const bool ok = font.IsOk();
    key.pointSize = ok ? font.GetFractionalPointSize() : 0.0;
    key.family = ok ? font.GetFamily() : 0;
    key.style = ok ? font.GetStyle() : 0;
    key.weight = ok ? font.GetNumericWeight() : 0;
    key.underlined = ok && font.GetUnderlined();
    key.strikethrough = ok && font.GetStrikethrough();
    key.faceName = ok ? font.GetFaceName() : wxString();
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
    layout.shaped.clear();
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

} // namespace

ShapingKey TextLabel::ReadShapingKey(wxGraphicsContext& gc)
{
    const ShapingCalls& calls = Shaping();
    void* cairo = gc.GetNativeContext();
    if (!calls.ok || !cairo)
        return ShapingKey();
    return ReadKey(calls, cairo);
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
    const ShapingCalls& calls = Shaping();
    if (gc && calls.pixelSize && !text.empty() && text.find('\n') == wxString::npos)
    {
        if (KeptLine* kept = ShapeLine(dc, *gc, text, shaped))
        {
            int width = 0, height = 0;
            calls.pixelSize(kept->layout, &width, &height);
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
    const ShapingCalls& calls = Shaping();
    if (!ElementPaint::CachesEnabled() || !calls.ok || !font.IsOk() || !colour.IsOk() ||
        font.GetUnderlined() || font.GetStrikethrough() || text.empty())
        return false;
    const wxNativeFontInfo* info = font.GetNativeFontInfo();
    void* cairo = gc.GetNativeContext();
    if (!info || !info->description || !cairo)
        return false;
    const ShapingKey state = ReadKey(calls, cairo);
    auto* line = static_cast<KeptLine*>(shaped.get());
    if (!line)
    {
        void* context = calls.createContext(cairo);
        auto made = NewKeptLine(calls, context, context, info->description, text);
        if (!made)
            return false;
        made->ownState = state;
        shaped = made;
        line = made.get();
    }
    else if (!(state == line->ownState))
    {
        calls.updateContext(cairo, line->ownContext);
        line->ownState = state;
        line->read = false;
    }
    // What the graphics context's text drawing does: the font's colour as source, the layout shown at x, y.
    calls.setSource(cairo, colour.Red() / 255.0, colour.Green() / 255.0, colour.Blue() / 255.0,
                    colour.Alpha() / 255.0);
    calls.moveTo(cairo, x, y);
    if (calls.glyphsOk && !calls.hasShowTextGlyphs(calls.getTarget(cairo)))
    {
        if (!line->read)
        {
            line->usable = ReadRuns(calls, *line);
            line->read = true;
        }
        if (line->usable)
        {
            ShowRuns(calls, cairo, *line);
            return true;
        }
    }
    calls.showLayout(cairo, line->layout);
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
    return RouteFor(font.GetFractionalPointSize(), ContextScale(Shaping(), gc.GetNativeContext()));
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

// Frees the shared fonts at toolkit shutdown, while the toolkit that made them still exists.
class SharedFontsModule : public wxModule
{
public:
    bool OnInit() override { return true; }
    void OnExit() override { g_sharedFonts.Clear(); }

private:
    wxDECLARE_DYNAMIC_CLASS(SharedFontsModule);
};

wxIMPLEMENT_DYNAMIC_CLASS(SharedFontsModule, wxModule);
