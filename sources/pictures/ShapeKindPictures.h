// The five kinds of shape as the dialogs show them: 32 x 32 pictures, XPM data compiled into the program.
#pragma once

namespace shape_kind_pictures
{

// The XPM data of a kind's picture, by ShapeChoice (1 hexagon .. 5 circle); null for any other code.
const char* const* XpmOf(int choice);

} // namespace shape_kind_pictures
