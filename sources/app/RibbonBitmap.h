// The ribbon's pictures as the main window shows them: bitmaps decoded from their XPM data.
#pragma once

#include "pictures/RibbonPictures.h"

#include <wx/bitmap.h>

namespace ribbon_bitmap
{

// Decodes a picture; the bitmap is not valid when the picture cannot be made.
wxBitmap Make(ribbon_pictures::Picture picture);

// Lets tests make one picture fail as a damaged one would: Make gives an invalid bitmap for it until the
// value is set back to -1.
void SetFailingPicture(int picture);

} // namespace ribbon_bitmap
