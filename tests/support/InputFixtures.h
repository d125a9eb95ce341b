// Input state that tests set instead of the real keyboard.
#pragma once

#include "canvas/InputState.h"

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

} // namespace testing_support
