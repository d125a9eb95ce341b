// Tools, cursors, mouse and keyboard input of the canvas.
#include "VelunarCanvas.h"

#include "Shape.h"
#include "VelunarMain.h"

// Several entries share a look: 0 to 4 get the cross, 5, 10 and 11 the hand, and 7, 8 and 13 the
// no-entry cursor.
void VelunarCanvas::LoadCursors()
{
    // Built in the order 5, 7, 9, 0, 8, 11, 12, 13, 1, 3, 4, 2, 10, 14; entry 6 is never used.
    struct Stock
    {
        int entry;
        wxStockCursor id;
    };
    // Static, so the table is built only once. Every entry must stay below 15, the size of
    // m_cursors, or the loop writes outside that array.
    static const Stock stock[] = {
        {5, wxCURSOR_HAND},     {7, wxCURSOR_NO_ENTRY}, {9, wxCURSOR_PAINT_BRUSH}, {0, wxCURSOR_CROSS},
        {8, wxCURSOR_NO_ENTRY}, {11, wxCURSOR_HAND},    {12, wxCURSOR_PENCIL},     {13, wxCURSOR_NO_ENTRY},
        {1, wxCURSOR_CROSS},    {3, wxCURSOR_CROSS},    {4, wxCURSOR_CROSS},       {2, wxCURSOR_CROSS},
        {10, wxCURSOR_HAND},    {14, wxCURSOR_SIZING},
    };
    // Each assignment replaces whatever cursor that entry held before, so calling this again just
    // rebuilds the same set.
    for (const Stock& each : stock)
        m_cursors[each.entry] = wxCursor(each.id);
}

void VelunarCanvas::SetTool(int tool)
{
    m_tool = tool;
    // Before a frame is attached, only the canvas's own value changes.
    if (!m_frame)
        return;
    m_frame->m_tool = tool;
}

// Each handler here calls Skip, so the event goes on to the toolkit's default handling.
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
