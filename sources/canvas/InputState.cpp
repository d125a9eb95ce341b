/*
 * Sends each device read to a reader that a test installed, or to the toolkit's own query when
 * none is installed. All reads share one set of readers.
 */
#include "canvas/InputState.h"

#include <wx/utils.h>
#include <wx/window.h>

namespace
{

struct Readers
{
    InputState::KeyReader key;
    InputState::PositionReader position;
    InputState::MouseStateReader mouseState;
};

// As a function-local static, this is built on first use, so a setter that runs before main still
// finds it constructed.
Readers& TheReaders()
{
    static Readers readers;
    return readers;
}

} // namespace

bool InputState::IsKeyDown(wxKeyCode key)
{
    const Readers& readers = TheReaders();
    return readers.key ? readers.key(key) : wxGetKeyState(key);
}

wxPoint InputState::GetMousePosition()
{
    const Readers& readers = TheReaders();
    return readers.position ? readers.position() : wxGetMousePosition();
}

wxMouseState InputState::GetMouseState()
{
    const Readers& readers = TheReaders();
    return readers.mouseState ? readers.mouseState() : wxGetMouseState();
}

void InputState::SetKeyReader(KeyReader reader)
{
    TheReaders().key = std::move(reader);
}

void InputState::SetPositionReader(PositionReader reader)
{
    TheReaders().position = std::move(reader);
}

void InputState::SetMouseStateReader(MouseStateReader reader)
{
    TheReaders().mouseState = std::move(reader);
}

void InputState::Reset()
{
    // Assigning a fresh Readers empties all three readers in one step, which restores every real
    // device.
    TheReaders() = Readers();
}
