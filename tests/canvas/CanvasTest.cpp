// The canvas object and its element lists, on a real canvas inside a real frame.
#include "shapes/Arrow.h"
#include "support/CanvasFixture.h"
#include "shapes/Cluster.h"
#include "support/FreePlaceScan.h"
#include "commands/CommandIds.h"
#include "shapes/Hex.h"
#include "shapes/Line.h"
#include "shapes/Shape.h"
#include "support/TestSupport.h"
#include "canvas/VelunarCanvas.h"
#include "app/VelunarFrame.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <functional>
#include <random>

namespace
{

// Fixture that puts elements straight into the canvas lists, with no tool or undo step involved,
// so each test decides exactly which list holds an element and in what order. The tests below
// depend on that order: the hit test, bringing elements to the front and selecting all each follow
// list order.
class CanvasTest : public testing_support::CanvasFixture
{
public:
    // Hands the title and an 800x600 window size to the shared fixture, which supplies the
    // m_window and m_canvas used throughout.
    CanvasTest() : CanvasFixture("canvas test", wxSize(800, 600)) {}

    // A rectangle element centred horizontally on pos, in the shape list.
    Shape* AddShape(const wxPoint& pos)
    {
        Shape* shape = new Shape(pos, 0, m_canvas);
        // The element is appended after any already there, so elements added later come later in
        // m_shapes; several expectations below are written against that order.
        m_canvas->m_shapes.push_back(shape);
        return shape;
    }

    Shape* AddShapeAt(const wxRect& rect)
    {
        // The element is made at the origin and then its rectangle is overwritten. Any rectangle
        // can be given this way, including a zero or negative width, which the free-place cases
        // rely on.
        Shape* shape = AddShape(wxPoint(0, 0));
        shape->m_rect = rect;
        return shape;
    }

    Cluster* AddCluster(const wxRect& rect)
    {
        Cluster* cluster = new Cluster(rect.GetPosition(), CLUSTER_RECTANGLE, m_canvas);
        cluster->Init();
        // Assigning m_rect last makes the cluster's rectangle exactly the one given, whatever Init
        // or the constructor set before.
        cluster->m_rect = rect;
        m_canvas->m_clusters.push_back(cluster);
        return cluster;
    }

    Shape* AddMember(Cluster* cluster, const wxPoint& pos)
    {
        // The member first lands in m_shapes and is then handed to the cluster. The tests below
        // expect it afterwards only in the cluster's own list: selecting all and bringing to the
        // front never meet it in m_shapes.
        Shape* member = AddShape(pos);
        cluster->AddShape(member);
        return member;
    }

    Line* AddLine(const wxPoint& start, const wxPoint& end)
    {
        Line* line = new Line(start, end, m_canvas);
        // Lines share m_shapes with rectangles, so every operation over the whole list meets them
        // as ordinary elements.
        m_canvas->m_shapes.push_back(line);
        return line;
    }

    Arrow* Connect(Shape* from, Shape* to)
    {
        // The arrow is registered with both ends and with the canvas list. The deletion tests
        // check that all three drop it together, including the far end's list.
        Arrow* arrow = new Arrow(from, to, ARROW_STRAIGHT);
        from->AddArrow(arrow);
        to->AddArrow(arrow);
        m_canvas->m_arrows.push_back(arrow);
        return arrow;
    }

    bool Holds(const std::vector<Arrow*>& arrows, const Arrow* arrow) const
    {
        return std::find(arrows.begin(), arrows.end(), arrow) != arrows.end();
    }
};

TEST(CanvasConstruction, FreshCanvasHasTheDocumentedDefaults)
{
    // The canvas is built without the fixture, so it is seen exactly as its constructor leaves it,
    // before any preferences are applied.
    wxFrame* window = new wxFrame(nullptr, wxID_ANY, "fresh");
    VelunarCanvas* canvas = new VelunarCanvas(window);

    EXPECT_EQ(canvas->GetName(), "panel");
    EXPECT_TRUE(canvas->HasFlag(wxHSCROLL));
    EXPECT_TRUE(canvas->HasFlag(wxVSCROLL));
    EXPECT_TRUE(canvas->HasFlag(wxWANTS_CHARS));
    EXPECT_EQ(canvas->GetSize(), wxSize(1400, 1000));
    EXPECT_EQ(canvas->GetVirtualSize(), wxSize(2000, 2000));
    int ppuX = 0, ppuY = 0;
    canvas->GetScrollPixelsPerUnit(&ppuX, &ppuY);
    EXPECT_EQ(ppuX, 16);
    EXPECT_EQ(ppuY, 16);
    EXPECT_EQ(canvas->GetBackgroundStyle(), wxBG_STYLE_PAINT);
    EXPECT_EQ(canvas->GetBackgroundColour(), *wxWHITE);
    EXPECT_TRUE(canvas->m_timer.GetOwner() == canvas);

    // The model starts empty, and m_frame stays null until a caller assigns it, as the next test
    // does.
    EXPECT_DOUBLE_EQ(canvas->m_zoom, 1.0);
    EXPECT_TRUE(canvas->m_showIcons);
    EXPECT_FALSE(canvas->m_showNumbers);
    EXPECT_FALSE(canvas->m_solidColor);
    EXPECT_FALSE(canvas->m_isModified);
    EXPECT_EQ(canvas->m_tool, 0);
    EXPECT_EQ(canvas->m_frame, nullptr);
    EXPECT_TRUE(canvas->m_shapes.empty());
    EXPECT_TRUE(canvas->m_clusters.empty());
    EXPECT_TRUE(canvas->m_arrows.empty());
    EXPECT_TRUE(canvas->m_selection.empty());
    // Until ApplyPreferences runs, the fill colour is invalid and the font size is zero.
    EXPECT_FALSE(canvas->m_shapeFillColor.IsOk());
    EXPECT_EQ(canvas->m_shapeFontSize, 0);
    // Of the 15 cursor slots, every one is expected to be loaded except slot 6.
    for (int entry = 0; entry < 15; ++entry)
        EXPECT_EQ(canvas->m_cursors[entry].IsOk(), entry != 6) << "cursor entry " << entry;

    // With m_frame null, ApplyPreferences falls back to fixed values: these are the ones it is
    // expected to give.
    canvas->ApplyPreferences();
    EXPECT_EQ(canvas->m_shapeFillColor, *wxCYAN);
    EXPECT_EQ(canvas->m_textColor, *wxBLACK);
    EXPECT_EQ(canvas->m_clusterFillColor, wxColour(147, 112, 219));
    // Alpha is checked on its own, so a translucent cluster fill fails here as well.
    EXPECT_EQ(canvas->m_clusterFillColor.Alpha(), wxALPHA_OPAQUE);
    EXPECT_EQ(canvas->m_shapeFontSize, 12);
    EXPECT_EQ(canvas->m_clusterFontSize, 16);
    EXPECT_EQ(canvas->m_titleFontSize, 18);
    EXPECT_EQ(canvas->m_numberFontSize, 12);

    // A top-level window is only deleted at idle time after Destroy, so events are pumped to
    // finish the deletion before the test ends.
    window->Destroy();
    testing_support::Pump(20);
}

TEST(CanvasConstruction, MainWindowGivesPreferencesAndKeepsTheTool)
{
    VelunarFrame* frame = new VelunarFrame(nullptr, wxID_ANY);
    // Each preference is given a distinct value, so a field copied into the wrong place shows up
    // as a mismatch.
    frame->m_shapeFillColor = wxColour(1, 2, 3);
    frame->m_textColor = wxColour(4, 5, 6);
    frame->m_clusterFillColor = wxColour(7, 8, 9);
    frame->m_shapeFontSize = 21;
    frame->m_clusterFontSize = 22;
    frame->m_titleFontSize = 23;
    frame->m_numberFontSize = 24;
    VelunarCanvas* canvas = new VelunarCanvas(frame);
    // The constructor leaves m_frame null even when the parent is a main window, so it is set by
    // hand before ApplyPreferences reads from it.
    canvas->m_frame = frame;
    canvas->ApplyPreferences();
    EXPECT_EQ(canvas->m_shapeFillColor, wxColour(1, 2, 3));
    EXPECT_EQ(canvas->m_textColor, wxColour(4, 5, 6));
    EXPECT_EQ(canvas->m_clusterFillColor, wxColour(7, 8, 9));
    EXPECT_EQ(canvas->m_shapeFontSize, 21);
    EXPECT_EQ(canvas->m_clusterFontSize, 22);
    EXPECT_EQ(canvas->m_titleFontSize, 23);
    EXPECT_EQ(canvas->m_numberFontSize, 24);

    // With a main window attached, SetTool also writes the tool into the frame.
    canvas->SetTool(ID_SELECTION);
    EXPECT_EQ(canvas->m_tool, ID_SELECTION);
    EXPECT_EQ(frame->m_tool, ID_SELECTION);

    // The canvas is deleted before the frame is destroyed. Deleting a child removes it from its
    // parent, so the frame does not delete it a second time.
    delete canvas;
    frame->Destroy();
    testing_support::Pump(20);
}

TEST_F(CanvasTest, SetToolWithoutMainWindowKeepsTheToolOnTheCanvas)
{
    // SetTool must store the tool on the canvas even when no main window is attached.
    m_canvas->SetTool(ID_SELECTION);
    EXPECT_EQ(m_canvas->m_tool, ID_SELECTION);
}

TEST_F(CanvasTest, LeftPressGivesTheCanvasTheFocus)
{
    wxTextCtrl* other = new wxTextCtrl(m_window, wxID_ANY, "", wxPoint(0, 0), wxSize(50, 20));
    // Another control takes the focus first, so the press below has to move it. Focus changes can
    // arrive late, hence the waits.
    other->SetFocus();
    ASSERT_TRUE(testing_support::WaitFor([&] { return wxWindow::FindFocus() == other; }, 2000));

    wxMouseEvent press(wxEVT_LEFT_DOWN);
    press.SetEventObject(m_canvas);
    press.SetPosition(wxPoint(100, 100));
    // The event goes straight to the canvas's own handler rather than through the native window
    // system, so only that handler can move the focus.
    m_canvas->GetEventHandler()->ProcessEvent(press);
    EXPECT_TRUE(testing_support::WaitFor([&] { return wxWindow::FindFocus() == m_canvas; }, 2000));
    other->Destroy();
}

TEST_F(CanvasTest, SelectingTwiceKeepsOneEntry)
{
    Shape* a = AddShape(wxPoint(300, 300));
    // The flag is cleared first, which shows that Select itself sets m_shapesOnTop.
    m_canvas->m_shapesOnTop = false;
    m_canvas->Select(a);
    m_canvas->Select(a);
    EXPECT_EQ(m_canvas->m_selection, ShapeList{a});
    EXPECT_TRUE(a->m_isSelected);
    EXPECT_TRUE(m_canvas->m_shapesOnTop);
    // Select(nullptr) selects every element of m_shapes, as the next test shows. Here a is already
    // selected and is the only element, yet the list still holds it once.
    m_canvas->Select(nullptr);
    EXPECT_EQ(m_canvas->m_selection, ShapeList{a});
}

TEST_F(CanvasTest, SelectAllTakesTheShapeListOnly)
{
    Shape* a = AddShape(wxPoint(300, 300));
    Shape* b = AddShape(wxPoint(800, 300));
    Line* line = AddLine(wxPoint(100, 900), wxPoint(400, 900));
    Cluster* cluster = AddCluster(wxRect(1000, 1000, 500, 400));
    Shape* member = AddMember(cluster, wxPoint(1250, 1200));
    Arrow* arrow = Connect(a, b);

    // Selection follows m_shapes order and includes the line. Clusters, cluster members and arrows
    // are left out, since none of them sit in m_shapes.
    m_canvas->Select(nullptr);
    EXPECT_EQ(m_canvas->m_selection, (ShapeList{a, b, line}));
    EXPECT_TRUE(a->m_isSelected && b->m_isSelected && line->m_isSelected);
    EXPECT_FALSE(cluster->m_isSelected);
    EXPECT_FALSE(member->m_isSelected);
    EXPECT_FALSE(arrow->m_isSelected);
}

TEST_F(CanvasTest, DeselectAllClearsEveryMarkIncludingArrowsAndMembers)
{
    Shape* a = AddShape(wxPoint(300, 300));
    Shape* b = AddShape(wxPoint(800, 300));
    Cluster* cluster = AddCluster(wxRect(1000, 1000, 500, 400));
    Shape* member = AddMember(cluster, wxPoint(1250, 1200));
    Arrow* arrow = Connect(a, b);
    // Arrows, members and clusters can each be selected one at a time; the selection keeps the
    // order in which they were picked.
    m_canvas->Select(arrow);
    m_canvas->Select(member);
    m_canvas->Select(cluster);
    m_canvas->Select(a);
    ASSERT_EQ(m_canvas->m_selection.size(), 4u);

    // Deselecting one entry clears its mark and leaves the other entries in their order.
    m_canvas->Deselect(member);
    EXPECT_FALSE(member->m_isSelected);
    EXPECT_EQ(m_canvas->m_selection, (ShapeList{arrow, cluster, a}));

    // Deselect(nullptr) empties the selection and clears the mark on every element, including
    // those that never sit in m_shapes.
    m_canvas->Deselect(nullptr);
    EXPECT_TRUE(m_canvas->m_selection.empty());
    for (const Shape* each :
         {static_cast<Shape*>(a), b, static_cast<Shape*>(cluster), member, static_cast<Shape*>(arrow)})
        EXPECT_FALSE(each->m_isSelected) << each->m_objName;
}

TEST_F(CanvasTest, HitTestFollowsTheListOrder)
{
    // Each case builds its own model on the fixture canvas and names the expected result. The
    // model is cleared between cases, so no case sees another's elements.
    struct Case
    {
        const char* name;
        // Builds the model and returns the point to test and the element expected there (null: nothing).
        std::function<std::pair<wxPoint, Shape*>(CanvasTest&)> build;
    };
    const Case cases[] = {
        {"free shape over a cluster member",
         [](CanvasTest& t)
         {
             // The member and the free shape both cover (550,400). The free shape is expected, so
             // elements in m_shapes are tested before cluster members.
             Cluster* cluster = t.AddCluster(wxRect(300, 200, 500, 400));
             t.AddMember(cluster, wxPoint(550, 400));
             Shape* shape = t.AddShape(wxPoint(550, 400));
             return std::make_pair(wxPoint(550, 400), shape);
         }},
        {"member of an expanded cluster",
         [](CanvasTest& t)
         {
             Cluster* cluster = t.AddCluster(wxRect(300, 200, 500, 400));
             Shape* member = t.AddMember(cluster, wxPoint(550, 400));
             return std::make_pair(wxPoint(550, 400), member);
         }},
        {"two shapes: the earlier one",
         [](CanvasTest& t)
         {
             // The two shapes, at (500,400) and (560,420), both cover (540,410). The earlier one
             // in m_shapes is expected, so the hit test does not favour the element added last.
             Shape* first = t.AddShape(wxPoint(500, 400));
             t.AddShape(wxPoint(560, 420));
             return std::make_pair(wxPoint(540, 410), first);
         }},
        {"collapsed cluster: the cluster, not its hidden member",
         [](CanvasTest& t)
         {
             Cluster* cluster = t.AddCluster(wxRect(300, 200, 500, 400));
             t.AddMember(cluster, wxPoint(550, 400));
             // Collapsing hides the member, so the point reports the cluster itself.
             cluster->Collapse();
             return std::make_pair(wxPoint(550, 400), static_cast<Shape*>(cluster));
         }},
        {"dragged rectangle: the rectangle beneath",
         [](CanvasTest& t)
         {
             Shape* dragged = t.AddShape(wxPoint(500, 400));
             Shape* beneath = t.AddShape(wxPoint(500, 400));
             // The dragged rectangle is skipped, so the element lying under it is reported
             // instead.
             t.m_canvas->m_draggedShape = dragged;
             return std::make_pair(wxPoint(500, 400), beneath);
         }},
        {"dragged line: the line itself",
         [](CanvasTest& t)
         {
             Line* line = t.AddLine(wxPoint(100, 500), wxPoint(700, 500));
             t.AddShape(wxPoint(400, 480));
             // A dragged line is not skipped: it is still reported, ahead of the shape added after
             // it.
             t.m_canvas->m_draggedShape = line;
             return std::make_pair(wxPoint(400, 500), static_cast<Shape*>(line));
         }},
        {"a point on an arrow only",
         [](CanvasTest& t)
         {
             Shape* a = t.AddShape(wxPoint(200, 200));
             Shape* b = t.AddShape(wxPoint(900, 200));
             Arrow* arrow = t.Connect(a, b);
             // (550,200) is midway between the ends at x 200 and x 900, on the arrow's path.
             return std::make_pair(wxPoint(550, 200), static_cast<Shape*>(arrow));
         }},
        {"empty canvas",
         [](CanvasTest&) { return std::make_pair(wxPoint(550, 200), static_cast<Shape*>(nullptr)); }},
        {"nothing under the point",
         [](CanvasTest& t)
         {
             t.AddShape(wxPoint(200, 200));
             // The point lies far outside the 2000x2000 area, away from every element.
             return std::make_pair(wxPoint(-5000, 9000), static_cast<Shape*>(nullptr));
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto [pt, expected] = c.build(*this);
        EXPECT_EQ(m_canvas->HitTest(pt), expected);
        // The drag is reset so the next case starts without a dragged element.
        m_canvas->m_draggedShape = nullptr;
        m_canvas->ClearModel();
    }
}

TEST_F(CanvasTest, FindFreePlaceCases)
{
    // FindFreePlace returns the top-left corner of a free spot of the requested size inside the
    // 2000x2000 area, or (-1,-1) when there is none. Every case is checked against both the canvas
    // search and the row-by-row reference scan.
    struct Case
    {
        const char* name;
        std::vector<wxRect> shapes;
        std::vector<wxRect> clusters;
        wxSize request;
        int leaveOut; // index into shapes, or -1
        wxPoint expected;
        // When true, a line is added whose rectangle overlaps the spot at the origin.
        bool lineAtOrigin = false;
    };
    // (-1,-1) is the result when no spot exists.
    const wxPoint none(-1, -1);
    // Worked cases: a 180-wide request beside a 180x135 block lands at x 180. Blocks ending at x
    // 100 and starting at x 280 leave a gap of exactly 180, so x 100 is returned: touching counts
    // as free. A gap from 100 to 250 is only 150 wide, so the search moves on to x 350, past the
    // second block. A band 1865 high leaves 2000-1865=135 rows, exactly the request height, so y
    // 1865 is returned. A width or height of 2001 never fits.
    const Case cases[] = {
        {"empty model", {}, {}, {180, 135}, -1, {0, 0}},
        {"beside one element", {{0, 0, 180, 135}}, {}, {180, 135}, -1, {180, 0}},
        {"touching rectangles are no obstacles",
         {{0, 0, 100, 100}, {280, 0, 100, 100}},
         {},
         {180, 135},
         -1,
         {100, 0}},
        {"the element left out is no obstacle", {{0, 0, 180, 135}}, {}, {180, 135}, 0, {0, 0}},
        {"taller than the area", {}, {}, {180, 2001}, -1, none},
        {"wider than the area", {}, {}, {2001, 10}, -1, none},
        {"full area", {{0, 0, 2000, 2000}}, {}, {180, 135}, -1, none},
        {"full area made of a cluster", {}, {{-10, -10, 2100, 2100}}, {180, 135}, -1, none},
        {"first row free below a band", {{0, 0, 2000, 100}}, {}, {180, 135}, -1, {0, 100}},
        {"a gap too narrow is passed over",
         {{0, 0, 100, 135}, {250, 0, 100, 135}},
         {},
         {180, 135},
         -1,
         {350, 0}},
        {"the cluster rectangle is the obstacle", {}, {{0, 0, 400, 300}}, {180, 135}, -1, {400, 0}},
        {"an element of zero size blocks nothing",
         {{0, 0, 0, 0}, {10, 10, -50, -50}},
         {},
         {180, 135},
         -1,
         {0, 0}},
        {"a request without area fits anywhere", {{0, 0, 2000, 2000}}, {}, {0, 0}, -1, {0, 0}},
        {"exactly the area", {}, {}, {2000, 2000}, -1, {0, 0}},
        {"last row only", {{0, 0, 2000, 1865}}, {}, {180, 135}, -1, {0, 1865}},
        {"a line's rectangle is no obstacle", {}, {}, {180, 135}, -1, {0, 0}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<Shape*> shapes;
        if (c.lineAtOrigin)
        {
            Line* line = AddLine(wxPoint(90, 67), wxPoint(300, 67));
            // The assert shows that the line's rectangle really covers where the request would go.
            // The expected (0,0) therefore proves lines are ignored, not merely out of the way.
            ASSERT_TRUE(line->m_rect.Intersects(wxRect(0, 0, 180, 135)));
        }
        for (const wxRect& r : c.shapes)
            shapes.push_back(AddShapeAt(r));
        for (const wxRect& r : c.clusters)
            AddCluster(r);
        // leaveOut indexes this case's shapes; -1 means no element is left out.
        const Shape* leaveOut = c.leaveOut >= 0 ? shapes[c.leaveOut] : nullptr;
        // The position lies far outside the area, so a result of (0,0) cannot come from the
        // request's own position.
        const wxRect request(wxPoint(5000, 5000), c.request); // only the size counts
        EXPECT_EQ(m_canvas->FindFreePlace(request, leaveOut), c.expected);
        EXPECT_EQ(ScanRowByRow(*m_canvas, request, leaveOut), c.expected);
        // The lists are emptied so each case starts from an empty model.
        m_canvas->ClearModel();
    }
}

TEST_F(CanvasTest, FindFreePlaceMatchesTheRowByRowScan)
{
    // A fixed seed makes each trial reproducible.
    std::mt19937 random(20240611);
    // Coordinates from -100 to 1900 and sizes from -20 to 900 give rectangles that stick out of
    // the area or have negative size.
    std::uniform_int_distribution<int> coordinate(-100, 1900);
    std::uniform_int_distribution<int> size(-20, 900);
    std::uniform_int_distribution<int> count(0, 60);
    // Kinds 0, 1 and 2 make a cluster, a line and a null entry; kinds 3 to 9 make a rectangle, so
    // rectangles make up about seven in ten.
    std::uniform_int_distribution<int> kind(0, 9);
    int belowTheTop = 0;
    for (int trial = 0; trial < 300; ++trial)
    {
        const int n = count(random);
        for (int i = 0; i < n; ++i)
        {
            const wxRect r(coordinate(random), coordinate(random), size(random), size(random));
            switch (kind(random))
            {
            case 0:
                AddCluster(r);
                break;
            case 1:
                AddLine(r.GetPosition(), r.GetBottomRight());
                break;
            case 2:
                // A null entry in m_shapes must be skipped by both searches.
                m_canvas->m_shapes.push_back(nullptr);
                break;
            default:
                AddShapeAt(r);
            }
        }
        // The element left out is whatever is first in m_shapes: a rectangle, a line, a null or
        // nothing at all.
        const Shape* leaveOut = m_canvas->m_shapes.empty() ? nullptr : m_canvas->m_shapes.front();
        // Taking the absolute value gives requests from 0 to 900 on each side, zero included.
        const wxRect request(0, 0, std::abs(size(random)), std::abs(size(random)));
        SCOPED_TRACE(testing::Message()
                     << "trial " << trial << " request " << request.width << "x" << request.height);
        const wxPoint expected = ScanRowByRow(*m_canvas, request, leaveOut);
        EXPECT_EQ(m_canvas->FindFreePlace(request, leaveOut), expected);
        if (expected.y > 0)
            ++belowTheTop;
        // Null entries are removed before ClearModel, so it only meets real elements.
        m_canvas->m_shapes.erase(std::remove(m_canvas->m_shapes.begin(), m_canvas->m_shapes.end(), nullptr),
                                 m_canvas->m_shapes.end());
        m_canvas->ClearModel();
    }
    // The cases must reach rows below the first one, where the two searches could differ.
    EXPECT_GT(belowTheTop, 30);
}

TEST_F(CanvasTest, FindFreePlaceFillsTheAreaLikeTheRowByRowScan)
{
    // Elements of mixed sizes placed one by one, as pasting does, until the area is full.
    const wxSize sizes[] = {{180, 135}, {90, 60}, {250, 40}, {30, 300}};
    int placed = 0;
    for (int i = 0; i < 250; ++i)
    {
        const wxSize s = sizes[i % 4];
        // Each new element starts at (3000,3000), outside the area, and is passed as the element
        // to leave out, so its own rectangle never blocks its spot.
        Shape* shape = AddShapeAt(wxRect(wxPoint(3000, 3000), s));
        const wxPoint expected = ScanRowByRow(*m_canvas, shape->m_rect, shape);
        const wxPoint spot = m_canvas->FindFreePlace(shape->m_rect, shape);
        ASSERT_EQ(spot, expected) << "element " << i;
        // An element that found no spot stays at (3000,3000), outside the area, where it cannot
        // block later searches.
        if (spot != wxPoint(-1, -1))
        {
            shape->m_rect.SetPosition(spot);
            ++placed;
        }
    }
    // More than 100 placements show that the mixed sizes really filled a large part of the area.
    EXPECT_GT(placed, 100);
    // Then the usual element size until no room is left.
    bool full = false;
    // At most 300 more elements are tried; the loop stops at the first one that finds no room.
    for (int i = 0; i < 300 && !full; ++i)
    {
        Shape* shape = AddShapeAt(wxRect(3000, 3000, 180, 135));
        const wxPoint spot = m_canvas->FindFreePlace(shape->m_rect, shape);
        ASSERT_EQ(spot, ScanRowByRow(*m_canvas, shape->m_rect, shape)) << "element " << i;
        // A spot of (-1,-1) marks the area as full, which ends the loop.
        full = spot == wxPoint(-1, -1);
        shape->m_rect.SetPosition(spot);
    }
    EXPECT_TRUE(full);
}

TEST_F(CanvasTest, SelectInRectTakesWholeElementsAndLinesByTheirEnds)
{
    // The line's ends, at x 120 and x 380, lie inside the rectangle, but its label is wider than
    // the rectangle.
    Line* inside = AddLine(wxPoint(120, 300), wxPoint(380, 300));
    inside->m_text = "a label wider than the rectangle";
    Line* halfOut = AddLine(wxPoint(120, 350), wxPoint(900, 350));
    Shape* partial = AddShapeAt(wxRect(400, 100, 180, 135)); // crosses the right edge
    Shape* whole = AddShapeAt(wxRect(150, 400, 180, 135));
    Cluster* cluster = AddCluster(wxRect(120, 600, 300, 200));
    Cluster* outside = AddCluster(wxRect(1000, 1000, 300, 200));
    // The selection rectangle runs from (100,100) to (500,900). The rectangle element at x 400
    // with width 180 reaches past x 500.
    const wxRect rect(wxPoint(100, 100), wxPoint(500, 900));
    // The line's own rectangle, made around its start point, is not inside: only the ends count.
    ASSERT_FALSE(rect.Contains(inside->m_rect));

    // Selecting by rectangle takes only whole elements, and lines by their two ends. It brings
    // each selected element to the front of its own list, in selection order.
    m_canvas->SelectInRect(rect);
    EXPECT_EQ(m_canvas->m_selection, (ShapeList{inside, whole, cluster}));
    EXPECT_TRUE(inside->m_isSelected && whole->m_isSelected && cluster->m_isSelected);
    EXPECT_FALSE(halfOut->m_isSelected || partial->m_isSelected || outside->m_isSelected);
    // Brought to the front in selection order; the cluster, last, decides the paint order.
    EXPECT_EQ(m_canvas->m_shapes, (ShapeList{halfOut, partial, inside, whole}));
    EXPECT_EQ(m_canvas->m_clusters, (ClusterList{outside, cluster}));
    EXPECT_FALSE(m_canvas->m_shapesOnTop);

    m_canvas->Deselect(nullptr);
    // A rectangle with no area contains nothing, so nothing is selected.
    m_canvas->SelectInRect(wxRect(100, 100, 0, 0));
    EXPECT_TRUE(m_canvas->m_selection.empty());
}

TEST_F(CanvasTest, BringToFrontMovesWithinItsOwnList)
{
    Shape* a = AddShape(wxPoint(200, 200));
    Shape* b = AddShape(wxPoint(400, 200));
    Shape* c = AddShape(wxPoint(600, 200));
    Cluster* first = AddCluster(wxRect(100, 600, 300, 300));
    Cluster* second = AddCluster(wxRect(600, 600, 300, 300));
    Shape* member = AddMember(first, wxPoint(250, 750));
    Arrow* arrow = Connect(a, c);

    // The flag is cleared first, so the next lines show that bringing an element of m_shapes to
    // the front sets it.
    m_canvas->m_shapesOnTop = false;
    // The element moves to the end of m_shapes.
    m_canvas->BringToFront(a);
    EXPECT_EQ(m_canvas->m_shapes, (ShapeList{b, c, a}));
    EXPECT_TRUE(m_canvas->m_shapesOnTop);

    // A cluster moves to the end of m_clusters and clears the flag.
    m_canvas->BringToFront(first);
    EXPECT_EQ(m_canvas->m_clusters, (ClusterList{second, first}));
    EXPECT_FALSE(m_canvas->m_shapesOnTop);

    // A cluster member and null change neither list nor the flag; the member keeps its place in
    // its cluster.
    m_canvas->BringToFront(member);
    m_canvas->BringToFront(nullptr);
    EXPECT_EQ(m_canvas->m_shapes, (ShapeList{b, c, a}));
    EXPECT_EQ(first->m_shapes, ShapeList{member});
    EXPECT_FALSE(m_canvas->m_shapesOnTop);

    // An arrow leaves both lists as they were but sets the flag.
    m_canvas->BringToFront(arrow);
    EXPECT_EQ(m_canvas->m_shapes, (ShapeList{b, c, a}));
    EXPECT_EQ(m_canvas->m_arrows, ArrowList{arrow});
    EXPECT_TRUE(m_canvas->m_shapesOnTop);
}

// BringAllToFront must leave both lists and the flag exactly as calling BringToFront for each
// element in turn would, whatever the order, repeats or element kinds.
TEST_F(CanvasTest, BringAllToFrontOrdersAsOneCallAfterAnother)
{
    std::vector<Shape*> elements;
    for (int i = 0; i < 8; ++i)
        elements.push_back(AddShape(wxPoint(100 + 200 * i, 200)));
    for (int i = 0; i < 4; ++i)
        elements.push_back(AddCluster(wxRect(100 + 400 * i, 600, 300, 300)));
    // The member belongs to the cluster at index 8, and the arrow joins elements 0 and 3; the null
    // sits at index 14.
    elements.push_back(AddMember(static_cast<Cluster*>(elements[8]), wxPoint(250, 750)));
    elements.push_back(Connect(elements[0], elements[3]));
    elements.push_back(nullptr);
    enum : int
    {
        kMember = 12,
        kArrow,
        kNull
    };
    // Copies of the starting lists, restored before each of the two runs of every order.
    const ShapeList shapes = m_canvas->m_shapes;
    const ClusterList clusters = m_canvas->m_clusters;
    // Orders by index into the elements: shapes 0 to 7, clusters 8 to 11.
    const std::vector<std::vector<int>> cases = {
        {},
        {5},
        {7},
        {0},
        {1, 3, 6},
        {6, 3, 1},
        {2, 9, 4, 10},
        {8, 2},
        {11, 10, 9, 8},
        {3, 3},
        {3, 5, 3},
        {9, 4, 9},
        {kMember},
        {kNull, 4, kNull},
        {4, kMember},
        {9, kArrow},
        {kArrow, 9},
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
        {11, 7, 10, 6, 9, 5, 8, 4, 3, 2, 1, 0, kMember, kArrow, kNull},
    };
    // Forty random orders of up to 10 picks, drawn from every index up to kNull, are added to the
    // hand-written ones.
    std::mt19937 random(11);
    std::vector<std::vector<int>> orders = cases;
    for (int i = 0; i < 40; ++i)
    {
        std::vector<int> order;
        for (int n = std::uniform_int_distribution<int>(0, 10)(random); n > 0; --n)
            order.push_back(std::uniform_int_distribution<int>(0, kNull)(random));
        orders.push_back(order);
    }
    for (const std::vector<int>& picks : orders)
        for (const bool shapesOnTop : {false, true})
        {
            ShapeList order;
            for (const int pick : picks)
                order.push_back(elements[pick]);
            SCOPED_TRACE(testing::PrintToString(picks));
            m_canvas->m_shapes = shapes;
            m_canvas->m_clusters = clusters;
            m_canvas->m_shapesOnTop = shapesOnTop;
            for (Shape* shape : order)
                m_canvas->BringToFront(shape);
            const ShapeList oneByOne = m_canvas->m_shapes;
            const ClusterList clustersOneByOne = m_canvas->m_clusters;
            const bool onTopOneByOne = m_canvas->m_shapesOnTop;

            m_canvas->m_shapes = shapes;
            m_canvas->m_clusters = clusters;
            m_canvas->m_shapesOnTop = shapesOnTop;
            m_canvas->BringAllToFront(order);
            EXPECT_EQ(m_canvas->m_shapes, oneByOne);
            EXPECT_EQ(m_canvas->m_clusters, clustersOneByOne);
            EXPECT_EQ(m_canvas->m_shapesOnTop, onTopOneByOne);
        }
}

TEST_F(CanvasTest, ClearModelResetsTheViewAndKeepsTheHistory)
{
    Shape* a = AddShape(wxPoint(200, 200));
    Shape* b = AddShape(wxPoint(700, 200));
    Cluster* cluster = AddCluster(wxRect(100, 600, 400, 300));
    Shape* member = AddMember(cluster, wxPoint(300, 750));
    Connect(a, b);
    Connect(b, member);
    m_canvas->Select(a);
    // One snapshot is saved, so the test can check that ClearModel keeps the history.
    m_canvas->SaveUndoState();
    m_canvas->m_zoom = 2.0;
    m_canvas->SetScale(2.0, 2.0);
    m_canvas->m_isDragging = true;
    m_canvas->m_isRubberBanding = true;
    m_canvas->m_draggedShape = b;
    m_canvas->m_fileName = "model.vlm";
    m_canvas->m_isModified = true;
    m_canvas->m_lastNumber = 7;
    m_canvas->m_isEditingText = true;
    // A live editor is created so ClearModel has to dispose of it. Its id is kept because
    // ClearModel clears the pointer.
    m_canvas->m_textCtrl = new wxTextCtrl(m_canvas, wxID_ANY, "typed");
    m_canvas->m_editedShape = a;
    const wxWindowID editorId = m_canvas->m_textCtrl->GetId();

    m_canvas->ClearModel();

    // ClearModel empties the lists and selection, resets zoom and scale to 1, sets a scroll rate
    // of 20 where the constructor gives 16, restores the virtual size and selection tool, and ends
    // any drag, rubber band or text edit. The undo history, file name, modified flag and last
    // number are kept.
    EXPECT_TRUE(m_canvas->m_shapes.empty());
    EXPECT_TRUE(m_canvas->m_clusters.empty());
    EXPECT_TRUE(m_canvas->m_arrows.empty());
    EXPECT_TRUE(m_canvas->m_selection.empty());
    EXPECT_DOUBLE_EQ(m_canvas->m_zoom, 1.0);
    EXPECT_DOUBLE_EQ(m_canvas->GetScaleX(), 1.0);
    EXPECT_DOUBLE_EQ(m_canvas->GetScaleY(), 1.0);
    int ppuX = 0, ppuY = 0;
    m_canvas->GetScrollPixelsPerUnit(&ppuX, &ppuY);
    EXPECT_EQ(ppuX, 20);
    EXPECT_EQ(ppuY, 20);
    EXPECT_EQ(m_canvas->GetVirtualSize(), wxSize(2000, 2000));
    EXPECT_EQ(m_canvas->m_tool, ID_SELECTION);
    EXPECT_FALSE(m_canvas->m_isDragging);
    EXPECT_FALSE(m_canvas->m_isRubberBanding);
    EXPECT_FALSE(m_canvas->m_isEditingText);
    EXPECT_EQ(m_canvas->m_textCtrl, nullptr);
    EXPECT_EQ(m_canvas->m_editedShape, nullptr);
    EXPECT_EQ(m_canvas->m_draggedShape, nullptr);
    EXPECT_EQ(m_canvas->m_undoHistory.size(), 1u);
    EXPECT_EQ(m_canvas->m_fileName, "model.vlm");
    EXPECT_TRUE(m_canvas->m_isModified);
    EXPECT_EQ(m_canvas->m_lastNumber, 7);
    // The editor goes away later, so the test waits until the window can no longer be found.
    EXPECT_TRUE(testing_support::WaitFor([&] { return m_canvas->FindWindow(editorId) == nullptr; }, 2000));
}

TEST_F(CanvasTest, RemoveArrowTakesTheArrowOutOfTheSelection)
{
    Shape* a = AddShape(wxPoint(200, 200));
    Shape* b = AddShape(wxPoint(700, 200));
    Arrow* arrow = Connect(a, b);
    m_canvas->Select(a);
    m_canvas->Select(arrow);
    m_canvas->m_draggedShape = arrow;
    m_canvas->m_isDragging = true;
    // Both ends drop the arrow first, so RemoveArrow here only has the canvas's own state to
    // update.
    a->RemoveArrow(arrow);
    b->RemoveArrow(arrow);

    // RemoveArrow takes the arrow out of m_arrows and the selection, and ends the drag when the
    // arrow was the dragged element.
    m_canvas->RemoveArrow(arrow);
    EXPECT_EQ(m_canvas->m_selection, ShapeList{a});
    EXPECT_TRUE(m_canvas->m_arrows.empty());
    EXPECT_EQ(m_canvas->m_draggedShape, nullptr);
    EXPECT_FALSE(m_canvas->m_isDragging);

    // A null arrow is accepted and changes nothing.
    m_canvas->RemoveArrow(nullptr);
    Arrow* dying = Connect(a, b);
    dying->m_isDeleted = true; // already being destroyed elsewhere: left alone
    m_canvas->RemoveArrow(dying);
    EXPECT_EQ(m_canvas->m_arrows, ArrowList{dying});
    // The flag is reset so the arrow counts as live again when the model is later freed.
    dying->m_isDeleted = false;
}

TEST_F(CanvasTest, DeletingAnElementNeverLeavesItsArrowSelected)
{
    Shape* a = AddShape(wxPoint(200, 200));
    Shape* b = AddShape(wxPoint(700, 200));
    Arrow* x = Connect(a, b);
    m_canvas->Select(a);
    m_canvas->Select(x);
    ASSERT_EQ(m_canvas->m_selection, (ShapeList{a, x}));

    // The deletion path: the element leaves the shape list and goes; its arrow dies with it.
    m_canvas->m_shapes.erase(std::find(m_canvas->m_shapes.begin(), m_canvas->m_shapes.end(), a));
    ShapeList doomed{a};
    // DeleteElements takes the list by reference and empties it. The arrows of each deleted
    // element go too, leaving the selection, m_arrows and the far end's list.
    m_canvas->DeleteElements(doomed);

    EXPECT_TRUE(doomed.empty());
    EXPECT_TRUE(m_canvas->m_selection.empty());
    EXPECT_TRUE(m_canvas->m_arrows.empty());
    EXPECT_TRUE(b->m_arrows.empty());
    EXPECT_EQ(m_canvas->m_shapes, ShapeList{b});
    // Nothing that follows may read a freed element.
    m_canvas->Deselect(nullptr);
    // The point lies on the arrow's old path between the two ends; no arrow may be found there any
    // more.
    EXPECT_EQ(m_canvas->HitTest(wxPoint(450, 200)), nullptr);
}

TEST_F(CanvasTest, ClearingTheShapeListSurvivesArrowsInTheSelectionAndTheGesture)
{
    Shape* a = AddShape(wxPoint(200, 200));
    Shape* b = AddShape(wxPoint(700, 200));
    Shape* c = AddShape(wxPoint(700, 700));
    Arrow* ab = Connect(a, b);
    Arrow* bc = Connect(b, c);
    m_canvas->Select(ab);
    m_canvas->Select(c);
    m_canvas->Select(bc);
    m_canvas->m_draggedShape = bc;
    m_canvas->m_isDragging = true;
    m_canvas->m_editedShape = ab;
    m_canvas->m_isEditingText = true;
    m_canvas->m_textCtrl = new wxTextCtrl(m_canvas, wxID_ANY, "label");

    // The list given is m_shapes itself. Arrows never sit in it, yet those in the selection, being
    // dragged or being edited must all be dropped, along with the editor.
    m_canvas->ClearShapeList(m_canvas->m_shapes);
    EXPECT_TRUE(m_canvas->m_shapes.empty());
    EXPECT_TRUE(m_canvas->m_arrows.empty());
    EXPECT_TRUE(m_canvas->m_selection.empty());
    EXPECT_EQ(m_canvas->m_draggedShape, nullptr);
    EXPECT_FALSE(m_canvas->m_isDragging);
    EXPECT_EQ(m_canvas->m_editedShape, nullptr);
    EXPECT_FALSE(m_canvas->m_isEditingText);
    EXPECT_EQ(m_canvas->m_textCtrl, nullptr);
}

TEST_F(CanvasTest, ArrowHeldInAShapeListIsDeletedOnce)
{
    Shape* a = AddShape(wxPoint(200, 200));
    Shape* b = AddShape(wxPoint(700, 200));
    Arrow* x = Connect(a, b);
    // An arrow and its end in one list, the end first, repeated: each is deleted exactly once.
    ShapeList doomed{a, x, a};
    // Only b stays in m_shapes; a leaves the canvas list just as the deletion path does.
    m_canvas->m_shapes = ShapeList{b};
    m_canvas->DeleteElements(doomed);
    EXPECT_TRUE(m_canvas->m_arrows.empty());
    EXPECT_TRUE(b->m_arrows.empty());
}

TEST_F(CanvasTest, DeletingAClusterForgetsItsMembersAndTheirArrows)
{
    Shape* loose = AddShape(wxPoint(200, 200));
    Cluster* cluster = AddCluster(wxRect(500, 500, 600, 400));
    Shape* m1 = AddMember(cluster, wxPoint(650, 700));
    Shape* m2 = AddMember(cluster, wxPoint(950, 700));
    Arrow* toFree = Connect(m1, loose);
    Connect(m1, m2);
    Connect(m2, cluster);
    m_canvas->Select(loose);
    m_canvas->Select(m2);
    m_canvas->Select(toFree);
    m_canvas->Select(cluster);
    m_canvas->m_draggedShape = m1;

    // The list given is m_clusters itself. Members go with their cluster, along with every arrow
    // that touches a member or the cluster, the one to the loose shape included.
    m_canvas->DeleteElements(m_canvas->m_clusters);
    EXPECT_TRUE(m_canvas->m_clusters.empty());
    EXPECT_TRUE(m_canvas->m_arrows.empty());
    EXPECT_TRUE(loose->m_arrows.empty());
    // Only the loose shape stays selected, and the drag on a member is ended.
    EXPECT_EQ(m_canvas->m_selection, ShapeList{loose});
    EXPECT_EQ(m_canvas->m_draggedShape, nullptr);
}

TEST_F(CanvasTest, DestroyingACanvasFreesEveryElementOnce)
{
    Shape* loose = AddShape(wxPoint(200, 200));
    Shape* other = AddShape(wxPoint(200, 700));
    AddLine(wxPoint(50, 50), wxPoint(300, 50));
    Cluster* first = AddCluster(wxRect(500, 500, 600, 400));
    Shape* m1 = AddMember(first, wxPoint(650, 700));
    Shape* m2 = AddMember(first, wxPoint(950, 700));
    Cluster* second = AddCluster(wxRect(1200, 500, 400, 400));
    Shape* m3 = AddMember(second, wxPoint(1400, 700));
    Connect(loose, m1);
    Connect(m2, first);
    Connect(m1, m2);
    Connect(m3, m1);
    Connect(second, loose);
    Connect(loose, other);
    // Both histories hold a moment; the undo replaced every element, so the selection is made afterwards.
    m_canvas->SaveUndoState();
    loose->m_text = "stored second";
    m_canvas->MarkChanged(loose);
    m_canvas->SaveUndoState();
    loose->m_text = "shown";
    m_canvas->MarkChanged(loose);
    // Undo replaces every element with stored copies, so the pointers held above are stale; the
    // selection is made from the current lists.
    m_canvas->Undo();
    ASSERT_EQ(m_canvas->m_undoHistory.size(), 1u);
    ASSERT_EQ(m_canvas->m_redoHistory.size(), 1u);
    ASSERT_FALSE(m_canvas->m_clusters.empty());
    ASSERT_FALSE(m_canvas->m_clusters.front()->m_shapes.empty());
    m_canvas->Select(m_canvas->m_shapes.front());
    m_canvas->Select(m_canvas->m_clusters.front()->m_shapes.front());
    m_canvas->Select(m_canvas->m_arrows.front());

    delete m_canvas; // the sanitizer build reports any double free, use after free or leak
    m_canvas = nullptr;
}

TEST_F(CanvasTest, ClearHistoryDeletesEverySnapshot)
{
    Shape* a = AddShape(wxPoint(200, 200));
    Cluster* cluster = AddCluster(wxRect(500, 500, 600, 400));
    AddMember(cluster, wxPoint(650, 700));
    for (int i = 0; i < 3; ++i)
        m_canvas->SaveUndoState();
    // ClearHistory frees the snapshots but leaves the live model: the same element pointers are
    // still in the lists afterwards.
    m_canvas->ClearHistory(m_canvas->m_undoHistory);
    EXPECT_TRUE(m_canvas->m_undoHistory.empty());
    EXPECT_EQ(m_canvas->m_shapes, ShapeList{a});
    EXPECT_EQ(m_canvas->m_clusters, ClusterList{cluster});
}

TEST(CanvasHelpers, RectsOverlapNeedsAPositiveArea)
{
    const wxRect base(100, 100, 50, 50);
    // Overlap needs a positive shared area. Rectangles that only touch, or have zero or negative
    // width, never overlap.
    EXPECT_TRUE(VelunarCanvas::RectsOverlap(base, wxRect(120, 120, 50, 50)));
    EXPECT_TRUE(VelunarCanvas::RectsOverlap(base, wxRect(110, 110, 10, 10)));
    EXPECT_FALSE(VelunarCanvas::RectsOverlap(base, wxRect(150, 100, 50, 50))); // touching
    EXPECT_FALSE(VelunarCanvas::RectsOverlap(base, wxRect(100, 150, 50, 50)));
    EXPECT_FALSE(VelunarCanvas::RectsOverlap(base, wxRect(120, 120, 0, 10)));
    EXPECT_FALSE(VelunarCanvas::RectsOverlap(base, wxRect(200, 200, -80, -80)));
    // Here x plus width goes past the int range; the expected result is still false.
    EXPECT_FALSE(VelunarCanvas::RectsOverlap(wxRect(2000000000, 0, 2000000000, 10), wxRect(-10, 0, 20, 10)));
}

TEST(CanvasHelpers, PointsBoundsAndDuplicates)
{
    // No points give an all-zero rectangle; one point gives zero size at that point.
    EXPECT_EQ(VelunarCanvas::GetPointsBounds({}), wxRect(0, 0, 0, 0));
    EXPECT_EQ(VelunarCanvas::GetPointsBounds({{5, 7}}), wxRect(5, 7, 0, 0));
    // The width is the difference of the extremes, not one more: x from -3 to 10 gives 13, and y
    // from 1 to 20 gives 19.
    EXPECT_EQ(VelunarCanvas::GetPointsBounds({{5, 7}, {-3, 20}, {10, 1}}), wxRect(-3, 1, 13, 19));

    Shape a(wxPoint(0, 0), 0, nullptr);
    Shape b(wxPoint(0, 0), 0, nullptr);
    // Shapes built with a null canvas serve as plain list entries here.
    ShapeList list{&a, &b, &a, nullptr, &b, nullptr};
    // Each later repeat goes, nulls included; the first occurrences keep their order.
    VelunarCanvas::RemoveDuplicates(list);
    EXPECT_EQ(list, (ShapeList{&a, &b, nullptr}));
}

TEST_F(CanvasTest, FindNearestHexTakesTheClosestSideWithinReach)
{
    // The hexagons are added by hand in an order that puts the farther one first, so list order
    // cannot decide the result.
    Hex* dragged = new Hex(wxPoint(500, 400), HEX_POINTY, m_canvas);
    const wxRect bounds = VelunarCanvas::GetPointsBounds(dragged->m_points);
    // A pointy neighbour whose facing side lies 30 to the right, a flat one whose corner lies 45 to the left,
    // and one far away.
    Hex* closest = new Hex(wxPoint(500 + bounds.width + 30, 400), HEX_POINTY, m_canvas);
    Hex* farther = new Hex(wxPoint(bounds.x - 45 - 100, 400), HEX_FLAT, m_canvas);
    Hex* away = new Hex(wxPoint(1500, 1500), HEX_POINTY, m_canvas);
    for (Shape* shape : {static_cast<Shape*>(farther), static_cast<Shape*>(dragged),
                         static_cast<Shape*>(away), static_cast<Shape*>(closest)})
        m_canvas->m_shapes.push_back(shape);
    AddShape(wxPoint(700, 400)); // a rectangle in between is not a hexagon

    // Within a reach of 50 the side 30 away wins over the corner 45 away; with a reach of 20
    // neither counts.
    EXPECT_EQ(m_canvas->FindNearestHex(dragged, 50), closest);
    EXPECT_EQ(m_canvas->FindNearestHex(dragged, 20), nullptr);
    // Nothing lies within 50 of the hexagon far away, and a null dragged element finds nothing.
    EXPECT_EQ(m_canvas->FindNearestHex(away, 50), nullptr);
    EXPECT_EQ(m_canvas->FindNearestHex(nullptr, 50), nullptr);

    // With five vertices the closer hexagon is passed over, so the one 45 away is now returned.
    closest->m_points.resize(5); // a broken vertex list has no sides to compare
    EXPECT_EQ(m_canvas->FindNearestHex(dragged, 50), farther);
}

} // namespace
