// Clusters on the canvas: packing, grouping, dissolving, collapsing and distilling.
#include "canvas/VelunarCanvas.h"

#include "shapes/ElementClass.h"
#include "shapes/Arrow.h"
#include "shapes/Cluster.h"
#include "commands/CommandIds.h"
#include "shapes/IntMath.h"
#include "canvas/CanvasHost.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <unordered_set>

namespace
{

const wxRect kNothingGrouped(0, 0, 0, 0);

// The smallest rectangle containing every listed element's rectangle; computed in 64 bits because packing
// far-off elements read from a file must not wrap around.
wxRect BoundsOf(const ShapeList& shapes)
{
    bool any = false;
    std::int64_t left = 0, top = 0, right = 0, bottom = 0;
    for (const Shape* shape : shapes)
    {
        if (!shape)
            continue;
        const wxRect& r = shape->m_rect;
        const std::int64_t x2 = std::int64_t(r.x) + r.width;
        const std::int64_t y2 = std::int64_t(r.y) + r.height;
        if (!any)
        {
            left = r.x;
            top = r.y;
            right = x2;
            bottom = y2;
            any = true;
            continue;
        }
        left = std::min<std::int64_t>(left, r.x);
        top = std::min<std::int64_t>(top, r.y);
        right = std::max(right, x2);
        bottom = std::max(bottom, y2);
    }
    if (!any)
        return kNothingGrouped;
    return wxRect(SaturateToInt(left), SaturateToInt(top), SaturateToInt(right - left),
                  SaturateToInt(bottom - top));
}

// Moves an element so that its rectangle's origin reaches (x, y); MoveBy carries vertices and arrows along.
void MoveOriginTo(Shape* shape, std::int64_t x, std::int64_t y)
{
    if (!shape)
        return;
    shape->MoveBy(wxPoint(SaturateToInt(x - shape->m_rect.x), SaturateToInt(y - shape->m_rect.y)));
}

// Every element of the selection, each once and in selection order, that is a cluster this canvas owns.
ClusterList SelectedClusters(const VelunarCanvas& canvas)
{
    ClusterList chosen;
    std::unordered_set<const Cluster*> seen;
    for (Shape* shape : canvas.m_selection)
    {
        Cluster* cluster = AsCluster(shape);
        if (!cluster || !seen.insert(cluster).second)
            continue;
        if (std::find(canvas.m_clusters.begin(), canvas.m_clusters.end(), cluster) != canvas.m_clusters.end())
            chosen.push_back(cluster);
    }
    return chosen;
}

// The selection becomes the cluster's members, shown as selected.
void SelectMembers(VelunarCanvas& canvas, const Cluster& cluster)
{
    for (Shape* shape : canvas.m_selection)
        if (shape)
            shape->SetSelected(false);
    canvas.m_selection.clear();
    for (Shape* member : cluster.m_shapes)
    {
        if (!member)
            continue;
        member->SetSelected(true);
        canvas.m_selection.push_back(member);
    }
}

// The grouping road shared by the group command and a cluster's refit: it reports an empty or mixed
// selection, takes a snapshot and packs the selection next to its first element. The caller decides which
// elements the selection may hold.
wxRect PackSelection(VelunarCanvas& canvas)
{
    ShapeList& selection = canvas.m_selection;
    selection.erase(std::remove(selection.begin(), selection.end(), nullptr), selection.end());
    if (selection.empty())
    {
        wxMessageBox("No shapes selected !", "Information", wxOK | wxICON_INFORMATION);
        return kNothingGrouped;
    }
    if (selection.size() == 1)
        return selection.front()->m_rect;
    if (!canvas.IsSameKindSelection())
    {
        wxMessageBox(_("Objects should have the same shape to allow grouping!"), _("Error"), wxOK | wxCENTRE);
        return kNothingGrouped;
    }

    const wxString kind = selection.front()->m_objName;
    canvas.SaveUndoState();
    if (kind == "HEX")
        return canvas.PackHexagons();
    if (kind == "FLATHEX")
    {
        wxRect bounds = canvas.PackFlatHexagons();
        bounds.Inflate(0, 50);
        return bounds;
    }
    if (kind == "RECTANGLE" || kind == "CIRCLE")
        return canvas.PackShapes();
    canvas.Refresh();
    return kNothingGrouped;
}

// Where the hexagons after the first go: a column offset from the first one's left edge and a row (the
// first one's row is 0, the row above it -1).
struct HexSlot
{
    std::int64_t x;
    int row;
};

std::vector<HexSlot> PointyHexagonSlots(const ShapeList& hexagons)
{
    const std::size_t count = hexagons.size();
    std::vector<HexSlot> slots(count, HexSlot{0, 0});
    if (count < 2)
        return slots;
    const wxRect& first = hexagons.front()->m_rect;
    const std::int64_t x = first.x;
    const std::int64_t w = first.width;
    const std::int64_t m = first.width / 2;

    const auto at = [&](std::size_t k, std::int64_t column, int row)
    {
        if (k < count)
            slots[k] = HexSlot{column, row};
    };
    // Some rows are laid with a running cursor: each hexagon adds its own width and then goes there, so
    // hexagons of other sizes still close up.
    std::int64_t cursor = x;
    const auto byCursor = [&](std::size_t from, std::size_t to, int row)
    {
        for (std::size_t k = from; k <= to && k < count; ++k)
        {
            cursor += hexagons[k]->m_rect.width;
            slots[k] = HexSlot{cursor, row};
        }
    };

    switch (count)
    {
    case 2:
        at(1, x + w, 0);
        break;
    case 3:
    case 4:
        at(1, x + m, -1);
        at(2, x + 2 * m, 0);
        at(3, x + m, 1);
        break;
    case 5:
    case 6:
        at(1, x + w, 0);
        at(2, x + 2 * w, 0);
        at(3, x + w - m, 1);
        at(4, x + 2 * w - m, 1);
        at(5, x + 2 * w - 2 * m, 2);
        break;
    case 7:
    case 8:
        at(1, x + w, 0);
        for (int k = 0; k < 3; ++k)
            at(2 + k, x - m + k * w, 1);
        at(5, x - 2 * m + w, 2);
        at(6, x - 2 * m + 2 * w, 2);
        at(7, x - 3 * m + 2 * w, 3);
        break;
    case 9:
    case 10:
    {
        byCursor(1, 3, 0);
        cursor -= 3 * w + m;
        byCursor(4, 6, 1);
        const std::int64_t last = slots[6].x;
        at(7, last - w - m, 2);
        at(8, last - m, 2);
        at(9, last - 2 * m, 3);
        break;
    }
    case 11:
        byCursor(1, 3, 0);
        cursor -= 3 * w + m;
        byCursor(4, 6, 1);
        cursor -= 3 * w + m;
        byCursor(7, 10, 2);
        break;
    case 12:
        at(1, x + w, 0);
        cursor = x - w - m;
        byCursor(2, 4, 1);
        cursor -= 3 * w + m;
        byCursor(5, 8, 2);
        cursor -= 3 * w + m;
        byCursor(9, 11, 3);
        break;
    case 13:
        byCursor(1, 2, 0);
        cursor -= 3 * w + m;
        byCursor(3, 6, 1);
        cursor -= 3 * w + m;
        byCursor(7, 9, 2);
        cursor -= 2 * w + m;
        byCursor(10, 12, 3);
        break;
    case 14:
        at(1, x + w, 0);
        for (int k = 0; k < 3; ++k)
            at(2 + k, x - m + k * w, 1);
        for (int k = 0; k < 4; ++k)
            at(5 + k, x - 2 * m + k * w, 2);
        for (int k = 1; k <= 3; ++k)
            at(8 + k, x - 3 * m + k * w, 3);
        at(12, x - 4 * m + 2 * w, 4);
        at(13, x - 4 * m + 3 * w, 4);
        break;
    default:
    {
        at(1, x + w, 0);
        at(2, x + 2 * w, 0);
        // Rows of three, each shifted half a hexagon from the one above: left and right in turn.
        std::int64_t rowStart = x + w - m;
        int row = 1;
        for (std::size_t k = 3; k < count; k += 3, ++row)
        {
            for (std::size_t i = 0; i < 3; ++i)
                at(k + i, rowStart + std::int64_t(i) * w, row);
            rowStart += row % 2 == 1 ? -m : w - m;
        }
        break;
    }
    }
    return slots;
}

} // namespace

bool VelunarCanvas::IsSameKindSelection()
{
    if (m_selection.size() == 1)
        return true;
    if (m_selection.empty())
        return false;
    const ShapeList before = m_selection;
    for (Shape* shape : before)
        if (IsTitle(shape))
            Deselect(shape);
    const Shape* first = nullptr;
    for (const Shape* shape : m_selection)
    {
        if (!shape)
            continue;
        if (!first)
            first = shape;
        else if (shape->m_objName != first->m_objName)
            return false;
    }
    return first != nullptr;
}

wxRect VelunarCanvas::PackShapes()
{
    if (m_selection.empty() || !m_selection.front())
        return BoundsOf(m_selection);
    const wxRect first = m_selection.front()->m_rect;
    const std::size_t count = m_selection.size();
    const std::int64_t x = first.x, y = first.y, w = first.width, h = first.height;
    for (std::size_t k = 1; k < count; ++k)
    {
        Shape* shape = m_selection[k];
        if (!shape)
            continue;
        std::int64_t column = 0;
        std::int64_t row = 0;
        if (count <= 4)
        {
            column = k % 2 == 1 ? 1 : 0;
            row = k >= 2 ? 1 : 0;
        }
        else
        {
            // The first column holds only the first element; the others fill rows of three beside it.
            column = std::int64_t((k - 1) % 3) + 1;
            row = std::int64_t((k - 1) / 3);
        }
        shape->SetRect(SaturateToInt(x + column * w), SaturateToInt(y + row * h), first.width, first.height);
    }
    return BoundsOf(m_selection);
}

wxRect VelunarCanvas::PackHexagons()
{
    if (m_selection.empty() || !m_selection.front())
        return BoundsOf(m_selection);
    ShapeList hexagons;
    for (Shape* shape : m_selection)
        if (shape)
            hexagons.push_back(shape);
    const wxRect first = hexagons.front()->m_rect;
    const std::int64_t rowHeight = (3 * std::int64_t(first.height)) / 4;
    const std::vector<HexSlot> slots = PointyHexagonSlots(hexagons);
    for (std::size_t k = 1; k < hexagons.size(); ++k)
        MoveOriginTo(hexagons[k], slots[k].x, first.y + slots[k].row * rowHeight);
    return BoundsOf(m_selection);
}

wxRect VelunarCanvas::PackFlatHexagons()
{
    if (m_selection.empty() || !m_selection.front())
        return BoundsOf(m_selection);
    const wxRect first = m_selection.front()->m_rect;
    const std::int64_t x = first.x, y = first.y, w = first.width, h = first.height;
    const std::int64_t d = (3 * w) / 4;
    const std::int64_t e = h / 2;
    const std::int64_t places[][2] = {
        {x + d, y - e},
        {x + 2 * d, y},
        {x + d, y + e},
        {x, y + 2 * e},
        {x + 2 * d, y + 2 * e},
        {x + d, y + 3 * e},
        {x, y + 4 * e},
        {x + d, y + 5 * e},
        {x + 2 * d, y + 4 * e},
        {x + 2 * d - w - w / 2, y + 4 * e + h},
        {x + 2 * d, y + 4 * e + h},
        {x + 3 * d, y + 3 * e + h},
        {x + 4 * d, y + 2 * e + h},
    };
    constexpr std::size_t placeCount = sizeof(places) / sizeof(places[0]);
    // Hexagons beyond the known places stay where they are, though they still count in the bounds.
    for (std::size_t k = 1; k < m_selection.size() && k <= placeCount; ++k)
        MoveOriginTo(m_selection[k], places[k - 1][0], places[k - 1][1]);
    return BoundsOf(m_selection);
}

wxRect VelunarCanvas::GroupSelection()
{
    // Only free shapes are grouped: an element of another cluster, an arrow or a cluster already has an
    // owner, and making it a member as well would free it twice.
    std::unordered_set<const Shape*> free;
    free.reserve(m_shapes.size());
    for (const Shape* shape : m_shapes)
        if (shape && !shape->m_isClustered && !IsArrow(shape) && !IsCluster(shape))
            free.insert(shape);
    const ShapeList before = m_selection;
    for (Shape* shape : before)
        if (shape && !free.count(shape))
            Deselect(shape);
    return PackSelection(*this);
}

void VelunarCanvas::FitClusterToMembers(Cluster* cluster)
{
    const auto margin = [](const Cluster* c) { return c->m_style == CLUSTER_ELLIPSE ? 100 : 60; };
    if (cluster)
    {
        SelectMembers(*this, *cluster);
        wxRect bounds = PackSelection(*this);
        if (bounds.width < 1 || bounds.height < 1)
            return;
        bounds.Inflate(margin(cluster), margin(cluster));
        if (!cluster->m_text.empty())
            bounds.y -= 20;
        cluster->SetRect(bounds.x, bounds.y, bounds.width, bounds.height);
    }
    else
    {
        for (Cluster* each : SelectedClusters(*this))
        {
            SelectMembers(*this, *each);
            wxRect bounds = PackSelection(*this);
            bounds.Inflate(margin(each), margin(each));
            each->SetRect(bounds.x, bounds.y, bounds.width, bounds.height);
        }
    }
    m_draggedShape = nullptr;
    // Routing may re-register an arrow with its ends; walk a copy.
    for (Arrow* arrow : ArrowList(m_arrows))
        if (arrow)
            arrow->UpdatePath();
    // Every arrow was routed again.
    MarkAllChanged();
    m_isModified = true;
    Refresh();
}

void VelunarCanvas::RemoveShapeFromCluster(Shape* shape)
{
    wxCHECK_RET(shape != nullptr, "pShape != nullptr");
    Cluster* cluster = shape->m_parentCluster;
    if (!cluster || cluster->m_rect.Contains(shape->m_rect))
        return;
    // Only a real member may come back to the shape list, or it would have two owners.
    if (std::find(cluster->m_shapes.begin(), cluster->m_shapes.end(), shape) == cluster->m_shapes.end())
        return;
    cluster->RemoveShape(shape);
    m_shapes.push_back(shape);
    m_isModified = true;
    FitClusterToMembers(cluster);
}

void VelunarCanvas::CreateCluster(int style)
{
    SaveUndoState();
    wxRect bounds = GroupSelection();
    if (bounds.width > 100 && bounds.height > 100)
    {
        bounds.Inflate(50, 70);
        Cluster* cluster = new Cluster(bounds.GetPosition(), style, nullptr);
        cluster->SetRect(bounds.x, bounds.y, bounds.width, bounds.height);
        cluster->m_canvas = this;
        cluster->m_fontSize = m_clusterFontSize;
        cluster->Init();

        const ShapeList members = m_selection;
        for (Shape* shape : members)
            cluster->AddShape(shape);
        Deselect(nullptr);
        m_clusters.push_back(cluster);

        const wxPoint spot = FindFreePlace(cluster->m_rect, cluster);
        if (spot != wxPoint(-1, -1))
            cluster->MoveBy(wxPoint(spot.x, spot.y + 20) - cluster->m_rect.GetPosition());
        m_shapesOnTop = false;
        Refresh();

        const wxString title =
            wxGetTextFromUser("Enter a meaningfull title for your newly created cluster :", "Cluster Title",
                              wxEmptyString, nullptr, wxDefaultCoord, wxDefaultCoord, true);
        if (!title.empty())
        {
            cluster->m_text = title;
            // Only the outline moves up, to make room for the title; the members stay.
            cluster->m_rect.y -= 20;
        }
    }
    m_draggedShape = nullptr;
    Refresh();
    m_isModified = true;
}

void VelunarCanvas::UnclusterSelection()
{
    SetTool(ID_UNCLUSTER);
    const ClusterList dissolving = SelectedClusters(*this);
    // One moment for the whole command: one undo brings every cluster back.
    if (!dissolving.empty())
        SaveUndoState();
    for (Cluster* cluster : dissolving)
    {
        // The members go back to the end of the shape list, keeping their visibility: a collapsed cluster's
        // members stay hidden.
        cluster->ReleaseShapes(nullptr);
        m_clusters.erase(std::remove(m_clusters.begin(), m_clusters.end(), cluster), m_clusters.end());
        ForgetElement(cluster);
        cluster->m_isDeleted = true;
        delete cluster;
    }
    m_draggedShape = nullptr;
    Refresh();
    m_isModified = true;
}

void VelunarCanvas::DeleteCluster(Cluster* cluster)
{
    if (!cluster)
        return;
    // Deleting an element takes a cluster out of the list before handing it over, so ownership is told by
    // the canvas it belongs to.
    wxCHECK_RET(cluster->m_canvas == this, "only a cluster of this canvas can be deleted here");
    SaveUndoState();
    // Members die first, each forgotten by the canvas and taking its arrows along, while the cluster is
    // still unmarked so that an arrow between a member and the cluster leaves the cluster's list too.
    cluster->DeleteShapes(nullptr);
    m_clusters.erase(std::remove(m_clusters.begin(), m_clusters.end(), cluster), m_clusters.end());
    ForgetElement(cluster);
    cluster->m_isDeleted = true;
    delete cluster;
    m_isModified = true;
}

void VelunarCanvas::CollapseAllClusters()
{
    for (Cluster* cluster : m_clusters)
        if (cluster)
            cluster->Collapse();
    MarkAllChanged();
    Refresh();
    m_isModified = true;
}

void VelunarCanvas::ExpandAllClusters()
{
    for (Cluster* cluster : m_clusters)
        if (cluster)
            cluster->Expand();
    MarkAllChanged();
    Refresh();
    m_isModified = true;
}

void VelunarCanvas::Distill()
{
    if (m_clusters.empty())
    {
        wxMessageBox("Nothing to distill !", "Distill", wxOK | wxICON_ERROR);
        return;
    }
    const bool anyTitled = std::any_of(m_clusters.begin(), m_clusters.end(),
                                       [](const Cluster* c) { return c && !c->m_text.empty(); });
    if (!anyTitled)
    {
        wxMessageBox("Cluster  has no text !\nNothing to distill.", "Distill", wxOK | wxICON_ERROR);
        return;
    }
    VelunarCanvas* distilled = m_frame ? m_frame->NewModelCanvas() : nullptr;
    if (!distilled)
        return;

    wxPoint position(150, 150);
    for (const Cluster* cluster : m_clusters)
    {
        if (cluster && !cluster->m_text.empty())
        {
            if (Shape* hexagon = distilled->AddHexagon(position.x, position.y))
            {
                hexagon->m_text = cluster->m_text;
                hexagon->m_fileName = m_fileName;
            }
        }
        position.x += 200;
        if (distilled->GetClientSize().y < position.y)
            position.y += 200;
    }

    const wxString title = wxString::Format("Distill from %s", wxFileName(m_fileName).GetName());
    m_frame->AddDistilledPage(distilled, title);
}

void VelunarCanvas::SetClusterColour(const wxColour& colour)
{
    m_clusterFillColor = colour;
    for (Shape* shape : m_selection)
    {
        if (Cluster* cluster = AsCluster(shape))
        {
            cluster->m_fillColor = colour;
            MarkChanged(cluster);
            m_isModified = true;
        }
    }
    Refresh();
}
