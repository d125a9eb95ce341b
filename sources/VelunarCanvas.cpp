#include "VelunarCanvas.h"

#include "Arrow.h"
#include "Cluster.h"
#include "Shape.h"

VelunarCanvas::VelunarCanvas(wxWindow* parent)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                       wxHSCROLL | wxVSCROLL | wxWANTS_CHARS, "panel")
{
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
void VelunarCanvas::LoadCursors() {}
void VelunarCanvas::SetTool(int tool)
{
    m_tool = tool;
}
void VelunarCanvas::UpdateZoomStatus() {}
void VelunarCanvas::OnPaint(wxPaintEvent&) {}
void VelunarCanvas::OnLeftDown(wxMouseEvent& event)
{
    event.Skip();
}
void VelunarCanvas::OnRightDown(wxMouseEvent& event)
{
    event.Skip();
}
void VelunarCanvas::OnContextMenu(wxContextMenuEvent& event)
{
    event.Skip();
}
void VelunarCanvas::OnMouseMove(wxMouseEvent& event)
{
    event.Skip();
}
void VelunarCanvas::OnLeftUp(wxMouseEvent& event)
{
    event.Skip();
}
void VelunarCanvas::OnLeftDoubleClick(wxMouseEvent& event)
{
    event.Skip();
}
void VelunarCanvas::OnTextEnter(wxCommandEvent& event)
{
    event.Skip();
}
void VelunarCanvas::OnSize(wxSizeEvent& event)
{
    event.Skip();
}
void VelunarCanvas::OnMouseWheel(wxMouseEvent& event)
{
    event.Skip();
}
void VelunarCanvas::OnEnterWindow(wxMouseEvent& event)
{
    event.Skip();
}
void VelunarCanvas::OnLeaveWindow(wxMouseEvent& event)
{
    event.Skip();
}
void VelunarCanvas::OnSetFocus(wxFocusEvent& event)
{
    event.Skip();
}
void VelunarCanvas::OnKillFocus(wxFocusEvent& event)
{
    event.Skip();
}
void VelunarCanvas::OnKeyDown(wxKeyEvent& event)
{
    event.Skip();
}
void VelunarCanvas::OnTimer(wxTimerEvent&) {}
