/*
 * Joins a file's name and extension to the models folder, falling back to a folder under the
 * user's documents.
 */
#include "canvas/DefaultModelPath.h"

#include "canvas/CanvasHost.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>

wxString DefaultModelPath(const wxString& fileName)
{
    wxString name;
    wxString ext;
    // Only the folder is dropped. A name with no extension still ends in a dot, so "Plan" becomes
    // "…/Plan.".
    wxFileName::SplitPath(fileName, nullptr, &name, &ext);

    wxString folder = application_services::ModelsFolder();
    if (folder.empty())
        folder = wxStandardPaths::Get().GetDocumentsDir() + wxFileName::GetPathSeparator() + "VelunarModels";

    return folder + wxFileName::GetPathSeparator() + name + "." + ext;
}
