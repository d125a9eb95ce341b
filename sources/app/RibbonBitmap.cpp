/*
 * Turns a ribbon picture's XPM data into a bitmap, with a test switch that makes one chosen
 * picture come out invalid.
 */
#include "app/RibbonBitmap.h"

#include "pictures/XpmPicture.h"

namespace ribbon_bitmap
{

namespace
{

// The default -1 makes no picture fail.
int g_failingPicture = -1;

} // namespace

wxBitmap Make(ribbon_pictures::Picture picture)
{
    const char* const* xpm = ribbon_pictures::XpmOf(picture);
    if (!xpm || picture == g_failingPicture)
        return wxBitmap();
    const wxImage image = xpm_picture::Decode(xpm);
    return image.IsOk() ? wxBitmap(image) : wxBitmap();
}

void SetFailingPicture(int picture)
{
    g_failingPicture = picture;
}

} // namespace ribbon_bitmap
