// The pictures of the canvas's own cursors, indexed by their entry in VelunarCanvas::m_cursors.
#pragma once

#include <wx/gdicmn.h>

namespace cursor_pictures
{

constexpr int kEntryCount = 15;
// The entry that is never built: m_cursors keeps a default cursor there.
constexpr int kUnusedEntry = 6;

enum Entry
{
    FLAT_HEXAGON = 0,
    HEXAGON = 1,
    CIRCLE = 2,
    RECTANGLE = 3,
    ROUNDED_RECT = 4,
    LINK = 5,
    BREAK_LINK = 7,
    DELETE_MARK = 8,
    PAINT_POT = 9,
    OPEN_HAND_CUFF = 10,
    POINTING_HAND = 11,
    NOTE = 12,
    ERASE_NOTE = 13,
    OPEN_HAND = 14,
};

struct Picture
{
    const char* const* xpm;
    // Without a hot spot the toolkit puts it at the top-left pixel.
    bool hasHotSpot;
    wxPoint hotSpot;
};

// The picture of an entry, or null for the unused entry and for any index outside the array.
const Picture* PictureOf(int entry);

// The order in which the canvas builds its cursors.
extern const int kBuildOrder[kEntryCount - 1];

} // namespace cursor_pictures
