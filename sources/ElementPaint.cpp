/*
 * Sets the pens and brushes an element draws its outline with and draws the text, number and icons
 * over it. ApplyOutline and ResetGraphics work on a graphics context and return at once when it is
 * null. ApplyPlainOutline works on a plain DC. DrawDecorations reads the canvas flags and skips
 * all but the text when the shape has no canvas.
 */
#include "ElementPaint.h"

#include "Shape.h"
#include "VelunarCanvas.h"

#include <wx/dc.h>
#include <wx/graphics.h>

void ElementPaint::ApplyOutline(const Shape& shape, wxGraphicsContext* gc)
{
    if (!gc)
        return;
    // A shape with no canvas always gets the gradient, since only a canvas can ask for a solid
    // fill.
    const bool solid = shape.m_canvas && shape.m_canvas->m_solidColor;
    const wxRect& r = shape.m_rect;
    wxColour frame = *wxBLACK;
    if (shape.m_fillColor.IsOk())
    {
        // ChangeLightness at 200 gives white and at 90 darkens the fill by a tenth.
        const wxColour light = shape.m_fillColor.ChangeLightness(200);
        const wxColour dark = shape.m_fillColor.ChangeLightness(90);
        if (solid)
            gc->SetBrush(wxBrush(shape.m_fillColor));
        else
            gc->SetBrush(
                gc->CreateLinearGradientBrush(r.x, r.y, r.x + r.width - 1, r.y + r.height - 1, light, dark));
        // With a solid fill the frame stays black.
        if (!solid)
            frame = dark;
    }
    else
    {
        // Reading a channel of an unset colour is a toolkit assertion.
        gc->SetBrush(wxNullGraphicsBrush);
    }
    // Selection overrides the frame colour with a 2 px red pen.
    if (shape.m_isSelected)
        gc->SetPen(wxPen(*wxRED, 2, wxPENSTYLE_SOLID));
    else
        gc->SetPen(wxPen(frame, 1, wxPENSTYLE_SOLID));
}

void ElementPaint::ApplyPlainOutline(const Shape& shape, wxDC& dc)
{
    if (shape.m_fillColor.IsOk())
        dc.SetBrush(wxBrush(shape.m_fillColor, wxBRUSHSTYLE_SOLID));
    else
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
    // The printed frame is black 1 px whatever the selection.
    dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_SOLID));
}

void ElementPaint::DrawDecorations(Shape& shape, wxDC& dc)
{
    if (!shape.m_text.empty())
        shape.DrawText(dc);
    const VelunarCanvas* canvas = shape.m_canvas;
    if (!canvas)
        return;
    // Numbers need only the canvas flag, while icons need both the canvas and the shape to allow
    // them.
    if (canvas->m_showNumbers)
        shape.DrawNumber(dc);
    if (canvas->m_showIcons && shape.m_showIcons)
    {
        // One link icon covers either a file name or a URL.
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
