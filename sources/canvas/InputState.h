// The keyboard and mouse device state that handlers read at the moment they run.
#pragma once

#include <wx/gdicmn.h>
#include <wx/kbdstate.h>
#include <wx/mousestate.h>

#include <functional>

// Events sent to a window do not change what the devices report, so every read of the real devices goes
// through here; tests replace a reader to drive the handlers with exact device state.
class InputState
{
public:
    using KeyReader = std::function<bool(wxKeyCode)>;
    using PositionReader = std::function<wxPoint()>;
    using MouseStateReader = std::function<wxMouseState()>;

    // Whether the key is held now.
    static bool IsKeyDown(wxKeyCode key);
    // The pointer position in screen coordinates.
    static wxPoint GetMousePosition();
    // Pointer position, buttons and modifier keys.
    static wxMouseState GetMouseState();

    // An empty reader restores the real device.
    static void SetKeyReader(KeyReader reader);
    static void SetPositionReader(PositionReader reader);
    static void SetMouseStateReader(MouseStateReader reader);
    static void Reset();
};
