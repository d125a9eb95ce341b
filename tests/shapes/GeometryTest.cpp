// Segment, triangle and distance functions: crossing rules, boundary inclusiveness, truncation and large
// coordinates (this program is also built with the undefined-behaviour sanitizer, which turns any integer
// overflow here into a failure).
#include "shapes/Geometry.h"
#include "shapes/Segment.h"
#include "shapes/Triangle.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace
{

// Quiet NaN coordinates check that a non-finite input gives the negative answer: no crossing, not
// near, orientation 0 and no equality.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Builds a segment from (x1, y1) to (x2, y2) in that order; the direction counts, because equality
// compares start with start and end with end.
Segment Seg(double x1, double y1, double x2, double y2)
{
    return Segment(PointD{x1, y1}, PointD{x2, y2});
}

// Shared fields of the two segment-pair tables. The name is also the gtest parameter name, so it
// must be unique in its table and use only letters, digits and underscores.
struct SegmentPair
{
    const char* name;
    Segment a;
    Segment b;
};

// gtest name generator: it returns the case's name field, so any Case passed here needs one.
template <class Case> std::string CaseName(const ::testing::TestParamInfo<Case>& param)
{
    return param.param.name;
}

// Lets gtest print a failing case by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const SegmentPair& c)
{
    return os << c.name;
}

// ---------------------------------------------------------------------------------------------------------------
// Intersects

struct IntersectsCase : SegmentPair
{
    // What a.Intersects(b) must return.
    bool expected;
};

class IntersectsTest : public ::testing::TestWithParam<IntersectsCase>
{
};

TEST_P(IntersectsTest, MatchesCrossingRule)
{
    const IntersectsCase& c = GetParam();
    EXPECT_EQ(c.a.Intersects(c.b), c.expected);
}

// Touching at an end point counts as a crossing (the T and L cases). Collinear overlap, a
// zero-length segment and a NaN coordinate never do. In T_stem_one_short the stem starts at y = 1
// and misses the bar at y = 0 by one unit.
INSTANTIATE_TEST_SUITE_P(
    Table, IntersectsTest,
    ::testing::Values(
        IntersectsCase{{"X", Seg(0, 0, 10, 10), Seg(0, 10, 10, 0)}, true},
        IntersectsCase{{"T_stem_end_on_bar", Seg(0, 0, 10, 0), Seg(5, 0, 5, 5)}, true},
        IntersectsCase{{"T_seen_from_stem", Seg(5, 0, 5, 5), Seg(0, 0, 10, 0)}, true},
        IntersectsCase{{"T_stem_one_short", Seg(0, 0, 10, 0), Seg(5, 1, 5, 5)}, false},
        IntersectsCase{{"L_end_on_end", Seg(0, 0, 10, 0), Seg(10, 0, 10, 10)}, true},
        IntersectsCase{{"collinear_overlap", Seg(0, 0, 10, 0), Seg(5, 0, 15, 0)}, false},
        IntersectsCase{{"collinear_end_on_end", Seg(0, 0, 10, 0), Seg(10, 0, 20, 0)}, false},
        IntersectsCase{{"collinear_identical", Seg(0, 0, 10, 0), Seg(0, 0, 10, 0)}, false},
        IntersectsCase{{"parallel", Seg(0, 0, 10, 0), Seg(0, 5, 10, 5)}, false},
        IntersectsCase{{"lines_cross_beyond_this", Seg(0, 0, 10, 0), Seg(20, -5, 20, 5)}, false},
        IntersectsCase{{"zero_length_other_on_segment", Seg(0, 0, 10, 0), Seg(5, 0, 5, 0)}, false},
        IntersectsCase{{"zero_length_this_on_segment", Seg(5, 0, 5, 0), Seg(0, 0, 10, 0)}, false},
        IntersectsCase{{"both_zero_length_same_point", Seg(3, 3, 3, 3), Seg(3, 3, 3, 3)}, false},
        IntersectsCase{{"nan_coordinate", Seg(kNaN, 0, 10, 0), Seg(5, -5, 5, 5)}, false}),
    CaseName<IntersectsCase>);

// ---------------------------------------------------------------------------------------------------------------
// GetIntersection

struct CrossingCase : SegmentPair
{
    // What a.GetIntersection(b, out) must return.
    bool expected;
    // Whether out must have been overwritten; when false, out must still hold the sentinel.
    bool writesOut;
    // The point expected in out, used only when writesOut is set.
    PointD out;
};

class GetIntersectionTest : public ::testing::TestWithParam<CrossingCase>
{
};

TEST_P(GetIntersectionTest, ResultAndOutPoint)
{
    const CrossingCase& c = GetParam();
    // A value no case can produce, so an out that was never written shows up as unchanged.
    const PointD sentinel{-777.25, 888.5};
    PointD out = sentinel;
    EXPECT_EQ(c.a.GetIntersection(c.b, out), c.expected);
    const PointD want = c.writesOut ? c.out : sentinel;
    // EXPECT_DOUBLE_EQ allows a few units in the last place, so computed crossings such as (5, 5)
    // need not be bit-exact.
    EXPECT_DOUBLE_EQ(out.x, want.x);
    EXPECT_DOUBLE_EQ(out.y, want.y);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GetIntersectionTest,
    ::testing::Values(
        CrossingCase{{"X", Seg(0, 0, 10, 10), Seg(0, 10, 10, 0)}, true, true, {5, 5}},
        CrossingCase{{"measured_along_this", Seg(0, 0, 10, 0), Seg(2.5, -1, 2.5, 3)}, true, true, {2.5, 0}},
        CrossingCase{{"parallel_leaves_out", Seg(0, 0, 10, 0), Seg(0, 5, 10, 5)}, false, false, {}},
        CrossingCase{{"collinear_leaves_out", Seg(0, 0, 10, 0), Seg(5, 0, 15, 0)}, false, false, {}},
        CrossingCase{{"zero_length_leaves_out", Seg(0, 0, 10, 0), Seg(4, 0, 4, 0)}, false, false, {}},
        // The lines cross outside: false, yet the crossing of the two infinite lines is written.
        CrossingCase{{"t_above_one", Seg(0, 0, 10, 0), Seg(20, -5, 20, 5)}, false, true, {20, 0}},
        CrossingCase{{"t_below_zero", Seg(0, 0, 10, 0), Seg(-4, -5, -4, 5)}, false, true, {-4, 0}},
        CrossingCase{{"u_above_one", Seg(0, 0, 10, 0), Seg(5, 1, 5, 5)}, false, true, {5, 0}},
        CrossingCase{{"t_exactly_zero", Seg(0, 0, 10, 0), Seg(0, -5, 0, 5)}, true, true, {0, 0}},
        CrossingCase{{"t_exactly_one", Seg(0, 0, 10, 0), Seg(10, -5, 10, 5)}, true, true, {10, 0}},
        CrossingCase{{"u_exactly_zero", Seg(0, 0, 10, 0), Seg(5, 0, 5, 5)}, true, true, {5, 0}},
        CrossingCase{{"u_exactly_one", Seg(0, 0, 10, 0), Seg(5, -5, 5, 0)}, true, true, {5, 0}}),
    CaseName<CrossingCase>);

// ---------------------------------------------------------------------------------------------------------------
// IsNear

struct NearCase
{
    // Case name, used as the parameter name and in failure output.
    const char* name;
    // The segment whose IsNear is tested.
    Segment segment;
    // The probe point. Integral values are also tried through the wxPoint overload.
    PointD point;
    // Whether the point is within 3 of the segment, inclusive.
    bool expected;
};

std::ostream& operator<<(std::ostream& os, const NearCase& c)
{
    return os << c.name;
}

class IsNearTest : public ::testing::TestWithParam<NearCase>
{
};

TEST_P(IsNearTest, WithinThreeInclusive)
{
    const NearCase& c = GetParam();
    EXPECT_EQ(c.segment.IsNear(c.point), c.expected);
    // The integer form follows the same rule wherever the point is integral.
    if (c.point.x == std::trunc(c.point.x) && c.point.y == std::trunc(c.point.y))
    {
        // Only integral points are repeated here, because int() would truncate a fractional point
        // to a different one.
        EXPECT_EQ(c.segment.IsNear(wxPoint(int(c.point.x), int(c.point.y))), c.expected);
    }
}

// In diagonal_3_4_5, (1,7) projects onto (0,0)-(8,6) at t = 0.5, which is (4,3); the offset (-3,4)
// is 5 long, so it is not near. In diagonal_exact_3 the offset (-1.8, 2.4) is perpendicular and
// exactly 3 long. In zero_length_diagonal the distance is sqrt(8) ≈ 2.83, which is near; in
// zero_length_far it is sqrt(13) ≈ 3.61, which is not.
INSTANTIATE_TEST_SUITE_P(
    Table, IsNearTest,
    ::testing::Values(NearCase{"above_exactly_3", Seg(0, 0, 10, 0), {5, 3}, true},
                      NearCase{"below_exactly_3", Seg(0, 0, 10, 0), {5, -3}, true},
                      NearCase{"above_3_0001", Seg(0, 0, 10, 0), {5, 3.0001}, false},
                      NearCase{"above_4", Seg(0, 0, 10, 0), {5, 4}, false},
                      NearCase{"on_segment", Seg(0, 0, 10, 0), {7, 0}, true},
                      NearCase{"past_end_3", Seg(0, 0, 10, 0), {13, 0}, true},
                      NearCase{"past_end_3_0001", Seg(0, 0, 10, 0), {13.0001, 0}, false},
                      NearCase{"before_start_3", Seg(0, 0, 10, 0), {-3, 0}, true},
                      // Measured to the end point, not to the infinite line.
                      NearCase{"beside_end_off_line", Seg(0, 0, 10, 0), {12, 3}, false},
                      NearCase{"diagonal_3_4_5", Seg(0, 0, 8, 6), {1, 7}, false},
                      NearCase{"diagonal_exact_3", Seg(0, 0, 8, 6), {4 - 1.8, 3 + 2.4}, true},
                      NearCase{"zero_length_exactly_3", Seg(4, 4, 4, 4), {4, 7}, true},
                      NearCase{"zero_length_diagonal", Seg(4, 4, 4, 4), {6, 6}, true},
                      NearCase{"zero_length_3_0001", Seg(4, 4, 4, 4), {4, 7.0001}, false},
                      NearCase{"zero_length_far", Seg(4, 4, 4, 4), {6, 7}, false},
                      NearCase{"nan_point", Seg(0, 0, 10, 0), {kNaN, 0}, false}),
    CaseName<NearCase>);

// ---------------------------------------------------------------------------------------------------------------
// SegmentDistance

struct DistanceCase
{
    const char* name;
    // Integer end points of the first segment (a1-a2) and the second (b1-b2).
    wxPoint a1, a2, b1, b2;
    double expected;
    // Allowed error for EXPECT_NEAR; 0.0 demands the exact value.
    double tolerance;
};

std::ostream& operator<<(std::ostream& os, const DistanceCase& c)
{
    return os << c.name;
}

class SegmentDistanceTest : public ::testing::TestWithParam<DistanceCase>
{
};

TEST_P(SegmentDistanceTest, Distance)
{
    const DistanceCase& c = GetParam();
    EXPECT_NEAR(SegmentDistance(c.a1, c.a2, c.b1, c.b2), c.expected, c.tolerance);
}

// The distance from the origin to (±10, 5), and from (10,0) to (20,5): sqrt(100 + 25).
const double kSqrt125 = std::sqrt(125.0);

// In million_gap the second segment runs down to (0,7) and stops 7 short of the first. In
// int_range_zero_length both axes differ by INT_MAX - INT_MIN = 4294967295, so the expected
// distance lies far outside the int range. int_range_gap has a tolerance of 0.01 because the line
// is more than four billion units long.
INSTANTIATE_TEST_SUITE_P(
    Table, SegmentDistanceTest,
    ::testing::Values(
        // A zero-length side measures start to start, even though the other segment passes closer.
        DistanceCase{"zero_length_first", {0, 0}, {0, 0}, {-10, 5}, {10, 5}, kSqrt125, 1e-12},
        DistanceCase{"zero_length_second", {-10, 5}, {10, 5}, {0, 0}, {0, 0}, kSqrt125, 1e-12},
        DistanceCase{"crossing", {0, 0}, {10, 10}, {0, 10}, {10, 0}, 0.0, 0.0},
        DistanceCase{"perpendicular_gap", {0, 0}, {10, 0}, {5, 2}, {5, 10}, 2.0, 0.0},
        // den = 0: s starts at 0 and the clamping of t places both points.
        DistanceCase{"parallel_s_stays_zero", {0, 0}, {10, 0}, {-5, 4}, {5, 4}, 4.0, 0.0},
        DistanceCase{"parallel_overlap", {0, 0}, {10, 0}, {5, 3}, {15, 3}, 3.0, 0.0},
        DistanceCase{"parallel_apart", {0, 0}, {10, 0}, {20, 5}, {30, 5}, kSqrt125, 1e-12},
        // The nearest point (-2.4, -1.2) truncates toward zero to (-2, -1); flooring would give (-3, -2)
        // and 2.
        DistanceCase{"truncates_toward_zero", {0, 0}, {-10, -5}, {-3, 0}, {-3, 10}, std::sqrt(2.0), 1e-12},
        // Products of such differences exceed 32 bits.
        DistanceCase{"million_crossing",
                     {-1000000, -1000000},
                     {1000000, 1000000},
                     {-1000000, 1000000},
                     {1000000, -1000000},
                     0.0,
                     0.0},
        DistanceCase{"million_gap", {-1000000, 0}, {1000000, 0}, {0, 1000000}, {0, 7}, 7.0, 0.0},
        DistanceCase{"int_range_gap", {INT_MIN, 0}, {INT_MAX, 0}, {0, INT_MAX}, {0, 1000}, 1000.0, 0.01},
        DistanceCase{"int_range_zero_length",
                     {INT_MIN, INT_MIN},
                     {INT_MIN, INT_MIN},
                     {INT_MAX, INT_MAX},
                     {0, 0},
                     4294967295.0 * std::sqrt(2.0),
                     1.0}),
    CaseName<DistanceCase>);

TEST(PointDistances, PointDistance)
{
    // The 3-4-5 triangle, with the arguments given in either order.
    EXPECT_DOUBLE_EQ(PointDistance(wxPoint(0, 0), wxPoint(3, 4)), 5.0);
    EXPECT_DOUBLE_EQ(PointDistance(wxPoint(-3, -4), wxPoint(0, 0)), 5.0);
    // The expected 4294967295 does not fit in an int, so the coordinate difference cannot be taken
    // in int without overflowing.
    EXPECT_DOUBLE_EQ(PointDistance(wxPoint(INT_MIN, 0), wxPoint(INT_MAX, 0)), 4294967295.0);
    EXPECT_NEAR(PointDistance(wxPoint(INT_MIN, INT_MIN), wxPoint(INT_MAX, INT_MAX)),
                4294967295.0 * std::sqrt(2.0), 1.0);
}

// The arguments are the point, then the segment's start and end. Past either end the distance is
// taken to that end point. For example, (13,4) against the end (10,0) gives offset (3,4), so 5. A
// zero-length segment measures to its start.
TEST(PointDistances, PointSegmentDistance)
{
    EXPECT_DOUBLE_EQ(PointSegmentDistance(wxPoint(5, 5), wxPoint(0, 0), wxPoint(10, 0)), 5.0);
    EXPECT_DOUBLE_EQ(PointSegmentDistance(wxPoint(13, 4), wxPoint(0, 0), wxPoint(10, 0)), 5.0);
    EXPECT_DOUBLE_EQ(PointSegmentDistance(wxPoint(-3, -4), wxPoint(0, 0), wxPoint(10, 0)), 5.0);
    EXPECT_DOUBLE_EQ(PointSegmentDistance(wxPoint(3, 4), wxPoint(0, 0), wxPoint(0, 0)), 5.0);
    // Nearest point (-2.4, -1.2) becomes the integer point (-2, -1).
    EXPECT_DOUBLE_EQ(PointSegmentDistance(wxPoint(-3, 0), wxPoint(0, 0), wxPoint(-10, -5)), std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(PointSegmentDistance(wxPoint(0, 7), wxPoint(-1000000, 0), wxPoint(1000000, 0)), 7.0);
    EXPECT_NEAR(PointSegmentDistance(wxPoint(0, 1000), wxPoint(INT_MIN, 0), wxPoint(INT_MAX, 0)), 1000.0,
                0.01);
    // The nearest point on the vertical segment at x = INT_MIN is its end (INT_MIN, 0), which is
    // 4294967295 across and 2147483647 down from the probe.
    EXPECT_NEAR(
        PointSegmentDistance(wxPoint(INT_MAX, INT_MAX), wxPoint(INT_MIN, INT_MIN), wxPoint(INT_MIN, 0)),
        std::hypot(4294967295.0, 2147483647.0), 1.0);
}

TEST(PointDistances, DotProduct)
{
    // 2·(-4) + 3·5 = 7.
    EXPECT_DOUBLE_EQ(DotProduct(PointD{2, 3}, PointD{-4, 5}), 7.0);
}

// ---------------------------------------------------------------------------------------------------------------
// Triangle

TEST(TriangleTest, SignedAreaAndOrientation)
{
    const Triangle t(PointD{0, 0}, PointD{10, 0}, PointD{0, 10});
    // This is the cross product of the two edges from the first vertex: (10,0)×(0,10) = 100, twice
    // the 50 square units the triangle covers. Area is its absolute value.
    EXPECT_DOUBLE_EQ(t.SignedArea(), 100.0);
    EXPECT_DOUBLE_EQ(t.Area(), 100.0);
    EXPECT_EQ(t.Orientation(), 1);

    // Swapping the last two vertices reverses the winding, which flips the sign of SignedArea and
    // of Orientation but leaves Area unchanged.
    const Triangle reversed(PointD{0, 0}, PointD{0, 10}, PointD{10, 0});
    EXPECT_DOUBLE_EQ(reversed.SignedArea(), -100.0);
    EXPECT_DOUBLE_EQ(reversed.Area(), 100.0);
    EXPECT_EQ(reversed.Orientation(), -1);

    // Collinear vertices give orientation 0, and so does a NaN coordinate.
    EXPECT_EQ(Triangle(PointD{0, 0}, PointD{5, 5}, PointD{10, 10}).Orientation(), 0);
    EXPECT_EQ(Triangle(PointD{kNaN, 0}, PointD{5, 5}, PointD{10, 0}).Orientation(), 0);
}

struct ContainsCase
{
    const char* name;
    // The triangle under test; the tables use the three constants defined below.
    Triangle triangle;
    PointD point;
    // Whether Contains(point) must be true.
    bool expected;
};

std::ostream& operator<<(std::ostream& os, const ContainsCase& c)
{
    return os << c.name;
}

class TriangleContainsTest : public ::testing::TestWithParam<ContainsCase>
{
};

TEST_P(TriangleContainsTest, Contains)
{
    const ContainsCase& c = GetParam();
    EXPECT_EQ(c.triangle.Contains(c.point), c.expected);
}

// kCcw and kCw have the same corners in opposite windings, so Contains must not depend on the
// winding.
const Triangle kCcw(PointD{0, 0}, PointD{10, 0}, PointD{0, 10});
const Triangle kCw(PointD{0, 0}, PointD{0, 10}, PointD{10, 0});
// Collinear corners: a triangle with no area.
const Triangle kFlat(PointD{0, 0}, PointD{5, 5}, PointD{10, 10});

// Corners and points on an edge are outside, so only the strict interior counts. (5,5) lies on the
// hypotenuse x + y = 10, and (6,6) lies beyond it.
INSTANTIATE_TEST_SUITE_P(
    Table, TriangleContainsTest,
    ::testing::Values(
        ContainsCase{"inside_one_winding", kCcw, {2, 2}, true},
        ContainsCase{"inside_other_winding", kCw, {2, 2}, true}, ContainsCase{"corner", kCcw, {0, 0}, false},
        ContainsCase{"other_corner", kCw, {10, 0}, false}, ContainsCase{"on_edge", kCcw, {5, 0}, false},
        ContainsCase{"on_hypotenuse", kCcw, {5, 5}, false}, ContainsCase{"outside", kCcw, {6, 6}, false},
        // All three orientations are 0 for a point on the line of a flat triangle.
        ContainsCase{"degenerate_on_line", kFlat, {20, 20}, true},
        ContainsCase{"degenerate_off_line", kFlat, {1, 0}, false}),
    CaseName<ContainsCase>);

TEST(ValueEquality, SegmentAndTriangle)
{
    // Equality compares each coordinate with double ==, so 0.0 equals -0.0 and a NaN makes two
    // segments unequal even to themselves. Start and end are compared in order, as are the
    // triangle's vertices.
    EXPECT_TRUE(Seg(1, 2, 3, 4) == Seg(1, 2, 3, 4));
    EXPECT_FALSE(Seg(1, 2, 3, 4) != Seg(1, 2, 3, 4));
    EXPECT_TRUE(Seg(1, 2, 3, 4) != Seg(1, 2, 3, 5));
    EXPECT_TRUE(Seg(1, 2, 3, 4) != Seg(3, 4, 1, 2)); // direction matters
    EXPECT_TRUE(Seg(0.0, 0, 1, 1) == Seg(-0.0, 0, 1, 1));
    EXPECT_TRUE(Seg(kNaN, 0, 1, 1) != Seg(kNaN, 0, 1, 1));
    // The wxPoint constructor gives the same coordinates as the double form.
    EXPECT_TRUE(Segment(wxPoint(1, 2), wxPoint(3, 4)) == Seg(1, 2, 3, 4));

    const Triangle t(PointD{1, 2}, PointD{3, 4}, PointD{5, 6});
    EXPECT_TRUE(t == Triangle(PointD{1, 2}, PointD{3, 4}, PointD{5, 6}));
    EXPECT_FALSE(t != Triangle(PointD{1, 2}, PointD{3, 4}, PointD{5, 6}));
    EXPECT_TRUE(t != Triangle(PointD{1, 2}, PointD{3, 4}, PointD{5, 7}));
    EXPECT_TRUE(t != Triangle(PointD{3, 4}, PointD{1, 2}, PointD{5, 6}));
}

} // namespace
