// The small window that shows an element's note while the pointer rests on its note icon; it closes itself
// after two seconds.
#pragma once

#include <wx/frame.h>
#include <wx/timer.h>

class Shape;

class NoteFrame : public wxFrame
{
public:
    // A child of canvas at the screen position pos, showing shape's note; the caller shows it.
    NoteFrame(wxWindow* canvas, Shape* shape, const wxPoint& pos);
    ~NoteFrame() override;

    void OnTimer(wxTimerEvent& event);
    void OnMouse(wxMouseEvent& event);

    // Closes the window at once for an element about to be deleted or replaced; the window never touches
    // the element again.
    void Dismiss();

    // One-shot; the timer is its own event owner.
    wxTimer m_timer;
    // The element whose note is shown, not owned; null once the window was dismissed.
    Shape* m_shape = nullptr;
    // The note is longer than the window and scrolls: the window stays while the pointer rests in it.
    bool m_scrolls = false;
};
