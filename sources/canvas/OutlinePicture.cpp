/*
 * Keeps an opaque picture as one packed 0x00RRGGBB word per pixel, filled with the background at
 * construction, and draws one-pixel box frames and straight segments into it by writing those
 * words directly. Box and Segment each clip their input to the picture and set m_colour before
 * plotting, because Plot checks no bounds. DrawOn hands the buffer to cairo as an RGB24 surface
 * when the DC draws through the cairo renderer, and otherwise converts it through a wxImage and
 * bitmap.
 */
#include "canvas/OutlinePicture.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{

// A coordinate held just outside the picture, so that it converts to an int whatever it was.
int Held(double value, int size)
{
    // Clamping before the floor keeps the int cast in range for any huge coordinate; -1 and size
    // lie just off the picture, so Row and Column drop or shorten them.
    return int(std::floor(std::clamp(value, -1.0, double(size))));
}

} // namespace

// A zero or negative size becomes 1, so the buffer is never empty and the stride stays positive.
OutlinePicture::OutlinePicture(const wxSize& size, const wxColour& background)
    : m_width(std::max(size.x, 1)), m_height(std::max(size.y, 1)),
      m_pixels(std::size_t(m_width) * std::size_t(m_height), Packed(background))
{
}

std::uint32_t OutlinePicture::Packed(const wxColour& colour)
{
    // Example: (255, 128, 0) packs to 0x00FF8000; the top byte stays zero.
    return std::uint32_t(colour.Red()) << 16 | std::uint32_t(colour.Green()) << 8 | colour.Blue();
}

wxColour OutlinePicture::Pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return wxColour();
    // Row-major, with a stride of m_width words.
    const std::uint32_t pixel = m_pixels[std::size_t(y) * std::size_t(m_width) + std::size_t(x)];
    return wxColour((pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff);
}

void OutlinePicture::DrawOn(wxDC& target) const
{
    wxGraphicsContext* gc = target.GetGraphicsContext();
    cairo_t* cairo = gc && gc->GetRenderer() == wxGraphicsRenderer::GetCairoRenderer()
                         ? static_cast<cairo_t*>(gc->GetNativeContext())
                         : nullptr;
    if (cairo)
    {
        // The surface wraps m_pixels with a stride of 4 bytes per pixel; a failed surface falls
        // through to the bitmap path below.
        cairo_surface_t* surface = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(m_pixels.data())), CAIRO_FORMAT_RGB24,
            m_width, m_height, 4 * m_width);
        if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS)
        {
            // Saving and restoring leaves the target's own source and state as they were.
            cairo_save(cairo);
            cairo_set_source_surface(cairo, surface, 0, 0);
            cairo_paint(cairo);
            cairo_restore(cairo);
            cairo_surface_destroy(surface);
            return;
        }
        cairo_surface_destroy(surface);
    }
    // A DC that does not draw with the drawing library takes the pixels through the toolkit's bitmaps.
    wxImage image(m_width, m_height, false);
    unsigned char* data = image.GetData();
    for (std::uint32_t pixel : m_pixels)
    {
        *data++ = (pixel >> 16) & 0xff;
        *data++ = (pixel >> 8) & 0xff;
        *data++ = pixel & 0xff;
    }
    target.DrawBitmap(wxBitmap(image), 0, 0);
}

void OutlinePicture::Row(int y, int x0, int x1)
{
    if (y < 0 || y >= m_height)
        return;
    // When the span lies wholly off the picture, x0 ends past x1 and nothing is plotted.
    x0 = std::max(x0, 0);
    x1 = std::min(x1, m_width - 1);
    for (int x = x0; x <= x1; ++x)
        Plot(x, y);
}

void OutlinePicture::Column(int x, int y0, int y1)
{
    if (x < 0 || x >= m_width)
        return;
    y0 = std::max(y0, 0);
    y1 = std::min(y1, m_height - 1);
    for (int y = y0; y <= y1; ++y)
        Plot(x, y);
}

void OutlinePicture::Box(double left, double top, double right, double bottom, const wxColour& colour)
{
    // Comparisons with NaN are false, so a NaN edge also returns here.
    if (!(left <= right && top <= bottom))
        return; // reversed, or not a number
    if (right < 0 || bottom < 0 || left >= m_width || top >= m_height)
        return;
    m_colour = Packed(colour);
    const int l = Held(left, m_width), r = Held(right, m_width);
    const int t = Held(top, m_height), b = Held(bottom, m_height);
    // The corners are plotted twice, which changes nothing.
    Row(t, l, r);
    Row(b, l, r);
    Column(l, t, b);
    Column(r, t, b);
}

void OutlinePicture::Segment(double x0, double y0, double x1, double y1, const wxColour& colour)
{
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return;
    // Clipped to the picture (Liang and Barsky): what is left lies inside, so are its pixels.
    const double xmax = m_width - 1e-3, ymax = m_height - 1e-3;
    const double dx = x1 - x0, dy = y1 - y0;
    double enter = 0.0, leave = 1.0;
    // Each pair is one edge: p < 0 where the segment enters. Example: x0 = -10, x1 = 10 gives p =
    // -20, q = -10, t = 0.5, entering at x = 0.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0, xmax - x0, y0, ymax - y0};
    for (int i = 0; i < 4; ++i)
    {
        if (p[i] == 0.0)
        {
            if (q[i] < 0.0)
                return;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0)
            enter = std::max(enter, t);
        else
            leave = std::min(leave, t);
        if (enter > leave)
            return;
    }
    m_colour = Packed(colour);
    // The clamp absorbs rounding that would leave an end a hair outside the picture.
    const auto inside = [](double value, double most) { return int(std::clamp(value, 0.0, most)); };
    int ax = inside(x0 + enter * dx, xmax), ay = inside(y0 + enter * dy, ymax);
    const int bx = inside(x0 + leave * dx, xmax), by = inside(y0 + leave * dy, ymax);
    // Bresenham's walk from one end to the other.
    const int sx = ax < bx ? 1 : -1, sy = ay < by ? 1 : -1;
    const int ex = std::abs(bx - ax), ey = -std::abs(by - ay);
    // error tracks dx - |dy|; each step moves x, y or both toward the far end until it is reached.
    int error = ex + ey;
    while (true)
    {
        Plot(ax, ay);
        if (ax == bx && ay == by)
            break;
        const int twice = 2 * error;
        if (twice >= ey)
        {
            error += ey;
            ax += sx;
        }
        if (twice <= ex)
        {
            error += ex;
            ay += sy;
        }
    }
}
