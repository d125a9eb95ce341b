// The main roads of canvas input end to end: the real pointer and keyboard through the X server, real
// modifier state, real mouse capture.
#include "shapes/Arrow.h"
#include "shapes/Cluster.h"
#include "app/CommandIds.h"
#include "canvas/InputState.h"
#include "shapes/Line.h"
#include "shapes/Shape.h"
#include "support/TestSupport.h"
#include "canvas/VelunarCanvas.h"
#include "app/VelunarFrame.h"

#include <gtest/gtest.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>

namespace
{

using testing_support::Pump;
using testing_support::WaitFor;

bool Holds(const std::vector<Shape*>& list, const Shape* shape)
{
    return std::find(list.begin(), list.end(), shape) != list.end();
}

class CanvasInputE2ETest : public ::testing::Test
{
public:
    void SetUp() override
    {
        InputState::Reset();
        m_frame = new VelunarFrame(nullptr, wxID_ANY);
        if (!m_frame->m_statusBar)
            m_frame->m_statusBar = m_frame->CreateStatusBar(3);
        m_frame->Move(0, 0);
        m_canvas = m_frame->GetCurrentCanvas();
        ASSERT_NE(m_canvas, nullptr);
        m_frame->Show();
        m_frame->Raise();
        ASSERT_TRUE(WaitFor([this] { return m_canvas->IsShownOnScreen(); }, 3000));
        Pump(200);
        m_canvas->SetZoom(1.0);
        m_canvas->Scroll(0, 0);
        m_canvas->SetTool(ID_SELECTION);
        // Park the pointer on the canvas, away from everything the tests place.
        MoveTo(wxPoint(5, 5));
    }

    void TearDown() override
    {
        m_sim.MouseUp();
        m_sim.KeyUp(WXK_ALT);
        m_sim.KeyUp(WXK_SHIFT);
        Pump(50);
        if (m_canvas && m_canvas->HasCapture())
            m_canvas->ReleaseMouse();
        m_frame->m_activeCanvas = nullptr;
        m_frame->Destroy();
        Pump(50);
    }

    // Model points equal window points: the view is unscrolled and unzoomed.
    void MoveTo(const wxPoint& at)
    {
        m_sim.MouseMove(m_canvas->ClientToScreen(at));
        Pump(20);
    }
    void Click(const wxPoint& at)
    {
        MoveTo(at);
        m_sim.MouseClick();
        Pump(60);
    }
    void Drag(const wxPoint& from, const wxPoint& to)
    {
        MoveTo(from);
        m_sim.MouseDown();
        Pump(40);
        for (int step = 1; step <= 5; ++step)
            MoveTo(from + (to - from) * step / 5);
        m_sim.MouseUp();
        Pump(80);
    }

    Shape* AddRect(const wxPoint& centre)
    {
        Shape* shape = new Shape(centre, STYLE_RECTANGLE, m_canvas);
        m_canvas->m_shapes.push_back(shape);
        m_canvas->Refresh();
        return shape;
    }

    wxUIActionSimulator m_sim;
    VelunarFrame* m_frame = nullptr;
    VelunarCanvas* m_canvas = nullptr;
};

TEST_F(CanvasInputE2ETest, CreateEachKindWithItsTool)
{
    struct Case
    {
        int tool;
        const char* kind;
        wxPoint at;
    };
    const Case cases[] = {
        {ID_HEXAGON, "HEX", {150, 150}},           {ID_FLATHEXAGON, "FLATHEX", {420, 150}},
        {ID_CIRCLE, "CIRCLE", {700, 150}},         {ID_RECTANGLE, "RECTANGLE", {150, 450}},
        {ID_ROUNDEDRECT, "RECTANGLE", {420, 450}},
    };
    for (const Case& c : cases)
    {
        m_canvas->SetTool(c.tool);
        const std::size_t before = m_canvas->m_shapes.size();
        Click(c.at);
        ASSERT_TRUE(WaitFor([&] { return m_canvas->m_shapes.size() == before + 1; }, 2000)) << c.kind;
        EXPECT_EQ(m_canvas->m_shapes.back()->m_objName, c.kind);
        EXPECT_TRUE(m_canvas->m_shapes.back()->HitTest(c.at)) << c.kind;
    }
    EXPECT_TRUE(m_canvas->m_isModified);
    EXPECT_FALSE(m_canvas->HasCapture());
}

TEST_F(CanvasInputE2ETest, MoveWithTheSelectionToolAndAltClick)
{
    Shape* a = AddRect(wxPoint(200, 200));
    Shape* b = AddRect(wxPoint(600, 200));
    Pump(50);
    Drag(wxPoint(200, 200), wxPoint(260, 240));
    ASSERT_TRUE(WaitFor([&] { return !m_canvas->m_isDragging; }, 2000));
    EXPECT_EQ(a->m_rect.GetPosition(), wxPoint(110 + 60, 133 + 40));
    EXPECT_EQ(m_canvas->m_selection, std::vector<Shape*>{a});
    EXPECT_FALSE(m_canvas->HasCapture());

    // Alt, read from the real keyboard state at the press, adds b; both then move together.
    m_sim.KeyDown(WXK_ALT);
    Pump(40);
    Drag(wxPoint(600, 200), wxPoint(620, 300));
    m_sim.KeyUp(WXK_ALT);
    EXPECT_TRUE(WaitFor([&] { return b->m_rect.GetPosition() == wxPoint(510 + 20, 133 + 100); }, 3000));
    EXPECT_EQ(m_canvas->m_selection, (std::vector<Shape*>{a, b}));
    EXPECT_EQ(b->m_rect.GetPosition(), wxPoint(510 + 20, 133 + 100));
    EXPECT_EQ(a->m_rect.GetPosition(), wxPoint(170 + 20, 173 + 100));
}

TEST_F(CanvasInputE2ETest, RubberBandInBothDirections)
{
    Shape* a = AddRect(wxPoint(250, 250));
    Shape* b = AddRect(wxPoint(500, 300));
    Shape* out = AddRect(wxPoint(850, 300));
    Drag(wxPoint(100, 100), wxPoint(700, 450));
    std::vector<Shape*> forward = m_canvas->m_selection;
    std::sort(forward.begin(), forward.end());
    m_canvas->Deselect(nullptr);
    Drag(wxPoint(700, 450), wxPoint(100, 100));
    std::vector<Shape*> backward = m_canvas->m_selection;
    std::sort(backward.begin(), backward.end());
    std::vector<Shape*> expected = {a, b};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(forward, expected);
    EXPECT_EQ(backward, expected);
    EXPECT_FALSE(out->m_isSelected);
    EXPECT_FALSE(m_canvas->m_isRubberBanding);
    EXPECT_FALSE(m_canvas->HasCapture());
}

TEST_F(CanvasInputE2ETest, ConnectorBetweenTwoShapes)
{
    Shape* a = AddRect(wxPoint(200, 200));
    Shape* b = AddRect(wxPoint(600, 400));
    m_canvas->SetTool(ID_STAIRSARROW);
    Drag(wxPoint(200, 200), wxPoint(600, 400));
    ASSERT_TRUE(WaitFor([&] { return m_canvas->m_arrows.size() == 1; }, 2000));
    EXPECT_EQ(m_canvas->m_arrows[0]->m_from, a);
    EXPECT_EQ(m_canvas->m_arrows[0]->m_to, b);
    EXPECT_EQ(m_canvas->m_arrows[0]->m_arrowStyle, ARROW_STAIRS);
    EXPECT_EQ(a->m_rect.GetPosition(), wxPoint(110, 133));
    EXPECT_FALSE(m_canvas->HasCapture());
}

TEST_F(CanvasInputE2ETest, FreeLineWithShift)
{
    m_canvas->SetTool(ID_LINE);
    m_sim.KeyDown(WXK_SHIFT);
    Pump(40);
    Drag(wxPoint(100, 300), wxPoint(400, 340));
    m_sim.KeyUp(WXK_SHIFT);
    ASSERT_TRUE(WaitFor([&] { return m_canvas->m_shapes.size() == 1u; }, 3000));
    const Line* line = dynamic_cast<const Line*>(m_canvas->m_shapes[0]);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->m_start, wxPoint(100, 300));
    EXPECT_EQ(line->m_end, wxPoint(400, 300));

    Drag(wxPoint(100, 400), wxPoint(400, 440));
    ASSERT_EQ(m_canvas->m_shapes.size(), 2u);
    EXPECT_EQ(static_cast<const Line*>(m_canvas->m_shapes[1])->m_end, wxPoint(400, 440));
}

TEST_F(CanvasInputE2ETest, DropIntoAClusterAndDragOut)
{
    Cluster* cluster = new Cluster(wxPoint(450, 100), CLUSTER_RECTANGLE, m_canvas);
    cluster->Init();
    cluster->SetRect(450, 100, 450, 450);
    m_canvas->m_clusters.push_back(cluster);
    Shape* stays = AddRect(wxPoint(560, 200));
    cluster->AddShape(stays);
    Shape* free = AddRect(wxPoint(180, 300));
    Pump(50);

    Drag(wxPoint(180, 300), wxPoint(780, 440));
    ASSERT_TRUE(WaitFor([&] { return free->m_isClustered; }, 2000));
    EXPECT_TRUE(Holds(cluster->m_shapes, free));
    EXPECT_FALSE(Holds(m_canvas->m_shapes, free));
    EXPECT_TRUE(m_canvas->m_selection.empty());

    // And out again, to the empty canvas on the left.
    const wxPoint centre = free->m_rect.GetPosition() + wxPoint(90, 67);
    Drag(centre, wxPoint(180, 600));
    ASSERT_TRUE(WaitFor([&] { return !free->m_isClustered; }, 2000));
    EXPECT_TRUE(Holds(m_canvas->m_shapes, free));
    EXPECT_FALSE(Holds(cluster->m_shapes, free));
    EXPECT_TRUE(Holds(cluster->m_shapes, stays));
    EXPECT_FALSE(m_canvas->HasCapture());
}

TEST_F(CanvasInputE2ETest, HoverHintAndKeys)
{
    Shape* a = AddRect(wxPoint(300, 300));
    a->m_text = "hover me";
    MoveTo(wxPoint(300, 320));
    MoveTo(wxPoint(302, 322));
    EXPECT_TRUE(WaitFor([&] { return m_frame->m_statusBar->GetStatusText(0) == "hover me"; }, 2000));

    Click(wxPoint(300, 300));
    ASSERT_EQ(m_canvas->m_selection, std::vector<Shape*>{a});
    m_sim.Char(WXK_RIGHT);
    m_sim.Char(WXK_DOWN);
    EXPECT_TRUE(WaitFor([&] { return a->m_rect.GetPosition() == wxPoint(210 + 2, 233 + 2); }, 3000));
    m_sim.Char(WXK_DELETE);
    EXPECT_TRUE(WaitFor([&] { return m_canvas->m_shapes.empty(); }, 2000));
}

} // namespace

// An arrow key moves the selection and only the selection; with nothing selected it scrolls the view.
TEST_F(CanvasInputE2ETest, ArrowKeysMoveTheSelectionOrScrollTheView)
{
    Shape* a = AddRect(wxPoint(300, 300));
    Click(wxPoint(300, 300));
    ASSERT_EQ(m_canvas->m_selection, std::vector<Shape*>{a});
    const wxPoint at = a->m_rect.GetPosition();
    for (const int key : {WXK_RIGHT, WXK_DOWN, WXK_RIGHT, WXK_DOWN})
        m_sim.Char(key);
    EXPECT_TRUE(WaitFor([&] { return a->m_rect.GetPosition() == at + wxPoint(4, 4); }, 3000));
    Pump(200);
    EXPECT_EQ(m_canvas->GetViewStart(), wxPoint(0, 0));

    m_canvas->Deselect(nullptr);
    m_sim.Char(WXK_RIGHT);
    m_sim.Char(WXK_DOWN);
    EXPECT_TRUE(
        WaitFor([&] { return m_canvas->GetViewStart().x > 0 && m_canvas->GetViewStart().y > 0; }, 3000));
    EXPECT_EQ(a->m_rect.GetPosition(), at + wxPoint(4, 4));
}

// Ending an in-place edit must leave the keyboard with the canvas: the very next key acts.
TEST_F(CanvasInputE2ETest, FirstKeyAfterEditingReachesTheCanvas)
{
    enum class End
    {
        Enter,
        KeypadEnter,
        Click
    };
    enum class Key
    {
        Arrow,
        Delete,
        SelectAll
    };
    struct Case
    {
        End end;
        Key key;
        const char* name;
    };
    const Case cases[] = {
        {End::Enter, Key::Arrow, "Enter, Right"},
        {End::Enter, Key::Delete, "Enter, Delete"},
        {End::Enter, Key::SelectAll, "Enter, Ctrl+A"},
        {End::KeypadEnter, Key::Arrow, "keypad Enter, Right"},
        {End::KeypadEnter, Key::Delete, "keypad Enter, Delete"},
        {End::KeypadEnter, Key::SelectAll, "keypad Enter, Ctrl+A"},
        {End::Click, Key::Arrow, "click, Right"},
        {End::Click, Key::Delete, "click, Delete"},
        {End::Click, Key::SelectAll, "click, Ctrl+A"},
    };
    int keysSeen = 0;
    m_canvas->Bind(wxEVT_KEY_DOWN,
                   [&keysSeen](wxKeyEvent& event)
                   {
                       if (event.GetKeyCode() != WXK_CONTROL)
                           ++keysSeen;
                       event.Skip();
                   });
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_canvas->DeleteElements(m_canvas->m_shapes);
        Shape* a = AddRect(wxPoint(300, 300));
        Shape* other = AddRect(wxPoint(700, 300));
        a->m_text = "idea";
        // The Delete key also reaches the main window's "Delete" menu accelerator, which picks the delete
        // tool.
        m_canvas->SetTool(ID_SELECTION);
        Pump(50);

        // A click on the empty canvas first, then a pause longer than GDK's triple-click window (twice the
        // 400 ms double-click time): a press sooner would count as the third click of the previous case's
        // double click, and no double click would follow.
        Click(wxPoint(100, 700));
        Pump(1000);
        MoveTo(wxPoint(300, 300));
        m_sim.MouseDblClick();
        ASSERT_TRUE(WaitFor([&] { return m_canvas->m_textCtrl && m_canvas->m_textCtrl->HasFocus(); }, 3000));
        Pump(100);
        if (c.end == End::Enter)
            m_sim.Char(WXK_RETURN);
        else if (c.end == End::KeypadEnter)
            m_sim.Char(WXK_NUMPAD_ENTER);
        else
            Click(wxPoint(100, 700));
        ASSERT_TRUE(WaitFor([&] { return !m_canvas->m_textCtrl; }, 3000));
        Pump(100);
        ASSERT_EQ(a->m_text, "idea");
        m_canvas->Deselect(nullptr);
        m_canvas->Select(a);
        const wxPoint at = a->m_rect.GetPosition();
        keysSeen = 0;

        if (c.key == Key::Arrow)
        {
            m_sim.Char(WXK_RIGHT);
            EXPECT_TRUE(WaitFor([&] { return a->m_rect.GetPosition() == at + wxPoint(2, 0); }, 2000));
        }
        else if (c.key == Key::Delete)
        {
            m_sim.Char(WXK_DELETE);
            EXPECT_TRUE(WaitFor([&] { return m_canvas->m_shapes.size() == 1u; }, 2000));
        }
        else
        {
            m_sim.Char('a', wxMOD_CONTROL);
            EXPECT_TRUE(WaitFor([&] { return other->m_isSelected; }, 2000));
        }
        EXPECT_EQ(keysSeen, 1);
    }
}

// The element being edited deleted by a command from elsewhere: its editor goes, and the keyboard stays with
// the canvas.
TEST_F(CanvasInputE2ETest, FirstKeyAfterTheEditedElementIsDeleted)
{
    Shape* a = AddRect(wxPoint(300, 300));
    Shape* other = AddRect(wxPoint(700, 300));
    Pump(50);
    MoveTo(wxPoint(300, 300));
    m_sim.MouseDblClick();
    ASSERT_TRUE(WaitFor([&] { return m_canvas->m_textCtrl && m_canvas->m_textCtrl->HasFocus(); }, 3000));
    Pump(100);
    m_canvas->DeleteShape(a);
    ASSERT_EQ(m_canvas->m_textCtrl, nullptr);
    Pump(200);

    int keysSeen = 0;
    m_canvas->Bind(wxEVT_KEY_DOWN,
                   [&keysSeen](wxKeyEvent& event)
                   {
                       if (event.GetKeyCode() != WXK_CONTROL)
                           ++keysSeen;
                       event.Skip();
                   });
    m_sim.Char('a', wxMOD_CONTROL);
    EXPECT_TRUE(WaitFor([&] { return other->m_isSelected; }, 2000));
    EXPECT_EQ(keysSeen, 1);
}
