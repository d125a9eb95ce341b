// A counted reference to an element state, shared by every moment that holds the state.
#pragma once

#include "canvas/undo/ElementState.h"

#include <utility>

namespace undo
{

class StateRef
{
public:
    StateRef() = default;
    explicit StateRef(ElementState* state) : m_state(state) { Hold(); }
    StateRef(const StateRef& other) : m_state(other.m_state) { Hold(); }
    // A moved-from ref holds null and releases nothing.
    StateRef(StateRef&& other) noexcept : m_state(other.m_state) { other.m_state = nullptr; }
    // The argument is taken by value and swapped, so the old state is released when the argument
    // ends, and self-assignment does no harm.
    StateRef& operator=(StateRef other) noexcept
    {
        std::swap(m_state, other.m_state);
        return *this;
    }
    ~StateRef()
    {
        // The last reference to go frees the state through ElementState::Free.
        if (m_state && --m_state->refs == 0)
            ElementState::Free(m_state);
    }

    const ElementState* get() const { return m_state; }
    const ElementState& operator*() const { return *m_state; }
    const ElementState* operator->() const { return m_state; }
    // Equality is identity: two refs to distinct states with equal contents compare unequal, while
    // SameElement compares contents.
    bool operator==(const StateRef& other) const { return m_state == other.m_state; }

private:
    void Hold()
    {
        if (m_state)
            ++m_state->refs;
    }

    ElementState* m_state = nullptr;
};

} // namespace undo
