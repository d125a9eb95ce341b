#include "support/PixelProbe.h"

#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/dcmemory.h>

#include <cstdlib>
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

bool Near(const wxColour& a, const wxColour& b, int tolerance)
{
    return std::abs(a.Red() - b.Red()) <= tolerance && std::abs(a.Green() - b.Green()) <= tolerance &&
           std::abs(a.Blue() - b.Blue()) <= tolerance;
}

} // namespace testing_support
