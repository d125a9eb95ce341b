// A light blue shape with a dark outline on a transparent ground; the outline's anti-aliased edge and the
// fill's gentle top-to-bottom shading give each picture its own small set of colours. The data are XPM files
// in pictures/shape_kinds/, made by scripts/shape-kind-pictures.py.
#include "pictures/ShapeKindPictures.h"

#include "shapes/ShapeChoice.h"

namespace shape_kind_pictures
{

namespace
{

#include "pictures/shape_kinds/circle.xpm"
#include "pictures/shape_kinds/flat_hexagon.xpm"
#include "pictures/shape_kinds/hexagon.xpm"
#include "pictures/shape_kinds/rectangle.xpm"
#include "pictures/shape_kinds/rounded_rect.xpm"

} // namespace

const char* const* XpmOf(int choice)
{
    switch (choice)
    {
    case CHOICE_HEXAGON:
        return hexagon_xpm;
    case CHOICE_FLATHEXAGON:
        return flat_hexagon_xpm;
    case CHOICE_RECTANGLE:
        return rectangle_xpm;
    case CHOICE_ROUNDEDRECT:
        return rounded_rect_xpm;
    case CHOICE_CIRCLE:
        return circle_xpm;
    default:
        return nullptr;
    }
}

} // namespace shape_kind_pictures
