// Tools, cursors, mouse and keyboard input of the canvas.
#include "canvas/VelunarCanvas.h"

#include "shapes/ElementClass.h"
#include "shapes/Arrow.h"
#include "shapes/Cluster.h"
#include "canvas/CanvasHost.h"
#include "commands/CommandIds.h"
#include "pictures/CursorPictures.h"
#include "pictures/XpmPicture.h"
#include "shapes/Hex.h"
#include "canvas/InputState.h"
#include "shapes/Line.h"
#include "canvas/NoteFrame.h"
#include "shapes/Shape.h"

#include <wx/image.h>

#include <algorithm>
#include <cstdlib>

namespace
{

// The magnet's reach from the dragged hexagon, in model units.
constexpr double kMagnetReach = 50.0;
// How far an arrow key moves the selection, in model units.
constexpr int kKeyStep = 2;

void CaptureUnlessHeld(VelunarCanvas& canvas)
{
    if (!canvas.HasCapture())
        canvas.CaptureMouse();
}

void ReleaseIfHeld(VelunarCanvas& canvas)
{
    if (canvas.HasCapture())
        canvas.ReleaseMouse();
}

bool InList(const ShapeList& list, const Shape* shape)
{
    return std::find(list.begin(), list.end(), shape) != list.end();
}

// The link and note tools act on the last entry of the selection; the element goes there exactly once.
void MakeLastSelected(VelunarCanvas& canvas, Shape* shape)
{
    ShapeList& selection = canvas.m_selection;
    selection.erase(std::remove(selection.begin(), selection.end(), shape), selection.end());
    selection.push_back(shape);
}

// An element that only the shape list owns: it may change owner by being dropped onto a cluster.
bool IsFreeShape(const VelunarCanvas& canvas, const Shape* shape)
{
    return shape && !shape->m_isClustered && !IsArrow(shape) && !IsCluster(shape) &&
           InList(canvas.m_shapes, shape);
}

// The end of a free line drawn with Shift held: horizontal when the drag went further across than down,
// else vertical.
wxPoint ConstrainedEnd(const wxPoint& start, const wxPoint& end)
{
    wxPoint result = end;
    if (std::llabs((long long)end.x - start.x) > std::llabs((long long)end.y - start.y))
        result.y = start.y;
    else
        result.x = start.x;
    return result;
}

wxPoint ModelPoint(VelunarCanvas& canvas, const wxMouseEvent& event)
{
    wxPoint p = event.GetPosition();
    canvas.DeviceToLogical(p);
    return p;
}

// The note window closes itself after a while and clears the element's flag.
void OpenNoteWindow(VelunarCanvas& canvas, Shape* shape, const wxPoint& screenPoint)
{
    NoteFrame* note = new NoteFrame(&canvas, shape, screenPoint);
    note->Show();
}

// What a press on an element does to the selection before the tool acts: Alt adds the element to it, and so
// does Shift, because many window managers take Alt with a press for moving the window (the line tool keeps
// Shift for a horizontal or vertical line); a plain press deselects everything.
void AddOrSelectAlone(VelunarCanvas& canvas, Shape* shape)
{
    const wxMouseState keys = InputState::GetMouseState();
    if (keys.AltDown() || (keys.ShiftDown() && canvas.m_tool != ID_LINE))
    {
        if (!InList(canvas.m_selection, shape))
            canvas.m_selection.push_back(shape);
        shape->SetSelected(true);
        canvas.m_shapesOnTop = true;
    }
    else
    {
        canvas.Deselect(nullptr);
    }
}

// The paint pot tools: the selection, with the pressed element in it, takes the fill or the text colour.
void RecolourSelection(VelunarCanvas& canvas, Shape* shape)
{
    if (!InList(canvas.m_selection, shape))
        canvas.Select(shape);
    canvas.SaveUndoState();
    for (Shape* each : canvas.m_selection)
    {
        if (!each)
            continue;
        if (canvas.m_tool == ID_SHAPECOLOUR)
            each->m_fillColor = canvas.m_shapeFillColor;
        else
            each->m_textColor = canvas.m_textColor;
    }
    canvas.m_isModified = true;
    canvas.Refresh();
}

// The dotted pen of the rubber band and of the preview line is 4 units wide about what it draws.
constexpr int kPreviewPenReach = 4;

// Asks for a repaint along the edges of the rubber band from start to end (model points), where its dotted
// pen draws.
void RefreshRubberBand(VelunarCanvas& canvas, const wxPoint& start, const wxPoint& end)
{
    const int x = std::min(start.x, end.x), y = std::min(start.y, end.y);
    const int w = std::abs(end.x - start.x) + 1, h = std::abs(end.y - start.y) + 1;
    const wxRect edges[] = {wxRect(x, y, w, 0), wxRect(x, y + h, w, 0), wxRect(x, y, 0, h),
                            wxRect(x + w, y, 0, h)};
    for (wxRect edge : edges)
        canvas.RefreshModelArea(edge.Inflate(kPreviewPenReach));
}

// Asks for a repaint of the box of the preview line from start to end (model points).
void RefreshPreviewLine(VelunarCanvas& canvas, const wxPoint& start, const wxPoint& end)
{
    const wxRect box(wxPoint(std::min(start.x, end.x), std::min(start.y, end.y)),
                     wxPoint(std::max(start.x, end.x), std::max(start.y, end.y)));
    canvas.RefreshModelArea(wxRect(box).Inflate(kPreviewPenReach));
}

} // namespace

void VelunarCanvas::LoadCursors()
{
    for (const cursor_pictures::Entry entry : cursor_pictures::kBuildOrder)
    {
        const cursor_pictures::Picture* picture = cursor_pictures::PictureOf(entry);
        wxCHECK2_MSG(picture, continue, "every built cursor has a picture");
        wxImage image = xpm_picture::Decode(picture->xpm);
        if (picture->hasHotSpot)
        {
            image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, picture->hotSpot.x);
            image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, picture->hotSpot.y);
        }
        m_cursors[entry] = wxCursor(image);
    }
}

void VelunarCanvas::SetTool(int tool)
{
    m_tool = tool;
    if (!m_frame)
        return;
    m_frame->ShowCanvasTool(tool);
    UpdateCursor();
}

void VelunarCanvas::SetPanTool()
{
    SetTool(ID_PANNING);
}

void VelunarCanvas::ShowCursor(cursor_pictures::Entry entry)
{
    wxCHECK_RET(cursor_pictures::PictureOf(entry), "no cursor picture for this entry");
    m_shownCursorEntry = entry;
    m_shownStockCursor = wxCURSOR_NONE;
    SetCursor(m_cursors[entry]);
}

void VelunarCanvas::ShowStockCursor(wxStockCursor id)
{
    m_shownCursorEntry = cursor_pictures::NO_ENTRY;
    m_shownStockCursor = id;
    SetCursor(wxCursor(id));
}

void VelunarCanvas::UpdateCursor()
{
    using namespace cursor_pictures;
    switch (m_tool)
    {
    case ID_CIRCLE:
        ShowCursor(CIRCLE);
        break;
    case ID_RECTANGLE:
        ShowCursor(RECTANGLE);
        break;
    case ID_HEXAGON:
        ShowCursor(HEXAGON);
        break;
    case ID_FLATHEXAGON:
        ShowCursor(FLAT_HEXAGON);
        break;
    case ID_ROUNDEDRECT:
        ShowCursor(ROUNDED_RECT);
        break;
    case ID_TITLE:
        ShowStockCursor(wxCURSOR_IBEAM);
        break;
    case ID_DELETE:
        ShowCursor(DELETE_MARK);
        break;
    case ID_PANNING:
        ShowCursor(OPEN_HAND);
        break;
    case ID_LINK:
        ShowCursor(LINK);
        break;
    case ID_BREAKLINK:
        ShowCursor(BREAK_LINK);
        break;
    case ID_ADDNOTE:
        ShowCursor(NOTE);
        break;
    case ID_ERASENOTE:
        ShowCursor(ERASE_NOTE);
        break;
    case ID_SHAPECOLOUR:
    case ID_TEXTCOLOUR:
        ShowCursor(PAINT_POT);
        break;
    case ID_STAIRSARROW:
    case ID_CURVEDARROW:
    case ID_STRAIGHTARROW:
    case ID_LINE:
        ShowStockCursor(wxCURSOR_CROSS);
        break;
    default:
        ShowStockCursor(wxCURSOR_ARROW);
        break;
    }
}

void VelunarCanvas::OnLeftDown(wxMouseEvent& event)
{
    SetFocus();
    if (m_isEditingText || m_editedShape)
        EndTextEdit();
    const wxPoint p = ModelPoint(*this, event);
    // A press starts afresh: a gesture whose release never came is cancelled, and nothing of an earlier one
    // (a line end, a due moment) steers the next.
    if (m_gesture != Gesture::None)
        CancelGesture();
    EndGesture();
    m_startPoint = p;
    // The press may pick another selection for the arrow keys to move.
    m_keyMovesStored = false;
    const bool wasOnTop = m_shapesOnTop;
    if (Shape* shape = HitTest(p))
    {
        ClickOnShape(p, shape);
        // Selecting refreshed what changed look; bringing the element to the front changes the picture where
        // it is drawn, and where clusters overlap shapes when shapes and clusters swapped places.
        if (m_tool == ID_SELECTION)
        {
            if (wasOnTop != m_shapesOnTop)
                RefreshClusterOverlaps();
            RefreshElement(shape);
            return;
        }
    }
    else
    {
        CreateShapeAt(p);
        // The selection tool only deselected, which refreshed what changed, and started a rubber band.
        if (m_tool == ID_SELECTION)
            return;
    }
    Refresh();
}

void VelunarCanvas::ClickOnShape(const wxPoint& pt, Shape* shape)
{
    wxCHECK_RET(shape, "a click on nothing goes to CreateShapeAt");
    AddOrSelectAlone(*this, shape);
    switch (m_tool)
    {
    case ID_TITLE:
        EditShapeText(shape);
        // An editor that could not be made leaves nothing being edited.
        if (m_isEditingText)
            m_editedShape = shape;
        break;
    case ID_SELECTION:
        Select(shape);
        BringToFront(shape);
        BeginGesture(Gesture::MoveDrag, shape, pt);
        break;
    case ID_DELETE:
        DeleteShape(shape);
        m_isModified = true;
        break;
    case ID_LINK:
        MakeLastSelected(*this, shape);
        EditLink();
        break;
    case ID_BREAKLINK:
        MakeLastSelected(*this, shape);
        BreakLink();
        break;
    case ID_ADDNOTE:
        if (IsTitle(shape))
            break;
        MakeLastSelected(*this, shape);
        EditNote();
        break;
    case ID_ERASENOTE:
        MakeLastSelected(*this, shape);
        EraseNote();
        break;
    case ID_UNCLUSTER:
        if (Cluster* cluster = AsCluster(shape))
            DeleteCluster(cluster);
        break;
    case ID_SHAPECOLOUR:
    case ID_TEXTCOLOUR:
        RecolourSelection(*this, shape);
        break;
    case ID_STAIRSARROW:
    case ID_CURVEDARROW:
    case ID_STRAIGHTARROW:
    case ID_LINE:
        // A connector never starts on a connector: neither the history nor the file can hold one.
        if (m_tool != ID_LINE && IsArrow(shape))
            break;
        BeginGesture(m_tool == ID_LINE ? Gesture::FreeLine : Gesture::Connector, shape, pt);
        break;
    default:
        Select(shape);
        break;
    }
}

void VelunarCanvas::CreateShapeAt(const wxPoint& pt)
{
    Deselect(nullptr);
    switch (m_tool)
    {
    case ID_CIRCLE:
        SaveUndoState();
        AddCircle(pt.x, pt.y);
        break;
    case ID_RECTANGLE:
        SaveUndoState();
        AddShape(pt.x, pt.y, STYLE_RECTANGLE);
        break;
    case ID_HEXAGON:
        SaveUndoState();
        AddHexagon(pt.x, pt.y);
        break;
    case ID_FLATHEXAGON:
        SaveUndoState();
        AddFlatHexagon(pt.x, pt.y);
        break;
    case ID_ROUNDEDRECT:
        SaveUndoState();
        AddShape(pt.x, pt.y, STYLE_ROUNDEDRECT);
        break;
    case ID_TITLE:
        // The moment before the title is stored when editing ends with a text: a title left without one is
        // never placed.
        EditNewTitle(pt);
        break;
    case ID_SELECTION:
        ShowStockCursor(wxCURSOR_CROSS);
        BeginGesture(Gesture::RubberBand, nullptr, pt);
        RefreshRubberBand(*this, m_startPoint, m_lastPoint);
        return;
    case ID_PANNING:
        BeginGesture(Gesture::Panning, nullptr, pt);
        break;
    case ID_LINE:
        ShowStatusText("Press SHIFT and drag mouse to get Horizontal or vertical line");
        BeginGesture(Gesture::FreeLine, nullptr, pt);
        break;
    default:
        break;
    }
    Refresh();
}

void VelunarCanvas::BeginGesture(Gesture kind, Shape* shape, const wxPoint& at)
{
    wxCHECK_RET(shape || kind != Gesture::MoveDrag, "a move starts on an element");
    EndGesture();
    if (kind == Gesture::None)
        return;
    m_gesture = kind;
    m_isDragging = kind == Gesture::MoveDrag || kind == Gesture::Connector || kind == Gesture::FreeLine;
    m_isRubberBanding = kind == Gesture::RubberBand;
    m_isPanning = kind == Gesture::Panning;
    m_draggedShape = shape;
    // The preview and the next motion's step start from here, not from wherever an earlier gesture left off.
    m_lastPoint = at;
    switch (kind)
    {
    case Gesture::MoveDrag:
        if (const Line* line = AsLine(shape))
        {
            if (line->HitTestStart(at))
                m_dragLineEnd = 1;
            else if (line->HitTestEnd(at))
                m_dragLineEnd = 2;
        }
        m_dragMomentDue = true;
        m_dragOffset = at - shape->m_anchor;
        break;
    case Gesture::Connector:
    case Gesture::FreeLine:
        m_startPoint = at;
        break;
    case Gesture::Panning:
        m_panStartMouse = at;
        LogicalToDevice(m_panStartMouse);
        m_panStartScroll = GetViewStart();
        break;
    case Gesture::RubberBand:
    case Gesture::None:
        break;
    }
    CaptureUnlessHeld(*this);
}

void VelunarCanvas::EndGesture()
{
    m_gesture = Gesture::None;
    m_isDragging = false;
    m_isRubberBanding = false;
    m_isPanning = false;
    m_draggedShape = nullptr;
    m_dragLineEnd = 0;
    m_dragOffset = wxPoint(0, 0);
    m_dragMomentDue = false;
}

void VelunarCanvas::OnMouseMove(wxMouseEvent& event)
{
    const wxPoint p = ModelPoint(*this, event);
    if (!HasCapture() && m_tool == ID_SELECTION)
    {
        ShowHover(p, event.GetPosition());
        return;
    }
    // Each gesture repaints only what the motion changed in its picture: where moved elements and their
    // arrows were and where they go, the old and new edges of a rubber band, the old and new preview line; a
    // panned view repaints itself. Without a gesture nothing drawn follows the pointer.
    const bool leftDown = event.LeftIsDown();
    const wxPoint end = PreviewEnd(p, event.ShiftDown());
    switch (m_gesture)
    {
    case Gesture::MoveDrag:
        if (leftDown)
            MoveDraggedElements(p);
        break;
    case Gesture::FreeLine:
        // The selection goes along with a free line as with a move.
        if (leftDown)
            MoveDraggedElements(p);
        RefreshPreviewLine(*this, m_startPoint, m_lastPoint);
        RefreshPreviewLine(*this, m_startPoint, end);
        break;
    case Gesture::Connector:
        // A connector being drawn moves nothing, not even a source that Alt or Shift selected.
        if (leftDown)
            m_dragOffset = p - m_lastPoint;
        RefreshPreviewLine(*this, m_startPoint, m_lastPoint);
        RefreshPreviewLine(*this, m_startPoint, end);
        break;
    case Gesture::Panning:
        if (leftDown)
            PanView(event.GetPosition());
        break;
    case Gesture::RubberBand:
        GrowRubberBand(p);
        break;
    case Gesture::None:
        break;
    }
    UpdateCursor();
    m_lastPoint = end;
    event.Skip();
}

void VelunarCanvas::MoveDraggedElements(const wxPoint& p)
{
    m_dragOffset = p - m_lastPoint;
    if (m_dragMomentDue)
    {
        // The model is still as the press found it: this is the moment the move is undone to.
        m_dragMomentDue = false;
        SaveUndoState();
    }
    const bool alone = m_selection.size() == 1 && m_draggedShape;
    const ShapeList moving = alone ? ShapeList{m_draggedShape} : m_selection;
    RefreshElements(moving, true);
    if (alone)
    {
        Line* line = AsLine(m_draggedShape);
        if (line && m_dragLineEnd == 1)
            line->m_start = p;
        else if (line && m_dragLineEnd == 2)
            line->m_end = p;
        else
            m_draggedShape->MoveBy(m_dragOffset);
        if (m_snap && m_dragLineEnd != 1 && m_dragLineEnd != 2)
        {
            if (m_draggedShape->m_objName == "HEX")
                SnapToHex(m_draggedShape, HexSide(m_dragOffset), kMagnetReach);
            else if (m_draggedShape->m_objName == "FLATHEX")
                SnapToFlatHex(m_draggedShape, FlatHexSide(m_dragOffset), kMagnetReach);
        }
    }
    else
    {
        for (Shape* shape : m_selection)
            if (shape)
                shape->MoveBy(m_dragOffset);
    }
    m_isModified = true;
    RefreshElements(moving, true);
}

void VelunarCanvas::GrowRubberBand(const wxPoint& p)
{
    RefreshRubberBand(*this, m_startPoint, m_lastPoint);
    RefreshRubberBand(*this, m_startPoint, p);
}

wxPoint VelunarCanvas::PreviewEnd(const wxPoint& p, bool shift) const
{
    return m_gesture == Gesture::FreeLine && shift ? ConstrainedEnd(m_startPoint, p) : p;
}

void VelunarCanvas::ShowHover(const wxPoint& p, const wxPoint& windowPoint)
{
    Shape* shape = HitTest(p);
    if (!shape)
    {
        if (m_isEditingText)
            return;
        UpdateCursor();
        ShowStatusText(wxEmptyString);
        return;
    }
    if (shape->IsOnLinkIcon(p))
    {
        ShowCursor(cursor_pictures::POINTING_HAND);
        ShowStatusText(shape->m_fileName.empty() ? shape->m_url : shape->m_fileName);
        return;
    }
    if (shape->IsOnNoteIcon(p))
    {
        ShowCursor(cursor_pictures::POINTING_HAND);
        if (!shape->m_isNoteShown)
        {
            shape->m_isNoteShown = true;
            OpenNoteWindow(*this, shape, ClientToScreen(windowPoint));
        }
        return;
    }
    if (const Line* line = AsLine(shape))
    {
        if (line->IsOverStart(p) || line->IsOverEnd(p))
        {
            ShowCursor(cursor_pictures::POINTING_HAND);
            ShowStatusText("Click and drag to move the end or start of the line");
        }
        else
        {
            ShowCursor(cursor_pictures::OPEN_HAND_CUFF);
            ShowStatusText("You can Click and drag the start or the end of the line");
        }
        return;
    }
    ShowCursor(cursor_pictures::OPEN_HAND_CUFF);
    ShowStatusText(shape->m_text);
}

void VelunarCanvas::OnLeftUp(wxMouseEvent& event)
{
    const wxPoint p = ModelPoint(*this, event);
    switch (m_gesture)
    {
    case Gesture::Panning:
        ReleaseIfHeld(*this);
        EndGesture();
        break;
    case Gesture::FreeLine:
        FinishFreeLine(p, event.ShiftDown());
        break;
    case Gesture::Connector:
        // The cursor stays as it is and the release goes no further.
        FinishConnector(p);
        return;
    case Gesture::MoveDrag:
        if (!FinishMoveDrag(p))
            return;
        break;
    case Gesture::RubberBand:
        FinishRubberBand();
        break;
    case Gesture::None:
        break;
    }
    UpdateCursor();
    event.Skip();
}

void VelunarCanvas::FinishFreeLine(const wxPoint& p, bool shift)
{
    // Decided from the two ends, as the preview of this very motion would show them.
    const wxPoint end = PreviewEnd(p, shift);
    ReleaseIfHeld(*this);
    SaveUndoState();
    m_shapes.push_back(new Line(m_startPoint, end, this));
    m_isModified = true;
    Refresh();
    EndGesture();
}

void VelunarCanvas::FinishConnector(const wxPoint& p)
{
    ReleaseIfHeld(*this);
    Shape* source = m_draggedShape;
    // The source is still the dragged element here, so the search passes over it.
    Shape* target = HitTest(p);
    if (target && source && !IsArrow(target) && !IsArrow(source))
    {
        const int style = m_tool == ID_STAIRSARROW   ? ARROW_STAIRS
                          : m_tool == ID_CURVEDARROW ? ARROW_CURVE
                                                     : ARROW_STRAIGHT;
        SaveUndoState();
        Arrow* arrow = new Arrow(source, target, style);
        arrow->m_canvas = this;
        m_arrows.push_back(arrow);
        m_isModified = true;
    }
    // The line drawn while dragging goes, whether or not an arrow takes its place.
    Refresh();
    EndGesture();
}

bool VelunarCanvas::FinishMoveDrag(const wxPoint& p)
{
    ShowStockCursor(wxCURSOR_ARROW);
    ReleaseIfHeld(*this);
    Shape* dragged = m_draggedShape;
    if (!dragged || IsCluster(dragged))
    {
        EndGesture();
        // A dragged cluster ends the release here, with the cursor as it is.
        return !dragged;
    }
    // After a press without motion the moment of the move is still due: a release that changes the model
    // stores it first.
    const auto storeDueMoment = [this]
    {
        if (m_dragMomentDue)
        {
            m_dragMomentDue = false;
            SaveUndoState();
        }
    };
    if (dragged->m_isClustered)
    {
        if (dragged->m_parentCluster && !dragged->m_parentCluster->m_rect.Contains(dragged->m_rect))
            storeDueMoment();
        const MomentHold partOfTheMove(*this);
        RemoveShapeFromCluster(dragged);
        // Refitting the cluster lets go of the dragged element; the drop below must still pass over it.
        m_draggedShape = dragged;
    }
    Shape* target = HitTest(p);
    if (target && target != dragged)
    {
        Cluster* receiver = AsCluster(target);
        if (!receiver && target->m_isClustered)
            receiver = target->m_parentCluster;
        // Only an element that the shape list alone owns may move into a cluster: an arrow, a cluster or
        // a member still inside its own cluster would end up with two owners.
        if (receiver && receiver != dragged && IsFreeShape(*this, dragged))
        {
            storeDueMoment();
            const MomentHold partOfTheMove(*this);
            receiver->AddShape(dragged);
            m_shapes.erase(std::remove(m_shapes.begin(), m_shapes.end(), dragged), m_shapes.end());
            FitClusterToMembers(receiver);
        }
        Deselect(nullptr);
    }
    EndGesture();
    return true;
}

void VelunarCanvas::FinishRubberBand()
{
    ReleaseIfHeld(*this);
    SelectInRect(
        wxRect(wxPoint(std::min(m_startPoint.x, m_lastPoint.x), std::min(m_startPoint.y, m_lastPoint.y)),
               wxPoint(std::max(m_startPoint.x, m_lastPoint.x), std::max(m_startPoint.y, m_lastPoint.y))));
    EndGesture();
    m_startPoint = wxPoint(0, 0);
    m_lastPoint = wxPoint(0, 0);
    Refresh();
}

void VelunarCanvas::CancelGesture()
{
    ReleaseIfHeld(*this);
    EndGesture();
    Refresh();
}

void VelunarCanvas::OnMouseCaptureLost(wxMouseCaptureLostEvent&)
{
    // The toolkit is still unwinding its capture record: releasing here would change it under its feet.
    EndGesture();
    Refresh();
}

void VelunarCanvas::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    wxPoint step;
    switch (key)
    {
    case WXK_LEFT:
        step = wxPoint(-kKeyStep, 0);
        break;
    case WXK_UP:
        step = wxPoint(0, -kKeyStep);
        break;
    case WXK_RIGHT:
        step = wxPoint(kKeyStep, 0);
        break;
    case WXK_DOWN:
        step = wxPoint(0, kKeyStep);
        break;
    default:
        break;
    }
    if (step != wxPoint(0, 0) && std::any_of(m_selection.begin(), m_selection.end(),
                                             [](const Shape* shape) { return shape != nullptr; }))
    {
        // One run of arrow keys is one step to undo.
        if (!m_keyMovesStored)
        {
            SaveUndoState();
            m_keyMovesStored = true;
        }
        RefreshElements(m_selection, true);
        for (Shape* shape : m_selection)
            if (shape)
                shape->MoveBy(step);
        m_isModified = true;
        // The key moved the selection; passed on, it would also scroll the view.
        RefreshElements(m_selection, true);
        return;
    }

    // A key acted on here is not passed on: the menu's accelerator for the same key would run its command a
    // second time.
    if (event.ControlDown())
    {
        const int letter = key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key;
        if (letter == 'A' || letter == 'C' || letter == 'V')
        {
            // Selecting everything and pasting refresh what they change; copying changes nothing shown.
            if (letter == 'A')
            {
                Select(nullptr);
                m_keyMovesStored = false;
            }
            else if (letter == 'C')
            {
                Copy();
            }
            else
            {
                Paste();
            }
            return;
        }
    }

    switch (key)
    {
    case WXK_DELETE:
        DeleteShape(nullptr);
        m_isModified = true;
        Refresh();
        return;
    case WXK_ADD:
    case WXK_NUMPAD_ADD:
        ZoomInAtMouse();
        return;
    case WXK_SUBTRACT:
    case WXK_NUMPAD_SUBTRACT:
        ZoomOutAtMouse();
        return;
    default:
        break;
    }
    event.Skip();
}

void VelunarCanvas::OnRightDown(wxMouseEvent& event)
{
    SetFocus();
    m_keyMovesStored = false;
    if (m_isEditingText || m_editedShape)
        EndTextEdit();
    const wxPoint p = ModelPoint(*this, event);
    m_startPoint = p;
    if (Shape* shape = HitTest(p))
        ShowShapeMenu(shape, event.GetPosition());
    else
        ShowCanvasMenu(event);
}

void VelunarCanvas::OnContextMenu(wxContextMenuEvent&) {}

void VelunarCanvas::OnSize(wxSizeEvent& event)
{
    Refresh();
    event.Skip();
}

void VelunarCanvas::OnMouseWheel(wxMouseEvent& event)
{
    event.Skip();
}

void VelunarCanvas::OnEnterWindow(wxMouseEvent& event)
{
    event.Skip();
}

void VelunarCanvas::OnLeaveWindow(wxMouseEvent& event)
{
    if (m_gesture != Gesture::None)
        CancelGesture();
    event.Skip();
}

void VelunarCanvas::OnKillFocus(wxFocusEvent& event)
{
    event.Skip();
}
