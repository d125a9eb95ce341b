/*
 * Builds a moment over many calls: each TakeSome call runs a bounded number of steps through the
 * stages of shapes, clusters, members of the clusters kept, places in the element table, and
 * arrows, and Finish hands the finished moment out. One step handles one list entry or moves to
 * the next stage, so a call can end between any two entries and the next call goes on from m_next.
 * At most one SliceList builder is alive at a time, filling the list of its stage. m_kept keeps
 * any element from being entered twice across all stages.
 */
#include "canvas/undo/MomentInSteps.h"

#include "canvas/undo/Prefrozen.h"
#include "shapes/Arrow.h"
#include "shapes/Cluster.h"
#include "shapes/Revision.h"
#include "shapes/Shape.h"

#include <algorithm>
#include <iterator>

namespace undo
{

MomentInSteps::MomentInSteps() = default;

MomentInSteps::~MomentInSteps() = default;

bool MomentInSteps::TakeSome(const std::vector<Shape*>& shapes, const std::vector<Cluster*>& clusters,
                             const std::vector<Arrow*>& arrows, std::size_t count, Prefrozen* prefrozen)
{
    // A finished walk waits for Finish: further calls take nothing and report that nothing
    // remains.
    if (IsDone())
        return false;
    // Only the counts are checked. A list that is reordered, or that has one element replaced by
    // another, keeps its counts, and the walk goes on from m_next.
    const std::size_t sizes[3] = {shapes.size(), clusters.size(), arrows.size()};
    // Elements came or went since the last step: the places already walked no longer match the lists.
    if (!m_moment || !std::equal(std::begin(sizes), std::end(sizes), std::begin(m_sizes)))
        Restart(sizes);
    // Each pass costs one of count, a stage change included. A call with count 1 made at the end
    // of the shapes therefore only moves on to the clusters.
    for (std::size_t made = 0; made < count && m_stage != Stage::kDone; ++made)
    {
        switch (m_stage)
        {
        case Stage::kShapes:
            // m_next also moves past null entries, which are not kept.
            if (m_next == shapes.size())
                Advance(Stage::kClusters);
            else if (Shape* shape = shapes[m_next++])
            {
                // An element that was never numbered is numbered now, so the revision recorded
                // with its state is not 0, a value the next moment does not trust.
                NumberIfNone(shape->m_revision);
                const StateKind kind = KindOf(*shape);
                // An arrow among the shapes is kept as an arrow: as a shape it would keep only its rectangle.
                if (IsArrow(*shape, kind))
                    m_shapeArrows.push_back(static_cast<Arrow*>(shape));
                else
                    Keep(*shape, kind, prefrozen, *m_addShape);
            }
            break;
        case Stage::kClusters:
            if (m_next == clusters.size())
                Advance(Stage::kMembers);
            else if (Cluster* cluster = clusters[m_next++])
            {
                NumberIfNone(cluster->m_revision);
                const StateKind kind = KindOf(*cluster);
                // A cluster not of cluster kind, or one already kept, stays out of m_clusters, so
                // its members are not listed a second time.
                if (IsCluster(*cluster, kind) && Keep(*cluster, kind, prefrozen, *m_addCluster))
                    m_clusters.push_back(cluster);
            }
            break;
        case Stage::kMembers:
            // One step appends every member of one kept cluster to m_table, after the shapes and
            // clusters. Members are not entered in m_kept and get no origin.
            if (m_next == m_clusters.size())
                Advance(Stage::kPlaces);
            else
                for (const Shape* member : m_clusters[m_next++]->m_shapes)
                    if (member)
                        m_table.push_back(member);
            break;
        case Stage::kPlaces:
            if (m_next == m_table.size())
                Advance(Stage::kArrows);
            else
            {
                // Each step enters one table entry with its index as its place, which is the place
                // an ArrowLink end will hold.
                m_places->Insert(m_table[m_next], std::uint32_t(m_next));
                ++m_next;
            }
            break;
        case Stage::kArrows:
            if (m_next == arrows.size() + m_shapeArrows.size())
                Advance(Stage::kDone);
            else
            {
                // Entries past the arrow list come from m_shapeArrows, so arrows found among the
                // shapes follow those of the arrow list.
                Arrow* arrow =
                    m_next < arrows.size() ? arrows[m_next] : m_shapeArrows[m_next - arrows.size()];
                ++m_next;
                if (arrow)
                    KeepArrow(*arrow, prefrozen);
            }
            break;
        case Stage::kDone:
            break;
        }
    }
    // True while stages remain. The call that reaches kDone returns false.
    return !IsDone();
}

std::shared_ptr<const Moment> MomentInSteps::Finish(std::vector<const Shape*>& origins,
                                                    std::vector<std::uint64_t>& revisions)
{
    // Before the walk is done, nothing is handed out and the walk is left as it was.
    if (!IsDone())
        return nullptr;
    origins = std::move(m_origins);
    revisions = std::move(m_revisions);
    m_origins = {};
    m_revisions = {};
    // The moment becomes shared. With m_moment now null, the next TakeSome restarts, whatever
    // sizes it sees.
    std::shared_ptr<const Moment> made(std::move(m_moment));
    m_stage = Stage::kShapes;
    return made;
}

void MomentInSteps::Restart(const std::size_t (&sizes)[3])
{
    // The builders go first: each adds what it holds to the list it was made for.
    m_addShape.reset();
    m_addCluster.reset();
    m_addArrow.reset();
    // Later calls compare their list sizes with these to decide whether to restart.
    std::copy(std::begin(sizes), std::end(sizes), std::begin(m_sizes));
    m_stage = Stage::kShapes;
    m_next = 0;
    // The builder is given no base list, so every state is added anew.
    m_moment = std::make_unique<Moment>();
    m_addShape = std::make_unique<SliceList<StateRef>::Builder>(m_moment->shapes, nullptr);
    const std::size_t total = sizes[0] + sizes[1] + sizes[2];
    m_origins.clear();
    m_origins.reserve(total);
    m_revisions.clear();
    m_revisions.reserve(total);
    // Every element entered stands in one of the lists, so there is room for all.
    m_kept = std::make_unique<PointerIndex>(total);
    m_shapeArrows.clear();
    m_clusters.clear();
    m_table.clear();
    // Members are not counted in this reserve; m_table grows past it when clusters have members.
    m_table.reserve(sizes[0] + sizes[1]);
    // The place index is made only at kPlaces, once the table is complete.
    m_places.reset();
}

void MomentInSteps::Advance(Stage next)
{
    // Every stage starts at the first entry of its own list.
    m_next = 0;
    m_stage = next;
    switch (next)
    {
    case Stage::kClusters:
        // Dropping the shape builder lets it add what it holds to the moment's shapes before the
        // clusters begin.
        m_addShape.reset();
        m_addCluster = std::make_unique<SliceList<StateRef>::Builder>(m_moment->clusters, nullptr);
        break;
    case Stage::kMembers:
        m_addCluster.reset();
        break;
    case Stage::kPlaces:
        // Sized to the finished table, which no later stage grows.
        m_places = std::make_unique<PointerIndex>(m_table.size());
        break;
    case Stage::kArrows:
        m_addArrow = std::make_unique<SliceList<ArrowLink>::Builder>(m_moment->arrows, nullptr);
        break;
    case Stage::kDone:
        m_addArrow.reset();
        // Only the working structures are released here; the moment, origins and revisions stay
        // until Finish.
        m_kept.reset();
        m_places.reset();
        m_table = {};
        m_clusters = {};
        m_shapeArrows = {};
        m_freezer = StateFreezer();
        break;
    case Stage::kShapes:
        break;
    }
}

StateRef MomentInSteps::StateOf(Shape& element, StateKind kind, Prefrozen* prefrozen)
{
    // A prefrozen state is used as it is. Otherwise the element is frozen with no earlier state to
    // start from, as this walk has no base moment.
    if (prefrozen)
        if (const StateRef* ready = prefrozen->Find(element, kind))
            return *ready;
    return m_freezer.Freeze(element, kind, nullptr);
}

bool MomentInSteps::Keep(Shape& element, StateKind kind, Prefrozen* prefrozen,
                         SliceList<StateRef>::Builder& add)
{
    // Insert fails for an element already kept. That element adds no state, origin or table entry,
    // and false is returned.
    if (!m_kept->Insert(&element, 0))
        return false;
    add.Add(StateOf(element, kind, prefrozen));
    m_origins.push_back(&element);
    m_revisions.push_back(element.m_revision);
    m_table.push_back(&element);
    return true;
}

void MomentInSteps::KeepArrow(Arrow& arrow, Prefrozen* prefrozen)
{
    NumberIfNone(arrow.m_revision);
    // The arrow is marked kept before its ends are looked up, so an arrow dropped for a missing
    // end is skipped at once if it is listed again.
    if (!m_kept->Insert(&arrow, 0))
        return;
    // An arrow whose ends are not both among the elements could never be drawn again.
    const std::uint32_t from = m_places->Lookup(arrow.m_from);
    const std::uint32_t to = m_places->Lookup(arrow.m_to);
    // A missing end leaves the arrow with neither state nor origin, which keeps origins one for
    // one with the moment's entries.
    if (from == PointerIndex::kNone || to == PointerIndex::kNone)
        return;
    m_addArrow->Add(ArrowLink{StateOf(arrow, kArrow, prefrozen), from, to});
    m_origins.push_back(&arrow);
    m_revisions.push_back(arrow.m_revision);
}

} // namespace undo
