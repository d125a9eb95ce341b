/*
 * Command binding, tool selection, snapping and clustering do nothing here, and the update-UI
 * handlers only call Skip, so the event passes on.
 */
#include "app/VelunarMain.h"

#include <wx/event.h>

void VelunarFrame::BindCommands() {}
void VelunarFrame::BindCommand(int) {}
void VelunarFrame::HandleCommand(wxCommandEvent&) {}
void VelunarFrame::OnUpdateCommandUI(wxUpdateUIEvent& event)
{
    event.Skip();
}
void VelunarFrame::OnUpdateAlignButtons(wxUpdateUIEvent& event)
{
    event.Skip();
}
void VelunarFrame::SelectTool() {}
void VelunarFrame::SelectLineTool() {}
void VelunarFrame::ToggleSnap() {}
void VelunarFrame::MakeCluster() {}
