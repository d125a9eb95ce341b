// The ribbon's pictures: XPM data compiled into the program, one per picture the ribbon shows. The main
// window makes its bitmaps from them (app/RibbonBitmap.h).
#pragma once

namespace ribbon_pictures
{

enum Picture
{
    HEXAGON,
    FLAT_HEXAGON,
    RECTANGLE,
    ROUNDED_RECT,
    CIRCLE,
    TITLE,
    LINE,
    COPY,
    PASTE,
    UNDO,
    REDO,
    SELECTION,
    DELETE,
    LINK,
    BREAK_LINK,
    ADD_NOTE,
    ERASE_NOTE,
    PROPERTIES,
    CLUSTER,
    SHAPE_COLOUR,
    TEXT_COLOUR,
    GROUP,
    UNCLUSTER,
    UNGROUP,
    REORGANISE,
    STRAIGHT_ARROW,
    STAIRS_ARROW,
    CURVED_ARROW,
    NEW,
    NEW_WITH_SHAPES,
    OPEN,
    IMPORT_TEXT,
    SAVE,
    SAVE_AS,
    SAVE_AS_PICTURE,
    SNAP,
    PRINT,
    PREVIEW,
    PAGE_SETUP,
    COLLAPSE,
    EXPAND,
    DISTILL,
    BRAINSTORMING,
    SHOW_ICONS,
    SHOW_NUMBERS,
    PARAMETERS,
    FULL_SCREEN,
    ZOOM_IN,
    ZOOM_OUT,
    ZOOM_FIT,
    PANNING,
    ALIGN_LEFT,
    ALIGN_CENTRE,
    ALIGN_RIGHT,
    ALIGN_TOP,
    ALIGN_MIDDLE,
    ALIGN_BOTTOM,
    kPictureCount
};

// The XPM data of a picture, or null for a value outside the enumeration.
const char* const* XpmOf(int picture);

} // namespace ribbon_pictures
