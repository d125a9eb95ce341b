// The application object: start-up on its two roads, the document folders and the shared print set-up.
#pragma once

#include <wx/app.h>
#include <wx/string.h>

class VelunarFrame;
class wxCmdLineParser;
class wxPageSetupDialogData;
class wxPrintData;

extern wxPrintData* g_printData;
extern wxPageSetupDialogData* g_pageSetupData;

class VelunarApp : public wxApp
{
public:
    VelunarApp();
    ~VelunarApp() override;

    bool OnInit() override;
    int OnExit() override;
    void OnInitCmdLine(wxCmdLineParser& parser) override;
    bool OnCmdLineParsed(wxCmdLineParser& parser) override;

    void CreateTemplatesFolder();
    void CreateModelsFolder();
    void CenterFrameOnDisplay(VelunarFrame* frame);
    void CheckForUpdates(bool manual);

    wxString m_templatesDir;
    wxString m_modelsDir;
    VelunarFrame* m_frame = nullptr;
    wxString m_currentVersion = "1.7.0";
    wxString m_latestVersion;
    wxString m_downloadUrl;

    // The model file named on the command line; empty when none was given.
    wxString m_fileArgument;
    bool m_hasFileArgument = false;
};

wxDECLARE_APP(VelunarApp);
