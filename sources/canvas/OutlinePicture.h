// A window-sized picture of outlines made by writing its pixels directly: one toolkit call per element costs
// too much over a model of a hundred thousand elements, a pixel written costs next to nothing. Boxes and
// segments are given in window pixels as doubles, anywhere: what falls outside the picture is clipped away.
#pragma once

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/image.h>

class OutlinePicture
{
public:
    OutlinePicture(const wxSize& size, const wxColour& background);

    // The one-pixel frame of the box from (left, top) to (right, bottom); a box of no width or height is a
    // line or a point.
    void Box(double left, double top, double right, double bottom, const wxColour& colour);
    // The one-pixel straight segment between two points.
    void Segment(double x0, double y0, double x1, double y1, const wxColour& colour);

    const wxImage& Image() const { return m_image; }

private:
    void Plot(int x, int y);
    void Row(int y, int x0, int x1);
    void Column(int x, int y0, int y1);

    wxImage m_image;
    unsigned char* m_data = nullptr;
    int m_width = 0;
    int m_height = 0;
    unsigned char m_colour[3] = {0, 0, 0};
};
