// Decoding of the XPM pictures compiled into the program (cursors, ribbon pictures, splash). The toolkit's
// own decoder goes through wide strings and colour-name look-ups for every colour and row, which made
// pictures a visible part of start-up; these pictures use only "#RRGGBB" colours and "None", read here
// directly.
#pragma once

#include <wx/image.h>

namespace xpm_picture
{

// The picture as an image; transparent pixels are masked, as the toolkit's decoder does. Data in a form not
// read here (colour names, other colour keys) goes to the toolkit's decoder; an image that is not valid
// means the data is damaged.
wxImage Decode(const char* const* xpm);

} // namespace xpm_picture
