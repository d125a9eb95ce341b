/*
 * Implements application_services by passing each call on to the application's file chooser,
 * browser opener and models folder.
 */
#include "canvas/CanvasHost.h"

#include "app/Browser.h"
#include "app/FileChoice.h"
#include "app/VelunarApp.h"

wxString application_services::AskFileName(wxFileDialog& dialog)
{
    return FileChoice::Ask(dialog);
}

bool application_services::OpenWebAddress(const wxString& url)
{
    return OpenUrlInBrowser(url);
}

wxString application_services::ModelsFolder()
{
    return VelunarApp::ModelsFolder();
}
