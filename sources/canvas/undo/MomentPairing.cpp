/*
 * Decides whether two moments hold the same free shapes and clusters, possibly in another order,
 * and maps each place of the first moment's element table to the matching place in the second's.
 * PairList pairs each list on its own. A member's place follows from the pairing of its cluster
 * and from where each cluster's members start in either table, which MemberStarts computes.
 */
#include "canvas/undo/MomentPairing.h"

#include "canvas/undo/PointerIndex.h"
#include "canvas/undo/StateCompare.h"

#include <algorithm>
#include <unordered_map>

namespace undo
{

MomentPairing::MomentPairing(const Moment& a, const Moment& b)
    : m_shapeCount(a.shapes.size()), m_clusterCount(a.clusters.size())
{
    // Clusters are paired only once the shapes have paired. If either pairing fails, the member
    // starts are never computed and operator() must not be used.
    m_paired = PairList(a.shapes, b.shapes, m_shapeAt) && PairList(a.clusters, b.clusters, m_clusterAt);
    if (!m_paired)
        return;
    m_firstMember = MemberStarts(a.clusters);
    m_otherFirstMember = MemberStarts(b.clusters);
}

std::uint32_t MomentPairing::operator()(std::uint32_t index) const
{
    if (index < m_shapeCount)
        return m_shapeAt.empty() ? index : m_shapeAt[index];
    if (index < m_shapeCount + m_clusterCount)
    {
        const std::size_t c = index - m_shapeCount;
        return std::uint32_t(m_shapeCount + (m_clusterAt.empty() ? c : m_clusterAt[c]));
    }
    // The cluster whose members hold the entry: the last one whose members start at or before it.
    const auto after = std::upper_bound(m_firstMember.begin(), m_firstMember.end(), std::size_t(index));
    // Reached only when there are no clusters, as the first start otherwise equals the shape count
    // plus the cluster count.
    if (after == m_firstMember.begin())
        return PointerIndex::kNone;
    // Example: with 2 shapes and 2 clusters holding 3 and 1 members, a's starts are 4 and 7. For
    // index 5 the first start past it is 7, so c is 0 and the member keeps its offset of 1 within
    // the paired cluster's members in b.
    const std::size_t c = std::size_t(after - m_firstMember.begin()) - 1;
    const std::size_t pairedCluster = m_clusterAt.empty() ? c : m_clusterAt[c];
    return std::uint32_t(m_otherFirstMember[pairedCluster] + (index - m_firstMember[c]));
}

// Only the stretch between the first and the last entry that differ from their place in b is paired by
// content.
bool MomentPairing::PairList(const SliceList<StateRef>& a, const SliceList<StateRef>& b,
                             std::vector<std::uint32_t>& at)
{
    at.clear();
    // Lists of different lengths cannot pair one for one.
    if (a.size() != b.size())
        return false;
    constexpr std::size_t kNowhere = std::size_t(-1);
    std::size_t first = kNowhere;
    std::size_t last = 0;
    std::size_t start = 0;
    for (std::size_t k = 0; k < a.SliceCount(); ++k)
    {
        const auto* slice = a.SliceAt(k);
        // A slice b holds at the same slice position is the same states, so its entries are not
        // compared.
        if (k >= b.SliceCount() || b.SliceAt(k) != slice)
        {
            for (std::size_t i = start; i < start + slice->size(); ++i)
            {
                if (SameElement(*a[i], *b[i]))
                    continue;
                first = std::min(first, i);
                last = i;
            }
        }
        start += slice->size();
    }
    // No entry differs, so at stays empty and every entry stands where it stood.
    if (first == kNowhere)
        return true;

    std::unordered_multimap<std::size_t, std::uint32_t> candidates;
    candidates.reserve(last - first + 1);
    // Entries of b within the stretch are grouped by hash. Entries outside the stretch are left
    // paired with themselves.
    for (std::size_t j = first; j <= last; ++j)
        candidates.emplace(ElementHash(*b[j]), std::uint32_t(j));
    std::vector<bool> taken(last - first + 1, false);
    at.resize(a.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        at[i] = std::uint32_t(i);
    // Example: for a = X, Y, Z and b = Y, X, Z the stretch runs from 0 to 1. X takes b's place 1
    // and Y takes place 0, giving at = 1, 0, 2.
    for (std::size_t i = first; i <= last; ++i)
    {
        const auto range = candidates.equal_range(ElementHash(*a[i]));
        auto match = range.first;
        while (match != range.second &&
               (taken[match->second - first] || !SameElement(*a[i], *b[match->second])))
            ++match;
        // If an entry of a has no like left in b's stretch, the whole pairing fails.
        if (match == range.second)
            return false;
        taken[match->second - first] = true;
        at[i] = match->second;
    }
    return true;
}

std::vector<std::size_t> MomentPairing::MemberStarts(const SliceList<StateRef>& clusters) const
{
    std::vector<std::size_t> starts;
    starts.reserve(clusters.size());
    // Members are numbered after all shapes and clusters. m_shapeCount serves for b as well, since
    // both lists hold the same counts once paired; a null member list counts as no members.
    std::size_t at = m_shapeCount + clusters.size();
    clusters.ForEach(
        [&](const StateRef& cluster)
        {
            starts.push_back(at);
            at += cluster->members ? cluster->members->size() : 0;
        });
    return starts;
}

} // namespace undo
