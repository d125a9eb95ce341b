#include "app/FirstPaint.h"

#include <wx/app.h>
#include <wx/event.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace first_paint
{

namespace
{

class Watch;

// The watches whose time has come, run together one turn later in the order they were made: what was set up
// to wait first runs first, whatever order the toolkit hands its filters an event in.
std::vector<Watch*> g_due;
unsigned long g_made = 0;

void RunDue();

// Watches every event until a window inside the watched one is painted, then has its work run one turn
// later and takes itself out. It ends on the main loop, never inside its own filter or timer call.
class Watch : public wxEventFilter
{
public:
    Watch(const wxWindow* top, int latestMs, std::function<void()> then)
        : m_top(top), m_then(std::move(then)), m_order(++g_made)
    {
        wxEvtHandler::AddFilter(this);
        if (latestMs > 0)
        {
            m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Finish(true); });
            m_timer.StartOnce(latestMs);
        }
    }

    int FilterEvent(wxEvent& event) override
    {
        const wxEventType type = event.GetEventType();
        if (m_finishing || (type != wxEVT_PAINT && type != wxEVT_DESTROY) || !wxTheApp)
            return Event_Skip;
        auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
        if (type == wxEVT_DESTROY)
        {
            // A window destroyed before its first picture never gets one: the work is dropped.
            if (m_top && window == m_top)
                Finish(false);
            return Event_Skip;
        }
        const wxWindow* top = m_top ? m_top : wxTheApp->GetTopWindow();
        if (window && top && wxGetTopLevelParent(window) == top)
            Finish(true);
        return Event_Skip;
    }

    // Takes the watch out and returns the work it still has to run (empty when it has none).
    std::function<void()> End()
    {
        wxEvtHandler::RemoveFilter(this);
        std::function<void()> then = m_run ? std::move(m_then) : std::function<void()>();
        delete this;
        return then;
    }

    unsigned long Order() const { return m_order; }

private:
    void Finish(bool run)
    {
        if (m_finishing || !wxTheApp)
            return;
        m_finishing = true;
        m_run = run;
        m_timer.Stop();
        if (g_due.empty())
            wxTheApp->CallAfter(&RunDue);
        g_due.push_back(this);
    }

    const wxWindow* m_top;
    std::function<void()> m_then;
    const unsigned long m_order;
    wxTimer m_timer;
    bool m_finishing = false;
    bool m_run = false;
};

void RunDue()
{
    std::vector<Watch*> due;
    due.swap(g_due);
    std::sort(due.begin(), due.end(), [](const Watch* a, const Watch* b) { return a->Order() < b->Order(); });
    std::vector<std::function<void()>> work;
    for (Watch* watch : due)
        work.push_back(watch->End());
    for (const std::function<void()>& then : work)
        if (then)
            then();
}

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
