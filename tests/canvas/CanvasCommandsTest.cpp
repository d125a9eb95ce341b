// The canvas's element commands: adding, deleting, colouring, properties and the context menus, on a real
// canvas inside a real frame.
#include "shapes/Arrow.h"
#include "shapes/Circle.h"
#include "support/CanvasFixture.h"
#include "shapes/Cluster.h"
#include "commands/CommandIds.h"
#include "shapes/Hex.h"
#include "shapes/Line.h"
#include "dialogs/PropertyDlg.h"
#include "shapes/Shape.h"
#include "shapes/ShapeChoice.h"
#include "support/TestSupport.h"
#include "shapes/Title.h"
#include "canvas/VelunarCanvas.h"
#include "app/VelunarFrame.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clrpicker.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/spinctrl.h>
#include <wx/stockitem.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

namespace
{

bool Contains(const std::vector<Shape*>& list, const Shape* shape)
{
    return std::find(list.begin(), list.end(), shape) != list.end();
}

bool Contains(const std::vector<Cluster*>& list, const Shape* shape)
{
    return std::find(list.begin(), list.end(), shape) != list.end();
}

class CanvasCommandsTest : public testing_support::CanvasFixture
{
public:
    // The 800 by 600 size is the window's; the model's virtual size checked elsewhere (2000 by
    // 2000) comes from the canvas itself.
    CanvasCommandsTest() : CanvasFixture("commands test", wxSize(800, 600)) {}

    // A free rectangle centred on pos, in the shape list.
    Shape* AddFree(const wxPoint& pos, const wxString& text = wxString())
    {
        Shape* shape = new Shape(pos, STYLE_RECTANGLE, m_canvas);
        shape->m_text = text;
        m_canvas->m_shapes.push_back(shape);
        return shape;
    }

    // An arrow from one element to another, attached to both and held by the canvas.
    Arrow* Join(Shape* from, Shape* to)
    {
        Arrow* arrow = new Arrow(from, to, ARROW_STRAIGHT);
        arrow->m_canvas = m_canvas;
        from->AddArrow(arrow);
        to->AddArrow(arrow);
        m_canvas->m_arrows.push_back(arrow);
        return arrow;
    }

    // A cluster of new rectangles, one per centre, with a rectangle that deliberately does not fit them.
    Cluster* AddCluster(const std::vector<wxPoint>& centres)
    {
        // The start point and rectangle given here do not matter, since m_rect is overwritten
        // below; Init runs before any member is added.
        Cluster* cluster = new Cluster(wxPoint(1000, 1000), CLUSTER_ROUNDEDRECT, m_canvas);
        cluster->Init();
        for (const wxPoint& centre : centres)
            cluster->AddShape(AddFree(centre));
        // Much larger than any fit round the members, so a refit shows up as m_rect no longer
        // equalling this exact rectangle.
        cluster->m_rect = wxRect(0, 0, 1900, 1900);
        m_canvas->m_clusters.push_back(cluster);
        return cluster;
    }

    // Selects in the order given; several checks compare the selection vector element by element,
    // so order matters.
    void SelectAll(std::initializer_list<Shape*> shapes)
    {
        for (Shape* shape : shapes)
            m_canvas->Select(shape);
    }
};

// ---------------------------------------------------------------------------------------------------------
// Adding elements

struct AdderCase
{
    // Used only as the trace label for each case.
    const char* name;
    // Wraps each canvas adder behind one signature so that every kind can be driven by the same
    // loop.
    std::function<Shape*(VelunarCanvas&, int, int)> add;
    const char* objName;
    int style;
    // The expected bounding rectangle for an element made at (x, y).
    std::function<wxRect(int, int)> rect;
};

// Runs the five adders in order; each must take the next number after m_lastNumber, use the
// canvas's shape font size and append without selecting.
TEST_F(CanvasCommandsTest, EachAdderMakesItsKindNumbersItAndMarksTheModel)
{
    // Both non-hexagon kinds place their box 90 left and 67 above the press point. For the circle,
    // the third case, the number is 44, so x = 344 and y = 356, and the rectangle is (254, 289,
    // 180, 180); the rectangles are 135 high instead of 180.
    const AdderCase cases[] = {
        {"hexagon", [](VelunarCanvas& c, int x, int y) { return c.AddHexagon(x, y); }, "HEX", HEX_POINTY,
         nullptr},
        {"flat hexagon", [](VelunarCanvas& c, int x, int y) { return c.AddFlatHexagon(x, y); }, "FLATHEX",
         HEX_FLAT, nullptr},
        {"circle", [](VelunarCanvas& c, int x, int y) { return c.AddCircle(x, y); }, "CIRCLE", 0,
         [](int x, int y) { return wxRect(x - 90, y - 67, 180, 180); }},
        {"rectangle", [](VelunarCanvas& c, int x, int y) { return c.AddShape(x, y, STYLE_RECTANGLE); },
         "RECTANGLE", STYLE_RECTANGLE, [](int x, int y) { return wxRect(x - 90, y - 67, 180, 135); }},
        {"rounded rectangle",
         [](VelunarCanvas& c, int x, int y) { return c.AddShape(x, y, STYLE_ROUNDEDRECT); }, "RECTANGLE",
         STYLE_ROUNDEDRECT, [](int x, int y) { return wxRect(x - 90, y - 67, 180, 135); }},
    };
    // Numbering starts at 41, so the first adder must give 42, showing that the adders continue
    // from m_lastNumber plus one.
    m_canvas->m_lastNumber = 41;
    m_canvas->m_shapeFontSize = 23;
    // A shape placed far away before any adder runs; it must stay at the front while each new
    // shape goes to the back.
    Shape* before = AddFree(wxPoint(900, 900));
    int expectedNumber = 42;
    for (const AdderCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so every adder has to set the flag itself.
        m_canvas->m_isModified = false;
        // The press point moves with each case, so a position carried over from the previous adder
        // would not match.
        const int x = 300 + expectedNumber;
        const int y = 400 - expectedNumber;
        Shape* shape = c.add(*m_canvas, x, y);
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->m_objName, c.objName);
        EXPECT_EQ(shape->m_style, c.style);
        if (c.rect)
            EXPECT_EQ(shape->m_rect, c.rect(x, y));
        else
            EXPECT_EQ(shape->GetCenter(), wxPoint(x, y));
        EXPECT_EQ(shape->m_number, expectedNumber);
        EXPECT_EQ(m_canvas->m_lastNumber, expectedNumber);
        EXPECT_EQ(shape->m_fontSize, 23);
        EXPECT_EQ(shape->m_canvas, m_canvas);
        EXPECT_EQ(m_canvas->m_shapes.back(), shape);
        EXPECT_EQ(m_canvas->m_shapes.front(), before);
        EXPECT_TRUE(m_canvas->m_isModified);
        EXPECT_TRUE(m_canvas->m_selection.empty());
        ++expectedNumber;
    }
    // The one placed beforehand plus the five made by the adders.
    EXPECT_EQ(m_canvas->m_shapes.size(), 6u);
    // Index 1 is the first adder's pointy hexagon, and index 3 is the circle made by the third
    // adder.
    EXPECT_EQ(dynamic_cast<Hex*>(m_canvas->m_shapes[1])->m_points.size(), 6u);
    EXPECT_NE(dynamic_cast<Circle*>(m_canvas->m_shapes[3]), nullptr);
}

TEST_F(CanvasCommandsTest, TitleTakesTheLastPressAndLeavesTheNumberingAlone)
{
    // On a fresh fixture the first number given out is 1.
    Shape* first = m_canvas->AddHexagon(100, 100);
    EXPECT_EQ(first->m_number, 1);

    // A title reads its top-left corner from m_startPoint and its size from m_titleFontSize; the
    // tool is set to ID_TITLE so that resetting it shows.
    m_canvas->m_titleFontSize = 27;
    m_canvas->m_startPoint = wxPoint(321, 123);
    m_canvas->m_tool = ID_TITLE;
    m_canvas->m_isModified = false;
    m_canvas->AddTitle("Heading");
    ASSERT_EQ(m_canvas->m_shapes.size(), 2u);
    Shape* title = m_canvas->m_shapes.back();
    ASSERT_NE(dynamic_cast<Title*>(title), nullptr);
    EXPECT_EQ(title->m_text, "Heading");
    EXPECT_EQ(title->m_rect.GetPosition(), wxPoint(321, 123));
    EXPECT_EQ(title->m_fontSize, 27);
    // Titles get number 0 and do not advance m_lastNumber, so the next hexagon below still gets 2.
    EXPECT_EQ(title->m_number, 0);
    EXPECT_EQ(title->m_canvas, m_canvas);
    EXPECT_EQ(m_canvas->m_lastNumber, 1);
    EXPECT_EQ(m_canvas->m_tool, ID_SELECTION);
    EXPECT_TRUE(m_canvas->m_isModified);

    // An empty text still makes a title: the editor closes with whatever was typed.
    m_canvas->AddTitle(wxString());
    EXPECT_EQ(m_canvas->m_shapes.size(), 3u);

    EXPECT_EQ(m_canvas->AddHexagon(100, 400)->m_number, 2);
}

// A plain test, not the fixture, because it needs a real main window whose own m_tool must follow
// the canvas's.
TEST(CanvasCommandsMainWindow, TitleGivesTheSelectionToolBackToTheMainWindow)
{
    VelunarFrame* frame = new VelunarFrame(nullptr, wxID_ANY);
    VelunarCanvas* canvas = new VelunarCanvas(frame);
    // The canvas's frame pointer is set by hand and preferences applied before any command, as the
    // fixture would do.
    canvas->m_frame = frame;
    canvas->ApplyPreferences();
    frame->m_tool = ID_TITLE;
    canvas->m_tool = ID_TITLE;
    canvas->AddTitle("T");
    EXPECT_EQ(canvas->m_tool, ID_SELECTION);
    EXPECT_EQ(frame->m_tool, ID_SELECTION);
    EXPECT_EQ(canvas->m_shapes.size(), 1u);
    // The canvas is deleted before the frame; Destroy only queues the frame's deletion, so Pump
    // lets it run before the test ends.
    delete canvas;
    frame->Destroy();
    testing_support::Pump(20);
}

// ---------------------------------------------------------------------------------------------------------
// Shapes from a list of texts

TEST_F(CanvasCommandsTest, RectanglesFromAListSkipEmptyTextsAndFindFreePlaces)
{
    // The expected rectangles below are found within this model size.
    ASSERT_EQ(m_canvas->GetVirtualSize(), wxSize(2000, 2000));
    wxArrayString texts;
    texts.Add("a");
    texts.Add("");
    texts.Add("b");
    // Three texts, one empty, with the new elements left unselected.
    m_canvas->AddShapesFromList(texts, CHOICE_RECTANGLE, false);
    ASSERT_EQ(m_canvas->m_shapes.size(), 2u);
    const Shape* a = m_canvas->m_shapes[0];
    const Shape* b = m_canvas->m_shapes[1];
    // The second element sits 230 to the right of the first: its 180 width plus a gap of 50.
    EXPECT_EQ(a->m_rect, wxRect(50, 33, 180, 135));
    EXPECT_EQ(b->m_rect, wxRect(280, 33, 180, 135));
    EXPECT_EQ(a->m_text, "a");
    EXPECT_EQ(b->m_text, "b");
    // The empty text is skipped and takes no number, so "b" gets 2, not 3.
    EXPECT_EQ(a->m_number, 1);
    EXPECT_EQ(b->m_number, 2);
    EXPECT_TRUE(m_canvas->m_selection.empty());
    EXPECT_FALSE(a->m_isSelected);
    EXPECT_TRUE(m_canvas->m_isModified);
}

// Five kinds, each with and without selecting the new elements: ten rounds on a cleared model.
TEST_F(CanvasCommandsTest, EveryKindFromAListWithAndWithoutSelection)
{
    struct KindCase
    {
        int kind;
        const char* objName;
        int style;
    };
    const KindCase kinds[] = {
        {CHOICE_HEXAGON, "HEX", HEX_POINTY},
        {CHOICE_FLATHEXAGON, "FLATHEX", HEX_FLAT},
        {CHOICE_RECTANGLE, "RECTANGLE", STYLE_RECTANGLE},
        {CHOICE_ROUNDEDRECT, "RECTANGLE", STYLE_ROUNDEDRECT},
        {CHOICE_CIRCLE, "CIRCLE", 0},
    };
    wxArrayString texts;
    texts.Add("one");
    texts.Add("");
    texts.Add("two");
    texts.Add("three");
    for (const KindCase& k : kinds)
    {
        for (const bool select : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "kind " << k.kind << " select " << select);
            m_canvas->ClearModel();
            // Set back by hand so each round's numbers start again at 1.
            m_canvas->m_lastNumber = 0;
            // An element already there and already selected: the new ones go round it and after it.
            Shape* existing = AddFree(wxPoint(90, 67), "existing");
            m_canvas->Select(existing);
            m_canvas->AddShapesFromList(texts, k.kind, select);

            ASSERT_EQ(m_canvas->m_shapes.size(), 4u);
            const wxString expectedTexts[] = {"one", "two", "three"};
            for (int i = 0; i < 3; ++i)
            {
                const Shape* made = m_canvas->m_shapes[1 + i];
                EXPECT_EQ(made->m_objName, k.objName);
                EXPECT_EQ(made->m_style, k.style);
                EXPECT_EQ(made->m_text, expectedTexts[i]);
                // Four texts with one empty one give numbers 1 to 3.
                EXPECT_EQ(made->m_number, i + 1);
                EXPECT_EQ(made->m_canvas, m_canvas);
                EXPECT_EQ(made->m_isSelected, select);
                // Each element was placed in room that the earlier ones left free.
                for (int j = 0; j < 1 + i; ++j)
                    EXPECT_FALSE(VelunarCanvas::RectsOverlap(made->m_rect, m_canvas->m_shapes[j]->m_rect))
                        << "element " << i << " overlaps element " << j;
            }
            // With selection asked for, the new elements are appended after the existing selection
            // rather than replacing it.
            if (select)
            {
                ASSERT_EQ(m_canvas->m_selection.size(), 4u);
                EXPECT_EQ(m_canvas->m_selection[0], existing);
                for (int i = 0; i < 3; ++i)
                    EXPECT_EQ(m_canvas->m_selection[1 + i], m_canvas->m_shapes[1 + i]);
            }
            else
            {
                ASSERT_EQ(m_canvas->m_selection.size(), 1u);
                EXPECT_EQ(m_canvas->m_selection[0], existing);
            }
        }
    }
}

TEST_F(CanvasCommandsTest, ListWithoutRoomGoesOnInRowsBelowTheModel)
{
    // An element that covers the whole model area leaves no room at all: the new ones are not left piled up
    // where they were made, but placed side by side below it, moved as a found spot would move them.
    Shape* cover = AddFree(wxPoint(0, 0));
    // The cover's rectangle is stretched to the whole virtual size, so no free spot exists
    // anywhere.
    cover->m_rect = wxRect(wxPoint(0, 0), m_canvas->GetVirtualSize());
    wxArrayString texts;
    texts.Add("x");
    texts.Add("y");
    m_canvas->AddShapesFromList(texts, CHOICE_RECTANGLE, false);
    ASSERT_EQ(m_canvas->m_shapes.size(), 3u);
    // 2033 is the model height 2000 plus the 33 offset; x is 50 and then 230, the second element
    // touching the first with no gap, unlike the 280 in a free placement.
    EXPECT_EQ(m_canvas->m_shapes[1]->m_rect, wxRect(50, 2033, 180, 135));
    EXPECT_EQ(m_canvas->m_shapes[1]->m_text, "x");
    EXPECT_EQ(m_canvas->m_shapes[2]->m_rect, wxRect(230, 2033, 180, 135));
}

// Each of the three kinds must raise exactly one wx assertion and leave the model as it was.
TEST_F(CanvasCommandsTest, ListOfAnUnknownKindIsRefusedAsAProgrammingError)
{
    // Static because the handler must be a capture-less lambda to convert to wxAssertHandler_t; it
    // is reset here so a repeated run starts at zero.
    static int assertions;
    assertions = 0;
    const wxAssertHandler_t previous = wxSetAssertHandler(
        [](const wxString&, int, const wxString&, const wxString&, const wxString&) { ++assertions; });
    wxArrayString texts;
    texts.Add("a");
    for (const int kind : {0, 6, -1})
        m_canvas->AddShapesFromList(texts, kind, true);
    // The previous handler is restored before the expectations, so later tests get normal
    // assertion handling.
    wxSetAssertHandler(previous);
    EXPECT_EQ(assertions, 3);
    EXPECT_TRUE(m_canvas->m_shapes.empty());
    EXPECT_TRUE(m_canvas->m_selection.empty());
    EXPECT_FALSE(m_canvas->m_isModified);
    // A refused kind takes no number.
    EXPECT_EQ(m_canvas->m_lastNumber, 0);
}

TEST_F(CanvasCommandsTest, EmptyListDoesNothingAndKeepsTheRedoHistory)
{
    Shape* kept = AddFree(wxPoint(500, 500), "kept");
    wxUnusedVar(kept);
    // A snapshot with one shape; adding a hexagon and undoing it then leaves a redo step.
    m_canvas->SaveUndoState();
    m_canvas->AddHexagon(900, 900);
    m_canvas->Undo();
    ASSERT_EQ(m_canvas->m_shapes.size(), 1u);

    m_canvas->m_isModified = false;
    // An empty list must change nothing; the Redo below still bringing the hexagon back shows that
    // the call did not disturb the redo history.
    m_canvas->AddShapesFromList(wxArrayString(), CHOICE_HEXAGON, true);
    EXPECT_FALSE(m_canvas->m_isModified);
    EXPECT_EQ(m_canvas->m_shapes.size(), 1u);

    m_canvas->Redo();
    EXPECT_EQ(m_canvas->m_shapes.size(), 2u);
}

TEST_F(CanvasCommandsTest, OneUndoTakesBackAWholeList)
{
    // Added without a snapshot, so the one snapshot the list command stores holds just this shape.
    AddFree(wxPoint(1500, 1500), "before");
    wxArrayString texts;
    texts.Add("a");
    texts.Add("b");
    texts.Add("c");
    m_canvas->AddShapesFromList(texts, CHOICE_CIRCLE, false);
    ASSERT_EQ(m_canvas->m_shapes.size(), 4u);
    m_canvas->Undo();
    ASSERT_EQ(m_canvas->m_shapes.size(), 1u);
    EXPECT_EQ(m_canvas->m_shapes[0]->m_text, "before");
}

// ---------------------------------------------------------------------------------------------------------
// Deleting

TEST_F(CanvasCommandsTest, DeletingAnElementDeletesItsArrowsAndForgetsThem)
{
    // A is joined to C by X and to B by Y, so deleting A must remove two arrows from three places.
    Shape* a = AddFree(wxPoint(200, 200), "A");
    Shape* c = AddFree(wxPoint(600, 200), "C");
    Shape* b = AddFree(wxPoint(200, 600), "B");
    Arrow* x = Join(a, c);
    Arrow* y = Join(b, a);
    // The arrows are selected too: once they die with A, nothing may reach them through the selection.
    SelectAll({x, b, y});

    m_canvas->DeleteShape(a);
    EXPECT_FALSE(Contains(m_canvas->m_shapes, a));
    EXPECT_TRUE(m_canvas->m_arrows.empty());
    EXPECT_TRUE(c->m_arrows.empty());
    EXPECT_TRUE(b->m_arrows.empty());
    ASSERT_EQ(m_canvas->m_selection.size(), 1u);
    EXPECT_EQ(m_canvas->m_selection[0], b);
    EXPECT_TRUE(m_canvas->m_isModified);

    // Both use the selection: under the address sanitizer a freed arrow left there would be reported here.
    m_canvas->SetShapeColour(*wxRED);
    m_canvas->SetTextColour(*wxBLUE);
    EXPECT_EQ(b->m_fillColor, *wxRED);
    EXPECT_EQ(m_canvas->m_shapes.size(), 2u);
}

TEST_F(CanvasCommandsTest, DeletingAnArrowKeepsItsEnds)
{
    Shape* a = AddFree(wxPoint(200, 200));
    Shape* c = AddFree(wxPoint(600, 200));
    Arrow* x = Join(a, c);
    // A second arrow between the same two shapes, pointing the other way, so the deletion has to
    // pick the arrow by identity and not by its ends.
    Arrow* other = Join(c, a);
    m_canvas->Select(x);

    m_canvas->DeleteShape(x);
    EXPECT_EQ(m_canvas->m_shapes.size(), 2u);
    ASSERT_EQ(m_canvas->m_arrows.size(), 1u);
    EXPECT_EQ(m_canvas->m_arrows[0], other);
    EXPECT_EQ(a->m_arrows, std::vector<Arrow*>{other});
    EXPECT_EQ(c->m_arrows, std::vector<Arrow*>{other});
    EXPECT_TRUE(m_canvas->m_selection.empty());
    EXPECT_TRUE(m_canvas->m_isModified);
}

TEST_F(CanvasCommandsTest, DeletingAMemberRefitsItsCluster)
{
    // Three members 180 apart in one row; the middle one also has an arrow from a shape outside.
    Cluster* cluster = AddCluster({wxPoint(300, 300), wxPoint(480, 300), wxPoint(660, 300)});
    Shape* first = cluster->m_shapes[0];
    Shape* middle = cluster->m_shapes[1];
    Shape* last = cluster->m_shapes[2];
    Shape* outside = AddFree(wxPoint(300, 900));
    Join(outside, middle);

    m_canvas->DeleteShape(middle);
    // The remaining members keep their order.
    EXPECT_EQ(cluster->m_shapes, (std::vector<Shape*>{first, last}));
    EXPECT_TRUE(m_canvas->m_arrows.empty());
    EXPECT_TRUE(outside->m_arrows.empty());
    EXPECT_TRUE(Contains(m_canvas->m_clusters, cluster));
    // Refitted round what is left, in place of the oversized rectangle it had.
    EXPECT_NE(cluster->m_rect, wxRect(0, 0, 1900, 1900));
    EXPECT_TRUE(cluster->m_rect.Contains(first->m_rect));
    EXPECT_TRUE(cluster->m_rect.Contains(last->m_rect));
    EXPECT_TRUE(m_canvas->m_isModified);
}

TEST_F(CanvasCommandsTest, MemberWithoutAClusterIsLeftAlone)
{
    // What a file can hold: a top-level shape that says it is clustered.
    Shape* orphan = AddFree(wxPoint(200, 200));
    // The flag is set on a shape that no cluster holds.
    orphan->m_isClustered = true;
    m_canvas->DeleteShape(orphan);
    EXPECT_TRUE(Contains(m_canvas->m_shapes, orphan));
    EXPECT_FALSE(m_canvas->m_isModified);

    // In a selection it is passed over; the rest is deleted.
    Shape* other = AddFree(wxPoint(600, 200));
    SelectAll({orphan, other});
    // A null argument deletes the selection.
    m_canvas->DeleteShape(nullptr);
    // The flagged shape survives but loses its selection, along with everything else.
    EXPECT_EQ(m_canvas->m_shapes, std::vector<Shape*>{orphan});
    EXPECT_TRUE(m_canvas->m_selection.empty());
    EXPECT_FALSE(orphan->m_isSelected);
}

TEST_F(CanvasCommandsTest, DeletingAClusterDeletesItsMembersAndTheirArrows)
{
    Cluster* cluster = AddCluster({wxPoint(300, 300), wxPoint(480, 300)});
    Cluster* other = AddCluster({wxPoint(300, 900)});
    Shape* outside = AddFree(wxPoint(1500, 1500));
    // One arrow ends on a member and one starts at the cluster itself; both must go with the
    // cluster.
    Join(outside, cluster->m_shapes[0]);
    Join(cluster, outside);
    // The selection holds a member and the cluster, which are deleted, and the outside shape,
    // which must remain the only one selected.
    SelectAll({cluster->m_shapes[1], cluster, outside});

    m_canvas->DeleteShape(cluster);
    EXPECT_EQ(m_canvas->m_clusters, std::vector<Cluster*>{other});
    // The members AddCluster also put in the top-level list are gone from it as well.
    EXPECT_EQ(m_canvas->m_shapes, std::vector<Shape*>{outside});
    EXPECT_TRUE(m_canvas->m_arrows.empty());
    EXPECT_TRUE(outside->m_arrows.empty());
    EXPECT_EQ(m_canvas->m_selection, std::vector<Shape*>{outside});
    EXPECT_TRUE(m_canvas->m_isModified);
}

TEST_F(CanvasCommandsTest, UndoingTheDeletionOfOneOfTwoClusters)
{
    Cluster* gone = AddCluster({wxPoint(300, 300)});
    gone->m_text = "gone";
    Cluster* stays = AddCluster({wxPoint(300, 900)});
    stays->m_text = "stays";

    // The size of the history before the deletion.
    const std::size_t moments = m_canvas->m_undoHistory.size();
    m_canvas->DeleteShape(gone);
    ASSERT_EQ(m_canvas->m_clusters.size(), 1u);
    // One moment, before the deletion: deleting the cluster stores none of the model without it, and one
    // undo brings it back.
    EXPECT_EQ(m_canvas->m_undoHistory.size(), moments + 1);
    m_canvas->Undo();
    ASSERT_EQ(m_canvas->m_clusters.size(), 2u);
    // The restored clusters must hold their members with the back pointers set, and the members
    // must not also appear in the top-level list.
    for (Cluster* cluster : m_canvas->m_clusters)
    {
        ASSERT_EQ(cluster->m_shapes.size(), 1u);
        EXPECT_EQ(cluster->m_shapes[0]->m_parentCluster, cluster);
        EXPECT_FALSE(Contains(m_canvas->m_shapes, cluster->m_shapes[0]));
    }
}

// One deletion case: a model, a selection by name and the names expected to stay or go.
struct SelectionCase
{
    const char* name;
    // Builds the model and returns the selection, in order; names the elements through the map.
    std::function<void(CanvasCommandsTest&, std::map<wxString, Shape*>&)> build;
    // Selected in this order before the deletion; order changes the outcome.
    std::vector<const char*> selection;
    std::vector<const char*> kept;
    std::vector<const char*> deleted;
};

// Exists only to group these cases under their own test name.
class DeleteSelectionTest : public CanvasCommandsTest
{
};

TEST_F(DeleteSelectionTest, WalksTheSelectionWithoutTouchingWhatIsGone)
{
    // A, B and C are free rectangles; X joins A to C; K is a cluster of M1 and M2; L a second cluster of N.
    const auto model = [](CanvasCommandsTest& t, std::map<wxString, Shape*>& named)
    {
        named["A"] = t.AddFree(wxPoint(200, 200), "A");
        named["B"] = t.AddFree(wxPoint(200, 600), "B");
        named["C"] = t.AddFree(wxPoint(600, 200), "C");
        named["X"] = t.Join(named["A"], named["C"]);
        Cluster* k = t.AddCluster({wxPoint(1000, 1000), wxPoint(1180, 1000)});
        named["K"] = k;
        named["M1"] = k->m_shapes[0];
        named["M2"] = k->m_shapes[1];
        Cluster* l = t.AddCluster({wxPoint(1000, 1600)});
        named["L"] = l;
        named["N"] = l->m_shapes[0];
    };
    // The cases pin which elements remain once an earlier deletion has removed elements or
    // refitted a cluster; in several, elements selected later stay, as B does in the first and A
    // in "arrow first" and "cluster then its member".
    const SelectionCase cases[] = {
        {"shape, its arrow, shape", model, {"A", "X", "B"}, {"B", "C", "K", "M1", "M2"}, {"A", "X"}},
        {"shape and its arrow", model, {"A", "X"}, {"B", "C"}, {"A", "X"}},
        {"arrow first", model, {"X", "A"}, {"A", "B", "C"}, {"X"}},
        {"shapes only", model, {"A", "B", "C"}, {"K", "M1"}, {"A", "B", "C", "X"}},
        {"member then its cluster", model, {"M1", "K"}, {"K", "M2", "A"}, {"M1"}},
        {"cluster then its member", model, {"K", "M1", "A"}, {"A", "L", "N"}, {"K", "M1", "M2"}},
        {"shape, cluster, shape", model, {"B", "L", "C"}, {"C", "A", "X", "K"}, {"B", "L", "N"}},
        {"empty selection", model, {}, {"A", "B", "C", "X", "K", "M1", "M2", "L", "N"}, {}},
    };
    for (const SelectionCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_canvas->ClearModel();
        std::map<wxString, Shape*> named;
        c.build(*this, named);
        for (const char* name : c.selection)
            m_canvas->Select(named.at(name));
        // Cleared so that the check below shows the deletion set the flag, even for an empty
        // selection.
        m_canvas->m_isModified = false;

        m_canvas->DeleteShape(nullptr);

        EXPECT_TRUE(m_canvas->m_selection.empty());
        EXPECT_TRUE(m_canvas->m_isModified);
        // Which elements are still in the model, found by walking the canvas's own lists (never by
        // dereferencing a name that may be gone).
        std::vector<const Shape*> live(m_canvas->m_shapes.begin(), m_canvas->m_shapes.end());
        live.insert(live.end(), m_canvas->m_arrows.begin(), m_canvas->m_arrows.end());
        for (Cluster* cluster : m_canvas->m_clusters)
        {
            live.push_back(cluster);
            live.insert(live.end(), cluster->m_shapes.begin(), cluster->m_shapes.end());
        }
        const auto isLive = [&live](const Shape* s)
        { return std::find(live.begin(), live.end(), s) != live.end(); };
        for (const char* name : c.kept)
        {
            EXPECT_TRUE(isLive(named.at(name))) << name << " should stay";
            // Only a live element may be dereferenced to read its flag.
            if (isLive(named.at(name)))
            {
                EXPECT_FALSE(named.at(name)->m_isSelected) << name << " still marked selected";
            }
        }
        for (const char* name : c.deleted)
            EXPECT_FALSE(isLive(named.at(name))) << name << " should be gone";
    }
}

TEST_F(CanvasCommandsTest, DeletingASelectedMemberRefitsAndEmptiesTheSelection)
{
    Cluster* cluster = AddCluster({wxPoint(300, 300), wxPoint(480, 300), wxPoint(660, 300)});
    Shape* first = cluster->m_shapes[0];
    Shape* last = cluster->m_shapes[2];
    Shape* after = AddFree(wxPoint(300, 1200));
    // The middle member is selected first, then a free shape.
    SelectAll({cluster->m_shapes[1], after});

    m_canvas->DeleteShape(nullptr);
    // The middle member is gone and the rectangle shrinks to the two that remain.
    EXPECT_EQ(cluster->m_shapes, (std::vector<Shape*>{first, last}));
    EXPECT_NE(cluster->m_rect, wxRect(0, 0, 1900, 1900));
    EXPECT_TRUE(cluster->m_rect.Contains(first->m_rect));
    // The refit replaced the selection, so the walk stopped: the shape selected after the member stays.
    EXPECT_TRUE(Contains(m_canvas->m_shapes, after));
    EXPECT_TRUE(m_canvas->m_selection.empty());
    EXPECT_FALSE(first->m_isSelected);
}

TEST_F(CanvasCommandsTest, DeletingAnEmptySelectionTakesASnapshotAndMarksTheModel)
{
    // A snapshot holds "old"; the text then changes to "new" without a snapshot and the model is
    // marked clean.
    Shape* shape = AddFree(wxPoint(300, 300), "old");
    m_canvas->SaveUndoState();
    shape->m_text = "new";
    m_canvas->MarkChanged(shape);
    m_canvas->m_isModified = false;

    // Even with nothing selected, the deletion stores a snapshot and marks the model.
    m_canvas->DeleteShape(nullptr);
    EXPECT_TRUE(m_canvas->m_isModified);
    ASSERT_EQ(m_canvas->m_shapes.size(), 1u);
    // The snapshot holds "new", the model as shown, which undo passes over on its way to "old".
    ASSERT_EQ(m_canvas->m_undoHistory.size(), 2u);
    m_canvas->Undo();
    ASSERT_EQ(m_canvas->m_shapes.size(), 1u);
    EXPECT_EQ(m_canvas->m_shapes[0]->m_text, "old");
}

// ---------------------------------------------------------------------------------------------------------
// Colours and font sizes

TEST_F(CanvasCommandsTest, ColourSettersChangeTheDefaultAndTheSelection)
{
    // Shapes a and b, an arrow x between them, an unselected shape and a one-member cluster, all
    // with the default colours.
    Shape* a = AddFree(wxPoint(200, 200));
    Shape* b = AddFree(wxPoint(600, 200));
    Shape* unselected = AddFree(wxPoint(200, 600));
    Arrow* x = Join(a, b);
    Cluster* cluster = AddCluster({wxPoint(1000, 1000)});
    const wxColour fillBefore = unselected->m_fillColor;
    const wxColour textBefore = unselected->m_textColor;

    // Nothing selected: only the default changes, and the model is untouched.
    m_canvas->SetShapeColour(wxColour(10, 20, 30));
    EXPECT_EQ(m_canvas->m_shapeFillColor, wxColour(10, 20, 30));
    EXPECT_FALSE(m_canvas->m_isModified);
    EXPECT_EQ(a->m_fillColor, fillBefore);

    // A mixed selection of a shape, an arrow and a cluster, each of which must take both colours.
    SelectAll({a, x, cluster});
    m_canvas->SetShapeColour(wxColour(1, 2, 3));
    EXPECT_TRUE(m_canvas->m_isModified);
    // Cleared so the text setter has to mark the model on its own.
    m_canvas->m_isModified = false;
    m_canvas->SetTextColour(wxColour(4, 5, 6));
    EXPECT_TRUE(m_canvas->m_isModified);

    EXPECT_EQ(m_canvas->m_shapeFillColor, wxColour(1, 2, 3));
    EXPECT_EQ(m_canvas->m_textColor, wxColour(4, 5, 6));
    // The casts give the initializer list a single element type.
    for (Shape* selected : {static_cast<Shape*>(a), static_cast<Shape*>(x), static_cast<Shape*>(cluster)})
    {
        EXPECT_EQ(selected->m_fillColor, wxColour(1, 2, 3));
        EXPECT_EQ(selected->m_textColor, wxColour(4, 5, 6));
    }
    EXPECT_EQ(unselected->m_fillColor, fillBefore);
    EXPECT_EQ(unselected->m_textColor, textBefore);
    EXPECT_EQ(b->m_fillColor, fillBefore);
    // The cluster's members are not selected and keep their colours.
    EXPECT_EQ(cluster->m_shapes[0]->m_fillColor, fillBefore);
}

TEST_F(CanvasCommandsTest, PaintingColoursGivesTheDefaultsToTheSelectionOrPicksTheTool)
{
    Shape* a = AddFree(wxPoint(200, 200));
    Shape* b = AddFree(wxPoint(600, 200));
    m_canvas->m_shapeFillColor = wxColour(7, 8, 9);
    m_canvas->m_textColor = wxColour(9, 8, 7);

    // With nothing selected, painting picks the matching colour tool instead and changes no
    // element.
    m_canvas->PaintFillColour();
    EXPECT_EQ(m_canvas->m_tool, ID_SHAPECOLOUR);
    m_canvas->PaintTextColour();
    EXPECT_EQ(m_canvas->m_tool, ID_TEXTCOLOUR);
    EXPECT_FALSE(m_canvas->m_isModified);

    // Back to the selection tool, so the next two calls can be seen to leave it alone.
    m_canvas->m_tool = ID_SELECTION;
    m_canvas->Select(a);
    m_canvas->PaintFillColour();
    m_canvas->PaintTextColour();
    EXPECT_EQ(m_canvas->m_tool, ID_SELECTION);
    EXPECT_EQ(a->m_fillColor, wxColour(7, 8, 9));
    EXPECT_EQ(a->m_textColor, wxColour(9, 8, 7));
    EXPECT_NE(b->m_fillColor, wxColour(7, 8, 9));
    EXPECT_TRUE(m_canvas->m_isModified);
}

TEST_F(CanvasCommandsTest, ApplyToAllReachesMembersAndSparesTitlesAndClusters)
{
    Shape* shape = AddFree(wxPoint(200, 200));
    // The title is made through AddTitle so that it is a real Title at m_startPoint.
    m_canvas->m_startPoint = wxPoint(500, 500);
    m_canvas->AddTitle("Title");
    Shape* title = m_canvas->m_shapes.back();
    // A line pushed straight into the shape list, so that it is one more kind the apply-to-all
    // commands must reach.
    Line* line = new Line(wxPoint(100, 900), wxPoint(400, 900), m_canvas);
    m_canvas->m_shapes.push_back(line);
    Cluster* cluster = AddCluster({wxPoint(1000, 1000), wxPoint(1180, 1000)});
    Arrow* arrow = Join(shape, cluster->m_shapes[0]);
    // Values recorded beforehand to show what the two commands spare.
    const wxColour clusterFill = cluster->m_fillColor;
    const wxColour arrowFill = arrow->m_fillColor;
    const int titleSize = title->m_fontSize;
    const int clusterSize = cluster->m_fontSize;
    const int numberSize = shape->m_numberFontSize;
    m_canvas->m_isModified = false;

    // The fill colour reaches free shapes, the title, the line and cluster members, but not the
    // cluster itself or the arrow.
    m_canvas->ApplyColourToAll(wxColour(11, 22, 33));
    for (Shape* each : {shape, title, static_cast<Shape*>(line), cluster->m_shapes[0], cluster->m_shapes[1]})
        EXPECT_EQ(each->m_fillColor, wxColour(11, 22, 33)) << each->m_objName;
    EXPECT_EQ(cluster->m_fillColor, clusterFill);
    EXPECT_EQ(arrow->m_fillColor, arrowFill);
    EXPECT_TRUE(m_canvas->m_isModified);

    m_canvas->m_isModified = false;
    // The font size reaches the same elements except the title; clusters and the number font size
    // are untouched.
    m_canvas->ApplyFontSizeToAll(20);
    for (Shape* each : {shape, static_cast<Shape*>(line), cluster->m_shapes[0], cluster->m_shapes[1]})
        EXPECT_EQ(each->m_fontSize, 20) << each->m_objName;
    EXPECT_EQ(title->m_fontSize, titleSize);
    EXPECT_EQ(cluster->m_fontSize, clusterSize);
    EXPECT_EQ(shape->m_numberFontSize, numberSize);
    EXPECT_TRUE(m_canvas->m_isModified);

    // Each took its own snapshot: one undo gives the colours back with the old font sizes.
    m_canvas->Undo();
    ASSERT_FALSE(m_canvas->m_shapes.empty());
    // The front shape is the first free one: after the undo it keeps the new colour but loses size
    // 20.
    EXPECT_EQ(m_canvas->m_shapes.front()->m_fillColor, wxColour(11, 22, 33));
    EXPECT_NE(m_canvas->m_shapes.front()->m_fontSize, 20);
}

// ---------------------------------------------------------------------------------------------------------
// Properties

// Answers the properties dialog: fills its controls, then confirms through the dialog's own OK button or
// cancels.
class PropertyAnswer : public wxExpectModalBase<PropertyDlg, PropertyAnswer>
{
public:
    // A null fill leaves the controls as the dialog showed them; confirm false cancels without
    // pressing OK.
    explicit PropertyAnswer(std::function<void(PropertyDlg&)> fill, bool confirm = true)
        : m_fill(std::move(fill)), m_confirm(confirm)
    {
    }

protected:
    // The modal hook calls this in place of showing the dialog, and what it returns becomes
    // ShowModal's result.
    int OnInvoked(PropertyDlg* dialog) const override
    {
        if (m_fill)
            m_fill(*dialog);
        if (!m_confirm)
            return wxID_CANCEL;
        // The expectation fails the test if the dialog has no OK button, and the early return
        // avoids dereferencing null.
        wxWindow* ok = dialog->FindWindow(wxID_OK);
        EXPECT_NE(ok, nullptr);
        if (!ok)
            return wxID_CANCEL;
        // The OK click is sent as a button event, so whatever the dialog does on OK runs before
        // wxID_OK is reported.
        wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
        click.SetEventObject(ok);
        ok->GetEventHandler()->ProcessEvent(click);
        return wxID_OK;
    }

private:
    std::function<void(PropertyDlg&)> m_fill;
    bool m_confirm;
};

TEST_F(CanvasCommandsTest, PropertiesConfirmedGoToTheFirstSelectedElement)
{
    Shape* shape = AddFree(wxPoint(300, 300), "idea");
    Shape* second = AddFree(wxPoint(700, 300), "second");
    // With a file name set, the file-name field edits the file name and the link is left alone, as
    // the checks below require.
    shape->m_fileName = "/tmp/old.txt";
    shape->m_url = "https://example.org/kept";
    shape->m_fontSize = 16;
    shape->m_numberFontSize = 12;
    // Two elements are selected, but only the first is shown and changed.
    SelectAll({shape, second});

    wxTEST_DIALOG(m_canvas->EditProperties(), PropertyAnswer(
                                                  [](PropertyDlg& dlg)
                                                  {
                                                      EXPECT_EQ(dlg.m_textCtrl->GetValue(), "idea");
                                                      EXPECT_EQ(dlg.m_fontSizeCtrl->GetValue(), 16);
                                                      EXPECT_EQ(dlg.m_numberFontSizeCtrl->GetValue(), 12);
                                                      dlg.m_fillPicker->SetColour(wxColour(200, 10, 10));
                                                      dlg.m_textPicker->SetColour(wxColour(10, 200, 10));
                                                      dlg.m_textCtrl->SetValue("changed idea");
                                                      dlg.m_fileNameCtrl->SetValue("/tmp/new.txt");
                                                      dlg.m_noteCtrl->SetValue("a note");
                                                      // The spin controls are given text, which the dialog
                                                      // reads back as numbers.
                                                      dlg.m_fontSizeCtrl->SetValue("31");
                                                      dlg.m_numberFontSizeCtrl->SetValue("9");
                                                  }));
    EXPECT_EQ(shape->m_fillColor, wxColour(200, 10, 10));
    EXPECT_EQ(shape->m_textColor, wxColour(10, 200, 10));
    EXPECT_EQ(shape->m_text, "changed idea");
    EXPECT_EQ(shape->m_fileName, "/tmp/new.txt");
    EXPECT_EQ(shape->m_url, "https://example.org/kept");
    EXPECT_EQ(shape->m_note, "a note");
    EXPECT_EQ(shape->m_fontSize, 31);
    EXPECT_EQ(shape->m_numberFontSize, 9);
    EXPECT_EQ(second->m_text, "second");
    EXPECT_NE(second->m_fontSize, 31);
    EXPECT_TRUE(m_canvas->m_isModified);
}

TEST_F(CanvasCommandsTest, PropertiesLinkFieldWritesBackToTheWebLinkItShowed)
{
    // With only a link set, the file-name field shows the link, and what is typed there goes back
    // to the link.
    Shape* shape = AddFree(wxPoint(300, 300));
    shape->m_url = "https://example.org/a";
    m_canvas->Select(shape);
    wxTEST_DIALOG(m_canvas->EditProperties(), PropertyAnswer(
                                                  [](PropertyDlg& dlg)
                                                  {
                                                      EXPECT_EQ(dlg.m_fileNameCtrl->GetValue(),
                                                                "https://example.org/a");
                                                      dlg.m_fileNameCtrl->SetValue("https://example.org/b");
                                                  }));
    EXPECT_EQ(shape->m_url, "https://example.org/b");
    EXPECT_TRUE(shape->m_fileName.empty());
}

TEST_F(CanvasCommandsTest, PropertiesFontSizeTextIsReadAsANumberInRange)
{
    struct FontCase
    {
        const char* typed;
        int expected;
    };
    // Text that is not a number gives 0, values over 100 give 100, negatives give 0, and leading
    // digits after spaces are read, so "  14pt" gives 14.
    const FontCase cases[] = {{"abc", 0}, {"100000", 100}, {"-5", 0}, {"  14pt", 14}, {"", 0}};
    Shape* shape = AddFree(wxPoint(300, 300));
    for (const FontCase& c : cases)
    {
        SCOPED_TRACE(c.typed);
        // Deselecting everything and then selecting the shape makes it the sole selected element
        // in each round.
        m_canvas->Deselect(nullptr);
        m_canvas->Select(shape);
        // Reset to 50, which no case expects, so a missed write shows up.
        shape->m_fontSize = 50;
        shape->m_numberFontSize = 50;
        wxTEST_DIALOG(m_canvas->EditProperties(), PropertyAnswer(
                                                      [&c](PropertyDlg& dlg)
                                                      {
                                                          dlg.m_fontSizeCtrl->SetValue(c.typed);
                                                          dlg.m_numberFontSizeCtrl->SetValue(c.typed);
                                                      }));
        EXPECT_EQ(shape->m_fontSize, c.expected);
        EXPECT_EQ(shape->m_numberFontSize, c.expected);
    }
}

TEST_F(CanvasCommandsTest, PropertiesApplyToAllWhenAsked)
{
    Shape* shape = AddFree(wxPoint(300, 300));
    Shape* other = AddFree(wxPoint(700, 300));
    m_canvas->m_startPoint = wxPoint(300, 900);
    m_canvas->AddTitle("T");
    Shape* title = m_canvas->m_shapes.back();
    const int titleSize = title->m_fontSize;
    // A cluster whose own fill must stay while its member's changes.
    Cluster* cluster = AddCluster({wxPoint(1200, 1200)});
    m_canvas->Select(shape);

    wxTEST_DIALOG(m_canvas->EditProperties(), PropertyAnswer(
                                                  [](PropertyDlg& dlg)
                                                  {
                                                      dlg.m_fillPicker->SetColour(wxColour(5, 6, 7));
                                                      dlg.m_fontSizeCtrl->SetValue("25");
                                                      // Both apply-to-all boxes are ticked, so the values
                                                      // reach the other elements as ApplyColourToAll and
                                                      // ApplyFontSizeToAll would.
                                                      dlg.m_applyColourToAll->SetValue(true);
                                                      dlg.m_applyFontSizeToAll->SetValue(true);
                                                  }));
    for (Shape* each : {shape, other, cluster->m_shapes[0]})
    {
        EXPECT_EQ(each->m_fillColor, wxColour(5, 6, 7));
        EXPECT_EQ(each->m_fontSize, 25);
    }
    EXPECT_EQ(title->m_fillColor, wxColour(5, 6, 7));
    EXPECT_EQ(title->m_fontSize, titleSize);
    EXPECT_NE(cluster->m_fillColor, wxColour(5, 6, 7));
}

TEST_F(CanvasCommandsTest, PropertiesCancelledChangeNothing)
{
    Shape* shape = AddFree(wxPoint(300, 300), "idea");
    const wxColour fill = shape->m_fillColor;
    m_canvas->Select(shape);
    // The snapshot holds "idea"; "later" is set without one.
    m_canvas->SaveUndoState();
    shape->m_text = "later";

    wxTEST_DIALOG(m_canvas->EditProperties(), PropertyAnswer(
                                                  [](PropertyDlg& dlg)
                                                  {
                                                      dlg.m_textCtrl->SetValue("typed");
                                                      dlg.m_fillPicker->SetColour(*wxRED);
                                                  },
                                                  false));
    EXPECT_EQ(shape->m_text, "later");
    EXPECT_EQ(shape->m_fillColor, fill);
    EXPECT_FALSE(m_canvas->m_isModified);
    // No snapshot either: the one undo step still goes back to "idea".
    m_canvas->Undo();
    ASSERT_EQ(m_canvas->m_shapes.size(), 1u);
    EXPECT_EQ(m_canvas->m_shapes[0]->m_text, "idea");
}

TEST_F(CanvasCommandsTest, PropertiesConfirmedUnchangedStillTakeASnapshot)
{
    Shape* shape = AddFree(wxPoint(300, 300), "idea");
    m_canvas->Select(shape);
    m_canvas->SaveUndoState();
    shape->m_text = "later";

    // With no fill, the controls stay as shown and OK is pressed on them unchanged.
    wxTEST_DIALOG(m_canvas->EditProperties(), PropertyAnswer(nullptr));
    EXPECT_EQ(shape->m_text, "later");
    EXPECT_TRUE(m_canvas->m_isModified);
    // The snapshot holds "later", the model as shown, which undo passes over on its way to "idea".
    ASSERT_EQ(m_canvas->m_undoHistory.size(), 2u);
    m_canvas->Undo();
    ASSERT_EQ(m_canvas->m_shapes.size(), 1u);
    EXPECT_EQ(m_canvas->m_shapes[0]->m_text, "idea");
}

TEST_F(CanvasCommandsTest, PropertiesDialogIsGoneOnceTheCommandEnds)
{
    Shape* shape = AddFree(wxPoint(300, 300), "idea");
    // Counts property dialogs both among the canvas's children and among top-level windows, in
    // case either kind survives.
    const auto dialogsAlive = [this]
    {
        int alive = 0;
        for (wxWindow* child : m_canvas->GetChildren())
            alive += dynamic_cast<PropertyDlg*>(child) != nullptr;
        for (wxWindow* window : wxTopLevelWindows)
            alive += dynamic_cast<PropertyDlg*>(window) != nullptr;
        return alive;
    };
    for (const bool confirm : {true, false, true})
    {
        m_canvas->Deselect(nullptr);
        m_canvas->Select(shape);
        wxTEST_DIALOG(m_canvas->EditProperties(), PropertyAnswer(nullptr, confirm));
        // Lets any queued window destruction run before counting.
        testing_support::Pump(20);
        EXPECT_EQ(dialogsAlive(), 0) << (confirm ? "confirmed" : "cancelled");
    }
}

TEST_F(CanvasCommandsTest, PropertiesWithNothingSelectedShowNoDialog)
{
    AddFree(wxPoint(300, 300));
    const auto showsNoDialog = [this]
    {
        // A hook without expectations: any dialog shown fails the test.
        wxTestingModalHook hook(__FILE__, __LINE__, "PropertiesWithNothingSelectedShowNoDialog");
        // With nothing selected, no dialog may be shown.
        m_canvas->EditProperties();
        hook.CheckUnmetExpectations();
    };
    showsNoDialog();
    // A null entry in the selection must not show a dialog either.
    m_canvas->m_selection.push_back(nullptr);
    showsNoDialog();
    // Cleared again so the null entry reaches no later call or teardown.
    m_canvas->m_selection.clear();
    EXPECT_FALSE(m_canvas->m_isModified);
    EXPECT_TRUE(std::none_of(m_canvas->GetChildren().begin(), m_canvas->GetChildren().end(),
                             [](wxWindow* w) { return dynamic_cast<PropertyDlg*>(w) != nullptr; }));
}

// ---------------------------------------------------------------------------------------------------------
// Context menus

struct MenuRow
{
    int id;
    const char* label; // null for a separator
};

// Compares a menu row by row; a row with a null label must be a separator, and its id is ignored.
void ExpectMenu(const wxMenu& menu, const std::vector<MenuRow>& rows)
{
    const wxMenuItemList& items = menu.GetMenuItems();
    // Asserted first, so indexing rows in the loop stays in range.
    ASSERT_EQ(items.size(), rows.size());
    size_t i = 0;
    for (const wxMenuItem* item : items)
    {
        SCOPED_TRACE(testing::Message() << "item " << i + 1);
        const MenuRow& row = rows[i++];
        if (!row.label)
        {
            EXPECT_TRUE(item->IsSeparator());
            continue;
        }
        EXPECT_FALSE(item->IsSeparator());
        EXPECT_EQ(item->GetId(), row.id);
        EXPECT_EQ(item->GetItemLabel(), row.label);
        // The toolkit gives the stock identifiers (copy, cut, paste) help texts of its own.
        if (!wxIsStockID(row.id))
        {
            EXPECT_TRUE(item->GetHelp().empty());
        }
        EXPECT_EQ(item->GetKind(), wxITEM_NORMAL);
        EXPECT_EQ(item->GetSubMenu(), nullptr);
    }
}

TEST(CanvasMenus, ElementMenuHasItsItemsInOrder)
{
    // The menu is created unattached, so the unique_ptr owns and deletes it.
    const std::unique_ptr<wxMenu> menu(VelunarCanvas::CreateShapeMenu());
    // The ids are pinned as raw numbers; the two checks below tie some of them to their named
    // constants.
    ExpectMenu(*menu, {{5032, "Copy"},
                       {5031, "Cut"},
                       {6009, "Delete"},
                       {0, nullptr},
                       {6014, "Add a link"},
                       {6015, "Break a link"},
                       {6016, "Add a note"},
                       {6017, "Erase a note"},
                       {0, nullptr},
                       {6042, "Edit properties..."}});
    EXPECT_EQ(wxID_COPY, 5032);
    EXPECT_EQ(ID_PROPERTIES, 6042);
}

TEST(CanvasMenus, CanvasMenuHasPasteAndASeparator)
{
    const std::unique_ptr<wxMenu> menu(VelunarCanvas::CreateCanvasMenu());
    ExpectMenu(*menu, {{wxID_PASTE, "Paste"}, {0, nullptr}});
    EXPECT_EQ(wxID_PASTE, 5033);
}

// Presses keys on whatever has the keyboard while a pop-up menu runs its own loop: first the given keys
// after the menu has had time to open, then Escape until the menu has gone.
class MenuDriver
{
public:
    // The timer starts before the menu opens and keeps firing every 300 ms while the pop-up runs
    // its own loop.
    MenuDriver(std::vector<int> keys, std::function<void()> whileOpen)
        : m_keys(std::move(keys)), m_whileOpen(std::move(whileOpen))
    {
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Step(); });
        m_timer.Start(300);
    }
    // Stopping the timer when the scope ends keeps any later tick from pressing keys on other
    // windows.
    ~MenuDriver() { m_timer.Stop(); }

private:
    // The first tick runs the check once while the menu is up and then sends every key; each later
    // tick sends Escape until the menu has closed.
    void Step()
    {
        if (m_whileOpen)
        {
            m_whileOpen();
            m_whileOpen = nullptr;
        }
        wxUIActionSimulator sim;
        if (m_next < m_keys.size())
        {
            for (; m_next < m_keys.size(); ++m_next)
                sim.Char(m_keys[m_next]);
            return;
        }
        sim.Char(WXK_ESCAPE);
    }

    // Bound to Step in the constructor, so it must outlive the pop-up's loop.
    wxTimer m_timer;
    std::vector<int> m_keys;
    // The index of the next key to send; once it reaches the end, ticks turn to Escape.
    size_t m_next = 0;
    // Cleared after it has run once, so the check sees the state only while the menu was open.
    std::function<void()> m_whileOpen;
};

TEST_F(CanvasCommandsTest, ElementMenuAddsToTheSelectionAndEndsWithTheSelectionTool)
{
    Shape* a = AddFree(wxPoint(200, 200));
    Shape* b = AddFree(wxPoint(600, 200));
    Shape* clicked = AddFree(wxPoint(200, 600));
    SelectAll({a, b});
    // A drawing tool is chosen so that the menu handing back ID_SELECTION can be seen.
    m_canvas->m_tool = ID_HEXAGON;
    m_canvas->SetFocus();
    // Focus and a pump, so the simulated keys reach the canvas and its menu.
    testing_support::Pump(50);

    size_t selectedWhileOpen = 0;
    bool clickedWasSelected = false;
    {
        // No keys, so the first tick records the selection and the later ticks close the menu with
        // Escape.
        MenuDriver driver({},
                          [&]
                          {
                              selectedWhileOpen = m_canvas->m_selection.size();
                              clickedWasSelected = clicked->m_isSelected;
                          });
        m_canvas->ShowShapeMenu(clicked, wxPoint(100, 100));
    }
    // The clicked shape is added to the two already selected rather than replacing them.
    EXPECT_EQ(selectedWhileOpen, 3u);
    EXPECT_TRUE(clickedWasSelected);
    EXPECT_EQ(m_canvas->m_selection, (std::vector<Shape*>{a, b, clicked}));
    EXPECT_EQ(m_canvas->m_tool, ID_SELECTION);
    EXPECT_EQ(m_canvas->m_shapes.size(), 3u);
}

TEST_F(CanvasCommandsTest, ChosenMenuItemReachesTheWindowAbove)
{
    std::vector<int> commands;
    // Menu commands are caught on the fixture's window, which the canvas's menu event must reach.
    m_window->Bind(wxEVT_MENU, [&commands](wxCommandEvent& event) { commands.push_back(event.GetId()); });
    Shape* shape = AddFree(wxPoint(200, 200));
    m_canvas->SetFocus();
    testing_support::Pump(50);
    {
        // The first item, "Copy".
        MenuDriver driver({WXK_DOWN, WXK_RETURN}, nullptr);
        m_canvas->ShowShapeMenu(shape, wxPoint(100, 100));
    }
    // The command may arrive as a queued event, so the wait is up to 3000 ms.
    EXPECT_TRUE(testing_support::WaitFor([&] { return !commands.empty(); }, 3000));
    EXPECT_EQ(commands, std::vector<int>{wxID_COPY});
    EXPECT_EQ(m_canvas->m_tool, ID_SELECTION);
}

TEST_F(CanvasCommandsTest, RightPressShowsTheMenuOfWhatIsUnderThePointer)
{
    struct Case
    {
        const char* name;
        wxPoint at;
        int firstItem; // the command of the menu's first item: Copy on an element, Paste on the canvas
        bool selectsTheElement;
    };
    // A press on the second shape and a press on empty canvas; the first item chosen tells which
    // menu opened.
    const Case cases[] = {
        {"on an element", {600, 300}, wxID_COPY, true},
        {"on the empty canvas", {1000, 700}, wxID_PASTE, false},
    };
    std::vector<int> commands;
    m_window->Bind(wxEVT_MENU, [&commands](wxCommandEvent& event) { commands.push_back(event.GetId()); });
    // The other shape stays selected in both cases.
    Shape* other = AddFree(wxPoint(200, 300));
    Shape* shape = AddFree(wxPoint(600, 300));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        commands.clear();
        m_canvas->Deselect(nullptr);
        m_canvas->Select(other);
        m_canvas->SetFocus();
        testing_support::Pump(50);
        bool selectedWhileOpen = false;
        {
            MenuDriver driver({WXK_DOWN, WXK_RETURN}, [&] { selectedWhileOpen = shape->m_isSelected; });
            // A synthetic right press sent through the canvas's handler, which chooses the menu
            // from what lies at the point; the call returns once the menu closes.
            wxMouseEvent press(wxEVT_RIGHT_DOWN);
            press.SetEventObject(m_canvas);
            press.SetPosition(c.at);
            press.SetRightDown(true);
            m_canvas->GetEventHandler()->ProcessEvent(press);
        }
        EXPECT_TRUE(testing_support::WaitFor([&] { return !commands.empty(); }, 3000));
        EXPECT_EQ(commands, std::vector<int>{c.firstItem});
        EXPECT_EQ(selectedWhileOpen, c.selectsTheElement);
        // Only a press on the element adds it to the selection, and it stays selected after the
        // menu closes.
        EXPECT_EQ(shape->m_isSelected, c.selectsTheElement);
        EXPECT_TRUE(other->m_isSelected);
        EXPECT_EQ(m_canvas->m_tool, ID_SELECTION);
    }
}

TEST_F(CanvasCommandsTest, CanvasMenuLeavesTheSelectionAndEndsWithTheSelectionTool)
{
    Shape* a = AddFree(wxPoint(200, 200));
    m_canvas->Select(a);
    // A drawing tool, so the canvas menu's return to ID_SELECTION shows.
    m_canvas->m_tool = ID_CIRCLE;
    m_canvas->SetFocus();
    testing_support::Pump(50);
    wxMouseEvent press(wxEVT_RIGHT_DOWN);
    press.SetPosition(wxPoint(400, 300));
    {
        MenuDriver driver({}, nullptr);
        // The press event goes straight to ShowCanvasMenu, not through the mouse handler.
        m_canvas->ShowCanvasMenu(press);
    }
    EXPECT_EQ(m_canvas->m_selection, std::vector<Shape*>{a});
    EXPECT_EQ(m_canvas->m_tool, ID_SELECTION);
}

} // namespace
