// Undo and redo of the canvas's model: one history of whole-model moments, so that the free shapes, the
// clusters and the arrows always come back together from the same moment.
#include "canvas/VelunarCanvas.h"

#include "canvas/NoteFrame.h"

#include "shapes/Arrow.h"
#include "shapes/Cluster.h"
#include "shapes/ElementClass.h"
#include "shapes/Shape.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>

namespace
{

constexpr std::size_t kHistoryLimit = 10;

// ForgetElement for every element shown, members included: only the few elements that a gesture, the text
// editor or a note window holds need it, and the note marks of all are cleared by the restore.
void ForgetAll(VelunarCanvas& canvas, const ShapeList& shapes, const ClusterList& clusters,
               const ArrowList& arrows)
{
    std::vector<const Shape*> held;
    if (canvas.m_draggedShape)
        held.push_back(canvas.m_draggedShape);
    if (canvas.m_editedShape)
        held.push_back(canvas.m_editedShape);
    for (wxWindow* child : canvas.GetChildren())
        if (auto* note = dynamic_cast<NoteFrame*>(child); note && note->m_shape)
            held.push_back(note->m_shape);
    if (held.empty())
        return;
    auto forget = [&canvas, &held](Shape* element)
    {
        if (element && std::find(held.begin(), held.end(), element) != held.end())
            canvas.ForgetElement(element);
    };
    for (Shape* shape : shapes)
        forget(shape);
    for (Cluster* cluster : clusters)
    {
        forget(cluster);
        if (cluster)
            for (Shape* member : cluster->m_shapes)
                forget(member);
    }
    for (Arrow* arrow : arrows)
        forget(arrow);
}

} // namespace

ModelSnapshot VelunarCanvas::TakeMoment()
{
    const auto comparison =
        m_compareAllNext ? ModelSnapshot::Comparison::kWhole : ModelSnapshot::Comparison::kMarked;
    m_compareAllNext = false;
    m_spatialIndex.NoteMomentTaken();
    ModelSnapshot moment =
        ModelSnapshot::Take(m_shapes, m_clusters, m_arrows, &m_historyBase, comparison, m_prefrozen.get());
    // What was frozen ahead is the new moment's now, shared with every moment after it.
    DropPrefrozen();
    return moment;
}

void VelunarCanvas::DropPrefrozen() const
{
    std::unique_ptr<undo::MomentInSteps> dyingSteps;
    dyingSteps.swap(m_baseInSteps);
    std::unique_ptr<undo::Prefrozen> dying;
    dying.swap(m_prefrozen);
}

bool VelunarCanvas::MakeMomentSlice(std::size_t most)
{
    // Only a moment taken against no moment at all freezes every element: the first after a model came or
    // after the history was emptied.
    if (!m_historyBase.IsEmpty())
    {
        DropPrefrozen();
        return false;
    }
    if (most == 0 || (m_shapes.empty() && m_clusters.empty() && m_arrows.empty()) ||
        (m_baseInSteps && m_baseInSteps->IsDone()))
        return false;
    if (!m_prefrozen)
        m_prefrozen = std::make_unique<undo::Prefrozen>();
    constexpr std::size_t kPart = 256;
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double, std::milli>(std::max(0.0, m_pictureSliceMs)));
    bool more = true;
    while (more && most > 0)
    {
        const std::size_t part = std::min(most, kPart);
        most -= part;
        if (!m_prefrozen->IsDone())
        {
            // The states first, then the moment that takes them up; a slice that ends the states goes on.
            m_prefrozen->FreezeSome(m_shapes, m_clusters, m_arrows, part);
        }
        else
        {
            if (!m_baseInSteps)
                m_baseInSteps = std::make_unique<undo::MomentInSteps>();
            more = m_baseInSteps->TakeSome(m_shapes, m_clusters, m_arrows, part, m_prefrozen.get());
            // The model as it stands is the moment the first one is compared with; a moment of nothing
            // kept is no base, and the steps stay done.
            if (!more && !m_baseInSteps->KeepsNothing())
            {
                m_historyBase = ModelSnapshot::Finish(*m_baseInSteps);
                DropPrefrozen();
                // Whatever changed without a new revision number did so before the walk began, which such a
                // change drops: the states taken hold it.
                m_compareAllNext = false;
            }
        }
        if (std::chrono::steady_clock::now() >= deadline)
            break;
    }
    return more;
}

bool VelunarCanvas::StepHistory(std::deque<ModelSnapshot>& from, std::deque<ModelSnapshot>& to)
{
    if (from.empty())
    {
        Refresh();
        return false;
    }
    ModelSnapshot current = TakeMoment();
    while (!from.empty() && from.back().SameModel(current))
        from.pop_back();
    if (from.empty())
    {
        m_historyBase = std::move(current);
        Refresh();
        return false;
    }
    // Every element goes, so the selection empties at once instead of element by element.
    m_selection.clear();
    ShapeList shapes;
    ClusterList clusters;
    ArrowList arrows;
    shapes.swap(m_shapes);
    clusters.swap(m_clusters);
    arrows.swap(m_arrows);
    ForgetAll(*this, shapes, clusters, arrows);
    m_selection.clear();

    ModelSnapshot next = std::move(from.back());
    from.pop_back();
    // A moment only ever moves between the two histories, so together they stay within the limit.
    if (to.empty() || !to.back().SameModel(current))
        to.push_back(current.Share());
    // What the two moments share is taken over as it stands; the rest is rebuilt.
    next.RestoreOver(this, m_shapes, m_clusters, m_arrows, current, shapes, clusters, arrows, m_restoreWalk);
    // Deleted only now, so that no restored element takes the place of one that was shown.
    ModelSnapshot::DeleteDetached(shapes, clusters, arrows);
    // Restored elements keep the marks their moment held, outside the emptied selection.
    m_marksOutsideSelection = true;
    // The model shown is now this moment: the next one is compared with it.
    m_historyBase = std::move(next);
    Refresh();
    return true;
}

void VelunarCanvas::SaveUndoState()
{
    // Whatever the arrow keys move next is a step of its own.
    m_keyMovesStored = false;
    if (m_momentsHeld > 0 || (m_shapes.empty() && m_clusters.empty() && m_arrows.empty()))
    {
        MarkElementsInPlay();
        return;
    }
    // An element being edited holds no text while its editor is open; the moment must keep what is typed.
    PutBackEditedText(true);
    ModelSnapshot moment = TakeMoment();
    PutBackEditedText(false);
    // A moment is stored before an operation changes the model: what the operation works on is marked
    // now, after the moment, so that the next moment compares it.
    MarkElementsInPlay();
    if (moment.IsEmpty())
        return;
    // A moment that holds what the newest one holds would take an undo press that changes nothing.
    if (m_undoHistory.empty() || !moment.SameModel(m_undoHistory.back()))
    {
        // The oldest moment gives way before the new one joins: the latest steps are the ones worth undoing.
        while (m_undoHistory.size() >= kHistoryLimit)
            m_undoHistory.pop_front();
        m_undoHistory.push_back(moment.Share());
        ClearHistory(m_redoHistory);
    }
    m_historyBase = std::move(moment);
}

void VelunarCanvas::MarkChanged(Shape* element)
{
    if (!element)
        return;
    const auto mark = [this](Shape& changed)
    {
        changed.Revise();
        m_spatialIndex.NoteMarked(changed);
    };
    const auto markArrows = [&mark](const Shape& end)
    {
        for (Arrow* arrow : end.m_arrows)
            if (arrow)
                mark(*arrow);
    };
    mark(*element);
    markArrows(*element);
    // A cluster's state holds its members.
    if (element->m_parentCluster)
        mark(*element->m_parentCluster);
    if (const Cluster* cluster = AsCluster(element))
        for (const Shape* member : cluster->m_shapes)
            if (member)
                markArrows(*member);
}

void VelunarCanvas::MarkAllChanged()
{
    // Elements changed without new revision numbers: what was frozen ahead may no longer hold.
    DropPrefrozen();
    m_compareAllNext = true;
    m_spatialIndex.NoteAllChanged();
}

void VelunarCanvas::MarkElementsInPlay()
{
    for (Shape* shape : m_selection)
        MarkChanged(shape);
    MarkChanged(m_draggedShape);
    MarkChanged(m_editedShape);
}

void VelunarCanvas::Undo()
{
    m_keyMovesStored = false;
    // The model shown is no longer the one saved, whichever way the history went.
    if (StepHistory(m_undoHistory, m_redoHistory))
        m_isModified = true;
}

void VelunarCanvas::Redo()
{
    m_keyMovesStored = false;
    if (StepHistory(m_redoHistory, m_undoHistory))
        m_isModified = true;
}

ShapeList VelunarCanvas::CloneShapes(const ShapeList& shapes)
{
    ShapeList copies;
    copies.reserve(shapes.size());
    for (const Shape* shape : shapes)
    {
        if (!shape)
            continue;
        Shape* copy = shape->Clone();
        copy->m_isNoteShown = false;
        copies.push_back(copy);
    }
    return copies;
}

ClusterList VelunarCanvas::CloneShapes(const ClusterList& clusters)
{
    ClusterList copies;
    copies.reserve(clusters.size());
    for (const Cluster* cluster : clusters)
    {
        if (!cluster)
            continue;
        Cluster* copy = new Cluster(*cluster);
        copy->m_isNoteShown = false;
        for (Shape* member : copy->m_shapes)
            if (member)
                member->m_isNoteShown = false;
        copies.push_back(copy);
    }
    return copies;
}
