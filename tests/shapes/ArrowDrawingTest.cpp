// Arrow drawing on screen (graphics context) and for print (device context), checked on the pixels of a
// bitmap.
#include "shapes/Arrow.h"
#include "support/PixelProbe.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace
{

constexpr int kWidth = 400;
constexpr int kHeight = 320;

std::unique_ptr<Arrow> LooseArrow(int style, const wxPoint& tail, const wxPoint& head)
{
    auto arrow = std::make_unique<Arrow>(nullptr, nullptr, style);
    arrow->m_tailPt = arrow->m_routePts[0] = tail;
    arrow->m_headPt = arrow->m_routePts[3] = head;
    arrow->m_routePts[1] = arrow->m_routePts[2] = wxPoint((tail.x + head.x) / 2, (tail.y + head.y) / 2);
    arrow->m_isHidden = false;
    return arrow;
}

wxImage Render(const testing_support::Painter& paint)
{
    return testing_support::PaintToImage(wxSize(kWidth, kHeight), paint);
}

wxImage Screen(Arrow& arrow)
{
    return Render([&](wxDC& dc, wxGraphicsContext* gc) { arrow.Draw(dc, gc); });
}

wxImage Print(Arrow& arrow)
{
    return Render([&](wxDC& dc, wxGraphicsContext*) { arrow.DrawPlain(dc); });
}

bool IsDark(const wxImage& img, int x, int y)
{
    return img.GetRed(x, y) < 90 && img.GetGreen(x, y) < 90 && img.GetBlue(x, y) < 90;
}

bool IsWhite(const wxImage& img, int x, int y)
{
    return img.GetRed(x, y) > 245 && img.GetGreen(x, y) > 245 && img.GetBlue(x, y) > 245;
}

bool IsRed(const wxImage& img, int x, int y)
{
    return img.GetRed(x, y) > 200 && img.GetGreen(x, y) < 70 && img.GetBlue(x, y) < 70;
}

// Any pixel of the box around (x, y) dark: a probe for thin anti-aliased strokes.
bool DarkNear(const wxImage& img, int x, int y, int radius = 1)
{
    for (int j = y - radius; j <= y + radius; ++j)
        for (int i = x - radius; i <= x + radius; ++i)
            if (IsDark(img, i, j))
                return true;
    return false;
}

// The box of all non-white pixels in an area, or an empty box.
wxRect InkBox(const wxImage& img, const wxRect& area)
{
    int minX = area.GetRight() + 1, minY = area.GetBottom() + 1, maxX = area.x - 1, maxY = area.y - 1;
    for (int y = area.y; y <= area.GetBottom(); ++y)
        for (int x = area.x; x <= area.GetRight(); ++x)
            if (img.GetRed(x, y) < 160 || img.GetGreen(x, y) < 160 || img.GetBlue(x, y) < 160)
            {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    if (maxX < minX)
        return wxRect();
    return wxRect(minX, minY, maxX - minX + 1, maxY - minY + 1);
}

// The box of all pixels where two pictures differ.
wxRect DiffBox(const wxImage& a, const wxImage& b)
{
    int minX = kWidth, minY = kHeight, maxX = -1, maxY = -1;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (std::abs(a.GetRed(x, y) - b.GetRed(x, y)) > 60 ||
                std::abs(a.GetGreen(x, y) - b.GetGreen(x, y)) > 60 ||
                std::abs(a.GetBlue(x, y) - b.GetBlue(x, y)) > 60)
            {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    if (maxX < 0)
        return wxRect();
    return wxRect(minX, minY, maxX - minX + 1, maxY - minY + 1);
}

// The extent of a text as the print form measures it.
wxSize PrintExtent(const wxFont& font, const wxString& text)
{
    wxBitmap bitmap(8, 8, 24);
    wxMemoryDC dc(bitmap);
    dc.SetFont(font);
    return dc.GetTextExtent(text);
}

bool AllWhite(const wxImage& img)
{
    const unsigned char* data = img.GetData();
    for (int i = 0; i < img.GetWidth() * img.GetHeight() * 3; ++i)
        if (data[i] != 255)
            return false;
    return true;
}

bool SamePixels(const wxImage& a, const wxImage& b)
{
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() &&
           std::equal(a.GetData(), a.GetData() + a.GetWidth() * a.GetHeight() * 3, b.GetData());
}

} // namespace

// A straight arrow (50, 100) -> (250, 100): the shaft, the open head whose strokes end near (241, 95) and
// (241, 105), and the white tail marker with its ring of radius 5 around (50, 100).
TEST(ArrowDrawing, StraightShaftHeadAndTailMarkerInBothForms)
{
    auto arrow = LooseArrow(ARROW_STRAIGHT, wxPoint(50, 100), wxPoint(250, 100));
    for (bool print : {false, true})
    {
        SCOPED_TRACE(print ? "print" : "screen");
        const wxImage img = print ? Print(*arrow) : Screen(*arrow);
        EXPECT_TRUE(IsDark(img, 150, 100));
        EXPECT_TRUE(IsDark(img, 150, 99));
        EXPECT_TRUE(IsWhite(img, 150, 96));
        EXPECT_TRUE(IsWhite(img, 150, 104));
        EXPECT_TRUE(IsWhite(img, 254, 100)); // nothing beyond the tip

        // Head: two strokes back from the tip, an open V (its inside stays white).
        EXPECT_TRUE(DarkNear(img, 243, 96));
        EXPECT_TRUE(DarkNear(img, 243, 104));
        EXPECT_TRUE(DarkNear(img, 246, 97));
        EXPECT_TRUE(DarkNear(img, 246, 103));
        EXPECT_TRUE(IsWhite(img, 243, 93));
        EXPECT_TRUE(IsWhite(img, 243, 107));
        EXPECT_TRUE(IsWhite(img, 236, 95));
        EXPECT_TRUE(IsWhite(img, 236, 105));
        // Tail marker: white inside although the shaft starts at its centre, a dark ring, white outside.
        EXPECT_TRUE(IsWhite(img, 50, 100));
        EXPECT_TRUE(IsWhite(img, 52, 100));
        EXPECT_TRUE(DarkNear(img, 44, 100, 0) || DarkNear(img, 45, 100, 0));
        EXPECT_TRUE(DarkNear(img, 50, 95, 0) || DarkNear(img, 50, 94, 0));
        EXPECT_TRUE(IsWhite(img, 41, 100));
        EXPECT_TRUE(IsWhite(img, 50, 91));
    }
}

TEST(ArrowDrawing, SelectedIsRedOnScreenAndBlackInPrint)
{
    auto arrow = LooseArrow(ARROW_STRAIGHT, wxPoint(50, 100), wxPoint(250, 100));
    arrow->m_isSelected = true;
    const wxImage screen = Screen(*arrow);
    EXPECT_TRUE(IsRed(screen, 150, 100));
    EXPECT_TRUE(IsRed(screen, 150, 99));
    EXPECT_TRUE(IsRed(screen, 44, 100) || IsRed(screen, 45, 100)); // the tail ring
    EXPECT_TRUE(IsWhite(screen, 50, 100));

    const wxImage print = Print(*arrow);
    EXPECT_TRUE(IsDark(print, 150, 100));
    EXPECT_FALSE(IsRed(print, 150, 100));
}

TEST(ArrowDrawing, HiddenInvisibleAndStylelessArrows)
{
    auto hidden = LooseArrow(ARROW_STRAIGHT, wxPoint(50, 100), wxPoint(250, 100));
    hidden->m_text = "label";
    hidden->m_isHidden = true;
    EXPECT_TRUE(AllWhite(Screen(*hidden)));
    EXPECT_TRUE(AllWhite(Print(*hidden)));

    // Visibility only matters on screen: printing tests the hidden flag alone.
    auto invisible = LooseArrow(ARROW_STRAIGHT, wxPoint(50, 100), wxPoint(250, 100));
    invisible->m_isVisible = false;
    EXPECT_TRUE(AllWhite(Screen(*invisible)));
    EXPECT_TRUE(IsDark(Print(*invisible), 150, 100));

    // Style 0 and unknown styles draw nothing at all, not even the tail marker or the label.
    for (int style : {0, 5, -1})
    {
        auto arrow = LooseArrow(style, wxPoint(50, 100), wxPoint(250, 100));
        arrow->m_text = "label";
        EXPECT_TRUE(AllWhite(Screen(*arrow))) << "style " << style;
        EXPECT_TRUE(AllWhite(Print(*arrow))) << "style " << style;
    }

    // Without a graphics context nothing is drawn and nothing crashes.
    auto arrow = LooseArrow(ARROW_STRAIGHT, wxPoint(50, 100), wxPoint(250, 100));
    EXPECT_TRUE(AllWhite(Render([&](wxDC& dc, wxGraphicsContext*) { arrow->Draw(dc, nullptr); })));
}

TEST(ArrowDrawing, CurveChordStyleDrawsExactlyLikeTheCurve)
{
    for (bool print : {false, true})
    {
        auto chord = LooseArrow(ARROW_CURVE_CHORD, wxPoint(50, 200), wxPoint(350, 220));
        auto curve = LooseArrow(ARROW_CURVE, wxPoint(50, 200), wxPoint(350, 220));
        chord->m_text = curve->m_text = "along the curve";
        const wxImage a = print ? Print(*chord) : Screen(*chord);
        const wxImage b = print ? Print(*curve) : Screen(*curve);
        EXPECT_TRUE(SamePixels(a, b)) << (print ? "print" : "screen");
        EXPECT_FALSE(AllWhite(a));
    }
}

// The curve (50, 200) -> (350, 200) bulges upward to its apex (200, 150); its head follows the end tangent
// H - K = (150, 100), so one stroke ends near (340, 199), the other near (345.6, 191).
TEST(ArrowDrawing, CurveApexAndHeadAlongTheEndTangent)
{
    auto arrow = LooseArrow(ARROW_CURVE, wxPoint(50, 200), wxPoint(350, 200));
    for (bool print : {false, true})
    {
        SCOPED_TRACE(print ? "print" : "screen");
        const wxImage img = print ? Print(*arrow) : Screen(*arrow);
        EXPECT_TRUE(DarkNear(img, 200, 150));
        EXPECT_TRUE(IsWhite(img, 200, 200)); // the chord itself is not drawn
        EXPECT_TRUE(IsWhite(img, 200, 144));
        EXPECT_TRUE(DarkNear(img, 342, 199));
        EXPECT_TRUE(DarkNear(img, 346, 193));
        EXPECT_TRUE(IsWhite(img, 340, 206)); // a straight head along the chord would reach here
        EXPECT_TRUE(IsWhite(img, 50, 200));  // inside the tail marker
        EXPECT_TRUE(DarkNear(img, 44, 200, 1) || DarkNear(img, 56, 200, 1));
    }
}

// Stairs: the elbow through P0..P3 with the head on the last leg P2 -> P3, pointing down.
TEST(ArrowDrawing, StairsElbowWithItsHeadOnTheLastLeg)
{
    auto arrow = LooseArrow(ARROW_STAIRS, wxPoint(50, 50), wxPoint(250, 250));
    arrow->m_routePts[1] = wxPoint(50, 150);
    arrow->m_routePts[2] = wxPoint(250, 150);
    for (bool print : {false, true})
    {
        SCOPED_TRACE(print ? "print" : "screen");
        const wxImage img = print ? Print(*arrow) : Screen(*arrow);
        EXPECT_TRUE(DarkNear(img, 50, 100));
        EXPECT_TRUE(DarkNear(img, 150, 150));
        EXPECT_TRUE(DarkNear(img, 250, 200));
        EXPECT_TRUE(IsWhite(img, 150, 100)); // the straight chord is not drawn
        EXPECT_TRUE(DarkNear(img, 246, 243));
        EXPECT_TRUE(DarkNear(img, 254, 243));
        EXPECT_TRUE(IsWhite(img, 243, 246));
        EXPECT_TRUE(IsWhite(img, 50, 50)); // tail marker at P0
        EXPECT_TRUE(DarkNear(img, 44, 50, 1));
    }
}

// A zero-length shaft has no direction: no head, but the rest is drawn.
TEST(ArrowDrawing, ZeroLengthStraightArrowDrawsNoHead)
{
    auto arrow = LooseArrow(ARROW_STRAIGHT, wxPoint(100, 100), wxPoint(100, 100));
    for (bool print : {false, true})
    {
        const wxImage img = print ? Print(*arrow) : Screen(*arrow);
        EXPECT_TRUE(DarkNear(img, 94, 100, 1)) << print; // the tail marker's ring
        EXPECT_TRUE(IsWhite(img, 91, 95)) << print;      // where a head would reach
        EXPECT_TRUE(IsWhite(img, 91, 105)) << print;
    }
}

// A curved arrow whose tail equals its head has no tangent and a curve of no length: drawing it must not
// poison the graphics context, so a rectangle drawn afterwards on the same context still appears.
TEST(ArrowDrawing, DegenerateCurveLeavesTheContextUsable)
{
    for (int style : {ARROW_CURVE_CHORD, ARROW_CURVE})
    {
        for (const char* text : {"", "x", "a longer label"})
        {
            auto arrow = LooseArrow(style, wxPoint(100, 100), wxPoint(100, 100));
            arrow->m_text = text;
            const wxImage screen = Render(
                [&](wxDC& dc, wxGraphicsContext* gc)
                {
                    arrow->Draw(dc, gc);
                    gc->SetPen(*wxTRANSPARENT_PEN);
                    gc->SetBrush(*wxBLUE_BRUSH);
                    gc->DrawRectangle(200, 50, 40, 40);
                });
            EXPECT_EQ(screen.GetBlue(220, 70), 255) << style << " '" << text << "'";
            EXPECT_LT(screen.GetRed(220, 70), 10) << style << " '" << text << "'";
            EXPECT_TRUE(DarkNear(screen, 94, 100, 1)) << style << " '" << text << "'";
            EXPECT_TRUE(IsWhite(screen, 91, 95)) << style << " '" << text << "'"; // no head
            if (*text == '\0')
            {
                // Nothing but the tail marker: the same picture as a straight arrow of no length.
                auto dot = LooseArrow(ARROW_STRAIGHT, wxPoint(100, 100), wxPoint(100, 100));
                EXPECT_TRUE(SamePixels(Screen(*arrow), Screen(*dot))) << style;
                EXPECT_TRUE(SamePixels(Print(*arrow), Print(*dot))) << style;
            }

            const wxImage print = Render(
                [&](wxDC& dc, wxGraphicsContext*)
                {
                    arrow->DrawPlain(dc);
                    dc.SetPen(*wxTRANSPARENT_PEN);
                    dc.SetBrush(*wxBLUE_BRUSH);
                    dc.DrawRectangle(200, 50, 40, 40);
                });
            EXPECT_EQ(print.GetBlue(220, 70), 255) << style << " '" << text << "'";
            EXPECT_TRUE(DarkNear(print, 94, 100, 1)) << style << " '" << text << "'";
        }
    }
}

// Screen: the straight label is centred on the midpoint, 20 px above the shaft; reversing the arrow folds the
// angle so the text reads the same way at the same place.
TEST(ArrowDrawing, StraightLabelOnScreenAboveTheMidpointWhicheverWayTheArrowPoints)
{
    const wxRect above(60, 40, 180, 57);
    const wxRect below(60, 103, 180, 60);
    wxRect boxes[2];
    for (bool reversed : {false, true})
    {
        auto arrow = reversed ? LooseArrow(ARROW_STRAIGHT, wxPoint(250, 100), wxPoint(50, 100))
                              : LooseArrow(ARROW_STRAIGHT, wxPoint(50, 100), wxPoint(250, 100));
        arrow->m_text = "Label";
        const wxImage img = Screen(*arrow);
        const wxRect ink = InkBox(img, above);
        ASSERT_FALSE(ink.IsEmpty()) << reversed;
        EXPECT_NEAR(ink.x + ink.width / 2.0, 150, 3) << reversed;
        EXPECT_NEAR(ink.y + ink.height / 2.0, 80, 4) << reversed;
        EXPECT_TRUE(InkBox(img, below).IsEmpty()) << reversed;
        boxes[reversed] = ink;
    }
    EXPECT_NEAR(boxes[1].x, boxes[0].x, 1);
    EXPECT_NEAR(boxes[1].y, boxes[0].y, 1);
    EXPECT_NEAR(boxes[1].width, boxes[0].width, 1);
    EXPECT_NEAR(boxes[1].height, boxes[0].height, 1);
}

// Print places the straight label's top-left at (M.x - w/2, M.y + h/2 - 20) for a horizontal shaft, in both
// directions.
TEST(ArrowDrawing, StraightLabelInPrint)
{
    const wxString text = "Label";
    wxRect boxes[2];
    for (bool reversed : {false, true})
    {
        auto arrow = reversed ? LooseArrow(ARROW_STRAIGHT, wxPoint(250, 100), wxPoint(50, 100))
                              : LooseArrow(ARROW_STRAIGHT, wxPoint(50, 100), wxPoint(250, 100));
        const wxImage bare = Print(*arrow);
        arrow->m_text = text;
        const wxSize size = PrintExtent(arrow->m_font, text);
        const wxRect ink = DiffBox(Print(*arrow), bare);
        ASSERT_FALSE(ink.IsEmpty()) << reversed;
        const wxRect expected(150 - size.x / 2, 100 + size.y / 2 - 20, size.x, size.y);
        EXPECT_TRUE(wxRect(expected).Inflate(2).Contains(ink)) << reversed;
        EXPECT_NEAR(ink.x + ink.width / 2.0, 150, 3) << reversed;
        boxes[reversed] = ink;
    }
    EXPECT_NEAR(boxes[1].x, boxes[0].x, 2);
    EXPECT_NEAR(boxes[1].y, boxes[0].y, 1);
}

// A printed straight label turns with its segment and never reads upside down; along a vertical arrow it
// reads the way the arrow points.
TEST(ArrowDrawing, PrintedStraightLabelsTurnWithTheArrow)
{
    struct Case
    {
        wxPoint tail, head;
        double reads; // degrees clockwise from reading left to right
    };
    const Case cases[] = {
        {{50, 160}, {350, 160}, 0.0},   {{350, 160}, {50, 160}, 0.0},    {{80, 60}, {320, 260}, 39.81},
        {{320, 260}, {80, 60}, 39.81},  {{80, 260}, {320, 60}, -39.81},  {{320, 60}, {80, 260}, -39.81},
        {{200, 100}, {200, 300}, 90.0}, {{200, 300}, {200, 100}, -90.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.tail.x << "," << c.tail.y << " to " << c.head.x << "," << c.head.y);
        auto arrow = LooseArrow(ARROW_STRAIGHT, c.tail, c.head);
        const auto print = [&arrow]
        {
            return testing_support::PaintToImage(wxSize(400, 320), [&arrow](wxDC& dc, wxGraphicsContext*)
                                                 { arrow->DrawPlain(dc); });
        };
        const wxImage bare = print();
        arrow->m_text = "WWWW....";
        const std::optional<double> reads = testing_support::ReadingDirection(print(), bare);
        ASSERT_TRUE(reads.has_value());
        EXPECT_LT(testing_support::AngleBetween(*reads, c.reads), 8.0) << "reads at " << *reads;
    }
}

// The stairs label sits 12 px above its middle segment on screen and 20 px above it in print.
TEST(ArrowDrawing, StairsLabelTwelveAboveOnScreenTwentyInPrint)
{
    auto arrow = LooseArrow(ARROW_STAIRS, wxPoint(50, 50), wxPoint(250, 250));
    arrow->m_routePts[1] = wxPoint(50, 150);
    arrow->m_routePts[2] = wxPoint(250, 150);
    arrow->m_text = "Label";
    const wxRect above(60, 100, 180, 47);
    const wxRect screen = InkBox(Screen(*arrow), above);
    const wxRect print = InkBox(Print(*arrow), above);
    ASSERT_FALSE(screen.IsEmpty());
    ASSERT_FALSE(print.IsEmpty());
    EXPECT_NEAR(screen.x + screen.width / 2.0, 150, 3);
    EXPECT_NEAR(print.x + print.width / 2.0, 150, 3);
    EXPECT_NEAR(screen.y + screen.height / 2.0, 138, 4);
    EXPECT_NEAR((screen.y + screen.height / 2.0) - (print.y + print.height / 2.0), 8, 2);
    EXPECT_TRUE(InkBox(Screen(*arrow), wxRect(60, 153, 180, 40)).IsEmpty());
}

// A vertical middle segment: the screen turns the label by a quarter turn clockwise, centred beside the
// segment's midpoint; print turns it a quarter turn counter-clockwise about its unturned top-left corner.
TEST(ArrowDrawing, StairsLabelOnAVerticalMiddleSegment)
{
    const wxString text = "Vertical label";
    auto arrow = LooseArrow(ARROW_STAIRS, wxPoint(50, 50), wxPoint(250, 250));
    arrow->m_routePts[1] = wxPoint(150, 50);
    arrow->m_routePts[2] = wxPoint(150, 250);
    const wxImage bareScreen = Screen(*arrow);
    const wxImage barePrint = Print(*arrow);
    arrow->m_text = text;

    const wxRect screen = DiffBox(Screen(*arrow), bareScreen);
    ASSERT_FALSE(screen.IsEmpty());
    EXPECT_GT(screen.height, 2 * screen.width);
    EXPECT_GT(screen.x, 150);
    EXPECT_NEAR(screen.y + screen.height / 2.0, 150, 4);

    const wxSize size = PrintExtent(arrow->m_font, text);
    const wxRect print = DiffBox(Print(*arrow), barePrint);
    ASSERT_FALSE(print.IsEmpty());
    EXPECT_GT(print.height, 2 * print.width);
    const int left = 150 - size.x / 2;
    const int bottom = 150 - size.y / 2 - 20;
    EXPECT_TRUE(wxRect(left, bottom - size.x, size.y, size.x).Inflate(3).Contains(print))
        << print.x << "," << print.y << " " << print.width << "x" << print.height;
}

// Curved labels follow the curve, 20 px to the left of the travel direction; a leftward curve bulges downward
// and still gets its label above it. Long curves keep the part around the apex nearly flat.
TEST(ArrowDrawing, CurvedLabelSitsAboveTheCurveInBothDirections)
{
    struct Case
    {
        wxPoint tail;
        wxPoint head;
        int apexY;
    };
    const Case cases[] = {{{-400, 200}, {800, 200}, 150}, {{800, 100}, {-400, 100}, 150}};
    for (const Case& c : cases)
    {
        auto arrow = LooseArrow(ARROW_CURVE, c.tail, c.head);
        arrow->m_text = "l   MMMMMM";
        const wxImage img = Screen(*arrow);
        SCOPED_TRACE(c.tail.x);
        EXPECT_TRUE(DarkNear(img, 200, c.apexY));
        const wxRect area(100, c.apexY - 40, 200, 36);
        const wxRect ink = InkBox(img, area);
        ASSERT_FALSE(ink.IsEmpty());
        EXPECT_NEAR(ink.x + ink.width / 2.0, 200, 3);
        EXPECT_GT(ink.GetBottom(), c.apexY - 10);
        EXPECT_TRUE(InkBox(img, wxRect(100, c.apexY + 4, 200, 40)).IsEmpty());

        // Reading order: the widest run of blank columns is the one after the narrow "l", at the left end.
        std::vector<bool> inked;
        for (int x = ink.x; x <= ink.GetRight(); ++x)
            inked.push_back(!InkBox(img, wxRect(x, area.y, 1, area.height)).IsEmpty());
        int longestStart = -1, longest = 0;
        for (int i = 0; i < int(inked.size());)
        {
            int j = i;
            while (j < int(inked.size()) && !inked[j])
                ++j;
            if (j - i > longest)
            {
                longest = j - i;
                longestStart = i;
            }
            i = j + 1;
        }
        EXPECT_GE(longest, 8);
        EXPECT_GE(longestStart, 1);
        EXPECT_LE(longestStart, 6);
    }
}

// Print draws each glyph turned by the tangent's angle plus a quarter turn, placed about the curve itself.
TEST(ArrowDrawing, CurvedLabelInPrintFollowsTheCurve)
{
    auto arrow = LooseArrow(ARROW_CURVE, wxPoint(50, 200), wxPoint(350, 200));
    const wxImage bare = Print(*arrow);
    arrow->m_text = "MMMMMM";
    const wxRect ink = DiffBox(Print(*arrow), bare);
    ASSERT_FALSE(ink.IsEmpty());
    // Around the apex (200, 150) and above it; each turned glyph's box is offset from its place on the curve.
    EXPECT_GT(ink.x, 150);
    EXPECT_LT(ink.GetRight(), 260);
    EXPECT_GT(ink.y, 110);
    EXPECT_LT(ink.GetBottom(), 149);
    EXPECT_GT(ink.width, 40);
}

// A label longer than the curve: characters beyond the sampled curve are dropped, nothing crashes and the
// context stays usable.
TEST(ArrowDrawing, LabelLongerThanTheCurve)
{
    auto arrow = LooseArrow(ARROW_CURVE, wxPoint(180, 200), wxPoint(220, 200));
    arrow->m_text = wxString('W', 200);
    for (bool print : {false, true})
    {
        const wxImage img = Render(
            [&](wxDC& dc, wxGraphicsContext* gc)
            {
                if (print)
                    arrow->DrawPlain(dc);
                else
                    arrow->Draw(dc, gc);
                dc.SetPen(*wxTRANSPARENT_PEN);
                dc.SetBrush(*wxBLUE_BRUSH);
                dc.DrawRectangle(0, 0, 20, 20);
            });
        EXPECT_EQ(img.GetBlue(10, 10), 255) << print;
        EXPECT_LT(img.GetRed(10, 10), 10) << print;
    }
}
