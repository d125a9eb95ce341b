// Drawing of the rectangle element on screen and in print, its number, link and note pictures, their hit
// boxes, and the layout of its text (wrapping, measuring, the text rectangle and what is kept between
// drawings).
#include "shapes/Arrow.h"
#include "shapes/Circle.h"
#include "shapes/Cluster.h"
#include "shapes/Hex.h"
#include "shapes/Line.h"
#include "shapes/LineWidths.h"
#include "shapes/Shape.h"
#include "shapes/ShapeIcons.h"
#include "shapes/Title.h"
#include "support/PixelProbe.h"
#include "support/TestSupport.h"
#include "canvas/VelunarCanvas.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/graphics.h>
#include <wx/tokenzr.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <vector>

using testing_support::Near;
using testing_support::Pixel;

namespace
{

using testing_support::Painter;

// A fixed fill so every expected colour can be worked out from it. The gradient's dark end is
// kFill.ChangeLightness(90), and its mean channel value is (100 + 150 + 220) / 3 = 156, which is
// light by IsDark's threshold.
const wxColour kFill(100, 150, 220);

// Paints with the given painter onto a white image of the given size, at the given user scale. The
// default 400 by 300 holds the fixture's element, whose right edge is at 290 and bottom at 218.
wxImage Render(const Painter& paint, int width = 400, int height = 300, double scale = 1.0)
{
    return testing_support::PaintToImage(wxSize(width, height), paint, *wxWHITE, scale);
}

// Takes the plain mean of the three channels with integer division, from 0 for black to 255 for
// white. Green is not weighted more than the other channels.
int Luminance(const wxColour& c)
{
    return (c.Red() + c.Green() + c.Blue()) / 3;
}

::testing::AssertionResult IsColour(const wxImage& image, int x, int y, const wxColour& expected,
                                    int tolerance = 3)
{
    // Reads the pixel once, so the failure message reports the same colour the comparison judged.
    const wxColour actual = Pixel(image, x, y);
    // Near decides closeness with the tolerance. Many callers pass 0 where the colour must come
    // out exactly, as with a solid fill.
    if (Near(actual, expected, tolerance))
        return ::testing::AssertionSuccess();
    // Prints both colours in CSS syntax, so a failing probe shows what was drawn next to what was
    // expected.
    return ::testing::AssertionFailure()
           << "pixel (" << x << ", " << y << ") is " << actual.GetAsString(wxC2S_CSS_SYNTAX).utf8_str().data()
           << ", expected " << expected.GetAsString(wxC2S_CSS_SYNTAX).utf8_str().data();
}

// Looks only at the RGB bytes. A wxImage keeps alpha apart, so transparency plays no part in this
// check.
bool AllWhite(const wxImage& image)
{
    const unsigned char* data = image.GetData();
    // The size_t cast comes before the multiplication, so a large image's byte count is computed
    // without int overflow. Each pixel takes three bytes.
    const size_t n = size_t(image.GetWidth()) * image.GetHeight() * 3;
    return std::all_of(data, data + n, [](unsigned char v) { return v == 255; });
}

// The sizes are compared first, so std::equal never reads past the end of a smaller image. Alpha
// is not compared.
bool SameImage(const wxImage& a, const wxImage& b)
{
    if (a.GetSize() != b.GetSize())
        return false;
    const size_t n = size_t(a.GetWidth()) * a.GetHeight() * 3;
    return std::equal(a.GetData(), a.GetData() + n, b.GetData());
}

// The smallest rectangle inside area holding every point the predicate accepts; empty when none does.
wxRect BoundingBox(const wxRect& area, const std::function<bool(int x, int y)>& accepts)
{
    // Each bound starts at the opposite extreme, so the first accepted point sets all four bounds.
    // Left still at INT_MAX afterwards means nothing was accepted.
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    // Both loops include the area's last row and column: GetBottom() + 1 equals y + height.
    for (int y = area.y; y < area.GetBottom() + 1; ++y)
        for (int x = area.x; x < area.GetRight() + 1; ++x)
            if (accepts(x, y))
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // When no point was accepted, the result is the default empty wxRect, which the tests check
    // with IsEmpty().
    if (left == INT_MAX)
        return wxRect();
    // The two-corner constructor includes both corners. A single accepted point (5, 7) therefore
    // gives wxRect(5, 7, 1, 1).
    return wxRect(wxPoint(left, top), wxPoint(right, bottom));
}

// Finds the bounding box of the pixels in the area whose colour the predicate accepts. Pixels are
// read through Pixel.
wxRect InkBox(const wxImage& image, const wxRect& area, const std::function<bool(const wxColour&)>& isInk)
{
    return BoundingBox(area, [&](int x, int y) { return isInk(Pixel(image, x, y)); });
}

// The threshold of 128 on the mean rejects the white background and the fixture fill (mean 156),
// while black or antialiased-dark text passes.
bool IsDark(const wxColour& c)
{
    return Luminance(c) < 128;
}

// Each test gets a new frame and canvas, so canvas options changed by one test never reach
// another.
class ShapeDrawingTest : public ::testing::Test
{
protected:
    // ApplyPreferences runs first and the fields are then overwritten. This keeps the results
    // independent of whatever preferences are stored.
    void SetUp() override
    {
        // The canvas is created as a child of the frame, so deleting the frame in TearDown also
        // destroys the canvas.
        m_frame = new wxFrame(nullptr, wxID_ANY, "drawing");
        m_canvas = new VelunarCanvas(m_frame);
        m_canvas->ApplyPreferences();
        // The baseline is zoom 1, gradient fill, icons shown and numbers hidden. Individual tests
        // switch these fields before drawing.
        m_canvas->m_zoom = 1.0;
        m_canvas->m_solidColor = false;
        m_canvas->m_showIcons = true;
        m_canvas->m_showNumbers = false;
    }
    void TearDown() override { delete m_frame; }

    // A rectangle element at (110, 83, 180, 135) with fixed colours and sizes, whatever the defaults are.
    std::unique_ptr<Shape> MakeShape(int style = 0, const wxString& text = wxString(),
                                     VelunarCanvas* canvas = nullptr)
    {
        // The element is centred on (200, 150). With a width of 180 and a height of 135 the
        // rectangle starts at x = 200 - 90 = 110 and y = 150 - 67 = 83. A null canvas argument
        // falls back to the fixture's canvas.
        auto shape = std::make_unique<Shape>(wxPoint(200, 150), style, canvas ? canvas : m_canvas);
        // Every colour and size that a drawing depends on is set explicitly, so expected pixels
        // never rest on the element's defaults.
        shape->m_fillColor = kFill;
        shape->m_textColor = *wxBLACK;
        shape->m_fontSize = 12;
        shape->m_numberFontSize = 12;
        shape->m_text = text;
        return shape;
    }

    // The painter captures the shape by reference, so the shape must still exist when Render calls
    // it. Every caller renders at once.
    static Painter Drawing(Shape& shape)
    {
        return [&shape](wxDC& dc, wxGraphicsContext* gc) { shape.Draw(dc, gc); };
    }
    // This is the print path. DrawPlain receives only the DC, so the graphics context Render
    // passes is ignored.
    static Painter Plain(Shape& shape)
    {
        return [&shape](wxDC& dc, wxGraphicsContext*) { shape.DrawPlain(dc); };
    }

    wxFrame* m_frame = nullptr;
    VelunarCanvas* m_canvas = nullptr;
};

// Probes sit 3 pixels inside the corners, which keeps them clear of the frame line.
TEST_F(ShapeDrawingTest, GradientRunsFromWhiteAtTopLeftToTheDarkenedFillAtBottomRight)
{
    auto shape = MakeShape();
    const wxRect r = shape->m_rect;
    const wxImage image = Render(Drawing(*shape));
    // A lightness of 90 is below wx's neutral 100, so this is a darker shade of the fill. The
    // tests expect it at the bottom-right end of the gradient and in the unselected frame.
    const wxColour dark = kFill.ChangeLightness(90);
    const wxColour topLeft = Pixel(image, r.x + 3, r.y + 3);
    const wxColour bottomRight = Pixel(image, r.x + r.width - 4, r.y + r.height - 4);
    EXPECT_GT(Luminance(topLeft), Luminance(bottomRight));
    // A tolerance of 12 allows for the probe lying a little along the gradient rather than exactly
    // at its white start.
    EXPECT_TRUE(IsColour(image, r.x + 3, r.y + 3, *wxWHITE, 12));
    EXPECT_TRUE(IsColour(image, r.x + r.width - 4, r.y + r.height - 4, dark, 12));
    // The frame of an unselected gradient element is the dark colour, not black.
    EXPECT_TRUE(IsColour(image, r.x, r.y + r.height / 2, dark));
    // Two pixels outside the left edge must be exact white, so nothing of the frame or fill spills
    // out that far.
    EXPECT_TRUE(IsColour(image, r.x - 2, r.y + r.height / 2, *wxWHITE, 0));
}

TEST_F(ShapeDrawingTest, GradientRunsAlongTheDiagonalForEveryFilledKind)
{
    // Each kind pairs a label with a factory that builds the element on the fixture canvas.
    struct Kind
    {
        const char* name;
        std::function<std::unique_ptr<Shape>(VelunarCanvas*)> make;
        bool probeCorners; // the corners of the rectangle lie inside the outline
    };
    // Style 0 is the rectangle and style 2 the rounded rectangle, as the labels here and in
    // OutlineFollowsTheStyle use them.
    const Kind kinds[] = {
        {"rectangle", [](VelunarCanvas* c) { return std::make_unique<Shape>(wxPoint(200, 150), 0, c); },
         true},
        {"rounded rectangle",
         [](VelunarCanvas* c) { return std::make_unique<Shape>(wxPoint(200, 150), 2, c); }, false},
        {"hexagon", [](VelunarCanvas* c) { return std::make_unique<Hex>(wxPoint(200, 150), HEX_POINTY, c); },
         false},
        {"flat hexagon",
         [](VelunarCanvas* c) { return std::make_unique<Hex>(wxPoint(200, 150), HEX_FLAT, c); }, false},
        {"circle", [](VelunarCanvas* c) { return std::make_unique<Circle>(wxPoint(200, 150), c); }, false},
    };
    const wxColour dark = kFill.ChangeLightness(90);
    // Each kind is checked against the same diagonal-gradient formula, with the fill forced to
    // kFill after construction.
    for (const Kind& kind : kinds)
    {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<Shape> shape = kind.make(m_canvas);
        shape->m_fillColor = kFill;
        const wxRect r = shape->m_rect;
        const wxImage image = Render(Drawing(*shape), 400, 320);
        // White at the top-left corner, the darkened fill at the bottom-right, and in between by the position
        // along that diagonal: of a rectangle wider than high, the top-right is darker than the bottom-left.
        const double ux = r.width - 1, uy = r.height - 1;
        // Projects the point onto the diagonal vector (ux, uy) and divides by its squared length,
        // clamping t to the range 0 to 1. For the 180 by 135 rectangle, the top-right gives t =
        // 179² / (179² + 134²) ≈ 0.64 and the bottom-left ≈ 0.36, so the top-right is darker.
        const auto expected = [&](int x, int y)
        {
            const double t = std::clamp(((x - r.x) * ux + (y - r.y) * uy) / (ux * ux + uy * uy), 0.0, 1.0);
            // Mixes linearly from 255 towards the dark channel and rounds to the nearest integer.
            // For the red channel at t = 0.5, mix(255, 90) = 173.
            const auto mix = [t](int light, int deep)
            { return int(std::lround(light + t * (deep - light))); };
            return wxColour(mix(255, dark.Red()), mix(255, dark.Green()), mix(255, dark.Blue()));
        };
        // These five probes lie inside every outline in the list, even the circle and hexagons, so
        // they are always on the fill.
        std::vector<wxPoint> probes = {
            {r.x + r.width * 3 / 4, r.y + r.height / 4}, {r.x + r.width / 4, r.y + r.height * 3 / 4},
            {r.x + r.width / 2, r.y + r.height / 2},     {r.x + r.width / 2, r.y + r.height / 4},
            {r.x + r.width / 4, r.y + r.height / 2},
        };
        // Corner probes are added only where the rectangle's corners are inside the outline, which
        // here is only the plain rectangle.
        if (kind.probeCorners)
            probes.insert(probes.end(), {{r.x + 4, r.y + 4},
                                         {r.x + r.width - 5, r.y + 4},
                                         {r.x + 4, r.y + r.height - 5},
                                         {r.x + r.width - 5, r.y + r.height - 5}});
        // A tolerance of 8 allows for rounding between the drawn gradient and the formula.
        for (const wxPoint& p : probes)
            EXPECT_TRUE(IsColour(image, p.x, p.y, expected(p.x, p.y), 8)) << "at " << p.x << "," << p.y;
    }
}

TEST_F(ShapeDrawingTest, SolidFillIsExactlyTheFillColourWithABlackFrame)
{
    // With the solid option set, the fill must be exactly kFill, which is why the three interior
    // probes use a tolerance of 0.
    m_canvas->m_solidColor = true;
    auto shape = MakeShape();
    const wxRect r = shape->m_rect;
    const wxImage image = Render(Drawing(*shape));
    EXPECT_TRUE(IsColour(image, r.x + 3, r.y + 3, kFill, 0));
    EXPECT_TRUE(IsColour(image, r.x + r.width / 2, r.y + r.height / 2, kFill, 0));
    EXPECT_TRUE(IsColour(image, r.x + r.width - 4, r.y + r.height - 4, kFill, 0));
    // Both probes lie on the frame line itself, at the middle of the left and top edges.
    EXPECT_TRUE(IsColour(image, r.x, r.y + r.height / 2, *wxBLACK));
    EXPECT_TRUE(IsColour(image, r.x + r.width / 2, r.y, *wxBLACK));
}

TEST_F(ShapeDrawingTest, SelectedElementHasARedFrameInBothFillStyles)
{
    // The red selection frame is expected whether the canvas uses the gradient or the solid fill.
    for (bool solid : {false, true})
    {
        SCOPED_TRACE(solid ? "solid" : "gradient");
        m_canvas->m_solidColor = solid;
        auto shape = MakeShape();
        shape->SetSelected(true);
        const wxRect r = shape->m_rect;
        const wxImage image = Render(Drawing(*shape));
        for (const wxPoint& edge : {wxPoint(r.x, r.y + r.height / 2), wxPoint(r.x + r.width / 2, r.y)})
        {
            const wxColour c = Pixel(image, edge.x, edge.y);
            // The thresholds are loose enough to allow antialiasing, yet they still reject both
            // the black frame and the darkened-fill frame.
            EXPECT_GT(c.Red(), 230) << edge.x << "," << edge.y;
            EXPECT_LT(c.Green(), 30) << edge.x << "," << edge.y;
            EXPECT_LT(c.Blue(), 30) << edge.x << "," << edge.y;
        }
    }
}

TEST_F(ShapeDrawingTest, OutlineFollowsTheStyle)
{
    m_canvas->m_solidColor = true;
    struct Case
    {
        int style;
        bool cornerFilled; // (x+2, y+2): inside a square corner, outside a rounded one
        bool centreFilled;
        bool framed;
    };
    // Style 0 is square, filled and framed. Style 2 is rounded, filled and framed only on its
    // straight sides. Styles 1 and 7 have neither fill nor outline.
    const Case cases[] = {
        {0, true, true, true}, {2, false, true, false}, {1, false, false, false}, {7, false, false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.style);
        auto shape = MakeShape(c.style, "Words");
        const wxRect r = shape->m_rect;
        const wxImage image = Render(Drawing(*shape));
        EXPECT_TRUE(IsColour(image, r.x + 2, r.y + 2, c.cornerFilled ? kFill : *wxWHITE, 0));
        // The probe at y + 10 sits above the vertically centred text, so only the fill can colour
        // it.
        EXPECT_TRUE(IsColour(image, r.x + r.width / 2, r.y + 10, c.centreFilled ? kFill : *wxWHITE, 0));
        // The rounded rectangle's straight sides still carry the frame; styles without an outline have none.
        EXPECT_EQ(Near(Pixel(image, r.x, r.y + r.height / 2), *wxBLACK), c.style == 0 || c.style == 2);
        // The pixel (x + 1, y) lies on a square corner's frame but outside a rounded corner, so
        // only style 0 counts as framed here.
        EXPECT_EQ(Near(Pixel(image, r.x + 1, r.y), *wxBLACK), c.framed);
        // The text is drawn whatever the outline.
        EXPECT_FALSE(InkBox(image, shape->m_textRect, IsDark).IsEmpty());
    }
}

TEST_F(ShapeDrawingTest, InvisibleElementIsNotDrawnOnScreenButIsPrinted)
{
    auto shape = MakeShape(0, "Hidden idea");
    // An invisible element leaves no pixel on screen, but the print path draws it anyway.
    shape->m_isVisible = false;
    EXPECT_TRUE(AllWhite(Render(Drawing(*shape))));

    const wxRect r = shape->m_rect;
    // The canvas is still set to the gradient here, yet the printed fill is exactly kFill.
    // DrawPlain draws solid whatever that option says.
    const wxImage printed = Render(Plain(*shape));
    EXPECT_TRUE(IsColour(printed, r.x + 3, r.y + 3, kFill, 0));
    EXPECT_TRUE(IsColour(printed, r.x, r.y + r.height / 2, *wxBLACK));
    EXPECT_FALSE(InkBox(printed, shape->m_textRect, IsDark).IsEmpty());
}

TEST_F(ShapeDrawingTest, PlainDrawingIsSolidWithABlackFrameAndNoSelectionColour)
{
    auto shape = MakeShape(2, "Printed");
    // The element is selected and numbered, and numbers are switched on, yet the print must show a
    // black frame and no number.
    shape->SetSelected(true);
    shape->m_number = 4;
    m_canvas->m_showNumbers = true;
    const wxRect r = shape->m_rect;
    const wxImage image = Render(Plain(*shape));
    EXPECT_TRUE(IsColour(image, r.x + r.width / 2, r.y + 10, kFill, 0));
    // (x + 2, y + 2) lies outside the rounded corner of style 2, so it must stay white.
    EXPECT_TRUE(IsColour(image, r.x + 2, r.y + 2, *wxWHITE, 0));
    EXPECT_TRUE(IsColour(image, r.x, r.y + r.height / 2, *wxBLACK));
    // No number: nothing dark in the top band where it would stand.
    EXPECT_TRUE(InkBox(image, wxRect(r.x + 45, r.y + 5, r.width - 90, 40), IsDark).IsEmpty());
}

TEST_F(ShapeDrawingTest, NumberPositionDependsOnItsValueAndOnALink)
{
    m_canvas->m_solidColor = true;
    m_canvas->m_showNumbers = true;
    const wxRect area(115, 88, 170, 100); // inside the frame, above nothing else dark

    // Sets both icon options, builds a new element with the given number and link, and returns the
    // box of its dark pixels inside the area.
    const auto numberInk = [&](int number, const wxString& url, bool elementIcons, bool canvasIcons)
    {
        m_canvas->m_showIcons = canvasIcons;
        auto shape = MakeShape();
        shape->m_number = number;
        shape->m_url = url;
        shape->m_showIcons = elementIcons;
        return InkBox(Render(Drawing(*shape)), area, IsDark);
    };

    // This is the element's horizontal centre: left edge 110 plus half of 180.
    const int midX = 110 + 90;
    // A one-digit number's ink must start within 6 pixels right of the centre and between 20 and
    // 27 pixels below the top.
    const wxRect seven = numberInk(7, "", true, true);
    ASSERT_FALSE(seven.IsEmpty());
    EXPECT_GE(seven.x, midX);
    EXPECT_LT(seven.x, midX + 6);
    EXPECT_GE(seven.y, 83 + 20);
    EXPECT_LT(seven.y, 83 + 20 + 8);

    // Same first glyph, so the ink moves by exactly the offset.
    const wxRect seventySeven = numberInk(77, "", true, true);
    // The number 77 starts 10 pixels left of 7. Its first glyph is the same, so the difference is
    // the number's own offset.
    EXPECT_EQ(seven.x - seventySeven.x, 10);
    EXPECT_EQ(seven.y, seventySeven.y);
    const wxRect one = numberInk(1, "", true, true);
    const wxRect ten = numberInk(10, "", true, true);
    const wxRect big = numberInk(1234, "", true, true);
    // Comparing 1 with 10 gives the same 10-pixel shift, and 10 and 1234 start at the same x. A
    // third or fourth digit moves nothing further.
    EXPECT_EQ(one.x - ten.x, 10);
    EXPECT_EQ(ten.x, big.x);

    // Zero and negative numbers draw no number at all.
    EXPECT_TRUE(numberInk(0, "", true, true).IsEmpty());
    EXPECT_TRUE(numberInk(-3, "", true, true).IsEmpty());

    // A link moves it below the link picture when the element shows icons, even while the canvas hides them.
    const wxRect linked = numberInk(7, "https://example.org", true, false);
    EXPECT_EQ(linked.y - seven.y, 20);
    EXPECT_EQ(linked.x, seven.x);
    // With the element's own icon option off, the link no longer moves the number.
    EXPECT_EQ(numberInk(7, "https://example.org", false, false).y, seven.y);

    // Without the canvas's option no number at all.
    m_canvas->m_showNumbers = false;
    EXPECT_TRUE(numberInk(7, "", true, true).IsEmpty());
}

TEST_F(ShapeDrawingTest, IconsAppearOnlyWithBothOptionsAndSomethingToShow)
{
    m_canvas->m_solidColor = true;
    const wxRect r(110, 83, 180, 135);
    // The link picture is 32 by 32, centred, 9 pixels below the top. That places it at x = 110 +
    // (180 - 32) / 2 = 184 and y = 92.
    const wxRect linkArea(r.x + (r.width - 32) / 2, r.y + 9, 32, 32);
    // The note picture is 24 by 24, centred, starting 20 pixels above the bottom. That is y = 83 +
    // 135 - 20 = 198, so it reaches past the bottom edge at 217.
    const wxRect noteArea(r.x + (r.width - 24) / 2, r.y + r.height - 20, 24, 24);

    // Where each picture must land: its opaque pixels, offset by the drawing position.
    const auto opaqueBox = [](const wxBitmap& picture, const wxPoint& at)
    {
        // Builds the box of the non-transparent pixels, then moves it to where the picture is
        // drawn. This is what a masked picture can change on the image.
        const wxImage image = picture.ConvertToImage();
        wxRect box;
        bool any = false;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                if (!image.IsTransparent(x, y))
                {
                    // The first opaque pixel starts the box and every later one is merged into it
                    // with Union.
                    box = any ? box.Union(wxRect(x, y, 1, 1)) : wxRect(x, y, 1, 1);
                    any = true;
                }
        box.Offset(at);
        return box;
    };
    ASSERT_TRUE(ShapeIcons::LinkPicture().IsOk());
    ASSERT_TRUE(ShapeIcons::NotePicture().IsOk());
    EXPECT_EQ(ShapeIcons::LinkPicture().GetSize(), wxSize(32, 32));
    EXPECT_EQ(ShapeIcons::NotePicture().GetSize(), wxSize(24, 24));
    const wxRect linkBox = opaqueBox(ShapeIcons::LinkPicture(), linkArea.GetPosition());
    const wxRect noteBox = opaqueBox(ShapeIcons::NotePicture(), noteArea.GetPosition());
    // Transparent corners: a picture drawn without its mask would cover them.
    EXPECT_LT(linkBox.width * linkBox.height, 32 * 32);
    EXPECT_LT(noteBox.width * noteBox.height, 24 * 24);

    // Changed pixels against the element with nothing to show (the note picture overlaps the bottom frame).
    auto bare = MakeShape();
    // This reference drawing has neither link nor note. Any pixel that differs from it is picture
    // ink.
    const wxImage base = Render(Drawing(*bare));
    // Compares with a tolerance of 0, so even a faint antialiased pixel of a picture counts as
    // changed.
    const auto changed = [&base](const wxImage& image, const wxRect& area) {
        return BoundingBox(area,
                           [&](int x, int y) { return !Near(Pixel(image, x, y), Pixel(base, x, y), 0); });
    };

    // The four bits select the canvas option, the element option, a file link and a note, so all
    // 16 combinations are tried.
    for (int mask = 0; mask < 16; ++mask)
    {
        const bool canvasFlag = mask & 1, elementFlag = mask & 2, link = mask & 4, note = mask & 8;
        SCOPED_TRACE(
            wxString::Format("canvas %d element %d link %d note %d", canvasFlag, elementFlag, link, note)
                .utf8_str()
                .data());
        m_canvas->m_showIcons = canvasFlag;
        auto shape = MakeShape();
        shape->m_showIcons = elementFlag;
        // A file name alone counts as something to link to.
        if (link)
            shape->m_fileName = "/tmp/linked.vlm";
        if (note)
            shape->m_note = "Remember";
        const wxImage image = Render(Drawing(*shape));
        const wxRect linkInk = changed(image, linkArea);
        const wxRect noteInk = changed(image, noteArea);
        // Only with both options on and a link present may the link area change. The changed box
        // must then equal the opaque box exactly, which shows the picture lands at linkArea's
        // corner with its mask applied.
        if (canvasFlag && elementFlag && link)
            EXPECT_EQ(linkInk, linkBox);
        else
            EXPECT_TRUE(linkInk.IsEmpty());
        if (canvasFlag && elementFlag && note)
            EXPECT_EQ(noteInk, noteBox);
        else
            EXPECT_TRUE(noteInk.IsEmpty());
    }

    // A web link shows the link picture as a file link does.
    auto web = MakeShape();
    // A web address alone, with no file name, must produce the same picture in the same place.
    web->m_url = "https://example.org";
    m_canvas->m_showIcons = true;
    EXPECT_EQ(changed(Render(Drawing(*web)), linkArea), linkBox);
}

TEST_F(ShapeDrawingTest, IconHitBoxes)
{
    auto shape = MakeShape();
    // With the element at the origin, the hit boxes below can be written in plain coordinates.
    shape->m_rect = wxRect(0, 0, 180, 135);
    shape->m_url = "https://example.org";
    shape->m_note = "A note";
    struct Case
    {
        wxPoint pt;
        bool onLink;
        bool onNote;
    };
    // The link box is x 70 to 101, y 10 to 29. The note box is x 70 to 101, y 104 to 133. Both are
    // offset from the drawn pictures, so some drawn pixels, such as (104, 20) and (84, 136), are
    // not hits.
    const Case cases[] = {
        {{70, 10}, true, false},    {{101, 10}, true, false},  {{101, 29}, true, false},
        {{102, 10}, false, false},  {{70, 30}, false, false},  {{69, 10}, false, false},
        {{70, 9}, false, false},    {{104, 20}, false, false}, // inside the drawn link picture (74..105)
        {{70, 104}, false, true},   {{101, 133}, false, true}, {{70, 103}, false, false},
        {{102, 104}, false, false}, {{70, 134}, false, false}, {{84, 136}, false, false}, // picture, not box
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(shape->IsOnLinkIcon(c.pt), c.onLink) << c.pt.x << "," << c.pt.y;
        EXPECT_EQ(shape->IsOnNoteIcon(c.pt), c.onNote) << c.pt.x << "," << c.pt.y;
    }

    // The boxes follow the element.
    shape->m_rect = wxRect(1000, 500, 100, 60);
    EXPECT_TRUE(shape->IsOnLinkIcon(wxPoint(1030, 510)));
    EXPECT_FALSE(shape->IsOnLinkIcon(wxPoint(70, 10)));
    EXPECT_TRUE(shape->IsOnNoteIcon(wxPoint(1030, 529)));

    // Each needs the element's option, visibility and something to show; the canvas's option plays no part.
    shape->m_rect = wxRect(0, 0, 180, 135);
    // The canvas option off still allows a hit. Only the element's own option, its visibility and
    // its content decide.
    m_canvas->m_showIcons = false;
    EXPECT_TRUE(shape->IsOnLinkIcon(wxPoint(80, 15)));
    shape->m_showIcons = false;
    EXPECT_FALSE(shape->IsOnLinkIcon(wxPoint(80, 15)));
    EXPECT_FALSE(shape->IsOnNoteIcon(wxPoint(80, 110)));
    shape->m_showIcons = true;
    shape->m_isVisible = false;
    EXPECT_FALSE(shape->IsOnLinkIcon(wxPoint(80, 15)));
    EXPECT_FALSE(shape->IsOnNoteIcon(wxPoint(80, 110)));
    shape->m_isVisible = true;
    shape->m_url.clear();
    shape->m_note.clear();
    EXPECT_FALSE(shape->IsOnLinkIcon(wxPoint(80, 15)));
    EXPECT_FALSE(shape->IsOnNoteIcon(wxPoint(80, 110)));
    // With the web address cleared, a file name alone brings the link hit back.
    shape->m_fileName = "/tmp/file.txt";
    EXPECT_TRUE(shape->IsOnLinkIcon(wxPoint(80, 15)));
}

TEST_F(ShapeDrawingTest, WrapTextBreaksBetweenWordsOnly)
{
    auto shape = MakeShape();
    wxMemoryDC dc;
    // The font is set explicitly, so w and tiny are measured in the same font WrapText meets on
    // this DC.
    dc.SetFont(wxFont(12, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    // Case limits are derived from this width. A limit of exactly w keeps "one two" on one line,
    // and w - 1 forces the break.
    const int w = dc.GetTextExtent("one two").x;
    const int tiny = dc.GetTextExtent("a").x;
    struct Case
    {
        const char* text;
        int width;
        const char* expected;
    };
    // Runs of spaces collapse, edge spaces are dropped, empty or blank text gives an empty string,
    // and a word wider than the limit stays whole on its own line. Existing line breaks are kept,
    // and any limit narrower than two words breaks between them.
    const Case cases[] = {
        {"one two three", w, "one two\nthree"}, // exactly as wide still fits
        {"one two three", w - 1, "one\ntwo\nthree"},
        {"one  two", 10000, "one two"},
        {"   one two  ", 10000, "one two"},
        {"", 100, ""},
        {"     ", 100, ""},
        {"unbreakableword", 5, "unbreakableword"},
        {"unbreakableword a", tiny, "unbreakableword\na"},
        {"a unbreakableword b", tiny, "a\nunbreakableword\nb"},
        {"one\ntwo three", 10000, "one\ntwo three"},
        {"one", 0, "one"},
        {"one two", -10, "one\ntwo"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shape->WrapText(dc, wxString::FromUTF8(c.text), c.width), wxString::FromUTF8(c.expected))
            << c.text << " at " << c.width;
}

// The literal layout: a new bitmap-less memory DC per call, wrapped in the font such a DC starts with.
wxSize MeasureOnFreshDc(Shape& shape, const wxString& text, int size, bool bold)
{
    // No font is set before WrapText, so the wrapping uses the font a bitmap-less memory DC starts
    // with.
    wxMemoryDC dc;
    const wxString wrapped = shape.WrapText(dc, text, shape.m_rect.width);
    // The measuring font is set only after wrapping. Swapping these two steps would wrap in the
    // measuring font and give other lines.
    dc.SetFont(wxFont(size, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL,
                      bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL, false, wxEmptyString,
                      wxFONTENCODING_DEFAULT));
    wxCoord w = 0, h = 0;
    // The extent is taken over the wrapped lines, so the height grows with the line count.
    dc.GetMultiLineTextExtent(wrapped, &w, &h);
    return wxSize(w, h);
}

TEST_F(ShapeDrawingTest, MeasureTextWrapsInTheStartingFontOfAFreshMemoryDc)
{
    // The font a bitmap-less memory DC starts with decides MeasureText's line breaks.
    {
        // This confirms the starting font is the toolkit's normal font, which the rest of the test
        // relies on.
        wxMemoryDC fresh;
        ASSERT_TRUE(fresh.GetFont().IsOk());
        EXPECT_TRUE(fresh.GetFont() == *wxNORMAL_FONT);
    }

    auto shape = MakeShape();
    const wxString text = "several short words that need more than one line here";
    struct Case
    {
        int size;
        bool bold;
    };
    // Interleaved sizes and weights: a reused DC that kept the last measuring font would wrap differently.
    const Case cases[] = {{30, false}, {8, false}, {30, true}, {12, false}, {48, false}, {9, true}};
    // Becomes true once the two fonts wrap the text differently. Otherwise the equality checks
    // could not tell the two fonts apart.
    bool differsFromMeasuringFont = false;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        // The test pairs "TITLE" with bold measuring, so MeasureText's weight is expected to
        // follow the object name.
        shape->m_objName = c.bold ? "TITLE" : "RECTANGLE";
        EXPECT_EQ(shape->MeasureText(text, c.size), MeasureOnFreshDc(*shape, text, c.size, c.bold));

        // Wraps once in the measuring font and once in a new DC's starting font, to show the
        // choice between them matters for at least one case.
        wxMemoryDC inMeasuringFont;
        inMeasuringFont.SetFont(wxFont(c.size, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL,
                                       c.bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL));
        wxMemoryDC inStartingFont;
        if (shape->WrapText(inMeasuringFont, text, shape->m_rect.width) !=
            shape->WrapText(inStartingFont, text, shape->m_rect.width))
            differsFromMeasuringFont = true;
    }
    EXPECT_TRUE(differsFromMeasuringFont);

    // Other texts and widths measure as on a fresh DC too, and the empty text measures as nothing wide.
    shape->m_objName = "RECTANGLE";
    // A narrow width of 60 forces many more lines.
    shape->m_rect.width = 60;
    EXPECT_EQ(shape->MeasureText(text, 20), MeasureOnFreshDc(*shape, text, 20, false));
    // The empty text must measure 0 wide, whatever its height.
    EXPECT_EQ(shape->MeasureText("", 20).x, 0);
}

TEST_F(ShapeDrawingTest, TextRectIsMeasuredAtTheZoomedSize)
{
    auto shape = MakeShape(0, "a text long enough to wrap onto a few lines of the element");
    struct Case
    {
        double zoom;
        int size;
    };
    const Case cases[] = {{1.0, 12}, {2.0, 24}, {0.5, 6}, {1.3, 15}}; // 12 x 1.3 truncates to 15
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.zoom);
        m_canvas->m_zoom = c.zoom;
        // The text rectangle is recomputed after each zoom change, before the expected size is
        // measured.
        shape->CalcTextRect();
        const wxSize s = MeasureOnFreshDc(*shape, shape->m_text, c.size, false);
        // The rectangle starts 5 in from the left, is 5 narrower, and is centred on the element's
        // middle row at 83 + 67 = 150. A text 30 high gives y = 150 - 15 = 135.
        EXPECT_EQ(shape->m_textRect, wxRect(110 + 5, 83 + 135 / 2 - s.y / 2, 180 - 5, s.y));
    }
}

TEST_F(ShapeDrawingTest, NoCanvasDrawsFillFrameAndTextAtZoomOne)
{
    auto shape = MakeShape(0, "Free standing idea");
    // Without a canvas there is no zoom, no options, no number and no pictures.
    shape->m_canvas = nullptr;
    shape->m_number = 5;
    shape->m_url = "https://example.org";
    shape->m_note = "note";
    const wxRect r = shape->m_rect;

    // The canvas zoom is set to 3 to show it is ignored once the element has no canvas. The
    // rectangle still matches a 12-point measurement.
    m_canvas->m_zoom = 3.0; // must not matter to an element without a canvas
    shape->CalcTextRect();
    const wxSize s = MeasureOnFreshDc(*shape, shape->m_text, 12, false);
    EXPECT_EQ(shape->m_textRect, wxRect(r.x + 5, r.y + r.height / 2 - s.y / 2, r.width - 5, s.y));

    const wxImage image = Render(Drawing(*shape));
    EXPECT_TRUE(IsColour(image, r.x + 3, r.y + 3, *wxWHITE, 12)); // always the gradient
    EXPECT_TRUE(IsColour(image, r.x, r.y + r.height / 2, kFill.ChangeLightness(90)));
    EXPECT_FALSE(InkBox(image, shape->m_textRect, IsDark).IsEmpty());

    // No number and no pictures without a canvas: the same picture as without them.
    auto bare = MakeShape(0, "Free standing idea");
    bare->m_canvas = nullptr;
    EXPECT_TRUE(SameImage(image, Render(Drawing(*bare))));

    // The print path without a canvas is still solid and still draws the text.
    const wxImage printed = Render(Plain(*shape));
    EXPECT_TRUE(IsColour(printed, r.x + 3, r.y + 3, kFill, 0));
    EXPECT_FALSE(InkBox(printed, shape->m_textRect, IsDark).IsEmpty());
}

TEST_F(ShapeDrawingTest, PlainTextAfterAScreenDrawingUsesTheTextSize)
{
    m_canvas->m_showNumbers = true;
    const auto make = [this]
    {
        auto shape = MakeShape(0, "Printed after being shown");
        // The number's size is four times the text's, so a wrong font left behind after drawing
        // would show up in the print.
        shape->m_fontSize = 10;
        shape->m_numberFontSize = 40;
        shape->m_number = 5;
        return shape;
    };
    auto shown = make();
    // The image is discarded; this render only runs the screen drawing before printing.
    Render(Drawing(*shown));
    EXPECT_EQ(shown->m_font.GetPointSize(), 10); // the number, drawn last, has a font of its own
    const wxImage printed = Render(Plain(*shown));
    EXPECT_EQ(shown->m_font.GetPointSize(), 10);

    auto neverShown = make();
    // The printed image must match that of an element never drawn on screen, so screen drawing
    // leaves nothing that changes the print.
    EXPECT_TRUE(SameImage(printed, Render(Plain(*neverShown))));
}

TEST_F(ShapeDrawingTest, UnsetColoursDrawWithoutFillAndWithBlackText)
{
    for (bool solid : {false, true})
    {
        SCOPED_TRACE(solid ? "solid" : "gradient");
        m_canvas->m_solidColor = solid;
        auto shape = MakeShape(0, "Colourless");
        // Default-constructed colours are not Ok. The expected result is no fill at all in either
        // style, and black text.
        shape->m_fillColor = wxColour();
        shape->m_textColor = wxColour();
        const wxRect r = shape->m_rect;
        const wxImage image = Render(Drawing(*shape));
        EXPECT_TRUE(IsColour(image, r.x + 3, r.y + 3, *wxWHITE, 0));
        EXPECT_TRUE(IsColour(image, r.x + r.width - 4, r.y + r.height - 4, *wxWHITE, 0));
        EXPECT_TRUE(IsColour(image, r.x, r.y + r.height / 2, *wxBLACK));
        // Black text: the darkest pixel of the text is black, and no pixel of it is coloured.
        const wxRect text = InkBox(image, shape->m_textRect, IsDark);
        ASSERT_FALSE(text.IsEmpty());
        int darkest = 255;
        // Every pixel in the text's box must be grey, which covers both the background and the
        // antialiasing, and the darkest must be near black.
        for (int y = text.y; y <= text.GetBottom(); ++y)
            for (int x = text.x; x <= text.GetRight(); ++x)
            {
                const wxColour c = Pixel(image, x, y);
                darkest = std::min(darkest, Luminance(c));
                EXPECT_TRUE(c.Red() == c.Green() && c.Green() == c.Blue()) << x << "," << y;
            }
        EXPECT_LT(darkest, 40);
    }

    // The print path treats unset colours the same way: white inside, a black frame and dark text.
    auto plain = MakeShape(0, "Colourless");
    plain->m_fillColor = wxColour();
    plain->m_textColor = wxColour();
    const wxRect r = plain->m_rect;
    const wxImage printed = Render(Plain(*plain));
    EXPECT_TRUE(IsColour(printed, r.x + 3, r.y + 3, *wxWHITE, 0));
    EXPECT_TRUE(IsColour(printed, r.x, r.y + r.height / 2, *wxBLACK));
    EXPECT_FALSE(InkBox(printed, plain->m_textRect, IsDark).IsEmpty());
}

TEST_F(ShapeDrawingTest, FontSizesOutsideTheFontRangeAreClampedWhileTheStoredSizeStays)
{
    m_canvas->m_showNumbers = true;
    struct Case
    {
        int stored;
        int made;
    };
    // Stored sizes are clamped to the range 1 to 1000 when a font is made: 0 and -5 give 1, and
    // 100000 gives 1000.
    const Case cases[] = {{0, 1}, {-5, 1}, {1, 1}, {1000, 1000}, {100000, 1000}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stored);
        auto shape = MakeShape(0, "Sized");
        shape->m_fontSize = c.stored;
        shape->m_numberFontSize = c.stored;
        shape->m_number = 3;
        // The checks run inside the painter because m_font holds whichever font was used last
        // during drawing.
        wxImage image = Render(
            [&](wxDC& dc, wxGraphicsContext* gc)
            {
                shape->Draw(dc, gc);
                EXPECT_EQ(shape->m_font.GetPointSize(), c.made); // the number's font
                // DrawText alone must then leave the text font, clamped in the same way.
                shape->DrawText(dc);
                EXPECT_EQ(shape->m_font.GetPointSize(), c.made);
            });
        // Clamping applies only to the fonts that are made; the stored fields keep what was set.
        EXPECT_EQ(shape->m_fontSize, c.stored);
        EXPECT_EQ(shape->m_numberFontSize, c.stored);
        // MeasureText is given the stored size and must measure as if the clamped size were used.
        EXPECT_EQ(shape->MeasureText("Sized", c.stored), MeasureOnFreshDc(*shape, "Sized", c.made, false));
        EXPECT_EQ(shape->m_textRect.height, MeasureOnFreshDc(*shape, "Sized", c.made, false).y);
    }
}

TEST_F(ShapeDrawingTest, KeptTextLayoutFollowsEveryChangeOfItsInputs)
{
    // Solid fill keeps the pixel comparison with the twin free of gradient rounding.
    m_canvas->m_solidColor = true;
    auto shape = MakeShape(0, "alpha beta gamma delta epsilon zeta eta theta");

    // What the element must look like: a new element in the same state, drawn for the first time.
    const auto check = [&](const char* step, double scale)
    {
        SCOPED_TRACE(step);
        const wxImage image = Render(Drawing(*shape), 400, 300, scale);
        {
            wxMemoryDC fresh;
            fresh.SetUserScale(scale, scale);
            // The kept wrap is expected in the Swiss font at the clamped text size, on a DC with
            // the same user scale as the render.
            wxFont font = *wxSWISS_FONT;
            font.SetPointSize(Shape::FontPointSize(shape->m_fontSize));
            fresh.SetFont(font);
            EXPECT_EQ(shape->PaintCache().wrapped,
                      shape->WrapText(fresh, shape->m_text, shape->m_textRect.width));
        }
        EXPECT_EQ(shape->MeasureText(shape->m_text, shape->m_fontSize),
                  MeasureOnFreshDc(*shape, shape->m_text, Shape::FontPointSize(shape->m_fontSize), false));
        // The twin copies the text, rectangle and font size, so only the kept layout state could
        // make the two images differ.
        auto twin = MakeShape(0, shape->m_text);
        twin->m_rect = shape->m_rect;
        twin->m_fontSize = shape->m_fontSize;
        EXPECT_TRUE(SameImage(image, Render(Drawing(*twin), 400, 300, scale)));
    };

    check("first drawing", 1.0);
    check("drawn again", 1.0);
    // The wrap is saved here to confirm that the longer text really changed it.
    const wxString before = shape->PaintCache().wrapped;
    shape->m_text = "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda";
    check("longer text", 1.0);
    EXPECT_NE(shape->PaintCache().wrapped, before);
    shape->m_rect.width = 110;
    check("narrower", 1.0);
    shape->m_rect.width = 260;
    check("wider", 1.0);
    shape->m_fontSize = 18;
    check("bigger font", 1.0);
    // The render scale follows the zoom, so the kept layout must follow a zoom change even when
    // the text rectangle's inputs stay the same.
    m_canvas->m_zoom = 0.5;
    check("zoomed out", 0.5);
    m_canvas->m_zoom = 2.0;
    check("zoomed in", 2.0);
    shape->m_text = "a";
    check("short text", 2.0);
}

// ---- Long texts
// -------------------------------------------------------------------------------------------

// The word-by-word wrapping as written: every candidate line measured whole by width.
wxString WrapOneWordAtATime(const std::function<int(const wxString&)>& width, const wxString& text, int limit)
{
    // This is the reference wrapping. Each candidate line is measured whole with the given width
    // function and compared with the limit.
    wxString result, line;
    const auto appendLine = [&]()
    {
        // If the first word alone is too wide, an empty line is appended to an empty result and
        // leaves it empty, so no leading line break appears.
        if (!result.empty())
            result += "\n";
        result += line;
    };
    // With only a space as delimiter, wx's default tokenizing mode skips empty tokens, so runs of
    // spaces give no empty words. A line break stays inside its word.
    for (const wxString& word : wxStringTokenize(text, " "))
    {
        const wxString candidate = line.empty() ? word : line + " " + word;
        // Only a strictly wider candidate breaks, so a candidate exactly at the limit fits.
        // "unbreakableword a" at tiny becomes "unbreakableword", then "a".
        if (width(candidate) > limit)
        {
            appendLine();
            line = word;
        }
        else
        {
            line = candidate;
        }
    }
    // The last line is added only when words were found, so a blank text gives an empty result.
    if (!line.empty())
        appendLine();
    return result;
}

// Joins "idea 0" to "idea <count-1>" with line breaks. Split on spaces, each middle word, such as
// "0\nidea", spans a line break.
wxString Lines(int count)
{
    wxString text;
    for (int k = 0; k < count; ++k)
        text << (k ? "\n" : "") << "idea " << k;
    return text;
}

// Words of many kinds with runs of spaces between them: line breaks inside and between words, empty lines,
// tabs, carriage returns, accents, ideographs and an emoji, drawn from a fixed sequence.
wxString MixedWords(std::size_t length, unsigned seed)
{
    const wxString tokens[] = {"a",
                               "word",
                               "longerword",
                               wxString::FromUTF8("\xc3\xbc"
                                                  "n"
                                                  "\xc3\xaf"
                                                  "c"
                                                  "\xc3\xb6"
                                                  "d"
                                                  "\xc3\xa9"),
                               wxString::FromUTF8("\xe6\xb1\x89\xe5\xad\x97"),
                               "x\ny",
                               "\n",
                               "\n\n",
                               "end\r\nnext",
                               "tab\there",
                               wxString::FromUTF8("emoji\xf0\x9f\x98\x80"),
                               "W"};
    // Mersenne Twister is fully specified by the standard, so a given seed gives the same text on
    // every platform.
    std::mt19937 random(seed);
    wxString text;
    // Tokens are appended until the length is reached, so the text may run a few characters past
    // it.
    while (text.length() < length)
    {
        // Picks one of the 12 tokens with a modulo of the array's element count.
        text += tokens[random() % (sizeof tokens / sizeof tokens[0])];
        // Adds one to three spaces after each token, so the wrapper must collapse runs.
        text += wxString(' ', 1 + random() % 3);
    }
    return text;
}

TEST_F(ShapeDrawingTest, WrappingLongerTextsGivesTheWordByWordLines)
{
    auto shape = MakeShape();
    // The two DCs measure differently: one is bitmap-less, the other has a bitmap, a scale of 2
    // and an explicit 12-point font. The same expectation must hold on both.
    wxMemoryDC measuring;
    wxBitmap bitmap(50, 50);
    wxMemoryDC zoomed(bitmap);
    zoomed.SetUserScale(2.0, 2.0);
    zoomed.SetFont(wxFont(12, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    // The test requires the scaled DC to have a graphics context.
    ASSERT_NE(zoomed.GetGraphicsContext(), nullptr);

    // A 3000-letter word between short words must stay whole on its own line at every limit.
    const wxString oneLongWord = "short words before " + wxString('m', 3000) + " and after";
    const wxString mixed = MixedWords(6000, 7);
    struct Case
    {
        const char* name;
        wxString text;
        std::vector<int> widths;
    };
    const Case cases[] = {
        {"400 short lines", Lines(400), {0, 60, 175}},
        {"mixed words", mixed, {0, 60, 175, 400}},
        {"a word of 3000 letters", oneLongWord, {50, 175, 100000}},
        {"one line of 1200 characters", MixedWords(1200, 11), {100000}},
    };
    for (wxDC* dc : {static_cast<wxDC*>(&measuring), static_cast<wxDC*>(&zoomed)})
    {
        // The reference measures with the same DC as WrapText, so any difference lies in how lines
        // are built rather than in the font.
        const auto width = [dc](const wxString& candidate) { return dc->GetTextExtent(candidate).x; };
        for (const Case& c : cases)
        {
            std::vector<int> widths = c.widths;
            // A width some candidate is exactly as wide as.
            widths.push_back(width(c.text.BeforeFirst(' ') + " " + c.text.AfterFirst(' ').BeforeFirst(' ')));
            for (int limit : widths)
            {
                // Only the horizontal scale is reported in the trace; the vertical value goes
                // unused.
                double scale = 0.0, unused = 0.0;
                dc->GetUserScale(&scale, &unused);
                SCOPED_TRACE(testing::Message() << c.name << " at " << limit << " on a DC scaled " << scale);
                EXPECT_EQ(shape->WrapText(*dc, c.text, limit), WrapOneWordAtATime(width, c.text, limit));
            }
        }
    }
}

TEST_F(ShapeDrawingTest, WrappingTextsTooLongToMeasureWholeSumsTheirCharacters)
{
    auto shape = MakeShape();
    wxMemoryDC dc;
    dc.SetFont(wxFont(12, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    // LineWidths measures on the same DC and font as WrapText. The reference below sums widths
    // through it.
    LineWidths widths(dc);
    // As the toolkit measures a text with line breaks: as wide as its widest line.
    const auto summed = [&widths](const wxString& candidate)
    {
        double widest = 0.0;
        for (const wxString& line : wxSplit(candidate, '\n', 0))
            widest = std::max(widest, widths.Width(line));
        return int(std::ceil(widest));
    };
    const wxString longTexts[] = {Lines(1500), MixedWords(15000, 3)};
    for (const wxString& text : longTexts)
    {
        // Both texts must count as long, so these cases go through the summing path rather than
        // whole-candidate measuring.
        ASSERT_TRUE(LineWidths::IsLong(text));
        for (int limit : {0, 60, 175, 400})
        {
            SCOPED_TRACE(testing::Message() << text.length() << " characters at " << limit);
            EXPECT_EQ(shape->WrapText(dc, text, limit), WrapOneWordAtATime(summed, text, limit));
        }
    }
    // Short lines that all fit come out as the text with its runs of spaces made single.
    EXPECT_EQ(shape->WrapText(dc, Lines(1500), 175), Lines(1500));
}

TEST_F(ShapeDrawingTest, AWordOfTenMillionLettersIsLaidOutAndDrawnInPieces)
{
    // Ten million letters with no space cannot be broken, so they form a single line.
    const wxString word('x', 10000000);
    const auto inks = [](const wxImage& image)
    { return InkBox(image, wxRect(0, 0, image.GetWidth(), image.GetHeight()), IsDark); };

    auto shape = MakeShape(0, word);
    shape->CalcTextRect();
    // A height of 40 or less means a single line of the 12-point text.
    EXPECT_LE(shape->m_textRect.height, 40);
    const wxImage drawn = Render(Drawing(*shape));
    const wxRect ink = inks(drawn);
    EXPECT_FALSE(ink.IsEmpty());
    // One line size is kept, and its width exceeds ten million pixels, more than one pixel per
    // letter.
    EXPECT_EQ(shape->PaintCache().label.sizes.size(), 1u);
    EXPECT_GT(shape->PaintCache().label.widest, 10000000);

    // Placed at x = -1000, most of the title falls outside the image. Some ink must still show.
    Title title(word, wxPoint(-1000, 100), m_canvas);
    EXPECT_FALSE(inks(Render([&title](wxDC& dc, wxGraphicsContext* gc) { title.Draw(dc, gc); })).IsEmpty());

    Line line(wxPoint(10, 200), wxPoint(390, 200), m_canvas);
    line.m_text = word;
    EXPECT_FALSE(inks(Render([&line](wxDC& dc, wxGraphicsContext* gc) { line.Draw(dc, gc); })).IsEmpty());

    // The two ends lie off the image to the left and right, so each arrow crosses the whole
    // picture.
    Shape left(wxPoint(-200, 150), 0, m_canvas);
    Shape right(wxPoint(600, 150), 0, m_canvas);
    for (int style : {ARROW_STRAIGHT, ARROW_STAIRS, ARROW_CURVE})
    {
        SCOPED_TRACE(style);
        Arrow arrow(&left, &right, style);
        arrow.m_canvas = m_canvas;
        arrow.m_text = word;
        const wxImage picture = Render([&arrow](wxDC& dc, wxGraphicsContext* gc) { arrow.Draw(dc, gc); });
        EXPECT_FALSE(inks(picture).IsEmpty());
        // Each arrow is detached from both ends before it leaves scope at the end of the
        // iteration; left and right live on into the next style.
        left.RemoveArrow(&arrow);
        right.RemoveArrow(&arrow);
    }

    Cluster cluster(wxPoint(200, 150), CLUSTER_RECTANGLE, m_canvas);
    // Init runs before the text is set and the cluster is drawn.
    cluster.Init();
    cluster.m_text = word;
    EXPECT_FALSE(
        inks(Render([&cluster](wxDC& dc, wxGraphicsContext* gc) { cluster.Draw(dc, gc); })).IsEmpty());
}

} // namespace
