// The ribbon's pictures: shapes in light blue with a dark outline, documents, tools and small arrows, each on
// a transparent background. The data are XPM files in pictures/ribbon/, compiled in.
#include "pictures/RibbonPictures.h"

namespace ribbon_pictures
{

namespace
{

// A light-blue hexagon with a vertex at the top and at the bottom, thick dark outline, 32 x 32.
#include "pictures/ribbon/hexagon.xpm"
// A light-blue hexagon with flat top and bottom edges, 32 x 32.
#include "pictures/ribbon/flat_hexagon.xpm"
// A light-blue rectangle, 32 x 32.
#include "pictures/ribbon/rectangle.xpm"
// A light-blue rounded rectangle, 32 x 32.
#include "pictures/ribbon/rounded_rect.xpm"
// A light-blue circle, 32 x 32.
#include "pictures/ribbon/circle.xpm"
// A blue capital T, 32 x 32.
#include "pictures/ribbon/title.xpm"
// A thin light-blue horizontal bar, 32 x 32.
#include "pictures/ribbon/line.xpm"
// Two documents, 32 x 32.
#include "pictures/ribbon/copy.xpm"
// A clipboard with a document, 32 x 32.
#include "pictures/ribbon/paste.xpm"
// A blue arrow curling back to the left, 16 x 16.
#include "pictures/ribbon/undo.xpm"
// A blue arrow curling to the right, 16 x 16.
#include "pictures/ribbon/redo.xpm"
// A mouse pointer arrow, 32 x 32.
#include "pictures/ribbon/selection.xpm"
// A red cross, 32 x 32.
#include "pictures/ribbon/delete.xpm"
// A globe above chain links, 32 x 32.
#include "pictures/ribbon/link.xpm"
// Chain links with a red cross, 32 x 32.
#include "pictures/ribbon/break_link.xpm"
// A yellow scroll, 32 x 32.
#include "pictures/ribbon/add_note.xpm"
// A yellow scroll with a red cross, 32 x 32.
#include "pictures/ribbon/erase_note.xpm"
// A window with a check list, 32 x 32.
#include "pictures/ribbon/properties.xpm"
// A light-blue cloud, 32 x 32.
#include "pictures/ribbon/cluster.xpm"
// A paint bucket pouring on a blue square, 24 x 24.
#include "pictures/ribbon/shape_colour.xpm"
// A capital A on a blue square, 24 x 24.
#include "pictures/ribbon/text_colour.xpm"
// Overlapping squares inside a frame, 24 x 24.
#include "pictures/ribbon/group.xpm"
// A cloud with a red cross, 24 x 24.
#include "pictures/ribbon/uncluster.xpm"
// Dashed red frame corners round a square, 24 x 24.
#include "pictures/ribbon/ungroup.xpm"
// A square inside selection corner marks, 16 x 16.
#include "pictures/ribbon/reorganise.xpm"
// A straight diagonal arrow from a small circle, 24 x 24.
#include "pictures/ribbon/straight_arrow.xpm"
// A right-angled connector ending in a small square, 24 x 24.
#include "pictures/ribbon/stairs_arrow.xpm"
// A curved arrow from a small circle, 24 x 24.
#include "pictures/ribbon/curved_arrow.xpm"
// A blank page with a sparkle, 32 x 32.
#include "pictures/ribbon/new.xpm"
// A large blue curved arrow, 32 x 32.
#include "pictures/ribbon/new_with_shapes.xpm"
// An open folder, 32 x 32.
#include "pictures/ribbon/open.xpm"
// A ruled note pad, 32 x 32.
#include "pictures/ribbon/import_text.xpm"
// A floppy disk, 32 x 32.
#include "pictures/ribbon/save.xpm"
// A floppy disk with a pencil, 32 x 32.
#include "pictures/ribbon/save_as.xpm"
// A framed landscape picture, 32 x 32.
#include "pictures/ribbon/save_as_picture.xpm"
// A red horseshoe magnet, 32 x 32.
#include "pictures/ribbon/snap.xpm"
// A printer, 32 x 32.
#include "pictures/ribbon/print.xpm"
// A window showing a pie chart, 32 x 32.
#include "pictures/ribbon/preview.xpm"
// A page with a printer, 32 x 32.
#include "pictures/ribbon/page_setup.xpm"
// A blue triangle pointing down between two black bars, 32 x 32.
#include "pictures/ribbon/collapse.xpm"
// A blue triangle pointing up between two black bars, 32 x 32.
#include "pictures/ribbon/expand.xpm"
// A large blue arrow pointing up, 32 x 32.
#include "pictures/ribbon/distill.xpm"
// A yellow star, 32 x 32.
#include "pictures/ribbon/brainstorming.xpm"
// A check mark in a circle, 16 x 16.
#include "pictures/ribbon/show_icons.xpm"
// The digit 3 in a circle, 16 x 16.
#include "pictures/ribbon/show_numbers.xpm"
// Two gear wheels, 32 x 32.
#include "pictures/ribbon/parameters.xpm"
// Four arrows pointing outwards, 30 x 30.
#include "pictures/ribbon/full_screen.xpm"
// A magnifying glass with a plus, 32 x 32.
#include "pictures/ribbon/zoom_in.xpm"
// A magnifying glass with a minus, 32 x 32.
#include "pictures/ribbon/zoom_out.xpm"
// A page with arrows at two corners, 32 x 32.
#include "pictures/ribbon/zoom_fit.xpm"
// An open hand, 32 x 32.
#include "pictures/ribbon/panning.xpm"
// Bars aligned on a vertical line at the left, 24 x 22.
#include "pictures/ribbon/align_left.xpm"
// Bars centred on a vertical line, 24 x 22.
#include "pictures/ribbon/align_centre.xpm"
// Bars aligned on a vertical line at the right, 24 x 22.
#include "pictures/ribbon/align_right.xpm"
// Bars hanging from a horizontal line at the top, 22 x 24.
#include "pictures/ribbon/align_top.xpm"
// Bars centred on a horizontal line, 22 x 24.
#include "pictures/ribbon/align_middle.xpm"
// Bars standing on a horizontal line at the bottom, 22 x 24.
#include "pictures/ribbon/align_bottom.xpm"

const char* const* const kXpms[] = {
    hexagon_xpm,        flat_hexagon_xpm, rectangle_xpm,     rounded_rect_xpm, circle_xpm,
    title_xpm,          line_xpm,         copy_xpm,          paste_xpm,        undo_xpm,
    redo_xpm,           selection_xpm,    delete_xpm,        link_xpm,         break_link_xpm,
    add_note_xpm,       erase_note_xpm,   properties_xpm,    cluster_xpm,      shape_colour_xpm,
    text_colour_xpm,    group_xpm,        uncluster_xpm,     ungroup_xpm,      reorganise_xpm,
    straight_arrow_xpm, stairs_arrow_xpm, curved_arrow_xpm,  new_xpm,          new_with_shapes_xpm,
    open_xpm,           import_text_xpm,  save_xpm,          save_as_xpm,      save_as_picture_xpm,
    snap_xpm,           print_xpm,        preview_xpm,       page_setup_xpm,   collapse_xpm,
    expand_xpm,         distill_xpm,      brainstorming_xpm, show_icons_xpm,   show_numbers_xpm,
    parameters_xpm,     full_screen_xpm,  zoom_in_xpm,       zoom_out_xpm,     zoom_fit_xpm,
    panning_xpm,        align_left_xpm,   align_centre_xpm,  align_right_xpm,  align_top_xpm,
    align_middle_xpm,   align_bottom_xpm,
};
static_assert(sizeof(kXpms) / sizeof(kXpms[0]) == kPictureCount, "one XPM per picture");

} // namespace

const char* const* XpmOf(int picture)
{
    if (picture < 0 || picture >= kPictureCount)
        return nullptr;
    return kXpms[picture];
}

} // namespace ribbon_pictures
