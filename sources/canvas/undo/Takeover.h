// The elements shown that a restore can take over instead of building them again: those whose state, in a
// moment just taken of them, is one the moment restored holds.
#pragma once

#include "canvas/undo/ElementState.h"
#include "canvas/undo/Moment.h"
#include "canvas/undo/PointerIndex.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class Shape;

namespace undo
{

class Takeover
{
public:
    enum Section : std::uint8_t
    {
        kShapes,
        kClusters,
        kArrows
    };

    // shown: a moment taken of the elements in origins, in its order; nothing is handed over when it is not
    // one (null, or of another number of elements).
    Takeover(const Moment* shown, const std::vector<const Shape*>& origins);
    ~Takeover();

    // The old element that holds exactly `state`, which stands at `index` of its section in the moment
    // restored, taken over; or null. Most states stand where they stood in the moment shown.
    Shape* Take(const ElementState* state, Section section, std::size_t index);

    // Whether element was taken over.
    bool Kept(const Shape* element) { return m_keptCount && m_kept.Lookup(element) != PointerIndex::kNone; }

private:
    const ElementState* StateAt(Section section, std::size_t index) const;
    PointerIndex& ByState();

    const std::vector<const Shape*>& m_origins;
    const Moment* m_moment = nullptr;
    std::size_t m_first[3] = {0, 0, 0};
    std::size_t m_end = 0;
    std::unique_ptr<PointerIndex> m_byState;
    std::vector<bool> m_taken;
    PointerIndex m_kept;
    std::size_t m_keptCount = 0;
};

} // namespace undo
