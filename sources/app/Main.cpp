// The program's entry point: a release-style start with assertions silenced and debug records dropped.
#include "app/StartupMarker.h"
#include "app/ToolkitEnvironment.h"
#include "app/VelunarApp.h"
#include "net/CurlLibrary.h"

#include <wx/init.h>
#include <wx/log.h>

#include <csignal>

int main(int argc, char** argv)
{
    // First, while this is the only thread: the environment must not change under another thread reading it.
    toolkit_environment::PrepareForStart();
    // Under a file-size limit a write past it would end the process, and every page's unsaved work with it;
    // ignored, the write fails instead and the save reports it like any other failed save.
    std::signal(SIGXFSZ, SIG_IGN);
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
