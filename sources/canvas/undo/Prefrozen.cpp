/*
 * Freezes a model's elements a batch per call. One cursor walks over the shapes, the clusters and
 * the arrows, and each state is filed by element pointer in an index sized on the first call. Find
 * then gives a state back only while its element carries the same revision number and kind. Once
 * the walk ends or the room is used up, the object is done and freezes nothing more.
 */
#include "canvas/undo/Prefrozen.h"

#include "shapes/Arrow.h"
#include "shapes/Cluster.h"
#include "shapes/Revision.h"
#include "shapes/Shape.h"

namespace undo
{

bool Prefrozen::FreezeSome(const std::vector<Shape*>& shapes, const std::vector<Cluster*>& clusters,
                           const std::vector<Arrow*>& arrows, std::size_t count)
{
    if (m_done)
        return false;
    const std::size_t total = shapes.size() + clusters.size() + arrows.size();
    if (!m_index)
    {
        // Room for the model as it stands; elements added later are left to the moment.
        m_room = total;
        m_index = std::make_unique<PointerIndex>(m_room);
        m_entries.reserve(m_room);
    }
    // The loop stops after count new states, at the end of the lists, or when the room fixed on
    // the first call is full, since the index was sized for it; null and repeated elements move
    // the walk on without counting.
    for (std::size_t made = 0; made < count && m_next < total && m_entries.size() < m_room; ++m_next)
    {
        Shape* element = nullptr;
        StateKind kind = kOther;
        if (m_next < shapes.size())
            element = shapes[m_next];
        else if (m_next < shapes.size() + clusters.size())
            element = clusters[m_next - shapes.size()];
        else
        {
            element = arrows[m_next - shapes.size() - clusters.size()];
            kind = kArrow;
        }
        if (!element)
            continue;
        if (kind != kArrow)
            kind = KindOf(*element);
        // A moment gives a number to an element that has none; given here, the moment finds it unchanged.
        NumberIfNone(element->m_revision);
        // An element met a second time keeps the state frozen first.
        if (!m_index->Insert(element, std::uint32_t(m_entries.size())))
            continue;
        m_entries.push_back({element->m_revision, kind, m_freezer.Freeze(*element, kind, nullptr)});
        ++made;
    }
    m_done = m_next >= total || m_entries.size() >= m_room;
    // A fresh freezer replaces the old one, so its grown byte buffer is let go.
    if (m_done)
        m_freezer = StateFreezer();
    return !m_done;
}

const StateRef* Prefrozen::Find(const Shape& element, StateKind kind)
{
    if (!m_index)
        return nullptr;
    const std::uint32_t at = m_index->Lookup(&element);
    if (at == PointerIndex::kNone)
        return nullptr;
    const Entry& entry = m_entries[at];
    // A state frozen under an older revision number, or of another kind, is not offered.
    return entry.revision == element.m_revision && entry.kind == kind ? &entry.state : nullptr;
}

} // namespace undo
