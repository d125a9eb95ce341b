// The program's entry point: a release-style start with assertions silenced and debug records dropped.
#include "VelunarApp.h"

#include <wx/init.h>
#include <wx/log.h>

int main(int argc, char** argv)
{
    wxSetAssertHandler(nullptr);
    wxLog::SetLogLevel(wxLOG_Info);
    return wxEntry(argc, argv);
}
