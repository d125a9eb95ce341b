/*
 * Sets the brushes and pens elements paint with, keeping each in the element's paint cache and
 * rebuilding it only when one of its inputs changes. A process-wide switch turns that keeping off.
 * ApplyOutline picks the colours and hands them to ApplyFill and ApplyFrame. FrameReach widens an
 * outline box by the frame's spill, and DrawDecorations adds text, number and icons as the canvas
 * settings allow.
 */
#include "shapes/ElementPaint.h"

#include "shapes/Shape.h"
#include "shapes/DrawingSettings.h"

#include <wx/dc.h>
#include <wx/graphics.h>

#include <cmath>

namespace
{

// One switch for every element and canvas in the process, not one per canvas.
bool g_cachesEnabled = true;

// How far a frame reaches out of its outline: half the selected element's 2 px pen, and one more on each
// side for anti-aliasing and one for rounding.
constexpr long long kFrameReach = 3;

} // namespace

void ElementPaint::SetCachesEnabled(bool enabled)
{
    g_cachesEnabled = enabled;
}

bool ElementPaint::CachesEnabled()
{
    return g_cachesEnabled;
}

void ElementPaint::ApplyFill(Shape& shape, wxGraphicsContext* gc, const wxRect& rect, bool solid,
                             const wxColour& light, const wxColour& dark)
{
    if (!gc)
        return;
    const wxRect& r = rect;
    // Uncached, each call builds the same brush that the cached path would keep, so the picture
    // does not depend on the switch.
    if (!g_cachesEnabled)
    {
        if (solid)
            gc->SetBrush(wxBrush(shape.m_fillColor, wxBRUSHSTYLE_SOLID));
        else
            gc->SetBrush(
                gc->CreateLinearGradientBrush(r.x, r.y, r.x + r.width - 1, r.y + r.height - 1, light, dark));
        return;
    }
    // A graphics brush belongs to the renderer that made it, so a change of renderer rebuilds it
    // just as a new rectangle or fill colour does; a null brush means none was built yet.
    ShapeTextCache& c = shape.PaintCache();
    // The gradient's two colours both follow from the fill colour, so it stands for them in the key.
    if (c.fillRenderer != gc->GetRenderer() || c.fillSolid != solid || c.fillRect != r ||
        c.fillColour != shape.m_fillColor || c.fill.IsNull())
    {
        if (solid)
            c.fill = gc->CreateBrush(wxBrush(shape.m_fillColor, wxBRUSHSTYLE_SOLID));
        else
            c.fill =
                gc->CreateLinearGradientBrush(r.x, r.y, r.x + r.width - 1, r.y + r.height - 1, light, dark);
        // The key is stored only after building, so the next paint with the same inputs reuses the
        // brush.
        c.fillRenderer = gc->GetRenderer();
        c.fillSolid = solid;
        c.fillRect = r;
        c.fillColour = shape.m_fillColor;
    }
    gc->SetBrush(c.fill);
}

void ElementPaint::ApplyFrame(Shape& shape, wxGraphicsContext* gc, const wxColour& colour, int width)
{
    if (!gc)
        return;
    if (!g_cachesEnabled)
    {
        gc->SetPen(wxPen(colour, width, wxPENSTYLE_SOLID));
        return;
    }
    ShapeTextCache& c = shape.PaintCache();
    // Same rule as the fill: renderer, width and colour make the key.
    if (c.frameRenderer != gc->GetRenderer() || c.frameWidth != width || c.frameColour != colour ||
        c.frame.IsNull())
    {
        c.frame = gc->CreatePen(wxPen(colour, width, wxPENSTYLE_SOLID));
        c.frameRenderer = gc->GetRenderer();
        c.frameWidth = width;
        c.frameColour = colour;
    }
    gc->SetPen(c.frame);
}

void ElementPaint::ApplyOutline(Shape& shape, wxGraphicsContext* gc)
{
    if (!gc)
        return;
    const DrawingSettings* settings = shape.Settings();
    // An element with no canvas settings gets the gradient.
    const bool solid = settings && settings->m_solidColor;
    wxColour frame = *wxBLACK;
    if (shape.m_fillColor.IsOk())
    {
        const wxColour dark = shape.m_fillColor.ChangeLightness(90);
        // With a solid fill, ApplyFill paints m_fillColor itself, and both colours passed here go
        // unused.
        ApplyFill(shape, gc, shape.m_rect, solid, solid ? dark : shape.m_fillColor.ChangeLightness(200),
                  dark);
        // Only the gradient takes the dark frame; a solid fill keeps black.
        if (!solid)
            frame = dark;
    }
    else
    {
        // Reading a channel of an unset colour is a toolkit assertion.
        gc->SetBrush(wxNullGraphicsBrush);
    }
    // Selection overrides the frame colour with a 2 px pen, the width kFrameReach allows for.
    if (shape.m_isSelected)
        ApplyFrame(shape, gc, *wxRED, 2);
    else
        ApplyFrame(shape, gc, frame, 1);
}

ReachBox ElementPaint::FrameReach(ReachBox outline, double cornerRadius)
{
    // Grows the box by the rounded-up radius plus 3: a radius of 40 gives 43, a radius of 0 gives
    // 3.
    outline.Inflate((long long)std::ceil(cornerRadius) + kFrameReach);
    return outline;
}

void ElementPaint::ApplyPlainOutline(const Shape& shape, wxDC& dc)
{
    if (shape.m_fillColor.IsOk())
        dc.SetBrush(wxBrush(shape.m_fillColor, wxBRUSHSTYLE_SOLID));
    else
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
    // The printed frame ignores selection and the canvas's solid setting.
    dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_SOLID));
}

void ElementPaint::DrawDecorations(Shape& shape, wxDC& dc)
{
    if (!shape.m_text.empty())
        shape.DrawText(dc);
    const DrawingSettings* settings = shape.Settings();
    // An element without canvas settings draws its text only: no number and no icons.
    if (!settings)
        return;
    if (settings->m_showNumbers)
        shape.DrawNumber(dc);
    // Icons need both the canvas's switch and the element's own flag.
    if (settings->m_showIcons && shape.m_showIcons)
    {
        if (!shape.m_fileName.empty() || !shape.m_url.empty())
            shape.DrawLinkIcon(dc);
        if (!shape.m_note.empty())
            shape.DrawNoteIcon(dc);
    }
}

void ElementPaint::ResetGraphics(wxGraphicsContext* gc)
{
    if (!gc)
        return;
    gc->SetPen(wxNullGraphicsPen);
    gc->SetBrush(wxNullGraphicsBrush);
}
