// Fill, frame and decorations shared by the elements whose outline is not a rectangle (hexagon, circle), and
// the brushes and pens kept for every element between paints.
#pragma once

#include "shapes/ReachBox.h"

class Shape;
class wxColour;
class wxDC;
class wxGraphicsContext;
class wxRect;

class ElementPaint
{
public:
    // The on-screen brush and pen of the element on gc: a gradient from white to the fill colour darkened a
    // tenth (a solid fill when the canvas asks for one), framed in the dark colour, black with a solid fill,
    // red when selected. A fill colour that is not set gives no fill and a black frame.
    static void ApplyOutline(Shape& shape, wxGraphicsContext* gc);

    // The element's fill on gc over rect: solid in its fill colour, or the gradient from light at the
    // top-left to dark at the bottom-right pixel. Kept in the element's paint cache while nothing it depends
    // on changes.
    static void ApplyFill(Shape& shape, wxGraphicsContext* gc, const wxRect& rect, bool solid,
                          const wxColour& light, const wxColour& dark);

    // A solid pen of the colour and width on gc, kept likewise.
    static void ApplyFrame(Shape& shape, wxGraphicsContext* gc, const wxColour& colour, int width);

    // The radius of the corner arcs of rounded rectangles and rounded clusters, whatever their size.
    static constexpr double kCornerRadius = 40.0;

    // The reach of the frame the element's pen draws along an outline that lies within `outline`: with
    // corner arcs of cornerRadius, which on an outline smaller than them reach out of it by up to the
    // radius.
    static ReachBox FrameReach(ReachBox outline, double cornerRadius);

    // The printed brush and pen: solid fill colour (none when it is not set), black 1 px frame.
    static void ApplyPlainOutline(const Shape& shape, wxDC& dc);

    // Text, number and icons over the outline, as every element draws them on screen.
    static void DrawDecorations(Shape& shape, wxDC& dc);

    // Leaves gc with neither pen nor brush, so later drawing on the shared context starts clean.
    static void ResetGraphics(wxGraphicsContext* gc);

    // Whether painting keeps brushes, pens and text measurements between paints (the default). Without, every
    // paint builds them afresh through the toolkit's plain calls: the picture is the same either way, which
    // the tests check by painting both ways.
    static void SetCachesEnabled(bool enabled);
    static bool CachesEnabled();
};
