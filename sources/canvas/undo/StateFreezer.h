// Makes the state of an element: its fields as bytes, its shared objects, and for a cluster the states of its
// members. One freezer serves one moment, on the GUI thread.
#pragma once

#include "canvas/undo/ElementState.h"
#include "canvas/undo/StateRef.h"

#include <cstdint>
#include <vector>

class Shape;

namespace undo
{

class StateFreezer
{
public:
    // The state of shape, an element of that kind. A member of a cluster whose state in previous (the state
    // the same cluster had before, if any) holds what it holds now shares that state.
    StateRef Freeze(const Shape& shape, StateKind kind, const ElementState* previous);

private:
    static StateRef FreezeClone(const Shape& shape);

    // The bytes of the element being frozen: copied into its state before its members are frozen, so one
    // buffer, grown once, serves every element of the moment.
    std::vector<std::uint8_t> m_bytes;
};

} // namespace undo
