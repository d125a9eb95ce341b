// Fill, frame and decorations shared by the elements whose outline is not a rectangle (hexagon, circle).
#pragma once

class Shape;
class wxDC;
class wxGraphicsContext;

class ElementPaint
{
public:
    // The on-screen brush and pen of the element on gc: a gradient from white to the fill colour darkened a
    // tenth (a solid fill when the canvas asks for one), framed in the dark colour, black with a solid fill,
    // red when selected. A fill colour that is not set gives no fill and a black frame.
    static void ApplyOutline(const Shape& shape, wxGraphicsContext* gc);

    // The printed brush and pen: solid fill colour (none when it is not set), black 1 px frame.
    static void ApplyPlainOutline(const Shape& shape, wxDC& dc);

    // Text, number and icons over the outline, as every element draws them on screen.
    static void DrawDecorations(Shape& shape, wxDC& dc);

    // Leaves gc with neither pen nor brush, so later drawing on the shared context starts clean.
    static void ResetGraphics(wxGraphicsContext* gc);
};
