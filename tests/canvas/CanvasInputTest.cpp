// Mouse and keyboard input of the canvas, driven through its handlers with exact device state: presses,
// drags and releases per tool, keys, hover hints, undo snapshots, and the paths that used to free elements
// still in use.
#include "shapes/Arrow.h"
#include "shapes/Cluster.h"
#include "commands/CommandIds.h"
#include "pictures/CursorPictures.h"
#include "shapes/Hex.h"
#include "canvas/InputState.h"
#include "shapes/Line.h"
#include "dialogs/LinkDlg.h"
#include "dialogs/NoteDlg.h"
#include "canvas/NoteFrame.h"
#include "shapes/Shape.h"
#include "canvas/ShapeClipboard.h"
#include "support/TestSupport.h"
#include "shapes/Title.h"
#include "canvas/VelunarCanvas.h"
#include "app/VelunarFrame.h"
#include "support/InputFixtures.h"

#include <gtest/gtest.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{

using testing_support::Pump;
using testing_support::SendMouse;
using testing_support::SetAltDown;
using testing_support::WaitFor;

// Takes the mouse capture away the way the toolkit does when another grab breaks it: the grab goes first,
// then the capturing windows hear of it.
void BreakCapture(wxWindow* window)
{
    // GTKReleaseMouseAndNotify is a member of the GTK port's window class, so this helper, and the
    // capture-loss cases that call it, compile only against that port.
    window->GTKReleaseMouseAndNotify();
}

// Compares pointers, not contents, so it tells which list holds this very object; the drop tests
// ask it of the canvas list and of a cluster's list to show an element has one owner.
bool Holds(const std::vector<Shape*>& list, const Shape* shape)
{
    return std::find(list.begin(), list.end(), shape) != list.end();
}

// Counts note windows still alive. A top-level window closed with Destroy stays in
// wxTopLevelWindows until idle time, so those already marked for deletion are skipped; otherwise a
// note that has just closed itself would still be counted.
int NoteWindowCount()
{
    int count = 0;
    for (wxWindow* window : wxTopLevelWindows)
        if (dynamic_cast<NoteFrame*>(window) && !window->IsBeingDeleted())
            ++count;
    return count;
}

// Each test gets a fresh frame and canvas. The helpers below feed the canvas raw mouse and key
// events, and build the model straight into its lists so that elements appear without any tool.
class CanvasInputTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        // Reset first, so that a position reader or Alt state left by an earlier test cannot reach
        // this one.
        InputState::Reset();
        SetAltDown(false);
        m_frame = new VelunarFrame(nullptr, wxID_ANY);
        // Three fields: the tests read hints from field 0 and the zoom text from field 2.
        if (!m_frame->m_statusBar)
            m_frame->m_statusBar = m_frame->CreateStatusBar(3);
        m_canvas = m_frame->GetCurrentCanvas();
        // A frame that comes up without a canvas gets one here, wired back to the frame by hand
        // and given the preferences before any input arrives.
        if (!m_canvas)
        {
            m_canvas = new VelunarCanvas(m_frame);
            m_canvas->m_frame = m_frame;
            m_canvas->ApplyPreferences();
        }
        m_frame->Show();
        // Pumping lets the shown frame settle, so the canvas has its size before the first event
        // is sent to it.
        Pump(30);
        // Zoom 1 and no scroll make window points equal model points, which every test that
        // presses at an element's centre relies on.
        m_canvas->SetZoom(1.0);
        m_canvas->Scroll(0, 0);
        m_canvas->SetTool(ID_SELECTION);
        // Cleared so that a test sees only the changes its own input makes; elements added through
        // the helpers below leave it false.
        m_canvas->m_isModified = false;
        testing_support::Log().Clear();
    }

    void TearDown() override
    {
        InputState::Reset();
        // A test that fails mid-gesture can leave the capture held, so it is given up before the
        // frame goes, and the timer is stopped so it cannot tick into a canvas being destroyed.
        if (m_canvas->HasCapture())
            m_canvas->ReleaseMouse();
        m_canvas->m_timer.Stop();
        m_frame->m_activeCanvas = nullptr;
        m_frame->Destroy();
        // Destroy only schedules the deletion of a top-level window; pumping lets it finish so the
        // next test does not start with this frame still around.
        Pump(20);
    }

    // ---- Events, at window points (the view is unscrolled and unzoomed unless a test changes it)

    void Press(const wxPoint& at, bool shift = false)
    {
        // The flag after the point is the left button's state as the event reports it: held for
        // press, drag and leave, up for release and hover.
        SendMouse(m_canvas, wxEVT_LEFT_DOWN, at, true, shift);
    }
    void Drag(const wxPoint& at, bool shift = false) { SendMouse(m_canvas, wxEVT_MOTION, at, true, shift); }
    void Hover(const wxPoint& at) { SendMouse(m_canvas, wxEVT_MOTION, at, false); }
    void Release(const wxPoint& at, bool shift = false)
    {
        SendMouse(m_canvas, wxEVT_LEFT_UP, at, false, shift);
    }
    // (-5, -5) lies outside the client area, and the button is still reported held, as when the
    // pointer leaves in the middle of a drag.
    void Leave() { SendMouse(m_canvas, wxEVT_LEAVE_WINDOW, wxPoint(-5, -5), true); }

    // A press, a drag in a few steps and a release.
    void DragFromTo(const wxPoint& from, const wxPoint& to, bool shift = false)
    {
        Press(from, shift);
        // Multiplying before dividing keeps the integer steps from drifting, so the fourth step
        // lands exactly on the release point: from (200, 300) to (860, 450) the motions go to
        // (365, 337), (530, 375), (695, 412) and (860, 450).
        for (int step = 1; step <= 4; ++step)
            Drag(from + (to - from) * step / 4, shift);
        Release(to, shift);
    }
    void Click(const wxPoint& at)
    {
        // No motion event comes between the two, which the tests on clicks and on a press and
        // release without motion rely on.
        Press(at);
        Release(at);
    }

    // Whether the canvas kept the key for itself (true) or let it go on to the toolkit.
    bool Key(int code, bool ctrl = false)
    {
        // Only a key-down is sent, with no char event after it; ProcessEvent returns true when a
        // handler took the event without skipping it, and that is what the boolean reports.
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.SetEventObject(m_canvas);
        event.m_keyCode = code;
        event.SetControlDown(ctrl);
        return m_canvas->GetEventHandler()->ProcessEvent(event);
    }

    // ---- The model

    Shape* AddRect(const wxPoint& centre, const wxString& text = wxString())
    {
        // The shape goes straight into the canvas list: no tool runs, no moment is stored and the
        // model is not marked modified. Its rect starts 90 left and 67 above its centre, so one at
        // (200, 200) has its rect at (110, 133).
        Shape* shape = new Shape(centre, STYLE_RECTANGLE, m_canvas);
        shape->m_text = text;
        m_canvas->m_shapes.push_back(shape);
        return shape;
    }
    Hex* AddHex(const wxPoint& centre, int style)
    {
        // Like AddRect, bypasses the tools; the style picks pointy or flat.
        Hex* hex = new Hex(centre, style, m_canvas);
        m_canvas->m_shapes.push_back(hex);
        return hex;
    }
    Line* AddLine(const wxPoint& start, const wxPoint& end)
    {
        // A free line added without a tool; its two ends are the handles the line tests grab.
        Line* line = new Line(start, end, m_canvas);
        m_canvas->m_shapes.push_back(line);
        return line;
    }
    Cluster* AddCluster(const wxRect& rect)
    {
        // Clusters live in their own list, apart from m_shapes. The cluster is made at the rect's
        // corner, initialised, and only then given the full size; it starts with no members.
        Cluster* cluster = new Cluster(rect.GetPosition(), CLUSTER_RECTANGLE, m_canvas);
        cluster->Init();
        cluster->SetRect(rect.x, rect.y, rect.width, rect.height);
        m_canvas->m_clusters.push_back(cluster);
        return cluster;
    }
    Arrow* Join(Shape* from, Shape* to)
    {
        Arrow* arrow = new Arrow(from, to, ARROW_STRAIGHT);
        // The arrow's canvas is set by hand after construction, since the constructor used here
        // takes only the two ends and the style.
        arrow->m_canvas = m_canvas;
        m_canvas->m_arrows.push_back(arrow);
        return arrow;
    }

    // Undo moments stored so far. The creation and colour tests cap their expectation at ten, the
    // most the history is expected to hold.
    std::size_t Snapshots() const { return m_canvas->m_undoHistory.size(); }
    // Field 0 of the status bar, where the hover and tool hints appear.
    wxString Status() const { return m_frame->m_statusBar->GetStatusText(0); }

    VelunarFrame* m_frame = nullptr;
    VelunarCanvas* m_canvas = nullptr;
};

// ---- Creating elements with their tools

TEST_F(CanvasInputTest, EachCreationToolMakesItsElementWhereClicked)
{
    struct Case
    {
        int tool;
        const char* kind;
        int style;
    };
    // Two tools share the RECTANGLE kind and differ only in style, so kind and style are checked
    // separately.
    const Case cases[] = {
        {ID_CIRCLE, "CIRCLE", 0},
        {ID_RECTANGLE, "RECTANGLE", STYLE_RECTANGLE},
        {ID_HEXAGON, "HEX", HEX_POINTY},
        {ID_FLATHEXAGON, "FLATHEX", HEX_FLAT},
        {ID_ROUNDEDRECT, "RECTANGLE", STYLE_ROUNDEDRECT},
    };
    // Something far away, so that the snapshot before the first element has a model to copy.
    AddRect(wxPoint(1500, 1500));
    for (const Case& c : cases)
    {
        m_canvas->SetTool(c.tool);
        // Reset per case so that each tool's click has to mark the model itself.
        m_canvas->m_isModified = false;
        const std::size_t shapes = m_canvas->m_shapes.size();
        const std::size_t before = Snapshots();
        // Each case clicks the same point; the element made by the previous case is deleted at the
        // end of the loop, so the press lands on empty canvas instead of selecting it.
        const wxPoint at(400, 300);
        Click(at);
        ASSERT_EQ(m_canvas->m_shapes.size(), shapes + 1) << c.kind;
        Shape* made = m_canvas->m_shapes.back();
        EXPECT_EQ(made->m_objName, c.kind);
        EXPECT_EQ(made->m_style, c.style) << c.kind;
        // Both the shape's own hit test and its bounding rect must contain the click point,
        // showing it was built around the press.
        EXPECT_TRUE(made->HitTest(at)) << c.kind;
        EXPECT_TRUE(made->m_rect.Contains(at)) << c.kind;
        EXPECT_TRUE(m_canvas->m_isModified) << c.kind;
        // One moment, stored at the press: the model before the element.
        EXPECT_EQ(Snapshots(), std::min<std::size_t>(before + 1, 10)) << c.kind;
        // The same tool on the new element only selects it.
        Click(at);
        EXPECT_EQ(m_canvas->m_shapes.size(), shapes + 1) << c.kind;
        EXPECT_EQ(m_canvas->m_selection, std::vector<Shape*>{made}) << c.kind;
        // Removing it keeps the next case's click off it and the list at the far rectangle plus
        // one new element.
        m_canvas->DeleteShape(made);
    }
}

TEST_F(CanvasInputTest, PressIsConvertedToModelCoordinates)
{
    // At zoom 2 a window point halves into model space: the click at (400, 300) makes a hexagon
    // centred on (200, 150).
    m_canvas->SetZoom(2.0);
    m_canvas->SetTool(ID_HEXAGON);
    Click(wxPoint(400, 300));
    ASSERT_EQ(m_canvas->m_shapes.size(), 1u);
    EXPECT_EQ(m_canvas->m_shapes[0]->GetCenter(), wxPoint(200, 150));

    m_canvas->SetZoom(1.0);
    // The expectation reads the actual view start and scroll unit rather than assuming (5, 3) and
    // 16; unclamped, the click at (400, 300) lands at (480, 348) in the model.
    m_canvas->Scroll(5, 3); // 16 pixels per unit
    const wxPoint start = m_canvas->GetViewStart();
    int ux = 0, uy = 0;
    m_canvas->GetScrollPixelsPerUnit(&ux, &uy);
    Click(wxPoint(400, 300));
    ASSERT_EQ(m_canvas->m_shapes.size(), 2u);
    EXPECT_EQ(m_canvas->m_shapes[1]->GetCenter(), wxPoint(400 + start.x * ux, 300 + start.y * uy));
}

TEST_F(CanvasInputTest, TitleToolOpensTheEditor)
{
    AddRect(wxPoint(1500, 1500));
    m_canvas->SetTool(ID_TITLE);
    const std::size_t before = Snapshots();
    // Anything that asks InputState for the pointer gets the screen point of the press, so a
    // pointer read and the event agree.
    InputState::SetPositionReader([this] { return m_canvas->ClientToScreen(wxPoint(300, 200)); });
    Press(wxPoint(300, 200));
    EXPECT_TRUE(m_canvas->m_isEditingText);
    ASSERT_NE(m_canvas->m_textCtrl, nullptr);
    // Nothing lies under the press, so the editor is for a new title, not for an existing
    // element's text.
    EXPECT_EQ(m_canvas->m_editedShape, nullptr);
    // The moment before the title is stored when editing ends with a text.
    EXPECT_EQ(Snapshots(), before);
    Release(wxPoint(300, 200));
    // ChangeValue sets the editor's text without sending a text-change event.
    m_canvas->m_textCtrl->ChangeValue("title");
    // Ending with a non-empty text stores the one moment that the press did not.
    m_canvas->EndTextEdit();
    EXPECT_EQ(Snapshots(), before + 1);

    // A press ends the open editor, which also goes back to the selection tool; on an element, the title tool
    // edits its text.
    Shape* shape = AddRect(wxPoint(700, 500), "idea");
    m_canvas->SetTool(ID_TITLE);
    Press(wxPoint(700, 500));
    EXPECT_EQ(m_canvas->m_editedShape, shape);
    EXPECT_TRUE(m_canvas->m_isEditingText);
    Release(wxPoint(700, 500));
    // Ending with the text unchanged leaves the element's text as it was.
    m_canvas->EndTextEdit();
    EXPECT_EQ(shape->m_text, "idea");
}

// ---- The selection tool

TEST_F(CanvasInputTest, ClickSelectsAloneAndDragMovesIt)
{
    Shape* a = AddRect(wxPoint(200, 200));
    Shape* b = AddRect(wxPoint(600, 200));
    // B is selected first so the press on a can show that a plain click replaces the selection
    // instead of adding to it.
    m_canvas->Select(b);
    const wxRect before = a->m_rect;
    const std::size_t snapshots = Snapshots();
    Press(wxPoint(200, 200));
    EXPECT_EQ(m_canvas->m_selection, std::vector<Shape*>{a});
    EXPECT_FALSE(b->m_isSelected);
    EXPECT_TRUE(m_canvas->HasCapture());
    EXPECT_TRUE(m_canvas->m_isDragging);
    // Brought to the front: drawn last.
    EXPECT_EQ(m_canvas->m_shapes.back(), a);
    // The press alone stores no moment; the drag's single moment shows up only once the release is
    // in.
    EXPECT_EQ(Snapshots(), snapshots);
    Drag(wxPoint(215, 210));
    Drag(wxPoint(230, 220));
    Release(wxPoint(230, 220));
    // Two motions of (15, 10) each: the rect moves by their sum, (30, 20), and keeps its size.
    EXPECT_EQ(a->m_rect, wxRect(before.x + 30, before.y + 20, before.width, before.height));
    // B, unselected, stays at its starting rect, its centre less 90 and 67.
    EXPECT_EQ(b->m_rect.GetPosition(), wxPoint(510, 133));
    EXPECT_TRUE(m_canvas->m_isModified);
    EXPECT_FALSE(m_canvas->m_isDragging);
    EXPECT_EQ(m_canvas->m_draggedShape, nullptr);
    EXPECT_FALSE(m_canvas->HasCapture());
    EXPECT_EQ(Snapshots(), snapshots + 1);
    EXPECT_EQ(m_canvas->m_selection, std::vector<Shape*>{a});
}

TEST_F(CanvasInputTest, AltClickAddsAndTheSelectionMovesTogether)
{
    Shape* a = AddRect(wxPoint(200, 200));
    Shape* b = AddRect(wxPoint(600, 200));
    Shape* c = AddRect(wxPoint(200, 600));
    Click(wxPoint(200, 200));
    // Alt comes from the test support's state rather than from the mouse event, and stays down for
    // the rest of the test unless cleared.
    SetAltDown(true);
    Press(wxPoint(600, 200));
    EXPECT_EQ(m_canvas->m_selection, (std::vector<Shape*>{a, b}));
    EXPECT_TRUE(a->m_isSelected && b->m_isSelected);
    Drag(wxPoint(610, 200));
    Drag(wxPoint(620, 240));
    Release(wxPoint(620, 240));
    // Pressed at (600, 200) and released at (620, 240): every selected shape moves by (20, 40)
    // from its starting corner, while c, unselected, stays.
    EXPECT_EQ(a->m_rect.GetPosition(), wxPoint(110 + 20, 133 + 40));
    EXPECT_EQ(b->m_rect.GetPosition(), wxPoint(510 + 20, 133 + 40));
    EXPECT_EQ(c->m_rect.GetPosition(), wxPoint(110, 533));

    // Alt on an element already selected keeps a single entry.
    Press(wxPoint(220, 240));
    Release(wxPoint(220, 240));
    EXPECT_EQ(std::count(m_canvas->m_selection.begin(), m_canvas->m_selection.end(), a), 1);
}

TEST_F(CanvasInputTest, DraggingALineEndMovesOnlyThatEnd)
{
    struct Case
    {
        wxPoint press;
        wxPoint start;
        wxPoint end;
    };
    // Each case presses a different part of the same line and drags by (40, 80) in two steps: a
    // handle moves only its own end, the middle moves both.
    const Case cases[] = {
        {{100, 100}, {140, 180}, {400, 100}}, // start handle
        {{400, 100}, {100, 100}, {440, 180}}, // end handle
        {{250, 100}, {140, 180}, {440, 180}}, // the middle moves the whole line
    };
    for (const Case& c : cases)
    {
        // Each case starts from a fresh line at the same place, on an emptied canvas list.
        m_canvas->DeleteElements(m_canvas->m_shapes);
        Line* line = AddLine(wxPoint(100, 100), wxPoint(400, 100));
        Press(c.press);
        ASSERT_EQ(m_canvas->m_draggedShape, line);
        Drag(c.press + wxPoint(20, 40));
        Drag(c.press + wxPoint(40, 80));
        Release(c.press + wxPoint(40, 80));
        EXPECT_EQ(line->m_start, c.start) << c.press.x;
        EXPECT_EQ(line->m_end, c.end) << c.press.x;
        // The handle marker is back at zero after the release, whichever part was grabbed.
        EXPECT_EQ(m_canvas->m_dragLineEnd, 0);
    }
}

TEST_F(CanvasInputTest, RubberBandSelectsTheSameEitherWay)
{
    // Against the band from (150, 150) to (850, 850): both inside rectangles fit wholly, partly
    // spans 810 to 990 across and crosses the band's edge, the line and the cluster (200 to 500 by
    // 600 to 800) are inside, and the last rectangle's centre at 900 down lies below the band.
    Shape* inside1 = AddRect(wxPoint(300, 300));
    Shape* inside2 = AddRect(wxPoint(600, 400));
    Shape* partly = AddRect(wxPoint(900, 300));
    Line* line = AddLine(wxPoint(250, 500), wxPoint(700, 520));
    Cluster* cluster = AddCluster(wxRect(200, 600, 300, 200));
    AddRect(wxPoint(300, 900));
    // The same rectangle dragged from each of its corners, so the band must be normalised before
    // elements are tested against it.
    const std::vector<std::pair<wxPoint, wxPoint>> bands = {
        {{150, 150}, {850, 850}}, // top-left to bottom-right
        {{850, 850}, {150, 150}}, // bottom-right to top-left
        {{850, 150}, {150, 850}},
        {{150, 850}, {850, 150}},
    };
    for (const auto& band : bands)
    {
        m_canvas->Deselect(nullptr);
        Press(band.first);
        EXPECT_TRUE(m_canvas->m_isRubberBanding);
        EXPECT_EQ(m_canvas->m_shownStockCursor, wxCURSOR_CROSS);
        Drag((band.first + band.second) / 2);
        Drag(band.second);
        Release(band.second);
        std::vector<Shape*> selected = m_canvas->m_selection;
        std::sort(selected.begin(), selected.end());
        std::vector<Shape*> expected = {inside1, inside2, line, cluster};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(selected, expected) << band.first.x << "," << band.first.y;
        EXPECT_FALSE(partly->m_isSelected);
        EXPECT_FALSE(m_canvas->m_isRubberBanding);
        EXPECT_FALSE(m_canvas->HasCapture());
        // The band's start point is cleared once the band is done.
        EXPECT_EQ(m_canvas->m_startPoint, wxPoint(0, 0));
    }
}

TEST_F(CanvasInputTest, PanningMovesTheView)
{
    m_canvas->SetPanTool();
    // Scrolled in first so the view has room to move back towards the origin.
    m_canvas->Scroll(20, 20);
    const wxPoint start = m_canvas->GetViewStart();
    Press(wxPoint(500, 400));
    EXPECT_TRUE(m_canvas->m_isPanning);
    EXPECT_TRUE(m_canvas->HasCapture());
    Drag(wxPoint(500 + 160, 400 + 80));
    // At 16 pixels per scroll unit, a drag of (160, 80) moves the view start back by (10, 5)
    // units: the content follows the pointer.
    EXPECT_EQ(m_canvas->GetViewStart(), start - wxPoint(10, 5));
    Release(wxPoint(660, 480));
    EXPECT_FALSE(m_canvas->m_isPanning);
    EXPECT_FALSE(m_canvas->HasCapture());
    // Panning creates nothing.
    EXPECT_TRUE(m_canvas->m_shapes.empty());
}

// ---- Dropping into clusters and dragging out

TEST_F(CanvasInputTest, FreeShapeDroppedOntoClusterBecomesMember)
{
    // The cluster spans 500 to 1000 across and 100 to 550 down. Dragged by (660, 150), free's rect
    // goes from (110, 233) to (770, 383), inside it.
    Cluster* cluster = AddCluster(wxRect(500, 100, 500, 450));
    Shape* member = AddRect(wxPoint(650, 250));
    cluster->AddShape(member);
    Shape* free = AddRect(wxPoint(200, 300));
    DragFromTo(wxPoint(200, 300), wxPoint(860, 450));
    // The shape changes list, out of the canvas list and into the cluster's, with its owner fields
    // set to match.
    EXPECT_FALSE(Holds(m_canvas->m_shapes, free));
    EXPECT_TRUE(Holds(cluster->m_shapes, free));
    EXPECT_EQ(free->m_parentCluster, cluster);
    EXPECT_TRUE(free->m_isClustered);
    // A drop into a cluster clears the selection.
    EXPECT_TRUE(m_canvas->m_selection.empty());
    EXPECT_TRUE(cluster->m_rect.Contains(free->m_rect));

    // Dropped on empty canvas, a shape stays free and selected.
    Shape* other = AddRect(wxPoint(200, 700));
    // (250, 800) is outside the cluster, so other stays free.
    DragFromTo(wxPoint(200, 700), wxPoint(250, 800));
    EXPECT_TRUE(Holds(m_canvas->m_shapes, other));
    EXPECT_EQ(m_canvas->m_selection, std::vector<Shape*>{other});

    // Dropped on another free shape: nothing joins, everything is deselected.
    Shape* third = AddRect(wxPoint(1200, 800));
    // The press at (250, 800) is other's new centre, and the release is on third's centre.
    DragFromTo(wxPoint(250, 800), wxPoint(1200, 800));
    EXPECT_TRUE(Holds(m_canvas->m_shapes, other));
    EXPECT_TRUE(Holds(m_canvas->m_shapes, third));
    EXPECT_TRUE(m_canvas->m_selection.empty());
}

TEST_F(CanvasInputTest, MemberDraggedOutLeavesItsClusterAndCanJoinAnother)
{
    Cluster* a = AddCluster(wxRect(100, 100, 400, 400));
    Shape* m1 = AddRect(wxPoint(200, 200));
    Shape* m2 = AddRect(wxPoint(350, 350));
    // A third member stays, so that the cluster never empties (an empty cluster's refit asks the user).
    Shape* m3 = AddRect(wxPoint(380, 180));
    a->AddShape(m1);
    a->AddShape(m2);
    a->AddShape(m3);
    Cluster* b = AddCluster(wxRect(900, 100, 400, 400));
    Shape* b1 = AddRect(wxPoint(1000, 200));
    b->AddShape(b1);

    // Out to empty canvas: free again.
    DragFromTo(wxPoint(200, 200), wxPoint(200, 800));
    EXPECT_TRUE(Holds(m_canvas->m_shapes, m1));
    EXPECT_FALSE(Holds(a->m_shapes, m1));
    EXPECT_FALSE(m1->m_isClustered);
    EXPECT_EQ(m1->m_parentCluster, nullptr);

    // Out of A onto B: one owner, B.
    const wxPoint m2Centre = m2->m_rect.GetPosition() + wxPoint(90, 67);
    // (1150, 420) lies inside b, which spans 900 to 1300 across and 100 to 500 down.
    DragFromTo(m2Centre, wxPoint(1150, 420));
    EXPECT_TRUE(Holds(b->m_shapes, m2));
    EXPECT_FALSE(Holds(a->m_shapes, m2));
    EXPECT_FALSE(Holds(m_canvas->m_shapes, m2));
    EXPECT_EQ(m2->m_parentCluster, b);
    EXPECT_EQ(a->m_shapes, std::vector<Shape*>{m3});
}

// A drop into a cluster and a drag out of one are one step each, although the cluster's refit would store a
// moment of its own halfway.
TEST_F(CanvasInputTest, DropsAndDragsOutAreOneStepEach)
{
    Cluster* cluster = AddCluster(wxRect(500, 100, 700, 450));
    Shape* m1 = AddRect(wxPoint(650, 250));
    Shape* m2 = AddRect(wxPoint(900, 250));
    cluster->AddShape(m1);
    cluster->AddShape(m2);
    AddRect(wxPoint(200, 300), "free");
    // Undo and Redo rebuild the model, so these read the lists through the canvas at each call
    // rather than through pointers taken above.
    const auto freeShapes = [this] { return m_canvas->m_shapes.size(); };
    const auto members = [this] { return m_canvas->m_clusters.at(0)->m_shapes.size(); };

    std::size_t before = Snapshots();
    DragFromTo(wxPoint(200, 300), wxPoint(860, 450));
    ASSERT_EQ(members(), 3u);
    // Leaving the canvas list, joining the cluster and the cluster's refit count as one undo step.
    EXPECT_EQ(Snapshots(), before + 1);
    m_canvas->Undo();
    ASSERT_EQ(members(), 2u);
    ASSERT_EQ(freeShapes(), 1u);
    EXPECT_EQ(m_canvas->m_shapes[0]->GetCenter(), wxPoint(200, 300));
    m_canvas->Redo();
    ASSERT_EQ(members(), 3u);

    // Taken after Redo, from the rebuilt cluster.
    const Shape* out = m_canvas->m_clusters[0]->m_shapes[0];
    before = Snapshots();
    DragFromTo(out->GetCenter(), wxPoint(200, 800));
    ASSERT_EQ(members(), 2u);
    EXPECT_EQ(Snapshots(), before + 1);
    m_canvas->Undo();
    EXPECT_EQ(members(), 3u);
    // Undoing the drag-out puts the shape back into the cluster, and the canvas list is empty
    // again because the free shape had joined.
    EXPECT_TRUE(m_canvas->m_shapes.empty());
}

TEST_F(CanvasInputTest, DropNeverGivesAnElementTwoOwners)
{
    // B overlaps A and comes first, so a point inside both finds B.
    Cluster* b = AddCluster(wxRect(350, 100, 500, 500));
    Cluster* a = AddCluster(wxRect(100, 100, 500, 500));
    Shape* member = AddRect(wxPoint(250, 300));
    a->AddShape(member);

    // Released inside A (it never left) over B.
    DragFromTo(wxPoint(250, 300), wxPoint(400, 320));
    EXPECT_TRUE(Holds(a->m_shapes, member));
    EXPECT_FALSE(Holds(b->m_shapes, member));
    EXPECT_EQ(member->m_parentCluster, a);
    EXPECT_FALSE(Holds(m_canvas->m_shapes, member));

    // An arrow dragged onto a cluster stays in the arrow list.
    Shape* s1 = AddRect(wxPoint(1100, 800));
    Shape* s2 = AddRect(wxPoint(1500, 800));
    Arrow* arrow = Join(s1, s2);
    // The press at (1300, 800) is midway between the two centres, on the arrow; the release at
    // (700, 500) lies in b only, since a ends at 600 across.
    DragFromTo(wxPoint(1300, 800), wxPoint(700, 500));
    EXPECT_TRUE(std::find(m_canvas->m_arrows.begin(), m_canvas->m_arrows.end(), arrow) !=
                m_canvas->m_arrows.end());
    EXPECT_FALSE(Holds(a->m_shapes, arrow));
    EXPECT_FALSE(Holds(b->m_shapes, arrow));

    // A cluster dropped onto another is not nested.
    Cluster* c = AddCluster(wxRect(1000, 1200, 300, 300));
    // (1020, 1220) is inside c near its corner; the release point lies in both a and b.
    DragFromTo(wxPoint(1020, 1220), wxPoint(700, 500));
    EXPECT_EQ(m_canvas->m_clusters.size(), 3u);
    EXPECT_FALSE(c->m_isClustered);
    EXPECT_FALSE(Holds(a->m_shapes, c));
    EXPECT_FALSE(Holds(b->m_shapes, c));
    EXPECT_FALSE(m_canvas->m_isDragging);
    EXPECT_FALSE(m_canvas->HasCapture());
}

// ---- Connectors and free lines

TEST_F(CanvasInputTest, ConnectorToolsJoinTwoElements)
{
    struct Case
    {
        int tool;
        int style;
    };
    const Case cases[] = {
        {ID_STRAIGHTARROW, ARROW_STRAIGHT}, {ID_STAIRSARROW, ARROW_STAIRS}, {ID_CURVEDARROW, ARROW_CURVE}};
    // Rects from (110, 133) and (510, 433); the press and release use their centres.
    Shape* a = AddRect(wxPoint(200, 200));
    Shape* b = AddRect(wxPoint(600, 500));
    for (const Case& c : cases)
    {
        m_canvas->SetTool(c.tool);
        const std::size_t arrows = m_canvas->m_arrows.size();
        const std::size_t before = Snapshots();
        // Pressing the source with a connector tool takes the capture and marks the source as
        // dragged, though it does not move.
        Press(wxPoint(200, 200));
        EXPECT_TRUE(m_canvas->HasCapture());
        EXPECT_EQ(m_canvas->m_draggedShape, a);
        Drag(wxPoint(400, 350));
        // The source stays where it is while the connector is drawn.
        EXPECT_EQ(a->m_rect.GetPosition(), wxPoint(110, 133));
        Drag(wxPoint(600, 500));
        Release(wxPoint(600, 500));
        ASSERT_EQ(m_canvas->m_arrows.size(), arrows + 1);
        Arrow* arrow = m_canvas->m_arrows.back();
        EXPECT_EQ(arrow->m_from, a);
        EXPECT_EQ(arrow->m_to, b);
        EXPECT_EQ(arrow->m_arrowStyle, c.style);
        EXPECT_EQ(arrow->m_canvas, m_canvas);
        // The new arrow is also listed on its source.
        EXPECT_TRUE(std::find(a->m_arrows.begin(), a->m_arrows.end(), arrow) != a->m_arrows.end());
        EXPECT_TRUE(m_canvas->m_isModified);
        // One moment, the model before the new arrow.
        EXPECT_EQ(Snapshots(), std::min<std::size_t>(before + 1, 10));
        EXPECT_FALSE(m_canvas->HasCapture());
        EXPECT_EQ(m_canvas->m_draggedShape, nullptr);
        EXPECT_FALSE(m_canvas->m_isDragging);
    }
}

TEST_F(CanvasInputTest, ConnectorReleasedOverNothingOrItsSource)
{
    Shape* a = AddRect(wxPoint(200, 200));
    m_canvas->SetTool(ID_STRAIGHTARROW);
    // Released far from any element: no arrow.
    DragFromTo(wxPoint(200, 200), wxPoint(800, 800));
    EXPECT_TRUE(m_canvas->m_arrows.empty());
    // Released on the source itself: no arrow either.
    DragFromTo(wxPoint(200, 200), wxPoint(210, 205));
    EXPECT_TRUE(m_canvas->m_arrows.empty());

    // A source lying on a cluster joins the cluster beneath it.
    Cluster* cluster = AddCluster(wxRect(50, 50, 400, 400));
    m_canvas->BringToFront(a);
    // The release lies on a and on the cluster under it; a is not a target for itself, so the
    // connector ends on the cluster.
    DragFromTo(wxPoint(200, 200), wxPoint(210, 205));
    ASSERT_EQ(m_canvas->m_arrows.size(), 1u);
    EXPECT_EQ(m_canvas->m_arrows[0]->m_from, a);
    EXPECT_EQ(m_canvas->m_arrows[0]->m_to, cluster);
    EXPECT_FALSE(m_canvas->HasCapture());
}

TEST_F(CanvasInputTest, ConnectorsNeverEndOnAConnector)
{
    Shape* a = AddRect(wxPoint(200, 200));
    Shape* b = AddRect(wxPoint(800, 200));
    Shape* c = AddRect(wxPoint(500, 600));
    Arrow* existing = Join(a, b);
    // A point on the existing arrow, away from both its ends.
    wxPoint onArrow(-1, -1);
    // Scans between the two rectangles (a ends at 290 across, b starts at 710) for the first point
    // the canvas reports as the arrow; the loop conditions stop once one is found.
    for (int x = 350; x <= 650 && onArrow.x < 0; ++x)
        for (int y = 150; y <= 250 && onArrow.x < 0; ++y)
            if (m_canvas->HitTest(wxPoint(x, y)) == existing)
                onArrow = wxPoint(x, y);
    ASSERT_GE(onArrow.x, 0);

    for (const int tool : {ID_STRAIGHTARROW, ID_STAIRSARROW, ID_CURVEDARROW})
    {
        SCOPED_TRACE(tool);
        m_canvas->SetTool(tool);
        // Released over the arrow.
        DragFromTo(wxPoint(500, 600), onArrow);
        // Pressed on the arrow and released on an element.
        DragFromTo(onArrow, wxPoint(500, 600));
        // After both attempts with this tool the existing arrow is still the only one.
        EXPECT_EQ(m_canvas->m_arrows, ArrowList{existing});
        EXPECT_FALSE(m_canvas->m_isDragging);
        EXPECT_FALSE(m_canvas->HasCapture());
        EXPECT_EQ(m_canvas->m_draggedShape, nullptr);
    }
    // Every stored moment holds the one arrow only.
    for (const ModelSnapshot& moment : m_canvas->m_undoHistory)
        EXPECT_LE(moment.ArrowCount(), 1u);
    // Elements still join as before.
    m_canvas->SetTool(ID_STRAIGHTARROW);
    // From c's centre to b's centre.
    DragFromTo(wxPoint(500, 600), wxPoint(800, 200));
    ASSERT_EQ(m_canvas->m_arrows.size(), 2u);
    EXPECT_EQ(m_canvas->m_arrows[1]->m_from, c);
    EXPECT_EQ(m_canvas->m_arrows[1]->m_to, b);
}

TEST_F(CanvasInputTest, APressAndAReleaseAloneMarkTheModelModified)
{
    // No motion between: only the creation itself can mark the model.
    Shape* a = AddRect(wxPoint(200, 200));
    Shape* b = AddRect(wxPoint(700, 200));
    m_canvas->SetTool(ID_STRAIGHTARROW);
    m_canvas->m_isModified = false;
    // Press and release at different points with no motion event between.
    Press(wxPoint(200, 200));
    Release(wxPoint(700, 200));
    ASSERT_EQ(m_canvas->m_arrows.size(), 1u);
    EXPECT_EQ(m_canvas->m_arrows[0]->m_from, a);
    EXPECT_EQ(m_canvas->m_arrows[0]->m_to, b);
    EXPECT_TRUE(m_canvas->m_isModified);

    m_canvas->SetTool(ID_LINE);
    m_canvas->m_isModified = false;
    // The line tool also creates on release alone; the canvas then holds the two rectangles and
    // the line.
    Press(wxPoint(100, 600));
    Release(wxPoint(400, 650));
    ASSERT_EQ(m_canvas->m_shapes.size(), 3u);
    EXPECT_EQ(m_canvas->m_shapes.back()->m_objName, "LINE");
    EXPECT_TRUE(m_canvas->m_isModified);
}

TEST_F(CanvasInputTest, FreeLineToolWithAndWithoutShift)
{
    struct Case
    {
        wxPoint from;
        wxPoint to;
        bool shift;
        wxPoint end;
    };
    // With Shift, the larger of the across and down distances wins: (100, 100) to (200, 130) is
    // 100 across against 30 down, so the end keeps the start's y and lands on (200, 100). Equal
    // distances go vertical.
    const Case cases[] = {
        {{100, 100}, {200, 130}, true, {200, 100}},  // more across than down: horizontal
        {{100, 100}, {130, 300}, true, {100, 300}},  // vertical
        {{300, 300}, {200, 250}, true, {200, 300}},  // leftwards
        {{100, 100}, {200, 130}, false, {200, 130}}, // free
        {{150, 150}, {150, 150}, true, {150, 150}},  // a Shift-click
        // Equal distances across and down: vertical, in every direction.
        {{300, 300}, {330, 330}, true, {300, 330}},
        {{300, 300}, {270, 330}, true, {300, 330}},
        {{300, 300}, {330, 270}, true, {300, 270}},
        {{300, 300}, {270, 270}, true, {300, 270}},
    };
    for (const Case& c : cases)
    {
        // Each case draws on an empty canvas so the new line is the only element.
        m_canvas->DeleteElements(m_canvas->m_shapes);
        m_canvas->SetTool(ID_LINE);
        Press(c.from, c.shift);
        // Pressing with the line tool puts this hint in the status bar, Shift or not.
        EXPECT_EQ(Status(), "Press SHIFT and drag mouse to get Horizontal or vertical line");
        EXPECT_TRUE(m_canvas->m_isDragging);
        // No paint runs between the motions: the end must not depend on one.
        Drag((c.from + c.to) / 2, c.shift);
        Drag(c.to, c.shift);
        Release(c.to, c.shift);
        ASSERT_EQ(m_canvas->m_shapes.size(), 1u);
        const Line* line = dynamic_cast<const Line*>(m_canvas->m_shapes[0]);
        ASSERT_NE(line, nullptr);
        // The start stays where the press was; only the end is constrained.
        EXPECT_EQ(line->m_start, c.from);
        EXPECT_EQ(line->m_end, c.end) << c.to.x << "," << c.to.y << " shift " << c.shift;
        EXPECT_FALSE(m_canvas->m_isDragging);
        EXPECT_FALSE(m_canvas->HasCapture());
        // The line tool's cross cursor is back after the release.
        EXPECT_EQ(m_canvas->m_shownStockCursor, wxCURSOR_CROSS);
    }
}

// ---- Other tools on an element

TEST_F(CanvasInputTest, DeleteUnclusterAndColourTools)
{
    Shape* a = AddRect(wxPoint(200, 200));
    Shape* b = AddRect(wxPoint(600, 200));
    Cluster* cluster = AddCluster(wxRect(100, 500, 400, 300));
    Shape* member = AddRect(wxPoint(250, 650));
    cluster->AddShape(member);

    m_canvas->SetTool(ID_DELETE);
    // The delete tool removes a on a single click and marks the model.
    Click(wxPoint(200, 200));
    EXPECT_FALSE(Holds(m_canvas->m_shapes, a));
    EXPECT_TRUE(m_canvas->m_isModified);

    m_canvas->SetTool(ID_UNCLUSTER);
    // Unclustering a free shape leaves it in place.
    Click(wxPoint(600, 200));
    EXPECT_TRUE(Holds(m_canvas->m_shapes, b));
    // The cluster spans 100 to 500 across and 500 to 800 down; the member's rect ends at 340
    // across, so this point hits the cluster alone.
    Click(wxPoint(450, 750)); // on the cluster, away from its member
    EXPECT_TRUE(m_canvas->m_clusters.empty());

    // Recolouring: the clicked element and those already selected, one moment before the new colours, and the
    // model is marked modified.
    Shape* c = AddRect(wxPoint(1000, 200));
    // The canvas's current fill and text colours are what the colour tools apply.
    m_canvas->m_shapeFillColor = wxColour(10, 200, 30);
    m_canvas->m_textColor = wxColour(200, 0, 100);
    m_canvas->SetTool(ID_SELECTION);
    Click(wxPoint(1000, 200));
    m_canvas->SetTool(ID_SHAPECOLOUR);
    // Alt makes the clicked element join c in the selection, and both take the fill colour.
    SetAltDown(true);
    m_canvas->m_isModified = false;
    const std::size_t before = Snapshots();
    Click(wxPoint(600, 200));
    EXPECT_EQ(b->m_fillColor, wxColour(10, 200, 30));
    EXPECT_EQ(c->m_fillColor, wxColour(10, 200, 30));
    EXPECT_EQ(Snapshots(), std::min<std::size_t>(before + 1, 10));
    EXPECT_TRUE(m_canvas->m_isModified);
    // B was clicked with Alt but is listed once.
    EXPECT_EQ(std::count(m_canvas->m_selection.begin(), m_canvas->m_selection.end(), b), 1);

    SetAltDown(false);
    m_canvas->SetTool(ID_TEXTCOLOUR);
    m_canvas->m_isModified = false;
    // Without Alt only the clicked element takes the text colour; b keeps a different one.
    Click(wxPoint(1000, 200));
    EXPECT_EQ(c->m_textColor, wxColour(200, 0, 100));
    EXPECT_NE(b->m_textColor, wxColour(200, 0, 100));
    EXPECT_TRUE(m_canvas->m_isModified);
}

// The link and note tools act on the last selected element; it is there once, whatever was selected before.
class SelectionAtDialog : public wxExpectModalBase<LinkDlg, SelectionAtDialog>
{
public:
    // The reference lets the hook, whose OnInvoked is const, hand the selection back to the test.
    explicit SelectionAtDialog(std::vector<Shape*>& seen) : m_seen(seen) {}

protected:
    // Runs in place of showing the dialog: it records the canvas's selection as it stands when the
    // dialog opens, and cancels so nothing is linked.
    int OnInvoked(LinkDlg* dialog) const override
    {
        // The static_cast takes the dialog's parent to be the canvas.
        m_seen = static_cast<VelunarCanvas*>(dialog->GetParent())->m_selection;
        return wxID_CANCEL;
    }

private:
    std::vector<Shape*>& m_seen;
};

class NoteSelectionAtDialog : public wxExpectModalBase<NoteDlg, NoteSelectionAtDialog>
{
public:
    // The same as SelectionAtDialog, for the note dialog.
    explicit NoteSelectionAtDialog(std::vector<Shape*>& seen) : m_seen(seen) {}

protected:
    int OnInvoked(NoteDlg* dialog) const override
    {
        m_seen = static_cast<VelunarCanvas*>(dialog->GetParent())->m_selection;
        return wxID_CANCEL;
    }

private:
    std::vector<Shape*>& m_seen;
};

class CanvasLinkToolTest : public CanvasInputTest
{
public:
    // Selects s and r with Alt, then Alt-clicks s again with the tool.
    void SelectTwiceWith(int tool)
    {
        // Starts from the selection tool and an empty selection, Alt-clicks s and r, then
        // Alt-clicks s again with the tool under test, so s is already selected at that click.
        m_canvas->SetTool(ID_SELECTION);
        m_canvas->Deselect(nullptr);
        SetAltDown(true);
        Click(wxPoint(200, 200));
        Click(wxPoint(600, 200));
        ASSERT_EQ(m_canvas->m_selection, (std::vector<Shape*>{m_s, m_r}));
        m_canvas->SetTool(tool);
        Click(wxPoint(200, 200));
        SetAltDown(false);
    }
    // S and r sit at the two points SelectTwiceWith clicks.
    void SetUp() override
    {
        CanvasInputTest::SetUp();
        m_s = AddRect(wxPoint(200, 200));
        m_r = AddRect(wxPoint(600, 200));
    }
    Shape* m_s = nullptr;
    Shape* m_r = nullptr;
};

TEST_F(CanvasLinkToolTest, LinkToolActsOnTheClickedElementOnce)
{
    std::vector<Shape*> seen;
    // wxTEST_DIALOG runs the clicks with a hook that expects exactly this dialog and fails the
    // test if it does not open.
    wxTEST_DIALOG(SelectTwiceWith(ID_LINK), SelectionAtDialog(seen));
    // S comes last, as the element just clicked, and appears once.
    EXPECT_EQ(seen, (std::vector<Shape*>{m_r, m_s}));
    // The selection is empty after the link dialog.
    EXPECT_TRUE(m_canvas->m_selection.empty());
}

TEST_F(CanvasLinkToolTest, NoteToolActsOnTheClickedElementOnce)
{
    std::vector<Shape*> seen;
    wxTEST_DIALOG(SelectTwiceWith(ID_ADDNOTE), NoteSelectionAtDialog(seen));
    EXPECT_EQ(seen, (std::vector<Shape*>{m_r, m_s}));
}

TEST_F(CanvasLinkToolTest, BreakLinkAndEraseNoteWithNothingToRemove)
{
    for (const int tool : {int(ID_BREAKLINK), int(ID_ERASENOTE)})
    {
        // Neither s nor r has a link or a note, so no dialog is expected and the selection stays
        // as it was.
        SelectTwiceWith(tool);
        EXPECT_EQ(m_canvas->m_selection, (std::vector<Shape*>{m_r, m_s})) << tool;
    }
    // Deleting the selection now frees each element once.
    Key(WXK_DELETE);
    EXPECT_TRUE(m_canvas->m_shapes.empty());
    EXPECT_TRUE(m_canvas->m_selection.empty());
}

TEST_F(CanvasLinkToolTest, EraseNoteToolAsksAndErases)
{
    // A note makes the erase tool ask first; the expected message box is answered Yes.
    m_s->m_note = "a note";
    wxTEST_DIALOG(SelectTwiceWith(ID_ERASENOTE), wxExpectModal<wxMessageDialog>(wxYES));
    EXPECT_TRUE(m_s->m_note.empty());
    // After erasing, s drops out of the selection and r remains.
    EXPECT_EQ(m_canvas->m_selection, std::vector<Shape*>{m_r});
}

TEST_F(CanvasLinkToolTest, NoteToolOnATitleDoesNothing)
{
    // A title is built and added directly, like the other helpers do.
    Title* title = new Title("Heading", wxPoint(900, 600), m_canvas);
    m_canvas->m_shapes.push_back(title);
    m_canvas->SetTool(ID_ADDNOTE);
    // No dialog may open: a hook without expectations fails the test on any modal dialog.
    {
        wxTestingModalHook hook(__FILE__, __LINE__, __WXFUNCTION__);
        Click(title->m_rect.GetPosition() + wxPoint(10, 10));
        hook.CheckUnmetExpectations();
    }
    // The click on the title selects nothing under the note tool.
    EXPECT_TRUE(m_canvas->m_selection.empty());
}

// ---- Leaving the window and losing the capture

TEST_F(CanvasInputTest, LeavingEndsTheLineEndDragAndTheNextDragMovesAShape)
{
    Line* line = AddLine(wxPoint(100, 100), wxPoint(400, 100));
    Shape* rect = AddRect(wxPoint(600, 500));
    // Pressing the line's start grabs that handle, marked as 1.
    Press(wxPoint(100, 100));
    ASSERT_EQ(m_canvas->m_dragLineEnd, 1);
    Drag(wxPoint(120, 140));
    Leave();
    // Leaving the window ends the drag, clears the handle marker and gives up the capture.
    EXPECT_FALSE(m_canvas->m_isDragging);
    EXPECT_EQ(m_canvas->m_draggedShape, nullptr);
    EXPECT_EQ(m_canvas->m_dragLineEnd, 0);
    EXPECT_FALSE(m_canvas->HasCapture());
    // Wherever the first motion left the start, it is recorded here to show the next drag does not
    // touch it.
    const wxPoint start = line->m_start;

    // Dragged by (50, 20), the rectangle's rect goes from (510, 433) to (560, 453).
    DragFromTo(wxPoint(600, 500), wxPoint(650, 520));
    EXPECT_EQ(rect->m_rect.GetPosition(), wxPoint(510 + 50, 433 + 20));
    EXPECT_EQ(line->m_start, start);
    EXPECT_EQ(line->m_end, wxPoint(400, 100));
}

TEST_F(CanvasInputTest, EveryPressForgetsAnEarlierLineEnd)
{
    Line* line = AddLine(wxPoint(100, 100), wxPoint(400, 100));
    Shape* rect = AddRect(wxPoint(600, 500));
    m_canvas->m_dragLineEnd = 2; // left behind by some earlier gesture
    DragFromTo(wxPoint(600, 500), wxPoint(620, 500));
    // The press on the rectangle drags it by 20 across, from (510, 433) to (530, 433), and the
    // stale marker moves no line end.
    EXPECT_EQ(rect->m_rect.GetPosition(), wxPoint(530, 433));
    EXPECT_EQ(line->m_end, wxPoint(400, 100));
}

TEST_F(CanvasInputTest, LeavingOrLosingTheCaptureEndsEveryGesture)
{
    AddRect(wxPoint(200, 200));
    struct Case
    {
        int tool;
        wxPoint press;
    };
    const Case cases[] = {
        {ID_SELECTION, {200, 200}},     // move drag
        {ID_SELECTION, {700, 700}},     // rubber band
        {ID_PANNING, {700, 700}},       // panning
        {ID_LINE, {700, 700}},          // free line
        {ID_STRAIGHTARROW, {200, 200}}, // connector
    };
    // Each gesture is cut short once by leaving the window and once by losing the capture.
    for (const bool byCaptureLoss : {false, true})
    {
        for (const Case& c : cases)
        {
            // (200, 200) is the rectangle, pressed for the move and connector cases; (700, 700) is
            // empty canvas. The same canvas runs every case in turn.
            m_canvas->SetTool(c.tool);
            Press(c.press);
            Drag(c.press + wxPoint(30, 30));
            // Each gesture must hold the capture before it is cut, or the case would test nothing.
            ASSERT_TRUE(m_canvas->HasCapture()) << c.tool;
            if (byCaptureLoss)
                BreakCapture(m_canvas);
            else
                Leave();
            EXPECT_FALSE(m_canvas->m_isDragging) << c.tool;
            EXPECT_FALSE(m_canvas->m_isRubberBanding) << c.tool;
            EXPECT_FALSE(m_canvas->m_isPanning) << c.tool;
            EXPECT_EQ(m_canvas->m_draggedShape, nullptr) << c.tool;
            EXPECT_FALSE(m_canvas->HasCapture()) << c.tool;
            // The release that follows finishes nothing.
            const std::size_t shapes = m_canvas->m_shapes.size(), arrows = m_canvas->m_arrows.size();
            // The release after the cut must not finish the gesture: no line, no arrow.
            Release(c.press + wxPoint(30, 30));
            EXPECT_EQ(m_canvas->m_shapes.size(), shapes) << c.tool;
            EXPECT_EQ(m_canvas->m_arrows.size(), arrows) << c.tool;
            // Only the band case checks the selection, which the cut band leaves empty.
            if (c.press == wxPoint(700, 700) && c.tool == ID_SELECTION)
            {
                EXPECT_TRUE(m_canvas->m_selection.empty());
            }
        }
    }
}

// ---- Elements deleted or replaced during a gesture

TEST_F(CanvasInputTest, DeleteKeyDuringADrag)
{
    Shape* a = AddRect(wxPoint(200, 200));
    Shape* b = AddRect(wxPoint(600, 200));
    Join(a, b);
    // The press selects a and starts moving it, so the Delete key removes the element being
    // dragged, together with its arrow.
    Press(wxPoint(200, 200));
    Drag(wxPoint(220, 200));
    Key(WXK_DELETE);
    // The canvas lets go of the deleted element and the capture at once, so the motions after it
    // move nothing.
    EXPECT_EQ(m_canvas->m_draggedShape, nullptr);
    EXPECT_FALSE(m_canvas->HasCapture());
    Drag(wxPoint(260, 200));
    Release(wxPoint(600, 200));
    EXPECT_EQ(m_canvas->m_shapes, std::vector<Shape*>{b});
    EXPECT_TRUE(m_canvas->m_arrows.empty());
    // The release lands on b's centre, but b, never dragged, stays at its starting rect.
    EXPECT_EQ(b->m_rect.GetPosition(), wxPoint(510, 133));
}

TEST_F(CanvasInputTest, UndoDuringAConnectorOrMoveDrag)
{
    AddRect(wxPoint(200, 200));
    AddRect(wxPoint(600, 200));
    // A moment with both shapes; the text change after it gives Undo a difference to restore.
    m_canvas->SaveUndoState();
    // Changed since the moment, so that the undo has a step to take.
    m_canvas->m_shapes[1]->m_text = "changed since";
    m_canvas->MarkChanged(m_canvas->m_shapes[1]);
    m_canvas->SetTool(ID_STRAIGHTARROW);
    Press(wxPoint(200, 200));
    Drag(wxPoint(400, 200));
    // The undo replaces the model while the connector from the first shape is being drawn.
    m_canvas->Undo();
    Drag(wxPoint(600, 200));
    Release(wxPoint(600, 200));
    // The release over the second shape creates no arrow, and the old source is dropped.
    EXPECT_TRUE(m_canvas->m_arrows.empty());
    EXPECT_EQ(m_canvas->m_draggedShape, nullptr);
    EXPECT_FALSE(m_canvas->HasCapture());

    m_canvas->SetTool(ID_SELECTION);
    m_canvas->SaveUndoState();
    Press(wxPoint(200, 200));
    Drag(wxPoint(240, 200));
    // Undo halfway through a move drag; the motions after it must not move the restored shapes.
    m_canvas->Undo();
    Drag(wxPoint(280, 200));
    Release(wxPoint(600, 200));
    ASSERT_EQ(m_canvas->m_shapes.size(), 2u);
    // The restored elements are where the snapshot had them.
    EXPECT_EQ(m_canvas->m_shapes[0]->m_rect.GetPosition(), wxPoint(110, 133));
    EXPECT_EQ(m_canvas->m_shapes[1]->m_rect.GetPosition(), wxPoint(510, 133));
}

TEST_F(CanvasInputTest, SelectAllDuringALineDrawnFromTheEmptyCanvas)
{
    Shape* only = AddRect(wxPoint(200, 200));
    m_canvas->SetTool(ID_LINE);
    // Pressed on empty canvas with the line tool, then Ctrl+A selects the one shape while the
    // button is held.
    Press(wxPoint(600, 600));
    Key('A', true);
    ASSERT_EQ(m_canvas->m_selection.size(), 1u);
    Drag(wxPoint(650, 600));
    Release(wxPoint(700, 600));
    // The line is drawn; the one selected shape went along with the drag.
    ASSERT_EQ(m_canvas->m_shapes.size(), 2u);
    // Moved by the one motion of 50 only; the release at 700 adds no step.
    EXPECT_EQ(only->m_rect.GetPosition(), wxPoint(110 + 50, 133));
}

// ---- Keys

TEST_F(CanvasInputTest, ArrowKeysMoveTheSelectionByTwo)
{
    struct Case
    {
        int key;
        bool ctrl;
        wxPoint offset;
    };
    // Each key moves by two pixels, with or without Ctrl; the six cases sum to (-2, 2).
    const Case cases[] = {
        {WXK_LEFT, false, {-2, 0}}, {WXK_UP, false, {0, -2}},  {WXK_RIGHT, false, {2, 0}},
        {WXK_DOWN, false, {0, 2}},  {WXK_LEFT, true, {-2, 0}}, {WXK_DOWN, true, {0, 2}},
    };
    Shape* a = AddRect(wxPoint(300, 300));
    Shape* b = AddRect(wxPoint(700, 300));
    Shape* still = AddRect(wxPoint(300, 700));
    m_canvas->Select(a);
    m_canvas->Select(b);
    const wxPoint startA = a->m_rect.GetPosition();
    const std::size_t before = Snapshots();
    for (const Case& c : cases)
    {
        // Positions before each key, so each case checks its own two-pixel step.
        const wxPoint pa = a->m_rect.GetPosition(), pb = b->m_rect.GetPosition();
        m_canvas->m_isModified = false;
        // Kept: passed on, the key would scroll the view as well.
        EXPECT_TRUE(Key(c.key, c.ctrl)) << c.key;
        EXPECT_EQ(a->m_rect.GetPosition(), pa + c.offset) << c.key;
        EXPECT_EQ(b->m_rect.GetPosition(), pb + c.offset) << c.key;
        EXPECT_TRUE(m_canvas->m_isModified) << c.key;
        // One moment, before the first step: the run is one step to undo.
        EXPECT_EQ(Snapshots(), before + 1) << c.key;
    }
    // The unselected shape stays at its starting rect.
    EXPECT_EQ(still->m_rect.GetPosition(), wxPoint(210, 633));
    // One undo takes back all six keys at once.
    m_canvas->Undo();
    ASSERT_EQ(m_canvas->m_shapes.size(), 3u);
    EXPECT_EQ(m_canvas->m_shapes[0]->m_rect.GetPosition(), startA);
    m_canvas->Redo();
    // The pointers are read again from the list after Redo.
    a = m_canvas->m_shapes[0];
    b = m_canvas->m_shapes[1];
    still = m_canvas->m_shapes[2];

    // Nothing selected: nothing moves, nothing changed, and the key goes on.
    m_canvas->Deselect(nullptr);
    m_canvas->m_isModified = false;
    for (const Case& c : cases)
        EXPECT_FALSE(Key(c.key, c.ctrl)) << c.key;
    EXPECT_FALSE(m_canvas->m_isModified);
    // A key the canvas acts on is kept, so that the menu's accelerator for it does not act again; any other
    // goes on whatever is selected.
    m_canvas->Select(still);
    // NUMPAD_ADD zooms and Ctrl+A selects all, so both are kept; Ctrl+Z and a bare Q go on.
    EXPECT_TRUE(Key(WXK_NUMPAD_ADD));
    EXPECT_TRUE(Key('A', true));
    EXPECT_FALSE(Key('Z', true));
    EXPECT_FALSE(Key('Q'));
}

TEST_F(CanvasInputTest, ControlKeysSelectCopyAndPaste)
{
    Shape* a = AddRect(wxPoint(300, 300), "a");
    AddRect(wxPoint(700, 300), "b");
    Cluster* cluster = AddCluster(wxRect(100, 600, 400, 300));
    // Lower and upper case both select all with Ctrl.
    for (const int letter : {int('a'), int('A')})
    {
        m_canvas->Deselect(nullptr);
        Key(letter, true);
        // The two rectangles only; the cluster is not part of select all.
        EXPECT_EQ(m_canvas->m_selection.size(), 2u) << letter;
        EXPECT_FALSE(cluster->m_isSelected);
    }
    // Without Ctrl the letter does nothing.
    m_canvas->Deselect(nullptr);
    Key('A');
    EXPECT_TRUE(m_canvas->m_selection.empty());

    m_canvas->Select(a);
    const std::size_t before = Snapshots();
    // Copying stores a moment and fills the shared clipboard with one element carrying a's text.
    Key('c', true);
    EXPECT_EQ(Snapshots(), before + 1);
    ASSERT_EQ(g_shapeClipboard.size(), 1u);
    EXPECT_EQ(g_shapeClipboard[0]->m_text, "a");

    Key('V', true);
    ASSERT_EQ(m_canvas->m_shapes.size(), 3u);
    EXPECT_EQ(m_canvas->m_shapes.back()->m_text, "a");
    // Pasting adds a new element with the same text, not a again.
    EXPECT_NE(m_canvas->m_shapes.back(), a);
}

TEST_F(CanvasInputTest, DeleteAndZoomKeys)
{
    Shape* a = AddRect(wxPoint(300, 300));
    Shape* b = AddRect(wxPoint(700, 300));
    m_canvas->Select(a);
    m_canvas->m_isModified = false;
    // Delete removes the selected a, leaving b, and marks the model.
    Key(WXK_DELETE);
    EXPECT_EQ(m_canvas->m_shapes, std::vector<Shape*>{b});
    EXPECT_TRUE(m_canvas->m_isModified);

    // Pins what InputState reports as the pointer to a point inside the canvas while the zoom keys
    // run.
    InputState::SetPositionReader([this] { return m_canvas->ClientToScreen(wxPoint(100, 100)); });
    for (int i = 0; i < 3; ++i)
        Key(WXK_NUMPAD_ADD);
    // Three steps of 1.2 from 1.0 give 1.2 × 1.2 × 1.2 = 1.728, shown rounded as 173%.
    EXPECT_NEAR(m_canvas->m_zoom, 1.728, 1e-9);
    EXPECT_EQ(m_frame->m_statusBar->GetStatusText(2), "Zoom level : 173%");
    Key(WXK_SUBTRACT);
    Key(WXK_NUMPAD_SUBTRACT);
    Key(WXK_ADD);
    // Both minus keys zoom out and the plain plus zooms in: 1.728 / 1.2 / 1.2 × 1.2 = 1.44.
    EXPECT_NEAR(m_canvas->m_zoom, 1.44, 1e-9);
}

// ---- Hover

TEST_F(CanvasInputTest, HoverShowsHintsAndCursors)
{
    Shape* both = AddRect(wxPoint(200, 200), "linked");
    both->m_fileName = "/models/next.vlm";
    both->m_url = "https://example.org";
    Shape* web = AddRect(wxPoint(600, 200), "web");
    web->m_url = "https://example.org/only";
    Shape* plain = AddRect(wxPoint(1000, 200), "plain text");
    Line* line = AddLine(wxPoint(100, 600), wxPoint(500, 600));
    // The link icon sits 10 left of the top edge's middle and 15 below it.
    const auto onLinkIcon = [](const Shape* s)
    { return wxPoint(s->m_rect.x + s->m_rect.width / 2 - 10, s->m_rect.y + 15); };

    struct Case
    {
        wxPoint at;
        wxString status;
        int entry; // -1: the tool's own cursor, the arrow
    };
    // An element with both a file and a web link shows the file; text shows over the body; within
    // a few pixels of a line's end the end hint shows, further in the middle hint; empty canvas
    // clears the status and shows the plain arrow.
    const Case cases[] = {
        {onLinkIcon(both), "/models/next.vlm", cursor_pictures::POINTING_HAND},
        {onLinkIcon(web), "https://example.org/only", cursor_pictures::POINTING_HAND},
        {wxPoint(1000, 230), "plain text", cursor_pictures::OPEN_HAND_CUFF},
        {wxPoint(200, 230), "linked", cursor_pictures::OPEN_HAND_CUFF},
        {wxPoint(102, 601), "Click and drag to move the end or start of the line",
         cursor_pictures::POINTING_HAND},
        {wxPoint(499, 600), "Click and drag to move the end or start of the line",
         cursor_pictures::POINTING_HAND},
        {wxPoint(300, 600), "You can Click and drag the start or the end of the line",
         cursor_pictures::OPEN_HAND_CUFF},
        {wxPoint(900, 900), "", -1},
    };
    for (const Case& c : cases)
    {
        // Reset before each hover so the case shows the hover wrote the field, even where it
        // writes nothing.
        m_frame->m_statusBar->SetStatusText("old", 0);
        Hover(c.at);
        EXPECT_EQ(Status(), c.status) << c.at.x << "," << c.at.y;
        EXPECT_EQ(m_canvas->m_shownCursorEntry, c.entry) << c.at.x << "," << c.at.y;
        if (c.entry < 0)
        {
            EXPECT_EQ(m_canvas->m_shownStockCursor, wxCURSOR_ARROW);
        }
    }
    // Hovering selects nothing.
    EXPECT_FALSE(plain->m_isSelected);
    EXPECT_FALSE(line->m_isSelected);

    // With another tool the pointer drives no hints.
    m_canvas->SetTool(ID_HEXAGON);
    m_frame->m_statusBar->SetStatusText("old", 0);
    Hover(wxPoint(1000, 230));
    EXPECT_EQ(Status(), "old");
    EXPECT_EQ(m_canvas->m_shownCursorEntry, cursor_pictures::HEXAGON);
}

TEST_F(CanvasInputTest, HoverOnANoteIconOpensOneNoteWindow)
{
    Shape* shape = AddRect(wxPoint(300, 300), "noted");
    shape->m_note = "remember this";
    // The note icon sits 10 left of the middle and 20 above the bottom edge.
    const wxPoint icon(shape->m_rect.x + shape->m_rect.width / 2 - 10,
                       shape->m_rect.y + shape->m_rect.height - 20);
    // Checked first so a miss of the icon is not mistaken for a hover failure.
    ASSERT_TRUE(shape->IsOnNoteIcon(icon));
    const int before = NoteWindowCount();
    Hover(icon);
    EXPECT_TRUE(shape->m_isNoteShown);
    EXPECT_EQ(NoteWindowCount(), before + 1);
    EXPECT_EQ(m_canvas->m_shownCursorEntry, cursor_pictures::POINTING_HAND);
    // A second hover on the icon while its note is open opens no second window.
    Hover(icon + wxPoint(1, 1));
    EXPECT_EQ(NoteWindowCount(), before + 1);
    // The window closes itself after two seconds and the icon opens it again.
    EXPECT_TRUE(WaitFor([&] { return !shape->m_isNoteShown; }, 4000));
    EXPECT_TRUE(WaitFor([&] { return NoteWindowCount() == before; }, 3000));
    // Once the first window is gone, the icon opens a new one.
    Hover(icon);
    EXPECT_EQ(NoteWindowCount(), before + 1);
}

TEST_F(CanvasInputTest, HoverWhileEditingLeavesTheStatus)
{
    InputState::SetPositionReader([this] { return m_canvas->ClientToScreen(wxPoint(300, 200)); });
    m_canvas->SetTool(ID_TITLE);
    Press(wxPoint(300, 200));
    ASSERT_TRUE(m_canvas->m_isEditingText);
    // Set on the field rather than through SetTool, so the hover runs under the selection tool,
    // whose hints write the status, while the editor opened above is still up.
    m_canvas->m_tool = ID_SELECTION;
    m_frame->m_statusBar->SetStatusText("typing", 0);
    Hover(wxPoint(900, 900));
    // The status text is left as it was.
    EXPECT_EQ(Status(), "typing");
}

// ---- Snapshots

// A release stores no moment of its own, and a click that changes nothing stores none: clicking about after
// an undo leaves what redo brings back.
TEST_F(CanvasInputTest, ClicksStoreNoMomentAndKeepRedo)
{
    AddRect(wxPoint(300, 300));
    Click(wxPoint(900, 900));   // the empty canvas
    Release(wxPoint(900, 900)); // a release without a press
    // Twelve clicks on the shape, more than the ten moments the history keeps, so even one moment
    // per click would show.
    for (int i = 0; i < 12; ++i)
        Click(wxPoint(300, 300));
    EXPECT_EQ(Snapshots(), 0u);

    // One moment, then a change after it, so Undo has something to move to the redo list.
    m_canvas->SaveUndoState();
    m_canvas->m_shapes[0]->m_text = "later";
    m_canvas->Undo();
    ASSERT_EQ(m_canvas->m_redoHistory.size(), 1u);
    Click(wxPoint(300, 300));
    Click(wxPoint(900, 900));
    // Clicking the shape and the empty canvas keeps the redo entry.
    EXPECT_EQ(m_canvas->m_redoHistory.size(), 1u);
    m_canvas->Redo();
    EXPECT_EQ(m_canvas->m_shapes[0]->m_text, "later");
}

TEST_F(CanvasInputTest, ReleaseAloneChangesNothing)
{
    Shape* a = AddRect(wxPoint(300, 300));
    m_canvas->Select(a);
    // A release with no press: the shape stays selected and where it was, at (210, 233).
    Release(wxPoint(300, 300));
    EXPECT_EQ(m_canvas->m_selection, std::vector<Shape*>{a});
    EXPECT_EQ(a->m_rect.GetPosition(), wxPoint(210, 233));
    EXPECT_FALSE(m_canvas->m_isModified);
}

// ---- The magnet through the motion handler

TEST_F(CanvasInputTest, MagnetPullsOneDraggedHexagonOnly)
{
    const wxPoint neighbour(500, 400);
    const wxPoint flush = neighbour + wxPoint(86, 149);
    Hex* fixed = AddHex(neighbour, HEX_POINTY);
    // The magnet is on for the first drag.
    m_canvas->m_snap = true;
    // 30 below-right of the slot, dragged right by 5: the trailing side 0 faces the neighbour's side 3.
    Hex* dragged = AddHex(flush + wxPoint(10, 26), HEX_POINTY);
    // Grabbed at its own centre.
    const wxPoint grab = flush + wxPoint(10, 26);
    Press(grab);
    Drag(grab + wxPoint(5, 0));
    Release(grab + wxPoint(5, 0));
    // The pull puts the dragged hexagon's vertex 1 on the neighbour's vertex 3.
    EXPECT_EQ(dragged->m_points[1], fixed->m_points[3]);

    // Two selected hexagons never snap.
    Hex* other = AddHex(wxPoint(1200, 1200), HEX_POINTY);
    // Back off the slot by the same offset it started from, so a pull would again be possible.
    dragged->MoveBy(wxPoint(10, 26));
    const std::vector<wxPoint> before = dragged->m_points;
    m_canvas->Deselect(nullptr);
    m_canvas->Select(other);
    // Alt adds dragged to other in the selection, so two hexagons move.
    SetAltDown(true);
    Press(grab + wxPoint(5, 0));
    Drag(grab + wxPoint(10, 0));
    Release(grab + wxPoint(10, 0));
    // Moved by exactly 5: no pull.
    EXPECT_EQ(dragged->m_points[1], before[1] + wxPoint(5, 0));

    // The magnet off: no pull either.
    SetAltDown(false);
    m_canvas->m_snap = false;
    Press(grab + wxPoint(10, 0));
    Drag(grab + wxPoint(15, 0));
    Release(grab + wxPoint(15, 0));
    // Another plain 5 on top of the first.
    EXPECT_EQ(dragged->m_points[1], before[1] + wxPoint(10, 0));
}

TEST_F(CanvasInputTest, MagnetThroughTheMotionHandlerInEveryDirection)
{
    struct Case
    {
        int style;
        wxPoint step; // the last drag step, which picks the side
        int side;
    };
    // Each step direction picks the side that leads the drag; the table pairs a step with its side
    // for both styles.
    const Case cases[] = {
        {HEX_POINTY, {5, 5}, 0},  {HEX_POINTY, {0, 5}, 1},   {HEX_POINTY, {-5, 5}, 2},
        {HEX_POINTY, {-5, 0}, 3}, {HEX_POINTY, {-5, -3}, 3}, {HEX_POINTY, {0, -5}, 4},
        {HEX_POINTY, {3, -5}, 5}, {HEX_FLAT, {5, -1}, 0},    {HEX_FLAT, {5, 5}, 1},
        {HEX_FLAT, {0, 5}, 2},    {HEX_FLAT, {-5, 0}, 3},    {HEX_FLAT, {-5, -5}, 4},
        {HEX_FLAT, {0, -5}, 5},
    };
    m_canvas->m_snap = true;
    const wxPoint neighbourCentre(900, 700);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << (c.style == HEX_FLAT ? "flat" : "pointy") << " step " << c.step.x << "," << c.step.y);
        // The side functions are checked against the table before the drag, so a wrong side shows
        // here rather than as a snap mismatch.
        ASSERT_EQ(c.style == HEX_FLAT ? VelunarCanvas::FlatHexSide(c.step) : VelunarCanvas::HexSide(c.step),
                  c.side);
        m_canvas->DeleteElements(m_canvas->m_shapes);
        Hex* neighbour = AddHex(neighbourCentre, c.style);
        // For side 0, facing is 3 and lead is 1, the pairing seen in the previous test.
        const int facing = (c.side + 3) % 6;
        const int lead = (c.side + 1) % 6;
        // Where the dragged hexagon sits flush: its vertex side+1 on the neighbour's vertex side+3.
        const Hex probe(neighbourCentre, c.style, nullptr);
        // Vertices are offsets from the centre, so moving the dragged centre by the facing vertex
        // minus the lead vertex puts its lead vertex on the neighbour's facing one.
        const wxPoint flush = neighbourCentre + (probe.m_points[facing] - probe.m_points[lead]);
        // 25 further out along the line between the centres, so the two sides face each other 25 apart.
        const double dx = flush.x - neighbourCentre.x, dy = flush.y - neighbourCentre.y;
        const double len = std::hypot(dx, dy);
        const wxPoint apart =
            flush + wxPoint(int(std::lround(dx / len * 25)), int(std::lround(dy / len * 25)));
        // One step back, so the single motion lands exactly on the apart point.
        const wxPoint start = apart - c.step;
        Hex* dragged = AddHex(start, c.style);

        Press(start);
        Drag(start + c.step);
        Release(start + c.step);
        // Two shared vertices mean the two sides lie against each other.
        EXPECT_EQ(dragged->m_points[lead], neighbour->m_points[facing]);
        EXPECT_EQ(dragged->m_points[c.side], neighbour->m_points[(facing + 1) % 6]);
        // The neighbour itself is not moved by the pull.
        EXPECT_EQ(neighbour->m_points, probe.m_points);
    }
}

// ---- Right press and the trivial handlers

TEST_F(CanvasInputTest, RightPressEndsEditingAndOpensAMenu)
{
    Shape* a = AddRect(wxPoint(300, 300), "a");
    m_canvas->SetTool(ID_TITLE);
    // The title tool on the shape opens its text for editing.
    Press(wxPoint(300, 300));
    Release(wxPoint(300, 300));
    ASSERT_EQ(m_canvas->m_editedShape, a);
    // Dismissed at once: the pop-up menu runs its own loop until then.
    m_canvas->CallAfter([] { wxUIActionSimulator().Char(WXK_ESCAPE); });
    // A right press, with the left button reported up.
    SendMouse(m_canvas, wxEVT_RIGHT_DOWN, wxPoint(300, 300), false);
    EXPECT_EQ(m_canvas->m_editedShape, nullptr);
    EXPECT_FALSE(m_canvas->m_isEditingText);
    EXPECT_EQ(a->m_text, "a");
    // The right press records its point as the start point.
    EXPECT_EQ(m_canvas->m_startPoint, wxPoint(300, 300));
}

TEST_F(CanvasInputTest, ContextMenuEventStopsAtTheCanvas)
{
    bool reachedFrame = false;
    // A context-menu event propagates to parent windows unless handled, so the frame would see it
    // if the canvas let it pass.
    m_frame->Bind(wxEVT_CONTEXT_MENU, [&reachedFrame](wxContextMenuEvent&) { reachedFrame = true; });
    wxContextMenuEvent event(wxEVT_CONTEXT_MENU, m_canvas->GetId(), wxPoint(10, 10));
    event.SetEventObject(m_canvas);
    m_canvas->GetEventHandler()->ProcessEvent(event);
    EXPECT_FALSE(reachedFrame);
}

TEST_F(CanvasInputTest, CanvasWithoutMainWindowTakesInput)
{
    // With no frame, tools are set on the field directly, and the hints have no status bar to go
    // to.
    m_canvas->m_frame = nullptr;
    m_canvas->m_tool = ID_LINE;
    DragFromTo(wxPoint(100, 100), wxPoint(200, 100));
    AddRect(wxPoint(600, 600), "x")->m_url = "https://example.org";
    m_canvas->m_tool = ID_SELECTION;
    Hover(wxPoint(600, 600));
    Hover(wxPoint(900, 100));
    // The line and the rectangle: input without a frame still draws.
    EXPECT_EQ(m_canvas->m_shapes.size(), 2u);
    // Restored before teardown destroys the frame.
    m_canvas->m_frame = m_frame;
}

} // namespace
