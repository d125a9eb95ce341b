// The application object: start-up on its two roads, the document folders and the shared print set-up.
#pragma once

#include <wx/app.h>
#include <wx/string.h>

#include <map>

class HttpRequestEvent;
class VelunarFrame;
class wxCmdLineParser;
class wxInputStream;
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

    // The two start-up roads that follow the command line: the main window with splash, folders and a silent
    // update check; or a main window showing the given model file and nothing else.
    void StartWithoutFile();
    VelunarFrame* StartWithFile(const wxString& path);

    // Creates the shared print data (landscape, A4, high quality) and page set-up data (15 mm margins).
    static void CreatePrintSetup();
    static void DeletePrintSetup();

    void CreateTemplatesFolder();
    void CreateModelsFolder();
    // Where the dialogs that save or open a model start: the models folder made at start-up. Empty when the
    // program was started with a file, and when the running application is not this program (as in
    // benchmarks).
    static wxString ModelsFolder();
    void CenterFrameOnDisplay(VelunarFrame* frame);

    // Starts one request for the update feed and returns at once; the answer is handled on the main loop. A
    // silent (not manual) check reports nothing but a newer version.
    void CheckForUpdates(bool manual);
    // Stores an answer of the feed and, for a newer version, offers its download address.
    void HandleUpdateInfo(const wxString& latest, const wxString& url, bool manual);
    // Whether candidate is newer than current, comparing the first three dotted fields as whole numbers.
    static bool IsNewerVersion(const wxString& current, const wxString& candidate);
    // Whether a version from the feed is one that may be offered: dotted fields of digits only.
    static bool IsNumericVersion(const wxString& version);

    // Incremented before each update request; the first request carries 6090.
    static int s_updateRequestId;

    wxString m_templatesDir;
    wxString m_modelsDir;
    VelunarFrame* m_frame = nullptr;
    wxString m_currentVersion = "1.7.0";
    wxString m_latestVersion;
    wxString m_downloadUrl;

    // The model file named on the command line; empty when none was given.
    wxString m_fileArgument;
    bool m_hasFileArgument = false;

private:
    // How long the splash and the silent update check wait at most for the main window's first picture.
    static constexpr int kLatestStartWorkMs = 1000;

    void ShowSplash();
    // Opens libcurl on a worker and then starts a silent update check on the main loop.
    void StartSilentUpdateCheck();

    // Bound once for every update request; handles the events of the checks in m_pendingUpdateChecks.
    void OnUpdateRequestState(HttpRequestEvent& event);
    // Reads "latest_version" and "download_url" from the root's children; false when the body is not XML.
    static bool ReadUpdateFeed(wxInputStream& stream, wxString* latest, wxString* url);

    // Creates documents folder + "/" + name, reports a failure in a box and returns the full path either way.
    static wxString CreateDocumentsFolder(const wxString& name);

    // The update checks whose request has not ended yet, by request identifier: whether each is manual.
    std::map<int, bool> m_pendingUpdateChecks;
};

wxDECLARE_APP(VelunarApp);
