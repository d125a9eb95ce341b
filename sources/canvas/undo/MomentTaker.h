// Takes one moment of a model, sharing with the moment before it every state that still holds.
#pragma once

#include "canvas/undo/BaseMatch.h"
#include "canvas/undo/ElementState.h"
#include "canvas/undo/Moment.h"
#include "canvas/undo/PointerIndex.h"
#include "canvas/undo/Prefrozen.h"
#include "canvas/undo/StateCompare.h"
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

class MomentTaker
{
public:
    // base: the moment before, taken of the elements in baseOrigins, whose revision numbers were then
    // baseRevisions; any may be null. An element whose number is still the one recorded holds what its state
    // in base holds and is not compared, unless compareAll asks for every element to be compared.
    // baseDistinct: whether no element stands twice among baseOrigins.
    // prefrozen, if any, offers states frozen ahead: one whose element still carries the revision number it
    // had then is taken instead of freezing the element again.
    MomentTaker(const Moment* base, const std::vector<const Shape*>* baseOrigins,
                const std::vector<std::uint64_t>* baseRevisions, bool compareAll, bool baseDistinct,
                Prefrozen* prefrozen = nullptr);

    // The moment of the lists, and in origins the elements its states were taken from, in its order: the
    // shapes, the clusters, the arrows. An arrow found among the shapes is kept as an arrow, an arrow listed
    // twice is kept once, and an arrow whose ends are not both among the elements is left out, as it could
    // never be drawn again. revisions receives each origin's revision number; an element that had none is
    // given one.
    std::shared_ptr<const Moment> Take(const std::vector<Shape*>& shapes,
                                       const std::vector<Cluster*>& clusters,
                                       const std::vector<Arrow*>& arrows, std::vector<const Shape*>& origins,
                                       std::vector<std::uint64_t>& revisions);

    // After Take: whether no element stands twice among the origins.
    bool Distinct() const { return m_distinct; }

private:
    struct Item
    {
        const Shape* element = nullptr;
        StateKind kind = kOther;
        // Its state in the moment before.
        const StateRef* previous = nullptr;
        Verdict verdict = kDiffers;
        // Its revision number is the one recorded with previous: no canvas operation changed it since.
        bool unchanged = false;
        // Its revision number, read once: nothing moves it while the moment is taken.
        std::uint64_t revision = 0;
    };

    // Where an arrow's ends stand in the element table, when they stand where they stood in the moment
    // before; `link` is then the arrow's entry there.
    struct Ends
    {
        std::uint32_t from = PointerIndex::kNone;
        std::uint32_t to = PointerIndex::kNone;
        const ArrowLink* link = nullptr;
    };

    void CollectElements(const std::vector<Shape*>& shapes, const std::vector<Cluster*>& clusters,
                         const std::vector<Arrow*>& arrows);
    void IndexArrowEnds();
    void FindPreviousStates();
    void CompareWithPrevious();
    std::shared_ptr<const Moment> Assemble(std::vector<const Shape*>& origins,
                                           std::vector<std::uint64_t>& revisions);

    std::size_t Before(const Shape* element, std::size_t expected, std::size_t first, std::size_t count);
    void NoteIfUnchanged(Item& item, std::size_t baseIndex) const;
    std::uint32_t PlaceOf(const Shape* end);
    bool Same(const Item& item) const;
    StateRef Fresh(const Item& item);
    void AssembleList(SliceList<StateRef>& list, const SliceList<StateRef>& was, std::size_t first,
                      std::size_t last, std::vector<const Shape*>& origins,
                      std::vector<std::uint64_t>& revisions);
    void AssembleArrows(SliceList<ArrowLink>& list, std::vector<const Shape*>& origins,
                        std::vector<std::uint64_t>& revisions);

    const Moment& m_was;
    const std::vector<std::uint64_t>* m_baseRevisions;
    bool m_compareAll;
    BaseMatch m_match;
    // Every element to keep, in the order of the moment: shapes, clusters, arrows.
    std::vector<Item> m_items;
    std::size_t m_shapeCount = 0;
    std::size_t m_clusterCount = 0;
    // The moment's element table: the shapes, the clusters, then the members of each cluster in turn.
    std::vector<const Shape*> m_table;
    std::unique_ptr<PointerIndex> m_places;
    // One per arrow kept.
    std::vector<Ends> m_ends;
    StateFreezer m_freezer;
    Prefrozen* m_prefrozen;
    // Which origins of the moment before an element of this one was found at, and the elements not found
    // there: an element found twice, or not found and listed twice, stands twice.
    std::vector<bool> m_foundInBase;
    std::vector<const Shape*> m_notInBase;
    bool m_baseDistinct;
    bool m_distinct = true;
};

} // namespace undo
