// Arrow construction, attachment to its ends, the three kinds of route, the hidden rule, bounds, label
// rectangle and hit testing, on real rectangles.
#include "shapes/Arrow.h"
#include "shapes/Circle.h"
#include "shapes/Cluster.h"
#include "shapes/Hex.h"
#include "canvas/VelunarCanvas.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace
{

// The test's arrows live on the stack and die before the elements they join; an element must then not walk
// its list of arrows when it dies.
struct ForgetArrowsAndDelete
{
    void operator()(Shape* shape) const
    {
        // Clearing must come before the delete. The arrows are declared after the shapes they
        // join, so they are destroyed first, and by then every pointer left in this list is
        // dangling.
        shape->m_arrows.clear();
        delete shape;
    }
};
using ShapePtr = std::unique_ptr<Shape, ForgetArrowsAndDelete>;

// A rectangle element with exactly the given rectangle.
ShapePtr MakeRect(int x, int y, int w, int h)
{
    // The constructor gives the element a default rectangle around its point: for (0, 0) the
    // style-zero test relies on (-90, -67, 180, 135). SetRect then replaces it, so each test
    // controls the outline exactly.
    ShapePtr shape(new Shape(wxPoint(0, 0), 0, nullptr));
    shape->SetRect(x, y, w, h);
    return shape;
}

// Counts how often the arrow is listed in the element's arrow list. A result of 1 shows it is
// registered with no duplicates, which is what the re-routing tests rely on.
long CountIn(const Shape& shape, const Arrow* arrow)
{
    return std::count(shape.m_arrows.begin(), shape.m_arrows.end(), arrow);
}

// Edges are inclusive, so the right and bottom edges lie at x + w - 1 and y + h - 1. For (0, 0,
// 100, 100) the point (99, 50) is on the outline, while (100, 50) and the centre (50, 50) are not.
bool OnOutline(const wxRect& r, const wxPoint& p)
{
    const int right = r.x + r.width - 1;
    const int bottom = r.y + r.height - 1;
    const bool inX = p.x >= r.x && p.x <= right;
    const bool inY = p.y >= r.y && p.y <= bottom;
    return (inY && (p.x == r.x || p.x == right)) || (inX && (p.y == r.y || p.y == bottom));
}

// An arrow with no ends whose path is set by hand, for the parts that only read the path.
std::unique_ptr<Arrow> LooseArrow(int style, const wxPoint& tail, const wxPoint& head)
{
    // With no ends the arrow is never registered anywhere, and only the path fields are filled in.
    // Both middle route points take the integer midpoint: (250, 40) -> (50, 100) gives (150, 70),
    // and odd sums truncate.
    auto arrow = std::make_unique<Arrow>(nullptr, nullptr, style);
    arrow->m_tailPt = arrow->m_routePts[0] = tail;
    arrow->m_headPt = arrow->m_routePts[3] = head;
    arrow->m_routePts[1] = arrow->m_routePts[2] = wxPoint((tail.x + head.x) / 2, (tail.y + head.y) / 2);
    // The constructor leaves an arrow without ends hidden, as the defaults test shows. Clearing
    // the flag here lets drawing, bounds and hit tests see the path.
    arrow->m_isHidden = false;
    return arrow;
}

// Gives a real canvas for the one test that needs the canvas zoom when sizing the label.
class CanvasFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "arrows");
        // The canvas is a child of the frame, so destroying the frame in TearDown also takes the
        // canvas with it.
        m_canvas = new VelunarCanvas(m_frame);
        m_canvas->ApplyPreferences();
    }
    void TearDown() override { m_frame->Destroy(); }

    wxFrame* m_frame = nullptr;
    VelunarCanvas* m_canvas = nullptr;
};

} // namespace

// An arrow built without ends keeps only its defaults. The head length is 10 and the head angle is
// pi / 6, that is 30 degrees per side.
TEST(ArrowConstruction, DefaultsOfAnArrowWithoutEnds)
{
    Arrow arrow(nullptr, nullptr, ARROW_CURVE);
    EXPECT_EQ(arrow.m_objName, "ARROW");
    EXPECT_EQ(arrow.m_arrowStyle, ARROW_CURVE);
    EXPECT_EQ(arrow.m_font.GetPointSize(), 12);
    EXPECT_EQ(arrow.m_font.GetFamily(), wxFONTFAMILY_SWISS);
    EXPECT_TRUE(arrow.m_text.empty());
    EXPECT_TRUE(arrow.m_isVisible);
    EXPECT_TRUE(arrow.m_isHidden);
    EXPECT_EQ(arrow.m_canvas, nullptr);
    EXPECT_DOUBLE_EQ(arrow.m_headLength, 10.0);
    EXPECT_DOUBLE_EQ(arrow.m_headAngle, M_PI / 6);
    EXPECT_EQ(arrow.m_direction, 0);
    EXPECT_EQ(arrow.m_tailPt, wxPoint(0, 0));
    EXPECT_EQ(arrow.m_headPt, wxPoint(0, 0));
    // A hidden arrow reports no bounding rectangle, and the arrow starts out hidden because it has
    // no ends.
    EXPECT_EQ(arrow.GetBoundingRect(), nullptr);
}

TEST(ArrowConstruction, StraightBetweenSideBySideRectangles)
{
    // Two 100 x 100 squares with a 200 px gap between them, both centred on row 50, so the
    // straight route is horizontal.
    auto s = MakeRect(0, 0, 100, 100);
    auto t = MakeRect(300, 0, 100, 100);
    Arrow arrow(s.get(), t.get(), ARROW_STRAIGHT);

    EXPECT_FALSE(arrow.m_isHidden);
    EXPECT_EQ(arrow.m_tailPt, wxPoint(99, 50)); // on the source's right edge, x + w - 1
    EXPECT_EQ(arrow.m_headPt, wxPoint(300, 50));
    EXPECT_EQ(arrow.m_routePts[0], arrow.m_tailPt);
    // The middle points take the truncated midpoint of the two ends: (99 + 300) / 2 = 199.5, so
    // 199.
    EXPECT_EQ(arrow.m_routePts[1], wxPoint(199, 50));
    EXPECT_EQ(arrow.m_routePts[2], wxPoint(199, 50));
    EXPECT_EQ(arrow.m_routePts[3], arrow.m_headPt);
    // The span of the end points is inclusive: 300 - 99 + 1 = 202 wide, and 1 high because both
    // ends lie on row 50.
    EXPECT_EQ(arrow.m_rect, wxRect(99, 50, 202, 1));
    EXPECT_EQ(CountIn(*s, &arrow), 1);
    EXPECT_EQ(CountIn(*t, &arrow), 1);
    EXPECT_EQ(arrow.m_canvas, nullptr);
}

TEST(ArrowConstruction, DiagonalStraightArrowEndsOnBothOutlines)
{
    auto s = MakeRect(0, 0, 100, 100);
    auto t = MakeRect(400, 300, 120, 80);
    Arrow arrow(s.get(), t.get(), ARROW_STRAIGHT);
    EXPECT_FALSE(arrow.m_isHidden);
    EXPECT_TRUE(OnOutline(s->m_rect, arrow.m_tailPt)) << arrow.m_tailPt.x << "," << arrow.m_tailPt.y;
    EXPECT_TRUE(OnOutline(t->m_rect, arrow.m_headPt)) << arrow.m_headPt.x << "," << arrow.m_headPt.y;
}

// Style 0 comes only from files: routed like a straight arrow, but its rectangle is never refreshed, so it
// keeps what the end-point computation left: bottom-right moved to the tail, then origin moved to the head.
TEST(ArrowConstruction, StyleZeroRoutesStraightWithoutRefreshingItsRectangle)
{
    auto s = MakeRect(0, 0, 100, 100);
    auto t = MakeRect(300, 0, 100, 100);
    // Style zero follows the straight routing for the end points but skips the rectangle refresh.
    // The first rectangle (-90, -67, 180, 135) gets its bottom-right moved to the tail (99, 50),
    // which gives 190 x 118. Its origin then moves to the head (300, 50) with that size kept.
    Arrow arrow(s.get(), t.get(), 0);
    EXPECT_FALSE(arrow.m_isHidden);
    EXPECT_EQ(arrow.m_tailPt, wxPoint(99, 50));
    EXPECT_EQ(arrow.m_headPt, wxPoint(300, 50));
    // The arrow starts from the rectangle of an element built at (0, 0): (-90, -67, 180, 135).
    EXPECT_EQ(arrow.m_rect, wxRect(300, 50, 99 + 90 + 1, 50 + 67 + 1));
    const wxRect before = arrow.m_rect;
    // For style zero GetBoundingRect still returns a rectangle but leaves m_rect as it was.
    ASSERT_NE(arrow.GetBoundingRect(), nullptr);
    EXPECT_EQ(arrow.m_rect, before);
}

// An arrow from an element to itself is hidden in styles 0 to 4. It is still listed once in that
// element, and re-routing does not show it.
TEST(ArrowConstruction, SelfArrowIsHiddenInEveryStyle)
{
    for (int style : {0, 1, 2, 3, 4})
    {
        auto s = MakeRect(0, 0, 100, 100);
        Arrow arrow(s.get(), s.get(), style);
        EXPECT_TRUE(arrow.m_isHidden) << "style " << style;
        EXPECT_EQ(arrow.GetBoundingRect(), nullptr) << "style " << style;
        EXPECT_EQ(CountIn(*s, &arrow), 1) << "style " << style;
        arrow.UpdatePath();
        EXPECT_TRUE(arrow.m_isHidden) << "style " << style;
        // Unregisters the arrow before both it and the element go out of scope at the end of the
        // iteration.
        s->RemoveArrow(&arrow);
    }
}

// With one end missing nothing is registered and nothing is routed. Both end points stay at (0, 0)
// even after an explicit UpdatePath and ComputeEndPoints, and moving the live end adds nothing to
// its list.
TEST(ArrowConstruction, MissingEndHidesAndRegistersNothing)
{
    for (int style : {0, 1, 2, 3, 4})
    {
        auto s = MakeRect(0, 0, 100, 100);
        Arrow toNothing(s.get(), nullptr, style);
        Arrow fromNothing(nullptr, s.get(), style);
        for (Arrow* arrow : {&toNothing, &fromNothing})
        {
            EXPECT_TRUE(arrow->m_isHidden) << "style " << style;
            arrow->UpdatePath();
            arrow->ComputeEndPoints();
            EXPECT_TRUE(arrow->m_isHidden) << "style " << style;
            EXPECT_EQ(arrow->m_tailPt, wxPoint(0, 0)) << "style " << style;
            EXPECT_EQ(arrow->m_headPt, wxPoint(0, 0)) << "style " << style;
        }
        EXPECT_TRUE(s->m_arrows.empty()) << "style " << style;
        s->MoveBy(wxPoint(10, 10));
        EXPECT_TRUE(s->m_arrows.empty()) << "style " << style;
    }
}

// An end that dies first nulls the arrow's pointer to it; the surviving arrow is then hidden, never routed
// towards the dead end and never registered again with the other end.
TEST(ArrowConstruction, EndDestroyedWithoutCanvasLeavesAHiddenArrow)
{
    for (int style : {1, 2, 4})
    {
        // Released to a raw pointer so the source can be deleted part way through. The plain
        // delete bypasses ForgetArrowsAndDelete, so the element's own destruction handles its
        // arrows.
        Shape* source = MakeRect(0, 0, 100, 100).release();
        auto target = MakeRect(300, 0, 100, 100);
        Arrow arrow(source, target.get(), style);
        ASSERT_FALSE(arrow.m_isHidden) << "style " << style;
        const wxPoint head = arrow.m_headPt;

        // Deleting the source nulls the arrow's m_from and also removes the arrow from the
        // target's list, as the next checks show.
        delete source;
        EXPECT_EQ(arrow.m_from, nullptr) << "style " << style;
        EXPECT_EQ(arrow.m_to, target.get()) << "style " << style;
        EXPECT_TRUE(target->m_arrows.empty()) << "style " << style;

        // The target no longer lists the arrow, so moving it leaves the stored head point
        // unchanged.
        target->MoveBy(wxPoint(50, 0)); // no longer attached: nothing re-routes it
        arrow.UpdatePath();
        EXPECT_TRUE(arrow.m_isHidden) << "style " << style;
        EXPECT_EQ(arrow.m_headPt, head) << "style " << style;
        EXPECT_TRUE(target->m_arrows.empty()) << "style " << style;
        EXPECT_EQ(arrow.GetBoundingRect(), nullptr) << "style " << style;
    }
}

// Squares overlapping over (50, 50)-(99, 99) hide the arrow in every style, yet it stays listed in
// both ends.
TEST(ArrowRouting, OverlapHidesAndMovingApartShows)
{
    for (int style : {0, 1, 2, 3, 4})
    {
        auto s = MakeRect(0, 0, 100, 100);
        auto t = MakeRect(50, 50, 100, 100);
        Arrow arrow(s.get(), t.get(), style);
        EXPECT_TRUE(arrow.m_isHidden) << "style " << style;
        EXPECT_EQ(CountIn(*s, &arrow), 1) << "style " << style;
        EXPECT_EQ(CountIn(*t, &arrow), 1) << "style " << style;

        // MoveBy re-routes every arrow in the element's list straight away, so no explicit
        // UpdatePath is needed here.
        t->MoveBy(wxPoint(300, 0)); // the attached arrow follows at once
        EXPECT_FALSE(arrow.m_isHidden) << "style " << style;
        EXPECT_TRUE(OnOutline(s->m_rect, arrow.m_tailPt)) << "style " << style;
        EXPECT_TRUE(OnOutline(t->m_rect, arrow.m_headPt)) << "style " << style;

        t->MoveBy(wxPoint(-300, 0));
        EXPECT_TRUE(arrow.m_isHidden) << "style " << style;
        s->RemoveArrow(&arrow);
        t->RemoveArrow(&arrow);
    }
}

// Forty rounds of explicit re-routes and moves of both ends, in mixed directions, must never add a
// second registration.
TEST(ArrowRouting, ArrowIsListedOnceInEachEndAfterManyReroutes)
{
    for (int style : {0, 1, 2, 3, 4})
    {
        auto s = MakeRect(0, 0, 100, 100);
        auto t = MakeRect(300, 200, 100, 100);
        Arrow arrow(s.get(), t.get(), style);
        // The target shifts x by plus or minus 7 in turn while drifting down 3, and the source
        // drifts left 2 and down 0 to 2. This keeps the pair apart while it changes the direction
        // code now and then.
        for (int i = 0; i < 40; ++i)
        {
            arrow.UpdatePath();
            t->MoveBy(wxPoint(i % 2 ? 7 : -7, 3));
            s->MoveBy(wxPoint(-2, i % 3));
        }
        EXPECT_EQ(CountIn(*s, &arrow), 1) << "style " << style;
        EXPECT_EQ(CountIn(*t, &arrow), 1) << "style " << style;
        EXPECT_EQ(s->m_arrows.size(), 1u) << "style " << style;
        EXPECT_EQ(t->m_arrows.size(), 1u) << "style " << style;
        s->RemoveArrow(&arrow);
        t->RemoveArrow(&arrow);
    }
}

// The source is always (0, 0, 100, 100), centre (50, 50).
struct StairsCase
{
    const char* name;
    wxRect target;
    // The expected m_direction code after construction.
    int code;
    // The expected route points 1 and 2, the elbow's corners.
    wxPoint p1;
    wxPoint p2;
    // The expected m_rect right after construction, before any bounds refresh.
    wxRect rect;
};

// An empty fixture, needed only so TEST_P can take StairsCase parameters.
class StairsRoute : public ::testing::TestWithParam<StairsCase>
{
};

TEST_P(StairsRoute, ClassifiesRoutesAndBoundsTheGap)
{
    const StairsCase& c = GetParam();
    auto s = MakeRect(0, 0, 100, 100);
    auto t = MakeRect(c.target.x, c.target.y, c.target.width, c.target.height);
    Arrow arrow(s.get(), t.get(), ARROW_STAIRS);

    EXPECT_FALSE(arrow.m_isHidden);
    EXPECT_EQ(arrow.m_direction, c.code);
    EXPECT_EQ(arrow.m_routePts[1], c.p1);
    EXPECT_EQ(arrow.m_routePts[2], c.p2);
    EXPECT_EQ(arrow.m_rect, c.rect); // the gap rectangle, until the bounds are next refreshed
    EXPECT_EQ(arrow.m_tailPt, arrow.m_routePts[0]);
    EXPECT_EQ(arrow.m_headPt, arrow.m_routePts[3]);
    EXPECT_TRUE(OnOutline(s->m_rect, arrow.m_routePts[0]))
        << arrow.m_routePts[0].x << "," << arrow.m_routePts[0].y;
    EXPECT_TRUE(OnOutline(t->m_rect, arrow.m_routePts[3]))
        << arrow.m_routePts[3].x << "," << arrow.m_routePts[3].y;

    // The diagonal codes route an elbow: each leg is horizontal or vertical.
    const bool diagonal = c.code == 5 || c.code == 6 || c.code == 9 || c.code == 10;
    for (int i = 0; diagonal && i < 3; ++i)
    {
        const wxPoint& a = arrow.m_routePts[i];
        const wxPoint& b = arrow.m_routePts[i + 1];
        EXPECT_TRUE(a.x == b.x || a.y == b.y) << "leg " << i;
    }

    // Refreshing the bounds replaces the construction-time rectangle with the inclusive span of
    // all four route points, which the loop below recomputes.
    ASSERT_NE(arrow.GetBoundingRect(), nullptr);
    int minX = arrow.m_routePts[0].x, maxX = minX, minY = arrow.m_routePts[0].y, maxY = minY;
    for (const wxPoint& p : arrow.m_routePts)
    {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    EXPECT_EQ(arrow.m_rect, wxRect(minX, minY, maxX - minX + 1, maxY - minY + 1));
}

// For down_dx19 the centres are (50, 50) and (69, 250). The leg goes to x = (50 + 69) / 2 = 59 and
// row (99 + 200) / 2 = 149, the middle of the vertical gap. For down_dx20 the elbow runs from the
// source's centre column 50 down to row 150 and then across to the target's centre column 70.
INSTANTIATE_TEST_SUITE_P(
    Codes, StairsRoute,
    ::testing::Values(
        // dx 19: still vertical, the middle of the vertical gap; at 20 the route turns diagonal.
        StairsCase{"down_dx19", {19, 200, 100, 100}, 40, {59, 149}, {59, 149}, {48, 99, 24, 102}},
        StairsCase{"down_dx20", {20, 200, 100, 100}, 10, {50, 150}, {70, 150}, {50, 99, 21, 102}},
        StairsCase{"up_dxm19", {-19, -200, 100, 100}, 36, {40, -50}, {40, -50}, {48, -101, 5, 102}},
        StairsCase{"up_dxm20", {-20, -200, 100, 100}, 5, {50, -50}, {30, -50}, {30, -101, 21, 102}},
        StairsCase{"right_up_apart", {200, -200, 100, 100}, 6, {50, -50}, {250, -50}, {50, -101, 201, 102}},
        StairsCase{"left_down_apart", {-200, 200, 100, 100}, 9, {50, 150}, {-150, 150}, {-150, 99, 201, 102}},
        // Overlapping height ranges: the path leaves the side horizontally.
        StairsCase{"right_down_side", {200, 20, 100, 100}, 10, {150, 50}, {150, 70}, {99, 50, 102, 21}},
        StairsCase{"right_up_side", {200, -20, 100, 100}, 6, {150, 50}, {150, 30}, {99, 30, 102, 21}},
        StairsCase{"left_down_side", {-200, 20, 100, 100}, 9, {-50, 50}, {-50, 70}, {-101, 50, 102, 21}},
        StairsCase{"left_up_side", {-200, -20, 100, 100}, 5, {-50, 50}, {-50, 30}, {-101, 30, 102, 21}}),
    [](const ::testing::TestParamInfo<StairsCase>& p) { return std::string(p.param.name); });

// Vertical centre offsets under 20 keep the horizontal codes 18 (target to the right) and 17
// (target to the left). Both middle points sit at the truncated midpoint of the two ends.
TEST(ArrowRouting, StairsHorizontalCodesRunAlongTheCentreLine)
{
    struct Case
    {
        wxRect target;
        int code;
        wxRect rect;
    };
    const Case cases[] = {
        {{200, 19, 100, 100}, 18, {99, 48, 102, 5}},
        {{-200, -19, 100, 100}, 17, {-101, 29, 102, 24}},
    };
    for (const Case& c : cases)
    {
        auto s = MakeRect(0, 0, 100, 100);
        auto t = MakeRect(c.target.x, c.target.y, c.target.width, c.target.height);
        Arrow arrow(s.get(), t.get(), ARROW_STAIRS);
        EXPECT_FALSE(arrow.m_isHidden);
        EXPECT_EQ(arrow.m_direction, c.code);
        EXPECT_EQ(arrow.m_rect, c.rect);
        // For code 18 the tail is on the source's right edge 99 and the head on the target's left
        // edge 200. For code 17 the tail is on the source's left edge 0 and the head on the
        // target's right edge -200 + 100 - 1 = -101.
        EXPECT_EQ(arrow.m_routePts[0].x, c.code == 18 ? 99 : 0);
        EXPECT_EQ(arrow.m_routePts[3].x, c.code == 18 ? 200 : -101);
        const wxPoint mid((arrow.m_routePts[0].x + arrow.m_routePts[3].x) / 2,
                          (arrow.m_routePts[0].y + arrow.m_routePts[3].y) / 2);
        EXPECT_EQ(arrow.m_routePts[1], mid);
        EXPECT_EQ(arrow.m_routePts[2], mid);
    }
    // One more pixel of vertical offset makes it diagonal.
    auto s = MakeRect(0, 0, 100, 100);
    // The centre offset goes from (200, 69) to (200, 70), dy 20, and the code becomes 10.
    auto t = MakeRect(200, 20, 100, 100);
    Arrow arrow(s.get(), t.get(), ARROW_STAIRS);
    EXPECT_EQ(arrow.m_direction, 10);
}

// Target to the left, overlapping the source's height range, with an odd gap of 101 between the source's left
// side (301) and the target's right side (200): the target higher puts the vertical leg at 250, lower at 251.
TEST(ArrowRouting, StairsOddGapPutsCodeFiveOnePixelNearerTheTarget)
{
    // The source's left side is 301 and the targets' right side is 101 + 100 - 1 = 200. The
    // midpoint 250.5 lands on 250 for code 5 and on 251 for code 9.
    auto s = MakeRect(301, 0, 100, 100);
    auto higher = MakeRect(101, -20, 100, 100);
    auto lower = MakeRect(101, 20, 100, 100);
    Arrow up(s.get(), higher.get(), ARROW_STAIRS);
    Arrow down(s.get(), lower.get(), ARROW_STAIRS);

    EXPECT_EQ(up.m_direction, 5);
    EXPECT_EQ(down.m_direction, 9);
    EXPECT_EQ(up.m_routePts[1], wxPoint(250, 50));
    EXPECT_EQ(up.m_routePts[2], wxPoint(250, 30));
    EXPECT_EQ(down.m_routePts[1], wxPoint(251, 50));
    EXPECT_EQ(down.m_routePts[2], wxPoint(251, 70));
    // Both gap rectangles span x 200..301, which is 102 wide, and the 20 px vertical leg, which is
    // 21 high inclusive.
    EXPECT_EQ(up.m_rect, wxRect(200, 30, 102, 21));
    EXPECT_EQ(down.m_rect, wxRect(200, 50, 102, 21));
    EXPECT_EQ(up.m_tailPt, wxPoint(301, 50));
    EXPECT_EQ(up.m_headPt, wxPoint(200, 30));
    EXPECT_EQ(down.m_headPt, wxPoint(200, 70));
    s->RemoveArrow(&up);
    s->RemoveArrow(&down);
}

// Once the target is entirely above the source, the path leaves from the top instead of the side.
TEST(ArrowRouting, StairsLeavesFromTheTopOnceTheTargetIsAbove)
{
    // The target spans rows -50..49 and so shares the source's rows 0..99. Code 6 then leaves from
    // the source's right edge.
    auto s = MakeRect(0, 0, 100, 100);
    auto t = MakeRect(200, -50, 100, 100);
    Arrow arrow(s.get(), t.get(), ARROW_STAIRS);
    ASSERT_EQ(arrow.m_direction, 6);
    EXPECT_EQ(arrow.m_tailPt.x, 99);

    // The target now spans rows -110..-11. The tail moves to the top centre (50, 0) and the head
    // to the target's bottom centre (250, -11). The elbow row is (0 + -11) / 2 = -5.5, truncated
    // toward zero to -5.
    t->MoveBy(wxPoint(0, -60)); // bottom now at -11, above the source's top
    EXPECT_EQ(arrow.m_direction, 6);
    EXPECT_EQ(arrow.m_tailPt, wxPoint(50, 0));
    EXPECT_EQ(arrow.m_headPt, wxPoint(250, -11));
    EXPECT_EQ(arrow.m_routePts[1], wxPoint(50, -5));
    EXPECT_FALSE(arrow.m_isHidden);
}

// Centres closer than 20 px in both directions leave no room for an elbow: the route is kept as it was and
// the arrow is not shown for that re-route, even though the two elements do not overlap.
TEST(ArrowRouting, StairsDeadZoneKeepsTheRouteAndStaysHidden)
{
    // Centres (2, 2) and (102, 2) give dx 100 and dy 0, so the route takes horizontal code 18.
    auto s = MakeRect(0, 0, 5, 5);
    auto t = MakeRect(100, 0, 5, 5);
    Arrow arrow(s.get(), t.get(), ARROW_STAIRS);
    ASSERT_FALSE(arrow.m_isHidden);
    ASSERT_EQ(arrow.m_direction, 18);
    wxPoint before[4];
    std::copy(arrow.m_routePts, arrow.m_routePts + 4, before);

    // After the move the target's centre is at 17, so dx is 15 and dy is 0, both under 20. The
    // direction falls to 0, the arrow is hidden, and the four route points are left untouched.
    t->MoveBy(wxPoint(-85, 0)); // centres (2, 2) and (17, 2): apart, but within the dead zone
    EXPECT_TRUE(arrow.m_isHidden);
    EXPECT_EQ(arrow.m_direction, 0);
    EXPECT_TRUE(std::equal(before, before + 4, arrow.m_routePts));
    EXPECT_EQ(arrow.GetBoundingRect(), nullptr);
    arrow.UpdatePath();
    EXPECT_TRUE(arrow.m_isHidden);

    t->MoveBy(wxPoint(1, 0)); // dx 16
    EXPECT_TRUE(arrow.m_isHidden);
    // dx reaches 20 again, which is the first offset that is routed.
    t->MoveBy(wxPoint(4, 0)); // dx 20: routed again
    EXPECT_FALSE(arrow.m_isHidden);
    EXPECT_EQ(arrow.m_direction, 18);

    // Created inside the dead zone: hidden from the start.
    auto u = MakeRect(10, 10, 5, 5);
    // The centres (2, 2) and (12, 12) are 10 apart both ways. The arrow is hidden from
    // construction, but it is still registered with both ends and so must be removed by hand.
    Arrow close(s.get(), u.get(), ARROW_STAIRS);
    EXPECT_TRUE(close.m_isHidden);
    EXPECT_EQ(CountIn(*u, &close), 1);
    u->RemoveArrow(&close);
    s->RemoveArrow(&close);
}

// For each kind of element, moving it must leave every attached arrow, whether it leaves or enters
// the element, on the same route a newly built arrow would take.
TEST(ArrowRouting, MovingAnElementReroutesEveryArrowAttachedToIt)
{
    struct Kind
    {
        const char* name;
        std::function<Shape*(const wxPoint&)> make;
    };
    const Kind kinds[] = {
        {"rectangle", [](const wxPoint& c) { return new Shape(c, 0, nullptr); }},
        {"hexagon", [](const wxPoint& c) { return new Hex(c, HEX_POINTY, nullptr); }},
        {"flat hexagon", [](const wxPoint& c) { return new Hex(c, HEX_FLAT, nullptr); }},
        {"circle", [](const wxPoint& c) { return new Circle(c, nullptr); }},
        {"cluster",
         [](const wxPoint& c)
         {
             // Init runs before SetRect, and the cluster is then given a 300 x 200 rectangle
             // centred on its point.
             auto* cluster = new Cluster(c, CLUSTER_RECTANGLE, nullptr);
             cluster->Init();
             cluster->SetRect(c.x - 150, c.y - 100, 300, 200);
             return cluster;
         }},
    };
    for (const Kind& kind : kinds)
    {
        SCOPED_TRACE(kind.name);
        // The element at (800, 600) has one plain rectangle on each side: west, east, north and
        // south, each 500 px or more away.
        ShapePtr centre(kind.make(wxPoint(800, 600)));
        ShapePtr west = MakeRect(200, 550, 100, 100), east = MakeRect(1300, 550, 100, 100);
        ShapePtr north = MakeRect(750, 100, 100, 100), south = MakeRect(750, 1100, 100, 100);
        // Four arrows of three styles, two leaving the element and two entering it.
        std::vector<std::unique_ptr<Arrow>> arrows;
        arrows.push_back(std::make_unique<Arrow>(west.get(), centre.get(), ARROW_STRAIGHT));
        arrows.push_back(std::make_unique<Arrow>(centre.get(), east.get(), ARROW_STAIRS));
        arrows.push_back(std::make_unique<Arrow>(north.get(), centre.get(), ARROW_CURVE));
        arrows.push_back(std::make_unique<Arrow>(centre.get(), south.get(), ARROW_STAIRS));
        ASSERT_EQ(centre->m_arrows.size(), 4u);

        // The three moves add up, so each check is made against the element's current place.
        for (const wxPoint& step : {wxPoint(37, -23), wxPoint(-120, 80), wxPoint(0, 45)})
        {
            centre->MoveBy(step);
            for (const auto& arrow : arrows)
            {
                SCOPED_TRACE(testing::Message()
                             << "style " << arrow->m_arrowStyle << " after " << step.x << "," << step.y);
                // Exactly the route a new arrow between the same two elements takes.
                Arrow fresh(arrow->m_from, arrow->m_to, arrow->m_arrowStyle);
                EXPECT_EQ(arrow->m_isHidden, fresh.m_isHidden);
                EXPECT_EQ(arrow->m_tailPt, fresh.m_tailPt);
                EXPECT_EQ(arrow->m_headPt, fresh.m_headPt);
                EXPECT_TRUE(std::equal(fresh.m_routePts, fresh.m_routePts + 4, arrow->m_routePts));
                // The fresh arrow registered itself with both ends. It must leave their lists
                // before it dies at the end of this iteration, or a later MoveBy would reach a
                // destroyed arrow.
                fresh.m_from->RemoveArrow(&fresh);
                fresh.m_to->RemoveArrow(&fresh);
            }
        }
        for (const auto& arrow : arrows)
        {
            arrow->m_from->RemoveArrow(arrow.get());
            arrow->m_to->RemoveArrow(arrow.get());
        }
    }
}

// For the stairs style an overlap hides the arrow but keeps the direction, route points and end
// points from the last good route.
TEST(ArrowRouting, StairsKeepsItsPreviousPointsWhileItsElementsOverlap)
{
    auto s = MakeRect(0, 0, 100, 100);
    auto t = MakeRect(300, 40, 100, 100);
    Arrow arrow(s.get(), t.get(), ARROW_STAIRS);
    ASSERT_FALSE(arrow.m_isHidden);
    const int direction = arrow.m_direction;
    wxPoint before[4];
    std::copy(arrow.m_routePts, arrow.m_routePts + 4, before);
    const wxPoint tail = arrow.m_tailPt, head = arrow.m_headPt;

    // Each step leaves the target over the source's old exit point, so the two overlap along the arrow.
    const wxPoint steps[] = {{-250, 0}, {10, 0}, {0, -30}, {-20, 25}, {15, 15}};
    for (const wxPoint& step : steps)
    {
        SCOPED_TRACE(testing::Message()
                     << "target at " << t->m_rect.x + step.x << "," << t->m_rect.y + step.y);
        t->MoveBy(step);
        ASSERT_TRUE(t->m_rect.Intersects(s->m_rect));
        EXPECT_TRUE(arrow.m_isHidden);
        EXPECT_TRUE(std::equal(before, before + 4, arrow.m_routePts));
        EXPECT_EQ(arrow.m_tailPt, tail);
        EXPECT_EQ(arrow.m_headPt, head);
        // A zero move of the source also re-routes its arrows, and it too must leave the stored
        // route alone.
        s->MoveBy(wxPoint(0, 0));
        EXPECT_TRUE(std::equal(before, before + 4, arrow.m_routePts));
    }

    // Apart again: routed anew.
    t->MoveBy(wxPoint(400, 200));
    EXPECT_FALSE(arrow.m_isHidden);
    EXPECT_NE(arrow.m_direction, 0);
    EXPECT_FALSE(std::equal(before, before + 4, arrow.m_routePts));
    EXPECT_TRUE(OnOutline(s->m_rect, arrow.m_tailPt));
    EXPECT_TRUE(OnOutline(t->m_rect, arrow.m_headPt));
    (void)direction;
    s->RemoveArrow(&arrow);
    t->RemoveArrow(&arrow);
}

// ClassifyDirection alone, called on straight arrows, gives the same codes as stairs routing. The
// case with the target at (-200, 0) has dy 0 and gives code 17.
TEST(ArrowRouting, ClassifyDirectionMatchesTheStairsRouting)
{
    struct Case
    {
        wxRect target;
        int code;
    };
    const Case cases[] = {{{19, 200, 100, 100}, 40}, {{-19, -200, 100, 100}, 36}, {{200, 19, 100, 100}, 18},
                          {{-200, 0, 100, 100}, 17}, {{20, -200, 100, 100}, 6},   {{-20, -200, 100, 100}, 5},
                          {{-20, 200, 100, 100}, 9}, {{20, 200, 100, 100}, 10}};
    for (const Case& c : cases)
    {
        auto s = MakeRect(0, 0, 100, 100);
        auto t = MakeRect(c.target.x, c.target.y, c.target.width, c.target.height);
        Arrow arrow(s.get(), t.get(), ARROW_STRAIGHT);
        arrow.ClassifyDirection();
        EXPECT_EQ(arrow.m_direction, c.code);
        EXPECT_FALSE(arrow.m_isHidden);
        s->RemoveArrow(&arrow);
        t->RemoveArrow(&arrow);
    }
    // The centres (2, 2) and (21, 21) are 19 apart both ways. The squares do not overlap, so the
    // straight arrow is shown at first, but classifying puts it in the dead zone, which clears the
    // code to 0 and hides it.
    auto s = MakeRect(0, 0, 5, 5);
    auto t = MakeRect(19, 19, 5, 5);
    Arrow arrow(s.get(), t.get(), ARROW_STRAIGHT);
    ASSERT_FALSE(arrow.m_isHidden);
    arrow.ClassifyDirection();
    EXPECT_EQ(arrow.m_direction, 0);
    EXPECT_TRUE(arrow.m_isHidden);
    s->RemoveArrow(&arrow);
    t->RemoveArrow(&arrow);
}

TEST(ArrowEndPoints, FindHeadAndTailOnLiveEnds)
{
    auto s = MakeRect(0, 0, 100, 100);
    auto t = MakeRect(300, 0, 100, 100);
    Arrow arrow(s.get(), t.get(), ARROW_STRAIGHT);
    EXPECT_EQ(arrow.FindHeadPt(), wxPoint(300, 50));
    EXPECT_EQ(arrow.FindTailPt(), wxPoint(99, 50));

    // A stored point inside the element gives no crossing: the arrow rectangle's corner is tried next, then
    // the centre.
    arrow.m_tailPt = wxPoint(350, 50);
    // The stored tail lies inside the target, so the line to the target's centre (350, 50) never
    // crosses the outline. The rectangle's corner (350, 200) is tried next, and that line crosses
    // the bottom edge at (350, 99).
    arrow.m_rect = wxRect(0, 0, 351, 201);
    EXPECT_EQ(arrow.FindHeadPt(), wxPoint(350, 99));
    // This time the corner (329, 59) is itself inside the target and gives no crossing either, so
    // the centre (350, 50) is returned.
    arrow.m_rect = wxRect(0, 0, 330, 60);
    EXPECT_EQ(arrow.FindHeadPt(), wxPoint(350, 50));
}

// With the end gone the stored point is used; 65535 marks a point never computed, replaced by a corner of the
// normalised arrow rectangle. No assertion fires for either.
TEST(ArrowEndPoints, StoredPointsAndTheUnsetMarkerWithoutEnds)
{
    Arrow arrow(nullptr, nullptr, ARROW_STRAIGHT);
    arrow.m_rect = wxRect(10, 20, -5, 30); // normalised: (4, 20, 7, 30)
    arrow.m_headPt = wxPoint(12000, 13000);
    arrow.m_tailPt = wxPoint(-3, 11000);
    EXPECT_EQ(arrow.FindHeadPt(), wxPoint(12000, 13000));
    EXPECT_EQ(arrow.FindTailPt(), wxPoint(-3, 11000));

    // Corners of the normalised rectangle (4, 20, 7, 30): the head takes the inclusive
    // bottom-right (10, 49) and the tail takes the top-left (4, 20). m_rect itself is left as it
    // was.
    arrow.m_headPt = wxPoint(65535, 5);
    arrow.m_tailPt = wxPoint(3, 65535);
    EXPECT_EQ(arrow.FindHeadPt(), wxPoint(10, 49));
    EXPECT_EQ(arrow.FindTailPt(), wxPoint(4, 20));
    EXPECT_EQ(arrow.m_rect, wxRect(10, 20, -5, 30));
}

TEST(ArrowHidden, UpdateHiddenFollowsTheEnds)
{
    auto s = MakeRect(0, 0, 100, 100);
    auto t = MakeRect(300, 0, 100, 100);
    Arrow arrow(s.get(), t.get(), ARROW_STRAIGHT);
    ASSERT_FALSE(arrow.m_isHidden);

    // UpdateHidden only re-checks the flag: it never routes the arrow and never touches the end
    // points.
    t->m_isDeleted = true; // an end being destroyed counts as missing
    arrow.UpdateHidden();
    EXPECT_TRUE(arrow.m_isHidden);
    t->m_isDeleted = false;
    arrow.UpdateHidden();
    EXPECT_FALSE(arrow.m_isHidden);

    // Overlap along the arrow, without re-routing: the stored points are now inside the other element.
    s->m_rect = wxRect(0, 0, 350, 100);
    arrow.UpdateHidden();
    EXPECT_TRUE(arrow.m_isHidden);
    s->RemoveArrow(&arrow);
    t->RemoveArrow(&arrow);
}

TEST(ArrowBounds, SpanOfThePathPerStyle)
{
    auto straight = LooseArrow(ARROW_STRAIGHT, wxPoint(250, 40), wxPoint(50, 100));
    ASSERT_NE(straight->GetBoundingRect(), nullptr);
    // A straight arrow spans only its two ends: x 50..250 gives 201 and y 40..100 gives 61.
    EXPECT_EQ(straight->m_rect, wxRect(50, 40, 201, 61));

    for (int style : {ARROW_STAIRS, ARROW_CURVE_CHORD, ARROW_CURVE})
    {
        auto arrow = LooseArrow(style, wxPoint(0, 0), wxPoint(100, 50));
        // The middle points are set outside the ends, so the expected span comes only from them: x
        // -20..130 gives 151 and y -10..70 gives 81.
        arrow->m_routePts[1] = wxPoint(-20, 70);
        arrow->m_routePts[2] = wxPoint(130, -10);
        ASSERT_EQ(arrow->GetBoundingRect(), &arrow->m_rect);
        EXPECT_EQ(arrow->m_rect, wxRect(-20, -10, 151, 81)) << "style " << style;
    }

    // For an unknown style GetBoundingRect returns a rectangle but leaves m_rect unchanged, as it
    // does for style zero.
    auto other = LooseArrow(7, wxPoint(0, 0), wxPoint(100, 50));
    other->m_rect = wxRect(1, 2, 3, 4);
    ASSERT_NE(other->GetBoundingRect(), nullptr);
    EXPECT_EQ(other->m_rect, wxRect(1, 2, 3, 4));

    auto hidden = LooseArrow(ARROW_STRAIGHT, wxPoint(0, 0), wxPoint(100, 50));
    hidden->m_isHidden = true;
    hidden->m_rect = wxRect(1, 2, 3, 4);
    EXPECT_EQ(hidden->GetBoundingRect(), nullptr);
    EXPECT_EQ(hidden->m_rect, wxRect(1, 2, 3, 4));
}

// The control point is the chord's midpoint pushed the given distance to the left of the travel
// direction. For travel to the right on screen this means upward, toward negative y.
TEST(ArrowCurve, ControlPointBulgesLeftOfTheTravelDirection)
{
    auto arrow = LooseArrow(ARROW_CURVE, wxPoint(0, 0), wxPoint(200, 0));
    EXPECT_EQ(arrow->QuadControlPoint(100), wxPoint(100, -100));
    const PointD k = arrow->QuadControlPointF(100.0);
    EXPECT_DOUBLE_EQ(k.x, 100.0);
    EXPECT_DOUBLE_EQ(k.y, -100.0);
    // The quadratic at t = 0.5 is 0.25 * tail + 0.5 * control + 0.25 * head. For y that is 0.5 *
    // -100 = -50, half the control point's offset.
    const PointD apex = arrow->CurvePoint(0.5);
    EXPECT_DOUBLE_EQ(apex.x, 100.0);
    EXPECT_DOUBLE_EQ(apex.y, -50.0);

    auto reversed = LooseArrow(ARROW_CURVE, wxPoint(200, 0), wxPoint(0, 0));
    EXPECT_EQ(reversed->QuadControlPoint(100), wxPoint(100, 100));
    EXPECT_DOUBLE_EQ(reversed->CurvePoint(0.5).y, 50.0);

    auto vertical = LooseArrow(ARROW_CURVE, wxPoint(0, 0), wxPoint(0, 100));
    EXPECT_EQ(vertical->QuadControlPoint(100), wxPoint(100, 50));

    // The chord (3, 4) has length 5 and unit (0.6, 0.8), so its left normal times 10 is (8, -6).
    // Added to the midpoint (1.5, 2) this gives (9.5, -4).
    auto diagonal = LooseArrow(ARROW_CURVE, wxPoint(0, 0), wxPoint(3, 4));
    const PointD kd = diagonal->QuadControlPointF(10.0);
    EXPECT_DOUBLE_EQ(kd.x, 1.5 + 8.0);
    EXPECT_DOUBLE_EQ(kd.y, 2.0 - 6.0);
    EXPECT_EQ(diagonal->QuadControlPoint(10), wxPoint(9, -4)); // truncated toward zero

    // A chord of no length has no normal, and the control point stays on the point itself.
    auto point = LooseArrow(ARROW_CURVE, wxPoint(7, 9), wxPoint(7, 9));
    const PointD kp = point->QuadControlPointF(100.0);
    EXPECT_DOUBLE_EQ(kp.x, 7.0);
    EXPECT_DOUBLE_EQ(kp.y, 9.0);
}

// The distance is clamped to the segment's ends. (-3, 4) is measured to a at (0, 0) and (13, -4)
// to b at (10, 0), both 5. A segment of no length measures to its single point.
TEST(ArrowCurve, PointToSegmentDistanceClamps)
{
    const PointD a{0, 0}, b{10, 0};
    EXPECT_DOUBLE_EQ(Arrow::PointToSegmentDistance({5, 3}, a, b), 3.0);
    EXPECT_DOUBLE_EQ(Arrow::PointToSegmentDistance({-3, 4}, a, b), 5.0);
    EXPECT_DOUBLE_EQ(Arrow::PointToSegmentDistance({13, -4}, a, b), 5.0);
    EXPECT_DOUBLE_EQ(Arrow::PointToSegmentDistance({3, 4}, a, a), 5.0);
    EXPECT_DOUBLE_EQ(Arrow::PointToSegmentDistance({1e6, 0}, {-1e6, 0}, {1e6, 0}), 0.0);
}

TEST(ArrowHitTest, PerStyle)
{
    struct Probe
    {
        wxPoint pt;
        bool hit;
    };
    struct Case
    {
        int style;
        std::vector<Probe> probes;
    };
    // Path (0, 0) -> (200, 0); the curve's apex is (100, -50).
    const Case cases[] = {
        {ARROW_STRAIGHT,
         {{{100, 3}, true}, {{100, 4}, false}, {{203, 0}, true}, {{204, 0}, false}, {{100, -50}, false}}},
        {0, {{{100, -3}, true}, {{100, -4}, false}}},
        {ARROW_CURVE_CHORD, {{{100, 0}, true}, {{100, -50}, false}}},
        {ARROW_CURVE,
         {{{100, -50}, true},
          {{100, -45}, true},
          {{100, -44}, false},
          {{100, 0}, false},
          {{0, 0}, true},
          {{200, 0}, true},
          {{50, -38}, true},
          {{206, 0}, false}}},
    };
    for (const Case& c : cases)
    {
        auto arrow = LooseArrow(c.style, wxPoint(0, 0), wxPoint(200, 0));
        for (const Probe& p : c.probes)
            EXPECT_EQ(arrow->HitTest(p.pt), p.hit)
                << "style " << c.style << " at " << p.pt.x << "," << p.pt.y;

        // The hidden flag is not looked at; visibility is.
        arrow->m_isHidden = true;
        // Only the first probe of each case is re-checked, with the hidden flag set and then with
        // visibility turned off.
        EXPECT_EQ(arrow->HitTest(c.probes.front().pt), c.probes.front().hit) << "style " << c.style;
        arrow->m_isVisible = false;
        EXPECT_FALSE(arrow->HitTest(c.probes.front().pt)) << "style " << c.style;
    }

    // Stairs: every leg of the elbow, nothing in between.
    auto stairs = LooseArrow(ARROW_STAIRS, wxPoint(0, 0), wxPoint(200, 100));
    stairs->m_routePts[1] = wxPoint(100, 0);
    stairs->m_routePts[2] = wxPoint(100, 100);
    // Each probe is 3 px off one of the three legs: the first horizontal leg, the vertical leg at
    // x 100, and the last leg at y 100.
    EXPECT_TRUE(stairs->HitTest(wxPoint(50, 3)));
    EXPECT_TRUE(stairs->HitTest(wxPoint(97, 50)));
    EXPECT_TRUE(stairs->HitTest(wxPoint(150, 103)));
    EXPECT_FALSE(stairs->HitTest(wxPoint(50, 50)));  // on the straight chord, away from the elbow
    EXPECT_FALSE(stairs->HitTest(wxPoint(150, 50))); // likewise
    // The probe is 4 px below the last leg, just beyond the 3 px tolerance.
    EXPECT_FALSE(stairs->HitTest(wxPoint(100, 104)));
}

// The label rectangle is the text width plus 200 wide and one text line high. It sits directly
// above the anchor, ending on the row just above it. The anchor is the apex for curves, the path
// midpoint for straight arrows and the middle segment's midpoint for stairs.
TEST(ArrowTextRect, AnchorsPerStyleWithoutCanvas)
{
    const wxString text = "Label";
    {
        auto arrow = LooseArrow(ARROW_CURVE, wxPoint(0, 0), wxPoint(200, 0));
        arrow->m_text = text;
        const wxSize size = arrow->MeasureText(text, 12);
        arrow->CalcTextRect();
        const int w = size.x + 200;
        // The curve's anchor is its apex (100, -50), computed from the control point as in the
        // curve tests.
        EXPECT_EQ(arrow->m_textRect, wxRect(100 - w / 2, -50 - size.y, w, size.y));
    }
    {
        auto arrow = LooseArrow(ARROW_STRAIGHT, wxPoint(-5, 10), wxPoint(0, 20));
        arrow->m_text = text;
        const wxSize size = arrow->MeasureText(text, 12);
        arrow->CalcTextRect();
        const int w = size.x + 200;
        // The straight anchor is the midpoint (-2.5, 15), and the x is truncated toward zero to
        // -2.
        EXPECT_EQ(arrow->m_textRect, wxRect(-2 - w / 2, 15 - size.y, w, size.y)); // -2.5 truncates to -2
    }
    {
        auto arrow = LooseArrow(ARROW_STAIRS, wxPoint(0, 0), wxPoint(300, 300));
        arrow->m_routePts[1] = wxPoint(0, 151);
        arrow->m_routePts[2] = wxPoint(300, 151);
        arrow->m_text = text;
        const wxSize size = arrow->MeasureText(text, 12);
        arrow->CalcTextRect();
        const int w = size.x + 200;
        // The stairs anchor is the midpoint of the route points 1 and 2, which is (150, 151).
        EXPECT_EQ(arrow->m_textRect, wxRect(150 - w / 2, 151 - size.y, w, size.y));
    }
    {
        auto arrow = LooseArrow(0, wxPoint(0, 0), wxPoint(300, 300));
        arrow->m_text = text;
        arrow->m_textRect = wxRect(1, 2, 3, 4);
        arrow->CalcTextRect();
        // For style zero the label rectangle is not recomputed at all.
        EXPECT_EQ(arrow->m_textRect, wxRect(1, 2, 3, 4));
    }
}

TEST_F(CanvasFixture, TextRectScalesWithTheCanvasZoom)
{
    auto arrow = LooseArrow(ARROW_CURVE_CHORD, wxPoint(0, 0), wxPoint(200, 0));
    arrow->m_text = "Label";
    arrow->CalcTextRect();
    const wxRect unzoomed = arrow->m_textRect;

    // With a canvas attached the text is measured at 12 times the zoom, 24 points here, while the
    // anchor stays in unzoomed coordinates.
    arrow->m_canvas = m_canvas;
    m_canvas->m_zoom = 2.0;
    arrow->CalcTextRect();
    const wxSize size = arrow->MeasureText("Label", 24);
    EXPECT_EQ(arrow->m_textRect.GetSize(), wxSize(size.x + 200, size.y));
    // The rectangle starts at -50 - h and is h high, so its inclusive bottom is -51.
    EXPECT_EQ(arrow->m_textRect.GetBottom(), -51); // the rectangle ends on the anchor's row
    EXPECT_GT(arrow->m_textRect.height, unzoomed.height);

    // Setting the zoom back to 1 reproduces the rectangle measured without a canvas.
    m_canvas->m_zoom = 1.0;
    arrow->CalcTextRect();
    EXPECT_EQ(arrow->m_textRect, unzoomed);
}
