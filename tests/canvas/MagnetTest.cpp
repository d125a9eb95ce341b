// The hexagon magnet: which side a drag step picks, and the pull of a dragged hexagon onto a neighbour.
#include "shapes/Arrow.h"
#include "shapes/Hex.h"
#include "shapes/Shape.h"
#include "support/TestSupport.h"
#include "canvas/VelunarCanvas.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <cmath>

namespace
{

using testing_support::Pump;

// ---- Side from the drag direction

struct SideCase
{
    wxPoint step;
    int pointy;
    int flat;
};

TEST(MagnetSide, FromDragDirection)
{
    const SideCase cases[] = {
        {{10, 0}, 0, 0},    // right
        {{0, 10}, 1, 2},    // down (y grows downwards)
        {{-10, 0}, 3, 3},   // left
        {{0, -10}, 4, 5},   // up
        {{0, 0}, 0, 0},     // no motion
        {{10, 10}, 0, 1},   // 45 degrees
        {{-10, 10}, 2, 2},  // 135
        {{-10, -10}, 3, 4}, // 225
        {{10, -10}, 5, 5},  // 315
        // Just either side of the boundaries at 30, 60, 180, 300 and 330 degrees.
        {{1000, 576}, 0, 0},   // 29.94
        {{1000, 578}, 0, 1},   // 30.03
        {{1000, 1731}, 0, 1},  // 59.99
        {{1000, 1733}, 1, 1},  // 60.01
        {{-1000, 1}, 2, 3},    // 179.94
        {{-1000, -1}, 3, 3},   // 180.06
        {{1000, -1733}, 4, 5}, // 299.99
        {{1000, -1731}, 5, 5}, // 300.02
        {{1000, -578}, 5, 5},  // 329.97
        {{1000, -576}, 5, 0},  // 330.06
    };
    for (const SideCase& c : cases)
    {
        EXPECT_EQ(VelunarCanvas::HexSide(c.step), c.pointy) << c.step.x << "," << c.step.y;
        EXPECT_EQ(VelunarCanvas::FlatHexSide(c.step), c.flat) << c.step.x << "," << c.step.y;
    }
}

// ---- Snapping

class MagnetTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        m_window = new wxFrame(nullptr, wxID_ANY, "magnet", wxDefaultPosition, wxSize(800, 600));
        m_canvas = new VelunarCanvas(m_window);
        m_canvas->ApplyPreferences();
    }

    void TearDown() override
    {
        m_window->Destroy();
        Pump(10);
    }

    Hex* AddHex(const wxPoint& centre, int style)
    {
        Hex* hex = new Hex(centre, style, m_canvas);
        m_canvas->m_shapes.push_back(hex);
        return hex;
    }

    wxFrame* m_window = nullptr;
    VelunarCanvas* m_canvas = nullptr;
};

// Where a pointy hexagon dragged right (side 0, upper-left) sits flush against a neighbour at the origin: its
// vertex 1 on the neighbour's vertex 3.
const wxPoint kNeighbour(500, 400);
const wxPoint kFlushPointy = kNeighbour + wxPoint(86, 149);
// The outward direction of that side of the neighbour (its side 3, lower right), times the gap.
wxPoint Away(double gap)
{
    const double nx = 49.0, ny = 86.0, len = std::hypot(nx, ny);
    return wxPoint(int(std::lround(nx / len * gap)), int(std::lround(ny / len * gap)));
}

struct GapCase
{
    double gap;
    bool snaps;
};

TEST_F(MagnetTest, PointyHexagonSnapsWithinReachOnly)
{
    const GapCase cases[] = {{30, true}, {10, true}, {45, true}, {60, false}, {0, false}, {0.5, false}};
    for (const GapCase& c : cases)
    {
        m_canvas->DeleteElements(m_canvas->m_shapes);
        Hex* neighbour = AddHex(kNeighbour, HEX_POINTY);
        Hex* dragged = AddHex(kFlushPointy + Away(c.gap), HEX_POINTY);
        const std::vector<wxPoint> before = dragged->m_points;
        const int side = VelunarCanvas::HexSide(wxPoint(5, 0));
        ASSERT_EQ(side, 0);
        EXPECT_EQ(m_canvas->SnapToHex(dragged, side, 50.0), c.snaps) << "gap " << c.gap;
        if (c.snaps)
        {
            EXPECT_EQ(dragged->m_points[1], neighbour->m_points[3]) << "gap " << c.gap;
            EXPECT_EQ(dragged->m_points[0], neighbour->m_points[4]) << "gap " << c.gap;
            EXPECT_EQ(dragged->GetCenter(), kFlushPointy);
        }
        else
        {
            EXPECT_EQ(dragged->m_points, before) << "gap " << c.gap;
        }
    }
}

TEST_F(MagnetTest, FlatHexagonSnapsToFlatNeighbour)
{
    // Dragging left picks flat side 3 (vertex 3 to 4, lower right); it faces the neighbour's side 0.
    Hex* neighbour = AddHex(kNeighbour, HEX_FLAT);
    const wxPoint flush = kNeighbour - wxPoint(150, 86); // vertex 4 on the neighbour's vertex 0
    Hex* dragged = AddHex(flush - wxPoint(15, 26), HEX_FLAT);
    const int side = VelunarCanvas::FlatHexSide(wxPoint(-5, 0));
    ASSERT_EQ(side, 3);
    EXPECT_TRUE(m_canvas->SnapToFlatHex(dragged, side, 50.0));
    EXPECT_EQ(dragged->m_points[4], neighbour->m_points[0]);
    EXPECT_EQ(dragged->m_points[3], neighbour->m_points[1]);
    // Now touching: it stays where it is.
    const std::vector<wxPoint> snapped = dragged->m_points;
    EXPECT_FALSE(m_canvas->SnapToFlatHex(dragged, side, 50.0));
    EXPECT_EQ(dragged->m_points, snapped);
}

TEST_F(MagnetTest, HexagonOfTheOtherKindAnywhereStopsTheMagnet)
{
    AddHex(kNeighbour, HEX_POINTY);
    Hex* dragged = AddHex(kFlushPointy + Away(30), HEX_POINTY);
    AddHex(wxPoint(3000, 3000), HEX_FLAT);
    const std::vector<wxPoint> before = dragged->m_points;
    EXPECT_FALSE(m_canvas->SnapToHex(dragged, 0, 50.0));
    EXPECT_EQ(dragged->m_points, before);

    // And the reverse: a pointy hexagon far away keeps flat hexagons from snapping.
    m_canvas->DeleteElements(m_canvas->m_shapes);
    AddHex(wxPoint(-3000, -3000), HEX_POINTY);
    AddHex(kNeighbour, HEX_FLAT);
    Hex* flat = AddHex(kNeighbour - wxPoint(150, 86) - wxPoint(15, 26), HEX_FLAT);
    EXPECT_FALSE(m_canvas->SnapToFlatHex(flat, 3, 50.0));
}

TEST_F(MagnetTest, NearestOfTwoNeighboursWins)
{
    AddHex(kNeighbour, HEX_POINTY);
    Hex* dragged = AddHex(kFlushPointy + Away(40), HEX_POINTY);
    // A second neighbour whose facing side is nearer: 20 away in the same direction.
    const wxPoint second = kNeighbour + Away(60);
    Hex* nearer = AddHex(second, HEX_POINTY);
    EXPECT_TRUE(m_canvas->SnapToHex(dragged, 0, 50.0));
    EXPECT_EQ(dragged->m_points[1], nearer->m_points[3]);
}

TEST_F(MagnetTest, ArrowsFollowTheSnap)
{
    AddHex(kNeighbour, HEX_POINTY);
    Hex* dragged = AddHex(kFlushPointy + Away(30), HEX_POINTY);
    // Far away, but of the same kind: it takes no part in the snap.
    Hex* far = AddHex(wxPoint(1400, 1400), HEX_POINTY);
    Arrow* arrow = new Arrow(dragged, far, ARROW_STRAIGHT);
    arrow->m_canvas = m_canvas;
    m_canvas->m_arrows.push_back(arrow);
    const wxPoint tailBefore = arrow->m_tailPt;
    ASSERT_TRUE(m_canvas->SnapToHex(dragged, 0, 50.0));
    // The arrow was routed again from where the hexagon now is: the same as an arrow made there.
    Arrow fresh(dragged, far, ARROW_STRAIGHT);
    EXPECT_EQ(arrow->m_tailPt, fresh.m_tailPt);
    EXPECT_NE(arrow->m_tailPt, tailBefore);
    dragged->RemoveArrow(&fresh);
    far->RemoveArrow(&fresh);
}

TEST_F(MagnetTest, MalformedHexagonsAreSkipped)
{
    Hex* neighbour = AddHex(kNeighbour, HEX_POINTY);
    Hex* dragged = AddHex(kFlushPointy + Away(30), HEX_POINTY);

    // A neighbour read with too few vertices is passed over; the good one still pulls.
    Hex* broken = AddHex(kNeighbour + wxPoint(20, 20), HEX_POINTY);
    broken->m_points.resize(3);
    Hex* empty = AddHex(kNeighbour + wxPoint(40, 40), HEX_FLAT);
    empty->m_points.clear(); // would stop the magnet as a flat hexagon if it counted
    EXPECT_TRUE(m_canvas->SnapToHex(dragged, 0, 50.0));
    EXPECT_EQ(dragged->m_points[1], neighbour->m_points[3]);

    // A dragged hexagon with a broken list never moves, whatever its count.
    for (const std::size_t count : {std::size_t(0), std::size_t(1), std::size_t(5), std::size_t(7)})
    {
        Hex* bad = AddHex(kFlushPointy + Away(30), HEX_POINTY);
        bad->m_points.resize(count, wxPoint(600, 600));
        const wxRect rect = bad->m_rect;
        EXPECT_FALSE(m_canvas->SnapToHex(bad, 0, 50.0)) << count;
        EXPECT_EQ(bad->m_rect, rect);
    }
}

TEST_F(MagnetTest, NothingToSnapWithoutAHexagon)
{
    EXPECT_FALSE(m_canvas->SnapToHex(nullptr, 0, 50.0));
    EXPECT_FALSE(m_canvas->SnapToFlatHex(nullptr, 0, 50.0));
    Shape* rectangle = new Shape(kNeighbour, 0, m_canvas);
    m_canvas->m_shapes.push_back(rectangle);
    EXPECT_FALSE(m_canvas->SnapToHex(rectangle, 0, 50.0));
    Hex* dragged = AddHex(kFlushPointy + Away(30), HEX_POINTY);
    // A rectangle is no neighbour.
    EXPECT_FALSE(m_canvas->SnapToHex(dragged, 0, 50.0));
}

TEST_F(MagnetTest, FarCoordinatesDoNotOverflow)
{
    AddHex(wxPoint(2000000000, 2000000000), HEX_POINTY);
    Hex* dragged = AddHex(wxPoint(-2000000000, -2000000000), HEX_POINTY);
    EXPECT_FALSE(m_canvas->SnapToHex(dragged, 0, 50.0));
    EXPECT_FALSE(m_canvas->SnapToHex(dragged, 0, 1e300));
}

} // namespace
