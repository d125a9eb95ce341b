// Input that tests give the canvas instead of the real mouse and keyboard.
#pragma once

#include "canvas/InputState.h"
#include "canvas/VelunarCanvas.h"

#include <wx/event.h>
#include <wx/mousestate.h>

namespace testing_support
{

// The canvas then reads Alt as held (or not) whatever the real keyboard says.
inline void SetAltDown(bool alt)
{
    InputState::SetMouseStateReader(
        [alt]
        {
            wxMouseState state;
            state.SetAltDown(alt);
            return state;
        });
}

// A mouse event handled by the canvas as if the pointer were at `at` (window pixels), with the left button
// and Shift held or not.
inline void SendMouse(VelunarCanvas* canvas, wxEventType type, const wxPoint& at, bool leftDown,
                      bool shift = false)
{
    wxMouseEvent event(type);
    event.SetEventObject(canvas);
    event.SetPosition(at);
    event.SetLeftDown(leftDown);
    event.SetShiftDown(shift);
    canvas->GetEventHandler()->ProcessEvent(event);
}

} // namespace testing_support
