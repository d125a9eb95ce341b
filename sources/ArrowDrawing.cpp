// Drawing of arrows: shafts, heads, tail markers and labels.
#include "Arrow.h"

#include <wx/dc.h>
#include <wx/graphics.h>

void Arrow::Draw(wxDC&, wxGraphicsContext*) {}
void Arrow::DrawPlain(wxDC&) {}
