/*
 * Turns an element into a state. For most kinds the fields are written as bytes through one reused
 * buffer, the shared colour and font objects are copied in, and a cluster's members are frozen in
 * turn, reusing a member's earlier state when Holds finds it still true. Elements of kind kOther
 * are kept as a clone instead.
 */
#include "canvas/undo/StateFreezer.h"

#include "canvas/undo/ElementFields.h"
#include "canvas/undo/FieldWriter.h"
#include "canvas/undo/StateCompare.h"
#include "shapes/Cluster.h"
#include "shapes/ElementClass.h"
#include "shapes/Shape.h"

#include <memory>

namespace undo
{

StateRef StateFreezer::Freeze(const Shape& shape, StateKind kind, const ElementState* previous)
{
    if (kind == kOther)
        return FreezeClone(shape);
    m_bytes.clear();
    FieldWriter writer(m_bytes);
    Fields(writer, shape, kind);
    StateRef made(ElementState::Make(m_bytes));
    // Only made refers to the new state, so writing through the cast touches no other moment.
    ElementState& state = const_cast<ElementState&>(*made);
    state.kind = kind;
    SharedObjects([&](auto element, auto kept) { state.*kept = shape.*element; });
    if (kind != kCluster)
        return made;
    state.members = std::make_unique<std::vector<StateRef>>();
    const std::vector<StateRef>* before =
        previous && previous->kind == kCluster ? previous->members.get() : nullptr;
    std::size_t at = 0;
    for (const Shape* member : static_cast<const Cluster&>(shape).m_shapes)
    {
        if (!member)
            continue;
        const StateKind memberKind = KindOf(*member);
        // Members are matched by position with null members skipped, so one member inserted early
        // shifts the rest and they are frozen afresh.
        if (before && at < before->size() && Holds(*(*before)[at], *member, memberKind))
            state.members->push_back((*before)[at]);
        else
            state.members->push_back(Freeze(*member, memberKind, nullptr));
        ++at;
    }
    return made;
}

StateRef StateFreezer::FreezeClone(const Shape& shape)
{
    StateRef state(ElementState::Make({}));
    Shape* copy = shape.Clone();
    // The clone is kept with its note hidden, and so is each member of a cloned cluster.
    copy->m_isNoteShown = false;
    if (Cluster* cluster = AsCluster(copy))
        for (Shape* member : cluster->m_shapes)
            if (member)
                member->m_isNoteShown = false;
    const_cast<ElementState&>(*state).other.reset(copy);
    return state;
}

} // namespace undo
