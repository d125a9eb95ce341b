// The five pictures of the kinds of shape the dialogs offer (hexagon, flat hexagon, rectangle, rounded
// rectangle, circle): 32 x 32, a light blue shape with a dark outline on a transparent background.
#pragma once

#include <wx/bitmap.h>

class ShapeKindPictures
{
public:
    // The picture of a ShapeChoice code; any other code gives the hexagon's.
    static wxBitmap Get(int choice);
    // The XPM data behind Get, for callers that build their own bitmaps.
    static const char* const* Data(int choice);
};
