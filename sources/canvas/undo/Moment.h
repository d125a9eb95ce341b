// What a moment holds: the states of the free shapes, of the clusters (members within) and of the arrows,
// each arrow with the places of its two ends.
#pragma once

#include "canvas/undo/SliceList.h"
#include "canvas/undo/StateRef.h"

#include <cstdint>

namespace undo
{

struct ArrowLink
{
    StateRef state;
    // Places in the moment's element table: the shapes, the clusters, then the members of each cluster in
    // turn.
    std::uint32_t from = 0;
    std::uint32_t to = 0;

    bool operator==(const ArrowLink& other) const
    {
        return state == other.state && from == other.from && to == other.to;
    }
};

struct Moment
{
    SliceList<StateRef> shapes;
    SliceList<StateRef> clusters;
    SliceList<ArrowLink> arrows;
};

} // namespace undo
