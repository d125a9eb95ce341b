// A window-sized picture of outlines made by writing its pixels directly: one toolkit call per element costs
// too much over a model of a hundred thousand elements, a pixel written costs next to nothing. Boxes and
// segments are given in window pixels as doubles, anywhere: what falls outside the picture is clipped away.
#pragma once

#include <wx/colour.h>
#include <wx/gdicmn.h>

#include <cstdint>
#include <vector>

class wxDC;

class OutlinePicture
{
public:
    OutlinePicture(const wxSize& size, const wxColour& background);

    // The one-pixel frame of the box from (left, top) to (right, bottom); a box of no width or height is a
    // line or a point.
    void Box(double left, double top, double right, double bottom, const wxColour& colour);
    // The one-pixel straight segment between two points.
    void Segment(double x0, double y0, double x1, double y1, const wxColour& colour);

    wxSize Size() const { return wxSize(m_width, m_height); }
    wxColour Pixel(int x, int y) const;
    // Draws the picture at the top left of target, whose logical units are its pixels.
    void DrawOn(wxDC& target) const;

private:
    void Plot(int x, int y) { m_pixels[std::size_t(y) * std::size_t(m_width) + std::size_t(x)] = m_colour; }
    void Row(int y, int x0, int x1);
    void Column(int x, int y0, int y1);
    static std::uint32_t Packed(const wxColour& colour);

    // The drawing library's own layout of an opaque picture, a pixel 0x00RRGGBB in a 32-bit word: it draws
    // the pixels as they are, with no conversion through the toolkit's bitmaps.
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint32_t> m_pixels;
    std::uint32_t m_colour = 0;
};
