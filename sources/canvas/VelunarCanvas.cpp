// The canvas object: its construction, the element lists it owns and the list operations the editing code
// builds on.
#include "canvas/VelunarCanvas.h"

#include "shapes/ElementClass.h"
#include "shapes/Arrow.h"
#include "shapes/Cluster.h"
#include "canvas/CanvasHost.h"
#include "commands/CommandIds.h"
#include "shapes/Geometry.h"
#include "shapes/Hex.h"
#include "shapes/Line.h"
#include "canvas/NoteFrame.h"
#include "shapes/Shape.h"

#include <wx/app.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace
{

constexpr int kDefaultVirtualSize = 2000;

// Drops repeated entries, keeping the first of each, in linear time.
template <typename T> void DropRepeats(std::vector<T*>& list)
{
    std::unordered_set<const T*> seen;
    seen.reserve(list.size());
    list.erase(
        std::remove_if(list.begin(), list.end(), [&seen](const T* p) { return !seen.insert(p).second; }),
        list.end());
}

// Moves the entries of the list that `rank` names to its end, ordered by their rank; the others keep their
// order before them.
template <typename T>
void MoveRankedToEnd(std::vector<T*>& list, const std::unordered_map<const Shape*, std::size_t>& rank)
{
    if (rank.empty())
        return;
    std::vector<std::pair<std::size_t, T*>> moved;
    auto kept = list.begin();
    for (T* element : list)
    {
        const auto it = rank.find(element);
        if (it == rank.end())
            *kept++ = element;
        else
            moved.emplace_back(it->second, element);
    }
    std::stable_sort(moved.begin(), moved.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& entry : moved)
        *kept++ = entry.second;
}

// Overlap with a positive area, as wxRect::Intersects decides it, but computed in 64 bits so that far
// coordinates cannot wrap around.
bool Overlaps(std::int64_t ax, std::int64_t ay, std::int64_t aw, std::int64_t ah, std::int64_t bx,
              std::int64_t by, std::int64_t bw, std::int64_t bh)
{
    return std::max(ax, bx) < std::min(ax + aw, bx + bw) && std::max(ay, by) < std::min(ay + ah, by + bh);
}

// Destroys the in-place editor without committing its text. Deferred: the editor may be the window whose
// own event led here.
void DiscardEditor(VelunarCanvas& canvas)
{
    wxTextCtrl* editor = canvas.m_textCtrl;
    canvas.m_textCtrl = nullptr;
    if (!editor)
        return;
    const bool hadFocus = wxWindow::FindFocus() == editor;
    editor->Hide();
    if (wxTheApp)
        wxTheApp->ScheduleForDestruction(editor);
    else
        editor->Destroy();
    if (hadFocus)
    {
        // As when editing ends: a plain SetFocus would leave the keyboard with no window.
        canvas.SetCanFocus(true);
        canvas.wxWindow::SetFocus();
    }
}

} // namespace

VelunarCanvas::VelunarCanvas(wxWindow* parent)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                       wxHSCROLL | wxVSCROLL | wxWANTS_CHARS, "panel")
{
    m_timer.SetOwner(this);

    SetSize(1400, 1000);
    SetVirtualSize(kDefaultVirtualSize, kDefaultVirtualSize);
    SetScrollRate(16, 16);
    SetFocus();
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(*wxWHITE);
    KeepScrollBarsBesideView();

    LoadCursors();

    Bind(wxEVT_PAINT, &VelunarCanvas::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &VelunarCanvas::OnLeftDown, this);
    Bind(wxEVT_RIGHT_DOWN, &VelunarCanvas::OnRightDown, this);
    Bind(wxEVT_CONTEXT_MENU, &VelunarCanvas::OnContextMenu, this);
    Bind(wxEVT_MOTION, &VelunarCanvas::OnMouseMove, this);
    Bind(wxEVT_LEFT_UP, &VelunarCanvas::OnLeftUp, this);
    Bind(wxEVT_LEFT_DCLICK, &VelunarCanvas::OnLeftDoubleClick, this);
    Bind(wxEVT_TEXT_ENTER, &VelunarCanvas::OnTextEnter, this);
    Bind(wxEVT_SIZE, &VelunarCanvas::OnSize, this);
    Bind(wxEVT_MOUSEWHEEL, &VelunarCanvas::OnMouseWheel, this);
    Bind(wxEVT_ENTER_WINDOW, &VelunarCanvas::OnEnterWindow, this);
    Bind(wxEVT_LEAVE_WINDOW, &VelunarCanvas::OnLeaveWindow, this);
    Bind(wxEVT_SET_FOCUS, &VelunarCanvas::OnSetFocus, this);
    Bind(wxEVT_KILL_FOCUS, &VelunarCanvas::OnKillFocus, this);
    Bind(wxEVT_KEY_DOWN, &VelunarCanvas::OnKeyDown, this);
    Bind(wxEVT_LEFT_DOWN,
         [this](wxMouseEvent& event)
         {
             SetFocus();
             event.Skip();
         });
    Bind(wxEVT_TIMER, &VelunarCanvas::OnTimer, this);
    Bind(wxEVT_IDLE, &VelunarCanvas::OnIdle, this);
    // A window holding the mouse capture must handle losing it, or the toolkit asserts.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &VelunarCanvas::OnMouseCaptureLost, this);
}

VelunarCanvas::~VelunarCanvas()
{
    m_timer.Stop();
    DropPrefrozen();
    // Nothing selected survives the canvas; emptying first keeps each deletion from searching the selection.
    m_selection.clear();
    m_spatialIndex.Clear();
    ClearShapeList(m_shapes);
    DeleteElements(m_clusters);
    DeleteElements(m_arrows);
    ClearHistory(m_undoHistory);
    ClearHistory(m_redoHistory);
    m_selection.clear();
}

void VelunarCanvas::ShowStatusText(const wxString& text, int field) const
{
    if (m_frame)
        m_frame->ShowCanvasStatus(text, field);
}

void VelunarCanvas::ShowZoomText() const
{
    ShowStatusText(wxString::Format("Zoom level : %.0f%%", 100.0 * m_zoom), 2);
}

int VelunarCanvas::DefaultLineWidth() const
{
    return m_frame ? m_frame->Defaults().lineWidth : kFallbackLineWidth;
}

wxColour VelunarCanvas::DefaultLineColour() const
{
    return m_frame ? m_frame->Defaults().lineColor : *wxBLACK;
}

void VelunarCanvas::ApplyPreferences()
{
    if (m_frame)
    {
        const CanvasHost::DefaultParameters defaults = m_frame->Defaults();
        m_shapeFillColor = defaults.shapeFillColor;
        m_textColor = defaults.textColor;
        m_clusterFillColor = defaults.clusterFillColor;
        m_shapeFontSize = defaults.shapeFontSize;
        m_clusterFontSize = defaults.clusterFontSize;
        m_titleFontSize = defaults.titleFontSize;
        m_numberFontSize = defaults.numberFontSize;
        return;
    }
    m_shapeFillColor = *wxCYAN;
    m_textColor = *wxBLACK;
    m_clusterFillColor = wxColour(147, 112, 219);
    m_shapeFontSize = 12;
    m_clusterFontSize = 16;
    m_titleFontSize = 18;
    m_numberFontSize = 12;
}

void VelunarCanvas::Select(Shape* shape)
{
    if (shape)
    {
        const bool wasOnTop = m_shapesOnTop;
        shape->SetSelected(true);
        if (std::find(m_selection.begin(), m_selection.end(), shape) == m_selection.end())
        {
            m_selection.push_back(shape);
            m_shapesOnTop = true;
        }
        // Only the element changes look, and where shapes came to lie over clusters.
        if (wasOnTop != m_shapesOnTop)
            RefreshClusterOverlaps();
        RefreshElement(shape);
        return;
    }
    else
    {
        // A set instead of a search per element: selecting thousands of shapes stays linear.
        std::unordered_set<const Shape*> selected(m_selection.begin(), m_selection.end());
        for (Shape* each : m_shapes)
        {
            if (!each)
                continue;
            each->SetSelected(true);
            if (selected.insert(each).second)
            {
                m_selection.push_back(each);
                m_shapesOnTop = true;
            }
        }
    }
    Refresh();
}

void VelunarCanvas::Deselect(Shape* shape)
{
    if (shape)
    {
        shape->SetSelected(false);
        m_selection.erase(std::remove(m_selection.begin(), m_selection.end(), shape), m_selection.end());
        RefreshElement(shape);
        return;
    }
    // Only the elements that were selected change look.
    ShapeList changing;
    const auto deselect = [&changing](Shape* each)
    {
        if (!each)
            return;
        if (each->m_isSelected)
            changing.push_back(each);
        each->SetSelected(false);
    };
    if (!m_marksOutsideSelection)
    {
        // Every mark is on an element of the selection: the rest of the model need not be visited.
        for (Shape* each : m_selection)
            deselect(each);
        m_selection.clear();
        RefreshElements(changing, false);
        return;
    }
    m_marksOutsideSelection = false;
    for (Shape* each : m_shapes)
        deselect(each);
    for (Cluster* cluster : m_clusters)
    {
        if (!cluster)
            continue;
        deselect(cluster);
        for (Shape* member : cluster->m_shapes)
            deselect(member);
    }
    for (Arrow* arrow : m_arrows)
        deselect(arrow);
    m_selection.clear();
    RefreshElements(changing, false);
}

Shape* VelunarCanvas::HitTest(const wxPoint& pt)
{
    // Only the elements near the point, in the order of the lists.
    SpatialIndex::Found near;
    FindNear(ReachBox{pt.x, pt.y, pt.x, pt.y}, near);
    for (Shape* shape : near.shapes)
    {
        if (!shape)
            continue;
        // A dragged element is passed over so that a drop finds what lies beneath it; a dragged line end
        // still has to find its own line.
        if (shape == m_draggedShape && !IsLine(shape))
            continue;
        if (shape->HitTest(pt))
            return shape;
    }
    for (Cluster* cluster : near.clusters)
    {
        if (!cluster)
            continue;
        if (Shape* hit = cluster->FindMemberAt(pt))
            return hit;
    }
    for (Arrow* arrow : near.arrows)
        if (arrow && arrow->HitTest(pt))
            return arrow;
    return nullptr;
}

SpatialIndex& VelunarCanvas::UpdatedIndex()
{
    m_spatialIndex.Update(m_shapes, m_clusters, m_arrows, m_zoom);
    return m_spatialIndex;
}

void VelunarCanvas::FindNear(const ReachBox& area, SpatialIndex::Found& found)
{
    if (ElementsNotIndexed() <= m_indexedAtOnce)
    {
        UpdatedIndex().Find(area, found);
        return;
    }
    found.Clear();
    found.shapes.assign(m_shapes.begin(), m_shapes.end());
    found.clusters.assign(m_clusters.begin(), m_clusters.end());
    found.arrows.assign(m_arrows.begin(), m_arrows.end());
}

bool VelunarCanvas::MakeIndexSlice()
{
    if (ElementsNotIndexed() == 0)
        return false;
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double, std::milli>(std::max(0.0, m_pictureSliceMs)));
    return !m_spatialIndex.UpdateSome(m_shapes, m_clusters, m_arrows, m_zoom, deadline, m_indexPart);
}

void VelunarCanvas::ElementRevised(const Shape& element) const
{
    m_spatialIndex.NoteRevised(element);
}

void VelunarCanvas::ElementGone(const Shape* element) const
{
    // An element made later at this address must not pass for the one frozen ahead.
    if (m_prefrozen)
        DropPrefrozen();
    m_spatialIndex.NoteGone(element);
}

void VelunarCanvas::BringToFront(Shape* shape)
{
    if (!shape || shape->m_isClustered)
        return;
    if (IsCluster(shape))
    {
        const auto it = std::find(m_clusters.begin(), m_clusters.end(), shape);
        if (it != m_clusters.end())
            std::rotate(it, it + 1, m_clusters.end());
        m_shapesOnTop = false;
        return;
    }
    const auto it = std::find(m_shapes.begin(), m_shapes.end(), shape);
    if (it != m_shapes.end())
        std::rotate(it, it + 1, m_shapes.end());
    m_shapesOnTop = true;
}

void VelunarCanvas::BringAllToFront(const ShapeList& order)
{
    // Where an element comes last in the order decides where it ends, as with one call after another.
    std::unordered_map<const Shape*, std::size_t> shapeRank, clusterRank;
    for (std::size_t i = 0; i < order.size(); ++i)
    {
        const Shape* shape = order[i];
        if (!shape || shape->m_isClustered)
            continue;
        (IsCluster(shape) ? clusterRank : shapeRank)[shape] = i;
        m_shapesOnTop = !IsCluster(shape);
    }
    MoveRankedToEnd(m_shapes, shapeRank);
    MoveRankedToEnd(m_clusters, clusterRank);
}

void VelunarCanvas::SelectInRect(const wxRect& rect)
{
    // The caller has cleared the selected marks; only the list is emptied here.
    m_selection.clear();
    std::unordered_set<const Shape*> selected;
    const auto take = [&](Shape* shape)
    {
        shape->SetSelected(true);
        if (selected.insert(shape).second)
            m_selection.push_back(shape);
    };
    // Only the elements whose boxes meet the rectangle can lie inside it.
    SpatialIndex::Found near;
    FindNear(ReachBox::FromRect(rect), near);
    for (Shape* shape : near.shapes)
    {
        if (!shape)
            continue;
        const Line* line = AsLine(shape);
        const bool inside =
            line ? rect.Contains(line->m_start) && rect.Contains(line->m_end) : rect.Contains(shape->m_rect);
        if (inside)
            take(shape);
    }
    for (Cluster* cluster : near.clusters)
    {
        if (cluster && rect.Contains(cluster->m_rect))
            take(cluster);
    }
    if (!m_selection.empty())
        m_shapesOnTop = true;
    BringAllToFront(m_selection);
    Refresh();
}

void VelunarCanvas::RemoveArrow(Arrow* arrow)
{
    if (!arrow || arrow->m_isDeleted)
        return;
    m_arrows.erase(std::remove(m_arrows.begin(), m_arrows.end(), arrow), m_arrows.end());
    m_shapes.erase(std::remove(m_shapes.begin(), m_shapes.end(), static_cast<Shape*>(arrow)), m_shapes.end());
    ForgetElement(arrow);
    arrow->m_isDeleted = true;
    delete arrow;
}

wxPoint VelunarCanvas::FindFreePlace(const wxRect& rect, const Shape* leaveOut)
{
    const wxPoint none(-1, -1);
    const wxSize area = GetVirtualSize();
    const std::int64_t areaW = area.x;
    const std::int64_t areaH = area.y;
    const std::int64_t w = rect.width;
    const std::int64_t h = rect.height;
    if (areaH < h || areaW < w)
        return none;
    if (w <= 0 || h <= 0)
        return wxPoint(0, 0); // a candidate without area meets nothing

    struct Obstacle
    {
        std::int64_t x, y, w, h;
    };
    std::vector<Obstacle> obstacles;
    obstacles.reserve(m_shapes.size() + m_clusters.size());
    const auto add = [&](const Shape* shape)
    {
        if (!shape || shape == leaveOut)
            return;
        const wxRect& r = shape->m_rect;
        // Only a rectangle with an area can ever meet a candidate.
        if (r.width > 0 && r.height > 0)
            obstacles.push_back({r.x, r.y, r.width, r.height});
    };
    for (const Shape* shape : m_shapes)
        if (shape && !IsLine(shape)) // a line's rectangle is not where the line is
            add(shape);
    for (const Cluster* cluster : m_clusters)
        add(cluster);

    // The first row with room is row 0 or the row just below an obstacle: moving a row down from any other
    // row only brings obstacles in, never takes one out. Testing those rows in ascending order therefore
    // finds the same spot as trying every row.
    std::vector<std::int64_t> rows;
    rows.reserve(obstacles.size() + 1);
    rows.push_back(0);
    for (const Obstacle& o : obstacles)
    {
        const std::int64_t below = o.y + o.h;
        if (below > 0 && below + h <= areaH)
            rows.push_back(below);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());

    // Rows are visited downwards, so an obstacle joins the band of rows it reaches once, by its top edge, and
    // leaves it for good once a row starts at or below its bottom edge.
    std::sort(obstacles.begin(), obstacles.end(),
              [](const Obstacle& a, const Obstacle& b) { return a.y < b.y; });
    std::size_t next = 0;
    std::vector<const Obstacle*> band;
    band.reserve(obstacles.size());
    for (const std::int64_t y : rows)
    {
        while (next < obstacles.size() && obstacles[next].y < y + h)
            band.push_back(&obstacles[next++]);
        band.erase(
            std::remove_if(band.begin(), band.end(), [y](const Obstacle* o) { return o->y + o->h <= y; }),
            band.end());
        std::sort(band.begin(), band.end(), [](const Obstacle* a, const Obstacle* b) { return a->x < b->x; });
        // Leftmost x >= 0 whose span [x, x + w) meets no obstacle of the band.
        std::int64_t x = 0;
        for (const Obstacle* o : band)
        {
            if (o->x >= x + w)
                break;
            x = std::max(x, o->x + o->w);
        }
        if (x + w <= areaW)
            return wxPoint(int(x), int(y));
    }
    return none;
}

void VelunarCanvas::ClearModel()
{
    // Every element goes, so the selection empties at once instead of element by element.
    m_selection.clear();
    m_spatialIndex.Clear();
    ClearShapeList(m_shapes);
    DeleteElements(m_clusters);
    // Arrows die with their ends; one whose ends were never on this canvas would otherwise stay behind.
    DeleteElements(m_arrows);
    m_selection.clear();
    // Each element dropped its paint cache as it died; a new model starts with none kept at all.
    m_paintCaches.Clear();
    // Nor is the picture of the model that went shown again, moved or scaled.
    m_settled.valid = false;
    // Whatever comes next (a file read, elements placed) is compared whole with the moment before.
    MarkAllChanged();
    m_marksOutsideSelection = true;

    SetVirtualSize(kDefaultVirtualSize, kDefaultVirtualSize);
    SetScrollRate(20, 20);
    SetZoom(1.0);
    if (HasCapture())
        ReleaseMouse();
    EndGesture();
    m_isEditingText = false;
    DiscardEditor(*this);
    m_editedShape = nullptr;
    SetTool(ID_SELECTION);
    Refresh();
}

void VelunarCanvas::ClearShapeList(ShapeList& shapes)
{
    DeleteElements(shapes);
}

void VelunarCanvas::ClearHistory(std::deque<ModelSnapshot>& history)
{
    // A snapshot deletes its own copies without reaching the canvas.
    std::deque<ModelSnapshot> dying;
    dying.swap(history);
    // With both histories empty nothing can be undone to; the base would only hold memory.
    if (m_undoHistory.empty() && m_redoHistory.empty())
    {
        m_historyBase = ModelSnapshot();
        DropPrefrozen();
    }
}

void VelunarCanvas::DeleteElements(ShapeList& shapes)
{
    // Swapped out first: deleting an element deletes its arrows through RemoveArrow, which erases from the
    // canvas's lists, and the list passed in may be one of them.
    ShapeList dying;
    dying.swap(shapes);
    DropRepeats(dying);
    // Arrows held in the list go first: deleting one of their ends would delete them while the list still
    // points to them.
    for (Shape*& shape : dying)
    {
        if (Arrow* arrow = AsArrow(shape))
        {
            DetachAndDeleteArrow(arrow);
            shape = nullptr;
        }
    }
    for (Shape* shape : dying)
    {
        if (!shape)
            continue;
        ForgetElement(shape);
        delete shape;
    }
}

void VelunarCanvas::DeleteElements(ClusterList& clusters)
{
    ClusterList dying;
    dying.swap(clusters);
    DropRepeats(dying);
    for (Cluster* cluster : dying)
    {
        if (!cluster)
            continue;
        // Not marked as being destroyed beforehand: a member's arrow to its own cluster must still be taken
        // out of the cluster's list when the member dies.
        ForgetElement(cluster);
        delete cluster;
    }
}

void VelunarCanvas::DeleteElements(ArrowList& arrows)
{
    ArrowList dying;
    dying.swap(arrows);
    DropRepeats(dying);
    for (Arrow* arrow : dying)
        if (arrow)
            DetachAndDeleteArrow(arrow);
}

void VelunarCanvas::DetachAndDeleteArrow(Arrow* arrow)
{
    if (!arrow || arrow->m_isDeleted)
        return;
    // An end being destroyed is walking its own arrow list; it detaches the arrow itself.
    for (Shape* end : {arrow->m_to, arrow->m_from})
        if (end && !end->m_isDeleted)
            end->RemoveArrow(arrow);
    RemoveArrow(arrow);
}

bool VelunarCanvas::RectsOverlap(const wxRect& a, const wxRect& b)
{
    return Overlaps(a.x, a.y, a.width, a.height, b.x, b.y, b.width, b.height);
}

wxRect VelunarCanvas::GetPointsBounds(const std::vector<wxPoint>& points)
{
    if (points.empty())
        return wxRect(0, 0, 0, 0);
    int minX = points.front().x, maxX = minX;
    int minY = points.front().y, maxY = minY;
    for (const wxPoint& p : points)
    {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return wxRect(minX, minY, maxX - minX, maxY - minY);
}

Shape* VelunarCanvas::FindNearestHex(const Shape* hex, int distance)
{
    const Hex* from = AsHex(hex);
    if (!from || from->m_points.size() != 6)
        return nullptr;
    wxRect reach = GetPointsBounds(from->m_points);
    reach.Inflate(distance, distance);

    Shape* best = nullptr;
    double bestDistance = distance;
    for (Shape* shape : m_shapes)
    {
        const Hex* other = AsHex(shape);
        // A hexagon read with a broken vertex list has no sides to compare.
        if (!other || other == from || other->m_points.size() != 6)
            continue;
        if (!GetPointsBounds(other->m_points).Intersects(reach))
            continue;
        for (std::size_t i = 0; i < 6; ++i)
        {
            for (std::size_t j = 0; j < 6; ++j)
            {
                const double d = SegmentDistance(from->m_points[i], from->m_points[(i + 1) % 6],
                                                 other->m_points[j], other->m_points[(j + 1) % 6]);
                if (d < bestDistance)
                {
                    bestDistance = d;
                    best = shape;
                }
            }
        }
    }
    return best;
}

void VelunarCanvas::RemoveDuplicates(ShapeList& shapes)
{
    DropRepeats(shapes);
}

void VelunarCanvas::ForgetElement(Shape* shape)
{
    if (!shape)
        return;
    if (!m_selection.empty())
        m_selection.erase(std::remove(m_selection.begin(), m_selection.end(), shape), m_selection.end());
    if (shape == m_draggedShape)
    {
        if (HasCapture())
            ReleaseMouse();
        EndGesture();
    }
    if (shape == m_editedShape)
    {
        // The editor's text belongs to an element that is going; committing it later would make a new title.
        m_editedShape = nullptr;
        m_isEditingText = false;
        DiscardEditor(*this);
    }
    CloseNoteWindow(shape);
    if (Cluster* cluster = AsCluster(shape))
        for (Shape* member : cluster->m_shapes)
            if (member != shape)
                ForgetElement(member);
}

void VelunarCanvas::CloseNoteWindow(Shape* shape)
{
    if (!shape)
        return;
    // A note window keeps a plain pointer to its element: the window showing this element's note must be
    // closed here, before the element is freed. Collected first: a window whose parent is being destroyed
    // leaves the list of children at once.
    std::vector<NoteFrame*> windows;
    for (wxWindow* child : GetChildren())
        if (auto* note = dynamic_cast<NoteFrame*>(child); note && note->m_shape == shape)
            windows.push_back(note);
    for (NoteFrame* note : windows)
        note->Dismiss();
    shape->m_isNoteShown = false;
}
