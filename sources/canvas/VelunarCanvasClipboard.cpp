// Copy, cut and paste through the shape clipboard shared by all canvases.
#include "canvas/VelunarCanvas.h"

#include "shapes/ElementClass.h"
#include "shapes/Cluster.h"
#include "commands/CommandIds.h"
#include "shapes/Shape.h"
#include "canvas/ShapeClipboard.h"

#include <climits>
#include <unordered_set>

namespace
{

// The kinds that are pasted into the shape list and numbered; a cluster is pasted too, anything else not.
bool IsNumberedKind(const wxString& kind)
{
    return kind == "HEX" || kind == "FLATHEX" || kind == "CIRCLE" || kind == "RECTANGLE" || kind == "TITLE";
}

} // namespace

void VelunarCanvas::Copy()
{
    SaveUndoState();
    CopyShapesToClipboard(m_selection);
}

void VelunarCanvas::Paste()
{
    if (g_shapeClipboard.empty())
        return;
    SaveUndoState();

    for (Shape* copy : CloneClipboardShapes())
    {
        if (!copy)
            continue;
        Cluster* cluster = AsCluster(copy);
        if (!cluster && !IsNumberedKind(copy->m_objName))
        {
            delete copy;
            continue;
        }
        AdoptCopy(copy, this);

        // Each copy joins the lists before the next one is placed, so later copies avoid earlier ones.
        const wxPoint spot = FindFreePlace(copy->m_rect, copy);
        if (spot != wxPoint(-1, -1))
        {
            const wxRect& r = copy->m_rect;
            copy->MoveBy(wxPoint(spot.x + r.width / 2 - r.x, spot.y + r.height / 2 - r.y));
        }
        if (cluster)
        {
            m_clusters.push_back(cluster);
            continue;
        }
        // The counter stops short of overflowing; a file can bring it near the limit.
        if (m_lastNumber < INT_MAX)
            ++m_lastNumber;
        copy->m_number = m_lastNumber;
        m_shapes.push_back(copy);
    }

    // Copies of selected elements show the mark without being selected.
    m_marksOutsideSelection = true;
    Refresh();
    m_isModified = true;
    SetTool(ID_SELECTION);
}

void VelunarCanvas::Cut()
{
    if (m_selection.empty())
        return;
    SaveUndoState();
    CopyShapesToClipboard(m_selection);

    // Only free elements of the shape list go; clusters, members and arrows of the selection stay.
    std::unordered_set<const Shape*> selected;
    for (const Shape* shape : m_selection)
        if (shape && !IsArrow(shape))
            selected.insert(shape);
    ShapeList dying;
    ShapeList kept;
    kept.reserve(m_shapes.size());
    for (Shape* shape : m_shapes)
    {
        if (shape && selected.count(shape))
            dying.push_back(shape);
        else
            kept.push_back(shape);
    }
    m_shapes.swap(kept);
    // The canvas's own deletion: each element is forgotten (selection, gestures, note window) before it is
    // freed, and arrows attached to it are deleted with it.
    DeleteElements(dying);

    Deselect(nullptr);
    m_isModified = true;
}
