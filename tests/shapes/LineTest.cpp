// Free lines: geometry, end handles, defaults from the main window, copies and drawing.
#include "shapes/Arrow.h"
#include "shapes/Line.h"
#include "support/PixelProbe.h"
#include "support/TestSupport.h"
#include "canvas/VelunarCanvas.h"
#include "app/VelunarFrame.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <climits>
#include <functional>
#include <memory>
#include <optional>

using testing_support::Near;
using testing_support::PaintToImage;
using testing_support::Pixel;

namespace
{

// Each test gets a new 800 x 600 frame and a canvas inside it, with preferences applied. Deleting
// the frame also deletes the canvas, which is its child window.
class LineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "lines", wxDefaultPosition, wxSize(800, 600));
        m_canvas = new VelunarCanvas(m_frame);
        m_canvas->ApplyPreferences();
    }
    void TearDown() override { delete m_frame; }

    wxFrame* m_frame = nullptr;
    VelunarCanvas* m_canvas = nullptr;
};

// The bounding box of the pixels that match, outside the rows the line itself covers.
wxRect FindPixels(const wxImage& image, const std::function<bool(const wxColour&)>& match, int skipFromY,
                  int skipToY)
{
    // The starting values are impossible extremes; left still at INT_MAX afterwards means no pixel
    // matched, and an empty rectangle is returned.
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        // Rows skipFromY to skipToY, inclusive, are skipped so that the line's own pixels do not
        // count as label.
        if (y >= skipFromY && y <= skipToY)
            continue;
        for (int x = 0; x < image.GetWidth(); ++x)
        {
            if (!match(Pixel(image, x, y)))
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (left == INT_MAX)
        return wxRect();
    // Built from the two inclusive corners, so width is right - left + 1.
    return wxRect(wxPoint(left, top), wxPoint(right, bottom));
}

struct HandleCase
{
    // Pen width given to SetLineWidth.
    int width;
    // Expected side of the end handle. In the table it is twice the width but never less than 6.
    int a;
};

class LineHandleTest : public LineTest, public ::testing::WithParamInterface<HandleCase>
{
};

TEST_P(LineHandleTest, EndAreasAndDrawnHandlesFollowThePenWidth)
{
    const HandleCase c = GetParam();
    Line line(wxPoint(100, 100), wxPoint(300, 100), m_canvas);
    line.SetLineWidth(c.width);

    for (const wxPoint& end : {line.m_start, line.m_end})
    {
        // The ends are compared by value; each case has distinct ends, (100,100) and (300,100).
        const bool atStart = end == line.m_start;
        auto hits = [&](int dx, int dy)
        {
            const wxPoint p(end.x + dx, end.y + dy);
            return atStart ? line.HitTestStart(p) : line.HitTestEnd(p);
        };
        // The end's hit area runs from -a inclusive to +a exclusive on both axes around the end
        // point: a square of side 2a.
        EXPECT_TRUE(hits(-c.a, -c.a)) << "width " << c.width;
        EXPECT_TRUE(hits(c.a - 1, c.a - 1));
        EXPECT_FALSE(hits(c.a, 0)) << "right edge is exclusive";
        EXPECT_FALSE(hits(0, c.a)) << "bottom edge is exclusive";
        EXPECT_FALSE(hits(-c.a - 1, 0));
        EXPECT_FALSE(hits(0, -c.a - 1));
    }
    // The other end's area is not this end's.
    EXPECT_FALSE(line.HitTestStart(line.m_end));
    EXPECT_FALSE(line.HitTestEnd(line.m_start));

    // The hover areas stay 12 x 12 whatever the width.
    EXPECT_TRUE(line.IsOverStart(wxPoint(94, 94)));
    // Hovering reaches from end - 6 to end + 5 on each axis, whatever the pen width.
    EXPECT_TRUE(line.IsOverStart(wxPoint(105, 105)));
    EXPECT_FALSE(line.IsOverStart(wxPoint(106, 100)));
    EXPECT_FALSE(line.IsOverStart(wxPoint(93, 100)));
    // The same 12 x 12 hover area around the end point (300,100).
    EXPECT_TRUE(line.IsOverEnd(wxPoint(294, 105)));
    EXPECT_FALSE(line.IsOverEnd(wxPoint(300, 106)));

    // Drawn selected, the handle is a white square of side a with a black 2 px border.
    line.SetSelected(true);
    const wxImage image =
        PaintToImage(wxSize(400, 200), [&](wxDC& dc, wxGraphicsContext* gc) { line.Draw(dc, gc); });
    // For a = 6, half = 3 and the start is (100,100). The left border is probed at x = 96 and the
    // right at 103, the inside at 98, and the outside at 94, two pixels beyond the border.
    const int half = c.a / 2;
    const int x = line.m_start.x;
    const int y = line.m_start.y;
    EXPECT_TRUE(Near(Pixel(image, x - half - 1, y - half + 1), *wxBLACK, 40)) << "left border, a = " << c.a;
    EXPECT_TRUE(Near(Pixel(image, x + half, y - half + 1), *wxBLACK, 40)) << "right border";
    EXPECT_TRUE(Near(Pixel(image, x, y - half - 1), *wxBLACK, 40)) << "top border";
    EXPECT_TRUE(Near(Pixel(image, x - half - 3, y - half + 1), *wxWHITE)) << "outside, left";
    EXPECT_TRUE(Near(Pixel(image, x, y - half - 3), *wxWHITE)) << "outside, above";
    EXPECT_TRUE(Near(Pixel(image, x - half + 1, y - half + 1), *wxWHITE)) << "inside the handle";
}

INSTANTIATE_TEST_SUITE_P(Widths, LineHandleTest,
                         ::testing::Values(HandleCase{1, 6}, HandleCase{2, 6}, HandleCase{5, 10},
                                           HandleCase{10, 20}));

// With a canvas of nullptr, INT_MAX as the width must give a very large area rather than one that
// wraps around: (1000000, -1000000) still hits. The negative width -3 behaves like the minimum a =
// 6: -6 is inside, and +6 is outside.
TEST_F(LineTest, HandleAreaOfAHugeWidthDoesNotOverflow)
{
    Line line(wxPoint(0, 0), wxPoint(100, 0), nullptr);
    line.SetLineWidth(INT_MAX);
    EXPECT_TRUE(line.HitTestStart(wxPoint(1000000, -1000000)));
    line.SetLineWidth(-3);
    EXPECT_TRUE(line.HitTestStart(wxPoint(-6, 5)));
    EXPECT_FALSE(line.HitTestStart(wxPoint(6, 0)));
}

// A hit means within 5 of the segment, inclusive, measured to the nearest end point past either
// end. For example, (303,104) is exactly 5 from (300,100), while (304,104) is sqrt(32) ≈ 5.66 from
// it. On y = x, (53,46) is 7/√2 ≈ 4.95 away and (54,46) is 8/√2 ≈ 5.66. A zero-length line is
// never hit. The billion-unit ends make differences close to the int limit.
TEST_F(LineTest, HitTestMeasuresTheDistanceToTheSegment)
{
    struct Case
    {
        wxPoint start, end, pt;
        bool hit;
    };
    const Case cases[] = {
        {{100, 100}, {300, 100}, {200, 105}, true},
        {{100, 100}, {300, 100}, {200, 106}, false},
        {{100, 100}, {300, 100}, {200, 95}, true},
        {{100, 100}, {300, 100}, {200, 94}, false},
        {{100, 100}, {300, 100}, {305, 100}, true},  // beyond the end, 5 px from it
        {{100, 100}, {300, 100}, {306, 100}, false}, // beyond the end, 6 px
        {{100, 100}, {300, 100}, {303, 104}, true},  // beyond the end, exactly 5 px away
        {{100, 100}, {300, 100}, {304, 104}, false}, // beyond the end, within 5 px of the infinite line only
        {{100, 100}, {300, 100}, {96, 97}, true},
        {{100, 100}, {300, 100}, {95, 104}, false},
        {{0, 0}, {100, 100}, {53, 46}, true},
        {{0, 0}, {100, 100}, {54, 46}, false},
        {{100, 100}, {100, 100}, {100, 100}, false}, // a zero-length line is never hit
        {{-1000000000, 0}, {1000000000, 0}, {0, 5}, true},
        {{-1000000000, 0}, {1000000000, 0}, {0, 6}, false},
    };
    for (const Case& c : cases)
    {
        Line line(c.start, c.end, m_canvas);
        EXPECT_EQ(line.HitTest(c.pt), c.hit) << "(" << c.start.x << "," << c.start.y << ")-(" << c.end.x
                                             << "," << c.end.y << ") at (" << c.pt.x << "," << c.pt.y << ")";
    }
}

TEST_F(LineTest, MoveByMovesTheEndsOnly)
{
    Line* line = new Line(wxPoint(100, 100), wxPoint(300, 200), m_canvas);
    m_canvas->m_shapes.push_back(line);
    Shape* target = new Shape(wxPoint(600, 400), 0, m_canvas);
    m_canvas->m_shapes.push_back(target);
    // Constructing the arrow with the line as one end adds it to the line's m_arrows, as the clone
    // test checks.
    Arrow* arrow = new Arrow(line, target, ARROW_STRAIGHT);
    arrow->m_canvas = m_canvas;
    m_canvas->m_arrows.push_back(arrow);
    const wxPoint tail = arrow->m_tailPt;
    const wxPoint head = arrow->m_headPt;
    const wxRect rect = line->m_rect;
    // m_rect is a fixed 180 x 135 box centred on the start point: 100 - 90 = 10 and 100 - 67 = 33.
    // It is not the span of the two ends.
    EXPECT_EQ(rect, wxRect(10, 33, 180, 135));

    line->MoveBy(wxPoint(25, -40));

    EXPECT_EQ(line->m_start, wxPoint(125, 60));
    EXPECT_EQ(line->m_end, wxPoint(325, 160));
    // MoveBy shifts only m_start and m_end; m_rect keeps its old place.
    EXPECT_EQ(line->m_rect, rect);
    // A line has no bounding rectangle of its own.
    EXPECT_EQ(line->GetBoundingRect(), nullptr);
    // MoveBy does not move attached arrows' end points; they keep their old positions.
    EXPECT_EQ(arrow->m_tailPt, tail);
    EXPECT_EQ(arrow->m_headPt, head);
}

TEST_F(LineTest, DefaultsComeFromTheMainWindowWhenThereIsOne)
{
    VelunarFrame* main = new VelunarFrame(nullptr, wxID_ANY);
    main->m_lineWidth = 7;
    main->m_lineColor = wxColour(10, 120, 30);
    VelunarCanvas* canvas = new VelunarCanvas(main);
    // The canvas is linked to the main window explicitly, because that link is where the line
    // reads its defaults.
    canvas->m_frame = main;

    struct Case
    {
        const char* name;
        VelunarCanvas* canvas;
        int width;
        wxColour colour;
    };
    // Width and colour come from the main window only when the canvas has one. Otherwise they are
    // 2 and black, including with no canvas at all.
    const Case cases[] = {
        {"main window", canvas, 7, wxColour(10, 120, 30)},
        {"canvas without main window", m_canvas, 2, *wxBLACK},
        {"no canvas", nullptr, 2, *wxBLACK},
    };
    for (const Case& c : cases)
    {
        Line line(wxPoint(500, 400), wxPoint(700, 450), c.canvas);
        EXPECT_EQ(line.m_lineWidth, c.width) << c.name;
        EXPECT_EQ(line.m_fillColor, c.colour) << c.name;
        EXPECT_EQ(line.m_objName, "LINE") << c.name;
        EXPECT_EQ(line.m_font.GetPointSize(), 12) << c.name;
        EXPECT_EQ(line.m_font.GetFamily(), wxFONTFAMILY_SWISS) << c.name;
        EXPECT_TRUE(line.m_text.empty()) << c.name;
        EXPECT_TRUE(line.m_isVisible) << c.name;
        EXPECT_EQ(line.m_start, wxPoint(500, 400)) << c.name;
        EXPECT_EQ(line.m_end, wxPoint(700, 450)) << c.name;
        // As above, a 180 x 135 box centred on the start: 500 - 90 = 410 and 400 - 67 = 333.
        EXPECT_EQ(line.m_rect, wxRect(410, 333, 180, 135)) << c.name;
        EXPECT_EQ(line.m_canvas, c.canvas) << c.name;
        EXPECT_EQ(line.GetBoundingRect(), nullptr) << c.name;
        // A line provides no region; the returned one is not OK.
        EXPECT_FALSE(line.GetRegion().IsOk()) << c.name;
    }
    // Destroy on a top-level window defers the deletion until the event loop is idle.
    main->Destroy();
    testing_support::Pump(20);
}

TEST_F(LineTest, CloneCopiesEndsWidthColourAndTextButNoArrows)
{
    Line* line = new Line(wxPoint(10, 20), wxPoint(200, 220), m_canvas);
    line->SetLineWidth(6);
    line->m_fillColor = wxColour(200, 10, 10);
    line->m_text = "road";
    m_canvas->m_shapes.push_back(line);
    Shape* target = new Shape(wxPoint(600, 400), 0, m_canvas);
    m_canvas->m_shapes.push_back(target);
    Arrow* arrow = new Arrow(line, target, ARROW_STRAIGHT);
    arrow->m_canvas = m_canvas;
    m_canvas->m_arrows.push_back(arrow);
    ASSERT_EQ(line->m_arrows.size(), 1u);

    std::unique_ptr<Shape> copy(line->Clone());
    // The test relies on Clone of a Line returning a Line; the name check that follows confirms
    // it.
    Line* lineCopy = static_cast<Line*>(copy.get());
    EXPECT_EQ(lineCopy->m_objName, "LINE");
    EXPECT_EQ(lineCopy->m_start, line->m_start);
    EXPECT_EQ(lineCopy->m_end, line->m_end);
    EXPECT_EQ(lineCopy->m_lineWidth, 6);
    EXPECT_EQ(lineCopy->m_fillColor, wxColour(200, 10, 10));
    EXPECT_EQ(lineCopy->m_text, "road");
    EXPECT_TRUE(lineCopy->m_arrows.empty());

    // The copy owns its own end points, so moving it leaves the original where it was.
    lineCopy->MoveBy(wxPoint(5, 5));
    EXPECT_EQ(line->m_start, wxPoint(10, 20));
    // Destroying the copy must leave the original's arrow alone.
    copy.reset();
    // The canvas still holds exactly one arrow.
    EXPECT_EQ(line->m_arrows.size(), 1u);
    EXPECT_EQ(m_canvas->m_arrows.size(), 1u);
}

TEST_F(LineTest, CalcTextRectSitsAboveTheMiddle)
{
    // The text rectangle comes out the same with a canvas and with none.
    for (VelunarCanvas* canvas : {m_canvas, static_cast<VelunarCanvas*>(nullptr)})
    {
        // With integer division the middle is ((100+301)/2, (300+101)/2) = (200, 200). The text
        // rectangle is 200 wider than the text, centred on x = 200, and its bottom edge sits on y
        // = 200.
        Line line(wxPoint(100, 300), wxPoint(301, 101), canvas);
        line.m_text = "a label";
        line.CalcTextRect();
        const wxSize size = line.MeasureText("a label", 12);
        const wxRect r = line.GetTextRect();
        EXPECT_EQ(r.width, size.x + 200);
        EXPECT_EQ(r.height, size.y);
        EXPECT_EQ(r.x, 200 - (size.x + 200) / 2);
        EXPECT_EQ(r.y, 200 - size.y);
    }
}

TEST_F(LineTest, DrawsInItsColourWithHandlesAndLabelWhenSelected)
{
    const wxColour green(0, 128, 0);
    Line line(wxPoint(50, 150), wxPoint(350, 150), m_canvas);
    line.SetLineWidth(4);
    line.m_fillColor = green;
    line.m_text = "Label";

    wxImage image =
        PaintToImage(wxSize(400, 300), [&](wxDC& dc, wxGraphicsContext* gc) { line.Draw(dc, gc); });
    EXPECT_TRUE(Near(Pixel(image, 200, 150), green));
    // x = 52 is 2 pixels inside where the start handle would be; with no selection it shows the
    // line's colour.
    EXPECT_TRUE(Near(Pixel(image, 52, 150), green)) << "no handle when not selected";

    // The label is centred on the middle, 20 px above the line, in the line's colour.
    auto greenish = [](const wxColour& c) { return c.Green() > c.Red() + 40 && c.Green() > c.Blue() + 40; };
    // Rows 145 to 155 hold the 4 px line at y = 150, so they are left out of the search.
    const wxRect label = FindPixels(image, greenish, 145, 155);
    ASSERT_FALSE(label.IsEmpty());
    // The middle of 50..350 is 200, and the label's centre must be 20 above y = 150.
    EXPECT_NEAR(label.x + label.width / 2.0, 200, 3);
    EXPECT_NEAR(label.y + label.height / 2.0, 130, 4);

    // The same line drawn from right to left is turned round: the label still reads above it.
    Line reversed(wxPoint(350, 150), wxPoint(50, 150), m_canvas);
    reversed.SetLineWidth(4);
    reversed.m_fillColor = green;
    reversed.m_text = "Label";
    const wxImage reversedImage =
        PaintToImage(wxSize(400, 300), [&](wxDC& dc, wxGraphicsContext* gc) { reversed.Draw(dc, gc); });
    const wxRect reversedLabel = FindPixels(reversedImage, greenish, 145, 155);
    ASSERT_FALSE(reversedLabel.IsEmpty());
    EXPECT_NEAR(reversedLabel.y + reversedLabel.height / 2.0, 130, 4);
    // Turning the line round moves the label by at most 2 pixels.
    EXPECT_NEAR(reversedLabel.x, label.x, 2);

    line.SetSelected(true);
    image = PaintToImage(wxSize(400, 300), [&](wxDC& dc, wxGraphicsContext* gc) { line.Draw(dc, gc); });
    // The line is drawn in red while selected, whatever its own colour.
    EXPECT_TRUE(Near(Pixel(image, 200, 150), *wxRED));
    // a = 8 for width 4: white squares of side 8 with a black border on both ends.
    EXPECT_TRUE(Near(Pixel(image, 48, 148), *wxWHITE)) << "inside the start handle";
    EXPECT_TRUE(Near(Pixel(image, 352, 152), *wxWHITE)) << "inside the end handle";
    // The borders are probed just past each square: 45 is 5 left of the start, and 354 is 4 right
    // of the end.
    EXPECT_TRUE(Near(Pixel(image, 45, 150), *wxBLACK, 40)) << "start handle border";
    EXPECT_TRUE(Near(Pixel(image, 354, 150), *wxBLACK, 40)) << "end handle border";

    // A hidden line draws nothing.
    line.m_isVisible = false;
    image = PaintToImage(wxSize(400, 300), [&](wxDC& dc, wxGraphicsContext* gc) { line.Draw(dc, gc); });
    EXPECT_TRUE(Near(Pixel(image, 200, 150), *wxWHITE)) << "hidden lines draw nothing";
}

TEST_F(LineTest, PrintsInItsColourWhateverTheSelection)
{
    const wxColour blue(20, 40, 220);
    Line line(wxPoint(50, 150), wxPoint(350, 150), nullptr);
    line.SetLineWidth(4);
    line.m_fillColor = blue;
    line.m_text = "Printed";
    line.SetSelected(true);
    // DrawPlain ignores both the selection and the hidden flag.
    line.m_isVisible = false; // printing draws what it is given

    const wxImage image =
        PaintToImage(wxSize(400, 300), [&](wxDC& dc, wxGraphicsContext*) { line.DrawPlain(dc); });
    // Probed away from the middle: the print label may reach down onto the line.
    EXPECT_TRUE(Near(Pixel(image, 100, 150), blue));
    EXPECT_TRUE(Near(Pixel(image, 300, 150), blue));
    // (48,146) would fall inside a start handle if one were drawn.
    EXPECT_TRUE(Near(Pixel(image, 48, 146), *wxWHITE)) << "no handles in print";
    auto dark = [](const wxColour& c) { return c.Red() < 100 && c.Green() < 100 && c.Blue() < 100; };
    // The line's rows are skipped so that only the label's dark pixels are found.
    const wxRect label = FindPixels(image, dark, 146, 154);
    ASSERT_FALSE(label.IsEmpty()) << "the label is printed in the device context's text colour";
    EXPECT_NEAR(label.x + label.width / 2.0, 200, 3);
    // The label's top must lie above the line.
    EXPECT_LT(label.y, 150);
}

// The printed label turns with the line and never reads upside down; along a vertical line it reads from the
// end towards the start.
TEST_F(LineTest, PrintedLabelsTurnWithTheLine)
{
    struct Case
    {
        wxPoint start, end;
        double reads; // degrees clockwise from reading left to right
    };
    // 39.81° is atan(200 / 240) for these diagonals. Each direction is listed in both orders and
    // must read the same, except vertical lines, whose sign depends on which end is on top.
    const Case cases[] = {
        {{50, 160}, {350, 160}, 0.0},    {{350, 160}, {50, 160}, 0.0},   {{80, 60}, {320, 260}, 39.81},
        {{320, 260}, {80, 60}, 39.81},   {{80, 260}, {320, 60}, -39.81}, {{320, 60}, {80, 260}, -39.81},
        {{200, 100}, {200, 300}, -90.0}, {{200, 300}, {200, 100}, 90.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.start.x << "," << c.start.y << " to " << c.end.x << "," << c.end.y);
        Line line(c.start, c.end, nullptr);
        const auto print = [&line] {
            return PaintToImage(wxSize(400, 320),
                                [&line](wxDC& dc, wxGraphicsContext*) { line.DrawPlain(dc); });
        };
        // This print has no label and is passed alongside the labelled print for comparison.
        const wxImage bare = print();
        // The text is dense at its start and sparse at its end, so a label read one way looks
        // different from the same label reversed.
        line.m_text = "WWWW....";
        const std::optional<double> reads = testing_support::ReadingDirection(print(), bare);
        ASSERT_TRUE(reads.has_value());
        // The measured direction may differ from the expected one by up to 8 degrees.
        EXPECT_LT(testing_support::AngleBetween(*reads, c.reads), 8.0) << "reads at " << *reads;
    }
}

TEST_F(LineTest, ZeroLengthLineDrawsWithoutTrouble)
{
    // Start and end are the same point, with text and selection set, so both drawing paths meet
    // the zero-length case.
    Line line(wxPoint(80, 80), wxPoint(80, 80), nullptr);
    line.m_text = "dot";
    line.SetSelected(true);
    const wxImage image = PaintToImage(wxSize(200, 200),
                                       [&](wxDC& dc, wxGraphicsContext* gc)
                                       {
                                           line.Draw(dc, gc);
                                           line.DrawPlain(dc);
                                           // The context must still work after the degenerate line.
                                           gc->SetBrush(*wxBLUE_BRUSH);
                                           gc->SetPen(*wxTRANSPARENT_PEN);
                                           gc->DrawRectangle(150, 150, 20, 20);
                                       });
    // (160,160) lies inside the 20 x 20 rectangle at (150,150).
    EXPECT_TRUE(Near(Pixel(image, 160, 160), *wxBLUE));
}

} // namespace
