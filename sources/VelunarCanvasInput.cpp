// Tools, cursors, mouse and keyboard input of the canvas.
#include "VelunarCanvas.h"

#include "Shape.h"

void VelunarCanvas::LoadCursors() {}
void VelunarCanvas::SetTool(int tool)
{
    m_tool = tool;
}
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
void VelunarCanvas::OnKillFocus(wxFocusEvent& event)
{
    event.Skip();
}
void VelunarCanvas::OnKeyDown(wxKeyEvent& event)
{
    event.Skip();
}
