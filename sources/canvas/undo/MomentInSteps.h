// The moment of a model taken a few elements at a time between events, for the first moment after a model is
// opened to be compared with instead of freezing and listing every element at once.
//
// The model may change between steps. Each state is kept with the revision number its element carried when
// the state was taken, so an element changed since is compared again by the next moment, and an element
// added, or passed over while the lists were reordered, is new to it. A change in how many elements the
// lists hold starts the walk again. Elements walked are read again at later steps, so an element deleted
// meanwhile must drop the walk.
#pragma once

#include "canvas/undo/ElementState.h"
#include "canvas/undo/Moment.h"
#include "canvas/undo/PointerIndex.h"
#include "canvas/undo/StateFreezer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class Arrow;
class Cluster;
class Shape;

namespace undo
{

class Prefrozen;

class MomentInSteps
{
public:
    MomentInSteps();
    ~MomentInSteps();
    MomentInSteps(const MomentInSteps&) = delete;
    MomentInSteps& operator=(const MomentInSteps&) = delete;

    // Takes up to count more elements of the lists into the moment: the shapes, the clusters, then the
    // arrows, as a moment taken at once keeps them. A state prefrozen holds for an element that still
    // carries the same revision number is taken from there. Returns whether elements remain.
    bool TakeSome(const std::vector<Shape*>& shapes, const std::vector<Cluster*>& clusters,
                  const std::vector<Arrow*>& arrows, std::size_t count, Prefrozen* prefrozen);

    bool IsDone() const { return m_stage == Stage::kDone; }
    // Whether no element was kept.
    bool KeepsNothing() const { return m_origins.empty(); }

    // Once done: the moment, and in origins the elements its states were taken from, in its order, each
    // standing once, with their revision numbers. Leaves nothing behind.
    std::shared_ptr<const Moment> Finish(std::vector<const Shape*>& origins,
                                         std::vector<std::uint64_t>& revisions);

private:
    enum class Stage
    {
        kShapes,
        kClusters,
        kMembers,
        kPlaces,
        kArrows,
        kDone
    };

    void Restart(const std::size_t (&sizes)[3]);
    void Advance(Stage next);
    StateRef StateOf(Shape& element, StateKind kind, Prefrozen* prefrozen);
    bool Keep(Shape& element, StateKind kind, Prefrozen* prefrozen, SliceList<StateRef>::Builder& add);
    void KeepArrow(Arrow& arrow, Prefrozen* prefrozen);

    Stage m_stage = Stage::kShapes;
    // How many elements each list held when the walk began.
    std::size_t m_sizes[3] = {std::size_t(-1), std::size_t(-1), std::size_t(-1)};
    // Where the walk goes on in the list of the stage.
    std::size_t m_next = 0;
    std::unique_ptr<Moment> m_moment;
    std::unique_ptr<SliceList<StateRef>::Builder> m_addShape;
    std::unique_ptr<SliceList<StateRef>::Builder> m_addCluster;
    std::unique_ptr<SliceList<ArrowLink>::Builder> m_addArrow;
    std::vector<const Shape*> m_origins;
    std::vector<std::uint64_t> m_revisions;
    // Every element kept, so that none is kept twice.
    std::unique_ptr<PointerIndex> m_kept;
    // Arrows found among the shapes: kept as arrows after those of the arrow list.
    std::vector<Arrow*> m_shapeArrows;
    std::vector<const Cluster*> m_clusters;
    // The moment's element table: the shapes, the clusters, then the members of each cluster in turn; and
    // the place of each element in it.
    std::vector<const Shape*> m_table;
    std::unique_ptr<PointerIndex> m_places;
    StateFreezer m_freezer;
};

} // namespace undo
