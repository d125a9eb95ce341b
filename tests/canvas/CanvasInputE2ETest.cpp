// The main roads of canvas input end to end: the real pointer and keyboard through the X server, real
// modifier state, real mouse capture.
#include "shapes/Arrow.h"
#include "shapes/Cluster.h"
#include "commands/CommandIds.h"
#include "canvas/InputState.h"
#include "shapes/Line.h"
#include "shapes/Shape.h"
#include "shapes/Title.h"
#include "support/LinkNoteDialogs.h"
#include "support/ModelFixtures.h"
#include "support/TestSupport.h"
#include "canvas/VelunarCanvas.h"
#include "app/VelunarFrame.h"
#include "dialogs/PropertyDlg.h"

#include <gtest/gtest.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/radiobut.h>
#include <wx/statusbr.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <string>
#include <vector>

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

// ---------------------------------------------------------------------------------------------------------
// Keys and undo as the user meets them: keys typed into the main window, where the menu's accelerators see
// them too.

namespace
{

using dialog_answers::LinkAnswer;
using dialog_answers::NoteAnswer;

class PropertyAnswer : public dialog_answers::Answer<PropertyDlg, PropertyAnswer>
{
public:
    using Answer::Answer;
};

// Answers the prompt for a new cluster's title.
class ClusterTitleAnswer : public wxExpectModalBase<wxTextEntryDialog, ClusterTitleAnswer>
{
public:
    explicit ClusterTitleAnswer(const wxString& title) : m_title(title) {}

protected:
    int OnInvoked(wxTextEntryDialog* dialog) const override
    {
        dialog->SetValue(m_title);
        return wxID_OK;
    }

private:
    wxString m_title;
};

// The model as the user sees it: every element, members with their cluster, arrows by what they join.
// Neither the selected marks (with their pen width) nor the order in which elements are stacked count.
std::vector<std::string> Seen(const VelunarCanvas& canvas)
{
    static const std::regex penWidth(" pen[0-9]+ ");
    const auto describe = [&canvas](const Shape* s)
    { return s ? std::regex_replace(model_fixtures::DescribeElement(s, &canvas), penWidth, " ") : "none"; };
    std::vector<std::string> seen;
    for (const Cluster* cluster : canvas.m_clusters)
    {
        seen.push_back(describe(cluster));
        for (const Shape* member : cluster->m_shapes)
            seen.push_back(describe(cluster) + " holds " + describe(member));
    }
    for (const Shape* shape : canvas.m_shapes)
        seen.push_back(describe(shape));
    for (const Arrow* arrow : canvas.m_arrows)
        seen.push_back(
            wxString::Format("arrow style%d [%s] ", arrow->m_arrowStyle, arrow->m_text).utf8_string() +
            describe(arrow->m_from) + " -> " + describe(arrow->m_to));
    std::sort(seen.begin(), seen.end());
    return seen;
}

class KeysAndUndoE2ETest : public CanvasInputE2ETest
{
public:
    void Press(int key, int modifiers = wxMOD_NONE)
    {
        m_sim.Char(key, modifiers);
        Pump(60);
    }
    void Undo() { Press('z', wxMOD_CONTROL); }
    void Redo() { Press('z', wxMOD_CONTROL | wxMOD_SHIFT); }
    // One Ctrl+Z shows the model as `before`, one Ctrl+Shift+Z as `after` again.
    void ExpectOneStepEachWay(const std::vector<std::string>& before, const std::vector<std::string>& after)
    {
        Undo();
        EXPECT_TRUE(WaitFor([&] { return Seen(*m_canvas) == before; }, 3000)) << "one Ctrl+Z";
        Redo();
        EXPECT_TRUE(WaitFor([&] { return Seen(*m_canvas) == after; }, 3000)) << "one Ctrl+Shift+Z";
    }
    void ShiftClick(const wxPoint& at)
    {
        m_sim.KeyDown(WXK_SHIFT);
        Pump(40);
        Click(at);
        m_sim.KeyUp(WXK_SHIFT);
        Pump(40);
    }
    void DoubleClick(const wxPoint& at)
    {
        // Apart from any earlier click by more than the toolkit's triple-click time.
        Pump(900);
        MoveTo(at);
        m_sim.MouseDblClick();
        Pump(100);
    }

    struct Action
    {
        const char* name;
        std::function<void()> act;
    };

    // A model of three rectangles and a line, and the actions the user takes on it in turn: placing each kind
    // of element, dragging, editing, deleting, pasting, the dialogs, the colour tool, a cluster and an arrow.
    std::vector<Action> BuildModelAndActions()
    {
        AddText(new Shape(wxPoint(200, 150), STYLE_RECTANGLE, m_canvas), "A");
        AddText(new Shape(wxPoint(500, 150), STYLE_RECTANGLE, m_canvas), "B");
        AddText(new Shape(wxPoint(800, 150), STYLE_RECTANGLE, m_canvas), "C");
        AddText(new Line(wxPoint(1000, 100), wxPoint(1100, 260), m_canvas), "line");
        Pump(50);

        const auto place = [this](int tool, const wxPoint& at)
        {
            return [this, tool, at]
            {
                m_canvas->SetTool(tool);
                Click(at);
            };
        };
        return {
            {"hexagon", place(ID_HEXAGON, wxPoint(200, 420))},
            {"flat hexagon", place(ID_FLATHEXAGON, wxPoint(450, 420))},
            {"circle", place(ID_CIRCLE, wxPoint(700, 420))},
            {"rectangle", place(ID_RECTANGLE, wxPoint(950, 420))},
            {"rounded rectangle", place(ID_ROUNDEDRECT, wxPoint(200, 650))},
            {"title",
             [this]
             {
                 m_canvas->SetTool(ID_TITLE);
                 Click(wxPoint(450, 620));
                 ASSERT_TRUE(
                     WaitFor([&] { return m_canvas->m_textCtrl && m_canvas->m_textCtrl->HasFocus(); }, 3000));
                 m_sim.Text("new title");
                 Press(WXK_RETURN);
             }},
            {"drag", [this] { Drag(At("A"), At("A") + wxPoint(60, 40)); }},
            {"line end",
             [this]
             {
                 const Line* line = dynamic_cast<const Line*>(Find("line"));
                 ASSERT_NE(line, nullptr);
                 Drag(line->m_start, line->m_start + wxPoint(-40, 30));
             }},
            {"in-place edit",
             [this]
             {
                 DoubleClick(At("B"));
                 ASSERT_TRUE(
                     WaitFor([&] { return m_canvas->m_textCtrl && m_canvas->m_textCtrl->HasFocus(); }, 3000));
                 m_sim.Text("x");
                 Press(WXK_RETURN);
             }},
            {"delete by key",
             [this]
             {
                 Click(At("C"));
                 Press(WXK_DELETE);
             }},
            {"paste",
             [this]
             {
                 Click(At("Bx"));
                 Press('c', wxMOD_CONTROL);
                 Press('v', wxMOD_CONTROL);
             }},
            {"properties",
             [this]
             {
                 Click(At("A"));
                 wxTEST_DIALOG(
                     {
                         Press('e', wxMOD_CONTROL);
                         WaitFor([&] { return Find("A props") != nullptr; }, 3000);
                     },
                     PropertyAnswer([](PropertyDlg& dialog) { dialog.m_textCtrl->SetValue("A props"); }));
             }},
            {"link",
             [this]
             {
                 Click(At("A props"));
                 wxTEST_DIALOG(
                     {
                         Press('l', wxMOD_CONTROL);
                         WaitFor([&] { return !Find("A props")->m_url.empty(); }, 3000);
                     },
                     LinkAnswer(
                         [](LinkDlg& dialog)
                         {
                             dialog.m_webRadio->SetValue(true);
                             dialog.m_urlCtrl->SetValue("https://example.org/");
                         }));
             }},
            {"note",
             [this]
             {
                 m_canvas->SetTool(ID_ADDNOTE);
                 wxTEST_DIALOG(
                     {
                         Click(At("Bx"));
                         WaitFor([&] { return !Find("Bx")->m_note.empty(); }, 3000);
                     },
                     NoteAnswer([](NoteDlg& dialog) { dialog.m_noteCtrl->SetValue("a note"); }));
             }},
            {"colour tool",
             [this]
             {
                 m_canvas->m_shapeFillColor = wxColour(10, 200, 30);
                 m_canvas->SetTool(ID_SHAPECOLOUR);
                 Click(At("A props"));
             }},
            {"cluster",
             [this]
             {
                 m_canvas->SetTool(ID_SELECTION);
                 Click(At("A props"));
                 ShiftClick(At("Bx"));
                 wxTEST_DIALOG(
                     {
                         Press('k', wxMOD_CONTROL);
                         WaitFor([&] { return !m_canvas->m_clusters.empty(); }, 3000);
                     },
                     ClusterTitleAnswer("group"));
             }},
            {"arrow",
             [this]
             {
                 m_canvas->SetTool(ID_STRAIGHTARROW);
                 Drag(wxPoint(200, 420), wxPoint(700, 420));
             }},
            // Last, an action whose release comes after its change: a moment stored there would take a place
            // in the history of ten.
            {"another hexagon", place(ID_HEXAGON, wxPoint(950, 650))},
        };
    }

    // The element with this text, free or a member; found afresh for every action, as undo replaces them.
    Shape* Find(const wxString& text) const
    {
        for (Shape* shape : m_canvas->m_shapes)
            if (shape->m_text == text)
                return shape;
        for (Cluster* cluster : m_canvas->m_clusters)
            for (Shape* member : cluster->m_shapes)
                if (member->m_text == text)
                    return member;
        return nullptr;
    }
    wxPoint At(const wxString& text) const
    {
        const Shape* shape = Find(text);
        EXPECT_NE(shape, nullptr) << text;
        return shape ? shape->GetCenter() : wxPoint(5, 5);
    }
    Shape* AddText(Shape* shape, const wxString& text)
    {
        shape->m_text = text;
        m_canvas->m_shapes.push_back(shape);
        m_canvas->Refresh();
        return shape;
    }
};

} // namespace

// A key the canvas acts on runs its command once: the menu's accelerator for the same key does not run it a
// second time.
TEST_F(KeysAndUndoE2ETest, EachKeyRunsItsCommandOnce)
{
    AddText(new Shape(wxPoint(200, 200), STYLE_RECTANGLE, m_canvas), "copied");
    AddText(new Shape(wxPoint(600, 200), STYLE_RECTANGLE, m_canvas), "deleted");
    AddText(new Shape(wxPoint(600, 500), STYLE_RECTANGLE, m_canvas), "stays");
    Pump(50);

    Click(At("copied"));
    Press('c', wxMOD_CONTROL);
    Press('v', wxMOD_CONTROL);
    EXPECT_TRUE(WaitFor([&] { return m_canvas->m_shapes.size() == 4u; }, 2000));
    Pump(300);
    EXPECT_EQ(m_canvas->m_shapes.size(), 4u) << "one Ctrl+V, one copy";
    // One step to undo, which takes the copy away.
    const std::size_t moments = m_canvas->m_undoHistory.size();
    Undo();
    EXPECT_TRUE(WaitFor([&] { return m_canvas->m_shapes.size() == 3u; }, 2000));
    EXPECT_EQ(m_canvas->m_undoHistory.size(), moments - 1);

    Click(At("deleted"));
    Press(WXK_DELETE);
    EXPECT_TRUE(WaitFor([&] { return Find("deleted") == nullptr; }, 2000));
    Pump(200);
    EXPECT_EQ(m_canvas->m_tool, ID_SELECTION);
    EXPECT_EQ(m_frame->m_tool, ID_SELECTION);
    // The next click selects; it deletes nothing.
    Click(At("stays"));
    ASSERT_NE(Find("stays"), nullptr);
    EXPECT_EQ(m_canvas->m_selection, std::vector<Shape*>{Find("stays")});
    Undo();
    EXPECT_TRUE(WaitFor([&] { return Find("deleted") != nullptr; }, 2000));
    EXPECT_EQ(m_canvas->m_shapes.size(), 3u);

    // Ctrl+A selects every shape; a key the canvas does not act on still reaches the menu (Ctrl+Z above).
    Press('a', wxMOD_CONTROL);
    EXPECT_TRUE(WaitFor([&] { return m_canvas->m_selection.size() == 3u; }, 2000));
}

// Shift with a click adds to the selection as Alt does; the line tool keeps Shift for its straight lines,
// and a connector drawn with Shift held moves nothing.
TEST_F(KeysAndUndoE2ETest, ShiftClickAddsToTheSelection)
{
    Shape* a = AddText(new Shape(wxPoint(200, 200), STYLE_RECTANGLE, m_canvas), "a");
    Shape* b = AddText(new Shape(wxPoint(600, 200), STYLE_RECTANGLE, m_canvas), "b");
    Shape* c = AddText(new Shape(wxPoint(600, 550), STYLE_RECTANGLE, m_canvas), "c");
    Pump(50);
    Click(At("a"));
    ShiftClick(At("b"));
    EXPECT_EQ(m_canvas->m_selection, (std::vector<Shape*>{a, b}));
    // Both move together, with Shift held from the press on. The press comes after the toolkit's
    // double-click time: sooner, it would open the editor.
    Pump(900);
    m_sim.KeyDown(WXK_SHIFT);
    Pump(40);
    Drag(At("b"), At("b") + wxPoint(30, 20));
    m_sim.KeyUp(WXK_SHIFT);
    Pump(40);
    EXPECT_EQ(a->GetCenter(), wxPoint(230, 220));
    EXPECT_EQ(b->GetCenter(), wxPoint(630, 220));

    m_canvas->SetTool(ID_STRAIGHTARROW);
    m_sim.KeyDown(WXK_SHIFT);
    Pump(40);
    Drag(At("c"), At("b"));
    m_sim.KeyUp(WXK_SHIFT);
    ASSERT_TRUE(WaitFor([&] { return m_canvas->m_arrows.size() == 1u; }, 2000));
    EXPECT_EQ(m_canvas->m_arrows[0]->m_from, c);
    EXPECT_EQ(m_canvas->m_arrows[0]->m_to, b);
    EXPECT_EQ(c->GetCenter(), wxPoint(600, 550));

    // The line tool from an element, Shift held: a horizontal line, and the element is not selected.
    m_canvas->SetTool(ID_LINE);
    m_canvas->Deselect(nullptr);
    Pump(900); // past the double-click time since the press on c
    m_sim.KeyDown(WXK_SHIFT);
    Pump(40);
    Drag(At("c"), At("c") + wxPoint(300, 40));
    m_sim.KeyUp(WXK_SHIFT);
    const Line* line = nullptr;
    ASSERT_TRUE(WaitFor(
        [&]
        {
            line = dynamic_cast<const Line*>(m_canvas->m_shapes.back());
            return line != nullptr;
        },
        2000));
    EXPECT_EQ(line->m_start, wxPoint(600, 550));
    EXPECT_EQ(line->m_end, wxPoint(900, 550));
    EXPECT_FALSE(c->m_isSelected);
    EXPECT_EQ(c->GetCenter(), wxPoint(600, 550));
}

// A free title left without a text is not kept: a new one is not placed at all, an existing one goes as one
// step to undo.
TEST_F(KeysAndUndoE2ETest, AnEmptiedTitleGoes)
{
    AddText(new Shape(wxPoint(900, 500), STYLE_RECTANGLE, m_canvas), "keeps the model from being empty");
    AddText(new Title("heading", wxPoint(200, 200), m_canvas), "heading");
    Pump(50);
    m_canvas->m_isModified = false;
    const std::vector<std::string> before = Seen(*m_canvas);
    const std::size_t moments = m_canvas->m_undoHistory.size();

    m_canvas->SetTool(ID_TITLE);
    Click(wxPoint(500, 400));
    ASSERT_TRUE(WaitFor([&] { return m_canvas->m_textCtrl && m_canvas->m_textCtrl->HasFocus(); }, 3000));
    Press(WXK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return !m_canvas->m_textCtrl; }, 3000));
    EXPECT_EQ(Seen(*m_canvas), before);
    EXPECT_FALSE(m_canvas->m_isModified);
    EXPECT_EQ(m_canvas->m_undoHistory.size(), moments);

    m_canvas->SetTool(ID_SELECTION);
    DoubleClick(At("heading"));
    ASSERT_TRUE(WaitFor([&] { return m_canvas->m_textCtrl && m_canvas->m_textCtrl->HasFocus(); }, 3000));
    for (int i = 0; i < 7; ++i)
        Press(WXK_BACK);
    Press(WXK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return !m_canvas->m_textCtrl; }, 3000));
    EXPECT_EQ(m_canvas->m_shapes.size(), 1u);
    EXPECT_TRUE(m_canvas->m_isModified);
    Undo();
    EXPECT_TRUE(WaitFor([&] { return Seen(*m_canvas) == before; }, 2000));
    Redo();
    EXPECT_TRUE(WaitFor([&] { return m_canvas->m_shapes.size() == 1u; }, 2000));
}

// Every action is one step: after it, one Ctrl+Z shows the model as before it and one Ctrl+Shift+Z as after
// it.
TEST_F(KeysAndUndoE2ETest, EveryActionIsOneStepToUndo)
{
    const std::vector<Action> actions = BuildModelAndActions();
    for (const Action& action : actions)
    {
        SCOPED_TRACE(action.name);
        // Past the toolkit's double-click time since the last press, which may have been on the same spot.
        Pump(500);
        m_canvas->SetTool(ID_SELECTION);
        const std::vector<std::string> before = Seen(*m_canvas);
        action.act();
        ASSERT_TRUE(WaitFor([&] { return Seen(*m_canvas) != before; }, 3000)) << "the action changed nothing";
        Pump(150);
        const std::vector<std::string> after = Seen(*m_canvas);

        ExpectOneStepEachWay(before, after);
        Pump(100);
        ASSERT_EQ(Seen(*m_canvas), after);
    }
}

// A drag made first thing after opening a model is one step to undo: the history then holds only the model as
// it was opened.
TEST_F(KeysAndUndoE2ETest, ADragRightAfterOpeningAModelIsUndoneByOnePress)
{
    const wxString dir = testing_support::MakeTempDir("opened");
    const wxString path = dir + "/opened.vlm";
    wxFile file(path, wxFile::write);
    ASSERT_TRUE(file.IsOpened());
    file.Write(R"(<?xml version="1.0" encoding="UTF-8"?>
<VelunarModel version="1.6.10" zoom="1.000000" scrollposV="0" scrollposH="0" solidColor="0" defaultClusterShape="2" lastnumber="1">
  <Shape ObjName="RECTANGLE" style="0" x="200" y="150" width="180" height="135" text="opened" note="" penColor="" fillColor="cyan" textColor="black" penWidth="1" IsClustered="0" IsVisible="1" fileName="" URL="" fontsize="12" numberfontsize="12" number="1"/>
</VelunarModel>
)");
    file.Close();

    m_canvas = m_frame->OpenModelFile(path);
    ASSERT_NE(m_canvas, nullptr);
    ASSERT_TRUE(WaitFor([this] { return m_canvas->IsShownOnScreen(); }, 3000));
    Pump(300);
    ASSERT_NE(Find("opened"), nullptr);
    const std::vector<std::string> opened = Seen(*m_canvas);

    const wxPoint from = At("opened");
    Drag(from, from + wxPoint(160, 90));
    ASSERT_TRUE(WaitFor([&] { return Seen(*m_canvas) != opened; }, 3000)) << "the drag moved nothing";
    Pump(150);
    const std::vector<std::string> moved = Seen(*m_canvas);

    ExpectOneStepEachWay(opened, moved);
    wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE);
}

// The same actions one after the other: the last ten are undone by ten presses, and redone by ten.
TEST_F(KeysAndUndoE2ETest, TenActionsAreUndoneByTenPresses)
{
    const std::vector<Action> actions = BuildModelAndActions();
    std::vector<std::vector<std::string>> befores;
    for (const Action& action : actions)
    {
        SCOPED_TRACE(action.name);
        // Past the toolkit's double-click time since the last press, which may have been on the same spot.
        Pump(500);
        m_canvas->SetTool(ID_SELECTION);
        befores.push_back(Seen(*m_canvas));
        action.act();
        ASSERT_TRUE(WaitFor([&] { return Seen(*m_canvas) != befores.back(); }, 3000));
        Pump(150);
    }

    const std::vector<std::string> last = Seen(*m_canvas);
    ASSERT_GE(befores.size(), 10u);
    for (std::size_t k = 1; k <= 10; ++k)
    {
        Undo();
        EXPECT_TRUE(WaitFor([&] { return Seen(*m_canvas) == befores[befores.size() - k]; }, 3000))
            << "undo " << k << " of ten: " << actions[befores.size() - k].name;
    }
    // Nothing older is kept.
    const std::vector<std::string> oldest = Seen(*m_canvas);
    Undo();
    Pump(200);
    EXPECT_EQ(Seen(*m_canvas), oldest);
    for (std::size_t k = 9; k >= 1; --k)
    {
        Redo();
        EXPECT_TRUE(WaitFor([&] { return Seen(*m_canvas) == befores[befores.size() - k]; }, 3000))
            << "redo to before " << actions[befores.size() - k].name;
    }
    Redo();
    EXPECT_TRUE(WaitFor([&] { return Seen(*m_canvas) == last; }, 3000));
}

// Placing, editing and ending in-place editors by real input raises no critical warning of the toolkit. A
// long text in a small editor makes the editor scroll to its caret while it is ended.
TEST_F(KeysAndUndoE2ETest, InPlaceEditingRaisesNoToolkitCritical)
{
    const int criticals = testing_support::ToolkitCriticals();
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        const wxPoint at(200 + 300 * round, 250);
        m_canvas->SetTool(ID_HEXAGON);
        Click(at);
        DoubleClick(at);
        ASSERT_TRUE(WaitFor([&] { return m_canvas->m_textCtrl && m_canvas->m_textCtrl->HasFocus(); }, 3000));
        m_sim.Text("the quick brown fox jumps over the lazy dog again and again and again");
        if (round == 1)
            Click(wxPoint(1000, 650));
        else
            m_sim.Char(WXK_RETURN);
        ASSERT_TRUE(WaitFor([&] { return !m_canvas->m_textCtrl; }, 3000));
        Pump(400);
    }
    // And a new title, ended at once.
    m_canvas->SetTool(ID_TITLE);
    Click(wxPoint(500, 600));
    ASSERT_TRUE(WaitFor([&] { return m_canvas->m_textCtrl && m_canvas->m_textCtrl->HasFocus(); }, 3000));
    m_sim.Text("a title long enough to scroll its editor sideways");
    m_sim.Char(WXK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return !m_canvas->m_textCtrl; }, 3000));
    Pump(400);
    EXPECT_EQ(testing_support::ToolkitCriticals(), criticals);
}
