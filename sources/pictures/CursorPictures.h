// The pictures of the canvas's own cursors, by their entry in VelunarCanvas::m_cursors.
#pragma once

#include <wx/gdicmn.h>

namespace cursor_pictures
{

// The entries of the canvas's cursor table.
enum Entry
{
    // The canvas shows a stock cursor, none of the table's.
    NO_ENTRY = -1,
    FLAT_HEXAGON = 0,
    HEXAGON = 1,
    CIRCLE = 2,
    RECTANGLE = 3,
    ROUNDED_RECT = 4,
    LINK = 5,
    // Never built: the table keeps a default cursor there.
    UNUSED_ENTRY = 6,
    BREAK_LINK = 7,
    DELETE_MARK = 8,
    PAINT_POT = 9,
    OPEN_HAND_CUFF = 10,
    POINTING_HAND = 11,
    NOTE = 12,
    ERASE_NOTE = 13,
    OPEN_HAND = 14,
};

constexpr int kEntryCount = OPEN_HAND + 1;

struct Picture
{
    const char* const* xpm;
    // Without a hot spot the toolkit puts it at the top-left pixel.
    bool hasHotSpot;
    wxPoint hotSpot;
};

// The picture of an entry, or null for the unused entry and for any index outside the table.
const Picture* PictureOf(int entry);

// The order in which the canvas builds its cursors.
extern const Entry kBuildOrder[kEntryCount - 1];

} // namespace cursor_pictures
