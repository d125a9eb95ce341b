#include "canvas/undo/ModelSnapshot.h"

#include "canvas/undo/ElementBuilder.h"
#include "canvas/undo/ElementFields.h"
#include "canvas/undo/ElementState.h"
#include "canvas/undo/Moment.h"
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
                                  Comparison comparison)
{
    undo::MomentTaker taker(base ? base->m_moment.get() : nullptr, base ? &base->m_origins : nullptr,
                            base ? &base->m_revisions : nullptr, comparison == Comparison::kWhole);
    ModelSnapshot moment;
    moment.m_moment = taker.Take(shapes, clusters, arrows, moment.m_origins, moment.m_revisions);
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
                                std::vector<Cluster*>& oldClusters, std::vector<Arrow*>& oldArrows)
{
    // The old wiring goes first: an element taken over gets this moment's arrows only, and an element
    // deleted afterwards must not reach an arrow that lives on. Each element is left as a rebuilt one would
    // be: no note window, this canvas, no owning cluster unless it is a member.
    auto unwire = [canvas](Shape* element)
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
    };
    for (Shape* shape : oldShapes)
        unwire(shape);
    for (Cluster* cluster : oldClusters)
        unwire(cluster);
    for (Arrow* arrow : oldArrows)
        unwire(arrow);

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
            // A path worked out anew that lies elsewhere gives the arrow a new number: what the canvas keeps
            // of where its elements lie follows the numbers.
            const wxRect rect = arrow->m_rect;
            const wxPoint tail = arrow->m_tailPt, head = arrow->m_headPt;
            const std::array<wxPoint, 4> route{arrow->m_routePts[0], arrow->m_routePts[1],
                                               arrow->m_routePts[2], arrow->m_routePts[3]};
            arrow->UpdatePath();
            if (rect != arrow->m_rect || tail != arrow->m_tailPt || head != arrow->m_headPt ||
                !std::equal(route.begin(), route.end(), arrow->m_routePts))
                arrow->Revise();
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
