// Painting into a bitmap the way the canvas paints (a memory DC with a graphics context made on it), and
// reading back the pixels.
#pragma once

#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/gdicmn.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <functional>
#include <optional>

namespace testing_support
{

using Painter = std::function<void(wxDC&, wxGraphicsContext*)>;

// Paints into a bitmap cleared to background, at the given user scale, and returns what was painted.
wxImage PaintToImage(const wxSize& size, const Painter& paint, const wxColour& background = *wxWHITE,
                     double scale = 1.0);

wxColour Pixel(const wxImage& image, int x, int y);

// Whether every channel of the two colours differs by at most tolerance.
bool Near(const wxColour& a, const wxColour& b, int tolerance = 3);

// The direction a text reads in, in degrees clockwise from the x axis (y grows downwards), found from the
// pixels where `with` differs from `without`. The text must be long and heavier at its start than at its end,
// such as "WWWW...."; nothing when too few pixels differ.
std::optional<double> ReadingDirection(const wxImage& with, const wxImage& without);

// The difference of two directions in degrees, in [0, 180].
double AngleBetween(double a, double b);

} // namespace testing_support
