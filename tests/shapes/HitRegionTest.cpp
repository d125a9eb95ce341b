// Hit tests of the polygon kinds answer exactly as their regions do, pixel for pixel, and a curved arrow's
// quick rejection never turns away a point its chords would accept.
#include "shapes/Arrow.h"
#include "shapes/Circle.h"
#include "shapes/Cluster.h"
#include "shapes/Hex.h"
#include "shapes/PolygonHit.h"

#include <gtest/gtest.h>
#include <wx/region.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{

// Every point of the element's rectangle and a margin around it, against the region's own answer; reports
// the first difference.
::testing::AssertionResult HitsAsRegion(const Shape& shape, int margin = 3)
{
    const wxRegion region = shape.GetRegion();
    const wxRect& r = shape.m_rect;
    long long inside = 0;
    for (int y = r.y - margin; y < r.y + r.height + margin; ++y)
        for (int x = r.x - margin; x < r.x + r.width + margin; ++x)
        {
            const wxPoint p(x, y);
            const bool expected = shape.m_isVisible && r.Contains(p) && region.Contains(p) == wxInRegion;
            if (shape.HitTest(p) != expected)
                return ::testing::AssertionFailure()
                       << shape.m_objName << " at " << r.x << "," << r.y << " " << r.width << "x" << r.height
                       << ": point " << x << "," << y << " region says " << expected;
            inside += expected;
        }
    if (shape.m_isVisible && r.width > 2 && r.height > 2 && inside == 0)
        return ::testing::AssertionFailure() << "the region holds nothing, so the comparison proves nothing";
    return ::testing::AssertionSuccess();
}

TEST(HitRegion, HexagonsOfBothStylesAtManyPositions)
{
    // Offsets that are not multiples of anything in the vertex tables put the slanted edges' ties on many
    // different pixels; negative coordinates check the rounding below zero.
    for (int style : {HEX_POINTY, HEX_FLAT})
        for (int i = 0; i < 40; ++i)
        {
            Hex hex(wxPoint(-1500 + 73 * i, -700 + 41 * i), style, nullptr);
            ASSERT_TRUE(HitsAsRegion(hex)) << "style " << style;
        }
}

TEST(HitRegion, HexagonsAfterMovesAndWithDamagedVertices)
{
    Hex hex(wxPoint(500, 400), HEX_FLAT, nullptr);
    hex.MoveBy(wxPoint(-13, 7));
    EXPECT_TRUE(HitsAsRegion(hex));

    // A vertex list read from a damaged file: self-crossing outlines, repeated and collinear points.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> offset(-120, 120);
    for (int i = 0; i < 60; ++i)
    {
        Hex damaged(wxPoint(300, 300), HEX_POINTY, nullptr);
        for (wxPoint& p : damaged.m_points)
            p = wxPoint(300 + offset(random), 300 + offset(random));
        if (i % 7 == 0)
            damaged.m_points[2] = damaged.m_points[1];
        damaged.GetBoundingRect();
        ASSERT_TRUE(HitsAsRegion(damaged, 5)) << "case " << i;
    }

    Hex hidden(wxPoint(0, 0), HEX_FLAT, nullptr);
    hidden.m_isVisible = false;
    EXPECT_FALSE(hidden.HitTest(wxPoint(0, 0)));
}

TEST(HitRegion, CirclesAndEllipsesOfManySizes)
{
    for (int w = 1; w < 420; w += 23)
        for (int h = 1; h < 330; h += 29)
        {
            Circle circle(wxPoint(0, 0), nullptr);
            circle.SetRect(-211 + w, 37 - h, w, h);
            ASSERT_TRUE(HitsAsRegion(circle));
        }
    Circle created(wxPoint(500, 400), nullptr);
    EXPECT_TRUE(HitsAsRegion(created));
    EXPECT_TRUE(created.HitTest(wxPoint(589, 423)));
    EXPECT_FALSE(created.HitTest(wxPoint(411, 334)));
}

TEST(HitRegion, EllipseClustersOfManySizes)
{
    for (int w = 5; w < 900; w += 127)
        for (int h = 5; h < 600; h += 97)
        {
            Cluster cluster(wxPoint(0, 0), CLUSTER_ELLIPSE, nullptr);
            cluster.Init();
            cluster.m_rect = wxRect(-300 + w / 3, 100 - h / 2, w, h);
            ASSERT_TRUE(HitsAsRegion(cluster));
        }
    // The other styles keep the rectangle.
    Cluster rounded(wxPoint(0, 0), CLUSTER_ROUNDEDRECT, nullptr);
    rounded.Init();
    rounded.m_rect = wxRect(10, 10, 50, 40);
    EXPECT_TRUE(HitsAsRegion(rounded));
}

TEST(HitRegion, PolygonsTooLargeForTheToolkitFallBackToTheRegion)
{
    const wxPoint huge[3] = {{0, 0}, {40000, 10}, {10, 20}};
    EXPECT_FALSE(PolygonHit::Answers(huge, 3));
    const wxPoint twoPoints[2] = {{0, 0}, {10, 10}};
    EXPECT_FALSE(PolygonHit::Answers(twoPoints, 2));
    Hex big(wxPoint(0, 0), HEX_POINTY, nullptr);
    big.m_points[1].y = -40000;
    big.GetBoundingRect();
    const wxRegion region = big.GetRegion();
    for (const wxPoint& p : {wxPoint(0, 0), wxPoint(0, -30000), wxPoint(80, 40), wxPoint(-85, -48)})
        EXPECT_EQ(big.HitTest(p), region.Contains(p) == wxInRegion) << p.x << "," << p.y;
}

// The path of an arrow, tested piece by piece without any quick rejection: the chords of a curve, the three
// legs of stairs, else the straight segment.
bool NearPath(const Arrow& arrow, const wxPoint& pt)
{
    if (arrow.m_arrowStyle == ARROW_CURVE)
    {
        const PointD p{double(pt.x), double(pt.y)};
        PointD previous{double(arrow.m_tailPt.x), double(arrow.m_tailPt.y)};
        for (int i = 1; i <= 30; ++i)
        {
            const PointD current = arrow.CurvePoint(i / 30.0);
            if (Arrow::PointToSegmentDistance(p, previous, current) <= 5.0)
                return true;
            previous = current;
        }
        return false;
    }
    if (arrow.m_arrowStyle == ARROW_STAIRS)
    {
        for (int i = 0; i < 3; ++i)
            if (Segment(arrow.m_routePts[i], arrow.m_routePts[i + 1]).IsNear(pt))
                return true;
        return false;
    }
    return Segment(arrow.m_tailPt, arrow.m_headPt).IsNear(pt);
}

TEST(HitRegion, ArrowsAnswerAsTheirPaths)
{
    const wxPoint ends[][2] = {{{0, 0}, {300, 0}},      {{0, 0}, {0, 300}},   {{-50, 40}, {260, 310}},
                               {{400, 20}, {-100, 90}}, {{10, 10}, {12, 11}}, {{5, 5}, {5, 5}}};
    for (int style : {ARROW_STRAIGHT, ARROW_STAIRS, ARROW_CURVE_CHORD, ARROW_CURVE})
        for (const auto& pair : ends)
        {
            Arrow arrow(nullptr, nullptr, style);
            arrow.m_tailPt = pair[0];
            arrow.m_headPt = pair[1];
            const wxPoint corner(pair[1].x, pair[0].y);
            const wxPoint route[4] = {pair[0], corner, corner, pair[1]};
            std::copy(route, route + 4, arrow.m_routePts);
            int hits = 0;
            for (int y = -200; y <= 450; ++y)
                for (int x = -250; x <= 550; ++x)
                {
                    const bool expected = NearPath(arrow, wxPoint(x, y));
                    ASSERT_EQ(arrow.HitTest(wxPoint(x, y)), expected)
                        << "style " << style << " at " << x << "," << y;
                    hits += expected;
                }
            EXPECT_GT(hits, 0);
        }
}

} // namespace
