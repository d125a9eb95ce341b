// One open model: a scrolled window that owns the model's elements and all of its editing state.
#pragma once

#include "canvas/SlicedPicture.h"
#include "canvas/SpatialIndex.h"
#include "canvas/undo/ModelSnapshot.h"
#include "canvas/undo/Prefrozen.h"
#include "pictures/CursorPictures.h"
#include "shapes/DrawingSettings.h"

#include <wx/arrstr.h>
#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/cursor.h>
#include <wx/image.h>
#include <wx/region.h>
#include <wx/scrolwin.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>

#include <deque>
#include <memory>
#include <vector>

class Arrow;
class Cluster;
class Shape;
class CanvasHost;
class wxMenu;
class wxTextCtrl;
class wxDC;
class wxGraphicsContext;

using ShapeList = std::vector<Shape*>;
using ClusterList = std::vector<Cluster*>;
using ArrowList = std::vector<Arrow*>;

class VelunarCanvas : public wxScrolledWindow, public DrawingSettings
{
public:
    explicit VelunarCanvas(wxWindow* parent);
    ~VelunarCanvas() override;

    void ApplyPreferences();
    // Writes into a field of the main window's status bar (hints and link targets go to field 0); a canvas
    // may have no main window, or a status bar with fewer fields.
    void ShowStatusText(const wxString& text, int field = 0) const;
    // "Zoom level : %.0f%%" in the third field.
    void ShowZoomText() const;
    // Width and colour of new free lines: the main window's, or the built-in ones without a main window.
    int DefaultLineWidth() const override;
    wxColour DefaultLineColour() const override;
    void Select(Shape* shape);
    void Deselect(Shape* shape);
    Shape* HitTest(const wxPoint& pt);
    // The index of where the elements lie, brought up to the lists and the zoom: what a hit test, a paint and
    // the rubber band look elements up in.
    SpatialIndex& UpdatedIndex();
    // The elements that may meet area (model coordinates), in the order of the lists: the index's answer, or,
    // while the index is still taking a model's elements (past m_indexedAtOnce of them), every listed
    // element. The caller keeps its own exact test.
    void FindNear(const ReachBox& area, SpatialIndex::Found& found);
    // Takes more of the model's elements into the index, for m_pictureSliceMs; true while some remain.
    bool MakeIndexSlice();
    // Up to this many elements the index has not taken are taken at the next question; more (a model just
    // opened) are taken a slice at a time between events.
    std::size_t m_indexedAtOnce = 4096;
    // The elements a slice takes between two looks at the clock.
    std::size_t m_indexPart = SpatialIndex::kPart;
    // How many listed elements the index has not taken yet.
    std::size_t ElementsNotIndexed() const { return m_spatialIndex.Behind(m_shapes, m_clusters, m_arrows); }
    void ElementRevised(const Shape& element) const override;
    void ElementGone(const Shape* element) const override;
    // While nothing can be undone yet, freezes up to `most` more of the model's element states for the first
    // moment, for m_pictureSliceMs; true while some remain. The first moment takes what is frozen and freezes
    // the rest itself.
    bool MakeMomentSlice(std::size_t most = std::size_t(-1));
    // How many element states are frozen ahead of the first moment (for tests).
    std::size_t ElementsFrozenAhead() const { return m_prefrozen ? m_prefrozen->Count() : 0; }
    void BringToFront(Shape* shape);
    // Brings each element of the order to the front as BringToFront would, one after the other, in one pass
    // over the lists.
    void BringAllToFront(const ShapeList& order);
    void SelectInRect(const wxRect& rect);
    void RemoveArrow(Arrow* arrow);
    wxPoint FindFreePlace(const wxRect& rect, const Shape* leaveOut);
    void ClearModel();
    void ClearShapeList(ShapeList& shapes);
    void ClearHistory(std::deque<ModelSnapshot>& history);

    void DeleteElements(ShapeList& shapes);
    void DeleteElements(ClusterList& clusters);
    void DeleteElements(ArrowList& arrows);
    static bool RectsOverlap(const wxRect& a, const wxRect& b);
    static wxRect GetPointsBounds(const std::vector<wxPoint>& points);
    Shape* FindNearestHex(const Shape* hex, int distance);
    static void RemoveDuplicates(ShapeList& shapes);

    // Forgets every reference the canvas keeps to an element about to be deleted or replaced: the selection,
    // the dragged and edited element, a gesture that uses it and its note window.
    void ForgetElement(Shape* shape);
    // Closes the note window open for the element, if any (called by ForgetElement).
    void CloseNoteWindow(Shape* shape);
    // Takes an arrow out of both ends' arrow lists, then removes and deletes it (RemoveArrow).
    void DetachAndDeleteArrow(Arrow* arrow);

    // Tools and cursors.
    void LoadCursors();
    void SetTool(int tool);
    // Sets the window cursor that belongs to m_tool.
    void UpdateCursor();
    void SetPanTool();
    // Shows an entry of m_cursors, or a stock cursor, and records which one the window shows.
    void ShowCursor(cursor_pictures::Entry entry);
    void ShowStockCursor(wxStockCursor id);

    // Mouse input: a left press on an element, or on the empty canvas, at a model point.
    void ClickOnShape(const wxPoint& pt, Shape* shape);
    void CreateShapeAt(const wxPoint& pt);
    // The press-drag-release gesture in progress. There is one at a time: a left press begins it, and the
    // release, leaving the window, the loss of the capture, the end of the element it works on or a cleared
    // model ends it.
    enum class Gesture
    {
        None,
        // The pressed element, or the selection, follows the pointer (a line's end: m_dragLineEnd).
        MoveDrag,
        // An arrow from m_draggedShape to whatever the release is over.
        Connector,
        // A free line from m_startPoint to the release.
        FreeLine,
        // A rectangle from m_startPoint selects what it holds.
        RubberBand,
        // The view follows the pointer.
        Panning,
    };
    Gesture CurrentGesture() const { return m_gesture; }
    // Ends a press-drag-release gesture without finishing it (the pointer left, or the capture was lost).
    void CancelGesture();
    void OnMouseCaptureLost(wxMouseCaptureLostEvent& event);

    // Hexagon magnet: the side picked by a drag step, and the pull of a dragged hexagon against a
    // neighbour of its own kind.
    static int HexSide(const wxPoint& step);
    static int FlatHexSide(const wxPoint& step);
    bool SnapToHex(Shape* hex, int side, double distance);
    bool SnapToFlatHex(Shape* hex, int side, double distance);

    // Painting, zoom and status.
    void UpdateZoomStatus();
    // Paints the view onto dc as the window shows it (background, rubber band, line preview, elements); dc is
    // prepared here for the scroll position and zoom. Only elements that can reach windowArea (window pixels)
    // are drawn, which leaves the picture unchanged.
    void PaintTo(wxDC& dc);
    void PaintTo(wxDC& dc, const wxRect& windowArea);
    // Paints only what meets the rectangles of windowArea.
    void PaintTo(wxDC& dc, const wxRegion& windowArea);
    // The window's own paint of area (window pixels) onto target, which receives exactly the pixels of area.
    void PaintWindow(wxDC& target, const wxRegion& area);
    // The paint the window makes of area onto target. At rest it is PaintWindow's exact picture, kept as the
    // settled picture. After a change of view (zoom, scroll, size, a model just opened) of a model of at
    // least m_slicedPictureFrom elements it is at once the settled picture moved and scaled to the new view,
    // while the exact picture is made a slice at a time between events (MakePictureSlice) and shown when
    // whole. A change while it is made starts it again for the newest view.
    void ShowPicture(wxDC& target, const wxRegion& area);
    // Draws the next slice, a few milliseconds, of the exact picture being made; when the picture is whole,
    // it becomes the settled picture and the window is asked to show it. True while work remains.
    bool MakePictureSlice();
    bool IsPictureInMaking() const { return m_making.active; }
    // From this many elements on, a change of view is shown at once and its exact picture made in slices.
    std::size_t m_slicedPictureFrom = 2000;
    // One slice of that work draws elements until this long has passed, at least one each slice.
    double m_pictureSliceMs = 6.0;
    // Draws the rubber band and the preview of a line being drawn, on a prepared dc.
    void DrawGesturePreview(wxDC& dc);
    // Whether the gesture under way draws something of its own over the elements.
    bool DrawsGesturePreview() const;
    // Draws the view over what dc holds: the rubber band, the line preview and the elements that may reach
    // windowArea.
    void DrawView(wxDC& dc, const wxRegion& windowArea);
    // Every refresh and scroll of the window also notes the window area it leaves to repaint, so that a paint
    // made outside the toolkit's (a benchmark, a test) repaints exactly what the window would; a paint of
    // the window forgets the note.
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;
    void ScrollWindow(int dx, int dy, const wxRect* rect = nullptr) override;
    // The area noted since the last call or paint of the window, in window pixels; the note is emptied.
    wxRegion TakeRepaintArea();
    // Asks for a repaint of the window pixels showing the model rectangle (edges included).
    void RefreshModelArea(const wxRect& rect);
    // Asks for a repaint of everything the element draws (a cluster's members included) where it is now.
    void RefreshElement(const Shape* shape);
    // Asks for a repaint wherever a cluster in view may overlap a shape: where swapping the drawing order of
    // shapes and clusters changes the picture.
    void RefreshClusterOverlaps();
    // Likewise for elements about to move or change look, and the arrows attached to them: the whole window
    // when they are too many for separate areas to pay.
    void RefreshElements(const ShapeList& shapes, bool withArrows);
    // Gives the canvas classic scroll bars beside the view instead of overlay ones: an overlay bar fading in
    // and out repaints the whole canvas on every frame of the fade. True when the toolkit took the setting.
    bool KeepScrollBarsBesideView();
    // The model drawn plainly for printing: what meets rect (model coordinates), clusters under shapes.
    void DrawModel(wxDC* dc, const wxRect& rect);
    void DrawShapes(wxDC& dc, wxGraphicsContext* gc);
    void DrawClusters(wxDC& dc, wxGraphicsContext* gc);
    // Every change of the zoom goes through here: a value that is not finite or not above 0 gives 1.0, the
    // rest is held to [0.01, 100]; both scales follow.
    void SetZoom(double zoom);
    void ZoomInSmooth();
    void ZoomOutSmooth();
    void ZoomInAtMouse();
    void ZoomOutAtMouse();
    wxRect GetModelBounds() const;
    void ZoomToFit();
    void SetShowIcons(bool show);
    void UngroupSelection();
    // One motion of the pan tool's drag, at a window point.
    void PanView(const wxPoint& windowPoint);
    // Window and model coordinates, in place.
    void DeviceToLogical(wxPoint& pt);
    void LogicalToDevice(wxPoint& pt);
    void DeviceToLogical(wxRect& rect);
    void LogicalToDevice(wxRect& rect);
    wxRect ModelToScreenRect(const wxRect& rect);

    // Undo and redo.
    void SaveUndoState();
    // Tells the next undo moment that an operation of the canvas changed the element: it compares the
    // element, the arrows attached to it and its cluster (for a cluster, its members' arrows too) with what
    // the moment before holds of them. Elements whose revision number has not moved since are taken as they
    // were without comparing.
    void MarkChanged(Shape* element);
    // The next undo moment compares every element: for operations over the whole model.
    void MarkAllChanged();
    // MarkChanged for what the operation about to run works on: the selection, the dragged and the edited
    // element.
    void MarkElementsInPlay();
    // While one is held, SaveUndoState stores nothing: an operation that stored the moment before it keeps
    // the operations it is made of from storing its halfway states as steps of their own.
    class MomentHold
    {
    public:
        explicit MomentHold(VelunarCanvas& canvas) : m_canvas(canvas) { ++m_canvas.m_momentsHeld; }
        ~MomentHold() { --m_canvas.m_momentsHeld; }
        MomentHold(const MomentHold&) = delete;
        MomentHold& operator=(const MomentHold&) = delete;

    private:
        VelunarCanvas& m_canvas;
    };
    void Undo();
    void Redo();
    ShapeList CloneShapes(const ShapeList& shapes);
    ClusterList CloneShapes(const ClusterList& clusters);

    // Element commands.
    Shape* AddHexagon(int x, int y);
    Shape* AddFlatHexagon(int x, int y);
    Shape* AddCircle(int x, int y);
    Shape* AddShape(int x, int y, int style);
    void AddTitle(const wxString& text);
    void AddShapesFromList(const wxArrayString& texts, int kind, bool select);
    void DeleteShape(Shape* shape);
    void SetShapeColour(const wxColour& colour);
    void SetTextColour(const wxColour& colour);
    void ApplyColourToAll(const wxColour& colour);
    void ApplyFontSizeToAll(int size);
    void EditProperties();
    void ShowShapeMenu(Shape* shape, const wxPoint& pt);
    void ShowCanvasMenu(wxMouseEvent& event);
    // The element and canvas context menus, made for one pop-up each; the caller owns the menu.
    static wxMenu* CreateShapeMenu();
    static wxMenu* CreateCanvasMenu();
    void PaintFillColour();
    void PaintTextColour();

    // Clusters.
    bool IsSameKindSelection();
    wxRect PackShapes();
    wxRect PackHexagons();
    wxRect PackFlatHexagons();
    wxRect GroupSelection();
    void FitClusterToMembers(Cluster* cluster);
    void RemoveShapeFromCluster(Shape* shape);
    void CreateCluster(int style);
    void UnclusterSelection();
    void DeleteCluster(Cluster* cluster);
    void CollapseAllClusters();
    void ExpandAllClusters();
    void Distill();
    void SetClusterColour(const wxColour& colour);

    // Model file.
    bool SaveModel(const wxString& path);
    bool LoadModel(const wxString& path, bool reportOpenFailure);

    // Pictures of the view and the save prompt.
    // Asks for a file name, then saves the view as the window shows it, as an image of that type.
    void SaveAsPicture(wxBitmapType type);
    // The view as the window shows it (scroll position and zoom), painted from the model at the client size.
    wxImage RenderView();
    // Writes the view as an image of that type; false when no such picture could be written, with the
    // system's error number in errorCode when one is known.
    bool SavePictureTo(const wxString& path, wxBitmapType type, int* errorCode = nullptr);
    // Offers to save a modified model before its page goes. True when the page may go: nothing to save, the
    // user declined, or the model was saved; false when the user cancelled (Cancel, Escape or the box's close
    // button) or a Yes did not end in a completed save.
    bool AskSaveChanges();

    // Clipboard.
    void Copy();
    void Paste();
    void Cut();

    // In-place text editor.
    bool CreateTextCtrl(int pointSize, bool multiLine, bool bold);
    void EditShapeText(Shape* shape);
    // The title tool on the empty canvas: opens the editor at the pointer for a new free title, made at
    // modelPoint when editing ends.
    void EditNewTitle(const wxPoint& modelPoint);
    // Stores the text and closes the editor; does nothing when no editor is open. Every command, save and
    // prompt calls it first, so that no snapshot or file ever sees the element emptied for editing.
    void EndTextEdit();
    // While an element is edited its own text is empty. A snapshot or save that cannot end editing puts the
    // text being typed back around its copy: true puts it in, false gives the element back what it held.
    void PutBackEditedText(bool back);
    void OnEditorText(wxCommandEvent& event);
    void OnEditorKey(wxKeyEvent& event);
    void OnEditorKillFocus(wxFocusEvent& event);
    wxSize MeasureText(const wxString& text, int pointSize);

    // Links and notes of the last selected element.
    void EditLink();
    void BreakLink();
    void EditNote();
    void EraseNote();
    // Opens a file with the desktop's opener; false when the file or the opener is missing.
    bool OpenWithDesktop(const wxString& path);
    // Follows the element's link: a web site in the browser, a model file in a new page, another file with
    // the desktop's opener.
    void OpenLink(Shape* shape);

    // Event handlers bound in the constructor.
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnLeftDoubleClick(wxMouseEvent& event);
    void OnTextEnter(wxCommandEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnMouseWheel(wxMouseEvent& event);
    void OnEnterWindow(wxMouseEvent& event);
    void OnLeaveWindow(wxMouseEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnIdle(wxIdleEvent& event);

    // ---- The model and the tool at work.
    int m_tool = 0;
    bool m_isModified = false;
    bool m_snap = false;
    bool m_shapesOnTop = false;
    int m_lastNumber = 0;
    ShapeList m_shapes;
    ClusterList m_clusters;
    ArrowList m_arrows;
    ShapeList m_selection;
    wxString m_fileName;

    // ---- The gesture in progress (Gesture), as other code reads it. m_isDragging stands for a move, a
    // connector or a free line, m_isPanning and m_isRubberBanding for theirs; only BeginGesture and
    // EndGesture write the three.
    bool m_isDragging = false;
    bool m_isPanning = false;
    bool m_isRubberBanding = false;
    int m_dragLineEnd = 0;
    Shape* m_draggedShape = nullptr;
    wxPoint m_dragOffset;
    wxPoint m_startPoint;
    wxPoint m_lastPoint;
    wxPoint m_panStartMouse;
    wxPoint m_panStartScroll;

    // ---- The in-place text editor.
    bool m_isEditingText = false;
    wxTextCtrl* m_textCtrl = nullptr;
    wxString m_textHeldWhileCopying;
    Shape* m_editedShape = nullptr;
    // The edited element's text as it was when its editor opened.
    wxString m_textBeforeEditing;

    // ---- Undo history: whole-model moments, oldest at the front; together the two never hold more than ten.
    std::deque<ModelSnapshot> m_undoHistory;
    std::deque<ModelSnapshot> m_redoHistory;

    // ---- Zoom animation.
    double m_zoomTarget = 1.0;
    double m_zoomStart = 1.0;
    int m_animSteps = 10;
    int m_animStep = 0;
    wxPoint m_fitStartScroll;
    wxPoint m_fitTargetScroll;
    wxPoint m_zoomAnchor;
    wxTimer m_timer;

    // ---- Cursors and the main window.
    wxCursor m_cursors[cursor_pictures::kEntryCount];
    // The cursor last set: an entry of m_cursors, or NO_ENTRY with m_shownStockCursor for a stock cursor.
    cursor_pictures::Entry m_shownCursorEntry = cursor_pictures::NO_ENTRY;
    wxStockCursor m_shownStockCursor = wxCURSOR_NONE;
    // The main window that shows the canvas as one of its pages; null for a canvas that no main window shows.
    CanvasHost* m_frame = nullptr;

    // What the undo history and the zoom animation keep for themselves, for tests.
    const ModelSnapshot& HistoryBase() const { return m_historyBase; }
    bool ComparesAllNext() const { return m_compareAllNext; }
    // How undo and redo walk the model: only the places that differ, or every element (for tests, which
    // compare the two).
    ModelSnapshot::Walk m_restoreWalk = ModelSnapshot::Walk::kChanged;
    double LastZoomPaintMs() const { return m_lastZoomPaintMs; }
    void SetLastZoomPaintMs(double ms) { m_lastZoomPaintMs = ms; }

private:
    // ---- The gesture in progress: begun and ended here alone, so that no piece of one outlives it.

    // Starts the gesture from a press at the model point at on shape (null on the empty canvas), after ending
    // any other; takes the mouse capture.
    void BeginGesture(Gesture kind, Shape* shape, const wxPoint& at);
    // Forgets every piece of the gesture's state. The capture is the caller's: while the toolkit reports its
    // loss it must not be released.
    void EndGesture();
    // The steps of a motion with the capture or a drawing tool, by gesture; each asks for the repaint of what
    // it changed.
    void MoveDraggedElements(const wxPoint& p);
    void GrowRubberBand(const wxPoint& p);
    // The end a free line or connector drawn now would have: Shift holds a free line horizontal or vertical.
    wxPoint PreviewEnd(const wxPoint& p, bool shift) const;
    // The steps of a release, by gesture.
    void FinishFreeLine(const wxPoint& p, bool shift);
    void FinishConnector(const wxPoint& p);
    // False when the release is fully handled (a dragged cluster).
    bool FinishMoveDrag(const wxPoint& p);
    void FinishRubberBand();
    // The hover feedback of the selection tool without a gesture: cursor, status text and note window.
    void ShowHover(const wxPoint& p, const wxPoint& windowPoint);

    Gesture m_gesture = Gesture::None;
    // A move begun by a press stores the moment before it at its first motion that moves something, so that
    // a plain click stores none.
    bool m_dragMomentDue = false;

    // ---- Undo history.

    // A moment of the model shown against the one it was last stored as or restored from.
    ModelSnapshot TakeMoment();
    // Replaces the model shown with the newest moment of from that differs from it, which the model shown
    // joins to in place of. False when no moment differs: a moment that holds the model as shown would spend
    // a press on nothing, and is dropped.
    bool StepHistory(std::deque<ModelSnapshot>& from, std::deque<ModelSnapshot>& to);

    // The moment the model shown was last stored as or restored from: the next moment shares with it every
    // element state that has not changed since.
    ModelSnapshot m_historyBase;
    // Element states frozen between events while m_historyBase is empty, for the first moment to take up.
    // Dropped by whatever may change an element without moving its revision number, and by a deletion, so
    // that no element made later at a freed address finds them.
    mutable std::unique_ptr<undo::Prefrozen> m_prefrozen;
    // Drops m_prefrozen; an element a state holds, dying with it, finds none.
    void DropPrefrozen() const;
    // MomentHolds alive: while any is, SaveUndoState stores nothing.
    int m_momentsHeld = 0;
    // Set by MarkAllChanged until the next moment is taken.
    bool m_compareAllNext = false;
    // The arrow keys are moving the selection and the moment before their first step is stored: the steps of
    // one run are undone together.
    bool m_keyMovesStored = false;
    // Elements may show the selected mark without being in m_selection (restored by undo, pasted, placed in
    // the lists from outside): the next deselection of everything walks the whole model instead of the
    // selection.
    bool m_marksOutsideSelection = true;

    // ---- Zoom animation.
    bool m_isFitting = false;      // the running animation is a zoom to fit, which also moves the view
    wxRealPoint m_zoomAnchorModel; // the model point under m_zoomAnchor when the animation began
    // Time since the running zoom animation started: a step whose paint came late is skipped, so that the
    // animation ends on time.
    wxStopWatch m_animClock;
    // How long the window's last paint at a zoom it had just changed to took, every text laid out anew: when
    // it took as long as a whole zoom animation, an animation goes to its target at its first step instead
    // of painting steps between.
    double m_lastZoomPaintMs = 0.0;
    double m_paintedZoom = 1.0; // the zoom of the window's last paint

    // ---- Repaint state.
    // The window area refreshed or scrolled since the last paint of the window (TakeRepaintArea).
    wxRegion m_repaintArea;
    // Where the window's paints are drawn before they are copied to it.
    wxBitmap m_paintBuffer;
    // The last exact picture of the window, and the one being made for a new view.
    SettledPicture m_settled;
    PictureInMaking m_making;
    // Told of every element revised or dying, which may happen while the canvas is only read.
    mutable SpatialIndex m_spatialIndex{this};
};
