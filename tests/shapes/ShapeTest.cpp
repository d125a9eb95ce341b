// The rectangle element: construction defaults, rectangle normalisation, hit tests, outline crossings,
// moving, copying, arrow bookkeeping and what happens to attached arrows when an element dies.
#include "shapes/Arrow.h"
#include "shapes/Shape.h"
#include "canvas/VelunarCanvas.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace
{

// Attaches a new arrow to both ends, as routing does; repeating it is harmless because AddArrow keeps one
// entry.
Arrow* Connect(Shape* from, Shape* to, int style = ARROW_STRAIGHT)
{
    // The arrow is allocated here and the caller owns it: canvas tests hand it to the canvas's
    // list, the others wrap it in OwnedArrow. A null end is skipped, so an arrow can start with
    // one end missing.
    auto* arrow = new Arrow(from, to, style);
    if (from)
        from->AddArrow(arrow);
    if (to)
        to->AddArrow(arrow);
    return arrow;
}

// An arrow owned by a test without a canvas; as for every direct deletion, it leaves its ends' lists first.
struct ArrowDeleter
{
    void operator()(Arrow* arrow) const
    {
        // For a self-arrow both ends are the same shape, so the second RemoveArrow finds nothing
        // left to remove. Ends already nulled by a dying shape are skipped.
        for (Shape* end : {arrow->m_from, arrow->m_to})
        {
            if (end)
                end->RemoveArrow(arrow);
        }
        delete arrow;
    }
};
using OwnedArrow = std::unique_ptr<Arrow, ArrowDeleter>;

bool Holds(const Shape& shape, const Arrow* arrow)
{
    // Checks for exactly one occurrence, so it fails when the arrow is missing and also when it
    // was added twice.
    return std::count(shape.m_arrows.begin(), shape.m_arrows.end(), arrow) == 1;
}

class CanvasFixture : public ::testing::Test
{
protected:
    // Shapes declared in a test body are destroyed when that body ends, before TearDown runs.
    // Their destructors therefore still find the canvas alive when they delete arrows through it.
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "shapes");
        m_canvas = new VelunarCanvas(m_frame);
        m_canvas->ApplyPreferences();
    }
    // Only the frame is destroyed explicitly; the canvas is its child window.
    void TearDown() override { m_frame->Destroy(); }

    // An arrow as the canvas's creators make it: attached, owned by the canvas.
    Arrow* AddCanvasArrow(Shape* from, Shape* to)
    {
        // Setting m_canvas and listing the arrow on the canvas is what lets a dying shape delete
        // this arrow through the canvas in the destruction tests.
        Arrow* arrow = Connect(from, to);
        arrow->m_canvas = m_canvas;
        m_canvas->m_arrows.push_back(arrow);
        return arrow;
    }

    wxFrame* m_frame = nullptr;
    VelunarCanvas* m_canvas = nullptr;
};

// ---------------------------------------------------------------------------------------------------------------
// Construction

TEST(ShapeConstruction, DefaultsWithoutCanvas)
{
    // The default 180 by 135 rectangle is centred on the position: 500 - 90 = 410 and 400 - 67 =
    // 333, where half of 135 truncates to 67. The anchor starts at the rectangle's top-left
    // corner.
    const Shape shape(wxPoint(500, 400), 2, nullptr);
    EXPECT_EQ(shape.m_rect, wxRect(410, 333, 180, 135));
    EXPECT_EQ(shape.m_anchor, wxPoint(410, 333));
    EXPECT_EQ(shape.m_style, 2);
    EXPECT_EQ(shape.m_fillColor, *wxCYAN);
    EXPECT_EQ(shape.m_textColor, *wxBLACK);
    // An invalid colour means no pen colour has been set.
    EXPECT_FALSE(shape.m_penColor.IsOk());
    EXPECT_EQ(shape.m_fontSize, 12);
    EXPECT_EQ(shape.m_numberFontSize, 12);
    EXPECT_EQ(shape.m_objName, "RECTANGLE");
    EXPECT_EQ(shape.m_font, *wxSWISS_FONT);
    EXPECT_EQ(shape.m_penWidth, 1);
    EXPECT_EQ(shape.m_textRect, wxRect(0, 0, 0, 0));
    EXPECT_EQ(shape.m_number, 0);
    EXPECT_EQ(shape.m_canvas, nullptr);
    EXPECT_EQ(shape.m_parentCluster, nullptr);
    EXPECT_TRUE(shape.m_arrows.empty());
    EXPECT_FALSE(shape.m_isSelected);
    EXPECT_FALSE(shape.m_isDeleted);
    EXPECT_FALSE(shape.m_isClustered);
    EXPECT_TRUE(shape.m_isVisible);
    EXPECT_TRUE(shape.m_showIcons);
    EXPECT_FALSE(shape.m_isNoteShown);
    EXPECT_TRUE(shape.m_text.empty());
    EXPECT_TRUE(shape.m_note.empty());
    EXPECT_TRUE(shape.m_url.empty());
    EXPECT_TRUE(shape.m_fileName.empty());
    // The rectangle's vertical centre is 67.5 below its top; the position lies 67 below.
    EXPECT_EQ(shape.GetCenter(), wxPoint(500, 400));
}

TEST_F(CanvasFixture, DefaultsFromCanvas)
{
    // The constructor reads these canvas fields when it runs, so they must be set before the shape
    // is built.
    m_canvas->m_shapeFillColor = wxColour(10, 20, 30);
    m_canvas->m_textColor = wxColour(200, 100, 50);
    m_canvas->m_shapeFontSize = 17;
    m_canvas->m_numberFontSize = 9;
    const Shape shape(wxPoint(0, 0), 0, m_canvas);
    EXPECT_EQ(shape.m_canvas, m_canvas);
    EXPECT_EQ(shape.m_fillColor, wxColour(10, 20, 30));
    EXPECT_EQ(shape.m_textColor, wxColour(200, 100, 50));
    EXPECT_EQ(shape.m_fontSize, 17);
    EXPECT_EQ(shape.m_numberFontSize, 9);
    // With the position at the origin the same centring gives -90 and -67.
    EXPECT_EQ(shape.m_rect, wxRect(-90, -67, 180, 135));
}

TEST(ShapeConstruction, InitResetsDefaultsButKeepsTextsAndFlags)
{
    Shape shape(wxPoint(0, 0), 0, nullptr);
    shape.m_objName = "OTHER";
    shape.m_fontSize = 40;
    shape.m_text = "idea";
    shape.SetSelected(true);
    shape.m_number = 3;
    // A null entry makes the list non-empty without creating a real arrow; Init must still clear
    // it.
    shape.m_arrows.push_back(nullptr);
    shape.Init();
    EXPECT_EQ(shape.m_objName, "RECTANGLE");
    EXPECT_EQ(shape.m_fontSize, 12);
    EXPECT_EQ(shape.m_penWidth, 1);
    EXPECT_TRUE(shape.m_arrows.empty());
    EXPECT_EQ(shape.m_text, "idea");
    EXPECT_TRUE(shape.m_isSelected);
    EXPECT_EQ(shape.m_number, 3);
}

TEST(ShapeConstruction, FontPointSizeIsClamped)
{
    // The result is clamped to 1 through 1000, including at both ends of the int range.
    EXPECT_EQ(Shape::FontPointSize(12), 12);
    EXPECT_EQ(Shape::FontPointSize(1), 1);
    EXPECT_EQ(Shape::FontPointSize(1000), 1000);
    EXPECT_EQ(Shape::FontPointSize(0), 1);
    EXPECT_EQ(Shape::FontPointSize(-7), 1);
    EXPECT_EQ(Shape::FontPointSize(1001), 1000);
    EXPECT_EQ(Shape::FontPointSize(INT_MIN), 1);
    EXPECT_EQ(Shape::FontPointSize(INT_MAX), 1000);
}

// ---------------------------------------------------------------------------------------------------------------
// Rectangle geometry

struct NormalizeCase
{
    wxRect in;
    wxRect out;
};

class NormalizeRectTest : public ::testing::TestWithParam<NormalizeCase>
{
};

// The static helper and SetRect must give the same result for every row of the table.
TEST_P(NormalizeRectTest, StaticAndThroughSetRect)
{
    const NormalizeCase& c = GetParam();
    wxRect rect = c.in;
    Shape::NormalizeRect(rect);
    EXPECT_EQ(rect, c.out);

    Shape shape(wxPoint(0, 0), 0, nullptr);
    shape.SetRect(c.in.x, c.in.y, c.in.width, c.in.height);
    EXPECT_EQ(shape.m_rect, c.out);
}

// A positive extent is kept. A zero or negative extent starts one before the lower corner and
// grows by two. For example, x 10 with width -20 has its corners at 10 and -10, so it starts at
// -11 with width 22. The last two rows clamp at INT_MIN and INT_MAX.
INSTANTIATE_TEST_SUITE_P(Table, NormalizeRectTest,
                         ::testing::Values(NormalizeCase{{10, 10, -20, 30}, {-11, 10, 22, 30}},
                                           NormalizeCase{{10, 10, 0, 5}, {9, 10, 2, 5}},
                                           NormalizeCase{{10, 10, 5, 0}, {10, 9, 5, 2}},
                                           NormalizeCase{{0, 0, -1, -1}, {-2, -2, 3, 3}},
                                           NormalizeCase{{3, 4, 5, 6}, {3, 4, 5, 6}},
                                           NormalizeCase{{3, 4, 1, 1}, {3, 4, 1, 1}},
                                           // Values a file can hold must not overflow; the result saturates.
                                           NormalizeCase{{INT_MIN, 0, -5, 1}, {INT_MIN, 0, 7, 1}},
                                           NormalizeCase{{0, 0, INT_MIN, 1}, {INT_MIN, 0, INT_MAX, 1}}));

TEST(ShapeGeometry, RegionIsNormalisedCopy)
{
    Shape shape(wxPoint(0, 0), 0, nullptr);
    shape.m_rect = wxRect(10, 10, -20, 30); // as read field by field from a file
    // GetRegion normalises a copy, so the region box is the normalised rectangle while m_rect
    // keeps its raw negative width.
    const wxRegion region = shape.GetRegion();
    ASSERT_TRUE(region.IsOk());
    EXPECT_EQ(region.GetBox(), wxRect(-11, 10, 22, 30));
    EXPECT_EQ(shape.m_rect, wxRect(10, 10, -20, 30));
}

TEST(ShapeGeometry, CenterRadiusAndRectangles)
{
    Shape shape(wxPoint(0, 0), 0, nullptr);
    shape.m_rect = wxRect(-11, -11, 5, 5);
    // The centre is the corner plus half the extent: -11 + 5/2 = -9.
    EXPECT_EQ(shape.GetCenter(), wxPoint(-9, -9));
    shape.m_rect = wxRect(0, 0, -5, -5);
    EXPECT_EQ(shape.GetCenter(), wxPoint(-2, -2)); // halves truncate toward zero
    EXPECT_EQ(shape.GetRadius(), 0);
    // GetBoundingRect returns the address of m_rect itself, not a copy.
    EXPECT_EQ(shape.GetBoundingRect(), &shape.m_rect);
    shape.m_textRect = wxRect(1, 2, 3, 4);
    EXPECT_EQ(shape.GetTextRect(), wxRect(1, 2, 3, 4));

    // Coordinates near the ends of the int range neither overflow nor wrap around.
    shape.m_rect = wxRect(INT_MAX - 9, INT_MIN, 10, 10);
    // INT_MAX - 9 + 10/2 = INT_MAX - 4. The computation must not form x + width first, which would
    // overflow.
    EXPECT_EQ(shape.GetCenter(), wxPoint(INT_MAX - 4, INT_MIN + 5));
    // Moving by (100, -100) clamps the corner at INT_MAX and INT_MIN instead of wrapping.
    shape.MoveBy(wxPoint(100, -100));
    EXPECT_EQ(shape.m_rect.GetPosition(), wxPoint(INT_MAX, INT_MIN));
}

struct HitCase
{
    const char* name;
    wxPoint pt;
    bool expected;
};

// Lets gtest print a failing case by its name.
std::ostream& operator<<(std::ostream& os, const HitCase& c)
{
    return os << c.name;
}

class HitTestTable : public ::testing::TestWithParam<HitCase>
{
};

TEST_P(HitTestTable, RectangleZeroToTen)
{
    Shape shape(wxPoint(0, 0), 0, nullptr);
    shape.SetRect(0, 0, 10, 10);
    // The rectangle is half-open: x and y from 0 up to 9 are inside, and 10 is outside.
    EXPECT_EQ(shape.HitTest(GetParam().pt), GetParam().expected);
    shape.m_isVisible = false;
    // An invisible shape is never hit, wherever the point lies.
    EXPECT_FALSE(shape.HitTest(GetParam().pt));
}

// The case name becomes the test-name suffix, so names must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, HitTestTable,
    ::testing::Values(HitCase{"origin", {0, 0}, true}, HitCase{"last_pixel", {9, 9}, true},
                      HitCase{"centre", {5, 5}, true}, HitCase{"right_edge", {10, 5}, false},
                      HitCase{"bottom_edge", {5, 10}, false}, HitCase{"left_of", {-1, 5}, false},
                      HitCase{"above", {5, -1}, false}),
    [](const ::testing::TestParamInfo<HitCase>& param) { return std::string(param.param.name); });

// Kinds refine the rectangle through their region; a kind whose region holds no data is hit on its rectangle.
class RegionShape : public Shape
{
public:
    // Replaces GetRegion so a test can choose the region that HitTest consults.
    RegionShape(const wxRegion& region) : Shape(wxPoint(0, 0), 0, nullptr), m_region(region) {}
    wxRegion GetRegion() const override { return m_region; }
    wxRegion m_region;
};

TEST(ShapeHitTest, RegionRefinesRectangle)
{
    RegionShape shape{wxRegion(wxRect(0, 0, 5, 5))};
    shape.SetRect(0, 0, 10, 10);
    EXPECT_TRUE(shape.HitTest(wxPoint(4, 4)));
    // (5, 5) lies inside the rectangle but just outside the 5 by 5 region, so the region rejects
    // it.
    EXPECT_FALSE(shape.HitTest(wxPoint(5, 5)));

    // The region alone does not decide: outside the rectangle nothing is hit.
    RegionShape wide{wxRegion(wxRect(-50, -50, 100, 100))};
    wide.SetRect(0, 0, 10, 10);
    EXPECT_FALSE(wide.HitTest(wxPoint(-1, -1)));
}

TEST(ShapeHitTest, RegionWithoutDataCountsAsHit)
{
    // A default-constructed wxRegion holds no data, so only the rectangle decides.
    RegionShape shape{wxRegion()};
    shape.SetRect(0, 0, 10, 10);
    EXPECT_TRUE(shape.HitTest(wxPoint(9, 9)));
    // (10, 9) is on the right edge of the half-open rectangle and is missed.
    EXPECT_FALSE(shape.HitTest(wxPoint(10, 9)));
}

TEST(ShapeHitTest, UnnormalisedRectangleFromFileIsNeverHit)
{
    Shape shape(wxPoint(0, 0), 0, nullptr);
    shape.m_rect = wxRect(10, 10, -20, 30);
    // HitTest uses m_rect as stored, so even (0, 20), which the normalised span -11 .. 10 would
    // contain, is missed.
    EXPECT_FALSE(shape.HitTest(wxPoint(0, 20)));
    EXPECT_FALSE(shape.HitTest(wxPoint(10, 10)));
}

// ---------------------------------------------------------------------------------------------------------------
// FindIntersection

struct CrossCase
{
    const char* name;
    wxRect rect;
    wxPoint from;
    wxPoint to;
    // Whether FindIntersection should report a crossing.
    bool expected;
    // The crossing point expected when one is reported.
    wxPoint pt;
};

std::ostream& operator<<(std::ostream& os, const CrossCase& c)
{
    return os << c.name;
}

class FindIntersectionTest : public ::testing::TestWithParam<CrossCase>
{
};

TEST_P(FindIntersectionTest, EdgeOrderAndResult)
{
    const CrossCase& c = GetParam();
    Shape shape(wxPoint(0, 0), 0, nullptr);
    shape.m_rect = c.rect;
    // A sentinel value shows that pt is written only when a crossing is reported.
    const wxPoint untouched(-4321, 1234);
    wxPoint pt = untouched;
    EXPECT_EQ(shape.FindIntersection(Segment(c.from, c.to), pt), c.expected);
    EXPECT_EQ(pt, c.expected ? c.pt : untouched);
    // The shape's own rectangle stays unnormalised even though the search normalises a copy.
    EXPECT_EQ(shape.m_rect, c.rect);
}

// Its edges lie at 0 and 9 on each axis.
const wxRect kTen(0, 0, 10, 10);

// In right_before_bottom the line x + y = 10 would meet the top edge at x = 10, beyond the right
// edge, so the right edge wins at y = 1. In bottom_before_left, y = x + 5 misses the top and right
// edges and meets the bottom at x = 4. In int_range the segment runs leftward and meets the left
// edge without overflow, although INT_MIN minus the start exceeds the int range.
INSTANTIATE_TEST_SUITE_P(
    Table, FindIntersectionTest,
    ::testing::Values(
        // The right edge is x + width - 1.
        CrossCase{"right_from_centre", kTen, {5, 5}, {100, 5}, true, {9, 5}},
        CrossCase{"top_from_centre", kTen, {5, 5}, {5, -100}, true, {5, 0}},
        CrossCase{"bottom_from_centre", kTen, {5, 5}, {5, 100}, true, {5, 9}},
        CrossCase{"left_from_centre", kTen, {5, 5}, {-100, 5}, true, {0, 5}},
        CrossCase{"inside_leaves_pt", kTen, {2, 2}, {7, 7}, false, {}},
        CrossCase{"outside_leaves_pt", kTen, {20, 20}, {30, 40}, false, {}},
        // Through both sides: the first edge in the order top, right, bottom, left wins.
        CrossCase{"top_before_bottom", kTen, {5, 100}, {5, -100}, true, {5, 0}},
        CrossCase{"right_before_left", kTen, {-100, 5}, {100, 5}, true, {9, 5}},
        CrossCase{"right_before_bottom", kTen, {-5, 15}, {15, -5}, true, {9, 1}},
        CrossCase{"bottom_before_left", kTen, {-5, 0}, {15, 20}, true, {4, 9}},
        CrossCase{"through_corner", kTen, {-5, -5}, {5, 5}, true, {0, 0}},
        // (-15.5, -20) truncates toward zero.
        CrossCase{"truncates_toward_zero", {-20, -20, 10, 10}, {-15, -15}, {-16, -25}, true, {-15, -20}},
        // A rectangle read unnormalised is normalised on a copy: (10, 0, -10, 10) spans x -1 .. 10.
        CrossCase{"unnormalised_rect", {10, 0, -10, 10}, {5, 5}, {100, 5}, true, {10, 5}},
        CrossCase{
            "int_range", {INT_MAX - 9, 0, 10, 10}, {INT_MAX - 5, 5}, {INT_MIN, 5}, true, {INT_MAX - 9, 5}}),
    [](const ::testing::TestParamInfo<CrossCase>& param) { return std::string(param.param.name); });

// ---------------------------------------------------------------------------------------------------------------
// Size and boundary helpers

TEST(ShapeAdjustSize, SizesAroundAnchor)
{
    Shape shape(wxPoint(500, 400), 0, nullptr);
    // Size 100 gives a 120 by 90 rectangle centred on the old anchor (410, 333): 410 - 60 = 350
    // and 333 - 45 = 288. The anchor moves to the new corner.
    EXPECT_TRUE(shape.AdjustSize(100));
    EXPECT_EQ(shape.m_anchor, wxPoint(350, 288));
    EXPECT_EQ(shape.m_rect, wxRect(350, 288, 120, 90));

    Shape zero(wxPoint(500, 400), 0, nullptr);
    EXPECT_TRUE(zero.AdjustSize(0));
    EXPECT_EQ(zero.m_anchor, wxPoint(410, 333));
    // A zero extent is normalised as in the table: it starts one before the corner and is 2 wide.
    EXPECT_EQ(zero.m_rect, wxRect(409, 332, 2, 2));

    Shape negative(wxPoint(500, 400), 0, nullptr);
    EXPECT_TRUE(negative.AdjustSize(-10)); // w = -12, h = -9, shifts (6, 4)
    EXPECT_EQ(negative.m_anchor, wxPoint(416, 337));
    // The raw rectangle (416, 337, -12, -9) normalises to start at 404 - 1 = 403 and 328 - 1 =
    // 327, with widths 12 + 2 and 9 + 2.
    EXPECT_EQ(negative.m_rect, wxRect(403, 327, 14, 11));

    Shape huge(wxPoint(0, 0), 0, nullptr);
    // The largest size must clamp to positive extents rather than overflow to negative ones.
    EXPECT_TRUE(huge.AdjustSize(INT_MAX));
    EXPECT_GT(huge.m_rect.width, 0);
    EXPECT_GT(huge.m_rect.height, 0);
}

TEST(ShapeBoundary, BisectionFindsLastInsidePoint)
{
    const wxRegion region(wxRect(0, 0, 100, 100));
    // Samples at x = 50 + 4k; the last one inside is k = 12.
    EXPECT_EQ(Shape::FindBoundaryPoint(region, wxPoint(50, 50), wxPoint(250, 50), 50), wxPoint(98, 50));
    // Moving leftward the samples are 50 - 4k; k = 12 gives 2, and k = 13 gives -2, which is
    // outside.
    EXPECT_EQ(Shape::FindBoundaryPoint(region, wxPoint(50, 50), wxPoint(-150, 50), 50), wxPoint(2, 50));
    // The end point is not among the samples: with ten steps the last sample is (59, 59), although
    // (60, 60) lies inside.
    EXPECT_EQ(Shape::FindBoundaryPoint(region, wxPoint(50, 50), wxPoint(60, 60), 10), wxPoint(59, 59));
    // Zero steps return the start unchanged.
    EXPECT_EQ(Shape::FindBoundaryPoint(region, wxPoint(50, 50), wxPoint(250, 50), 0), wxPoint(50, 50));
    // A start that is already outside the region is returned as is.
    EXPECT_EQ(Shape::FindBoundaryPoint(region, wxPoint(500, 500), wxPoint(600, 600), 20), wxPoint(500, 500));
    // Extreme ends and step count must not overflow; a horizontal segment keeps its y.
    EXPECT_EQ(Shape::FindBoundaryPoint(region, wxPoint(INT_MIN, 50), wxPoint(INT_MAX, 50), INT_MAX).y, 50);
}

// ---------------------------------------------------------------------------------------------------------------
// Selection and arrow bookkeeping

TEST(ShapeSelection, PenWidthFollowsSelection)
{
    Shape shape(wxPoint(0, 0), 0, nullptr);
    shape.SetSelected(true);
    EXPECT_TRUE(shape.m_isSelected);
    // Selection draws with a pen 4 wide; deselecting restores 1.
    EXPECT_EQ(shape.m_penWidth, 4);
    shape.SetSelected(false);
    EXPECT_FALSE(shape.m_isSelected);
    EXPECT_EQ(shape.m_penWidth, 1);
}

TEST(ShapeArrows, AddKeepsOneEntryRemoveTakesEveryOccurrence)
{
    Shape shape(wxPoint(0, 0), 0, nullptr);
    auto a = std::make_unique<Arrow>(nullptr, nullptr, ARROW_STRAIGHT);
    auto b = std::make_unique<Arrow>(nullptr, nullptr, ARROW_STRAIGHT);
    auto stranger = std::make_unique<Arrow>(nullptr, nullptr, ARROW_STRAIGHT);

    shape.AddArrow(a.get());
    shape.AddArrow(b.get());
    // Adding an arrow again leaves the first entry in place and adds nothing.
    shape.AddArrow(a.get());
    EXPECT_EQ(shape.m_arrows, (std::vector<Arrow*>{a.get(), b.get()}));

    shape.RemoveArrow(stranger.get());
    // Removing an arrow that is not in the list, or a null arrow, changes nothing.
    shape.RemoveArrow(nullptr);
    EXPECT_EQ(shape.m_arrows, (std::vector<Arrow*>{a.get(), b.get()}));

    shape.m_arrows = {a.get(), b.get(), a.get(), nullptr, a.get()};
    shape.RemoveArrow(a.get());
    EXPECT_EQ(shape.m_arrows, (std::vector<Arrow*>{b.get(), nullptr}));
    // A null argument is ignored, so a null entry already in the list stays.
    shape.RemoveArrow(nullptr);
    EXPECT_EQ(shape.m_arrows, (std::vector<Arrow*>{b.get(), nullptr}));
    // The list is emptied before the unique_ptrs free the arrows, which are destroyed before the
    // shape.
    shape.m_arrows.clear();
    shape.RemoveArrow(b.get());
    EXPECT_TRUE(shape.m_arrows.empty());
}

// ---------------------------------------------------------------------------------------------------------------
// Moving

TEST(ShapeMove, MovesRectangleNotAnchorAndReroutesArrows)
{
    Shape source(wxPoint(100, 100), 0, nullptr);
    Shape target(wxPoint(500, 100), 0, nullptr);
    // OwnedArrow is declared after both shapes, so it is destroyed first and detaches from them
    // while they are still alive.
    OwnedArrow arrow(Connect(&source, &target));
    source.m_arrows.push_back(nullptr); // a null entry is skipped

    source.MoveBy(wxPoint(5, -3));
    // Source starts at (10, 33, 180, 135); moving by (5, -3) gives (15, 30).
    EXPECT_EQ(source.m_rect, wxRect(15, 30, 180, 135));
    EXPECT_EQ(source.m_anchor, wxPoint(10, 33));

    // The arrow now leaves the moved source where the line between the centres crosses its outline.
    wxPoint tail;
    ASSERT_TRUE(source.FindIntersection(Segment(source.GetCenter(), target.GetCenter()), tail));
    EXPECT_EQ(arrow->m_tailPt, tail);
    // Source centre (105, 97) to target centre (500, 100) crosses the source's right edge at x =
    // 15 + 180 - 1 = 194, where y = 97.67 truncates to 97.
    EXPECT_EQ(arrow->m_tailPt, wxPoint(194, 97));
    // From the target's centre toward the source, the target's left edge x = 410 is reached at y =
    // 100 - 3 * 90 / 395 = 99.3, which truncates to 99.
    EXPECT_EQ(arrow->m_headPt, wxPoint(410, 99));
    EXPECT_FALSE(arrow->m_isHidden);
    EXPECT_TRUE(Holds(source, arrow.get()));
    EXPECT_TRUE(Holds(target, arrow.get()));

    // Moving the other end re-routes the same arrow from there.
    target.MoveBy(wxPoint(0, 40));
    wxPoint head;
    ASSERT_TRUE(target.FindIntersection(Segment(target.GetCenter(), source.GetCenter()), head));
    EXPECT_EQ(arrow->m_headPt, head);
    EXPECT_TRUE(Holds(source, arrow.get()));
    EXPECT_TRUE(Holds(target, arrow.get()));
}

// ---------------------------------------------------------------------------------------------------------------
// Copying

TEST_F(CanvasFixture, CloneCopiesEverythingButArrows)
{
    Shape original(wxPoint(300, 200), 2, m_canvas);
    original.m_text = "text";
    original.m_note = "note";
    original.m_url = "https://example.org";
    original.m_fileName = "/tmp/file";
    original.m_number = 7;
    original.m_penColor = *wxRED;
    original.m_isClustered = true;
    original.m_isVisible = false;
    original.m_showIcons = false;
    original.m_isNoteShown = true;
    original.m_textRect = wxRect(1, 2, 3, 4);
    original.m_anchor = wxPoint(-5, -6);
    // Selecting last sets the pen width to 4, which the clone must copy.
    original.SetSelected(true);
    Shape other(wxPoint(900, 200), 0, m_canvas);
    // Two arrows run in the same direction, so duplicates in direction are counted as separate
    // arrows in the bookkeeping.
    Arrow* arrows[] = {AddCanvasArrow(&original, &other), AddCanvasArrow(&other, &original),
                       AddCanvasArrow(&original, &other)};

    // Clone returns a new shape that the caller owns.
    std::unique_ptr<Shape> clone(original.Clone());
    EXPECT_TRUE(clone->m_arrows.empty());
    EXPECT_EQ(original.m_arrows.size(), 3u);
    EXPECT_TRUE(clone->m_isSelected);
    EXPECT_EQ(clone->m_penWidth, 4);
    EXPECT_EQ(clone->m_canvas, m_canvas);
    EXPECT_EQ(clone->m_number, 7);
    EXPECT_EQ(clone->m_style, 2);
    EXPECT_EQ(clone->m_rect, original.m_rect);
    EXPECT_EQ(clone->m_textRect, original.m_textRect);
    EXPECT_EQ(clone->m_anchor, original.m_anchor);
    EXPECT_EQ(clone->m_text, "text");
    EXPECT_EQ(clone->m_note, "note");
    EXPECT_EQ(clone->m_url, "https://example.org");
    EXPECT_EQ(clone->m_fileName, "/tmp/file");
    EXPECT_EQ(clone->m_objName, "RECTANGLE");
    EXPECT_EQ(clone->m_fillColor, original.m_fillColor);
    EXPECT_EQ(clone->m_penColor, *wxRED);
    EXPECT_EQ(clone->m_textColor, original.m_textColor);
    EXPECT_EQ(clone->m_font, original.m_font);
    EXPECT_EQ(clone->m_fontSize, original.m_fontSize);
    EXPECT_EQ(clone->m_numberFontSize, original.m_numberFontSize);
    EXPECT_TRUE(clone->m_isClustered);
    EXPECT_FALSE(clone->m_isVisible);
    EXPECT_FALSE(clone->m_showIcons);
    EXPECT_TRUE(clone->m_isNoteShown);
    EXPECT_FALSE(clone->m_isDeleted);

    // A copy made directly is attached to nothing either, so destroying it cannot reach the original's
    // arrows.
    {
        Shape copy(original);
        EXPECT_TRUE(copy.m_arrows.empty());
    }
    // Destroying the clone must leave the canvas's arrows and the original's list untouched.
    clone.reset();
    EXPECT_EQ(m_canvas->m_arrows.size(), 3u);
    EXPECT_EQ(original.m_arrows.size(), 3u);
    for (Arrow* arrow : arrows)
    {
        EXPECT_TRUE(Holds(other, arrow));
        EXPECT_TRUE(arrow->m_from == &original || arrow->m_to == &original);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Destruction

TEST_F(CanvasFixture, DestroyingElementDeletesItsArrowsThroughCanvas)
{
    Shape left(wxPoint(100, 100), 0, m_canvas);
    Shape right(wxPoint(900, 100), 0, m_canvas);
    auto* middle = new Shape(wxPoint(500, 100), 0, m_canvas);
    // Each call attaches the arrow to both ends and also lists it on the canvas.
    Arrow* outgoing = AddCanvasArrow(middle, &right);
    Arrow* incoming = AddCanvasArrow(&left, middle);
    Arrow* unrelated = AddCanvasArrow(&left, &right);

    // Deleting middle deletes its two arrows through the canvas and removes them from left, right
    // and the canvas list. The unrelated arrow survives everywhere.
    delete middle;

    EXPECT_EQ(left.m_arrows, std::vector<Arrow*>{unrelated});
    EXPECT_EQ(right.m_arrows, std::vector<Arrow*>{unrelated});
    EXPECT_EQ(m_canvas->m_arrows, std::vector<Arrow*>{unrelated});
    (void)outgoing;
    (void)incoming;
}

TEST_F(CanvasFixture, DestroyingElementWithSelfArrowDeletesItOnce)
{
    auto* shape = new Shape(wxPoint(100, 100), 0, m_canvas);
    // Connect adds the arrow to the same list twice, which AddArrow keeps as a single entry. The
    // null entry that follows must be skipped during destruction.
    AddCanvasArrow(shape, shape);
    shape->m_arrows.push_back(nullptr);
    delete shape;
    // An empty canvas list shows the arrow was deleted once, even though it appears at both ends.
    EXPECT_TRUE(m_canvas->m_arrows.empty());
}

TEST(ShapeDestruction, WithoutCanvasDetachesAndNullsButDeletesNothing)
{
    Shape left(wxPoint(100, 100), 0, nullptr);
    Shape right(wxPoint(900, 100), 0, nullptr);
    auto* middle = new Shape(wxPoint(500, 100), 0, nullptr);
    // The OwnedArrows are declared after left and right, so their deleters run while those shapes
    // still exist.
    OwnedArrow outgoing(Connect(middle, &right));
    OwnedArrow incoming(Connect(&left, middle));

    // Without a canvas nothing is deleted. Each arrow leaves the other end's list and loses its
    // pointer to middle.
    delete middle;

    EXPECT_TRUE(left.m_arrows.empty());
    EXPECT_TRUE(right.m_arrows.empty());
    // The arrows live on and must not reach the freed element.
    EXPECT_EQ(outgoing->m_from, nullptr);
    EXPECT_EQ(outgoing->m_to, &right);
    EXPECT_EQ(incoming->m_from, &left);
    EXPECT_EQ(incoming->m_to, nullptr);
    // Re-routing such an arrow is safe and hides it.
    outgoing->UpdatePath();
    EXPECT_TRUE(outgoing->m_isHidden);
}

TEST(ShapeDestruction, SelfArrowWithoutCanvasLosesBothEnds)
{
    auto* shape = new Shape(wxPoint(100, 100), 0, nullptr);
    OwnedArrow arrow(Connect(shape, shape));
    // Both ends pointed at the deleted shape, so both are nulled, and the deleter then has no list
    // to leave.
    delete shape;
    EXPECT_EQ(arrow->m_from, nullptr);
    EXPECT_EQ(arrow->m_to, nullptr);
}

TEST(ShapeDestruction, EndBeingDestroyedIsNotDetached)
{
    Shape other(wxPoint(900, 100), 0, nullptr);
    auto* shape = new Shape(wxPoint(100, 100), 0, nullptr);
    OwnedArrow arrow(Connect(shape, &other));
    // A shape marked as deleted is not detached from by the dying shape, so other keeps its entry
    // for the arrow.
    other.m_isDeleted = true;
    delete shape;
    EXPECT_TRUE(Holds(other, arrow.get()));
    EXPECT_EQ(arrow->m_from, nullptr);
    EXPECT_EQ(arrow->m_to, &other);
    // The flag is restored before the arrow's deleter removes the entry from other and before
    // other is destroyed at the end of the scope.
    other.m_isDeleted = false;
}

} // namespace
