/*
 * Application object, registered without a main of its own so that main in Main.cpp starts it
 * through wxEntry; start-up, exit and command-line handling go on to wxApp's. The shared print
 * set-up pointers start null.
 */
#include "VelunarApp.h"

#include "VelunarMain.h"

#include <wx/cmdline.h>
#include <wx/cmndata.h>

wxPrintData* g_printData = nullptr;
wxPageSetupDialogData* g_pageSetupData = nullptr;

wxIMPLEMENT_APP_NO_MAIN(VelunarApp);

VelunarApp::VelunarApp() = default;
VelunarApp::~VelunarApp() = default;

bool VelunarApp::OnInit()
{
    return wxApp::OnInit();
}
int VelunarApp::OnExit()
{
    return wxApp::OnExit();
}
void VelunarApp::OnInitCmdLine(wxCmdLineParser& parser)
{
    wxApp::OnInitCmdLine(parser);
}
bool VelunarApp::OnCmdLineParsed(wxCmdLineParser& parser)
{
    return wxApp::OnCmdLineParsed(parser);
}
void VelunarApp::CreateTemplatesFolder() {}
void VelunarApp::CreateModelsFolder() {}
void VelunarApp::CenterFrameOnDisplay(VelunarFrame*) {}
void VelunarApp::CheckForUpdates(bool) {}
