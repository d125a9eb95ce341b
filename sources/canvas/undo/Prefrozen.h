// States of a model's elements frozen ahead of the first moment, a few at a time between events, so that the
// first moment after a model is opened need not freeze every element at once. Each state is kept with the
// revision number its element had when it was frozen: the moment takes a state only from an element that
// still carries that number, and freezes any other element itself.
#pragma once

#include "canvas/undo/ElementState.h"
#include "canvas/undo/PointerIndex.h"
#include "canvas/undo/StateFreezer.h"
#include "canvas/undo/StateRef.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class Arrow;
class Cluster;
class Shape;

namespace undo
{

class Prefrozen
{
public:
    // Freezes up to count more elements of the lists, walking on from where the last call stopped (the
    // shapes, the clusters, then the arrows). Returns whether elements remain. The lists may change
    // between calls: an element passed over is frozen by the moment itself.
    bool FreezeSome(const std::vector<Shape*>& shapes, const std::vector<Cluster*>& clusters,
                    const std::vector<Arrow*>& arrows, std::size_t count);

    // The state element, of that kind, had when it carried the revision number it carries now; null when it
    // was not frozen so.
    const StateRef* Find(const Shape& element, StateKind kind);

    bool IsEmpty() const { return m_entries.empty() && m_next == 0; }
    bool IsDone() const { return m_done; }
    std::size_t Count() const { return m_entries.size(); }

private:
    struct Entry
    {
        std::uint64_t revision = 0;
        StateKind kind = kOther;
        StateRef state;
    };

    std::vector<Entry> m_entries;
    std::unique_ptr<PointerIndex> m_index;
    std::size_t m_room = 0;
    // Where the walk goes on, counted over the shapes, the clusters and the arrows in turn.
    std::size_t m_next = 0;
    bool m_done = false;
    StateFreezer m_freezer;
};

} // namespace undo
