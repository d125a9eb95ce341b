/*
 * Creates numbered model pages. Opening and templates do nothing, and both save functions return
 * false.
 */
#include "app/VelunarMain.h"

#include "app/CommandIds.h"
#include "canvas/VelunarCanvas.h"

#include <wx/aui/auibook.h>

void VelunarFrame::NewModel()
{
    VelunarCanvas* canvas = static_cast<VelunarCanvas*>(CreateCanvas());
    if (!canvas)
        return;
    // The post-increment gives the first model the number 1.
    const int number = m_modelCounter++;
    m_notebook->AddPage(canvas, wxString::Format("Velunar Model % d", number), false, PagePicture());
    m_notebook->SetSelection(m_notebook->FindPage(canvas));
    canvas->SetTool(ID_SELECTION);
}

void VelunarFrame::OnOpenCommand() {}
void VelunarFrame::OpenTemplate() {}
bool VelunarFrame::SaveModel()
{
    return false;
}
bool VelunarFrame::SaveModelAs()
{
    return false;
}
