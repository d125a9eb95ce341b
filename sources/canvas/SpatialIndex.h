// Where the canvas's elements lie, so that a hit test, a repaint or a rubber band visits the elements near
// what it asks about instead of the whole model: a grid over the model whose cells list the elements whose
// box meets them. An element's box holds everything it draws (PaintExtent's rough reach) and every point a
// hit test of it answers; a query gives every element whose box meets the area asked about, in the order of
// the canvas's lists, and the caller keeps its own exact test.
//
// The index follows the model lazily, before each query (Update):
// - the lists are compared with copies of them taken at the last update (a pointer comparison, no element is
//   reached), so that elements added, removed and brought to the front are found;
// - an element given a new revision number (Shape::Revise) is boxed again at the next update;
// - an element that the canvas marks for the next undo moment (MarkChanged) is boxed again at every update
//   until that moment is taken: an operation marks what it works on before it changes it and may go on
//   changing it without marking it again (a drag moves it at every motion) until the next moment;
// - an element that dies is dropped at once, and its place in the copy of its list emptied, so that another
//   made at its address is not taken for it;
// - MarkAllChanged boxes every element again, and so does a zoom below the one the boxes were made for.
#pragma once

#include "shapes/ReachBox.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class Arrow;
class Cluster;
class Shape;
struct DrawingSettings;

class SpatialIndex
{
public:
    // The canvas's three lists, in the order a query gives them.
    enum Section : std::uint8_t
    {
        kShapes,
        kClusters,
        kArrows,
        kSectionCount
    };

    // The elements a query found, each list in the order of the canvas's list.
    struct Found
    {
        std::vector<Shape*> shapes;
        std::vector<Cluster*> clusters;
        std::vector<Arrow*> arrows;
        void Clear();
    };

    // owner: the canvas whose elements report to the index; an element listed there that belongs to
    // another canvas (or to none) tells nothing, and is boxed again at every update instead.
    explicit SpatialIndex(const DrawingSettings* owner);
    ~SpatialIndex();
    SpatialIndex(const SpatialIndex&) = delete;
    SpatialIndex& operator=(const SpatialIndex&) = delete;

    // Forgets every element: for a canvas about to delete all of its elements at once, which then need not be
    // taken out one by one.
    void Clear();

    // From the canvas's elements and operations.
    void NoteRevised(const Shape& element);
    void NoteMarked(const Shape& element);
    void NoteGone(const Shape* element);
    void NoteAllChanged();
    void NoteMomentTaken();

    // Brings the index up to the lists and the zoom the canvas draws at.
    void Update(const std::vector<Shape*>& shapes, const std::vector<Cluster*>& clusters,
                const std::vector<Arrow*>& arrows, double zoom);

    // Brings the index part of the way up to the lists, for a model whose elements it has not taken yet (one
    // just opened): each list's elements are taken in their order, `part` at a time, until a part ends past
    // the deadline. Until the index holds the whole lists, a query finds only the elements taken so far.
    // True when it holds them, as after Update.
    bool UpdateSome(const std::vector<Shape*>& shapes, const std::vector<Cluster*>& clusters,
                    const std::vector<Arrow*>& arrows, double zoom,
                    std::chrono::steady_clock::time_point deadline, std::size_t part = kPart);

    // How many listed elements the index has not taken yet: Update takes them all at once.
    std::size_t Behind(const std::vector<Shape*>& shapes, const std::vector<Cluster*>& clusters,
                       const std::vector<Arrow*>& arrows) const;

    // Every element whose box meets area (model coordinates, edges included), and perhaps others; at the
    // last Update's state of the lists.
    void Find(const ReachBox& area, Found& found);

    // The box the index keeps for an element, built the same way: for tests.
    static ReachBox BoxOf(const Shape& element, double zoom);

    // The elements UpdateSome takes at a time: about a millisecond's boxing.
    static constexpr std::size_t kPart = 512;

private:
    struct Entry
    {
        Shape* element = nullptr;
        ReachBox box;
        // The cells it is listed in; none for a box too large for cells (m_large).
        long long cellLeft = 0, cellTop = 0, cellRight = -1, cellBottom = -1;
        std::uint64_t order = 0;
        std::uint64_t revision = 0;
        std::uint32_t seen = 0;
        Section section = kShapes;
        bool inUse = false;
        bool watched = false;
        bool large = false;
    };

    using EntryMap = std::unordered_map<const Shape*, std::uint32_t>;

    // Update with the first elements of each list (whole: all of them).
    template <typename Shapes, typename Clusters, typename Arrows>
    void UpdateLists(const Shapes& shapes, const Clusters& clusters, const Arrows& arrows, double zoom,
                     bool whole);
    template <typename List> void UpdateSection(Section section, const List& list);
    // The order of the element at index of list; 0 before the first, kNoOrder past the last (with after),
    // kUnknownOrder for an element the index does not hold.
    template <typename List>
    std::uint64_t OrderAt(Section section, const List& list, std::size_t index, bool after) const;
    // Gives element an order between low and high (kNoOrder: after every other); false when there is no
    // room.
    bool Reorder(Section section, Shape* element, std::uint64_t low, std::uint64_t high);
    // The part of the list between prefix and oldEnd (newEnd) replaced; false when it has to be numbered
    // whole.
    template <typename List>
    bool ReplaceMiddle(Section section, const std::vector<Shape*>& was, const List& list, std::size_t prefix,
                       std::size_t oldEnd, std::size_t newEnd);
    void Renumber(Section section, const std::vector<Shape*>& list);
    std::uint32_t Add(Section section, Shape* element, std::uint64_t order);
    void Remove(std::uint32_t id);
    void Rebox(std::uint32_t id);
    void Place(std::uint32_t id);
    void Unplace(std::uint32_t id);
    void Watch(std::uint32_t id);
    bool IsForeign(const Shape& element) const;
    void ReboxAll();
    void ReboxWatched();

    const DrawingSettings* m_owner;
    std::vector<Entry> m_entries;
    std::vector<std::uint32_t> m_free;
    EntryMap m_ids[kSectionCount];
    // The lists as the last update found them.
    std::vector<Shape*> m_lists[kSectionCount];
    // Elements are ordered by numbers with gaps between them, so that one put in between needs no others
    // numbered again.
    static constexpr std::uint64_t kOrderGap = 1u << 20;
    static constexpr std::uint64_t kNoOrder = ~std::uint64_t(0);
    static constexpr std::uint64_t kUnknownOrder = kNoOrder - 1;
    std::uint64_t m_lastOrder[kSectionCount] = {0, 0, 0};
    // A list that holds an element twice is searched whole.
    bool m_whole[kSectionCount] = {false, false, false};
    // A list to be numbered again whole at the next update.
    bool m_renumber[kSectionCount] = {false, false, false};
    std::size_t m_goneSinceUpdate = 0;
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> m_cells;
    std::vector<std::uint32_t> m_large;
    std::vector<std::uint32_t> m_watched;
    std::unordered_set<const Shape*> m_moved;
    std::unordered_set<const Shape*> m_marked;
    std::uint32_t m_stamp = 0;
    // Every revision number below this one was given before the newest undo moment.
    std::uint64_t m_momentRevision = 0;
    bool m_allChanged = false;
    // The zoom the boxes were made for; 0 before the first update.
    double m_boxZoom = 0.0;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> m_sortBuffer;
};
