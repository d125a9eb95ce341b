// Document commands: new, open, open a template, save and save as. Every open model is one notebook page.
#include "app/VelunarFrame.h"

#include "app/FileChoice.h"
#include "app/CommandIds.h"
#include "app/VelunarApp.h"
#include "canvas/VelunarCanvas.h"

#include <wx/aui/auibook.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/log.h>

namespace
{

const char* const kModelWildcard = "Velunar Model (*.vlm)|*.vlm";
const char* const kTemplateWildcard = "Velunar Template(*.vlt)|*.vlt";

// The folders the application made at start-up; empty when the program was started with a file, and when
// the running application is not this program's (as in benchmarks).
const VelunarApp* Application()
{
    return dynamic_cast<const VelunarApp*>(wxTheApp);
}

wxString ModelsFolder()
{
    return VelunarApp::ModelsFolder();
}

wxString TemplatesFolder()
{
    const VelunarApp* app = Application();
    return app ? app->m_templatesDir : wxString();
}

} // namespace

VelunarCanvas* VelunarFrame::AddModelPage(VelunarCanvas* canvas, const wxString& title)
{
    if (!canvas || !m_notebook)
        return nullptr;
    m_notebook->AddPage(canvas, title, false, PagePicture());
    m_notebook->SetSelection(m_notebook->FindPage(canvas));
    // A page never starts with the tool of another page: the frame's tool and the ribbon follow this one.
    canvas->SetTool(ID_SELECTION);
    return canvas;
}

void VelunarFrame::NamePageAfterFile(VelunarCanvas* canvas)
{
    if (!canvas || !m_notebook || canvas->m_fileName.empty())
        return;
    const int page = m_notebook->GetPageIndex(canvas);
    const wxString title = wxFileName(canvas->m_fileName).GetName();
    if (page == wxNOT_FOUND || m_notebook->GetPageText(size_t(page)) == title)
        return;
    // The notebook repaints its tabs at once, and with them whatever else waits to be painted; frozen, the
    // repaint comes with the next paint like any other, not in the middle of the command.
    m_notebook->Freeze();
    m_notebook->SetPageText(size_t(page), title);
    m_notebook->Thaw();
}

void VelunarFrame::NewModel()
{
    auto* canvas = static_cast<VelunarCanvas*>(CreateCanvas());
    if (!canvas)
        return;
    const int number = m_modelCounter++;
    AddModelPage(canvas, wxString::Format("Velunar Model % d", number));
}

VelunarCanvas* VelunarFrame::OpenModelFile(const wxString& path)
{
    auto* canvas = static_cast<VelunarCanvas*>(CreateCanvas());
    if (!canvas)
        return nullptr;
    // The reader names the page's file only once the whole model was read: a page whose file could not be
    // read has none, so saving it asks for a name and never overwrites the unreadable original.
    canvas->LoadModel(path, true);
    return AddModelPage(canvas, wxFileName(path).GetName());
}

void VelunarFrame::OnOpenCommand()
{
    wxFileDialog dialog(this, "Open a Velunar Model", ModelsFolder(), wxEmptyString, kModelWildcard,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST, wxDefaultPosition, wxDefaultSize, "filedlg");
    const wxString path = FileChoice::Ask(dialog);
    if (path.empty())
        return;
    if (!wxFileName::FileExists(path))
    {
        wxLogError("Fichier introuvable : %s", path);
        return;
    }
    OpenModelFile(path);
}

void VelunarFrame::OpenTemplate()
{
    wxFileDialog dialog(this, "Open a Velunar Template", TemplatesFolder(), wxEmptyString, kTemplateWildcard,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST, wxDefaultPosition, wxDefaultSize, "filedlg");
    const wxString path = FileChoice::Ask(dialog);
    if (path.empty())
        return;
    auto* canvas = static_cast<VelunarCanvas*>(CreateCanvas());
    if (!canvas)
        return;
    canvas->LoadModel(path, true);
    // A model built from a template is a new, untitled model: its first save asks for a name, so the
    // template itself is never overwritten.
    canvas->m_fileName.clear();
    AddModelPage(canvas, wxFileName(path).GetName());
}

bool VelunarFrame::SaveModel()
{
    VelunarCanvas* canvas = GetCurrentCanvas();
    if (!canvas)
        return false;
    if (canvas->m_fileName.empty())
        return SaveModelAs();
    return canvas->SaveModel(wxEmptyString);
}

bool VelunarFrame::SaveModelAs()
{
    wxFileDialog dialog(this, "Save the current model", ModelsFolder(), wxEmptyString, kModelWildcard,
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize, "filedlg");
    const wxString path = FileChoice::Ask(dialog);
    if (path.empty())
        return false;
    VelunarCanvas* canvas = GetCurrentCanvas();
    if (!canvas)
        return false;
    return canvas->SaveModel(path);
}
