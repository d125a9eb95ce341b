#include "canvas/DefaultModelPath.h"

#include "app/VelunarApp.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>

wxString DefaultModelPath(const wxString& fileName)
{
    wxString name;
    wxString ext;
    wxFileName::SplitPath(fileName, nullptr, &name, &ext);

    // The application object may be missing or of another kind in a program that only links the library.
    const auto* app = dynamic_cast<const VelunarApp*>(wxApp::GetInstance());
    wxString folder = app ? app->m_modelsDir : wxString();
    if (folder.empty())
        folder = wxStandardPaths::Get().GetDocumentsDir() + wxFileName::GetPathSeparator() + "VelunarModels";

    return folder + wxFileName::GetPathSeparator() + name + "." + ext;
}
