#include "app/FirstPaint.h"

#include <wx/app.h>
#include <wx/event.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <utility>

namespace first_paint
{

namespace
{

// Watches every event until a window inside the watched one is painted, then runs the work one turn later
// and takes itself out. It ends itself on the main loop, never inside its own filter or timer call.
class Watch : public wxEventFilter
{
public:
    Watch(const wxWindow* top, int latestMs, std::function<void()> then) : m_top(top), m_then(std::move(then))
    {
        wxEvtHandler::AddFilter(this);
        if (latestMs > 0)
        {
            m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Finish(); });
            m_timer.StartOnce(latestMs);
        }
    }

    int FilterEvent(wxEvent& event) override
    {
        if (m_finishing || event.GetEventType() != wxEVT_PAINT || !wxTheApp)
            return Event_Skip;
        auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
        const wxWindow* top = m_top ? m_top : wxTheApp->GetTopWindow();
        if (window && top && wxGetTopLevelParent(window) == top)
            Finish();
        return Event_Skip;
    }

private:
    void Finish()
    {
        if (m_finishing || !wxTheApp)
            return;
        m_finishing = true;
        wxTheApp->CallAfter(
            [this]
            {
                wxEvtHandler::RemoveFilter(this);
                const std::function<void()> then = std::move(m_then);
                delete this;
                then();
            });
    }

    const wxWindow* m_top;
    std::function<void()> m_then;
    wxTimer m_timer;
    bool m_finishing = false;
};

} // namespace

void WhenPainted(const wxWindow* top, std::function<void()> then)
{
    new Watch(top, 0, std::move(then));
}

void WhenPaintedOrAfter(const wxWindow* top, int latestMs, std::function<void()> then)
{
    new Watch(top, latestMs, std::move(then));
}

} // namespace first_paint
