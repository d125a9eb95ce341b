/*
 * Takes a moment of the lists in one call, compared with a base moment, sharing each state the
 * base took from the same element while that element still holds it. Take runs its steps in order.
 * CollectElements lists the elements, with their kinds and revision numbers, in m_items: shapes,
 * then clusters, then arrows. IndexArrowEnds builds the element table, FindPreviousStates finds
 * each element's earlier state, CompareWithPrevious judges whether it still holds, and Assemble
 * writes the new lists along with origins and revisions in the same order. Along the way it tracks
 * whether any element stands twice.
 */
#include "canvas/undo/MomentTaker.h"

#include "canvas/undo/InSlices.h"
#include "shapes/Arrow.h"
#include "shapes/Cluster.h"
#include "shapes/Revision.h"
#include "shapes/Shape.h"

#include <algorithm>

namespace undo
{

namespace
{

// The base used when none is given. Its lists are empty, so no element finds a previous state and
// every state is frozen anew.
const Moment kNothing;

// Returned by Before for an element that has no place in the section asked about.
constexpr std::size_t kNowhere = std::size_t(-1);

} // namespace

// Revision numbers are used only when there is one for each base origin; otherwise every element
// found in the base is compared.
MomentTaker::MomentTaker(const Moment* base, const std::vector<const Shape*>* baseOrigins,
                         const std::vector<std::uint64_t>* baseRevisions, bool compareAll, bool baseDistinct,
                         Prefrozen* prefrozen)
    : m_was(base ? *base : kNothing),
      m_baseRevisions(base && baseOrigins && baseRevisions && baseRevisions->size() == baseOrigins->size()
                          ? baseRevisions
                          : nullptr),
      m_compareAll(compareAll), m_match(base ? baseOrigins : nullptr), m_prefrozen(prefrozen),
      m_baseDistinct(baseDistinct)
{
}

std::shared_ptr<const Moment> MomentTaker::Take(const std::vector<Shape*>& shapes,
                                                const std::vector<Cluster*>& clusters,
                                                const std::vector<Arrow*>& arrows,
                                                std::vector<const Shape*>& origins,
                                                std::vector<std::uint64_t>& revisions)
{
    // The order matters: FindPreviousStates checks arrow ends against the table IndexArrowEnds
    // builds, and Assemble reads the verdicts CompareWithPrevious leaves.
    CollectElements(shapes, clusters, arrows);
    IndexArrowEnds();
    FindPreviousStates();
    CompareWithPrevious();
    // Elements found in the base were checked in Before. The new ones are checked here: after
    // sorting, an element listed twice sits next to its copy.
    if (m_distinct)
    {
        std::sort(m_notInBase.begin(), m_notInBase.end());
        m_distinct = std::adjacent_find(m_notInBase.begin(), m_notInBase.end()) == m_notInBase.end();
    }
    // Both are needed only for that check and are freed before assembling.
    m_notInBase = {};
    m_foundInBase = {};
    return Assemble(origins, revisions);
}

void MomentTaker::CollectElements(const std::vector<Shape*>& shapes, const std::vector<Cluster*>& clusters,
                                  const std::vector<Arrow*>& arrows)
{
    std::vector<Item> listed;
    listed.reserve(shapes.size() + clusters.size());
    for (Shape* shape : shapes)
        if (shape)
            listed.push_back({shape});
    // Null entries are left out, so listedShapes counts only the non-null shapes.
    const std::size_t listedShapes = listed.size();
    for (Cluster* cluster : clusters)
        if (cluster)
            listed.push_back({cluster});
    // Reading the elements is most of the work, as each waits on memory, so it is shared out; numbers are
    // given out on this thread only, after.
    InSlices(listed.size(),
             [&listed](std::size_t first, std::size_t last)
             {
                 for (std::size_t i = first; i < last; ++i)
                 {
                     listed[i].kind = KindOf(*listed[i].element);
                     listed[i].revision = listed[i].element->m_revision;
                 }
             });
    // A revision of 0 means the element was never numbered. It is numbered now, so the recorded
    // revision can be trusted by the next moment.
    for (Item& item : listed)
        if (item.revision == 0)
        {
            // Listed from the caller's lists of elements it may change.
            Shape* element = const_cast<Shape*>(item.element);
            NumberIfNone(element->m_revision);
            item.revision = element->m_revision;
        }

    // An arrow found among the shapes is kept as an arrow: as a shape it would keep only its rectangle.
    m_items.reserve(listed.size() + arrows.size());
    std::vector<const Arrow*> arrowsToKeep;
    arrowsToKeep.reserve(arrows.size());
    for (Arrow* arrow : arrows)
        if (arrow)
        {
            // Arrows of the arrow list are read and numbered here, on this thread, not in the
            // shared-out pass.
            NumberIfNone(arrow->m_revision);
            arrowsToKeep.push_back(arrow);
        }
    for (std::size_t i = 0; i < listedShapes; ++i)
    {
        // Non-arrow shapes keep their order and, like clusters, are not checked for duplicates
        // here.
        if (IsArrow(*listed[i].element, listed[i].kind))
            arrowsToKeep.push_back(static_cast<const Arrow*>(listed[i].element));
        else
            m_items.push_back(listed[i]);
    }
    m_shapeCount = m_items.size();
    // An entry of the clusters list that is not of cluster kind is left out.
    for (std::size_t i = listedShapes; i < listed.size(); ++i)
        if (IsCluster(*listed[i].element, listed[i].kind))
            m_items.push_back(listed[i]);
    m_clusterCount = m_items.size() - m_shapeCount;

    // An arrow listed twice, in the arrow list or also among the shapes, enters m_items once, at
    // its first listing.
    PointerIndex seen(arrowsToKeep.size());
    for (const Arrow* arrow : arrowsToKeep)
        if (seen.Insert(arrow, 0))
        {
            Item item{arrow, kArrow};
            item.revision = arrow->m_revision;
            m_items.push_back(item);
        }
    // One Ends per arrow item. It stays without a link unless FindPreviousStates finds the old
    // places still right.
    m_ends.resize(m_items.size() - m_shapeCount - m_clusterCount);
}

void MomentTaker::IndexArrowEnds()
{
    // The table holds the shapes, the clusters, then the non-null members of each cluster: the
    // layout that ArrowLink places index.
    const std::size_t elements = m_shapeCount + m_clusterCount;
    m_table.reserve(elements);
    for (std::size_t i = 0; i < elements; ++i)
        m_table.push_back(m_items[i].element);
    for (std::size_t i = m_shapeCount; i < elements; ++i)
        for (const Shape* member : static_cast<const Cluster*>(m_items[i].element)->m_shapes)
            if (member)
                m_table.push_back(member);
}

// The place of an arrow's end in the element table. The index is made on first need: most arrows keep the
// places they had.
std::uint32_t MomentTaker::PlaceOf(const Shape* end)
{
    if (!m_places)
    {
        // Every table entry is entered with its index. The index is built once and serves every
        // later lookup.
        m_places = std::make_unique<PointerIndex>(m_table.size());
        for (std::size_t i = 0; i < m_table.size(); ++i)
            m_places->Insert(m_table[i], std::uint32_t(i));
    }
    return m_places->Lookup(end);
}

// Where element, expected at `expected` of the base's section [first, first + count), stood there.
std::size_t MomentTaker::Before(const Shape* element, std::size_t expected, std::size_t first,
                                std::size_t count)
{
    // Find is given the base index the element would hold if nothing had moved.
    const std::uint32_t found = m_match.Find(element, first + expected);
    // With the moment before holding each element once, an element stands twice here when it is found at
    // the same origin twice, or is new and listed twice.
    if (m_distinct && !m_baseDistinct && found != PointerIndex::kNone)
        m_distinct = false;
    else if (m_distinct && found != PointerIndex::kNone)
    {
        if (m_foundInBase.empty())
            m_foundInBase.resize(m_match.OriginCount(), false);
        if (m_foundInBase[found])
            m_distinct = false;
        m_foundInBase[found] = true;
    }
    else if (m_distinct)
        m_notInBase.push_back(element);
    // An element found in another section of the base, such as one listed among the shapes now
    // that stood among the clusters before, gets no previous state.
    if (found == PointerIndex::kNone || found < first || found >= first + count)
        return kNowhere;
    // Example: with 3 base shapes, the cluster expected at 1 is looked for at origin 4; if it is
    // found there, Before returns 1.
    return found - first;
}

void MomentTaker::NoteIfUnchanged(Item& item, std::size_t baseIndex) const
{
    // Without recorded revisions, when every element is to be compared, or when there is no
    // previous state, the verdict is left to Compare.
    if (m_compareAll || !m_baseRevisions || !item.previous)
        return;
    const std::uint64_t recorded = (*m_baseRevisions)[baseIndex];
    // A recorded 0 never counts as a match. An equal number means no operation moved it since, so
    // the item is kSame without comparing.
    if (recorded != 0 && item.revision == recorded)
    {
        item.unchanged = true;
        item.verdict = kSame;
    }
}

void MomentTaker::FindPreviousStates()
{
    const std::size_t baseShapes = m_was.shapes.size();
    const std::size_t baseClusters = m_was.clusters.size();
    const std::size_t baseArrows = m_was.arrows.size();
    const std::size_t elements = m_shapeCount + m_clusterCount;
    for (std::size_t i = 0; i < m_shapeCount; ++i)
    {
        // Base origins run shapes, clusters, arrows, so each section's index into the revisions is
        // offset by the sections before it.
        const std::size_t at = Before(m_items[i].element, i, 0, baseShapes);
        m_items[i].previous = at == kNowhere ? nullptr : &m_was.shapes[at];
        if (at != kNowhere)
            NoteIfUnchanged(m_items[i], at);
    }
    for (std::size_t i = m_shapeCount; i < elements; ++i)
    {
        const std::size_t at = Before(m_items[i].element, i - m_shapeCount, baseShapes, baseClusters);
        m_items[i].previous = at == kNowhere ? nullptr : &m_was.clusters[at];
        if (at != kNowhere)
            NoteIfUnchanged(m_items[i], baseShapes + at);
    }
    for (std::size_t i = elements; i < m_items.size(); ++i)
    {
        const std::size_t k = i - elements;
        const std::size_t at = Before(m_items[i].element, k, baseShapes + baseClusters, baseArrows);
        if (at == kNowhere)
            continue;
        const ArrowLink& old = m_was.arrows[at];
        m_items[i].previous = &old.state;
        NoteIfUnchanged(m_items[i], baseShapes + baseClusters + at);
        // The ends keep their places while the same elements stand at them.
        const Arrow* arrow = static_cast<const Arrow*>(m_items[i].element);
        // Old places are reused only when both lie inside the new table and the entries there are
        // the arrow's present ends. Otherwise AssembleArrows looks the ends up again.
        if (old.from < m_table.size() && old.to < m_table.size() && m_table[old.from] == arrow->m_from &&
            m_table[old.to] == arrow->m_to)
            m_ends[k] = {old.from, old.to, &old};
    }
}

void MomentTaker::CompareWithPrevious()
{
    // Comparing is the bulk of the work and reads memory only, so it is shared out.
    InSlices(m_items.size(),
             [this](std::size_t first, std::size_t last)
             {
                 // How many items ahead the prefetch reaches.
                 constexpr std::size_t kAhead = 6;
                 for (std::size_t i = first; i < last; ++i)
                 {
                     // Each comparison waits on memory, so the next ones' lines are asked for early.
                     if (i + kAhead < last && m_items[i + kAhead].previous && !m_items[i + kAhead].unchanged)
                     {
                         const Item& ahead = m_items[i + kAhead];
                         Prefetch(**ahead.previous, *ahead.element, ahead.kind);
                     }
                     Item& item = m_items[i];
                     // Items without a previous state, or already marked unchanged, keep the
                     // verdict they have.
                     if (item.previous && !item.unchanged)
                         item.verdict = Compare(**item.previous, *item.element, item.kind);
                 }
             });
}

bool MomentTaker::Same(const Item& item) const
{
    // A kAskAgain verdict is settled by Holds here, on the calling thread, during assembly.
    return item.verdict == kSame ||
           (item.verdict == kAskAgain && Holds(**item.previous, *item.element, item.kind));
}

StateRef MomentTaker::Fresh(const Item& item)
{
    // A prefrozen state for this element is used first; otherwise Freeze is given the previous
    // state, if there is one, to start from.
    if (m_prefrozen)
        if (const StateRef* ready = m_prefrozen->Find(*item.element, item.kind))
            return *ready;
    return m_freezer.Freeze(*item.element, item.kind, item.previous ? item.previous->get() : nullptr);
}

void MomentTaker::AssembleList(SliceList<StateRef>& list, const SliceList<StateRef>& was, std::size_t first,
                               std::size_t last, std::vector<const Shape*>& origins,
                               std::vector<std::uint64_t>& revisions)
{
    // The builder is given the base list, so states added as the same can be shared with it.
    SliceList<StateRef>::Builder add(list, &was);
    for (std::size_t i = first; i < last; ++i)
    {
        const Item& item = m_items[i];
        if (Same(item))
            add.AddSame(item.previous);
        else
            add.Add(Fresh(item));
        // Each entry gets its origin and revision in turn, so index i of origins matches entry i
        // of the moment, which the next moment's revision lookups rely on.
        origins.push_back(item.element);
        revisions.push_back(item.revision);
    }
}

std::shared_ptr<const Moment> MomentTaker::Assemble(std::vector<const Shape*>& origins,
                                                    std::vector<std::uint64_t>& revisions)
{
    auto made = std::make_shared<Moment>();
    origins.reserve(m_items.size());
    revisions.reserve(m_items.size());
    AssembleList(made->shapes, m_was.shapes, 0, m_shapeCount, origins, revisions);
    AssembleList(made->clusters, m_was.clusters, m_shapeCount, m_shapeCount + m_clusterCount, origins,
                 revisions);
    AssembleArrows(made->arrows, origins, revisions);
    return made;
}

void MomentTaker::AssembleArrows(SliceList<ArrowLink>& list, std::vector<const Shape*>& origins,
                                 std::vector<std::uint64_t>& revisions)
{
    SliceList<ArrowLink>::Builder add(list, &m_was.arrows);
    const std::size_t elements = m_shapeCount + m_clusterCount;
    for (std::size_t i = elements; i < m_items.size(); ++i)
    {
        const Item& item = m_items[i];
        const Ends& kept = m_ends[i - elements];
        const Arrow* arrow = static_cast<const Arrow*>(item.element);
        std::uint32_t from = kept.from;
        std::uint32_t to = kept.to;
        // Without kept places the ends are looked up again. An arrow with an end missing from the
        // table is dropped and gets no origin.
        if (!kept.link)
        {
            from = PlaceOf(arrow->m_from);
            to = PlaceOf(arrow->m_to);
            if (from == PointerIndex::kNone || to == PointerIndex::kNone)
                continue;
        }
        const bool stateKept = item.previous && Same(item);
        // When both the state and the places are unchanged, the base link itself is shared.
        if (stateKept && kept.link)
            add.AddSame(kept.link);
        else
            add.Add(ArrowLink{stateKept ? *item.previous : Fresh(item), from, to});
        origins.push_back(arrow);
        revisions.push_back(item.revision);
    }
}

} // namespace undo
