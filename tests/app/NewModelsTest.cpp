// New models filled with shapes and brainstorming, run as the main window's commands with their dialogs
// answered through their own controls and buttons.
#include "app/CommandIds.h"
#include "app/NewModelLayout.h"
#include "app/VelunarFrame.h"
#include "canvas/VelunarCanvas.h"
#include "dialogs/AddShapesDlg.h"
#include "dialogs/BrainstormingDlg.h"
#include "shapes/Cluster.h"
#include "shapes/Hex.h"
#include "shapes/Line.h"
#include "shapes/Shape.h"
#include "shapes/ShapeChoice.h"
#include "shapes/Title.h"
#include "support/CanvasFixture.h"
#include "support/DialogAnswers.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/aui/auibook.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>

#include <array>
#include <functional>
#include <vector>

using testing_support::Click;

namespace
{

using Counts = new_model_layout::Counts;

// Fills the new-model dialog's counters and presses one of its buttons.
class AddShapesAnswer : public wxExpectModalBase<AddShapesDlg, AddShapesAnswer>
{
public:
    // Takes any filling step, so a test can type into single controls, as the clamping test does.
    // The button defaults to OK. It is clicked and also returned as the dialog's modal result.
    explicit AddShapesAnswer(std::function<void(AddShapesDlg&)> fill, int button = wxID_OK)
        : m_fill(std::move(fill)), m_button(button)
    {
    }
    // Counts go in index order from CHOICE_HEXAGON upward, so this needs the choice ids to be
    // consecutive and in the same order as Counts and the layout table: hexagon, flat hexagon,
    // rectangle, rounded rectangle, circle. The lambda captures the counts by value, so the
    // expectation does not depend on the caller's array staying alive.
    explicit AddShapesAnswer(const Counts& counts, int button = wxID_OK)
        : AddShapesAnswer(
              [counts](AddShapesDlg& dialog)
              {
                  for (size_t index = 0; index < counts.size(); ++index)
                      dialog.SpinFor(CHOICE_HEXAGON + int(index))->SetValue(counts[index]);
              },
              button)
    {
    }

protected:
    // The title and a top-level parent are checked before anything is filled. wxExpectModal stands
    // in for ShowModal and never shows the dialog, so the click only runs the button's handler.
    // The value returned here is what the command receives as the modal result.
    int OnInvoked(AddShapesDlg* dialog) const override
    {
        EXPECT_EQ(dialog->GetTitle(), "Create a new Model with the following shapes :");
        EXPECT_TRUE(dialog->GetParent() && dialog->GetParent()->IsTopLevel());
        m_fill(*dialog);
        Click(*dialog, m_button);
        return m_button;
    }

private:
    std::function<void(AddShapesDlg&)> m_fill;
    int m_button;
};

// Works the brainstorming dialog as a user would: fills it and presses its buttons, ending with OK or
// Cancel.
class BrainstormingAnswer : public wxExpectModalBase<BrainstormingDlg, BrainstormingAnswer>
{
public:
    // The work should end with an OK or Cancel press, because the result below is taken from what
    // that press leaves on the dialog.
    explicit BrainstormingAnswer(std::function<void(BrainstormingDlg&)> work) : m_work(std::move(work)) {}

protected:
    int OnInvoked(BrainstormingDlg* dialog) const override
    {
        EXPECT_EQ(dialog->GetTitle(), "Brainstorming mode");
        m_work(*dialog);
        // The result is not fixed: it follows the return code that the last button press recorded.
        // Any other code, including the one left when nothing was pressed, is reported as Cancel.
        return dialog->GetReturnCode() == wxID_OK ? wxID_OK : wxID_CANCEL;
    }

private:
    std::function<void(BrainstormingDlg&)> m_work;
};

// Answers the text prompt that opens when the brainstorming dialog's cluster button is pressed.
// The prompt opens while that dialog is being worked, so this expectation is listed after the
// brainstorming one in wxTEST_DIALOG.
class TitlePromptAnswer : public wxExpectModalBase<wxTextEntryDialog, TitlePromptAnswer>
{
public:
    explicit TitlePromptAnswer(const wxString& title) : m_title(title) {}

protected:
    int OnInvoked(wxTextEntryDialog* dialog) const override
    {
        // The title is put into the field before OK is returned, so the code that opened the
        // prompt reads it back as if it had been typed. The cluster test then finds it as the
        // cluster's text.
        dialog->SetValue(m_title);
        return wxID_OK;
    }

private:
    wxString m_title;
};

// SetValue alone sends no Enter event. A wxEVT_TEXT_ENTER carrying the field's id, object and text
// goes through the field's own handler, so it reaches the dialog the way pressing Enter in the
// field would. Each call adds one idea.
void EnterIdea(BrainstormingDlg& dialog, const wxString& idea)
{
    dialog.m_ideaCtrl->SetValue(idea);
    wxCommandEvent enter(wxEVT_TEXT_ENTER, ID_IDEATEXT);
    enter.SetEventObject(dialog.m_ideaCtrl);
    enter.SetString(idea);
    dialog.m_ideaCtrl->GetEventHandler()->ProcessEvent(enter);
}

void ChooseKind(BrainstormingDlg& dialog, int choice)
{
    // The choice must lie within the five kinds, because its offset from CHOICE_HEXAGON indexes
    // the radio array unchecked. Setting a radio from code sends no event, so the dialog can only
    // see the kind through the radio's checked state.
    dialog.m_kindRadios[size_t(choice - CHOICE_HEXAGON)]->SetValue(true);
}

// The point a shape was created at, as each kind's adder reads it: a hexagon's centre; the point 90 px
// right of and 67 px below the top-left corner of a rectangle or a circle.
wxPoint CreationPoint(const Shape& shape)
{
    // Both hexagon kinds are placed by their anchor. Every other name, whether rectangle, rounded
    // rectangle or circle, uses the rectangle's corner.
    if (shape.m_objName == "HEX" || shape.m_objName == "FLATHEX")
        return shape.m_anchor;
    return shape.m_rect.GetPosition() + wxPoint(90, 67);
}

// One expected shape: the kind name and style it must carry and the point that CreationPoint must
// return for it.
struct Placed
{
    const char* kindName;
    int style;
    wxPoint at;
};

// The layout written out row by row from its table: rows of min(n, 10), each kind starting from a cursor
// that the kind before left 50 px below its last row.
std::vector<Placed> ExpectedLayout(const Counts& counts)
{
    // Each row holds the kind's name and style, whether its rows start from the cursor, the first
    // row's y offset, the row spacing, the x of the first shape in even and in odd rows, and the x
    // step between shapes in a row.
    struct Table
    {
        const char* kindName;
        int style;
        bool fromCursor;
        int y0, dy, evenX, oddX, dx;
    };
    // Both rectangle kinds share one geometry and differ only in style. Only the hexagon row
    // ignores the cursor, which is still 0 when hexagons, the first kind, are placed.
    const Table table[] = {{"HEX", HEX_POINTY, false, 100, 160, 100, 190, 180},
                           {"FLATHEX", HEX_FLAT, true, 100, 180, 100, 200, 200},
                           {"RECTANGLE", STYLE_RECTANGLE, true, 110, 147, 110, 110, 190},
                           {"RECTANGLE", STYLE_ROUNDEDRECT, true, 110, 147, 110, 110, 190},
                           {"CIRCLE", 0, true, 100, 160, 100, 192, 185}};
    std::vector<Placed> placed;
    int cursor = 0;
    // Traced for 3 hexagons and 2 circles: the hexagons make one row at y 100 with x 100, 280 and
    // 460, and the cursor becomes 150. The circles' row is then at 150 + 100 = 250 with x 100 and
    // 285. These are the points the first example lists.
    for (size_t kind = 0; kind < 5; ++kind)
    {
        const int n = counts[kind];
        // Counts of 0 or below are skipped and leave the cursor where it was. This is why a flat
        // hexagon alone starts from cursor 0 and lands at y 100.
        if (n < 1)
            continue;
        const Table& t = table[kind];
        // Rows hold at most 10 shapes and the row count rounds up. 11 gives 10 per row in 2 rows,
        // with a single shape in the second row. 500 gives 50 full rows.
        const int perRow = n < 10 ? n : 10;
        const int rows = (n + perRow - 1) / perRow;
        int y = 0;
        int left = n;
        for (int r = 0; r < rows; ++r)
        {
            // Odd rows switch to oddX. For 11 hexagons the second row is at y 100 + 160 = 260 and
            // starts at x 190.
            y = (t.fromCursor ? cursor : 0) + t.y0 + t.dy * r;
            // The left counter stops the last row short when n is not a multiple of perRow.
            for (int c = 0; c < perRow && left > 0; ++c, --left)
                placed.push_back({t.kindName, t.style, wxPoint((r % 2 ? t.oddX : t.evenX) + t.dx * c, y)});
        }
        // y still holds the last row's y here, so the next kind starts 50 px below it. For 12
        // rectangles: 257 + 50 = 307.
        cursor = y + 50;
    }
    return placed;
}

// Besides the kind, style and point, each shape must carry a 1-based number equal to its position,
// the canvas's shape font size and a pointer back to this canvas. The numbers only match if
// m_lastNumber was 0 before filling. The ASSERT on the size returns early, which keeps the
// indexing below in range.
void ExpectLayout(const VelunarCanvas& canvas, const std::vector<Placed>& expected, const char* what)
{
    ASSERT_EQ(canvas.m_shapes.size(), expected.size()) << what;
    for (size_t index = 0; index < expected.size(); ++index)
    {
        const Shape& shape = *canvas.m_shapes[index];
        EXPECT_EQ(shape.m_objName, expected[index].kindName) << what << " #" << index;
        EXPECT_EQ(shape.m_style, expected[index].style) << what << " #" << index;
        EXPECT_EQ(CreationPoint(shape), expected[index].at) << what << " #" << index;
        EXPECT_EQ(shape.m_number, int(index) + 1) << what << " #" << index;
        EXPECT_EQ(shape.m_fontSize, canvas.m_shapeFontSize) << what << " #" << index;
        EXPECT_EQ(shape.m_canvas, &canvas) << what << " #" << index;
    }
}

class NewModelLayoutTest : public testing_support::CanvasFixture
{
};

TEST_F(NewModelLayoutTest, ExamplesPlaceEachShapeWhereTheTableSays)
{
    struct Example
    {
        const char* what;
        Counts counts;
        std::vector<wxPoint> points;
    };
    const Example examples[] = {
        {"3 hexagons, 2 circles",
         {3, 0, 0, 0, 2},
         {{100, 100}, {280, 100}, {460, 100}, {100, 250}, {285, 250}}},
        {"12 rectangles",
         {0, 0, 12, 0, 0},
         {{110, 110},
          {300, 110},
          {490, 110},
          {680, 110},
          {870, 110},
          {1060, 110},
          {1250, 110},
          {1440, 110},
          {1630, 110},
          {1820, 110},
          {110, 257},
          {300, 257}}},
        {"11 hexagons",
         {11, 0, 0, 0, 0},
         {{100, 100},
          {280, 100},
          {460, 100},
          {640, 100},
          {820, 100},
          {1000, 100},
          {1180, 100},
          {1360, 100},
          {1540, 100},
          {1720, 100},
          {190, 260}}},
        {"a flat hexagon alone starts at 100", {0, 1, 0, 0, 0}, {{100, 100}}},
        {"a rounded rectangle after 12 rectangles", {0, 0, 12, 1, 0}, {}},
    };
    for (const Example& example : examples)
    {
        m_canvas->ClearModel();
        // The number counter is zeroed together with the clearing, so every example numbers its
        // shapes from 1.
        m_canvas->m_lastNumber = 0;
        new_model_layout::Fill(*m_canvas, example.counts);
        // The last example lists no points. Its one check follows the loop and reads the shapes it
        // left, so it must stay the last entry.
        if (example.points.empty())
            continue;
        ASSERT_EQ(m_canvas->m_shapes.size(), example.points.size()) << example.what;
        for (size_t index = 0; index < example.points.size(); ++index)
            EXPECT_EQ(CreationPoint(*m_canvas->m_shapes[index]), example.points[index])
                << example.what << " #" << index;
    }
    // 12 rectangles leave the cursor at 307, so the rounded rectangle's row is at 307 + 110.
    EXPECT_EQ(CreationPoint(*m_canvas->m_shapes.back()), wxPoint(110, 417));
    EXPECT_EQ(m_canvas->m_shapes.back()->m_style, STYLE_ROUNDEDRECT);

    // 15 circles: ten at y 100, then five from x 192 at y 260.
    m_canvas->ClearModel();
    // Traced for 15 circles: the tenth circle closes the even row at 100 + 9 × 185 = 1765. The
    // eleventh opens row 1 at odd x 192 and y 100 + 160 = 260. The fifteenth is 4 steps on, at 192
    // + 4 × 185 = 932.
    new_model_layout::Fill(*m_canvas, {0, 0, 0, 0, 15});
    ASSERT_EQ(m_canvas->m_shapes.size(), 15u);
    EXPECT_EQ(CreationPoint(*m_canvas->m_shapes[9]), wxPoint(1765, 100));
    EXPECT_EQ(CreationPoint(*m_canvas->m_shapes[10]), wxPoint(192, 260));
    EXPECT_EQ(CreationPoint(*m_canvas->m_shapes[14]), wxPoint(932, 260));
}

TEST_F(NewModelLayoutTest, EveryKindAndCountFollowsTheTable)
{
    // 0, 1, 10, 11 and 500 cover nothing, a single shape, one full row, one past a row, and many
    // rows.
    const int sizes[] = {0, 1, 10, 11, 500};
    for (size_t kind = 0; kind < 5; ++kind)
        for (int n : sizes)
        {
            Counts counts{};
            counts[kind] = n;
            m_canvas->ClearModel();
            m_canvas->m_lastNumber = 0;
            // The flag is cleared first, so the check below sees that filling sets it only when at
            // least one shape was placed.
            m_canvas->m_isModified = false;
            new_model_layout::Fill(*m_canvas, counts);
            // The kind is reported from 1 in failure messages.
            const std::string what = "kind " + std::to_string(kind + 1) + " x " + std::to_string(n);
            ExpectLayout(*m_canvas, ExpectedLayout(counts), what.c_str());
            EXPECT_EQ(m_canvas->m_isModified, n > 0) << what;
        }

    // Mixed counts: every kind below the one before, 2,500 shapes in all.
    const Counts mixes[] = {
        {1, 1, 1, 1, 1}, {10, 11, 0, 10, 11}, {0, 0, 11, 11, 1}, {500, 500, 500, 500, 500}};
    for (const Counts& counts : mixes)
    {
        m_canvas->ClearModel();
        m_canvas->m_lastNumber = 0;
        new_model_layout::Fill(*m_canvas, counts);
        ExpectLayout(*m_canvas, ExpectedLayout(counts), "mixed");
    }
    // 500 circles after 500 of every other kind: the last circle's row is the fiftieth.
    EXPECT_EQ(CreationPoint(*m_canvas->m_shapes.back()).x, 192 + 9 * 185);

    // Negative counts, which no dialog gives, place nothing.
    m_canvas->ClearModel();
    // Cleared so that the check below can tell that negative counts leave the model unmodified.
    m_canvas->m_isModified = false;
    new_model_layout::Fill(*m_canvas, {-1, -5, 0, -100, 0});
    EXPECT_TRUE(m_canvas->m_shapes.empty());
    EXPECT_FALSE(m_canvas->m_isModified);
}

class NewModelsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the frame exists, so anything the frame looks up under the application's
        // names uses the same names in every test.
        wxTheApp->SetVendorName("VelunarSoft");
        wxTheApp->SetAppName("Velunar");
        testing_support::Log().Clear();
        m_frame = new VelunarFrame(nullptr, wxID_ANY);
        ASSERT_NE(m_frame->m_notebook, nullptr);
        // The frame is shown and events are pumped, so pending creation and layout events run
        // before a test drives the frame.
        m_frame->Show();
        testing_support::Pump(20);
    }

    void TearDown() override
    {
        // Destroy only schedules deletion. The pump lets it happen before the next test builds its
        // own frame.
        m_frame->Destroy();
        testing_support::Pump(20);
    }

    VelunarCanvas* Page(size_t index) const
    {
        // The cast gives nullptr for a page that is not a VelunarCanvas.
        return dynamic_cast<VelunarCanvas*>(m_frame->m_notebook->GetPage(index));
    }
    size_t PageCount() const { return m_frame->m_notebook->GetPageCount(); }

    // Dialogs still alive as children of the main window, or anywhere among the top-level windows.
    int LiveDialogs() const
    {
        // A dialog that is both a child of the frame and a top-level window is counted twice. The
        // test compares the count only with the earlier count and with zero, so a leftover is
        // still caught.
        int count = 0;
        for (wxWindow* child : m_frame->GetChildren())
            if (dynamic_cast<wxDialog*>(child))
                ++count;
        for (wxWindow* window : wxTopLevelWindows)
            if (dynamic_cast<wxDialog*>(window))
                ++count;
        return count;
    }

    VelunarFrame* m_frame = nullptr;
};

TEST_F(NewModelsTest, NewModelWithShapesAddsASelectedNumberedPageLaidOutFromTheCounts)
{
    VelunarCanvas* first = Page(0);
    // The first page gets the hexagon tool, which shows that the new page resets to selection
    // rather than copying the tool.
    first->SetTool(ID_HEXAGON);
    // The counts exercise a second row (11), a single shape (1), a full row (10), a skipped kind
    // (0) and a second row of circles (15).
    const Counts counts = {11, 1, 10, 0, 15};
    wxTEST_DIALOG(m_frame->NewModelWithShapes(), AddShapesAnswer(counts));

    ASSERT_EQ(PageCount(), 2u);
    VelunarCanvas* canvas = Page(1);
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(m_frame->m_notebook->GetSelection(), 1);
    EXPECT_EQ(m_frame->GetCurrentCanvas(), canvas);
    // Page titles have two spaces between the name and the number.
    EXPECT_EQ(m_frame->m_notebook->GetPageText(1), "Velunar Model  2");
    EXPECT_TRUE(m_frame->m_notebook->GetPageBitmap(1).IsOk());
    // The counter holds the next free number. The first page took 1, this one took 2, so 3 is
    // next.
    EXPECT_EQ(m_frame->m_modelCounter, 3);
    EXPECT_EQ(canvas->m_frame, m_frame);
    // The new page starts with the selection tool, whatever the page before used.
    EXPECT_EQ(canvas->m_tool, ID_SELECTION);
    EXPECT_EQ(m_frame->m_tool, ID_SELECTION);
    EXPECT_TRUE(canvas->m_isModified);
    EXPECT_TRUE(canvas->m_fileName.empty());
    ExpectLayout(*canvas, ExpectedLayout(counts), "through the dialog");
    EXPECT_TRUE(first->m_shapes.empty());

    // The next untitled page takes the next number.
    wxTEST_DIALOG(m_frame->NewModelWithShapes(), AddShapesAnswer(Counts{0, 0, 0, 0, 1}));
    EXPECT_EQ(m_frame->m_notebook->GetPageText(2), "Velunar Model  3");
}

TEST_F(NewModelsTest, NewModelWithShapesAtTheLargestCounts)
{
    // 100 is the counters' top, as the clamping test shows when 150 comes back as 100.
    wxTEST_DIALOG(m_frame->NewModelWithShapes(), AddShapesAnswer(Counts{100, 100, 100, 100, 100}));
    ASSERT_EQ(PageCount(), 2u);
    ExpectLayout(*Page(1), ExpectedLayout({100, 100, 100, 100, 100}), "100 of each");
}

TEST_F(NewModelsTest, NewModelWithShapesWithNoShapesStillAddsAnUnmodifiedPage)
{
    // Counts{} is all zeros: the page is still added and numbered, but nothing marks it modified.
    wxTEST_DIALOG(m_frame->NewModelWithShapes(), AddShapesAnswer(Counts{}));
    ASSERT_EQ(PageCount(), 2u);
    VelunarCanvas* canvas = Page(1);
    EXPECT_TRUE(canvas->m_shapes.empty());
    EXPECT_FALSE(canvas->m_isModified);
    EXPECT_EQ(m_frame->m_notebook->GetSelection(), 1);
    EXPECT_EQ(m_frame->m_notebook->GetPageText(1), "Velunar Model  2");
    EXPECT_EQ(m_frame->m_modelCounter, 3);
    EXPECT_EQ(canvas->m_tool, ID_SELECTION);
}

TEST_F(NewModelsTest, NewModelWithShapesCancelledAddsNothing)
{
    // The counter stays at 2, so a model number is used only when a page is really added.
    wxTEST_DIALOG(m_frame->NewModelWithShapes(), AddShapesAnswer(Counts{3, 3, 3, 3, 3}, wxID_CANCEL));
    EXPECT_EQ(PageCount(), 1u);
    EXPECT_EQ(m_frame->m_modelCounter, 2);
    EXPECT_TRUE(Page(0)->m_shapes.empty());
}

TEST_F(NewModelsTest, TypedCountsBeyondTheCountersRangeAreClamped)
{
    wxTEST_DIALOG(m_frame->NewModelWithShapes(), AddShapesAnswer(
                                                     [](AddShapesDlg& dialog)
                                                     {
                                                         // Text goes straight into the counters, bypassing
                                                         // their arrows. The result shows they are held to
                                                         // 0..100: 150 becomes 100, -3 becomes 0 and skips
                                                         // the circles, and 2 stays 2.
                                                         dialog.m_hexagonSpin->SetValue(wxString("150"));
                                                         dialog.m_circleSpin->SetValue(wxString("-3"));
                                                         dialog.m_rectangleSpin->SetValue(wxString("2"));
                                                     }));
    ASSERT_EQ(PageCount(), 2u);
    ExpectLayout(*Page(1), ExpectedLayout({100, 0, 2, 0, 0}), "clamped");
}

TEST_F(NewModelsTest, TheCommandsLeaveNoDialogBehind)
{
    // The count is taken before any command runs, and the check below also requires it to be zero.
    const int before = LiveDialogs();
    // Each round runs OK and Cancel of both commands, three times over, so any dialog left behind
    // would add up.
    for (int round = 0; round < 3; ++round)
    {
        wxTEST_DIALOG(m_frame->NewModelWithShapes(), AddShapesAnswer(Counts{1, 0, 0, 0, 0}));
        wxTEST_DIALOG(m_frame->NewModelWithShapes(), AddShapesAnswer(Counts{}, wxID_CANCEL));
        wxTEST_DIALOG(m_frame->StartBrainstorming(),
                      BrainstormingAnswer([](BrainstormingDlg& dialog) { Click(dialog, wxID_OK); }));
        wxTEST_DIALOG(m_frame->StartBrainstorming(),
                      BrainstormingAnswer([](BrainstormingDlg& dialog) { Click(dialog, wxID_CANCEL); }));
    }
    // The pump lets dialogs that were scheduled for deletion go away before they are counted.
    testing_support::Pump(20);
    EXPECT_EQ(LiveDialogs(), before);
    EXPECT_EQ(before, 0);
}

TEST_F(NewModelsTest, BrainstormingOnAnEmptyPageFillsThatPage)
{
    VelunarCanvas* canvas = Page(0);
    // The circle tool is set beforehand to show that the page ends on the selection tool.
    canvas->SetTool(ID_CIRCLE);
    wxTEST_DIALOG(m_frame->StartBrainstorming(), BrainstormingAnswer(
                                                     [canvas](BrainstormingDlg& dialog)
                                                     {
                                                         // An empty current page is handed to the dialog as
                                                         // the page to fill.
                                                         EXPECT_EQ(dialog.m_canvas, canvas);
                                                         dialog.m_topicCtrl->SetValue("Trip");
                                                         ChooseKind(dialog, CHOICE_CIRCLE);
                                                         EnterIdea(dialog, "train");
                                                         EnterIdea(dialog, "boat");
                                                         Click(dialog, wxID_OK);
                                                     }));
    // The page is reused as it was, title included.
    ASSERT_EQ(PageCount(), 1u);
    EXPECT_EQ(m_frame->m_notebook->GetPageText(0), "Velunar Model  1");
    // The counter is unchanged because no page was added.
    EXPECT_EQ(m_frame->m_modelCounter, 2);
    ASSERT_EQ(canvas->m_shapes.size(), 3u);
    EXPECT_EQ(canvas->m_shapes[0]->m_objName, "CIRCLE");
    EXPECT_EQ(canvas->m_shapes[0]->m_text, "train");
    EXPECT_EQ(canvas->m_shapes[1]->m_objName, "CIRCLE");
    EXPECT_EQ(canvas->m_shapes[1]->m_text, "boat");
    // The topic becomes a title shape, placed after the idea shapes in the list.
    EXPECT_EQ(canvas->m_shapes[2]->m_objName, "TITLE");
    EXPECT_EQ(canvas->m_shapes[2]->m_text, "Trip");
    EXPECT_TRUE(canvas->m_isModified);
    EXPECT_EQ(canvas->m_tool, ID_SELECTION);
}

TEST_F(NewModelsTest, BrainstormingTopicAloneMarksTheModelModified)
{
    VelunarCanvas* canvas = Page(0);
    ASSERT_FALSE(canvas->m_isModified);
    wxTEST_DIALOG(m_frame->StartBrainstorming(), BrainstormingAnswer(
                                                     [](BrainstormingDlg& dialog)
                                                     {
                                                         dialog.m_topicCtrl->SetValue("Only the topic");
                                                         Click(dialog, wxID_OK);
                                                     }));
    ASSERT_EQ(canvas->m_shapes.size(), 1u);
    // With only a topic, the one shape made is the title, and its rectangle starts at (500, 10).
    EXPECT_EQ(canvas->m_shapes[0]->m_rect.GetPosition(), wxPoint(500, 10));
    EXPECT_TRUE(canvas->m_isModified);
}

TEST_F(NewModelsTest, BrainstormingClusterTakesTheMainWindowsClusterShape)
{
    // This is set on the frame before the command; the cluster's style below comes from it.
    m_frame->m_clusterShape = CLUSTER_RECTANGLE;
    VelunarCanvas* canvas = Page(0);
    wxTEST_DIALOG(m_frame->StartBrainstorming(),
                  BrainstormingAnswer(
                      [](BrainstormingDlg& dialog)
                      {
                          ChooseKind(dialog, CHOICE_FLATHEXAGON);
                          EnterIdea(dialog, "one");
                          EnterIdea(dialog, "two");
                          // The cluster takes the ideas entered so far, "one" and "two", and is
                          // named by the prompt. "loose", entered afterwards, becomes a plain
                          // shape when OK is pressed.
                          Click(dialog, ID_CREATECLUSTER);
                          EnterIdea(dialog, "loose");
                          Click(dialog, wxID_OK);
                      }),
                  TitlePromptAnswer("Grouped ideas"));
    ASSERT_EQ(canvas->m_clusters.size(), 1u);
    const Cluster* cluster = canvas->m_clusters.front();
    EXPECT_EQ(cluster->m_text, "Grouped ideas");
    EXPECT_EQ(cluster->m_style, CLUSTER_RECTANGLE);
    ASSERT_EQ(cluster->m_shapes.size(), 2u);
    EXPECT_EQ(cluster->m_shapes[0]->m_objName, "FLATHEX");
    EXPECT_EQ(cluster->m_shapes[0]->m_text, "one");
    EXPECT_EQ(cluster->m_shapes[1]->m_text, "two");
    // Clustered shapes are held by the cluster and are absent from the canvas's own list, which
    // holds only "loose".
    ASSERT_EQ(canvas->m_shapes.size(), 1u);
    EXPECT_EQ(canvas->m_shapes[0]->m_text, "loose");
    EXPECT_FALSE(canvas->m_shapes[0]->m_isClustered);
}

TEST_F(NewModelsTest, BrainstormingOnAPageWithAnythingInItAddsANewPage)
{
    // What the current page holds, put there before the command.
    const std::vector<std::pair<const char*, std::function<void(VelunarCanvas&)>>> contents = {
        {"a shape", [](VelunarCanvas& canvas) { canvas.AddHexagon(200, 200); }},
        {"a line", [](VelunarCanvas& canvas)
         { canvas.m_shapes.push_back(new Line(wxPoint(10, 10), wxPoint(300, 40), &canvas)); }},
        {"a title", [](VelunarCanvas& canvas)
         { canvas.m_shapes.push_back(new Title("Heading", wxPoint(40, 40), &canvas)); }},
        {"a cluster", [](VelunarCanvas& canvas)
         { canvas.m_clusters.push_back(new Cluster(wxPoint(100, 100), CLUSTER_ELLIPSE, &canvas)); }},
    };
    // Each entry leaves exactly one thing on the page: a shape through the canvas's adder, a line
    // or a title pushed straight into the shape list, or a cluster in the cluster list. Any one of
    // them is enough for the command to add a page.
    for (const auto& [what, fill] : contents)
    {
        VelunarCanvas* before = m_frame->GetCurrentCanvas();
        ASSERT_NE(before, nullptr) << what;
        fill(*before);
        const size_t pages = PageCount();
        // The counter before the command is the number the new page's title must carry.
        const int number = m_frame->m_modelCounter;
        VelunarCanvas* shown = nullptr;
        wxTEST_DIALOG(m_frame->StartBrainstorming(), BrainstormingAnswer(
                                                         [&shown](BrainstormingDlg& dialog)
                                                         {
                                                             shown = dialog.m_canvas;
                                                             EnterIdea(dialog, "idea");
                                                             Click(dialog, wxID_OK);
                                                         }));
        ASSERT_EQ(PageCount(), pages + 1) << what;
        VelunarCanvas* added = Page(pages);
        EXPECT_EQ(shown, added) << what;
        EXPECT_EQ(m_frame->GetCurrentCanvas(), added) << what;
        // The "% d" flag prints a space before a positive number, which gives the two spaces of
        // titles such as "Velunar Model  2".
        EXPECT_EQ(m_frame->m_notebook->GetPageText(pages), wxString::Format("Velunar Model % d", number))
            << what;
        ASSERT_EQ(added->m_shapes.size(), 1u) << what;
        EXPECT_EQ(added->m_shapes[0]->m_text, "idea") << what;
        EXPECT_EQ(added->m_tool, ID_SELECTION) << what;
        // The page that was in use is left as it was.
        EXPECT_EQ(before->m_shapes.size() + before->m_clusters.size(), 1u) << what;
        // The next round starts from an empty page again.
        m_frame->NewModel();
    }
}

TEST_F(NewModelsTest, BrainstormingWithoutAnyPageAddsOne)
{
    // Deleting the only page leaves no current canvas. The counter stays at 2, and the page the
    // command adds takes that number.
    m_frame->m_notebook->DeletePage(0);
    ASSERT_EQ(PageCount(), 0u);
    ASSERT_EQ(m_frame->GetCurrentCanvas(), nullptr);
    wxTEST_DIALOG(m_frame->StartBrainstorming(), BrainstormingAnswer(
                                                     [](BrainstormingDlg& dialog)
                                                     {
                                                         // A failed ASSERT here leaves only the lambda. No
                                                         // button is then pressed, so the answer reports
                                                         // Cancel.
                                                         ASSERT_NE(dialog.m_canvas, nullptr);
                                                         EnterIdea(dialog, "first idea");
                                                         Click(dialog, wxID_OK);
                                                     }));
    ASSERT_EQ(PageCount(), 1u);
    EXPECT_EQ(m_frame->m_notebook->GetPageText(0), "Velunar Model  2");
    ASSERT_EQ(Page(0)->m_shapes.size(), 1u);
    EXPECT_EQ(Page(0)->m_shapes[0]->m_text, "first idea");
    EXPECT_EQ(Page(0)->m_tool, ID_SELECTION);
}

TEST_F(NewModelsTest, BrainstormingCancelledKeepsTheShapesAlreadyCreated)
{
    VelunarCanvas* canvas = Page(0);
    wxTEST_DIALOG(m_frame->StartBrainstorming(), BrainstormingAnswer(
                                                     [](BrainstormingDlg& dialog)
                                                     {
                                                         dialog.m_topicCtrl->SetValue("No title");
                                                         EnterIdea(dialog, "made");
                                                         // The shapes button creates the ideas entered so
                                                         // far. The Cancel that follows keeps "made", drops
                                                         // "not made", and never turns the topic into a
                                                         // title.
                                                         Click(dialog, ID_CREATESHAPES);
                                                         EnterIdea(dialog, "not made");
                                                         Click(dialog, wxID_CANCEL);
                                                     }));
    ASSERT_EQ(canvas->m_shapes.size(), 1u);
    EXPECT_EQ(canvas->m_shapes[0]->m_text, "made");
    EXPECT_EQ(canvas->m_tool, ID_SELECTION);
}

} // namespace
