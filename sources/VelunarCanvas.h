// One open model: a scrolled window that owns the model's elements and all of its editing state.
#pragma once

#include <wx/colour.h>
#include <wx/cursor.h>
#include <wx/scrolwin.h>
#include <wx/timer.h>

#include <deque>
#include <vector>

// Forward declarations are enough here, since the canvas holds only pointers to these types.
class Arrow;
class Cluster;
class Shape;
class VelunarFrame;
class wxTextCtrl;

using ShapeList = std::vector<Shape*>;
using ClusterList = std::vector<Cluster*>;
using ArrowList = std::vector<Arrow*>;

// The model lives in three lists of raw pointers, one each for shapes, clusters and arrows.
// m_selection, m_draggedShape and m_editedShape point at elements of those lists, so ForgetElement
// has to run before an element is deleted or replaced, or those pointers are left dangling.
class VelunarCanvas : public wxScrolledWindow
{
public:
    explicit VelunarCanvas(wxWindow* parent);
    ~VelunarCanvas() override;

    void ApplyPreferences();
    void Select(Shape* shape);
    void Deselect(Shape* shape);
    Shape* HitTest(const wxPoint& pt);
    void BringToFront(Shape* shape);
    void SelectInRect(const wxRect& rect);
    void RemoveArrow(Arrow* arrow);
    wxPoint FindFreePlace(const wxRect& rect, const Shape* leaveOut);
    void ClearModel();
    void ClearShapeList(ShapeList& shapes);
    void ClearHistory(std::deque<ShapeList>& history);
    void ClearHistory(std::deque<ClusterList>& history);

    void DeleteElements(ShapeList& shapes);
    void DeleteElements(ClusterList& clusters);
    void DeleteElements(ArrowList& arrows);
    // Static, so they can be called with no canvas and depend only on their arguments.
    static bool RectsOverlap(const wxRect& a, const wxRect& b);
    static wxRect GetPointsBounds(const std::vector<wxPoint>& points);
    Shape* FindNearestHex(const Shape* hex, int distance);
    static void RemoveDuplicates(ShapeList& shapes);

    // Forgets every reference the canvas keeps to an element about to be deleted or replaced: the selection,
    // the dragged and edited element, a gesture that uses it and its note window.
    void ForgetElement(Shape* shape);

    // Tools and cursors.
    void LoadCursors();
    // Sets the canvas's tool and, once a frame is attached, the frame's copy as well.
    void SetTool(int tool);

    // Painting, zoom and status.
    void UpdateZoomStatus();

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

    int m_dragLineEnd = 0;
    bool m_isDragging = false;
    bool m_isPanning = false;
    bool m_isModified = false;
    bool m_snap = false;
    bool m_shapesOnTop = false;
    bool m_isRubberBanding = false;
    bool m_isEditingText = false;
    bool m_showIcons = true;
    bool m_showNumbers = false;
    int m_tool = 0;
    wxColour m_shapeFillColor;
    wxColour m_clusterFillColor;
    wxColour m_textColor;
    int m_shapeFontSize = 0;
    int m_clusterFontSize = 0;
    int m_titleFontSize = 0;
    int m_numberFontSize = 0;
    int m_lastNumber = 0;
    bool m_solidColor = false;
    // Element lists; DeleteElements has one overload for each list type and ClearShapeList takes a
    // ShapeList.
    ShapeList m_shapes;
    ClusterList m_clusters;
    ArrowList m_arrows;
    // Points into the element lists above; it holds no elements of its own.
    ShapeList m_selection;
    wxString m_fileName;
    // Undo and redo keep shapes and clusters in separate deques of whole lists, and ClearHistory
    // has one overload for each of the two deque types.
    std::deque<ShapeList> m_undoShapes;
    std::deque<ShapeList> m_redoShapes;
    std::deque<ClusterList> m_undoClusters;
    std::deque<ClusterList> m_redoClusters;
    double m_zoomTarget = 1.0;
    double m_zoomStart = 1.0;
    int m_animSteps = 10;
    int m_animStep = 0;
    wxPoint m_fitStartScroll;
    wxPoint m_fitTargetScroll;
    wxPoint m_zoomAnchor;
    // Owned by the canvas in the constructor, so its events come to this window.
    wxTimer m_timer;
    // Indexed by the entries LoadCursors fills, 0 to 14; entry 6 is never set and stays a
    // default-constructed, invalid cursor.
    wxCursor m_cursors[15];
    // Null until a frame is attached; SetTool checks it before use.
    VelunarFrame* m_frame = nullptr;
    wxTextCtrl* m_textCtrl = nullptr;
    Shape* m_editedShape = nullptr;
    Shape* m_draggedShape = nullptr;
    wxPoint m_dragOffset;
    wxPoint m_startPoint;
    wxPoint m_lastPoint;
    // Current zoom; ModelXml clamps a loaded "zoom" to the range 0.01 to 100.
    double m_zoom = 1.0;
    wxPoint m_panStartMouse;
    wxPoint m_panStartScroll;
};
