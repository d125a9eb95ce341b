/*
 * Makes and frees element states, each a header placed at the start of one raw block with the
 * field bytes copied right after it. The kind tests also recognise an arrow or cluster kept as
 * kOther by asking the element itself.
 */
#include "canvas/undo/ElementState.h"

#include "canvas/undo/StateRef.h"
#include "shapes/Arrow.h"
#include "shapes/Cluster.h"
#include "shapes/ElementClass.h"
#include "shapes/Shape.h"

#include <cstring>
#include <new>

namespace undo
{

StateKind KindOf(const Shape& shape)
{
    return StateKind(ClassOf(shape));
}

bool IsArrow(const Shape& shape, StateKind kind)
{
    return kind == kArrow || (kind == kOther && ::IsArrow(&shape));
}

bool IsCluster(const Shape& shape, StateKind kind)
{
    return kind == kCluster || (kind == kOther && ::IsCluster(&shape));
}

ElementState* ElementState::Make(const std::vector<std::uint8_t>& bytes)
{
    // One allocation holds the header and the bytes; placement new constructs the header, and
    // Bytes() points just past it.
    void* block = ::operator new(sizeof(ElementState) + bytes.size());
    ElementState* state = new (block) ElementState;
    state->size = std::uint32_t(bytes.size());
    if (!bytes.empty())
        std::memcpy(const_cast<std::uint8_t*>(state->Bytes()), bytes.data(), bytes.size());
    return state;
}

void ElementState::Free(ElementState* state)
{
    // A kept kOther copy's canvas pointer, and its cluster members', are cleared before the copy
    // is destroyed.
    if (state->other)
    {
        // The copy names the canvas it came from, which neither lists nor owns it.
        state->other->m_canvas = nullptr;
        if (Cluster* cluster = AsCluster(state->other.get()))
            for (Shape* member : cluster->m_shapes)
                if (member)
                    member->m_canvas = nullptr;
    }
    // The destructor and operator delete match the placement new and raw allocation in Make.
    state->~ElementState();
    ::operator delete(state);
}

} // namespace undo
