// Painting, zoom and pan of the canvas.
#include "VelunarCanvas.h"

#include "Arrow.h"
#include "Cluster.h"
#include "Shape.h"

void VelunarCanvas::UpdateZoomStatus() {}
void VelunarCanvas::OnPaint(wxPaintEvent&) {}
void VelunarCanvas::OnSetFocus(wxFocusEvent& event)
{
    event.Skip();
}
void VelunarCanvas::OnTimer(wxTimerEvent&) {}
