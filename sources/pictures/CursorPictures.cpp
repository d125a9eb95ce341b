// Cursor pictures drawn for the canvas: shapes in light blue with a blue outline, chain links, notes, a paint
// pot and hands, each on a transparent background. The data are XPM files in pictures/cursors/, compiled in.
#include "pictures/CursorPictures.h"

namespace cursor_pictures
{

namespace
{

#include "pictures/cursors/flat_hexagon.xpm"
#include "pictures/cursors/hexagon.xpm"
#include "pictures/cursors/circle.xpm"
#include "pictures/cursors/rectangle.xpm"
#include "pictures/cursors/rounded_rect.xpm"
#include "pictures/cursors/link.xpm"
#include "pictures/cursors/break_link.xpm"
#include "pictures/cursors/delete.xpm"
#include "pictures/cursors/paint_pot.xpm"
#include "pictures/cursors/open_hand_cuff.xpm"
#include "pictures/cursors/pointing_hand.xpm"
#include "pictures/cursors/note.xpm"
#include "pictures/cursors/erase_note.xpm"
#include "pictures/cursors/open_hand.xpm"

const Picture kPictures[kEntryCount] = {
    {flat_hexagon_xpm, true, wxPoint(5, 5)},
    {hexagon_xpm, false, wxPoint(0, 0)},
    {circle_xpm, false, wxPoint(0, 0)},
    {rectangle_xpm, false, wxPoint(0, 0)},
    {rounded_rect_xpm, false, wxPoint(0, 0)},
    {link_xpm, true, wxPoint(5, 5)},
    {nullptr, false, wxPoint(0, 0)},
    {break_link_xpm, true, wxPoint(5, 5)},
    {delete_xpm, true, wxPoint(5, 5)},
    {paint_pot_xpm, true, wxPoint(5, 5)},
    {open_hand_cuff_xpm, false, wxPoint(0, 0)},
    // At the top edge, beside the fingertip.
    {pointing_hand_xpm, true, wxPoint(16, 0)},
    {note_xpm, true, wxPoint(5, 5)},
    {erase_note_xpm, true, wxPoint(5, 5)},
    {open_hand_xpm, true, wxPoint(5, 5)},
};

} // namespace

const Entry kBuildOrder[kEntryCount - 1] = {
    LINK,       BREAK_LINK, PAINT_POT, FLAT_HEXAGON, DELETE_MARK, POINTING_HAND,  NOTE,
    ERASE_NOTE, HEXAGON,    RECTANGLE, ROUNDED_RECT, CIRCLE,      OPEN_HAND_CUFF, OPEN_HAND};

const Picture* PictureOf(int entry)
{
    if (entry < 0 || entry >= kEntryCount || !kPictures[entry].xpm)
        return nullptr;
    return &kPictures[entry];
}

} // namespace cursor_pictures
