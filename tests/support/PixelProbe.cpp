/*
 * Renders a painter callback into a 24-bit bitmap through a memory DC with a graphics context made
 * on it, at a chosen user scale, then reads colours back from the resulting image.
 * ReadingDirection compares two such images, one painted with the text and one without. It finds
 * the long axis of the pixels that differ and which way along it the text starts. AngleBetween
 * compares the directions it returns.
 */
#include "support/PixelProbe.h"

#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/dcmemory.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>
#include <memory>

namespace testing_support
{

wxImage PaintToImage(const wxSize& size, const Painter& paint, const wxColour& background, double scale)
{
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(background));
        dc.Clear();
        dc.SetUserScale(scale, scale);
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        paint(dc, gc.get());
        // The graphics context must flush into the bitmap before the bitmap leaves the DC.
        gc.reset();
        dc.SelectObject(wxNullBitmap);
    }
    return bitmap.ConvertToImage();
}

wxColour Pixel(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// Channels are compared separately, so a colour that is off by a little in each of the three
// channels still counts as near.
bool Near(const wxColour& a, const wxColour& b, int tolerance)
{
    return std::abs(a.Red() - b.Red()) <= tolerance && std::abs(a.Green() - b.Green()) <= tolerance &&
           std::abs(a.Blue() - b.Blue()) <= tolerance;
}

// Both images must be at least as large as with. A pixel counts as ink when any channel differs by
// more than 60, and fewer than 20 ink pixels give no direction.
std::optional<double> ReadingDirection(const wxImage& with, const wxImage& without)
{
    std::vector<wxRealPoint> ink;
    for (int y = 0; y < with.GetHeight(); ++y)
        for (int x = 0; x < with.GetWidth(); ++x)
            if (!Near(Pixel(with, x, y), Pixel(without, x, y), 60))
                ink.emplace_back(x, y);
    if (ink.size() < 20)
        return std::nullopt;
    double mx = 0, my = 0;
    for (const wxRealPoint& p : ink)
    {
        mx += p.x;
        my += p.y;
    }
    mx /= ink.size();
    my /= ink.size();
    double sxx = 0, syy = 0, sxy = 0;
    for (const wxRealPoint& p : ink)
    {
        sxx += (p.x - mx) * (p.x - mx);
        syy += (p.y - my) * (p.y - my);
        sxy += (p.x - mx) * (p.y - my);
    }
    // The long axis of the ink, then oriented towards the light end: the centre of mass lies nearer the
    // start.
    const double axis = 0.5 * std::atan2(2 * sxy, sxx - syy);
    // The axis comes from the second moments about the centroid, so it lies along the direction
    // where the ink is most spread out.
    const double ux = std::cos(axis), uy = std::sin(axis);
    // lo and hi start at the centroid's own position, 0, and take the furthest projection on each
    // side. Example: projections from -10 to 30 have midpoint 10 > 0, so the axis angle stands;
    // from -30 to 10 it is turned by 180.
    double lo = 0, hi = 0;
    for (const wxRealPoint& p : ink)
    {
        const double t = (p.x - mx) * ux + (p.y - my) * uy;
        lo = std::min(lo, t);
        hi = std::max(hi, t);
    }
    const double degrees = axis * 180.0 / M_PI;
    return (lo + hi) / 2 > 0 ? degrees : degrees + 180.0;
}

// Example: a = 350 and b = 10 give |a-b| = 340, fmod leaves 340, and since that is over 180 the
// result is 20. Inputs of 720 and 0 give 0.
double AngleBetween(double a, double b)
{
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180.0 ? 360.0 - d : d;
}

} // namespace testing_support
