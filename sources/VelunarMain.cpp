/*
 * Main frame of the program: a window of 1200 by 900 titled "Velunar", made with Create from the
 * constructor. SetFillStyle only records the fill style in m_solidColor. The size, notebook
 * page-close and align-button update handlers call Skip, so the toolkit's own handling of those
 * events still runs.
 */
#include "VelunarMain.h"

#include "VelunarCanvas.h"

#include <wx/aui/auibook.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>

// Drawn from wxNewId during static initialisation, so it does not collide with other ids drawn the
// same way.
const long ID_STATUSBAR = wxNewId();

VelunarFrame::VelunarFrame(wxWindow* parent, wxWindowID id)
{
    // The last argument is the window's name, "id", not its identifier.
    Create(parent, id, "Velunar", wxDefaultPosition, wxSize(1200, 900), wxDEFAULT_FRAME_STYLE, "id");
}

VelunarFrame::~VelunarFrame() {}

bool VelunarFrame::BuildStatusBar()
{
    return true;
}
void VelunarFrame::OnSize(wxSizeEvent& event)
{
    event.Skip();
}
void VelunarFrame::OnPageChanged(wxAuiNotebookEvent&) {}
// Skipped without a veto, so the notebook goes on to close the page.
void VelunarFrame::OnPageClose(wxAuiNotebookEvent& event)
{
    event.Skip();
}
VelunarCanvas* VelunarFrame::GetCurrentCanvas() const
{
    return nullptr;
}
wxWindow* VelunarFrame::CreateCanvas()
{
    return nullptr;
}
// Stores the style on the frame only; no canvas is changed here.
void VelunarFrame::SetFillStyle(bool solid)
{
    m_solidColor = solid;
}
void VelunarFrame::DisableButtons(wxWindow*) {}
VelunarCanvas* VelunarFrame::OpenModelFile(const wxString&)
{
    return nullptr;
}
void VelunarFrame::BindCommands() {}
void VelunarFrame::LoadPreferences() {}
bool VelunarFrame::BuildRibbon()
{
    return true;
}
void VelunarFrame::BuildMenuBar() {}
void VelunarFrame::OnRibbonHelp(wxRibbonBarEvent&) {}
void VelunarFrame::OnClusterDropdown(wxRibbonButtonBarEvent&) {}
void VelunarFrame::OnPictureDropdown(wxRibbonButtonBarEvent&) {}
void VelunarFrame::OnLineDropdown(wxRibbonButtonBarEvent&) {}
void VelunarFrame::OnUpdateAlignButtons(wxUpdateUIEvent& event)
{
    event.Skip();
}
