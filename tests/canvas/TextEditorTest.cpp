// The in-place text editor on a real canvas: where it opens, what it holds, how real keys end it, and that
// the text being typed is never lost to a snapshot, a save or a closing window.
#include "shapes/Circle.h"
#include "shapes/Cluster.h"
#include "app/CommandIds.h"
#include "canvas/InputState.h"
#include "shapes/Shape.h"
#include "support/TestSupport.h"
#include "shapes/Title.h"
#include "canvas/VelunarCanvas.h"
#include "app/VelunarFrame.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/xml/xml.h>

#include <cmath>
#include <vector>

namespace
{

// Counts only the canvas's direct children that are wxTextCtrl, found by dynamic_cast. Callers
// pump or wait for events before expecting zero, so that an editor closed during an event has had
// time to be destroyed and not merely dropped from m_textCtrl.
int CountEditors(wxWindow* canvas)
{
    int count = 0;
    for (wxWindow* child : canvas->GetChildren())
        if (dynamic_cast<wxTextCtrl*>(child))
            ++count;
    return count;
}

// Looks only at the free elements in m_shapes, in their stacking order; a Title held as a cluster
// member would not be found.
std::vector<Title*> Titles(const VelunarCanvas& canvas)
{
    std::vector<Title*> titles;
    for (Shape* shape : canvas.m_shapes)
        if (auto* title = dynamic_cast<Title*>(shape))
            titles.push_back(title);
    return titles;
}

// Each test gets a fresh 1200 x 900 frame with one canvas. The frame is shown and events are
// pumped, so the canvas has a real size and screen position before simulated mouse moves and keys
// reach it.
class TextEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Cleared first so that TearDown's SetFont check only sees what this test logged.
        testing_support::Log().Clear();
        m_window = new wxFrame(nullptr, wxID_ANY, "editor", wxPoint(0, 0), wxSize(1200, 900));
        m_canvas = new VelunarCanvas(m_window);
        m_canvas->ApplyPreferences();
        m_window->Show();
        // Lets the frame be laid out and shown before any test reads screen rectangles.
        testing_support::Pump(30);
    }

    void TearDown() override
    {
        // Two tests replace InputState's position reader with a fixed point. Resetting it here
        // keeps the next test from inheriting that point.
        InputState::Reset();
        // ClosingTheWindowWhileEditing destroys both windows itself and nulls the pointers, so
        // this guard keeps teardown away from freed windows.
        if (m_window)
        {
            // The canvas is deleted directly, before Destroy queues the frame for deletion. The
            // pump below lets that deferred deletion run.
            delete m_canvas;
            m_window->Destroy();
        }
        testing_support::Pump(30);
        // Every test therefore also checks that no editor font, at any zoom, made the toolkit log
        // this complaint.
        EXPECT_FALSE(testing_support::Log().Contains("Error in SetFont"));
    }

    // Fill and text colours are distinct and valid, so the editor's colours can be compared
    // against them. The shape is pushed onto m_shapes with no snapshot taken and no modified mark
    // set.
    Shape* AddRectangle(const wxPoint& pos, const wxString& text)
    {
        auto* shape = new Shape(pos, 0, m_canvas);
        shape->m_text = text;
        shape->m_fontSize = 12;
        shape->m_fillColor = wxColour(20, 200, 220);
        shape->m_textColor = wxColour(150, 0, 0);
        m_canvas->m_shapes.push_back(shape);
        return shape;
    }

    // Real keys reach the window under the pointer (no window manager): the pointer goes onto the editor.
    void PointAtEditor()
    {
        // An ASSERT in a void helper only returns from the helper; the calling test goes on.
        ASSERT_NE(m_canvas->m_textCtrl, nullptr);
        const wxRect r = m_canvas->m_textCtrl->GetScreenRect();
        // x is at most 5 pixels in and never past the middle, so the pointer lands inside even a
        // very narrow editor; y is the vertical middle.
        m_sim.MouseMove(r.x + std::min(5, r.width / 2), r.y + r.height / 2);
        testing_support::Pump(50);
        // Focus is also set by hand. WaitFor's result is ignored here; a missing focus shows up as
        // a failed wait on the typed text.
        m_canvas->m_textCtrl->SetFocus();
        testing_support::WaitFor([this] { return m_canvas->m_textCtrl && m_canvas->m_textCtrl->HasFocus(); },
                                 2000);
    }

    void TypeAndWait(const char* text)
    {
        // Simulated keys arrive asynchronously, so the test waits for the value to end with the
        // text. It checks the ending because the editor may already hold earlier text, such as
        // "one" and a line break before "two".
        m_sim.Text(text);
        testing_support::WaitFor(
            [this, text] { return m_canvas->m_textCtrl && m_canvas->m_textCtrl->GetValue().EndsWith(text); },
            3000);
    }

    // Both window pointers are nulled by a test that tears the windows down itself.
    wxFrame* m_window = nullptr;
    VelunarCanvas* m_canvas = nullptr;
    // Sends real input events through the toolkit, so the editor's own key handling runs.
    wxUIActionSimulator m_sim;
};

TEST_F(TextEditorTest, EditorLiesOverTheTextNarrowedWithTheZoom)
{
    struct Case
    {
        double zoom;
        int narrower;
    };
    // Each pass adds a new rectangle; the earlier one stays on the canvas.
    for (const Case c : {Case{1.0, 10}, Case{2.0, 40}})
    {
        SCOPED_TRACE(c.zoom);
        m_canvas->SetZoom(c.zoom);
        Shape* shape = AddRectangle(wxPoint(300, 200), "idea");
        shape->CalcTextRect();
        const wxRect r = shape->m_textRect;
        wxPoint expected = r.GetTopLeft();
        // Converted in place: expected becomes the text rectangle's top-left in window pixels at
        // this zoom.
        m_canvas->LogicalToDevice(expected);

        m_canvas->EditShapeText(shape);
        wxTextCtrl* editor = m_canvas->m_textCtrl;
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->GetName(), "text");
        EXPECT_TRUE(editor->IsMultiLine());
        EXPECT_TRUE(editor->IsShown());
        EXPECT_EQ(editor->GetPosition(), expected);
        // The narrowing grows faster than the zoom: at zoom 2, a text rectangle 100 wide would
        // give floor(200) - 40 = 160.
        EXPECT_EQ(editor->GetSize().x, int(std::floor(r.width * c.zoom)) - c.narrower);
        EXPECT_EQ(editor->GetSize().y, int(std::floor(r.height * c.zoom)));
        // The stored size 12 is scaled by the zoom and truncated, so 24 at zoom 2.
        EXPECT_EQ(editor->GetFont().GetPointSize(), int(12 * c.zoom));
        EXPECT_EQ(editor->GetFont().GetWeight(), wxFONTWEIGHT_NORMAL);
        EXPECT_EQ(editor->GetBackgroundColour(), wxColour(20, 200, 220));
        EXPECT_EQ(editor->GetForegroundColour(), wxColour(150, 0, 0));
        EXPECT_EQ(editor->GetValue(), "idea");
        // The editor holds the text; the element shows none and is no longer marked selected.
        EXPECT_TRUE(shape->m_text.empty());
        EXPECT_FALSE(shape->m_isSelected);
        EXPECT_EQ(m_canvas->m_editedShape, shape);
        EXPECT_TRUE(m_canvas->m_isEditingText);

        // Ending writes the editor's value back to the shape and clears m_textCtrl at once.
        m_canvas->EndTextEdit();
        EXPECT_EQ(shape->m_text, "idea");
        EXPECT_EQ(m_canvas->m_textCtrl, nullptr);
        // Lets the closed editor be destroyed before the next pass opens another.
        testing_support::Pump(20);
    }
}

TEST_F(TextEditorTest, EditorStaysUsableAtFarZooms)
{
    for (const double zoom : {0.05, 0.01, 30.0, 100.0})
    {
        SCOPED_TRACE(zoom);
        // Cleared for each zoom, so the SetFont check at the end of the pass belongs to this zoom
        // alone.
        testing_support::Log().Clear();
        m_canvas->SetZoom(zoom);
        Shape* shape = AddRectangle(wxPoint(300, 200), "far");
        m_canvas->EditShapeText(shape);
        wxTextCtrl* editor = m_canvas->m_textCtrl;
        ASSERT_NE(editor, nullptr);
        // Literally 180 x zoom less 10 x zoom squared: below zero from a zoom of about 17.
        EXPECT_GT(editor->GetSize().x, 0);
        EXPECT_GT(editor->GetSize().y, 0);
        const int pointSize = editor->GetFont().GetPointSize();
        // Scaling alone would leave this range at both ends: 12 x 0.05 = 0.6 truncates to 0, and
        // 12 x 100 = 1200.
        EXPECT_GE(pointSize, 1);
        EXPECT_LE(pointSize, 1000);
        if (zoom == 30.0)
        {
            // 12 x 30 = 360 lies inside the range and is taken exactly.
            EXPECT_EQ(pointSize, 360);
            // At least half of floor(175 x 30) = 5250, so 2625 pixels.
            EXPECT_GE(editor->GetSize().x, int(std::floor(175 * 30.0)) / 2);
        }
        EXPECT_FALSE(testing_support::Log().Contains("Error in SetFont"));
        m_canvas->EndTextEdit();
        EXPECT_EQ(shape->m_text, "far");
        testing_support::Pump(20);
    }
}

TEST_F(TextEditorTest, ClusterWithoutTitleMovesUpWithTheZoom)
{
    struct Case
    {
        double zoom;
        const char* title;
        int up;
    };
    // An untitled cluster is moved up by 30 x zoom while edited (30 at zoom 1, 60 at zoom 2); a
    // titled one stays put.
    for (const Case c : {Case{1.0, "", 30}, Case{2.0, "", 60}, Case{1.0, "Named", 0}})
    {
        SCOPED_TRACE(testing::Message() << c.zoom << " '" << c.title << "'");
        m_canvas->SetZoom(c.zoom);
        auto* cluster = new Cluster(wxPoint(400, 400), CLUSTER_ROUNDEDRECT, m_canvas);
        // The rectangle is set before CalcTextRect, so expected is taken from the cluster's final
        // text area.
        cluster->SetRect(200, 300, 460, 275);
        cluster->m_text = c.title;
        cluster->m_fontSize = 16;
        m_canvas->m_clusters.push_back(cluster);
        cluster->CalcTextRect();
        wxPoint expected = cluster->m_textRect.GetTopLeft();
        m_canvas->LogicalToDevice(expected);

        m_canvas->EditShapeText(cluster);
        ASSERT_NE(m_canvas->m_textCtrl, nullptr);
        EXPECT_EQ(cluster->m_rect, wxRect(200, 300 - c.up, 460, 275));
        // The editor sits floor(20 x zoom) below the text area's device top: 20 at zoom 1, 40 at
        // zoom 2.
        EXPECT_EQ(m_canvas->m_textCtrl->GetPosition().y, expected.y + int(std::floor(20 * c.zoom)));
        EXPECT_EQ(m_canvas->m_textCtrl->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
        EXPECT_TRUE(m_canvas->m_textCtrl->IsMultiLine());
        m_canvas->EndTextEdit();
        // An empty title stays empty after ending.
        EXPECT_EQ(cluster->m_text, c.title);
        // As between two real gestures: the closed editor goes before the next one opens.
        testing_support::Pump(20);
    }
}

TEST_F(TextEditorTest, TitleAndArrowLikeColours)
{
    auto* title = new Title("Heading", wxPoint(100, 100), m_canvas);
    title->m_fontSize = 18;
    m_canvas->m_shapes.push_back(title);
    m_canvas->EditShapeText(title);
    ASSERT_NE(m_canvas->m_textCtrl, nullptr);
    // A title's editor is single-line, unlike the shape and cluster editors above.
    EXPECT_FALSE(m_canvas->m_textCtrl->IsMultiLine());
    EXPECT_EQ(m_canvas->m_textCtrl->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    m_canvas->EndTextEdit();
    EXPECT_EQ(title->m_text, "Heading");

    // An element without a usable fill colour gets a white editor and black text, not an invalid colour.
    Shape* plain = AddRectangle(wxPoint(500, 500), "plain");
    // A default-constructed wxColour is not valid (IsOk is false).
    plain->m_fillColor = wxColour();
    plain->m_textColor = wxColour();
    m_canvas->EditShapeText(plain);
    ASSERT_NE(m_canvas->m_textCtrl, nullptr);
    EXPECT_EQ(m_canvas->m_textCtrl->GetBackgroundColour(), *wxWHITE);
    EXPECT_EQ(m_canvas->m_textCtrl->GetForegroundColour(), *wxBLACK);
    m_canvas->EndTextEdit();
}

TEST_F(TextEditorTest, StoredTextLosesOneTrailingLineEnd)
{
    struct Case
    {
        const char* typed;
        const char* stored;
    };
    // Only one trailing line end is dropped: "a\n\n" keeps one. A "\r" inside the text is kept,
    // and an empty value replaces "before" with an empty text.
    for (const Case c : {Case{"idea\n", "idea"}, Case{"a\n\n", "a\n"}, Case{"a\rb", "a\rb"}, Case{"", ""}})
    {
        Shape* shape = AddRectangle(wxPoint(300, 200), "before");
        m_canvas->EditShapeText(shape);
        ASSERT_NE(m_canvas->m_textCtrl, nullptr);
        // ChangeValue sets the value without sending a text event, so the editor's growth handling
        // does not run here.
        m_canvas->m_textCtrl->ChangeValue(c.typed);
        m_canvas->EndTextEdit();
        EXPECT_EQ(shape->m_text, c.stored) << "typed " << c.typed;
    }
}

TEST_F(TextEditorTest, OpeningAndClosingStoresTheMomentBeforeAndMarksModified)
{
    Shape* shape = AddRectangle(wxPoint(300, 200), "same");
    // Cleared so the next check shows that an edit leaving the text as it was ("same") still marks
    // the model modified.
    m_canvas->m_isModified = false;
    // The title tool is chosen so the check below shows that ending an edit switches back to
    // selection.
    m_canvas->SetTool(ID_TITLE);
    const std::size_t before = m_canvas->m_undoHistory.size();
    m_canvas->EditShapeText(shape);
    m_canvas->EndTextEdit();
    // The moment before the edit, stored when the editor opened; the edit's end stores none, so one undo
    // takes the whole edit back.
    EXPECT_EQ(m_canvas->m_undoHistory.size(), before + 1);
    EXPECT_TRUE(m_canvas->m_isModified);
    EXPECT_EQ(m_canvas->m_tool, ID_SELECTION);
    EXPECT_FALSE(m_canvas->m_isEditingText);
    EXPECT_EQ(m_canvas->m_editedShape, nullptr);

    // Without an editor it does nothing at all.
    m_canvas->m_isModified = false;
    m_canvas->EndTextEdit();
    // A synthetic Enter handed straight to the handler, with no editor open.
    wxCommandEvent enter(wxEVT_TEXT_ENTER);
    m_canvas->OnTextEnter(enter);
    EXPECT_EQ(m_canvas->m_undoHistory.size(), before + 1);
    EXPECT_FALSE(m_canvas->m_isModified);
}

TEST_F(TextEditorTest, UndoAfterAnEditNeverShowsAnEmptyText)
{
    Shape* shape = AddRectangle(wxPoint(300, 200), "old");
    m_canvas->EditShapeText(shape);
    m_canvas->m_textCtrl->ChangeValue("new");
    m_canvas->EndTextEdit();
    ASSERT_EQ(m_canvas->m_shapes.size(), 1u);
    EXPECT_EQ(m_canvas->m_shapes[0]->m_text, "new");

    // Every step back shows a text: the moment stored when the editor opened holds the old one.
    std::vector<wxString> seen;
    // The loop ends only because each Undo takes a moment off the undo history.
    while (!m_canvas->m_undoHistory.empty())
    {
        m_canvas->Undo();
        ASSERT_EQ(m_canvas->m_shapes.size(), 1u);
        seen.push_back(m_canvas->m_shapes[0]->m_text);
    }
    ASSERT_FALSE(seen.empty());
    for (const wxString& text : seen)
        EXPECT_FALSE(text.empty());
    // The oldest moment reached is the one stored when the editor opened.
    EXPECT_EQ(seen.back(), "old");
}

TEST_F(TextEditorTest, TextPutBackForASnapshotTakenWhileEditing)
{
    Shape* shape = AddRectangle(wxPoint(300, 200), "old");
    m_canvas->EditShapeText(shape);
    m_canvas->m_textCtrl->ChangeValue("typing\n");
    // A snapshot taken while the editor is open (the release after a double click) keeps what is typed.
    m_canvas->SaveUndoState();
    // The snapshot reads the editor's value, dropping its trailing line end, while the shape's own
    // text stays empty and the editor stays open.
    EXPECT_TRUE(shape->m_text.empty());
    EXPECT_NE(m_canvas->m_textCtrl, nullptr);

    m_canvas->m_textCtrl->ChangeValue("done");
    m_canvas->EndTextEdit();
    std::vector<wxString> seen;
    while (!m_canvas->m_undoHistory.empty())
    {
        m_canvas->Undo();
        seen.push_back(m_canvas->m_shapes.at(0)->m_text);
    }
    // Each step back shows what a moment stored: what was typed when the snapshot was taken, then the old
    // text.
    EXPECT_EQ(seen, (std::vector<wxString>{"typing", "old"}));
}

TEST_F(TextEditorTest, SaveAfterEndingEditKeepsTheText)
{
    Shape* shape = AddRectangle(wxPoint(300, 200), "old");
    m_canvas->EditShapeText(shape);
    m_canvas->m_textCtrl->ChangeValue("saved text");
    // The save path ends editing first.
    m_canvas->EndTextEdit();
    const wxString path = testing_support::MakeTempDir("save") + "/edited.vlm";
    ASSERT_TRUE(m_canvas->SaveModel(path));
    wxXmlDocument document;
    ASSERT_TRUE(document.Load(path));
    bool found = false;
    // Any child of the root whose text attribute matches is enough.
    for (wxXmlNode* node = document.GetRoot()->GetChildren(); node; node = node->GetNext())
        found = found || node->GetAttribute("text") == "saved text";
    EXPECT_TRUE(found);
}

TEST_F(TextEditorTest, SaveWhileEditingWritesTheTypedText)
{
    Shape* shape = AddRectangle(wxPoint(300, 200), "old");
    m_canvas->EditShapeText(shape);
    m_canvas->m_textCtrl->ChangeValue("typed, not yet ended");
    const wxString path = testing_support::MakeTempDir("save") + "/editing.vlm";
    ASSERT_TRUE(m_canvas->SaveModel(path));
    EXPECT_NE(m_canvas->m_textCtrl, nullptr);
    // The shape's text is still empty, so the saved text can only have come from the open editor.
    EXPECT_TRUE(shape->m_text.empty());

    wxXmlDocument document;
    ASSERT_TRUE(document.Load(path));
    wxString saved;
    for (wxXmlNode* node = document.GetRoot()->GetChildren(); node; node = node->GetNext())
        saved = node->GetAttribute("text");
    EXPECT_EQ(saved, "typed, not yet ended");
}

TEST_F(TextEditorTest, ClosingTheWindowWhileEditing)
{
    Shape* shape = AddRectangle(wxPoint(300, 200), "text");
    m_canvas->EditShapeText(shape);
    ASSERT_NE(m_canvas->m_textCtrl, nullptr);
    // The canvas and its editor go together; nothing freed is reached afterwards.
    delete m_canvas;
    // Both pointers are nulled so TearDown neither deletes the canvas again nor calls Destroy
    // again.
    m_canvas = nullptr;
    m_window->Destroy();
    m_window = nullptr;
    // Runs the frame's deferred destruction inside the test.
    testing_support::Pump(50);
}

TEST_F(TextEditorTest, DeletingTheEditedElementClosesTheEditor)
{
    Shape* shape = AddRectangle(wxPoint(300, 200), "text");
    m_canvas->EditShapeText(shape);
    // The edited shape is also made part of the selection.
    m_canvas->m_selection.push_back(shape);
    m_canvas->DeleteShape(shape);
    EXPECT_EQ(m_canvas->m_textCtrl, nullptr);
    EXPECT_EQ(m_canvas->m_editedShape, nullptr);
    // The next press would end editing: nothing is stored anywhere, and no title appears.
    m_canvas->EndTextEdit();
    // A new title is also edited with no edited shape (see TitleToolTypesANewTitle), so an
    // EndTextEdit after the deletion must not mistake the cleared pointer for a new title.
    EXPECT_TRUE(Titles(*m_canvas).empty());
    testing_support::Pump(30);
    EXPECT_EQ(CountEditors(m_canvas), 0);
}

TEST_F(TextEditorTest, RealKeysEnterEndsCtrlEnterBreaksTheLine)
{
    Shape* shape = AddRectangle(wxPoint(300, 200), "");
    m_canvas->EditShapeText(shape);
    wxTextCtrl* editor = m_canvas->m_textCtrl;
    PointAtEditor();
    TypeAndWait("one");
    // Waits until the value differs from "one", meaning the line break has arrived.
    m_sim.Char(WXK_RETURN, wxMOD_CONTROL);
    testing_support::WaitFor(
        [&] { return m_canvas->m_textCtrl && m_canvas->m_textCtrl->GetValue() != "one"; }, 2000);
    // Ctrl+Enter writes a line break and leaves the editor open.
    ASSERT_EQ(m_canvas->m_textCtrl, editor);
    TypeAndWait("two");
    m_sim.Char(WXK_RETURN);
    ASSERT_TRUE(testing_support::WaitFor([this] { return m_canvas->m_textCtrl == nullptr; }, 3000));
    // The line break typed with Ctrl+Enter is stored as "\r".
    EXPECT_EQ(shape->m_text, "one\rtwo");
    EXPECT_FALSE(m_canvas->m_isEditingText);
    // The editor goes once its own key event has finished.
    EXPECT_TRUE(testing_support::WaitFor([this] { return CountEditors(m_canvas) == 0; }, 2000));
}

TEST_F(TextEditorTest, EnterTwiceQuicklyEndsOnceAndMakesOneTitle)
{
    const wxPoint screen = m_canvas->ClientToScreen(wxPoint(200, 150));
    // The pointer position is fixed at client point (200, 150), so where the editor opens does not
    // depend on the real pointer.
    InputState::SetPositionReader([screen] { return screen; });
    m_canvas->SetTool(ID_TITLE);
    m_canvas->EditNewTitle(wxPoint(240, 180));
    PointAtEditor();
    TypeAndWait("Quick");
    // Counted after typing but before Enter; exactly one element is added by ending the edit.
    const std::size_t shapes = m_canvas->m_shapes.size();
    m_sim.Char(WXK_RETURN);
    // The second Enter arrives while, or after, the first ends the edit; it must neither end it
    // twice nor add a second title.
    m_sim.Char(WXK_RETURN);
    ASSERT_TRUE(testing_support::WaitFor([this] { return m_canvas->m_textCtrl == nullptr; }, 3000));
    testing_support::Pump(200);
    EXPECT_EQ(m_canvas->m_shapes.size(), shapes + 1);
    ASSERT_EQ(Titles(*m_canvas).size(), 1u);
    EXPECT_EQ(Titles(*m_canvas)[0]->m_text, "Quick");
    EXPECT_EQ(CountEditors(m_canvas), 0);
}

TEST_F(TextEditorTest, TitleToolTypesANewTitle)
{
    const wxPoint client(180, 120);
    const wxPoint screen = m_canvas->ClientToScreen(client);
    InputState::SetPositionReader([screen] { return screen; });
    m_canvas->m_titleFontSize = 20;
    m_canvas->SetTool(ID_TITLE);
    m_canvas->m_isModified = false;
    m_canvas->EditNewTitle(wxPoint(300, 260));

    wxTextCtrl* editor = m_canvas->m_textCtrl;
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(m_canvas->m_isEditingText);
    EXPECT_EQ(m_canvas->m_editedShape, nullptr);
    // The editor opens at the pointer's client position read through InputState, not at the
    // logical point passed in.
    EXPECT_EQ(editor->GetPosition(), client);
    // It starts 400 wide and one line high: the height of "Hg" in the title font plus 6.
    EXPECT_EQ(editor->GetSize(), wxSize(400, editor->GetTextExtent("Hg").y + 6));
    EXPECT_FALSE(editor->IsMultiLine());
    EXPECT_EQ(editor->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(editor->GetFont().GetPointSize(), 20);
    EXPECT_EQ(editor->GetBackgroundColour(), *wxWHITE);
    EXPECT_TRUE(editor->GetValue().empty());

    PointAtEditor();
    TypeAndWait("New title");
    m_sim.Char(WXK_RETURN);
    ASSERT_TRUE(testing_support::WaitFor([this] { return m_canvas->m_textCtrl == nullptr; }, 3000));
    const std::vector<Title*> titles = Titles(*m_canvas);
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0]->m_text, "New title");
    // The title is anchored at the point passed to EditNewTitle, (300, 260), not at the editor's
    // (180, 120).
    EXPECT_EQ(titles[0]->m_anchor, wxPoint(300, 260));
    EXPECT_EQ(titles[0]->m_fontSize, 20);
    EXPECT_EQ(m_canvas->m_tool, ID_SELECTION);
    EXPECT_TRUE(m_canvas->m_isModified);
}

// A free title without a text would be invisible and still be saved and printed: a new one is not placed,
// an existing one goes as if deleted.
TEST_F(TextEditorTest, AnEmptiedTitleIsNotKept)
{
    // An empty model stores no moment, so without this shape the history count below would show
    // nothing.
    AddRectangle(wxPoint(600, 400), "keeps the model from being empty");
    m_canvas->m_isModified = false;
    const std::size_t moments = m_canvas->m_undoHistory.size();
    m_canvas->EditNewTitle(wxPoint(50, 60));
    m_canvas->EndTextEdit();
    EXPECT_TRUE(Titles(*m_canvas).empty());
    EXPECT_FALSE(m_canvas->m_isModified);
    // A new title never placed stores no moment.
    EXPECT_EQ(m_canvas->m_undoHistory.size(), moments);
    EXPECT_EQ(m_canvas->m_tool, ID_SELECTION);

    Title* title = new Title("heading", wxPoint(100, 100), m_canvas);
    m_canvas->m_shapes.push_back(title);
    // Selected first, so the check below shows that the removed title also leaves the selection.
    m_canvas->Select(title);
    m_canvas->EditShapeText(title);
    ASSERT_NE(m_canvas->m_textCtrl, nullptr);
    m_canvas->m_textCtrl->ChangeValue("");
    m_canvas->EndTextEdit();
    EXPECT_TRUE(Titles(*m_canvas).empty());
    EXPECT_TRUE(m_canvas->m_selection.empty());
    EXPECT_TRUE(m_canvas->m_isModified);
    // One undo brings it back with the text it had; one redo takes it away again.
    m_canvas->Undo();
    ASSERT_EQ(Titles(*m_canvas).size(), 1u);
    EXPECT_EQ(Titles(*m_canvas)[0]->m_text, "heading");
    m_canvas->Redo();
    EXPECT_TRUE(Titles(*m_canvas).empty());
    // Only the rectangle is left after the redo.
    EXPECT_EQ(m_canvas->m_shapes.size(), 1u);
}

TEST_F(TextEditorTest, EditorGrowsWithItsText)
{
    // A title's editor widens by 50 once the text comes within 20 of its edge.
    m_canvas->m_titleFontSize = 18;
    m_canvas->EditNewTitle(wxPoint(10, 10));
    wxTextCtrl* editor = m_canvas->m_textCtrl;
    ASSERT_NE(editor, nullptr);
    wxString text;
    // Adds "w" until the measured width plus 20 reaches 400, the new title editor's starting
    // width.
    while (m_canvas->MeasureText(text, 18).x + 20 < 400)
        text += "w";
    // One character short of that point leaves the editor as it is. SetValue, unlike ChangeValue,
    // sends the text event that makes the editor grow.
    editor->SetValue(text.Left(text.length() - 1));
    const int before = editor->GetSize().x;
    editor->SetValue(text);
    EXPECT_EQ(editor->GetSize().x, before + 50);
    m_canvas->EndTextEdit();

    // A third line in a circle's editor makes it three lines high and moves it up by half a line; it never
    // shrinks again.
    auto* circle = new Circle(wxPoint(500, 400), m_canvas);
    circle->m_text = "x";
    circle->m_fontSize = 12;
    m_canvas->m_shapes.push_back(circle);
    m_canvas->EditShapeText(circle);
    editor = m_canvas->m_textCtrl;
    ASSERT_NE(editor, nullptr);
    // The editor's line height, in pixels, at its current font.
    const int c = editor->GetCharHeight();
    const wxPoint start = editor->GetPosition();
    ASSERT_LT(editor->GetSize().y, 3 * c + 10);
    editor->SetValue("a\nb\nc");
    EXPECT_EQ(editor->GetSize().y, 3 * c + 10);
    EXPECT_EQ(editor->GetPosition().y, start.y - c / 2);
    // A shorter text leaves the height as it is.
    editor->SetValue("a");
    EXPECT_EQ(editor->GetSize().y, 3 * c + 10);
    m_canvas->EndTextEdit();
}

TEST_F(TextEditorTest, LosingTheFocusKeepsTheEditorOpen)
{
    // A second text control in the same frame, to take the focus away from the editor.
    auto* other = new wxTextCtrl(m_window, wxID_ANY, "elsewhere", wxPoint(900, 700));
    Shape* shape = AddRectangle(wxPoint(300, 200), "kept");
    m_canvas->EditShapeText(shape);
    m_canvas->m_textCtrl->ChangeValue("kept and changed");
    other->SetFocus();
    testing_support::Pump(50);
    EXPECT_NE(m_canvas->m_textCtrl, nullptr);
    EXPECT_TRUE(m_canvas->m_isEditingText);
    m_canvas->EndTextEdit();
    EXPECT_EQ(shape->m_text, "kept and changed");
}

TEST_F(TextEditorTest, ReopeningOnAnotherElementGivesTheFirstItsText)
{
    Shape* first = AddRectangle(wxPoint(300, 200), "first");
    Shape* second = AddRectangle(wxPoint(700, 200), "second");
    m_canvas->EditShapeText(first);
    m_canvas->m_textCtrl->ChangeValue("first, edited");
    // Opening on the second shape ends the first edit and writes its typed text back.
    m_canvas->EditShapeText(second);
    EXPECT_EQ(first->m_text, "first, edited");
    EXPECT_EQ(m_canvas->m_editedShape, second);
    m_canvas->EndTextEdit();
    // The second shape's text was not changed, so it comes back as it was.
    EXPECT_EQ(second->m_text, "second");
    testing_support::Pump(30);
    EXPECT_EQ(CountEditors(m_canvas), 0);
}

TEST_F(TextEditorTest, StatusTextsInTheMainWindow)
{
    // A real main frame, so the canvas has a status bar for the hints to be written to.
    auto* frame = new VelunarFrame(nullptr, wxID_ANY);
    frame->Show();
    VelunarCanvas* canvas = frame->GetCurrentCanvas();
    ASSERT_NE(canvas, nullptr);
    auto* shape = new Shape(wxPoint(300, 200), 0, canvas);
    shape->m_text = "status";
    canvas->m_shapes.push_back(shape);
    canvas->EditShapeText(shape);
    EXPECT_EQ(frame->m_statusBar->GetStatusText(0),
              "Press \"Enter\" to stop editing and \"CTRL + Enter\" for a new line");
    canvas->EndTextEdit();
    // Ending the edit clears the hint.
    EXPECT_EQ(frame->m_statusBar->GetStatusText(0), "");
    canvas->EditNewTitle(wxPoint(10, 10));
    // The title editor is single-line, so its hint only mentions Enter.
    EXPECT_EQ(frame->m_statusBar->GetStatusText(0), "Press \"Enter\" to stop editing");
    canvas->EndTextEdit();
    // Destroy is deferred; the pump lets the frame go before TearDown.
    frame->Destroy();
    testing_support::Pump(50);
}

TEST_F(TextEditorTest, MeasureTextIgnoresTheZoom)
{
    const wxSize at1 = m_canvas->MeasureText("Two\nlines", 14);
    m_canvas->SetZoom(3.0);
    // Measured at zoom 1 and at zoom 3, the sizes are equal.
    EXPECT_EQ(m_canvas->MeasureText("Two\nlines", 14), at1);
    EXPECT_GT(at1.y, m_canvas->MeasureText("Two", 14).y);
    // A stored size of 0 measures without a toolkit complaint.
    EXPECT_GE(m_canvas->MeasureText("zero", 0).x, 0);
}

TEST_F(TextEditorTest, TextsTooLongForTheEditorAreLeftAsTheyAreWithAWord)
{
    auto* frame = new VelunarFrame(nullptr, wxID_ANY);
    frame->Show();
    VelunarCanvas* canvas = frame->GetCurrentCanvas();
    ASSERT_NE(canvas, nullptr);
    // count paragraphs of words, each of length characters.
    const auto paragraphs = [](int count, std::size_t length)
    {
        wxString paragraph;
        // Adds "word " while five more characters still fit, then pads with 'w' to the exact
        // length. For length 4 no "word " fits, so the paragraph is "wwww".
        while (paragraph.length() + 5 <= length)
            paragraph += "word ";
        paragraph += wxString('w', length - paragraph.length());
        wxString text = paragraph;
        for (int k = 1; k < count; ++k)
            text += "\n" + paragraph;
        return text;
    };
    struct Case
    {
        wxString text;
        bool edited;
    };
    // The cases sit on either side of several limits. 1000 paragraphs of 4 make 4999 characters
    // and are edited, while a single paragraph of 4001 is refused; so 1001 paragraphs (5004
    // characters) are refused for their line count. "a " plus 2001 x's plus " b" is 2007
    // characters in one paragraph, refused for its long word.
    const Case cases[] = {
        {paragraphs(1, 4000), true},
        {paragraphs(1, 4001), false},
        {paragraphs(4, 2499), true}, // 9,999 characters
        {paragraphs(4, 2500), false},
        {paragraphs(1000, 4), true},
        {paragraphs(1001, 4), false},
        {"a " + wxString('x', 2000) + " b", true},
        {"a " + wxString('x', 2001) + " b", false},
        {wxString('x', 10000000), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.text.length() << " characters, edited " << c.edited);
        auto* shape = new Shape(wxPoint(300, 200), 0, canvas);
        shape->m_text = c.text;
        canvas->m_shapes.push_back(shape);
        // Reset for each case, so a refused case's checks only see what this EditShapeText call
        // did.
        canvas->m_isModified = false;
        frame->m_statusBar->SetStatusText("", 0);
        canvas->EditShapeText(shape);
        if (c.edited)
        {
            ASSERT_NE(canvas->m_textCtrl, nullptr);
            EXPECT_EQ(canvas->m_textCtrl->GetValue(), c.text);
            canvas->EndTextEdit();
            EXPECT_EQ(shape->m_text, c.text);
        }
        else
        {
            EXPECT_EQ(canvas->m_textCtrl, nullptr);
            EXPECT_FALSE(canvas->m_isEditingText);
            EXPECT_EQ(canvas->m_editedShape, nullptr);
            EXPECT_FALSE(canvas->m_isModified);
            EXPECT_EQ(shape->m_text, c.text);
            EXPECT_EQ(frame->m_statusBar->GetStatusText(0), "This text is too long to be edited in place");
        }
        // Lets a closed editor be destroyed before the next case opens one.
        testing_support::Pump(20);
    }
    frame->Destroy();
    testing_support::Pump(50);
}

} // namespace
