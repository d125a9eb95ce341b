// The floor for start-up measurements: the toolkit alone showing a bare main window with a status bar, the
// least any program of this kind pays from exec until its window is mapped and painted. Built with the same
// toolkit libraries and the same paint probe as the program.
#include "app/StartupMarker.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

namespace
{

class FloorApp : public wxApp
{
public:
    bool OnInit() override
    {
        if (!wxApp::OnInit())
            return false;
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Velunar", wxDefaultPosition, wxSize(1200, 900));
        frame->CreateStatusBar(3);
        frame->SetStatusText("Ready", 0);
        frame->Centre();
        frame->Show();
        SetTopWindow(frame);
        return true;
    }
};

} // namespace

wxIMPLEMENT_APP_NO_MAIN(FloorApp);

int main(int argc, char** argv)
{
    wxSetAssertHandler(nullptr);
    startup_marker::InstallIfRequested();
    return wxEntry(argc, argv);
}
