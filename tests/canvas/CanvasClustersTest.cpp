// Clusters on the canvas: packing, grouping, refitting, dissolving, deleting, collapsing and distilling, on a
// real canvas inside a real frame (and a real main window for distilling).
#include "shapes/Arrow.h"
#include "shapes/Circle.h"
#include "support/CanvasFixture.h"
#include "support/DialogAnswers.h"
#include "shapes/Cluster.h"
#include "app/CommandIds.h"
#include "shapes/Hex.h"
#include "shapes/Line.h"
#include "shapes/Shape.h"
#include "support/TestSupport.h"
#include "shapes/Title.h"
#include "canvas/VelunarCanvas.h"
#include "app/VelunarFrame.h"

#include <gtest/gtest.h>
#include <wx/aui/auibook.h>
#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/textdlg.h>

#include <algorithm>
#include <vector>

namespace
{

// Each wording is compared character for character with the text of the live dialog, so these
// strings must follow the program's messages exactly.
const wxString kTitlePrompt = "Enter a meaningfull title for your newly created cluster :";
const wxString kNoShapes = "No shapes selected !";
const wxString kMixedKinds = "Objects should have the same shape to allow grouping!";

// Taking the element as const void* lets one helper search lists of shapes, arrows or clusters,
// since any object pointer compares equal to it when both point at the same object.
template <typename List> bool Holds(const List& list, const void* element)
{
    return std::find(list.begin(), list.end(), element) != list.end();
}

using ExpectMessage = testing_support::ExpectMessageBox;
using testing_support::UnexpectedDialogGuard;

// Answers the cluster title prompt: checks its wording, types the answer and presses a button.
class ExpectTitlePrompt : public wxExpectModalBase<wxTextEntryDialog, ExpectTitlePrompt>
{
public:
    // The button defaults to OK; a test passes wxID_CANCEL to check that a typed answer is thrown
    // away when the prompt is cancelled.
    explicit ExpectTitlePrompt(const wxString& answer, int button = wxID_OK)
        : m_answer(answer), m_button(button)
    {
    }

protected:
    // The modal hook calls this in place of showing the dialog, and the returned button id becomes
    // the result the program sees from the dialog.
    int OnInvoked(wxTextEntryDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetTitle(), "Cluster Title");
        // The prompt must open empty, so any title that is found later came from the answer typed
        // here.
        EXPECT_EQ(dialog->GetValue(), wxString());
        // The prompt is looked for among the dialog's static text children, and one matching label
        // is enough.
        bool promptFound = false;
        for (wxWindow* child : dialog->GetChildren())
            if (auto* label = dynamic_cast<wxStaticText*>(child))
                promptFound = promptFound || label->GetLabel() == kTitlePrompt;
        EXPECT_TRUE(promptFound);
        // The value is set even when Cancel is returned, so the cancel case proves that the
        // program ignores the text on Cancel rather than never seeing any text.
        dialog->SetValue(m_answer);
        return m_button;
    }

private:
    wxString m_answer;
    int m_button;
};

// Each test gets a fresh canvas inside a real 900 x 700 frame, so the sizes, hit tests and dialogs
// all run against real windows.
class CanvasClustersTest : public testing_support::CanvasFixture
{
public:
    CanvasClustersTest() : CanvasFixture("clusters test", wxSize(900, 700)) {}

    // A free rectangle whose rectangle is exactly r.
    Shape* Rect(const wxRect& r)
    {
        // SetRect afterwards fixes the final rectangle to r, whatever position and size AddShape
        // chose, so callers control every coordinate the checks depend on.
        Shape* shape = m_canvas->AddShape(r.x + 90, r.y + 67, STYLE_RECTANGLE);
        shape->SetRect(r.x, r.y, r.width, r.height);
        return shape;
    }

    Arrow* Join(Shape* from, Shape* to)
    {
        // The arrow is wired up by hand: it is registered with both ends and with the canvas's
        // arrow list, which are the three places the delete and ungroup checks look at afterwards.
        Arrow* arrow = new Arrow(from, to, ARROW_STRAIGHT);
        arrow->m_canvas = m_canvas;
        from->AddArrow(arrow);
        to->AddArrow(arrow);
        m_canvas->m_arrows.push_back(arrow);
        return arrow;
    }

    // A cluster on the canvas made of the given free shapes, with the given rectangle.
    Cluster* MakeCluster(const std::vector<Shape*>& members, const wxRect& rect,
                         int style = CLUSTER_RECTANGLE, const wxString& title = wxString())
    {
        // Init runs before members are added, and SetRect runs after them, so the outline is
        // exactly rect whatever the members' positions; tests use outlines far from the members to
        // show that refitting recomputes them.
        Cluster* cluster = new Cluster(rect.GetPosition(), style, m_canvas);
        cluster->Init();
        for (Shape* member : members)
            cluster->AddShape(member);
        cluster->SetRect(rect.x, rect.y, rect.width, rect.height);
        cluster->m_text = title;
        // Later checks expect members to be gone from the canvas's shape list once they are added
        // here, leaving the cluster as their single owner.
        m_canvas->m_clusters.push_back(cluster);
        return cluster;
    }

    // Clearing first and then selecting in order makes the selection order equal the list order,
    // which matters because packing anchors on the first selected element.
    void SelectOnly(std::initializer_list<Shape*> shapes)
    {
        m_canvas->Deselect(nullptr);
        for (Shape* shape : shapes)
            m_canvas->Select(shape);
    }

    // The guard fails the test on any dialog that is not answered through wxTEST_DIALOG, so a test
    // that calls a method bare also proves that no box appeared.
    UnexpectedDialogGuard m_guard;
};

// ---------------------------------------------------------------------------------------------------------
// Same kind of selection

enum class Kind
{
    // The trace prints a kind by its position: Rectangle as 0 through Title as 5.
    Rectangle,
    RoundedRect,
    Pointy,
    Flat,
    Circle,
    Title,
};

// The n-th element goes 200 px right of the one before it on row y = 300, so elements never
// overlap whatever their kind.
Shape* MakeKind(VelunarCanvas* canvas, Kind kind, int n)
{
    const int x = 100 + 200 * n;
    switch (kind)
    {
    case Kind::Rectangle:
        return canvas->AddShape(x, 300, STYLE_RECTANGLE);
    case Kind::RoundedRect:
        return canvas->AddShape(x, 300, STYLE_ROUNDEDRECT);
    case Kind::Pointy:
        return canvas->AddHexagon(x, 300);
    case Kind::Flat:
        return canvas->AddFlatHexagon(x, 300);
    case Kind::Circle:
        return canvas->AddCircle(x, 300);
    case Kind::Title:
    {
        // A title has no Add method on the canvas here, so it is built directly and pushed into
        // the shape list.
        Shape* title = new Title("heading", wxPoint(x, 300), canvas);
        canvas->m_shapes.push_back(title);
        return title;
    }
    }
    // Reached only for a value outside the enumeration.
    ADD_FAILURE() << "unknown kind";
    return nullptr;
}

TEST_F(CanvasClustersTest, SameKindSelectionDropsTitlesAndComparesKindNames)
{
    struct Case
    {
        std::vector<Kind> kinds;
        bool same;
        std::size_t left; // selected afterwards
    };
    // The table encodes these rules: an empty selection is not the same kind; with two or more
    // elements every title is dropped before comparing; rectangle and rounded rectangle match,
    // pointy and flat hexagons do not. For example, {Title, Rectangle, Title} drops both titles
    // and leaves one rectangle, so the result is true with 1 left, while {Title, Title} leaves
    // nothing and gives false.
    const Case cases[] = {
        {{}, false, 0},
        {{Kind::Title}, true, 1}, // one element: nothing is looked at, the title stays selected
        {{Kind::Rectangle, Kind::RoundedRect}, true, 2},
        {{Kind::Pointy, Kind::Flat}, false, 2},
        {{Kind::Pointy, Kind::Pointy, Kind::Pointy}, true, 3},
        {{Kind::Title, Kind::Pointy}, true, 1},
        {{Kind::Title, Kind::Title}, false, 0},
        {{Kind::Title, Kind::Rectangle, Kind::Title}, true, 1},
        {{Kind::Circle, Kind::Circle, Kind::Rectangle}, false, 3},
        {{Kind::Title, Kind::Circle, Kind::Flat}, false, 2},
    };
    for (const Case& c : cases)
    {
        // Each case starts from an empty model, so selections and shapes from the previous case
        // cannot leak into it.
        m_canvas->ClearModel();
        std::vector<Shape*> made;
        for (std::size_t i = 0; i < c.kinds.size(); ++i)
        {
            made.push_back(MakeKind(m_canvas, c.kinds[i], int(i)));
            m_canvas->Select(made.back());
        }
        SCOPED_TRACE(testing::Message() << "case with " << c.kinds.size() << " elements, first kind "
                                        << (c.kinds.empty() ? -1 : int(c.kinds[0])));
        // Both the answer and its side effect on the selection are checked, since the call edits
        // the selection while it judges it.
        EXPECT_EQ(m_canvas->IsSameKindSelection(), c.same);
        EXPECT_EQ(m_canvas->m_selection.size(), c.left);
        for (Shape* shape : made)
        {
            // A dropped title is deselected for good, not just left out of the list.
            if (shape->m_objName == "TITLE" && c.kinds.size() > 1)
            {
                // Both the shape's own flag and the canvas list are checked, because the two could
                // disagree.
                EXPECT_FALSE(shape->m_isSelected);
                EXPECT_FALSE(Holds(m_canvas->m_selection, shape));
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Packing

TEST_F(CanvasClustersTest, RectanglesPackBesideTheFirstAndTakeItsSize)
{
    struct Case
    {
        int count;
        // Offsets count whole cells of the first shape's size, so {1, 1} means one width to the
        // right and one height down.
        std::vector<wxPoint> offsets; // of [1], [2], ... from the first, in units of its width and height
    };
    // Up to four, the cells fill a 2 x 2 square. From five on, rows are four wide and later rows
    // start one column in, so the first shape's column holds only the first shape.
    const Case cases[] = {
        {2, {{1, 0}}},
        {3, {{1, 0}, {0, 1}}},
        {4, {{1, 0}, {0, 1}, {1, 1}}},
        {5, {{1, 0}, {2, 0}, {3, 0}, {1, 1}}},
        {8, {{1, 0}, {2, 0}, {3, 0}, {1, 1}, {2, 1}, {3, 1}, {1, 2}}},
    };
    // Only the first shape's size and corner matter; the others have assorted sizes and far-off
    // positions to prove that packing ignores both.
    const wxRect first(500, 400, 180, 135);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.count << " rectangles");
        m_canvas->ClearModel();
        std::vector<Shape*> shapes{Rect(first)};
        for (int k = 1; k < c.count; ++k)
            shapes.push_back(Rect(wxRect(40 + 97 * k, 1500 - 61 * k, 60 + 10 * k, 50 + 7 * k)));
        for (Shape* shape : shapes)
            m_canvas->Select(shape);

        // GroupSelection moves the shapes in place and returns the bounds of the packed block.
        const wxRect bounds = m_canvas->GroupSelection();

        EXPECT_EQ(shapes[0]->m_rect, first);
        int maxColumn = 0, maxRow = 0;
        for (int k = 1; k < c.count; ++k)
        {
            const wxPoint& o = c.offsets[k - 1];
            // For four rectangles, element 3 has offset (1, 1) and must land at (680, 535, 180,
            // 135), resized to the first shape's size.
            EXPECT_EQ(shapes[k]->m_rect, wxRect(500 + 180 * o.x, 400 + 135 * o.y, 180, 135))
                << "element " << k;
            maxColumn = std::max(maxColumn, o.x);
            maxRow = std::max(maxRow, o.y);
        }
        // The bounds follow from the largest offsets: eight rectangles reach column 3 and row 2,
        // giving 720 x 405 from (500, 400).
        EXPECT_EQ(bounds, wxRect(500, 400, 180 * (maxColumn + 1), 135 * (maxRow + 1)));
    }
}

TEST_F(CanvasClustersTest, CirclesPackLikeRectangles)
{
    // The three circles start far apart and must end in the same cells that three rectangles take:
    // one beside the first, one below it.
    Shape* a = m_canvas->AddCircle(700, 700);
    Shape* b = m_canvas->AddCircle(100, 1500);
    Shape* c = m_canvas->AddCircle(1500, 100);
    const wxRect first = a->m_rect;
    SelectOnly({a, b, c});
    const wxRect bounds = m_canvas->GroupSelection();
    EXPECT_EQ(b->m_rect, wxRect(first.x + first.width, first.y, first.width, first.height));
    EXPECT_EQ(c->m_rect, wxRect(first.x, first.y + first.height, first.width, first.height));
    EXPECT_EQ(bounds, wxRect(first.x, first.y, 2 * first.width, 2 * first.height));
}

TEST_F(CanvasClustersTest, PointyHexagonsPackByTheLayoutTable)
{
    // Expected place of [k], k >= 1: x + a*w + b*m on row r (y + r*v), with w = 173, m = 86, v = 150.
    struct Place
    {
        // The columns a and b count full and half widths and may be negative; row counts steps of
        // 150 down, or up when negative.
        int a, b, row;
    };
    struct Case
    {
        int count;
        std::vector<Place> places;
    };
    // For example, place {2, -1, 1} lies at x + 346 - 86 = x + 260 on y + 150, half a width left
    // of the third column on the row above it.
    const std::vector<Place> five = {{1, 0, 0}, {2, 0, 0}, {1, -1, 1}, {2, -1, 1}};
    const std::vector<Place> seven = {{1, 0, 0}, {0, -1, 1}, {1, -1, 1}, {2, -1, 1}, {1, -2, 2}, {2, -2, 2}};
    const std::vector<Place> nine = {{1, 0, 0},  {2, 0, 0},  {3, 0, 0},  {1, -1, 1},
                                     {2, -1, 1}, {3, -1, 1}, {2, -2, 2}, {3, -2, 2}};
    // The list is taken by value and returned with one more place, so each table built from a
    // shared base keeps that base unchanged.
    const auto plus = [](std::vector<Place> list, Place more)
    {
        list.push_back(more);
        return list;
    };
    // Fifteen and more: two beside the first, then rows of three shifted left and right in turn.
    const std::vector<Place> fifteen = {{1, 0, 0},  {2, 0, 0},  {1, -1, 1}, {2, -1, 1}, {3, -1, 1},
                                        {1, -2, 2}, {2, -2, 2}, {3, -2, 2}, {2, -3, 3}, {3, -3, 3},
                                        {4, -3, 3}, {2, -4, 4}, {3, -4, 4}, {4, -4, 4}};
    // Three hexagons form a small triangle: the second at (x + 86, y - 150), above and half a
    // width right, and the third at (x + 172, y). Pairs such as 5 and 6 share their first places,
    // so one more hexagon only adds a place.
    const Case cases[] = {
        {2, {{1, 0, 0}}},
        {3, {{0, 1, -1}, {0, 2, 0}}},
        {4, {{0, 1, -1}, {0, 2, 0}, {0, 1, 1}}},
        {5, five},
        {6, plus(five, {2, -2, 2})},
        {7, seven},
        {8, plus(seven, {2, -3, 3})},
        {9, nine},
        {10, plus(nine, {3, -3, 3})},
        {11,
         {{1, 0, 0},
          {2, 0, 0},
          {3, 0, 0},
          {1, -1, 1},
          {2, -1, 1},
          {3, -1, 1},
          {1, -2, 2},
          {2, -2, 2},
          {3, -2, 2},
          {4, -2, 2}}},
        {12,
         {{1, 0, 0},
          {0, -1, 1},
          {1, -1, 1},
          {2, -1, 1},
          {0, -2, 2},
          {1, -2, 2},
          {2, -2, 2},
          {3, -2, 2},
          {1, -3, 3},
          {2, -3, 3},
          {3, -3, 3}}},
        {13,
         {{1, 0, 0},
          {2, 0, 0},
          {0, -1, 1},
          {1, -1, 1},
          {2, -1, 1},
          {3, -1, 1},
          {1, -2, 2},
          {2, -2, 2},
          {3, -2, 2},
          {2, -3, 3},
          {3, -3, 3},
          {4, -3, 3}}},
        {14,
         {{1, 0, 0},
          {0, -1, 1},
          {1, -1, 1},
          {2, -1, 1},
          {0, -2, 2},
          {1, -2, 2},
          {2, -2, 2},
          {3, -2, 2},
          {1, -3, 3},
          {2, -3, 3},
          {3, -3, 3},
          {2, -4, 4},
          {3, -4, 4}}},
        {15, fifteen},
        {17, plus(plus(fifteen, {3, -5, 5}), {4, -5, 5})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.count << " pointy hexagons");
        // Guards the table itself: a miscounted list would otherwise index past its end below.
        ASSERT_EQ(c.places.size(), std::size_t(c.count - 1));
        m_canvas->ClearModel();
        std::vector<Shape*> hexagons{m_canvas->AddHexagon(600, 700)};
        for (int k = 1; k < c.count; ++k)
            hexagons.push_back(m_canvas->AddHexagon(150 + 83 * k, 1700 - 71 * k));
        for (Shape* hexagon : hexagons)
            m_canvas->Select(hexagon);
        const wxRect first = hexagons[0]->m_rect;
        // The numbers in the table rely on this size: 86 is half of 173 rounded down, and 150 is
        // the row step used for a 201-high hexagon.
        ASSERT_EQ(first.GetSize(), wxSize(173, 201));

        const wxRect bounds = m_canvas->GroupSelection();

        EXPECT_EQ(hexagons[0]->m_rect, first);
        wxRect expectedBounds = first;
        for (int k = 1; k < c.count; ++k)
        {
            const Place& p = c.places[k - 1];
            // A worked case: for two hexagons, place {1, 0, 0} puts the second at first.x + 173 on
            // the same row.
            const wxRect expected(first.x + p.a * 173 + p.b * 86, first.y + p.row * 150, 173, 201);
            EXPECT_EQ(hexagons[k]->m_rect, expected) << "hexagon " << k;
            // The vertices travel with the rectangle: the top point stays at the middle of the top edge.
            const Hex* hex = static_cast<const Hex*>(hexagons[k]);
            EXPECT_EQ(hex->m_points[1], wxPoint(expected.x + 86, expected.y)) << "hexagon " << k;
            // Pointy bounds are the plain union of the rectangles, with no margin, unlike the flat
            // case.
            expectedBounds.Union(expected);
        }
        EXPECT_EQ(bounds, expectedBounds);
    }
}

TEST_F(CanvasClustersTest, FlatHexagonsPackByTheirPlacesAndLaterOnesStay)
{
    // d = 3w/4 = 150, e = h/2 = 86, w = 201, h = 173: the thirteen places after the first.
    const wxPoint places[] = {{150, -86}, {300, 0},   {150, 86}, {0, 172},   {300, 172}, {150, 258}, {0, 344},
                              {150, 430}, {300, 344}, {-1, 517}, {300, 517}, {450, 431}, {600, 345}};
    // Sixteen flat hexagons, but only thirteen places after the first: the fifteenth and sixteenth
    // must keep where they were put.
    std::vector<Shape*> hexagons{m_canvas->AddFlatHexagon(700, 500)};
    for (int k = 1; k < 16; ++k)
        hexagons.push_back(m_canvas->AddFlatHexagon(120 + 97 * k, 1800 - 23 * k));
    // These rectangles are taken before grouping so that the test can show grouping left them
    // untouched.
    const wxRect fifteenth = hexagons[14]->m_rect;
    const wxRect sixteenth = hexagons[15]->m_rect;
    for (Shape* hexagon : hexagons)
        m_canvas->Select(hexagon);
    const wxRect first = hexagons[0]->m_rect;
    ASSERT_EQ(first.GetSize(), wxSize(201, 173));

    const wxRect bounds = m_canvas->GroupSelection();

    wxRect expectedBounds = first;
    for (int k = 1; k <= 13; ++k)
    {
        // For example, the first place {150, -86} puts hexagon 1 three quarters of a width right
        // and half a height up.
        const wxRect expected(first.GetPosition() + places[k - 1], first.GetSize());
        EXPECT_EQ(hexagons[k]->m_rect, expected) << "hexagon " << k;
        // Vertex 0 is the left point, at the middle of the left edge, so it moves with the
        // rectangle.
        EXPECT_EQ(static_cast<const Hex*>(hexagons[k])->m_points[0], wxPoint(expected.x, expected.y + 86));
        expectedBounds.Union(expected);
    }
    EXPECT_EQ(hexagons[14]->m_rect, fifteenth);
    EXPECT_EQ(hexagons[15]->m_rect, sixteenth);
    expectedBounds.Union(fifteenth);
    expectedBounds.Union(sixteenth);
    // The returned bounds also cover the unmoved hexagons and then grow by 50 above and below.
    expectedBounds.Inflate(0, 50);
    EXPECT_EQ(bounds, expectedBounds);
}

TEST_F(CanvasClustersTest, TwoFlatHexagonsGiveBoundsHoldingBothAndFiftyMoreAboveAndBelow)
{
    Shape* a = m_canvas->AddFlatHexagon(700, 500);
    Shape* b = m_canvas->AddFlatHexagon(100, 1200);
    SelectOnly({a, b});
    const wxRect first = a->m_rect;
    const wxRect bounds = m_canvas->GroupSelection();
    EXPECT_EQ(b->m_rect.GetPosition(), first.GetPosition() + wxPoint(150, -86));
    // Worked: b sits 150 right of and 86 above a, so the union is 150 + 201 = 351 wide and 86 +
    // 173 = 259 tall; 50 more on each side gives 359, with the top at first.y - 86 - 50.
    EXPECT_EQ(bounds, wxRect(first.x, first.y - 86 - 50, 150 + 201, 86 + 173 + 100));
}

// ---------------------------------------------------------------------------------------------------------
// Grouping: messages and what may be grouped

TEST_F(CanvasClustersTest, GroupingReportsEmptyAndMixedSelections)
{
    // Bounds start non-empty so that the check below sees GroupSelection write the empty rectangle
    // on the reported path.
    wxRect bounds(1, 1, 1, 1);
    wxTEST_DIALOG(bounds = m_canvas->GroupSelection(),
                  ExpectMessage(kNoShapes, "Information", wxICON_INFORMATION));
    EXPECT_EQ(bounds, wxRect(0, 0, 0, 0));

    Shape* hex = m_canvas->AddHexagon(300, 300);
    Shape* circle = m_canvas->AddCircle(900, 900);
    const wxRect circleRect = circle->m_rect;
    SelectOnly({hex, circle});
    // A mixed selection is refused with an error box, returns the empty rectangle and moves
    // nothing.
    wxTEST_DIALOG(bounds = m_canvas->GroupSelection(), ExpectMessage(kMixedKinds, "Error"));
    EXPECT_EQ(bounds, wxRect(0, 0, 0, 0));
    EXPECT_EQ(circle->m_rect, circleRect);

    // One element: its own rectangle, nothing moved and nothing asked.
    SelectOnly({circle});
    // No wxTEST_DIALOG here: the guard would fail if one element raised any box.
    EXPECT_EQ(m_canvas->GroupSelection(), circleRect);

    // Lines are not packed: the empty rectangle without a word.
    Line* l1 = new Line(wxPoint(100, 1000), wxPoint(300, 1100), m_canvas);
    Line* l2 = new Line(wxPoint(600, 1000), wxPoint(700, 1300), m_canvas);
    m_canvas->m_shapes.push_back(l1);
    m_canvas->m_shapes.push_back(l2);
    SelectOnly({l1, l2});
    // Lines give the empty rectangle silently, which the guard confirms.
    EXPECT_EQ(m_canvas->GroupSelection(), wxRect(0, 0, 0, 0));
}

TEST_F(CanvasClustersTest, GroupingLeavesMembersOfClustersWhereTheyAre)
{
    Shape* m1 = Rect(wxRect(500, 500, 180, 135));
    Shape* m2 = Rect(wxRect(1100, 900, 180, 135));
    Cluster* cluster = MakeCluster({m1, m2}, wxRect(400, 400, 1000, 700));
    SelectOnly({m1, m2});
    wxRect bounds(1, 1, 1, 1);
    // Only clustered shapes are selected, so grouping finds nothing it may move and reports an
    // empty selection.
    wxTEST_DIALOG(bounds = m_canvas->GroupSelection(), ExpectMessage(kNoShapes, "Information"));
    EXPECT_EQ(bounds, wxRect(0, 0, 0, 0));
    EXPECT_EQ(m2->m_rect, wxRect(1100, 900, 180, 135));
    EXPECT_EQ(cluster->m_shapes, (std::vector<Shape*>{m1, m2}));
    // The refusal also clears the selection, which is seen both on the shape's flag and in the
    // canvas list.
    EXPECT_FALSE(m1->m_isSelected);
    EXPECT_TRUE(m_canvas->m_selection.empty());
}

// ---------------------------------------------------------------------------------------------------------
// Creating clusters

TEST_F(CanvasClustersTest, CreatingAClusterOwnsTheMembersPlacesItAndAsksItsTitle)
{
    struct Case
    {
        int style;
        wxString answer;
        int button;
        wxString title; // expected
    };
    // The cases cover a typed title, an empty answer and a cancelled prompt whose typed text must
    // not become the title.
    const Case cases[] = {
        {CLUSTER_ROUNDEDRECT, "Roadmap", wxID_OK, "Roadmap"},
        {CLUSTER_RECTANGLE, "", wxID_OK, ""},
        {CLUSTER_ELLIPSE, "Never used", wxID_CANCEL, ""},
        {CLUSTER_ELLIPSE, "Ideas", wxID_OK, "Ideas"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "style " << c.style << ", answer " << c.answer.utf8_str().data());
        m_canvas->ClearModel();
        // These defaults are set to unusual values so that the new cluster can be shown to copy
        // them, and modified is cleared so that creation can be seen to set it.
        m_canvas->m_isModified = false;
        m_canvas->m_clusterFontSize = 23;
        m_canvas->m_clusterFillColor = wxColour(10, 20, 30);
        // An obstacle at the top left, so the free spot is found beside it.
        Shape* obstacle = Rect(wxRect(0, 0, 180, 135));
        Shape* a = Rect(wxRect(500, 500, 180, 135));
        // b is smaller than a and far away; packing must both move it and give it a's size.
        Shape* b = Rect(wxRect(1200, 1100, 50, 40));
        SelectOnly({a, b});
        // Set so the test can show that creating a cluster clears it.
        m_canvas->m_shapesOnTop = true;

        wxTEST_DIALOG(m_canvas->CreateCluster(c.style), ExpectTitlePrompt(c.answer, c.button));

        ASSERT_EQ(m_canvas->m_clusters.size(), 1u);
        Cluster* cluster = m_canvas->m_clusters[0];
        EXPECT_EQ(cluster->m_style, c.style);
        EXPECT_EQ(cluster->m_text, c.title);
        EXPECT_EQ(cluster->m_canvas, m_canvas);
        EXPECT_EQ(cluster->m_fontSize, 23);
        EXPECT_EQ(cluster->m_fillColor, wxColour(10, 20, 30));
        EXPECT_EQ(cluster->m_shapes, (std::vector<Shape*>{a, b}));
        for (Shape* member : {a, b})
        {
            EXPECT_TRUE(member->m_isClustered);
            EXPECT_EQ(member->m_parentCluster, cluster);
            EXPECT_FALSE(member->m_isSelected);
        }
        // Members leave the canvas's shape list and belong to the cluster alone.
        EXPECT_EQ(m_canvas->m_shapes, (std::vector<Shape*>{obstacle}));
        EXPECT_TRUE(m_canvas->m_selection.empty());
        EXPECT_FALSE(m_canvas->m_shapesOnTop);
        EXPECT_TRUE(m_canvas->m_isModified);

        // Bounds 360 x 135 grow to 460 x 275; the first free spot beside the obstacle is (180, 0), and the
        // cluster lands 20 px below it, members following. A title lifts the outline alone by 20.
        const int lift = c.title.empty() ? 0 : 20;
        // Members sit 50 right of and 70 below the untitled outline's corner: a at 180 + 50 = 230
        // and y 20 + 70 = 90, with b one width further at 410.
        EXPECT_EQ(cluster->m_rect, wxRect(180, 20 - lift, 460, 275));
        EXPECT_EQ(a->m_rect, wxRect(230, 90, 180, 135));
        EXPECT_EQ(b->m_rect, wxRect(410, 90, 180, 135));
    }
}

TEST_F(CanvasClustersTest, ClusterAroundOneCircleAndNoneAroundASmallTitle)
{
    Shape* circle = m_canvas->AddCircle(1000, 1000);
    ASSERT_EQ(circle->m_rect.GetSize(), wxSize(180, 180));
    SelectOnly({circle});
    wxTEST_DIALOG(m_canvas->CreateCluster(CLUSTER_RECTANGLE), ExpectTitlePrompt(""));
    ASSERT_EQ(m_canvas->m_clusters.size(), 1u);
    // The same growth as for rectangles: 180 + 100 = 280 wide and 180 + 140 = 320 tall.
    EXPECT_EQ(m_canvas->m_clusters[0]->m_rect.GetSize(), wxSize(280, 320));
    EXPECT_EQ(circle->m_parentCluster, m_canvas->m_clusters[0]);

    // Not over 100 x 100: no cluster and no prompt, but the model still counts as modified.
    Title* title = new Title("x", wxPoint(300, 1500), m_canvas);
    title->SetRect(300, 1500, 60, 30);
    m_canvas->m_shapes.push_back(title);
    SelectOnly({title});
    m_canvas->m_isModified = false;
    // Called bare, so the guard also proves that no title prompt and no message box appeared.
    m_canvas->CreateCluster(CLUSTER_RECTANGLE);
    EXPECT_EQ(m_canvas->m_clusters.size(), 1u);
    EXPECT_FALSE(title->m_isClustered);
    EXPECT_TRUE(Holds(m_canvas->m_shapes, title));
    EXPECT_TRUE(m_canvas->m_isModified);
}

TEST_F(CanvasClustersTest, CreatingAClusterTakesOnlyFreeShapes)
{
    Shape* m1 = Rect(wxRect(300, 1300, 180, 135));
    Shape* m2 = Rect(wxRect(480, 1300, 180, 135));
    // The old cluster's outline wraps both members packed side by side, 60 px clear on every side.
    Cluster* old = MakeCluster({m1, m2}, wxRect(240, 1240, 480, 255));
    Shape* outside = Rect(wxRect(1500, 1500, 180, 135));

    // A cluster alone, or a member alone, is nobody's to take: nothing is made.
    for (Shape* only : std::initializer_list<Shape*>{old, m1})
    {
        SelectOnly({only});
        // In both selections nothing free is selected, so the same information box appears and the
        // old cluster keeps its members.
        wxTEST_DIALOG(m_canvas->CreateCluster(CLUSTER_ROUNDEDRECT), ExpectMessage(kNoShapes, "Information"));
        EXPECT_EQ(m_canvas->m_clusters, (ClusterList{old}));
        EXPECT_EQ(old->m_shapes, (std::vector<Shape*>{m1, m2}));
        EXPECT_EQ(m1->m_parentCluster, old);
    }

    // Free shapes mixed with an arrow, a member and a cluster: the free shapes alone form the cluster.
    Shape* a = Rect(wxRect(600, 500, 180, 135));
    Shape* b = Rect(wxRect(900, 800, 180, 135));
    Arrow* arrow = Join(a, outside);
    // The selection mixes a free shape, an arrow, another cluster's member, a second free shape
    // and that cluster, in this order.
    SelectOnly({a, arrow, m2, b, old});
    wxTEST_DIALOG(m_canvas->CreateCluster(CLUSTER_RECTANGLE), ExpectTitlePrompt("New"));

    ASSERT_EQ(m_canvas->m_clusters.size(), 2u);
    Cluster* made = m_canvas->m_clusters[1];
    // Only the free shapes a and b are taken, in selection order.
    EXPECT_EQ(made->m_shapes, (std::vector<Shape*>{a, b}));
    EXPECT_EQ(old->m_shapes, (std::vector<Shape*>{m1, m2}));
    EXPECT_EQ(m2->m_parentCluster, old);
    EXPECT_EQ(m2->m_rect, wxRect(480, 1300, 180, 135));
    // The arrow stays on the canvas with its ends unchanged even though its source a has joined a
    // cluster.
    EXPECT_EQ(m_canvas->m_arrows, (ArrowList{arrow}));
    EXPECT_EQ(arrow->m_from, a);
    EXPECT_FALSE(arrow->m_isClustered);
    EXPECT_EQ(m_canvas->m_shapes, (std::vector<Shape*>{outside}));
    EXPECT_TRUE(m_canvas->m_selection.empty());
    // Every element has one owner: the teardown frees each exactly once (checked under the sanitizer).
}

// ---------------------------------------------------------------------------------------------------------
// Refitting

TEST_F(CanvasClustersTest, RefittingACluster)
{
    struct Case
    {
        int style;
        wxString title;
        wxRect expected;
    };
    // Members packed from (500, 500): bounds (500, 500, 360, 135).
    const Case cases[] = {
        {CLUSTER_RECTANGLE, "", wxRect(440, 440, 480, 255)},
        {CLUSTER_ROUNDEDRECT, "Titled", wxRect(440, 420, 480, 255)},
        {CLUSTER_ELLIPSE, "Titled", wxRect(400, 380, 560, 335)},
    };
    // The outline starts at (1300, 1300, 300, 300), far from every expected result, so each check
    // proves that it was recomputed. Worked: from bounds 360 x 135, rectangle styles add 60 on
    // each side (480 x 255), a title lifts the outline 20 more, and the ellipse adds 100 on each
    // side (560 x 335), so 400 - 20 = 380 when titled.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "style " << c.style);
        m_canvas->ClearModel();
        Shape* m1 = Rect(wxRect(500, 500, 180, 135));
        Shape* m2 = Rect(wxRect(1000, 1000, 180, 135));
        Shape* away = Rect(wxRect(100, 1700, 180, 135));
        Cluster* cluster = MakeCluster({m1, m2}, wxRect(1300, 1300, 300, 300), c.style, c.title);
        Arrow* arrow = Join(away, cluster);
        // A dragged shape is set so that the test can show refitting clears it.
        m_canvas->m_draggedShape = m1;
        m_canvas->m_isModified = false;
        // Checked first so that the later containment check shows that the arrow was actually
        // re-routed.
        ASSERT_FALSE(wxRect(c.expected).Inflate(2).Contains(arrow->m_headPt));

        m_canvas->FitClusterToMembers(cluster);

        // Refitting packs the members first: m2 moves next to m1 at 500 + 180 = 680.
        EXPECT_EQ(m2->m_rect, wxRect(680, 500, 180, 135));
        EXPECT_EQ(cluster->m_rect, c.expected);
        EXPECT_EQ(m1->m_rect, wxRect(500, 500, 180, 135)); // the outline moves, the members stay
        // Afterwards the members are the selection, in cluster order.
        EXPECT_EQ(m_canvas->m_selection, (ShapeList{m1, m2}));
        EXPECT_EQ(m_canvas->m_draggedShape, nullptr);
        EXPECT_TRUE(m_canvas->m_isModified);
        // Arrows are re-routed to the new outline.
        EXPECT_TRUE(wxRect(c.expected).Inflate(2).Contains(arrow->m_headPt))
            << arrow->m_headPt.x << "," << arrow->m_headPt.y;
    }
}

TEST_F(CanvasClustersTest, RefittingEverySelectedClusterOnce)
{
    Shape* a1 = Rect(wxRect(500, 500, 180, 135));
    Shape* a2 = Rect(wxRect(50, 1600, 180, 135));
    // The given outline of 50 x 50 at the origin is wrong on purpose; a's members also start far
    // apart and must be packed before fitting.
    Cluster* a = MakeCluster({a1, a2}, wxRect(0, 0, 50, 50), CLUSTER_RECTANGLE, "Titled");
    Cluster* empty = MakeCluster({}, wxRect(1500, 1500, 400, 400), CLUSTER_ELLIPSE);
    Shape* circle = m_canvas->AddCircle(1200, 300);
    const wxRect circleRect = circle->m_rect;
    Cluster* b = MakeCluster({circle}, wxRect(0, 0, 50, 50), CLUSTER_ELLIPSE);
    Shape* free = Rect(wxRect(1700, 100, 180, 135));
    // A free rectangle in the selection is not a cluster, and refitting must leave it alone.
    SelectOnly({a, free, empty, b});
    m_canvas->m_isModified = false;

    // Exactly one information box is expected during the whole call, and the guard fails on a
    // second one.
    wxTEST_DIALOG(m_canvas->FitClusterToMembers(nullptr), ExpectMessage(kNoShapes, "Information"));

    // Titled clusters are not lifted here, and an empty cluster gets the margin around nothing.
    EXPECT_EQ(a->m_rect, wxRect(440, 440, 480, 255));
    // empty is an ellipse, so its margin of 100 surrounds the zero rectangle at the origin.
    EXPECT_EQ(empty->m_rect, wxRect(-100, -100, 200, 200));
    // A single circle needs no packing; the ellipse margin of 100 on each side wraps its own
    // rectangle.
    EXPECT_EQ(b->m_rect, wxRect(circleRect).Inflate(100, 100));
    // The selection ends as the members of the last cluster fitted, here the circle alone.
    EXPECT_EQ(m_canvas->m_selection, (ShapeList{circle}));
    EXPECT_TRUE(m_canvas->m_isModified);
}

TEST_F(CanvasClustersTest, DraggingMembersOutOfACluster)
{
    Shape* m1 = Rect(wxRect(500, 500, 180, 135));
    Shape* m2 = Rect(wxRect(680, 500, 180, 135));
    Shape* m3 = Rect(wxRect(860, 500, 180, 135));
    // The outline is the 60 px margin around three rectangles packed in a row: 540 + 120 = 660
    // wide.
    Cluster* cluster = MakeCluster({m1, m2, m3}, wxRect(440, 440, 660, 255));
    m_canvas->m_isModified = false;

    // Still inside: nothing happens.
    m_canvas->RemoveShapeFromCluster(m1);
    // A member whose rectangle is still inside the outline is not removed, and the model stays
    // unmodified.
    EXPECT_EQ(cluster->m_shapes.size(), 3u);
    EXPECT_FALSE(m_canvas->m_isModified);

    m3->MoveBy(wxPoint(700, 900));
    m_canvas->RemoveShapeFromCluster(m3);
    EXPECT_EQ(cluster->m_shapes, (std::vector<Shape*>{m1, m2}));
    EXPECT_EQ(m_canvas->m_shapes, (ShapeList{m3}));
    EXPECT_FALSE(m3->m_isClustered);
    EXPECT_EQ(m3->m_parentCluster, nullptr);
    // Removal refits the outline to those who remain: two members give 360 + 120 = 480 wide.
    EXPECT_EQ(cluster->m_rect, wxRect(440, 440, 480, 255));
    EXPECT_TRUE(m_canvas->m_isModified);

    m2->MoveBy(wxPoint(0, 1000));
    m_canvas->RemoveShapeFromCluster(m2);
    // One member left: 180 + 120 = 300 wide.
    EXPECT_EQ(cluster->m_rect, wxRect(440, 440, 300, 255));

    // The last member out: the cluster stays, empty, with its outline.
    m1->MoveBy(wxPoint(1000, 0));
    // With the last member out, the box appears and the cluster stays on the canvas with its last
    // outline.
    wxTEST_DIALOG(m_canvas->RemoveShapeFromCluster(m1), ExpectMessage(kNoShapes, "Information"));
    EXPECT_TRUE(cluster->m_shapes.empty());
    EXPECT_EQ(cluster->m_rect, wxRect(440, 440, 300, 255));
    // Removed members are appended to the canvas's shape list in the order they left.
    EXPECT_EQ(m_canvas->m_shapes, (ShapeList{m3, m2, m1}));
    EXPECT_EQ(m_canvas->m_clusters, (ClusterList{cluster}));
}

// ---------------------------------------------------------------------------------------------------------
// Dissolving and deleting

TEST_F(CanvasClustersTest, UngroupingTwoClustersGivesTheMembersBackAndKeepsHiddenOnesHidden)
{
    Shape* outside = Rect(wxRect(100, 1700, 180, 135));
    Shape* free = Rect(wxRect(1700, 100, 180, 135));
    Shape* a1 = Rect(wxRect(100, 100, 180, 135));
    Shape* a2 = Rect(wxRect(280, 100, 180, 135));
    Shape* b1 = Rect(wxRect(800, 800, 180, 135));
    Shape* b2 = Rect(wxRect(980, 800, 180, 135));
    Cluster* a = MakeCluster({a1, a2}, wxRect(40, 40, 480, 255));
    Cluster* b = MakeCluster({b1, b2}, wxRect(700, 700, 600, 400));
    // Collapsing b first hides its members, so the test can check that ungrouping does not show
    // them again.
    b->Collapse();
    // One arrow ends on the cluster a itself and the other starts at its member a1; the two must
    // fare differently.
    Arrow* toCluster = Join(outside, a);
    Arrow* toMember = Join(a1, outside);
    SelectOnly({a, free, b});
    // b is the dragged shape so the test can check that dissolving drops that pointer.
    m_canvas->m_draggedShape = b;
    m_canvas->m_isModified = false;

    m_canvas->UnclusterSelection();

    EXPECT_TRUE(m_canvas->m_clusters.empty());
    // Former members are appended after the free shapes, cluster by cluster, in each cluster's
    // member order.
    EXPECT_EQ(m_canvas->m_shapes, (ShapeList{outside, free, a1, a2, b1, b2}));
    for (Shape* member : {a1, a2, b1, b2})
    {
        EXPECT_FALSE(member->m_isClustered);
        EXPECT_EQ(member->m_parentCluster, nullptr);
    }
    EXPECT_TRUE(a1->m_isVisible);
    EXPECT_FALSE(b1->m_isVisible);
    EXPECT_FALSE(b2->m_isVisible);
    // Hidden former members are neither hit nor found.
    EXPECT_EQ(m_canvas->HitTest(wxPoint(890, 867)), nullptr);
    EXPECT_EQ(m_canvas->HitTest(wxPoint(190, 167)), a1);

    // The arrow to a dissolved cluster goes with it; the one to a member stays.
    EXPECT_EQ(m_canvas->m_arrows, (ArrowList{toMember}));
    EXPECT_EQ(outside->m_arrows, (std::vector<Arrow*>{toMember}));
    EXPECT_FALSE(Holds(m_canvas->m_arrows, toCluster));

    // Dissolved clusters leave the selection and the free shape stays selected.
    EXPECT_EQ(m_canvas->m_selection, (ShapeList{free}));
    EXPECT_TRUE(free->m_isSelected);
    EXPECT_EQ(m_canvas->m_draggedShape, nullptr);
    EXPECT_EQ(m_canvas->m_tool, ID_UNCLUSTER);
    EXPECT_TRUE(m_canvas->m_isModified);

    // One command, one step: one undo brings both clusters back, with the arrow to the first.
    m_canvas->Undo();
    EXPECT_EQ(m_canvas->m_clusters.size(), 2u);
    EXPECT_EQ(m_canvas->m_arrows.size(), 2u);
    // The two shapes left in the canvas list are outside and free; the members go back inside
    // their restored clusters.
    EXPECT_EQ(m_canvas->m_shapes.size(), 2u);
}

TEST_F(CanvasClustersTest, DeletingAClusterDeletesItsMembersAndEveryArrowOfThem)
{
    Shape* o1 = Rect(wxRect(1500, 100, 180, 135));
    Shape* o2 = Rect(wxRect(1500, 1500, 180, 135));
    Shape* m1 = Rect(wxRect(300, 300, 180, 135));
    Shape* m2 = Rect(wxRect(480, 300, 180, 135));
    Cluster* cluster = MakeCluster({m1, m2}, wxRect(240, 240, 480, 255));
    // The arrows cover every link: member to outside shape, member to member, member to cluster,
    // outside shape to cluster, and one between outside shapes that must survive.
    Arrow* memberToOutside = Join(m1, o1);
    Join(m1, m2);
    Join(m2, cluster);
    Join(o2, cluster);
    Arrow* unrelated = Join(o1, o2);
    // The cluster and an arrow that will be freed are selected, so the check can show that neither
    // is still reachable from the selection.
    SelectOnly({cluster, memberToOutside, o1});
    m_canvas->m_draggedShape = m1;
    m_canvas->m_isModified = false;

    m_canvas->DeleteCluster(cluster);

    EXPECT_TRUE(m_canvas->m_clusters.empty());
    EXPECT_EQ(m_canvas->m_shapes, (ShapeList{o1, o2}));
    EXPECT_EQ(m_canvas->m_arrows, (ArrowList{unrelated}));
    // Surviving shapes must also drop the deleted arrows from their own lists, not only from the
    // canvas's list.
    EXPECT_EQ(o1->m_arrows, (std::vector<Arrow*>{unrelated}));
    EXPECT_EQ(o2->m_arrows, (std::vector<Arrow*>{unrelated}));
    // Nothing freed stays reachable from the canvas.
    EXPECT_EQ(m_canvas->m_selection, (ShapeList{o1}));
    EXPECT_EQ(m_canvas->m_draggedShape, nullptr);
    EXPECT_TRUE(m_canvas->m_isModified);

    // With a null cluster the two outside shapes are still there.
    m_canvas->DeleteCluster(nullptr);
    EXPECT_EQ(m_canvas->m_shapes.size(), 2u);
}

// ---------------------------------------------------------------------------------------------------------
// Collapsing, expanding, colour

TEST_F(CanvasClustersTest, CollapsingAndExpandingEveryCluster)
{
    Shape* m = Rect(wxRect(150, 150, 100, 100));
    Cluster* big = MakeCluster({m}, wxRect(100, 100, 300, 250));
    Cluster* small = MakeCluster({}, wxRect(1000, 1000, 150, 150));
    m_canvas->m_isModified = false;

    m_canvas->CollapseAllClusters();
    // Worked: the 300 x 250 outline centred on (250, 225) collapses to 100 x 50 around the same
    // centre, giving (200, 200, 100, 50).
    EXPECT_EQ(big->m_rect, wxRect(200, 200, 100, 50));
    EXPECT_EQ(small->m_rect.GetSize(), wxSize(0, 0));
    EXPECT_FALSE(big->m_isExpanded);
    EXPECT_FALSE(m->m_isVisible);
    EXPECT_TRUE(m_canvas->m_isModified);

    m_canvas->m_isModified = false;
    m_canvas->ExpandAllClusters();
    EXPECT_EQ(big->m_rect, wxRect(100, 100, 300, 250));
    // The small empty cluster comes back as 200 x 200, not its earlier 150 x 150.
    EXPECT_EQ(small->m_rect.GetSize(), wxSize(200, 200));
    EXPECT_TRUE(m->m_isVisible);
    EXPECT_TRUE(m_canvas->m_isModified);
}

TEST_F(CanvasClustersTest, ClusterColourGoesToTheDefaultAndTheSelectedClustersOnly)
{
    Cluster* picked = MakeCluster({}, wxRect(100, 100, 300, 250));
    Cluster* other = MakeCluster({}, wxRect(800, 800, 300, 250));
    const wxColour before = other->m_fillColor;
    SelectOnly({picked});
    // The colour becomes the canvas default for new clusters and is applied to the selected
    // cluster only.
    m_canvas->SetClusterColour(*wxRED);
    EXPECT_EQ(m_canvas->m_clusterFillColor, *wxRED);
    EXPECT_EQ(picked->m_fillColor, *wxRED);
    EXPECT_EQ(other->m_fillColor, before);
}

// ---------------------------------------------------------------------------------------------------------
// Undo

TEST_F(CanvasClustersTest, SnapshotsComeBeforeGroupingDissolvingAndDeletingButNotCollapsing)
{
    Shape* a = Rect(wxRect(500, 500, 180, 135));
    Shape* b = Rect(wxRect(1200, 1100, 50, 40));
    SelectOnly({a, b});
    // The history is measured here so the check below counts only the snapshots added by grouping.
    const std::size_t before = m_canvas->m_undoHistory.size();
    wxTEST_DIALOG(m_canvas->CreateCluster(CLUSTER_RECTANGLE), ExpectTitlePrompt("Grouped"));
    // One at the start; the grouping's own, before packing, holds the same model and is not stored again.
    EXPECT_EQ(m_canvas->m_undoHistory.size(), before + 1);

    // Neither collapsing nor expanding adds a snapshot to the history.
    m_canvas->CollapseAllClusters();
    m_canvas->ExpandAllClusters();
    EXPECT_EQ(m_canvas->m_undoHistory.size(), before + 1);

    // Undoing the creation gives back the two free rectangles where they stood, and no cluster.
    m_canvas->Undo();
    EXPECT_TRUE(m_canvas->m_clusters.empty());
    ASSERT_EQ(m_canvas->m_shapes.size(), 2u);
    // The shapes come back in their original order with their original sizes, b still 50 x 40
    // before packing.
    EXPECT_EQ(m_canvas->m_shapes[0]->m_rect, wxRect(500, 500, 180, 135));
    EXPECT_EQ(m_canvas->m_shapes[1]->m_rect, wxRect(1200, 1100, 50, 40));
    for (const Shape* shape : m_canvas->m_shapes)
    {
        EXPECT_FALSE(shape->m_isClustered);
        EXPECT_EQ(shape->m_parentCluster, nullptr);
    }

    // Deleting a cluster can be undone too: it comes back with its members, nothing twice.
    m_canvas->Redo();
    ASSERT_EQ(m_canvas->m_clusters.size(), 1u);
    m_canvas->DeleteCluster(m_canvas->m_clusters[0]);
    EXPECT_TRUE(m_canvas->m_clusters.empty());
    m_canvas->Undo();
    ASSERT_EQ(m_canvas->m_clusters.size(), 1u);
    EXPECT_EQ(m_canvas->m_clusters[0]->m_shapes.size(), 2u);
    // After the undo the members live only inside the restored cluster, not in the canvas's shape
    // list as well.
    EXPECT_TRUE(m_canvas->m_shapes.empty());
}

// ---------------------------------------------------------------------------------------------------------
// Distilling

TEST_F(CanvasClustersTest, DistillingWithoutAMainWindowDoesNothing)
{
    // A titled cluster is present, so the only thing that stops distilling here is that the
    // fixture's canvas has no main window.
    MakeCluster({}, wxRect(100, 100, 300, 250), CLUSTER_RECTANGLE, "Titled");
    m_canvas->m_isModified = false;
    m_canvas->Distill(); // no dialog (the guard would fail the test) and no page
    EXPECT_EQ(m_canvas->m_clusters.size(), 1u);
    EXPECT_FALSE(m_canvas->m_isModified);
}

// Distilling needs a real main window with its notebook, so this fixture builds the whole frame
// rather than a bare canvas.
class CanvasClustersDistillTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        m_frame = new VelunarFrame(nullptr, wxID_ANY);
        m_frame->Show();
        // Pumping events lets the frame finish building its notebook and first page before the
        // checks.
        testing_support::Pump(20);
        ASSERT_NE(m_frame->m_notebook, nullptr);
        m_source = m_frame->GetCurrentCanvas();
        ASSERT_NE(m_source, nullptr);
    }

    void TearDown() override
    {
        // Destroy on a top-level window is deferred, so the pump that follows lets wxWidgets
        // actually free it before the next test.
        m_frame->Destroy();
        testing_support::Pump(20);
    }

    Cluster* AddCluster(const wxString& title, const wxPoint& at)
    {
        // Each cluster gets one member, which is added to the canvas first and then handed to the
        // cluster, as the program does.
        Cluster* cluster = new Cluster(at, CLUSTER_ROUNDEDRECT, m_source);
        cluster->Init();
        cluster->m_text = title;
        Shape* member = new Shape(at, STYLE_RECTANGLE, m_source);
        m_source->m_shapes.push_back(member);
        cluster->AddShape(member);
        m_source->m_clusters.push_back(cluster);
        return cluster;
    }

    UnexpectedDialogGuard m_guard;
    VelunarFrame* m_frame = nullptr;
    VelunarCanvas* m_source = nullptr;
};

TEST_F(CanvasClustersDistillTest, OneHexagonPerTitledClusterOnANewSelectedPage)
{
    AddCluster("First idea", wxPoint(300, 300));
    AddCluster("", wxPoint(700, 300));
    AddCluster("Third idea", wxPoint(1100, 300));
    // The page title and the hexagons' file names are both taken from this path.
    m_source->m_fileName = "/some/folder/plan.vlm";
    m_source->m_isModified = false;
    const std::size_t pages = m_frame->m_notebook->GetPageCount();

    m_source->Distill();

    ASSERT_EQ(m_frame->m_notebook->GetPageCount(), pages + 1);
    const int index = int(pages);
    auto* distilled = dynamic_cast<VelunarCanvas*>(m_frame->m_notebook->GetPage(index));
    ASSERT_NE(distilled, nullptr);
    EXPECT_NE(distilled, m_source);
    // The page title uses the file's base name without folder or extension: plan from
    // /some/folder/plan.vlm.
    EXPECT_EQ(m_frame->m_notebook->GetPageText(index), "Distill from plan");
    EXPECT_FALSE(m_frame->m_notebook->GetPageBitmap(index).IsOk());
    EXPECT_EQ(m_frame->m_notebook->GetSelection(), index);
    EXPECT_EQ(distilled->m_frame, m_frame);
    EXPECT_EQ(distilled->m_tool, ID_SELECTION);

    ASSERT_EQ(distilled->m_shapes.size(), 2u);
    const Shape* first = distilled->m_shapes[0];
    const Shape* third = distilled->m_shapes[1];
    EXPECT_EQ(first->m_objName, "HEX");
    EXPECT_EQ(third->m_objName, "HEX");
    // The untitled second cluster still takes its place in the row.
    EXPECT_EQ(first->GetCenter(), wxPoint(150, 150));
    EXPECT_EQ(third->GetCenter(), wxPoint(550, 150));
    EXPECT_EQ(first->m_text, "First idea");
    EXPECT_EQ(third->m_text, "Third idea");
    EXPECT_EQ(first->m_fileName, "/some/folder/plan.vlm");
    EXPECT_EQ(third->m_fileName, "/some/folder/plan.vlm");
    // Numbers count only the hexagons that were made, so the third cluster becomes number 2.
    EXPECT_EQ(first->m_number, 1);
    EXPECT_EQ(third->m_number, 2);
    EXPECT_TRUE(distilled->m_clusters.empty());

    // The source is left as it was.
    EXPECT_EQ(m_source->m_clusters.size(), 3u);
    // Distilling writes only to the new page; the source keeps its clusters and its unmodified
    // state.
    EXPECT_FALSE(m_source->m_isModified);
}

TEST_F(CanvasClustersDistillTest, AnUntitledModelGivesAnUntitledSourceName)
{
    AddCluster("Only", wxPoint(300, 300));
    m_source->Distill();
    const int index = m_frame->m_notebook->GetSelection();
    // Without a file name the title keeps its prefix and ends with an empty name.
    EXPECT_EQ(m_frame->m_notebook->GetPageText(index), "Distill from ");
    auto* distilled = dynamic_cast<VelunarCanvas*>(m_frame->m_notebook->GetPage(index));
    ASSERT_NE(distilled, nullptr);
    ASSERT_EQ(distilled->m_shapes.size(), 1u);
    EXPECT_TRUE(distilled->m_shapes[0]->m_fileName.empty());
}

TEST_F(CanvasClustersDistillTest, NothingToDistill)
{
    const std::size_t pages = m_frame->m_notebook->GetPageCount();
    // With no clusters at all, an error box appears and no page is added.
    wxTEST_DIALOG(m_source->Distill(), ExpectMessage("Nothing to distill !", "Distill", wxICON_ERROR));
    AddCluster("", wxPoint(300, 300));
    AddCluster("", wxPoint(700, 300));
    // With only untitled clusters the message embeds the cluster title, here empty, and again no
    // page is added.
    wxTEST_DIALOG(m_source->Distill(),
                  ExpectMessage("Cluster  has no text !\nNothing to distill.", "Distill", wxICON_ERROR));
    EXPECT_EQ(m_frame->m_notebook->GetPageCount(), pages);
}

} // namespace
