// Pairs the elements of two moments that hold the same elements, the selected marks aside, maybe stacked in
// another order (a click brings an element to the front).
#pragma once

#include "canvas/undo/Moment.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace undo
{

class MomentPairing
{
public:
    MomentPairing(const Moment& a, const Moment& b);

    // Whether every free shape and every cluster of a has its like in b, one for one.
    bool Paired() const { return m_paired; }
    // Whether each of them stands where it stood.
    bool IsIdentity() const { return m_shapeAt.empty() && m_clusterAt.empty(); }

    // Where the entry at index of a's element table (shapes, clusters, then the members of each cluster in
    // turn) stands in b's, or PointerIndex::kNone. Only when paired.
    std::uint32_t operator()(std::uint32_t index) const;

private:
    // at[i] is where entry i of a stands in b; an empty at means that every entry stands where it stood.
    static bool PairList(const SliceList<StateRef>& a, const SliceList<StateRef>& b,
                         std::vector<std::uint32_t>& at);
    std::vector<std::size_t> MemberStarts(const SliceList<StateRef>& clusters) const;

    std::size_t m_shapeCount;
    std::size_t m_clusterCount;
    std::vector<std::uint32_t> m_shapeAt;
    std::vector<std::uint32_t> m_clusterAt;
    bool m_paired = false;
    std::vector<std::size_t> m_firstMember;
    std::vector<std::size_t> m_otherFirstMember;
};

} // namespace undo
