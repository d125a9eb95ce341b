#include "app/StartupMarker.h"

#include <wx/app.h>
#include <wx/event.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <cstdio>

namespace startup_marker
{

namespace
{

// Watches every event until a window of the main window is painted. The line is written one turn of the
// event loop later, when the toolkit has painted every window of that first frame, and the filter then takes
// itself out.
class FirstPaintWatch : public wxEventFilter
{
public:
    int FilterEvent(wxEvent& event) override
    {
        if (m_seen || event.GetEventType() != wxEVT_PAINT || !wxTheApp)
            return Event_Skip;
        auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
        wxWindow* main = wxTheApp->GetTopWindow();
        // Splash and message windows are top-level windows of their own and do not count.
        if (!window || !main || wxGetTopLevelParent(window) != main)
            return Event_Skip;
        m_seen = true;
        wxTheApp->CallAfter(
            [this]
            {
                std::fputs(kLine, stdout);
                std::fputc('\n', stdout);
                std::fflush(stdout);
                wxEvtHandler::RemoveFilter(this);
                delete this;
            });
        return Event_Skip;
    }

private:
    bool m_seen = false;
};

} // namespace

void InstallIfRequested()
{
    if (wxGetenv("VELUNAR_STARTUP_MARKER"))
        wxEvtHandler::AddFilter(new FirstPaintWatch);
}

} // namespace startup_marker
