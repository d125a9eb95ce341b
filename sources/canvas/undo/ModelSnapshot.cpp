#include "canvas/undo/ModelSnapshot.h"

#include "canvas/undo/ElementBuilder.h"
#include "canvas/undo/ElementFields.h"
#include "canvas/undo/ElementState.h"
#include "canvas/undo/Moment.h"
#include "canvas/undo/MomentInSteps.h"
#include "canvas/undo/MomentPairing.h"
#include "canvas/undo/MomentTaker.h"
#include "canvas/undo/PointerIndex.h"
#include "canvas/undo/StateCompare.h"
#include "canvas/undo/StateRef.h"
#include "canvas/undo/Takeover.h"
#include "shapes/Arrow.h"
#include "shapes/Cluster.h"
#include "shapes/ElementClass.h"
#include "shapes/Revision.h"
#include "shapes/Shape.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <utility>

using undo::ArrowLink;
using undo::ElementState;
using undo::Moment;
using undo::PointerIndex;
using undo::StateRef;
using undo::Takeover;

namespace
{

const Moment kNothing;

// Leaves an element as a rebuilt one would be: no arrows, no note window, this canvas, no owning cluster
// unless it is a member.
void Unwire(VelunarCanvas* canvas, Shape* element)
{
    if (!element)
        return;
    element->m_arrows.clear();
    element->m_canvas = canvas;
    element->m_isNoteShown = false;
    element->m_parentCluster = nullptr;
    const undo::StateKind kind = undo::KindOf(*element);
    if (undo::IsArrow(*element, kind))
    {
        Arrow* arrow = static_cast<Arrow*>(element);
        arrow->m_from = nullptr;
        arrow->m_to = nullptr;
    }
    else if (undo::IsCluster(*element, kind))
    {
        // A rebuilt cluster lists no empty places among its members.
        std::vector<Shape*>& members = static_cast<Cluster*>(element)->m_shapes;
        members.erase(std::remove(members.begin(), members.end(), nullptr), members.end());
        for (Shape* member : members)
            if (member != element)
            {
                member->m_arrows.clear();
                member->m_canvas = canvas;
                member->m_isNoteShown = false;
            }
    }
}

// Works out an arrow's path again from its ends; a path that lies elsewhere gives the arrow a new number:
// what the canvas keeps of where its elements lie follows the numbers.
void RouteAgain(Arrow* arrow)
{
    const wxRect rect = arrow->m_rect;
    const wxPoint tail = arrow->m_tailPt, head = arrow->m_headPt;
    const std::array<wxPoint, 4> route{arrow->m_routePts[0], arrow->m_routePts[1], arrow->m_routePts[2],
                                       arrow->m_routePts[3]};
    arrow->UpdatePath();
    if (rect != arrow->m_rect || tail != arrow->m_tailPt || head != arrow->m_headPt ||
        !std::equal(route.begin(), route.end(), arrow->m_routePts))
        arrow->Revise();
}

} // namespace

ModelSnapshot::~ModelSnapshot() = default;

bool ModelSnapshot::IsEmpty() const
{
    return !m_moment || (m_moment->shapes.empty() && m_moment->clusters.empty() && m_moment->arrows.empty());
}

std::size_t ModelSnapshot::ShapeCount() const
{
    return m_moment ? m_moment->shapes.size() : 0;
}

std::size_t ModelSnapshot::ClusterCount() const
{
    return m_moment ? m_moment->clusters.size() : 0;
}

std::size_t ModelSnapshot::ArrowCount() const
{
    return m_moment ? m_moment->arrows.size() : 0;
}

bool ModelSnapshot::SameModel(const ModelSnapshot& other) const
{
    const Moment& a = m_moment ? *m_moment : kNothing;
    const Moment& b = other.m_moment ? *other.m_moment : kNothing;
    if (&a == &b)
        return true;
    if (a.arrows.size() != b.arrows.size())
        return false;
    const undo::MomentPairing paired(a, b);
    if (!paired.Paired())
        return false;
    const bool samePlaces = paired.IsIdentity();
    std::size_t start = 0;
    for (std::size_t k = 0; k < a.arrows.SliceCount(); ++k)
    {
        const auto* slice = a.arrows.SliceAt(k);
        if (!samePlaces || k >= b.arrows.SliceCount() || b.arrows.SliceAt(k) != slice)
        {
            for (std::size_t i = start; i < start + slice->size(); ++i)
            {
                const ArrowLink& mine = a.arrows[i];
                const ArrowLink& theirs = b.arrows[i];
                if (!undo::SameElement(*mine.state, *theirs.state) || paired(mine.from) != theirs.from ||
                    paired(mine.to) != theirs.to)
                    return false;
            }
        }
        start += slice->size();
    }
    return true;
}

ModelSnapshot ModelSnapshot::Take(const std::vector<Shape*>& shapes, const std::vector<Cluster*>& clusters,
                                  const std::vector<Arrow*>& arrows, const ModelSnapshot* base,
                                  Comparison comparison, undo::Prefrozen* prefrozen)
{
    undo::MomentTaker taker(base ? base->m_moment.get() : nullptr, base ? &base->m_origins : nullptr,
                            base ? &base->m_revisions : nullptr, comparison == Comparison::kWhole,
                            !base || base->m_distinct, prefrozen);
    ModelSnapshot moment;
    moment.m_moment = taker.Take(shapes, clusters, arrows, moment.m_origins, moment.m_revisions);
    moment.m_distinct = taker.Distinct();
    return moment;
}

ModelSnapshot ModelSnapshot::Finish(undo::MomentInSteps& steps)
{
    ModelSnapshot moment;
    moment.m_moment = steps.Finish(moment.m_origins, moment.m_revisions);
    // The steps keep each element once.
    moment.m_distinct = true;
    return moment;
}

bool ModelSnapshot::SameStates(const ModelSnapshot& other) const
{
    const Moment& a = m_moment ? *m_moment : kNothing;
    const Moment& b = other.m_moment ? *other.m_moment : kNothing;
    auto same = [](const ElementState& x, const ElementState& y)
    {
        if (&x == &y)
            return true;
        if (!undo::SameElement(x, y) || x.size < undo::kSelectionBytes ||
            std::memcmp(x.Bytes(), y.Bytes(), undo::kSelectionBytes) != 0)
            return false;
        if (x.members)
            for (std::size_t i = 0; i < x.members->size(); ++i)
                if (std::memcmp((*x.members)[i]->Bytes(), (*y.members)[i]->Bytes(), undo::kSelectionBytes) !=
                    0)
                    return false;
        return true;
    };
    if (a.shapes.size() != b.shapes.size() || a.clusters.size() != b.clusters.size() ||
        a.arrows.size() != b.arrows.size())
        return false;
    for (std::size_t i = 0; i < a.shapes.size(); ++i)
        if (!same(*a.shapes[i], *b.shapes[i]))
            return false;
    for (std::size_t i = 0; i < a.clusters.size(); ++i)
        if (!same(*a.clusters[i], *b.clusters[i]))
            return false;
    for (std::size_t i = 0; i < a.arrows.size(); ++i)
        if (!same(*a.arrows[i].state, *b.arrows[i].state) || a.arrows[i].from != b.arrows[i].from ||
            a.arrows[i].to != b.arrows[i].to)
            return false;
    return true;
}

ModelSnapshot ModelSnapshot::Share() const
{
    ModelSnapshot copy;
    copy.m_moment = m_moment;
    return copy;
}

void ModelSnapshot::Restore(VelunarCanvas* canvas, std::vector<Shape*>& shapes,
                            std::vector<Cluster*>& clusters, std::vector<Arrow*>& arrows)
{
    Rebuild(canvas, shapes, clusters, arrows, nullptr);
}

void ModelSnapshot::RestoreOver(VelunarCanvas* canvas, std::vector<Shape*>& shapes,
                                std::vector<Cluster*>& clusters, std::vector<Arrow*>& arrows,
                                const ModelSnapshot& shown, std::vector<Shape*>& oldShapes,
                                std::vector<Cluster*>& oldClusters, std::vector<Arrow*>& oldArrows, Walk walk)
{
    if (walk == Walk::kChanged &&
        RestoreInPlace(canvas, shapes, clusters, arrows, shown, oldShapes, oldClusters, oldArrows))
        return;
    // The old wiring goes first: an element taken over gets this moment's arrows only, and an element
    // deleted afterwards must not reach an arrow that lives on.
    for (Shape* shape : oldShapes)
        Unwire(canvas, shape);
    for (Cluster* cluster : oldClusters)
        Unwire(canvas, cluster);
    for (Arrow* arrow : oldArrows)
        Unwire(canvas, arrow);

    Takeover takeover(shown.m_moment.get(), shown.m_origins);
    Rebuild(canvas, shapes, clusters, arrows, &takeover);

    auto drop = [&takeover](auto& list)
    {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&takeover](const Shape* element) { return takeover.Kept(element); }),
                   list.end());
    };
    drop(oldShapes);
    drop(oldClusters);
    drop(oldArrows);
}

bool ModelSnapshot::RestoreInPlace(VelunarCanvas* canvas, std::vector<Shape*>& shapes,
                                   std::vector<Cluster*>& clusters, std::vector<Arrow*>& arrows,
                                   const ModelSnapshot& shown, std::vector<Shape*>& oldShapes,
                                   std::vector<Cluster*>& oldClusters, std::vector<Arrow*>& oldArrows)
{
    if (!m_moment || !shown.m_moment || !shown.m_distinct || !shapes.empty() || !clusters.empty() ||
        !arrows.empty())
        return false;
    const Moment& next = *m_moment;
    const Moment& was = *shown.m_moment;
    const std::size_t shapeCount = next.shapes.size();
    const std::size_t clusterCount = next.clusters.size();
    const std::size_t arrowCount = next.arrows.size();
    const std::size_t total = shapeCount + clusterCount + arrowCount;
    if (was.shapes.size() != shapeCount || was.clusters.size() != clusterCount ||
        was.arrows.size() != arrowCount || shown.m_origins.size() != total ||
        shown.m_revisions.size() != total || oldShapes.size() != shapeCount ||
        oldClusters.size() != clusterCount || oldArrows.size() != arrowCount)
        return false;
    // The old lists are the ones shown was taken of, in its order.
    for (std::size_t i = 0; i < shapeCount; ++i)
        if (oldShapes[i] != shown.m_origins[i])
            return false;
    for (std::size_t i = 0; i < clusterCount; ++i)
        if (oldClusters[i] != shown.m_origins[shapeCount + i])
            return false;
    for (std::size_t i = 0; i < arrowCount; ++i)
        if (oldArrows[i] != shown.m_origins[shapeCount + clusterCount + i])
            return false;

    // The places whose states differ, in the order of the moment: shapes, clusters, arrows.
    std::vector<std::size_t> differ;
    auto collect = [&differ](const auto& mine, const auto& theirs, std::size_t first)
    {
        std::size_t start = 0;
        for (std::size_t k = 0; k < mine.SliceCount(); ++k)
        {
            const auto* slice = mine.SliceAt(k);
            if (k >= theirs.SliceCount() || theirs.SliceAt(k) != slice)
                for (std::size_t i = start; i < start + slice->size(); ++i)
                    if (!(mine[i] == theirs[i]))
                        differ.push_back(first + i);
            start += slice->size();
        }
    };
    collect(next.shapes, was.shapes, 0);
    collect(next.clusters, was.clusters, shapeCount);
    const std::size_t firstArrowDiffer = differ.size();
    collect(next.arrows, was.arrows, shapeCount + clusterCount);
    // Past a few, the whole walk costs no more.
    if (differ.size() > 64 + total / 16)
        return false;
    auto stateAt = [&](const Moment& moment, std::size_t at) -> const ElementState*
    {
        if (at < shapeCount)
            return moment.shapes[at].get();
        if (at < shapeCount + clusterCount)
            return moment.clusters[at - shapeCount].get();
        return moment.arrows[at - shapeCount - clusterCount].state.get();
    };
    // The table places (shapes, clusters, members) stay the same while every cluster replaced keeps its
    // number of members; and every element kept must be as a rebuilt one would be.
    for (std::size_t d = 0; d < firstArrowDiffer; ++d)
        if (differ[d] >= shapeCount)
        {
            const ElementState* mine = stateAt(next, differ[d]);
            const ElementState* theirs = stateAt(was, differ[d]);
            if (!mine->members || !theirs->members || mine->members->size() != theirs->members->size())
                return false;
        }
    auto asRebuilt = [canvas](const Shape* element, bool member)
    {
        return element && element->m_canvas == canvas && !element->m_isNoteShown &&
               (member || !element->m_parentCluster);
    };
    for (const Shape* shape : oldShapes)
        if (!asRebuilt(shape, false))
            return false;
    for (const Cluster* cluster : oldClusters)
    {
        if (!asRebuilt(cluster, false))
            return false;
        for (const Shape* member : cluster->m_shapes)
            if (!asRebuilt(member, true) || member == cluster)
                return false;
    }
    for (const Arrow* arrow : oldArrows)
        if (!asRebuilt(arrow, false))
            return false;

    // Decided: from here on the restore is made in place.
    shapes = std::move(oldShapes);
    clusters = std::move(oldClusters);
    arrows = std::move(oldArrows);
    oldShapes.clear();
    oldClusters.clear();
    oldArrows.clear();
    auto elementAt = [&](std::size_t at) -> Shape*
    {
        if (at < shapeCount)
            return shapes[at];
        if (at < shapeCount + clusterCount)
            return clusters[at - shapeCount];
        return arrows[at - shapeCount - clusterCount];
    };
    auto put = [&](std::size_t at, Shape* element)
    {
        if (at < shapeCount)
            shapes[at] = element;
        else if (at < shapeCount + clusterCount)
            clusters[at - shapeCount] = static_cast<Cluster*>(element);
        else
            arrows[at - shapeCount - clusterCount] = static_cast<Arrow*>(element);
    };
    auto sectionOf = [&](std::size_t at) {
        return at < shapeCount ? 0 : at < shapeCount + clusterCount ? 1 : 2;
    };

    // An element whose state moved to another differing place is taken over there, as the whole walk
    // takes it over; the rest of the differing places get elements built afresh.
    std::unordered_map<const ElementState*, std::size_t> movedFrom;
    for (std::size_t at : differ)
        movedFrom.emplace(stateAt(was, at), at);
    std::vector<Shape*> before(differ.size());
    for (std::size_t d = 0; d < differ.size(); ++d)
        before[d] = elementAt(differ[d]);
    std::unordered_map<std::size_t, Shape*> oldAt;
    for (std::size_t d = 0; d < differ.size(); ++d)
        oldAt.emplace(differ[d], before[d]);
    std::unordered_set<const Shape*> taken;
    undo::ElementBuilder builder(canvas);
    std::vector<Shape*> after(differ.size());
    for (std::size_t d = 0; d < differ.size(); ++d)
    {
        const std::size_t at = differ[d];
        const auto found = movedFrom.find(stateAt(next, at));
        Shape* element = nullptr;
        if (found != movedFrom.end() && sectionOf(found->second) == sectionOf(at))
        {
            Shape* old = oldAt[found->second];
            if (taken.insert(old).second)
                element = old;
        }
        after[d] = element ? element : builder.Build(*stateAt(next, at));
    }

    // The arrows to wire again: those at differing places, and those ending at a shape, a cluster or a
    // member whose element at the place is another now.
    std::unordered_set<Arrow*> rewire;
    for (std::size_t d = 0; d < firstArrowDiffer; ++d)
    {
        if (after[d] == before[d])
            continue;
        for (Arrow* arrow : before[d]->m_arrows)
            rewire.insert(arrow);
        if (const Cluster* cluster = AsCluster(before[d]))
            for (const Shape* member : cluster->m_shapes)
                for (Arrow* arrow : member->m_arrows)
                    rewire.insert(arrow);
    }
    // Every old arrow leaves its old ends first, so that no element keeps an arrow that dies or moves.
    auto detach = [](Arrow* arrow)
    {
        for (Shape* end : {arrow->m_to, arrow->m_from})
            if (end && end != arrow)
                end->RemoveArrow(arrow);
        arrow->m_from = nullptr;
        arrow->m_to = nullptr;
    };
    for (Arrow* arrow : rewire)
        detach(arrow);
    for (std::size_t d = firstArrowDiffer; d < differ.size(); ++d)
        detach(static_cast<Arrow*>(before[d]));
    // The elements that leave their places, kept elsewhere or deleted, hold no wiring of their own.
    for (std::size_t d = 0; d < differ.size(); ++d)
        if (after[d] != before[d])
            Unwire(canvas, before[d]);
    for (std::size_t d = 0; d < differ.size(); ++d)
        put(differ[d], after[d]);
    for (std::size_t d = 0; d < differ.size(); ++d)
        if (!taken.count(before[d]))
        {
            if (differ[d] < shapeCount)
                oldShapes.push_back(before[d]);
            else if (differ[d] < shapeCount + clusterCount)
                oldClusters.push_back(static_cast<Cluster*>(before[d]));
            else
                oldArrows.push_back(static_cast<Arrow*>(before[d]));
        }

    // Where each arrow stands, and where each cluster's members start in the element table, made on first
    // need.
    std::unique_ptr<PointerIndex> arrowPlaces;
    auto arrowPlace = [&](const Arrow* arrow)
    {
        if (!arrowPlaces)
        {
            arrowPlaces = std::make_unique<PointerIndex>(arrows.size());
            for (std::size_t i = 0; i < arrows.size(); ++i)
                arrowPlaces->Insert(arrows[i], std::uint32_t(i));
        }
        return arrowPlaces->Lookup(arrow);
    };
    std::vector<std::size_t> memberStarts;
    auto tableAt = [&](std::uint32_t place) -> Shape*
    {
        if (place < shapeCount)
            return shapes[place];
        if (place < shapeCount + clusterCount)
            return clusters[place - shapeCount];
        if (memberStarts.empty())
        {
            std::size_t start = shapeCount + clusterCount;
            for (const Cluster* cluster : clusters)
            {
                memberStarts.push_back(start);
                start += cluster->m_shapes.size();
            }
            memberStarts.push_back(start);
        }
        const auto past = std::upper_bound(memberStarts.begin(), memberStarts.end(), std::size_t(place));
        if (past == memberStarts.begin() || past == memberStarts.end())
            return nullptr;
        const std::size_t c = std::size_t(past - memberStarts.begin()) - 1;
        return clusters[c]->m_shapes[place - memberStarts[c]];
    };

    // The arrows wired again, in the order of the moment, as the whole walk wires them.
    std::vector<std::pair<std::uint32_t, Arrow*>> wired;
    for (std::size_t d = firstArrowDiffer; d < differ.size(); ++d)
        wired.emplace_back(std::uint32_t(differ[d] - shapeCount - clusterCount),
                           static_cast<Arrow*>(after[d]));
    for (Arrow* arrow : rewire)
    {
        const std::uint32_t place = arrowPlace(arrow);
        // Arrows that left the model, or that stand at a differing place, are dealt with there.
        if (place != PointerIndex::kNone && arrows[place] == arrow &&
            !std::binary_search(differ.begin() + std::ptrdiff_t(firstArrowDiffer), differ.end(),
                                shapeCount + clusterCount + place))
            wired.emplace_back(place, arrow);
    }
    std::sort(wired.begin(), wired.end());
    std::vector<Shape*> ends;
    for (const auto& [place, arrow] : wired)
    {
        const ArrowLink& link = next.arrows[place];
        Shape* from = tableAt(link.from);
        Shape* to = tableAt(link.to);
        arrow->m_from = from;
        arrow->m_to = to;
        if (to)
        {
            to->AddArrow(arrow);
            ends.push_back(to);
        }
        if (from)
        {
            from->AddArrow(arrow);
            ends.push_back(from);
        }
    }
    // Every path is worked out again, as the whole walk works it out: an end may have grown since its
    // arrows were last routed.
    for (Arrow* arrow : arrows)
        RouteAgain(arrow);
    // Each end lists its arrows in the order of the moment.
    std::sort(ends.begin(), ends.end());
    ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
    for (Shape* end : ends)
        if (end->m_arrows.size() > 1)
            std::stable_sort(end->m_arrows.begin(), end->m_arrows.end(),
                             [&arrowPlace](const Arrow* a, const Arrow* b)
                             { return arrowPlace(a) < arrowPlace(b); });

    // The record for the next moment: the elements kept hold the states shown held of them.
    m_origins = shown.m_origins;
    m_revisions = shown.m_revisions;
    for (std::size_t d = 0; d < differ.size(); ++d)
    {
        Shape* element = after[d];
        NumberIfNone(element->m_revision);
        m_origins[differ[d]] = element;
        m_revisions[differ[d]] = element->m_revision;
    }
    // As the paths were worked out again, the next moment compares every arrow.
    std::fill(m_revisions.begin() + std::ptrdiff_t(shapeCount + clusterCount), m_revisions.end(), 0);
    m_distinct = true;
    return true;
}

void ModelSnapshot::Rebuild(VelunarCanvas* canvas, std::vector<Shape*>& shapes,
                            std::vector<Cluster*>& clusters, std::vector<Arrow*>& arrows, Takeover* takeover)
{
    const Moment& moment = m_moment ? *m_moment : kNothing;
    undo::ElementBuilder builder(canvas);
    auto reuse = [&](const ElementState& state, Takeover::Section section, std::size_t index) -> Shape*
    {
        Shape* element = takeover ? takeover->Take(&state, section, index) : nullptr;
        return element ? element : builder.Build(state);
    };
    const std::size_t firstShape = shapes.size();
    const std::size_t firstCluster = clusters.size();
    const std::size_t firstArrow = arrows.size();
    std::vector<Shape*> table;
    table.reserve(moment.shapes.size() + moment.clusters.size());
    m_origins.clear();
    m_origins.reserve(moment.shapes.size() + moment.clusters.size() + moment.arrows.size());
    m_revisions.clear();
    m_revisions.reserve(m_origins.capacity());
    // Every element is taken over once or built afresh.
    m_distinct = true;
    // An element taken over keeps its number, and with it the state this moment holds of it; a rebuilt one
    // is given a number of its own. An arrow's path is worked out again from its ends below, so no number
    // is recorded for it: the next moment compares it.
    auto origin = [this](Shape* element, bool asHeld)
    {
        if (element->m_revision == 0)
            element->m_revision = NextRevision();
        m_origins.push_back(element);
        m_revisions.push_back(asHeld ? element->m_revision : 0);
    };
    shapes.reserve(shapes.size() + moment.shapes.size());
    moment.shapes.ForEach(
        [&](const StateRef& state)
        {
            Shape* shape = reuse(*state, Takeover::kShapes, shapes.size() - firstShape);
            shapes.push_back(shape);
            table.push_back(shape);
            origin(shape, true);
        });
    clusters.reserve(clusters.size() + moment.clusters.size());
    std::vector<Cluster*> made;
    made.reserve(moment.clusters.size());
    moment.clusters.ForEach(
        [&](const StateRef& state)
        {
            Cluster* cluster =
                static_cast<Cluster*>(reuse(*state, Takeover::kClusters, clusters.size() - firstCluster));
            clusters.push_back(cluster);
            made.push_back(cluster);
            table.push_back(cluster);
            origin(cluster, true);
        });
    for (Cluster* cluster : made)
        for (Shape* member : cluster->m_shapes)
            if (member)
                table.push_back(member);

    arrows.reserve(arrows.size() + moment.arrows.size());
    moment.arrows.ForEach(
        [&](const ArrowLink& link)
        {
            Arrow* arrow =
                static_cast<Arrow*>(reuse(*link.state, Takeover::kArrows, arrows.size() - firstArrow));
            Shape* from = link.from < table.size() ? table[link.from] : nullptr;
            Shape* to = link.to < table.size() ? table[link.to] : nullptr;
            arrow->m_from = from;
            arrow->m_to = to;
            if (to)
                to->AddArrow(arrow);
            if (from)
                from->AddArrow(arrow);
            RouteAgain(arrow);
            arrows.push_back(arrow);
            origin(arrow, false);
        });
}

std::size_t ModelSnapshot::StateCount() const
{
    if (!m_moment)
        return 0;
    std::size_t count = m_moment->shapes.size() + m_moment->arrows.size();
    m_moment->clusters.ForEach([&count](const StateRef& cluster) { count += 1 + cluster->members->size(); });
    return count;
}

std::size_t ModelSnapshot::SharedStateCount(const ModelSnapshot& other) const
{
    if (!m_moment || !other.m_moment)
        return 0;
    std::unordered_set<const ElementState*> theirs;
    auto enter = [&theirs](const StateRef& state)
    {
        theirs.insert(state.get());
        if (state->members)
            for (const StateRef& member : *state->members)
                theirs.insert(member.get());
    };
    other.m_moment->shapes.ForEach(enter);
    other.m_moment->clusters.ForEach(enter);
    other.m_moment->arrows.ForEach([&enter](const ArrowLink& link) { enter(link.state); });

    std::size_t shared = 0;
    auto count = [&](const StateRef& state)
    {
        shared += theirs.count(state.get());
        if (state->members)
            for (const StateRef& member : *state->members)
                shared += theirs.count(member.get());
    };
    m_moment->shapes.ForEach(count);
    m_moment->clusters.ForEach(count);
    m_moment->arrows.ForEach([&count](const ArrowLink& link) { count(link.state); });
    return shared;
}

void ModelSnapshot::DeleteDetached(std::vector<Shape*>& shapes, std::vector<Cluster*>& clusters,
                                   std::vector<Arrow*>& arrows)
{
    std::vector<Shape*> shapeList;
    std::vector<Cluster*> clusterList;
    std::vector<Arrow*> arrowList;
    shapeList.swap(shapes);
    clusterList.swap(clusters);
    arrowList.swap(arrows);

    // Every element once, and an arrow only among the arrows, so that each is deleted once.
    PointerIndex seen(shapeList.size() + clusterList.size() + arrowList.size());
    std::vector<Shape*> keptShapes;
    keptShapes.reserve(shapeList.size());
    for (Shape* shape : shapeList)
    {
        if (!shape || !seen.Insert(shape, 0))
            continue;
        if (Arrow* arrow = AsArrow(shape))
            arrowList.push_back(arrow);
        else
            keptShapes.push_back(shape);
    }

    // The elements still name the canvas, but the canvas neither lists nor owns them: left as they are,
    // their destructors would have the canvas remove arrows that are not its own. Arrows go first, each
    // detached from both ends, so the ends then die with empty arrow lists.
    PointerIndex seenArrow(arrowList.size());
    for (Arrow* arrow : arrowList)
    {
        if (!arrow || !seenArrow.Insert(arrow, 0))
            continue;
        for (Shape* end : {arrow->m_to, arrow->m_from})
            if (end && end != arrow && !end->m_isDeleted)
                end->RemoveArrow(arrow);
        arrow->m_from = nullptr;
        arrow->m_to = nullptr;
        arrow->ForgetPaintCache();
        arrow->m_canvas = nullptr;
        arrow->m_isDeleted = true;
        delete arrow;
    }
    for (Shape* shape : keptShapes)
    {
        shape->ForgetPaintCache();
        shape->m_canvas = nullptr;
        delete shape;
    }
    for (Cluster* cluster : clusterList)
    {
        if (!cluster || !seen.Insert(cluster, 0))
            continue;
        cluster->ForgetPaintCache();
        cluster->m_canvas = nullptr;
        for (Shape* member : cluster->m_shapes)
            if (member)
            {
                member->ForgetPaintCache();
                member->m_canvas = nullptr;
            }
        delete cluster;
    }
}
