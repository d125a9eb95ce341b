// The program's entry point: a release-style start with assertions silenced and debug records dropped.
#include "app/CurlLibrary.h"
#include "app/StartupMarker.h"
#include "app/VelunarApp.h"

#include <wx/init.h>
#include <wx/log.h>

int main(int argc, char** argv)
{
    // Opened alongside the toolkit's own start, on another core, for the update check.
    curl_library::PreloadInBackground();
    wxSetAssertHandler(nullptr);
    wxLog::SetLogLevel(wxLOG_Info);
    // The application's factory lives in a library member that nothing else here names; naming it keeps that
    // member, and so the one VelunarApp, in the program (the hook it installs is this same factory).
    wxApp::SetInitializerFunction(wxCreateApp);
    startup_marker::InstallIfRequested();
    const int status = wxEntry(argc, argv);
    curl_library::FinishPreload();
    return status;
}
