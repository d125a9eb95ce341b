#include "canvas/SpatialIndex.h"

#include "shapes/Arrow.h"
#include "shapes/Cluster.h"
#include "shapes/ElementClass.h"
#include "shapes/Revision.h"
#include "shapes/Shape.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace
{

// Model units per side of a cell: a few elements of the usual size per cell, and a view at the usual zoom
// over a few dozen cells.
constexpr long long kCellSize = 256;
// A box over more cells than this is kept in one list that every query looks through: a long line or a
// large cluster would otherwise fill thousands of cells.
constexpr double kMostCellsPerBox = 256.0;
// Every point a hit test of an element answers lies within this of what it draws (a line and an arrow are
// hit a few units off their path, which their pens and heads already reach past).
constexpr long long kHitMargin = 8;
// Boxes are made for a zoom this far below the one drawn at, so that zooming out a few steps keeps them; and
// made again once the view is zoomed in past this many times that zoom, where they would be needlessly wide.
constexpr double kZoomHeadroom = 4.0;
constexpr double kZoomSpan = 64.0;
// Changes to a list of up to this many elements (or an eighth of the list) are followed where they are;
// more, and the whole list is numbered again.
constexpr std::size_t kMostChangedInPlace = 1024;
// Elements that die between two updates are looked for in the copies of the lists, up to this many.
constexpr std::size_t kMostGoneFollowed = 64;

long long FloorDiv(long long value, long long by)
{
    const long long q = value / by;
    return (value % by != 0 && value < 0) ? q - 1 : q;
}

long long CellOf(long long value)
{
    return std::clamp<long long>(FloorDiv(value, kCellSize), std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max());
}

std::uint64_t CellKey(long long x, long long y)
{
    return (std::uint64_t(std::uint32_t(std::int32_t(x))) << 32) | std::uint32_t(std::int32_t(y));
}

double CellCount(long long left, long long top, long long right, long long bottom)
{
    return (double(right) - double(left) + 1.0) * (double(bottom) - double(top) + 1.0);
}

template <typename T> void EraseOne(std::vector<T>& list, T value)
{
    const auto it = std::find(list.begin(), list.end(), value);
    if (it == list.end())
        return;
    *it = list.back();
    list.pop_back();
}

} // namespace

void SpatialIndex::Found::Clear()
{
    shapes.clear();
    clusters.clear();
    arrows.clear();
}

SpatialIndex::SpatialIndex(const DrawingSettings* owner) : m_owner(owner) {}

SpatialIndex::~SpatialIndex() = default;

ReachBox SpatialIndex::BoxOf(const Shape& element, double zoom)
{
    // The text's counted bounds: the ones from its length alone would make a box of a few words span
    // thousands of units.
    ReachBox box = element.RoughReachAt(true, zoom);
    box.Add(ReachBox::FromRect(element.m_rect));
    box.Inflate(kHitMargin);
    return box;
}

void SpatialIndex::NoteRevised(const Shape& element)
{
    m_moved.insert(&element);
}

void SpatialIndex::NoteMarked(const Shape& element)
{
    m_marked.insert(&element);
}

void SpatialIndex::Clear()
{
    m_entries.clear();
    m_free.clear();
    for (Section section : {kShapes, kClusters, kArrows})
    {
        m_ids[section].clear();
        m_lists[section].clear();
        m_lastOrder[section] = 0;
        m_whole[section] = false;
        m_renumber[section] = false;
    }
    m_cells.clear();
    m_large.clear();
    m_watched.clear();
    m_moved.clear();
    m_marked.clear();
    m_goneSinceUpdate = 0;
}

void SpatialIndex::NoteGone(const Shape* element)
{
    m_moved.erase(element);
    m_marked.erase(element);
    for (Section section : {kShapes, kClusters, kArrows})
    {
        const auto it = m_ids[section].find(element);
        if (it == m_ids[section].end())
            continue;
        Remove(it->second);
        // An element made later at this address is another: its place in the copy of the list is emptied, so
        // that the next update does not take the new element for this one. Past a few, the list is
        // numbered again whole instead.
        if (m_renumber[section])
            continue;
        if (++m_goneSinceUpdate > kMostGoneFollowed)
        {
            m_renumber[section] = true;
            continue;
        }
        std::vector<Shape*>& was = m_lists[section];
        for (Shape*& listed : was)
            if (listed == element)
                listed = nullptr;
    }
}

void SpatialIndex::NoteAllChanged()
{
    m_allChanged = true;
}

void SpatialIndex::NoteMomentTaken()
{
    m_momentRevision = NextRevision();
}

bool SpatialIndex::IsForeign(const Shape& element) const
{
    return !m_owner || element.Settings() != m_owner;
}

namespace
{

// The first `count` elements of a list, as UpdateSection reads a list.
template <typename T> struct FirstOf
{
    const std::vector<T*>& list;
    std::size_t count;

    std::size_t size() const { return count; }
    T* operator[](std::size_t i) const { return list[i]; }
    auto begin() const { return list.begin(); }
    auto end() const { return list.begin() + std::ptrdiff_t(count); }
};

} // namespace

void SpatialIndex::Update(const std::vector<Shape*>& shapes, const std::vector<Cluster*>& clusters,
                          const std::vector<Arrow*>& arrows, double zoom)
{
    UpdateLists(shapes, clusters, arrows, zoom, true);
}

bool SpatialIndex::UpdateSome(const std::vector<Shape*>& shapes, const std::vector<Cluster*>& clusters,
                              const std::vector<Arrow*>& arrows, double zoom,
                              std::chrono::steady_clock::time_point deadline, std::size_t part)
{
    part = std::max<std::size_t>(part, 1);
    const std::size_t sizes[kSectionCount] = {shapes.size(), clusters.size(), arrows.size()};
    while (true)
    {
        // The index holds a first part of each list, as long as the list it was given last.
        std::size_t taken[kSectionCount];
        for (Section section : {kShapes, kClusters, kArrows})
            taken[section] = std::min(m_lists[section].size(), sizes[section]);
        for (Section section : {kShapes, kClusters, kArrows})
            if (taken[section] < sizes[section])
            {
                taken[section] = std::min(sizes[section], taken[section] + part);
                break;
            }
        const bool whole = taken[kShapes] == sizes[kShapes] && taken[kClusters] == sizes[kClusters] &&
                           taken[kArrows] == sizes[kArrows];
        UpdateLists(FirstOf<Shape>{shapes, taken[kShapes]}, FirstOf<Cluster>{clusters, taken[kClusters]},
                    FirstOf<Arrow>{arrows, taken[kArrows]}, zoom, whole);
        if (whole)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
    }
}

std::size_t SpatialIndex::Behind(const std::vector<Shape*>& shapes, const std::vector<Cluster*>& clusters,
                                 const std::vector<Arrow*>& arrows) const
{
    const std::size_t sizes[kSectionCount] = {shapes.size(), clusters.size(), arrows.size()};
    std::size_t behind = 0;
    for (Section section : {kShapes, kClusters, kArrows})
        behind += sizes[section] - std::min(m_lists[section].size(), sizes[section]);
    return behind;
}

template <typename Shapes, typename Clusters, typename Arrows>
void SpatialIndex::UpdateLists(const Shapes& shapes, const Clusters& clusters, const Arrows& arrows,
                               double zoom, bool whole)
{
    if (!(zoom > 0.0) || !std::isfinite(zoom))
        zoom = 1.0;
    bool reboxAll = m_allChanged;
    if (m_boxZoom <= 0.0 || zoom < m_boxZoom || zoom > m_boxZoom * kZoomSpan)
    {
        reboxAll = reboxAll || m_boxZoom > 0.0;
        m_boxZoom = zoom / kZoomHeadroom;
    }
    m_allChanged = false;

    UpdateSection(kShapes, shapes);
    UpdateSection(kClusters, clusters);
    UpdateSection(kArrows, arrows);
    m_goneSinceUpdate = 0;

    // An element marked before the index took it is followed from when it is taken, until the next moment.
    for (auto marked = m_marked.begin(); marked != m_marked.end();)
    {
        bool held = false;
        for (EntryMap& ids : m_ids)
        {
            const auto it = ids.find(*marked);
            if (it != ids.end())
            {
                Watch(it->second);
                held = true;
            }
        }
        marked = held || whole ? m_marked.erase(marked) : std::next(marked);
    }
    if (!reboxAll)
        for (const Shape* element : m_moved)
            for (EntryMap& ids : m_ids)
            {
                const auto it = ids.find(element);
                if (it != ids.end())
                    Rebox(it->second);
            }
    m_moved.clear();

    if (reboxAll)
        ReboxAll();
    ReboxWatched();
}

template <typename List> void SpatialIndex::UpdateSection(Section section, const List& list)
{
    std::vector<Shape*>& was = m_lists[section];
    if (m_renumber[section])
    {
        m_renumber[section] = false;
        std::vector<Shape*> now(list.begin(), list.end());
        Renumber(section, now);
        was.swap(now);
        return;
    }
    const std::size_t oldSize = was.size(), newSize = list.size();
    std::size_t prefix = 0;
    while (prefix < oldSize && prefix < newSize && was[prefix] == list[prefix])
        ++prefix;
    if (prefix == oldSize && prefix == newSize)
        return;
    std::size_t suffix = 0;
    while (suffix < oldSize - prefix && suffix < newSize - prefix &&
           was[oldSize - 1 - suffix] == list[newSize - 1 - suffix])
        ++suffix;
    const std::size_t oldEnd = oldSize - suffix, newEnd = newSize - suffix;
    const std::size_t removed = oldEnd - prefix, added = newEnd - prefix;

    bool done = false;
    if (!m_whole[section] && removed == added && added >= 2 && suffix == 0 &&
        was[prefix] == list[newEnd - 1] &&
        std::equal(was.begin() + std::ptrdiff_t(prefix) + 1, was.begin() + std::ptrdiff_t(oldEnd),
                   list.begin() + std::ptrdiff_t(prefix)))
    {
        // One element brought to the end of the list (BringToFront).
        done = Reorder(section, was[prefix], m_lastOrder[section], kNoOrder);
    }
    else if (!m_whole[section] && removed == added && added >= 2 && was[oldEnd - 1] == list[prefix] &&
             std::equal(was.begin() + std::ptrdiff_t(prefix), was.begin() + std::ptrdiff_t(oldEnd) - 1,
                        list.begin() + std::ptrdiff_t(prefix) + 1))
    {
        // One element put back from the end of the list to where it stood.
        done = Reorder(section, list[prefix], OrderAt(section, list, prefix, false),
                       OrderAt(section, list, prefix + 1, true));
    }
    else if (!m_whole[section] && removed + added <= std::max<std::size_t>(kMostChangedInPlace, newSize / 8))
    {
        // A few elements taken out, put in or replaced where they stood.
        done = ReplaceMiddle(section, was, list, prefix, oldEnd, newEnd);
    }
    if (!done)
    {
        std::vector<Shape*> now(list.begin(), list.end());
        Renumber(section, now);
        was.swap(now);
        return;
    }
    was.assign(list.begin(), list.end());
}

template <typename List>
std::uint64_t SpatialIndex::OrderAt(Section section, const List& list, std::size_t index, bool after) const
{
    if (index >= list.size())
        return after ? kNoOrder : 0;
    const auto it = m_ids[section].find(list[index]);
    return it == m_ids[section].end() ? kUnknownOrder : m_entries[it->second].order;
}

bool SpatialIndex::Reorder(Section section, Shape* element, std::uint64_t low, std::uint64_t high)
{
    if (!element)
        return true;
    if (low == kUnknownOrder || high == kUnknownOrder)
        return false;
    std::uint64_t order = 0;
    if (high == kNoOrder)
        order = m_lastOrder[section] = std::max(m_lastOrder[section], low) + kOrderGap;
    else if (high > low + 1)
        order = low + (high - low) / 2;
    else
        return false;
    const auto it = m_ids[section].find(element);
    if (it != m_ids[section].end())
        m_entries[it->second].order = order;
    else
        Add(section, element, order);
    return true;
}

template <typename List>
bool SpatialIndex::ReplaceMiddle(Section section, const std::vector<Shape*>& was, const List& list,
                                 std::size_t prefix, std::size_t oldEnd, std::size_t newEnd)
{
    EntryMap& ids = m_ids[section];
    const std::uint64_t low = OrderAt(section, list, prefix - 1, false);
    const std::uint64_t high = newEnd < list.size() ? OrderAt(section, list, newEnd, true) : kNoOrder;
    const std::size_t count = newEnd - prefix;
    if (low == kUnknownOrder || high == kUnknownOrder)
        return false;
    const std::uint64_t from = low;
    const std::uint64_t to =
        high == kNoOrder ? std::max(m_lastOrder[section], from) + kOrderGap * (count + 1) : high;
    if (to <= from || to - from <= count)
        return false;
    std::unordered_set<const Shape*> staying(list.begin() + std::ptrdiff_t(prefix),
                                             list.begin() + std::ptrdiff_t(newEnd));
    if (staying.size() != count || staying.count(nullptr))
        return false; // listed twice, or holes: worked out whole
    for (std::size_t i = prefix; i < oldEnd; ++i)
        if (!staying.count(was[i]))
        {
            const auto it = ids.find(was[i]);
            if (it != ids.end())
                Remove(it->second);
        }
    for (std::size_t i = prefix; i < newEnd; ++i)
    {
        const std::uint64_t order = from + (to - from) / (count + 1) * (i - prefix + 1);
        const auto it = ids.find(list[i]);
        if (it != ids.end())
        {
            // Every element of the middle as it was is ordered between the two around it; one ordered
            // elsewhere stands outside the middle too, listed twice.
            Entry& entry = m_entries[it->second];
            if (entry.order <= from || entry.order >= to)
                return false;
            entry.order = order;
        }
        else
        {
            Add(section, list[i], order);
        }
    }
    if (high == kNoOrder)
        m_lastOrder[section] = std::max(m_lastOrder[section], to - (to - from) / (count + 1));
    return true;
}

void SpatialIndex::Renumber(Section section, const std::vector<Shape*>& list)
{
    EntryMap& ids = m_ids[section];
    if (++m_stamp == 0)
    {
        for (Entry& entry : m_entries)
            entry.seen = 0;
        m_stamp = 1;
    }
    m_whole[section] = false;
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        Shape* element = list[i];
        if (!element)
            continue;
        const std::uint64_t order = (i + 1) * kOrderGap;
        const auto it = ids.find(element);
        if (it == ids.end())
        {
            m_entries[Add(section, element, order)].seen = m_stamp;
            continue;
        }
        Entry& entry = m_entries[it->second];
        if (entry.seen == m_stamp)
        {
            m_whole[section] = true;
            continue;
        }
        entry.seen = m_stamp;
        entry.order = order;
    }
    std::vector<std::uint32_t> gone;
    for (const auto& [element, id] : ids)
        if (m_entries[id].seen != m_stamp)
            gone.push_back(id);
    for (std::uint32_t id : gone)
        Remove(id);
    m_lastOrder[section] = (list.size() + 1) * kOrderGap;
}

std::uint32_t SpatialIndex::Add(Section section, Shape* element, std::uint64_t order)
{
    std::uint32_t id;
    if (!m_free.empty())
    {
        id = m_free.back();
        m_free.pop_back();
    }
    else
    {
        id = std::uint32_t(m_entries.size());
        m_entries.emplace_back();
    }
    Entry& entry = m_entries[id];
    entry = Entry();
    entry.element = element;
    entry.section = section;
    entry.order = order;
    entry.inUse = true;
    entry.box = BoxOf(*element, m_boxZoom);
    entry.revision = element->m_revision;
    m_ids[section].emplace(element, id);
    Place(id);
    if (IsForeign(*element))
        Watch(id);
    return id;
}

void SpatialIndex::Remove(std::uint32_t id)
{
    Entry& entry = m_entries[id];
    if (!entry.inUse)
        return;
    Unplace(id);
    m_ids[entry.section].erase(entry.element);
    entry.inUse = false;
    entry.watched = false;
    entry.element = nullptr;
    m_free.push_back(id);
}

void SpatialIndex::Rebox(std::uint32_t id)
{
    Entry& entry = m_entries[id];
    const ReachBox box = BoxOf(*entry.element, m_boxZoom);
    entry.revision = entry.element->m_revision;
    if (box.left != entry.box.left || box.top != entry.box.top || box.right != entry.box.right ||
        box.bottom != entry.box.bottom)
    {
        Unplace(id);
        entry.box = box;
        Place(id);
    }
    // A cluster moves its members along without marking them.
    if (const Cluster* cluster = AsCluster(entry.element))
    {
        const EntryMap& shapes = m_ids[kShapes];
        if (shapes.empty())
            return;
        for (const Shape* member : cluster->m_shapes)
        {
            if (!member || member == cluster)
                continue;
            const auto it = shapes.find(member);
            if (it != shapes.end())
                Rebox(it->second);
        }
    }
}

void SpatialIndex::Place(std::uint32_t id)
{
    Entry& entry = m_entries[id];
    entry.cellLeft = CellOf(entry.box.left);
    entry.cellTop = CellOf(entry.box.top);
    entry.cellRight = CellOf(entry.box.right);
    entry.cellBottom = CellOf(entry.box.bottom);
    entry.large =
        CellCount(entry.cellLeft, entry.cellTop, entry.cellRight, entry.cellBottom) > kMostCellsPerBox;
    if (entry.large)
    {
        m_large.push_back(id);
        return;
    }
    for (long long x = entry.cellLeft; x <= entry.cellRight; ++x)
        for (long long y = entry.cellTop; y <= entry.cellBottom; ++y)
            m_cells[CellKey(x, y)].push_back(id);
}

void SpatialIndex::Unplace(std::uint32_t id)
{
    const Entry& entry = m_entries[id];
    if (entry.large)
    {
        EraseOne(m_large, id);
        return;
    }
    for (long long x = entry.cellLeft; x <= entry.cellRight; ++x)
        for (long long y = entry.cellTop; y <= entry.cellBottom; ++y)
        {
            const auto it = m_cells.find(CellKey(x, y));
            if (it == m_cells.end())
                continue;
            EraseOne(it->second, id);
            if (it->second.empty())
                m_cells.erase(it);
        }
}

void SpatialIndex::Watch(std::uint32_t id)
{
    Entry& entry = m_entries[id];
    if (entry.watched)
        return;
    entry.watched = true;
    m_watched.push_back(id);
}

void SpatialIndex::ReboxAll()
{
    for (std::uint32_t id = 0; id < m_entries.size(); ++id)
        if (m_entries[id].inUse)
            Rebox(id);
}

void SpatialIndex::ReboxWatched()
{
    std::vector<std::uint32_t> kept;
    for (std::uint32_t id : m_watched)
    {
        Entry& entry = m_entries[id];
        if (!entry.inUse || !entry.watched)
            continue; // removed since, or listed twice
        Rebox(id);
        entry.watched = false;
        // Marked before the newest moment and not since: it holds what that moment holds, and the canvas's
        // operations mark it before they change it again.
        if (entry.element->m_revision > m_momentRevision || IsForeign(*entry.element))
            kept.push_back(id);
    }
    for (std::uint32_t id : kept)
        m_entries[id].watched = true;
    m_watched.swap(kept);
}

void SpatialIndex::Find(const ReachBox& area, Found& found)
{
    found.Clear();
    if (area.IsEmpty())
        return;
    const long long left = CellOf(area.left), top = CellOf(area.top);
    const long long right = CellOf(area.right), bottom = CellOf(area.bottom);
    bool whole[kSectionCount] = {m_whole[0], m_whole[1], m_whole[2]};
    if (CellCount(left, top, right, bottom) > double(m_cells.size()))
    {
        // The area covers the model, or most of it: every element is looked at, as the lists hold them.
        whole[kShapes] = whole[kClusters] = whole[kArrows] = true;
    }
    else
    {
        if (++m_stamp == 0)
        {
            for (Entry& entry : m_entries)
                entry.seen = 0;
            m_stamp = 1;
        }
        m_sortBuffer.clear();
        const auto visit = [this, &area](std::uint32_t id)
        {
            Entry& entry = m_entries[id];
            if (entry.seen == m_stamp)
                return;
            entry.seen = m_stamp;
            if (entry.box.Meets(area))
                m_sortBuffer.emplace_back((std::uint64_t(entry.section) << 62) | entry.order, id);
        };
        for (long long x = left; x <= right; ++x)
            for (long long y = top; y <= bottom; ++y)
            {
                const auto it = m_cells.find(CellKey(x, y));
                if (it != m_cells.end())
                    for (std::uint32_t id : it->second)
                        visit(id);
            }
        for (std::uint32_t id : m_large)
            visit(id);
        std::sort(m_sortBuffer.begin(), m_sortBuffer.end());
        for (const auto& [key, id] : m_sortBuffer)
        {
            Shape* element = m_entries[id].element;
            switch (m_entries[id].section)
            {
            case kShapes:
                if (!whole[kShapes])
                    found.shapes.push_back(element);
                break;
            case kClusters:
                if (!whole[kClusters])
                    found.clusters.push_back(static_cast<Cluster*>(element));
                break;
            default:
                if (!whole[kArrows])
                    found.arrows.push_back(static_cast<Arrow*>(element));
                break;
            }
        }
    }
    if (whole[kShapes])
        found.shapes = m_lists[kShapes];
    if (whole[kClusters])
        for (Shape* element : m_lists[kClusters])
            found.clusters.push_back(static_cast<Cluster*>(element));
    if (whole[kArrows])
        for (Shape* element : m_lists[kArrows])
            found.arrows.push_back(static_cast<Arrow*>(element));
}
