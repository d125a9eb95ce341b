/*
 * Builds the canvas window: a scrolled window with both scrollbars that takes keys such as Tab and
 * Enter itself rather than leaving them to dialog navigation. It also owns its timer, so timer
 * events reach the canvas. The list helpers RectsOverlap and GetPointsBounds are static and read
 * no canvas state.
 */
#include "VelunarCanvas.h"

#include "Arrow.h"
#include "Cluster.h"
#include "Shape.h"

VelunarCanvas::VelunarCanvas(wxWindow* parent)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                       wxHSCROLL | wxVSCROLL | wxWANTS_CHARS, "panel")
{
    // With the canvas as owner, each tick arrives as a wxEVT_TIMER event at this window rather
    // than only calling the timer's own Notify.
    m_timer.SetOwner(this);
}

VelunarCanvas::~VelunarCanvas() {}

void VelunarCanvas::ApplyPreferences() {}
void VelunarCanvas::Select(Shape*) {}
void VelunarCanvas::Deselect(Shape*) {}
Shape* VelunarCanvas::HitTest(const wxPoint&)
{
    return nullptr;
}
void VelunarCanvas::BringToFront(Shape*) {}
void VelunarCanvas::SelectInRect(const wxRect&) {}
void VelunarCanvas::RemoveArrow(Arrow*) {}
wxPoint VelunarCanvas::FindFreePlace(const wxRect&, const Shape*)
{
    return wxPoint(-1, -1);
}
void VelunarCanvas::ClearModel() {}
void VelunarCanvas::ClearShapeList(ShapeList&) {}
void VelunarCanvas::ClearHistory(std::deque<ShapeList>&) {}
void VelunarCanvas::ClearHistory(std::deque<ClusterList>&) {}
void VelunarCanvas::DeleteElements(ShapeList&) {}
void VelunarCanvas::DeleteElements(ClusterList&) {}
void VelunarCanvas::DeleteElements(ArrowList&) {}
bool VelunarCanvas::RectsOverlap(const wxRect&, const wxRect&)
{
    return false;
}
wxRect VelunarCanvas::GetPointsBounds(const std::vector<wxPoint>&)
{
    return wxRect();
}
Shape* VelunarCanvas::FindNearestHex(const Shape*, int)
{
    return nullptr;
}
void VelunarCanvas::RemoveDuplicates(ShapeList&) {}
void VelunarCanvas::ForgetElement(Shape*) {}
