#include "app/VelunarApp.h"

#include "app/FirstPaint.h"
#include "app/ToolkitEnvironment.h"
#include "app/ToolkitWarmUp.h"
#include "app/VelunarFrame.h"
#include "net/CurlLibrary.h"
#include "net/HttpRequestEvent.h"
#include "net/HttpSession.h"
#include "pictures/SplashPicture.h"
#include "pictures/XpmPicture.h"

#include <wx/cmdline.h>
#include <wx/cmndata.h>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/splash.h>
#include <wx/stdpaths.h>

#include <algorithm>

wxPrintData* g_printData = nullptr;
wxPageSetupDialogData* g_pageSetupData = nullptr;

wxIMPLEMENT_APP_NO_MAIN(VelunarApp);

namespace
{

// Every update request queues its last event to the application object. A pending one is cancelled, not
// waited for: quitting takes no longer with one than without. The session is made by the first update check,
// so a run that made none has nothing to cancel, and must not make a session (and open libcurl) to find out.
void CancelUpdateRequests()
{
    if (HttpSession::DefaultExists())
        HttpSession::Default().CancelAll();
}

} // namespace

VelunarApp::VelunarApp()
{
    Bind(EVT_HTTP_REQUEST_STATE, &VelunarApp::OnUpdateRequestState, this);
}

VelunarApp::~VelunarApp()
{
    // No request may still run once the application object is gone, also when the program ends without its
    // exit step; nor the worker opening libcurl, which posts the start-up update check to this object.
    curl_library::FinishPreload();
    toolkit_warm_up::Finish();
    CancelUpdateRequests();
}

bool VelunarApp::OnInit()
{
    toolkit_environment::Restore();
    toolkit_warm_up::Start();

    const bool result = wxApp::OnInit();
    if (!result)
        return false;

    SetVendorName("VelunarSoft");
    SetAppName("Velunar");
    wxInitAllImageHandlers();

    if (m_hasFileArgument)
        StartWithFile(m_fileArgument);
    else
        StartWithoutFile();
    return result;
}

int VelunarApp::OnExit()
{
    curl_library::FinishPreload();
    toolkit_warm_up::Finish();
    CancelUpdateRequests();
    DeletePrintSetup();
    return wxApp::OnExit();
}

void VelunarApp::OnInitCmdLine(wxCmdLineParser& parser)
{
    wxApp::OnInitCmdLine(parser);
    parser.AddParam("model file to open", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL);
}

bool VelunarApp::OnCmdLineParsed(wxCmdLineParser& parser)
{
    if (!wxApp::OnCmdLineParsed(parser))
        return false;
    // The road is chosen by whether a file was named, never by the raw argument count: switches such as
    // --verbose count as arguments too.
    m_hasFileArgument = parser.GetParamCount() > 0;
    m_fileArgument = m_hasFileArgument ? parser.GetParam(0) : wxString();
    return true;
}

void VelunarApp::StartWithoutFile()
{
    // The pages of the ribbon not shown at first are filled once the window is on screen.
    m_frame = new VelunarFrame(nullptr, wxID_ANY, VelunarFrame::RibbonPages::HiddenOnesLater);
    CenterFrameOnDisplay(m_frame);
    m_frame->Show();
    m_frame->Update();
    SetTopWindow(m_frame);

    CreateTemplatesFolder();
    CreateModelsFolder();
    CreatePrintSetup();
    SetExitOnFrameDelete(true);
    // Neither is needed for the main window's first picture: both wait until it is on screen.
    first_paint::WhenPaintedOrAfter(m_frame, kLatestStartWorkMs,
                                    [this]
                                    {
                                        ShowSplash();
                                        StartSilentUpdateCheck();
                                    });
}

void VelunarApp::ShowSplash()
{
    const wxImage splash = xpm_picture::Decode(g_splashXpm);
    if (!splash.IsOk())
        return;
    // The splash destroys itself when its time-out ends.
    new wxSplashScreen(wxBitmap(splash), wxSPLASH_CENTRE_ON_SCREEN | wxSPLASH_TIMEOUT, 2000, nullptr,
                       wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE | wxSTAY_ON_TOP);
}

void VelunarApp::StartSilentUpdateCheck()
{
    // The request needs libcurl, which is opened on a worker (the main loop goes on meanwhile); the check
    // itself starts on the main loop once it is open.
    curl_library::PreloadInBackground([this] { CallAfter([this] { CheckForUpdates(false); }); });
}

VelunarFrame* VelunarApp::StartWithFile(const wxString& path)
{
    CreatePrintSetup();
    wxLogDebug("Fichier ouvert par double-clic : %s", path);
    VelunarFrame* frame = new VelunarFrame(nullptr, wxID_ANY);
    frame->Show();
    frame->OpenModelFile(path);
    return frame;
}

void VelunarApp::CreatePrintSetup()
{
    DeletePrintSetup();
    g_printData = new wxPrintData;
    g_printData->SetOrientation(wxLANDSCAPE);
    g_printData->SetQuality(wxPRINT_QUALITY_HIGH);
    g_printData->SetPaperId(wxPAPER_A4);

    g_pageSetupData = new wxPageSetupDialogData;
    g_pageSetupData->SetPrintData(*g_printData);
    g_pageSetupData->SetMarginTopLeft(wxPoint(15, 15));
    g_pageSetupData->SetMarginBottomRight(wxPoint(15, 15));
}

void VelunarApp::DeletePrintSetup()
{
    // Reset as well, so that a second exit path (or a second set-up) never frees them twice.
    delete g_printData;
    g_printData = nullptr;
    delete g_pageSetupData;
    g_pageSetupData = nullptr;
}

wxString VelunarApp::CreateDocumentsFolder(const wxString& name)
{
    const wxString path =
        wxStandardPaths::Get().GetDocumentsDir() + wxFileName::GetPathSeparators()[0] + name;
    bool created = false;
    {
        // The box below is the one report; the toolkit's own record would add a second box.
        wxLogNull noLog;
        created = wxFileName::Mkdir(path, 0777, wxPATH_MKDIR_FULL);
    }
    if (!created)
        wxMessageBox(wxString::FromUTF8("Impossible de créer le dossier : ") + path, "Erreur",
                     wxOK | wxICON_ERROR);
    return path;
}

void VelunarApp::CreateTemplatesFolder()
{
    m_templatesDir = CreateDocumentsFolder("VelunarTemplates");
}

void VelunarApp::CreateModelsFolder()
{
    m_modelsDir = CreateDocumentsFolder("VelunarModels");
}

wxString VelunarApp::ModelsFolder()
{
    const auto* app = dynamic_cast<const VelunarApp*>(wxTheApp);
    return app ? app->m_modelsDir : wxString();
}

void VelunarApp::CenterFrameOnDisplay(VelunarFrame* frame)
{
    if (!frame)
        return;
    frame->Layout();
    const wxSize size = frame->GetSize();
    // The window's own display, else the primary one: a frame not yet shown may belong to no display.
    const wxRect area = wxDisplay(frame).GetClientArea();
    // A frame larger than the work area keeps its top-left corner (and so its caption) on screen.
    const int x = std::max(area.x, area.x + (area.width - size.x) / 2);
    const int y = std::max(area.y, area.y + (area.height - size.y) / 2);
    frame->Move(x, y, wxSIZE_ALLOW_MINUS_ONE);
}
