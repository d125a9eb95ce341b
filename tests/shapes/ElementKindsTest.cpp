// The hexagon, circle and title elements: geometry, hit tests, outline crossings, moves, copies and drawing.
#include "shapes/Arrow.h"
#include "shapes/Circle.h"
#include "shapes/Hex.h"
#include "shapes/Title.h"
#include "canvas/VelunarCanvas.h"
#include "support/PixelProbe.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/graphics.h>

#include <functional>
#include <memory>
#include <vector>

using testing_support::Near;
using testing_support::Pixel;

namespace
{

// The background green differs from the fill, black, red, white and cyan, so each pixel check can
// tell whether anything was painted there.
const wxColour BACKGROUND(0, 128, 0);
const wxColour FILL(200, 100, 50);

// A real frame and canvas for the tests that need canvas defaults or an owner for arrows; tests
// that pass nullptr as the canvas use plain TEST instead.
class ElementKinds : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The canvas is created as a child of the frame, so deleting the frame in TearDown also
        // destroys the canvas, as wxWidgets does for child windows.
        m_frame = new wxFrame(nullptr, wxID_ANY, "elements");
        m_canvas = new VelunarCanvas(m_frame);
        // Called before each test changes individual canvas fields, so those assignments override
        // whatever the preferences set.
        m_canvas->ApplyPreferences();
    }
    void TearDown() override { delete m_frame; }

    wxFrame* m_frame = nullptr;
    VelunarCanvas* m_canvas = nullptr;
};

using testing_support::Painter;

// Every drawing test paints a 320 by 320 image unless it asks otherwise, which is why the pixel
// tests place their elements around (150, 150).
wxImage Render(const Painter& paint, const wxColour& background = BACKGROUND, wxSize size = wxSize(320, 320))
{
    return testing_support::PaintToImage(size, paint, background);
}

::testing::AssertionResult PixelIs(const wxImage& image, int x, int y, const wxColour& expected)
{
    // Compares with Near rather than exact equality, and on failure reports both colours in CSS
    // syntax so the message shows what was actually painted.
    const wxColour c = Pixel(image, x, y);
    if (Near(c, expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << x << ", " << y << ") is " << c.GetAsString(wxC2S_CSS_SYNTAX) << ", expected "
           << expected.GetAsString(wxC2S_CSS_SYNTAX);
}

// Outlines are anti-aliased: look for the colour within one pixel of where the line runs.
bool ColourAround(const wxImage& image, int x, int y, const wxColour& expected, int tolerance = 40)
{
    // Scans the 3 by 3 block centred on (x, y) and returns on the first pixel within the
    // tolerance; the default of 40 allows for anti-aliased blending, and callers pass 10 or 12 to
    // demand a closer match.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (Near(Pixel(image, x + dx, y + dy), expected, tolerance))
                return true;
    return false;
}

bool AnyPixelInRect(const wxImage& image, const wxRect& r, const std::function<bool(const wxColour&)>& test)
{
    // Walks the rectangle row by row and stops at the first pixel the predicate accepts; a
    // rectangle with zero width or height runs no iterations and returns false.
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            if (test(Pixel(image, x, y)))
                return true;
    return false;
}

bool IsDark(const wxColour& c)
{
    // All three channels must be below 80, so black text counts as dark while the green
    // background, the fill colour, red and white do not.
    return c.Red() < 80 && c.Green() < 80 && c.Blue() < 80;
}

// ---------------------------------------------------------------------------------------------------------------
// Hexagon

struct HexCase
{
    // One of HEX_POINTY or HEX_FLAT, passed to the Hex constructor.
    int style;
    const char* name;
    // The expected vertices in the order the constructor stores them; FindIntersection tests the
    // edges in this order, closing with V5-V0.
    wxPoint vertices[6];
    // The bounding rectangle counts both end columns and rows, so the pointy width runs from 414
    // to 586 inclusive: 586 - 414 + 1 = 173.
    wxRect rect;
};

// Both rows use the anchor (500, 400) and radius 100. A pointy vertex sits at 100 * cos 30 = 86.6,
// truncated to 86, on each side, giving x 414 and 586; the top and bottom vertices lie 100 away,
// at y 300 and 500. The flat hexagon turns this by 30 degrees, so 201 and 173 swap between width
// and height.
const HexCase HEX_CASES[] = {
    {HEX_POINTY,
     "HEX",
     {{414, 351}, {500, 300}, {586, 351}, {586, 449}, {500, 500}, {414, 449}},
     wxRect(414, 300, 173, 201)},
    {HEX_FLAT,
     "FLATHEX",
     {{400, 400}, {450, 314}, {550, 314}, {600, 400}, {550, 486}, {450, 486}},
     wxRect(400, 314, 201, 173)},
};

TEST(HexGeometry, VerticesAndRectangleOfBothStyles)
{
    for (const HexCase& c : HEX_CASES)
    {
        SCOPED_TRACE(c.name);
        // A null canvas makes the hexagon use its built-in defaults, which the checks below pin
        // down: cyan fill, black text, 12 point fonts and a pen width of 1.
        Hex hex(wxPoint(500, 400), c.style, nullptr);
        ASSERT_EQ(hex.m_points.size(), 6u);
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(hex.m_points[k], c.vertices[k]) << "vertex " << k;
        EXPECT_EQ(hex.m_rect, c.rect);
        ASSERT_NE(hex.GetBoundingRect(), nullptr);
        EXPECT_EQ(*hex.GetBoundingRect(), c.rect);
        // The bounding rectangle is the element's own m_rect member, not a copy, so anything that
        // moves m_rect also moves what GetBoundingRect reports.
        EXPECT_EQ(hex.GetBoundingRect(), &hex.m_rect);
        EXPECT_EQ(hex.m_objName, c.name);
        EXPECT_EQ(hex.m_style, c.style);
        EXPECT_EQ(hex.m_anchor, wxPoint(500, 400));
        EXPECT_EQ(hex.GetCenter(), wxPoint(500, 400));
        EXPECT_EQ(hex.m_fillColor, *wxCYAN);
        EXPECT_EQ(hex.m_textColor, *wxBLACK);
        EXPECT_EQ(hex.m_fontSize, 12);
        EXPECT_EQ(hex.m_numberFontSize, 12);
        EXPECT_EQ(hex.m_penWidth, 1);
        EXPECT_FALSE(hex.m_isSelected);
    }
}

TEST(HexGeometry, UnknownStyleKeepsTheRectangleAndSixZeroVertices)
{
    // Style 7 is neither hexagon style, so construction stops at the generic rectangle the element
    // starts from and never computes vertices.
    Hex hex(wxPoint(500, 400), 7, nullptr);
    EXPECT_EQ(hex.m_objName, "RECTANGLE");
    // The fallback rectangle is 180 by 135, placed 90 left of and 67 above the anchor: 500 - 90 =
    // 410 and 400 - 67 = 333.
    EXPECT_EQ(hex.m_rect, wxRect(410, 333, 180, 135));
    EXPECT_EQ(hex.m_points, std::vector<wxPoint>(6, wxPoint(0, 0)));
    // Resizing is refused for an unknown style, leaving the element unchanged.
    EXPECT_FALSE(hex.AdjustSize(150));
}

TEST(HexGeometry, ShortVertexListHasNoBoundingRectangle)
{
    Hex hex(wxPoint(500, 400), HEX_POINTY, nullptr);
    // Trimming to five vertices imitates a damaged list; GetBoundingRect then returns null, while
    // the stored m_rect keeps the value from construction.
    hex.m_points.resize(5);
    EXPECT_EQ(hex.GetBoundingRect(), nullptr);
    EXPECT_EQ(hex.m_rect, wxRect(414, 300, 173, 201));
}

TEST(HexGeometry, DamagedVertexListsAreSafeEverywhere)
{
    // Until a reader restores six vertices, every operation must stay within the list it is given.
    for (size_t count : {size_t(0), size_t(1), size_t(2), size_t(5), size_t(7)})
    {
        // Counts 0, 1, 2 and 5 are too short and 7 is too long; the test only requires that none
        // of the calls below read or write outside the list.
        SCOPED_TRACE(count);
        Hex hex(wxPoint(150, 150), HEX_POINTY, nullptr);
        hex.m_text = "W";
        // Growing the list to 7 fills the new slot with (150, 250), and shrinking simply drops
        // vertices, so each count yields a definite list.
        hex.m_points.resize(count, wxPoint(150, 250));
        // A bounding rectangle is reported only for six or more vertices, so the count of 7 still
        // gets one.
        EXPECT_EQ(hex.GetBoundingRect() != nullptr, count >= 6);
        // The results of these calls are ignored on purpose: with a damaged list any answer
        // passes, as long as the call stays within the list.
        hex.HitTest(wxPoint(150, 150));
        wxPoint pt;
        hex.FindIntersection(Segment(wxPoint(150, 150), wxPoint(150, 0)), pt);
        hex.MoveBy(wxPoint(3, 4));
        std::unique_ptr<Shape> copy(hex.Clone());
        // The copy must carry the damaged list exactly as it is, with no repair and no reset to
        // six vertices.
        EXPECT_EQ(static_cast<Hex*>(copy.get())->m_points, hex.m_points);
        hex.GetCenter();
        hex.GetRadius();
        Render(
            [&](wxDC& dc, wxGraphicsContext* gc)
            {
                hex.Draw(dc, gc);
                hex.DrawPlain(dc);
            });
    }
}

TEST(HexGeometry, HitTestFollowsThePolygon)
{
    Hex pointy(wxPoint(500, 400), HEX_POINTY, nullptr);
    // (415, 301) lies inside the bounding rectangle but beyond the slanted top-left edge, so a hit
    // test on the rectangle alone would wrongly accept it.
    EXPECT_FALSE(pointy.HitTest(wxPoint(415, 301))); // inside the rectangle, outside the hexagon
    EXPECT_TRUE(pointy.HitTest(wxPoint(500, 400)));
    EXPECT_TRUE(pointy.HitTest(wxPoint(500, 302)));
    EXPECT_TRUE(pointy.HitTest(wxPoint(415, 400)));
    // x 600 is past the right edge at 586, so this point lies outside even the bounding rectangle.
    EXPECT_FALSE(pointy.HitTest(wxPoint(600, 400)));

    Hex flat(wxPoint(500, 400), HEX_FLAT, nullptr);
    // The flat hexagon's top-left corner region lies outside its slanted edge from (400, 400) to
    // (450, 314), so (401, 315) misses.
    EXPECT_FALSE(flat.HitTest(wxPoint(401, 315)));
    EXPECT_TRUE(flat.HitTest(wxPoint(402, 400)));
    EXPECT_TRUE(flat.HitTest(wxPoint(500, 316)));

    // A hidden element is never hit, even at its centre.
    pointy.m_isVisible = false;
    EXPECT_FALSE(pointy.HitTest(wxPoint(500, 400)));
}

TEST(HexGeometry, SixEqualVerticesAreNeverHitNorCrossed)
{
    Hex hex(wxPoint(500, 400), HEX_POINTY, nullptr);
    // All six vertices collapse onto the origin, which leaves a polygon with no area.
    hex.m_points.assign(6, wxPoint(0, 0));
    ASSERT_NE(hex.GetBoundingRect(), nullptr);
    // The bounding rectangle of one point is 1 by 1, because both edges are counted inclusively.
    EXPECT_EQ(hex.m_rect, wxRect(0, 0, 1, 1));
    EXPECT_FALSE(hex.HitTest(wxPoint(0, 0)));
    wxPoint pt(-5, -5);
    // A segment through the collapsed point still finds no crossing, since every edge has zero
    // length.
    EXPECT_FALSE(hex.FindIntersection(Segment(wxPoint(-10, -10), wxPoint(10, 10)), pt));
    // When nothing is found, the output point is left exactly as the caller set it.
    EXPECT_EQ(pt, wxPoint(-5, -5));
}

struct CrossingCase
{
    // A label for SCOPED_TRACE, then the segment, whether a crossing is expected, and the point it
    // should report.
    const char* what;
    wxPoint from, to;
    bool found;
    wxPoint expected;
};

TEST(HexGeometry, FindIntersectionTestsTheEdgesInVertexOrder)
{
    const CrossingCase cases[] = {
        // The top vertex ends V0-V1 and V1-V2; the first edge reports it.
        {"up from the centre", {500, 400}, {500, 0}, true, {500, 300}},
        // Crosses V2-V3 and the closing edge V5-V0: the closing edge comes last, though it is nearer the
        // start.
        {"right through both sides", {300, 400}, {700, 400}, true, {586, 400}},
        {"only the closing edge", {500, 400}, {300, 400}, true, {414, 400}},
        {"down through V3-V4", {500, 400}, {700, 600}, true, {562, 462}},
        {"misses", {0, 0}, {100, 50}, false, {-7, -7}},
        {"stays inside", {480, 390}, {520, 410}, false, {-7, -7}},
    };
    // Vertices (414,351), (500,300), (586,351), (586,449), (500,500), (414,449), the first
    // HEX_CASES row.
    Hex hex(wxPoint(500, 400), HEX_POINTY, nullptr);
    for (const CrossingCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Starting from (-7, -7) shows the miss cases leave the point alone and the hit cases
        // overwrite it.
        wxPoint pt(-7, -7);
        EXPECT_EQ(hex.FindIntersection(Segment(c.from, c.to), pt), c.found);
        // For the diagonal case, the line from (500,400) toward (700,600) has y = x - 100, and the
        // edge from (586,449) to (500,500) meets it at about (562, 462) after truncation.
        EXPECT_EQ(pt, c.expected);
    }
}

// MoveBy shifts the vertices and m_rect by the same offset but leaves m_anchor at its creation
// value, so later code must not treat the anchor as the current centre.
TEST(HexGeometry, MoveByMovesVerticesAndRectangleButNotTheAnchor)
{
    Hex hex(wxPoint(500, 400), HEX_POINTY, nullptr);
    const std::vector<wxPoint> before = hex.m_points;
    hex.MoveBy(wxPoint(10, 0));
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(hex.m_points[k], before[k] + wxPoint(10, 0));
    EXPECT_EQ(hex.m_rect, wxRect(424, 300, 173, 201));
    EXPECT_EQ(*hex.GetBoundingRect(), wxRect(424, 300, 173, 201));
    EXPECT_EQ(hex.m_anchor, wxPoint(500, 400));
    // After a move of 10 to the right, the left side is at x 424, so a point at 416 that was
    // inside is now outside.
    EXPECT_FALSE(hex.HitTest(wxPoint(416, 400)));
    EXPECT_TRUE(hex.HitTest(wxPoint(426, 400)));
}

TEST(HexGeometry, CloneHasItsOwnVertices)
{
    Hex hex(wxPoint(500, 400), HEX_FLAT, nullptr);
    hex.m_text = "idea";
    // The selected flag is expected to survive cloning.
    hex.SetSelected(true);
    std::unique_ptr<Shape> copy(hex.Clone());
    Hex* copied = dynamic_cast<Hex*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->m_points, hex.m_points);
    EXPECT_EQ(copied->m_objName, "FLATHEX");
    EXPECT_EQ(copied->m_text, "idea");
    EXPECT_TRUE(copied->m_isSelected);
    // The copy starts with no attached arrows; arrows stay with the original.
    EXPECT_TRUE(copied->m_arrows.empty());

    // Moving the copy must leave the original's vertices and rectangle where they were, which
    // shows the vertex list is not shared.
    copied->MoveBy(wxPoint(50, 50));
    EXPECT_EQ(hex.m_points[0], wxPoint(400, 400));
    EXPECT_EQ(hex.m_rect, wxRect(400, 314, 201, 173));
    EXPECT_EQ(copied->m_points[0], wxPoint(450, 450));
}

// The anchor has a negative x here, so computing the centre and radius must not go wrong for
// coordinates left of the origin.
TEST(HexGeometry, CentreAndRadiusLeftOfTheOrigin)
{
    Hex pointy(wxPoint(-300, 50), HEX_POINTY, nullptr);
    EXPECT_EQ(pointy.GetCenter(), wxPoint(-300, 50));
    EXPECT_EQ(pointy.GetRadius(), 99); // sqrt(86^2 + 49^2) = 98.98
    Hex flat(wxPoint(-300, 50), HEX_FLAT, nullptr);
    EXPECT_EQ(flat.GetCenter(), wxPoint(-300, 50));
    // The flat hexagon's first vertex lies exactly 100 from the centre along the x axis, so its
    // radius needs no rounding.
    EXPECT_EQ(flat.GetRadius(), 100);
    // With no vertices left, GetCenter returns the origin.
    flat.m_points.clear();
    // An empty list gives (0, 0) here rather than the anchor.
    EXPECT_EQ(flat.GetCenter(), wxPoint(0, 0));
}

TEST(HexGeometry, AdjustSizeBuildsTheSameHexagonAroundTheAnchor)
{
    // A length of 150 is radius 100: the creation table, up to the truncation of each coordinate.
    for (const HexCase& c : HEX_CASES)
    {
        SCOPED_TRACE(c.name);
        Hex hex(wxPoint(500, 400), c.style, nullptr);
        // Four zero vertices replace the real ones, so AdjustSize has to rebuild the whole list of
        // six from the anchor, not move existing points.
        hex.m_points.assign(4, wxPoint(0, 0));
        // A successful resize returns true; the unknown style earlier returned false for the same
        // call.
        EXPECT_TRUE(hex.AdjustSize(150));
        ASSERT_EQ(hex.m_points.size(), 6u);
        for (int k = 0; k < 6; ++k)
        {
            // Each coordinate may differ by 1 from the creation table because of the truncation
            // noted above.
            EXPECT_NEAR(hex.m_points[k].x, c.vertices[k].x, 1) << "vertex " << k;
            EXPECT_NEAR(hex.m_points[k].y, c.vertices[k].y, 1) << "vertex " << k;
        }
    }
}

TEST_F(ElementKinds, HexTakesTheCanvasDefaults)
{
    // Non-default values on the canvas show the constructor reads its colours and font sizes from
    // the canvas when one is given.
    m_canvas->m_shapeFillColor = wxColour(10, 20, 30);
    m_canvas->m_textColor = wxColour(40, 50, 60);
    m_canvas->m_shapeFontSize = 17;
    m_canvas->m_numberFontSize = 9;
    Hex hex(wxPoint(500, 400), HEX_FLAT, m_canvas);
    EXPECT_EQ(hex.m_fillColor, wxColour(10, 20, 30));
    EXPECT_EQ(hex.m_textColor, wxColour(40, 50, 60));
    EXPECT_EQ(hex.m_fontSize, 17);
    EXPECT_EQ(hex.m_numberFontSize, 9);
    // The element keeps a pointer back to the canvas it was made for.
    EXPECT_EQ(hex.m_canvas, m_canvas);
}

TEST_F(ElementKinds, HexTextRectangleIsNotZoomed)
{
    // A zoom of 3 would triple a zoomed text height, so an equal result proves the text rectangle
    // is laid out in unzoomed units.
    m_canvas->m_zoom = 3.0;
    Hex hex(wxPoint(150, 150), HEX_POINTY, m_canvas);
    hex.m_text = "word";
    hex.m_fontSize = 12;
    hex.CalcTextRect();
    const wxSize s = hex.MeasureText("word", 12);
    const wxRect& r = hex.m_rect;
    // The text area starts 5 px inside the left edge, takes the remaining width, and is centred
    // vertically on the measured text height.
    EXPECT_EQ(hex.m_textRect, wxRect(r.x + 5, r.y + r.height / 2 - s.y / 2, r.width - 5, s.y));
}

// Pixels: the pointy hexagon at (150, 150) has the rectangle (64, 50, 173, 201).
TEST_F(ElementKinds, HexDrawsItsPolygonWithSolidFill)
{
    // Solid colour mode on the canvas turns off the gradient, so the fill can be checked against
    // FILL directly.
    m_canvas->m_solidColor = true;
    Hex hex(wxPoint(150, 150), HEX_POINTY, m_canvas);
    hex.m_fillColor = FILL;
    // The Render helper paints onto the green background, and the checks below read individual
    // pixels from the result.
    const wxImage image = Render([&](wxDC& dc, wxGraphicsContext* gc) { hex.Draw(dc, gc); });
    EXPECT_TRUE(PixelIs(image, 150, 150, FILL));
    EXPECT_TRUE(PixelIs(image, 66, 52, BACKGROUND));      // bounding-box corner, outside the hexagon
    EXPECT_TRUE(PixelIs(image, 234, 246, BACKGROUND));    // the opposite corner
    EXPECT_TRUE(PixelIs(image, 150, 245, FILL));          // near the bottom vertex
    EXPECT_TRUE(ColourAround(image, 236, 150, *wxBLACK)); // the right edge: black frame with solid fill
}

TEST(HexDrawing, GradientRunsFromWhiteTowardTheDarkFill)
{
    Hex hex(wxPoint(150, 150), HEX_FLAT, nullptr);
    hex.m_fillColor = FILL;
    const wxImage image = Render([&](wxDC& dc, wxGraphicsContext* gc) { hex.Draw(dc, gc); });
    // The flat hexagon spans x 64 to 236 and y 64 to 236 at this position; these two points sit
    // near opposite corners of the gradient.
    const wxColour nearTopLeft = Pixel(image, 105, 75);
    const wxColour nearBottomRight = Pixel(image, 195, 225);
    // Requiring a gap of more than 40 in blue and green shows the colour moves from light at the
    // top left toward the fill at the bottom right.
    EXPECT_GT(nearTopLeft.Blue(), nearBottomRight.Blue() + 40);
    EXPECT_GT(nearTopLeft.Green(), nearBottomRight.Green() + 40);
    EXPECT_TRUE(PixelIs(image, 60, 70, BACKGROUND)); // flat hexagon: its top-left corner is outside
    // The frame colour is the fill darkened with ChangeLightness(90), so the flat top edge at y 64
    // is checked against that colour with a tight tolerance of 12.
    const wxColour dark = FILL.ChangeLightness(90);
    EXPECT_TRUE(ColourAround(image, 150, 64, dark, 12)); // the flat top edge, framed in the dark colour
}

TEST(HexDrawing, SelectedHexIsFramedInRed)
{
    Hex hex(wxPoint(150, 150), HEX_POINTY, nullptr);
    hex.m_fillColor = FILL;
    hex.SetSelected(true);
    const wxImage image = Render([&](wxDC& dc, wxGraphicsContext* gc) { hex.Draw(dc, gc); });
    // Both side edges of the pointy hexagon at x 236 and 64 are checked, so the whole outline is
    // red, not just one edge.
    EXPECT_TRUE(ColourAround(image, 236, 150, *wxRED, 10));
    EXPECT_TRUE(ColourAround(image, 64, 150, *wxRED, 10));
}

TEST(HexDrawing, InvisibleHexIsNotDrawnOnScreenButPrinted)
{
    Hex hex(wxPoint(150, 150), HEX_POINTY, nullptr);
    hex.m_fillColor = FILL;
    hex.m_isVisible = false;
    const wxImage screen = Render([&](wxDC& dc, wxGraphicsContext* gc) { hex.Draw(dc, gc); });
    EXPECT_TRUE(PixelIs(screen, 150, 150, BACKGROUND));
    // DrawPlain, the printing path, ignores the visibility flag and fills the hexagon anyway.
    const wxImage print = Render([&](wxDC& dc, wxGraphicsContext*) { hex.DrawPlain(dc); });
    EXPECT_TRUE(PixelIs(print, 150, 150, FILL));
}

TEST(HexDrawing, PlainDrawingIsSolidWithABlackFrame)
{
    Hex hex(wxPoint(150, 150), HEX_POINTY, nullptr);
    hex.m_fillColor = FILL;
    hex.SetSelected(true); // print never shows the selection
    const wxImage image = Render([&](wxDC& dc, wxGraphicsContext*) { hex.DrawPlain(dc); });
    EXPECT_TRUE(PixelIs(image, 150, 150, FILL));
    EXPECT_TRUE(PixelIs(image, 110, 100, FILL));
    EXPECT_TRUE(PixelIs(image, 66, 52, BACKGROUND));
    EXPECT_TRUE(ColourAround(image, 236, 150, *wxBLACK));
    // With a tolerance of 60 no red appears near the edge, so printing never shows the selection
    // frame.
    EXPECT_FALSE(ColourAround(image, 236, 150, *wxRED, 60));
}

// ---------------------------------------------------------------------------------------------------------------
// Circle

TEST(CircleGeometry, CreatedBelowTheClickPoint)
{
    Circle circle(wxPoint(500, 400), nullptr);
    // The circle's rectangle is placed like the generic one, 90 left of and 67 above the click,
    // but is square at 180 by 180, so it extends below the click point.
    EXPECT_EQ(circle.m_rect, wxRect(410, 333, 180, 180));
    // For a circle the anchor is the rectangle's top-left corner, not the click point.
    EXPECT_EQ(circle.m_anchor, wxPoint(410, 333));
    EXPECT_EQ(circle.m_objName, "CIRCLE");
    EXPECT_EQ(circle.m_style, 0);
    // The centre is the middle of the square: 410 + 90 = 500 and 333 + 90 = 423.
    EXPECT_EQ(circle.GetCenter(), wxPoint(500, 423));
    EXPECT_EQ(circle.GetRadius(), 90);
    EXPECT_EQ(circle.m_fillColor, *wxCYAN);
    EXPECT_EQ(circle.m_fontSize, 12);
}

TEST(CircleGeometry, HitTestFollowsTheRoundRegion)
{
    struct
    {
        wxPoint pt;
        bool hit;
    } const cases[] = {
        {{411, 334}, false}, // corner of the rectangle
        {{500, 423}, true},  // centre
        {{589, 423}, true},  // rightmost column of the rectangle
        {{590, 423}, false}, // outside the rectangle, though inside the grown region
        {{500, 334}, true},  // top of the circle
        {{420, 345}, false},
    };
    // The cases check corners, the centre and the boundary columns of the 180 px square.
    Circle circle(wxPoint(500, 400), nullptr);
    for (const auto& c : cases)
        EXPECT_EQ(circle.HitTest(c.pt), c.hit) << c.pt.x << ", " << c.pt.y;
}

TEST(CircleGeometry, RegionIsThe32GonOnTheGrownRectangle)
{
    Circle circle(wxPoint(500, 400), nullptr);
    const wxRegion region = circle.GetRegion();
    // Grown rectangle (409, 332, 182, 182), centre (500, 423), half 91: the corners reach x 409..591.
    EXPECT_EQ(region.GetBox(), wxRect(409, 332, 182, 182));
    // The grown polygon reaches x 591, so 590, which lies past the rectangle, is still inside the
    // region.
    EXPECT_NE(region.Contains(wxPoint(590, 423)), wxOutRegion);
    // 592 lies past the grown edge at 591, so it is outside the region.
    EXPECT_EQ(region.Contains(wxPoint(592, 423)), wxOutRegion);
    EXPECT_EQ(region.Contains(wxPoint(411, 334)), wxOutRegion);

    circle.SetRect(10, 10, 0, 0); // normalised to (9, 9, 2, 2), grown to (8, 8, 4, 4)
    const wxRect box = circle.GetRegion().GetBox();
    EXPECT_TRUE(wxRect(8, 8, 4, 4).Contains(box));
}

TEST(CircleGeometry, FindIntersectionBisectsFromTheInsideEnd)
{
    const CrossingCase cases[] = {
        // Samples at 750, 620, 560, 590, 610, 600 on this 500 px segment; the 32-gon reaches x 591.
        {"from the centre", {500, 423}, {1000, 423}, true, {590, 423}},
        {"from the centre upwards", {500, 423}, {500, 0}, true, {500, 338}},
        // Coming from outside toward the centre: searched from the centre, it ends on the outline.
        {"from outside on the left", {100, 423}, {500, 423}, true, {412, 423}},
        {"from outside above", {500, 0}, {500, 423}, true, {500, 338}},
    };
    // Searches for the point where the segment leaves the circle's region, working from the end
    // that lies inside it.
    Circle circle(wxPoint(500, 400), nullptr);
    // Every reported point is checked against this same region, so each answer lies inside the
    // outline, never just outside it.
    const wxRegion region = circle.GetRegion();
    for (const CrossingCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        wxPoint pt(-7, -7);
        EXPECT_EQ(circle.FindIntersection(Segment(c.from, c.to), pt), c.found);
        EXPECT_EQ(pt, c.expected);
        // wxOutRegion is the only result that means outside; any other value counts as inside.
        EXPECT_NE(region.Contains(pt), wxOutRegion);
    }
}

TEST(CircleGeometry, FractionalSegmentsAreTruncatedFirst)
{
    Circle circle(wxPoint(500, 400), nullptr);
    wxPoint pt;
    // The fractional ends truncate to (500, 423) and (1000, 423), which repeats the first integer
    // case and gives the same answer, x 590.
    EXPECT_TRUE(circle.FindIntersection(Segment(PointD{500.9, 423.7}, PointD{1000.99, 423.2}), pt));
    EXPECT_EQ(pt, wxPoint(590, 423));
}

TEST(CircleGeometry, StairsLegFromARectangleEndsOnTheCircle)
{
    // A rectangle made at (100, 423) and a circle made at (500, 400) sit on one row; the last stairs leg runs
    // from the rectangle's centre to the circle's. The head must land on the circle's left side, not back at
    // the rectangle's centre.
    Shape source(wxPoint(100, 423), 0, nullptr);
    Circle target(wxPoint(500, 400), nullptr);
    const wxPoint cs = source.GetCenter();
    const wxPoint ct = target.GetCenter();
    ASSERT_EQ(cs, wxPoint(100, 423));
    ASSERT_EQ(ct, wxPoint(500, 423));
    // The output starts at the target's centre, so a crossing that was not found would leave the
    // head at the centre.
    wxPoint p3 = ct;
    // The segment runs from outside, at the rectangle's centre, into the circle's centre, like the
    // last leg of a stairs route.
    ASSERT_TRUE(target.FindIntersection(Segment(cs, ct), p3));
    EXPECT_EQ(p3.y, 423);
    EXPECT_GE(p3.x, 409);
    EXPECT_LE(p3.x, 409 + 400 / 50); // within one bisection step of the outline
    // A head landing inside the source rectangle would mean the search ran back to the wrong end.
    EXPECT_FALSE(source.m_rect.Contains(p3));
}

TEST(CircleGeometry, CloneIsAPlainCircle)
{
    Circle circle(wxPoint(500, 400), nullptr);
    circle.m_text = "round";
    // The URL and text are plain fields the clone must copy.
    circle.m_url = "https://example.org";
    std::unique_ptr<Shape> copy(circle.Clone());
    ASSERT_NE(dynamic_cast<Circle*>(copy.get()), nullptr);
    EXPECT_EQ(copy->m_rect, circle.m_rect);
    EXPECT_EQ(copy->m_text, "round");
    EXPECT_EQ(copy->m_url, "https://example.org");
    EXPECT_EQ(copy->m_objName, "CIRCLE");
    EXPECT_TRUE(copy->m_arrows.empty());
    // Moving the copy by (-20, 5) must leave the original's rectangle unchanged, so the rectangle
    // is not shared.
    copy->MoveBy(wxPoint(-20, 5));
    EXPECT_EQ(circle.m_rect, wxRect(410, 333, 180, 180));
    EXPECT_EQ(copy->m_rect, wxRect(390, 338, 180, 180));
}

TEST(CircleGeometry, AdjustSizeKeepsTheAnchor)
{
    Circle circle(wxPoint(500, 400), nullptr);
    EXPECT_TRUE(circle.AdjustSize(100));
    // The top-left corner stays at (410, 333) and the size becomes 120 by 120, so resizing grows
    // or shrinks the circle away from that fixed corner.
    EXPECT_EQ(circle.m_rect, wxRect(410, 333, 120, 120));
    EXPECT_EQ(circle.GetRadius(), 60);
}

// Pixels: the circle made at (150, 127) has the rectangle (60, 60, 180, 180), centre (150, 150).
TEST_F(ElementKinds, CircleDrawsAnEllipseWithSolidFill)
{
    m_canvas->m_solidColor = true;
    // A click at (150, 127) puts the top-left corner at (60, 60), because the rectangle lies 90
    // left and 67 above: 150 - 90 = 60 and 127 - 67 = 60.
    Circle circle(wxPoint(150, 127), m_canvas);
    circle.m_fillColor = FILL;
    const wxImage image = Render([&](wxDC& dc, wxGraphicsContext* gc) { circle.Draw(dc, gc); });
    EXPECT_TRUE(PixelIs(image, 150, 150, FILL));
    EXPECT_TRUE(PixelIs(image, 63, 63, BACKGROUND));
    EXPECT_TRUE(PixelIs(image, 237, 237, BACKGROUND));
    EXPECT_TRUE(PixelIs(image, 66, 150, FILL));
    EXPECT_TRUE(ColourAround(image, 60, 150, *wxBLACK));
    // x 56 lies four pixels outside the left edge at 60, so the outline must not spill that far.
    EXPECT_TRUE(PixelIs(image, 56, 150, BACKGROUND));
}

TEST(CircleDrawing, SelectedGradientAndPlain)
{
    Circle circle(wxPoint(150, 127), nullptr);
    circle.m_fillColor = FILL;
    circle.SetSelected(true);
    const wxImage screen = Render([&](wxDC& dc, wxGraphicsContext* gc) { circle.Draw(dc, gc); });
    EXPECT_TRUE(ColourAround(screen, 60, 150, *wxRED, 10));
    EXPECT_TRUE(ColourAround(screen, 239, 150, *wxRED, 10));
    // As with the hexagon, the gradient runs from light at the top left to the fill at the bottom
    // right, measured by blue.
    EXPECT_GT(Pixel(screen, 100, 100).Blue(), Pixel(screen, 200, 200).Blue() + 40);
    EXPECT_TRUE(PixelIs(screen, 63, 63, BACKGROUND));

    // The printed circle is filled solidly with FILL even at (100, 100), where the screen drawing
    // was lighter.
    const wxImage print = Render([&](wxDC& dc, wxGraphicsContext*) { circle.DrawPlain(dc); });
    EXPECT_TRUE(PixelIs(print, 150, 150, FILL));
    EXPECT_TRUE(PixelIs(print, 100, 100, FILL));
    EXPECT_TRUE(PixelIs(print, 63, 63, BACKGROUND));
    EXPECT_TRUE(ColourAround(print, 60, 150, *wxBLACK));
}

TEST(CircleDrawing, ZeroSizedCircleDoesNotSpoilTheRestOfThePaint)
{
    Circle degenerate(wxPoint(0, 0), nullptr);
    // A zero-sized rectangle is set directly, bypassing the constructor, to make the degenerate
    // case.
    degenerate.m_rect = wxRect(20, 20, 0, 0);
    degenerate.m_fillColor = *wxBLUE;
    Hex after(wxPoint(150, 150), HEX_POINTY, nullptr);
    after.m_fillColor = FILL;
    const wxImage image = Render(
        [&](wxDC& dc, wxGraphicsContext* gc)
        {
            degenerate.Draw(dc, gc);
            after.Draw(dc, gc);
        });
    // The hexagon drawn after it still shows at its centre, so the degenerate ellipse must not
    // leave the device or graphics context unusable.
    EXPECT_NE(Pixel(image, 150, 150), BACKGROUND);
    EXPECT_TRUE(PixelIs(image, 66, 52, BACKGROUND));
}

// ---------------------------------------------------------------------------------------------------------------
// Arrows attached to these kinds. The canvas owns the arrows; destroying an end hands them to it for
// deletion.

TEST_F(ElementKinds, MovedHexCarriesItsArrowHead)
{
    Shape source(wxPoint(100, 400), 0, m_canvas); // rectangle (10, 333, 180, 135), centre (100, 400)
    Hex target(wxPoint(500, 400), HEX_POINTY, m_canvas);
    // The Arrow constructor registers itself with the target, which the check of target.m_arrows
    // below relies on.
    Arrow* arrow = new Arrow(&source, &target, ARROW_STRAIGHT);
    // The canvas takes ownership here, so the arrow is deleted with the canvas rather than by the
    // test.
    m_canvas->m_arrows.push_back(arrow);
    ASSERT_EQ(target.m_arrows, std::vector<Arrow*>{arrow});
    EXPECT_EQ(arrow->m_headPt, wxPoint(414, 400)); // on the closing edge V5-V0
    EXPECT_FALSE(arrow->m_isHidden);

    target.MoveBy(wxPoint(10, 0));
    EXPECT_EQ(arrow->m_headPt, wxPoint(424, 400));
    target.MoveBy(wxPoint(0, 30));
    // After moves of (10, 0) and (0, 30), the original V5 at (414, 449) is now at (424, 479); V0
    // is now at (424, 381), so the closing edge is vertical at x 424 and the head stays at that x.
    EXPECT_EQ(target.m_points[5], wxPoint(424, 479));
    EXPECT_EQ(arrow->m_headPt.x, 424);
    EXPECT_EQ(target.m_arrows, std::vector<Arrow*>{arrow});

    // A clone gets no arrows and does not take the original's, whose list still holds one.
    std::unique_ptr<Shape> copy(target.Clone());
    EXPECT_TRUE(copy->m_arrows.empty());
    EXPECT_EQ(target.m_arrows.size(), 1u);
}

TEST_F(ElementKinds, StairsArrowToACircleEndsOnItsOutline)
{
    // Both centres on one row: the stairs route runs straight, its last leg from outside the circle to its
    // centre. The head must stop on the circle, not run back to the rectangle's own centre.
    Shape source(wxPoint(100, 423), 0, m_canvas);
    Circle target(wxPoint(500, 400), m_canvas);
    // ARROW_STAIRS routes in legs; with both centres at y 423 the route is a straight line.
    Arrow* arrow = new Arrow(&source, &target, ARROW_STAIRS);
    m_canvas->m_arrows.push_back(arrow);
    EXPECT_FALSE(arrow->m_isHidden);
    EXPECT_EQ(arrow->m_headPt.y, 423);
    EXPECT_GE(arrow->m_headPt.x, 409);
    // 409 is the circle's grown left edge, and 400 / 50 = 8 px is the tolerance the test allows
    // for the last search step on this 400 px leg.
    EXPECT_LE(arrow->m_headPt.x, 409 + 400 / 50);
    EXPECT_FALSE(source.m_rect.Contains(arrow->m_headPt));
}

TEST_F(ElementKinds, StraightArrowBetweenCirclesLeavesAndMeetsBothOutlines)
{
    Circle source(wxPoint(200, 400), m_canvas); // centre (200, 423)
    Circle target(wxPoint(700, 400), m_canvas); // centre (700, 423)
    Arrow* arrow = new Arrow(&source, &target, ARROW_STRAIGHT);
    m_canvas->m_arrows.push_back(arrow);
    // The tail leaves the source circle at 200 + 90 = 290 and the head meets the target at 700 -
    // 90 = 610, each on its circle's outline.
    EXPECT_EQ(arrow->m_tailPt, wxPoint(290, 423));
    EXPECT_EQ(arrow->m_headPt, wxPoint(610, 423));
}

// ---------------------------------------------------------------------------------------------------------------
// Every kind here: fill colours that are not set, copies, moves and the common hit tests.

enum class Kind
{
    // Each value selects one element type for the tests parameterised by EveryKind.
    POINTY,
    FLAT,
    CIRCLE,
    TITLE,
};

// Returns nullptr after recording a test failure if the kind matches no case, so callers
// ASSERT_TRUE on the result before using it.
std::unique_ptr<Shape> Make(Kind kind, const wxPoint& pos, VelunarCanvas* canvas,
                            const wxString& text = "Topic")
{
    std::unique_ptr<Shape> shape;
    switch (kind)
    {
    case Kind::POINTY:
        shape = std::make_unique<Hex>(pos, HEX_POINTY, canvas);
        break;
    case Kind::FLAT:
        shape = std::make_unique<Hex>(pos, HEX_FLAT, canvas);
        break;
    case Kind::CIRCLE:
        shape = std::make_unique<Circle>(pos, canvas);
        break;
    case Kind::TITLE:
        // A title is sized to the text it is made with.
        return std::make_unique<Title>(text, pos, canvas);
    }
    // Reached only by a Kind value outside the four cases, since every listed case sets the shape
    // or returns.
    if (!shape)
    {
        ADD_FAILURE() << "unknown kind";
        return nullptr;
    }
    // Only the hexagons and the circle get their text here; a title takes its text in the
    // constructor, which is why it returns early.
    shape->m_text = text;
    return shape;
}

// A point inside the element's outline that its centred text leaves alone.
wxPoint BlankInside(Kind kind, const Shape& shape)
{
    // A title is sized tightly around its text, so only a point just inside its corner avoids the
    // glyphs.
    if (kind == Kind::TITLE)
        return shape.m_rect.GetPosition() + wxPoint(2, 2);
    // 20 px left of the centre misses a single centred "W", yet stays inside every shape kind made
    // here.
    return shape.GetCenter() + wxPoint(-20, 2);
}

// Combines the canvas fixture with the Kind parameter, so each parameterised test gets a fresh
// frame and canvas.
class EveryKind : public ElementKinds, public ::testing::WithParamInterface<Kind>
{
};

TEST_P(EveryKind, CloneMoveAndHit)
{
    std::unique_ptr<Shape> shape = Make(GetParam(), wxPoint(150, 150), m_canvas);
    ASSERT_TRUE(shape);
    const wxRect rect = shape->m_rect;
    const wxPoint centre = shape->GetCenter();
    // The centre of every kind must register as a hit; the point (2000, 2000) is far outside all
    // of them.
    EXPECT_TRUE(shape->HitTest(centre));
    EXPECT_FALSE(shape->HitTest(wxPoint(2000, 2000)));

    std::unique_ptr<Shape> copy(shape->Clone());
    // Clone must keep the dynamic type, not return a base Shape.
    EXPECT_EQ(typeid(*copy), typeid(*shape));
    EXPECT_EQ(copy->m_rect, rect);
    EXPECT_EQ(copy->m_objName, shape->m_objName);
    EXPECT_EQ(copy->m_text, shape->m_text);
    EXPECT_EQ(copy->m_canvas, m_canvas);

    // Moving away and back by the same offset must restore the rectangle exactly, while the copy
    // made earlier stays put throughout.
    shape->MoveBy(wxPoint(37, -11));
    EXPECT_EQ(shape->m_rect, wxRect(rect.x + 37, rect.y - 11, rect.width, rect.height));
    EXPECT_TRUE(shape->HitTest(centre + wxPoint(37, -11)));
    shape->MoveBy(wxPoint(-37, 11));
    EXPECT_EQ(shape->m_rect, rect);
    EXPECT_EQ(copy->m_rect, rect);

    // Hiding removes the element from hit testing for every kind.
    shape->m_isVisible = false;
    EXPECT_FALSE(shape->HitTest(centre));
}

TEST_P(EveryKind, UnsetColoursDrawNoFillAndRaiseNoAssertion)
{
    std::unique_ptr<Shape> shape = Make(GetParam(), wxPoint(150, 150), m_canvas, "W");
    ASSERT_TRUE(shape);
    // A default-constructed wxColour is not valid, which imitates colours that were never set.
    shape->m_fillColor = wxColour();
    shape->m_textColor = wxColour();
    const wxPoint centre = shape->GetCenter();
    const wxPoint blank = BlankInside(GetParam(), *shape);
    const wxImage screen = Render([&](wxDC& dc, wxGraphicsContext* gc) { shape->Draw(dc, gc); });
    // With no valid fill, the blank point keeps the background, so nothing is filled.
    EXPECT_TRUE(PixelIs(screen, blank.x, blank.y, BACKGROUND));
    // The text is drawn, in black.
    EXPECT_TRUE(AnyPixelInRect(screen, wxRect(centre.x - 15, centre.y - 20, 30, 40), IsDark));
    // The printing path must also leave the unset fill unpainted.
    const wxImage print = Render([&](wxDC& dc, wxGraphicsContext*) { shape->DrawPlain(dc); });
    EXPECT_TRUE(PixelIs(print, blank.x, blank.y, BACKGROUND));
}

TEST_P(EveryKind, DrawsWithoutACanvas)
{
    std::unique_ptr<Shape> shape = Make(GetParam(), wxPoint(150, 150), nullptr, "W");
    ASSERT_TRUE(shape);
    // A number and a note are set so that drawing their extras must also work without a canvas.
    shape->m_number = 3;
    shape->m_note = "note";
    const wxPoint centre = shape->GetCenter();
    const wxImage screen = Render([&](wxDC& dc, wxGraphicsContext* gc) { shape->Draw(dc, gc); });
    // The window 30 px wide and 40 px tall around the centre must contain dark text pixels.
    EXPECT_TRUE(AnyPixelInRect(screen, wxRect(centre.x - 15, centre.y - 20, 30, 40), IsDark));
    const wxImage print = Render([&](wxDC& dc, wxGraphicsContext*) { shape->DrawPlain(dc); });
    EXPECT_TRUE(AnyPixelInRect(print, wxRect(centre.x - 15, centre.y - 20, 30, 40), IsDark));
}

std::string KindName(const ::testing::TestParamInfo<Kind>& param)
{
    switch (param.param)
    {
    case Kind::POINTY:
        return "Pointy";
    case Kind::FLAT:
        return "Flat";
    case Kind::CIRCLE:
        return "Circle";
    case Kind::TITLE:
        return "Title";
    }
    // Reached only for a value outside the enum; it still gives the test name a readable suffix.
    return "Unknown";
}

// Runs every EveryKind test once per kind, with names such as
// Kinds/EveryKind.CloneMoveAndHit/Circle.
INSTANTIATE_TEST_SUITE_P(Kinds, EveryKind,
                         ::testing::Values(Kind::POINTY, Kind::FLAT, Kind::CIRCLE, Kind::TITLE), KindName);

// ---------------------------------------------------------------------------------------------------------------
// Title

wxSize BoldExtent(const wxString& text, int pointSize)
{
    // Reproduces the bold Swiss font the title should use; GetMultiLineTextExtent measures every
    // line, which the two-line title relies on.
    wxMemoryDC dc;
    dc.SetFont(wxFont(pointSize, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD));
    return dc.GetMultiLineTextExtent(text);
}

TEST_F(ElementKinds, TitleIsSizedToItsBoldText)
{
    m_canvas->m_titleFontSize = 18;
    m_canvas->m_textColor = wxColour(1, 2, 3);
    Title title("Brainstorm", wxPoint(500, 10), m_canvas);
    EXPECT_EQ(title.m_anchor, wxPoint(500, 10));
    EXPECT_EQ(title.m_objName, "TITLE");
    EXPECT_EQ(title.m_text, "Brainstorm");
    EXPECT_EQ(title.m_fontSize, 18);
    EXPECT_EQ(title.m_font.GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(title.m_fillColor, *wxWHITE);
    EXPECT_EQ(title.m_penColor, *wxWHITE);
    EXPECT_EQ(title.m_penWidth, 0);
    EXPECT_EQ(title.m_textColor, wxColour(1, 2, 3));
    // The title makes its own bold font instead of changing the shared stock Swiss font.
    EXPECT_EQ(wxSWISS_FONT->GetWeight(), wxFONTWEIGHT_NORMAL); // the stock font is left alone

    const wxSize s = BoldExtent("Brainstorm", 18);
    EXPECT_EQ(title.MeasureText("Brainstorm", 18), s);
    wxMemoryDC dc;
    dc.SetFont(wxFont(18, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    // The bold extent must be wider than the normal one, so the test can tell which font was used
    // for sizing.
    EXPECT_GT(s.x, dc.GetTextExtent("Brainstorm").x);
    // The rectangle is the bold text extent plus 10 in width and 5 in height, placed at the
    // anchor.
    EXPECT_EQ(title.m_rect, wxRect(500, 10, s.x + 10, s.y + 5));
    EXPECT_EQ(title.m_textRect, title.m_rect);

    // Drawn once, the title is 5 px taller.
    Render([&](wxDC& paint, wxGraphicsContext* gc) { title.Draw(paint, gc); });
    // The first Draw adds another 5 px of height, to s.y + 10, and the second Draw keeps it there,
    // so the growth happens only once.
    EXPECT_EQ(title.m_rect, wxRect(500, 10, s.x + 10, s.y + 10));
    EXPECT_EQ(title.m_textRect, title.m_rect);
    Render([&](wxDC& paint, wxGraphicsContext* gc) { title.Draw(paint, gc); });
    EXPECT_EQ(title.m_rect, wxRect(500, 10, s.x + 10, s.y + 10));
}

TEST_F(ElementKinds, TitleSizesOnCanvasAndWithout)
{
    m_canvas->m_titleFontSize = 18;
    Title onCanvas("Topic", wxPoint(0, 0), m_canvas);
    Title alone("Topic", wxPoint(0, 0), nullptr);
    EXPECT_EQ(onCanvas.m_fontSize, 18);
    // Without a canvas, the title font size defaults to 30.
    EXPECT_EQ(alone.m_fontSize, 30);
    EXPECT_EQ(alone.m_rect.GetSize(), BoldExtent("Topic", 30) + wxSize(10, 5));
    EXPECT_GT(alone.m_rect.height, onCanvas.m_rect.height);
    EXPECT_EQ(alone.m_textColor, *wxBLACK);
    EXPECT_EQ(alone.m_numberFontSize, 12);

    Title empty("", wxPoint(7, 8), nullptr);
    EXPECT_EQ(empty.m_rect.GetPosition(), wxPoint(7, 8));
    // Empty text still gives a width of 10, the padding alone.
    EXPECT_EQ(empty.m_rect.width, 10);

    Title twoLines("one\ntwo", wxPoint(0, 0), nullptr);
    Title oneLine("one", wxPoint(0, 0), nullptr);
    // Two lines must be more than one and a half times as tall as one, which shows every line is
    // measured, not just the first.
    EXPECT_GT(twoLines.m_rect.height, oneLine.m_rect.height + oneLine.m_rect.height / 2);
}

TEST_F(ElementKinds, TitleFontSizeIsClampedOnlyForTheFont)
{
    struct
    {
        int stored;
        int drawn;
    } const cases[] = {{0, 1}, {-3, 1}, {5000, 1000}, {14, 14}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored);
        // The stored size is kept as given, while the font itself is limited to the range 1 to
        // 1000.
        m_canvas->m_titleFontSize = c.stored;
        Title title("x", wxPoint(10, 10), m_canvas);
        Render([&](wxDC& dc, wxGraphicsContext* gc) { title.Draw(dc, gc); });
        EXPECT_EQ(title.m_fontSize, c.stored);
        // 0 and -3 become 1, 5000 becomes 1000, and 14 is unchanged.
        EXPECT_EQ(title.m_font.GetPointSize(), c.drawn);
    }
}

TEST_F(ElementKinds, TitlePenIsResetWhenDrawnUnselected)
{
    Title title("Topic", wxPoint(10, 10), m_canvas);
    title.SetSelected(true);
    // Selecting sets a pen width of 4, which drawing while selected leaves alone.
    EXPECT_EQ(title.m_penWidth, 4);
    Render([&](wxDC& dc, wxGraphicsContext* gc) { title.Draw(dc, gc); });
    EXPECT_EQ(title.m_penWidth, 4);
    title.SetSelected(false);
    title.m_penColor = *wxBLUE;
    // Deselecting sets a width of 1, but drawing an unselected title resets the pen to width 0 and
    // white, which also discards the blue colour set here.
    EXPECT_EQ(title.m_penWidth, 1);
    Render([&](wxDC& dc, wxGraphicsContext* gc) { title.Draw(dc, gc); });
    EXPECT_EQ(title.m_penWidth, 0);
    EXPECT_EQ(title.m_penColor, *wxWHITE);
}

TEST_F(ElementKinds, TitleOnScreenHasNoFillNorFrameUntilSelected)
{
    // Numbers and icons are turned on for the canvas, so their absence below comes from the title
    // itself.
    m_canvas->m_showNumbers = true;
    m_canvas->m_showIcons = true;
    Title title("Hi", wxPoint(20, 20), m_canvas);
    title.m_textColor = *wxBLACK;
    title.m_number = 5;
    title.m_url = "https://example.org";
    title.m_note = "a note";
    const wxImage plain = Render([&](wxDC& dc, wxGraphicsContext* gc) { title.Draw(dc, gc); });
    const wxRect r = title.m_rect;
    // The corner, the left edge and the top edge all show the background, so on screen the title
    // has neither fill nor frame.
    EXPECT_TRUE(PixelIs(plain, r.x + 2, r.y + 2, BACKGROUND));
    EXPECT_TRUE(PixelIs(plain, r.x, r.y + r.height / 2, BACKGROUND));
    EXPECT_TRUE(PixelIs(plain, r.x + r.width / 2, r.y, BACKGROUND));
    EXPECT_TRUE(AnyPixelInRect(plain, r, IsDark));
    // Neither number nor icons: nothing outside the text's own rows and columns changes.
    EXPECT_FALSE(AnyPixelInRect(plain, wxRect(0, r.GetBottom() + 3, 320, 320 - r.GetBottom() - 3),
                                [](const wxColour& c) { return !Near(c, BACKGROUND); }));

    title.SetSelected(true);
    const wxImage selected = Render([&](wxDC& dc, wxGraphicsContext* gc) { title.Draw(dc, gc); });
    EXPECT_TRUE(ColourAround(selected, r.x, r.y + r.height / 2, *wxRED, 10));
    EXPECT_TRUE(ColourAround(selected, r.x + r.width / 2, r.y, *wxRED, 10));
    EXPECT_TRUE(ColourAround(selected, r.GetRight(), r.y + r.height / 2, *wxRED, 10));
    // When selected, a red frame appears on three sides, yet the interior near the corner still
    // shows the background, so selection adds a frame but no fill.
    EXPECT_TRUE(PixelIs(selected, r.x + 3, r.y + 3, BACKGROUND));
}

TEST_F(ElementKinds, TitlePrintsWhiteWithABlackFrame)
{
    Title title("Hi", wxPoint(20, 20), m_canvas);
    title.m_textColor = *wxBLACK;
    title.SetSelected(true);
    // The text rectangle is recomputed before printing; DrawPlain then works from the current
    // rectangle.
    title.CalcTextRect();
    const wxRect r = title.m_rect;
    const wxImage image = Render([&](wxDC& dc, wxGraphicsContext*) { title.DrawPlain(dc); });
    // Printing fills the title white, draws a black frame with no red even though the title is
    // selected, and draws the text inside.
    EXPECT_TRUE(PixelIs(image, r.x + 3, r.y + 3, *wxWHITE));
    EXPECT_TRUE(ColourAround(image, r.x, r.y + r.height / 2, *wxBLACK));
    EXPECT_FALSE(ColourAround(image, r.x, r.y + r.height / 2, *wxRED, 60));
    EXPECT_TRUE(AnyPixelInRect(image, wxRect(r.x + 3, r.y + 3, r.width - 6, r.height - 6), IsDark));
}

TEST(TitleGeometry, CloneAndHit)
{
    Title title("Topic", wxPoint(100, 50), nullptr);
    std::unique_ptr<Shape> copy(title.Clone());
    ASSERT_NE(dynamic_cast<Title*>(copy.get()), nullptr);
    EXPECT_EQ(copy->m_rect, title.m_rect);
    EXPECT_EQ(copy->m_font.GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(copy->m_fontSize, 30);
    const wxRect& r = title.m_rect;
    // Hit tests include the right and bottom edges, since GetRight and GetBottom are the last
    // pixel column and row inside.
    EXPECT_TRUE(title.HitTest(wxPoint(r.x, r.y)));
    EXPECT_TRUE(title.HitTest(wxPoint(r.GetRight(), r.GetBottom())));
    // One pixel past the right edge is a miss.
    EXPECT_FALSE(title.HitTest(wxPoint(r.GetRight() + 1, r.y)));
}

} // namespace
