// After a change of view the window shows the settled picture moved and scaled at once, and the exact picture
// is made a slice at a time between events: once the slices are done the window shows, pixel for pixel, the
// picture a full paint makes, whatever input came while they were made. Exports made meanwhile are exact.
#include "shapes/Arrow.h"
#include "shapes/Cluster.h"
#include "commands/CommandIds.h"
#include "canvas/InputState.h"
#include "canvas/OutlinePicture.h"
#include "shapes/Line.h"
#include "shapes/Shape.h"
#include "canvas/VelunarCanvas.h"

#include "support/CanvasFixture.h"
#include "support/InputFixtures.h"
#include "support/ModelFixtures.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{

class SlicedPicture : public testing_support::CanvasFixture
{
public:
    SlicedPicture() : CanvasFixture("sliced picture", wxSize(900, 700)) {}

    void SetUp() override
    {
        InputState::Reset();
        CanvasFixture::SetUp();
        m_canvas->m_showNumbers = true;
        m_canvas->m_tool = ID_SELECTION;
        // Every change of view goes through slices, one element each, whatever the model's size.
        m_canvas->m_slicedPictureFrom = 0;
        m_canvas->m_pictureSliceMs = 0.0;
        BuildModel();
        m_client = m_canvas->GetClientSize();
        m_shown = wxBitmap(m_client, 24);
        const wxPoint middle = m_canvas->ClientToScreen(wxPoint(m_client.x / 2, m_client.y / 2));
        InputState::SetPositionReader([middle] { return middle; });
    }
    void TearDown() override
    {
        InputState::Reset();
        m_canvas->m_timer.Stop();
        CanvasFixture::TearDown();
    }

    // Shapes of every kind with texts in a grid, arrows between them and a cluster.
    void BuildModel()
    {
        std::vector<Shape*> made;
        for (int i = 0; i < 30; ++i)
        {
            const wxPoint centre(110 + (i % 6) * 210, 100 + (i / 6) * 190);
            Shape* shape = model_fixtures::MakeShapeOfKind(i, centre, m_canvas);
            shape->m_text = wxString::Format("Idea %d with a text that wraps", i);
            model_fixtures::AddFree(m_canvas, shape, i + 1);
            made.push_back(shape);
        }
        for (int i = 0; i < 8; ++i)
            model_fixtures::Join(m_canvas, made[i], made[i + 7], i % 2 ? ARROW_CURVE : ARROW_STRAIGHT,
                                 i % 3 ? "" : "label");
        Shape* member = made[26];
        m_canvas->m_shapes.erase(std::find(m_canvas->m_shapes.begin(), m_canvas->m_shapes.end(), member));
        Cluster* cluster = model_fixtures::MakeCluster(m_canvas, CLUSTER_ROUNDEDRECT,
                                                       wxRect(member->m_rect).Inflate(30, 50), {member});
        cluster->m_text = "Cluster";
    }

    wxImage FullPicture()
    {
        wxBitmap bitmap(m_client, 24);
        {
            wxMemoryDC dc(bitmap);
            m_canvas->PaintTo(dc);
        }
        return bitmap.ConvertToImage();
    }

    // The window's paint of what was left to repaint, over the picture it showed.
    void Show()
    {
        const wxRegion area = m_canvas->TakeRepaintArea();
        if (area.IsEmpty())
            return;
        wxMemoryDC dc(m_shown);
        m_canvas->ShowPicture(dc, area);
    }

    // Runs the slices to the end, as idle time would, and shows what they asked to show; the slices run.
    int Settle()
    {
        int slices = 0;
        while (m_canvas->MakePictureSlice() && slices < 100000)
            ++slices;
        Show();
        return slices;
    }

    // Runs a few slices, not all of them.
    void RunSlices(int count)
    {
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(m_canvas->MakePictureSlice()) << "the picture was whole after " << i << " slices";
    }

    static int Differing(const wxImage& a, const wxImage& b)
    {
        if (a.GetSize() != b.GetSize())
            return -1;
        int differing = 0;
        const unsigned char* pa = a.GetData();
        const unsigned char* pb = b.GetData();
        for (int i = 0; i < a.GetWidth() * a.GetHeight(); ++i)
            differing += std::memcmp(pa + 3 * i, pb + 3 * i, 3) != 0;
        return differing;
    }

    void ExpectShownIsFull(const std::string& what)
    {
        EXPECT_FALSE(m_canvas->IsPictureInMaking()) << what;
        EXPECT_EQ(Differing(m_shown.ConvertToImage(), FullPicture()), 0) << what;
    }

    // A zoom step of the menu, animated.
    void Step(bool out)
    {
        if (out)
            m_canvas->ZoomOutSmooth();
        else
            m_canvas->ZoomInSmooth();
        RunAnimation();
    }

    // The zoom animation's ticks, one after another.
    void RunAnimation()
    {
        for (int tick = 0; tick < 100 && m_canvas->m_timer.IsRunning(); ++tick)
        {
            wxTimerEvent event(m_canvas->m_timer);
            m_canvas->OnTimer(event);
            Show();
        }
        m_canvas->m_timer.Stop();
    }

    void ShowSettled()
    {
        m_canvas->Refresh();
        Show();
        Settle();
    }

    wxSize m_client;
    wxBitmap m_shown;
};

TEST_F(SlicedPicture, EveryChangeOfViewEndsInThePictureOfAFullPaint)
{
    struct Case
    {
        const char* name;
        std::function<void(SlicedPicture&)> change;
    };
    const Case cases[] = {
        {"zoom out at the mouse", [](SlicedPicture& t) { t.m_canvas->ZoomOutAtMouse(); }},
        {"zoom in at the mouse", [](SlicedPicture& t) { t.m_canvas->ZoomInAtMouse(); }},
        {"menu zoom out", [](SlicedPicture& t) { t.Step(true); }},
        {"menu zoom in", [](SlicedPicture& t) { t.Step(false); }},
        {"zoom to fit",
         [](SlicedPicture& t)
         {
             t.m_canvas->ZoomToFit();
             t.RunAnimation();
         }},
        {"scroll", [](SlicedPicture& t) { t.m_canvas->Scroll(t.m_canvas->GetViewStart() + wxPoint(7, 5)); }},
    };
    for (const Case& c : cases)
    {
        m_canvas->SetZoom(1.0);
        m_canvas->Scroll(3, 2);
        ShowSettled();
        ExpectShownIsFull(std::string("before ") + c.name);

        const double zoomBefore = m_canvas->m_zoom;
        const wxPoint startBefore = m_canvas->GetViewStart();
        c.change(*this);
        ASSERT_TRUE(m_canvas->m_zoom != zoomBefore || m_canvas->GetViewStart() != startBefore) << c.name;
        Show();
        EXPECT_TRUE(m_canvas->IsPictureInMaking()) << c.name;
        EXPECT_GT(Settle(), 1) << c.name;
        ExpectShownIsFull(c.name);
    }
}

TEST_F(SlicedPicture, InputWhileTheSlicesRunIsTakenAtOnceAndTheNewestViewIsPainted)
{
    struct Case
    {
        const char* name;
        std::function<void(SlicedPicture&)> input;
    };
    const Case cases[] = {
        {"another zoom step", [](SlicedPicture& t) { t.m_canvas->ZoomOutAtMouse(); }},
        {"a scroll",
         [](SlicedPicture& t) { t.m_canvas->Scroll(t.m_canvas->GetViewStart() + wxPoint(0, 9)); }},
        {"a selection",
         [](SlicedPicture& t)
         {
             t.m_canvas->Select(t.m_canvas->m_shapes[0]);
             t.m_canvas->RefreshElement(t.m_canvas->m_shapes[0]);
         }},
    };
    for (const Case& c : cases)
    {
        m_canvas->SetZoom(1.0);
        m_canvas->Scroll(0, 0);
        ShowSettled();

        m_canvas->ZoomOutAtMouse();
        Show();
        RunSlices(3);
        const double zoom = m_canvas->m_zoom;
        const wxPoint start = m_canvas->GetViewStart();
        c.input(*this);
        Show();
        EXPECT_TRUE(m_canvas->IsPictureInMaking()) << c.name;
        Settle();
        // Nothing the input changed was undone by the slices that ran after it.
        if (std::string(c.name) == "another zoom step")
        {
            EXPECT_LT(m_canvas->m_zoom, zoom) << c.name;
        }
        if (std::string(c.name) == "a scroll")
        {
            EXPECT_EQ(m_canvas->GetViewStart().y, start.y + 9) << c.name;
        }
        ExpectShownIsFull(c.name);
        m_canvas->Deselect(m_canvas->m_shapes[0]);
    }
}

TEST_F(SlicedPicture, RandomInputBetweenSlicesEndsInThePictureOfAFullPaint)
{
    std::mt19937 random(2207);
    auto below = [&random](int n) { return int(random() % unsigned(n)); };
    ShowSettled();
    for (int round = 0; round < 40; ++round)
    {
        std::string what;
        switch (below(5))
        {
        case 0:
            what = "zoom out";
            m_canvas->ZoomOutAtMouse();
            break;
        case 1:
            what = "zoom in";
            m_canvas->ZoomInAtMouse();
            break;
        case 2:
            what = "scroll";
            m_canvas->Scroll(below(40), below(40));
            break;
        case 3:
        {
            what = "move a shape";
            Shape* shape = m_canvas->m_shapes[below(int(m_canvas->m_shapes.size()))];
            m_canvas->RefreshElement(shape);
            shape->m_rect.Offset(below(61) - 30, below(61) - 30);
            m_canvas->RefreshElement(shape);
            break;
        }
        default:
            what = "nothing";
            break;
        }
        Show();
        for (int slices = below(12); slices > 0 && m_canvas->MakePictureSlice(); --slices)
            Show();
        Show();
        if (below(3) == 0)
        {
            Settle();
            ExpectShownIsFull("round " + std::to_string(round) + ": " + what);
        }
    }
    Settle();
    ExpectShownIsFull("at the end");
}

// The distance of an element's middle from the middle of the canvas's view, in model units.
double FromMiddleOfView(const VelunarCanvas& canvas, const Shape* element)
{
    int ux = 0, uy = 0;
    canvas.GetScrollPixelsPerUnit(&ux, &uy);
    const wxPoint start = canvas.GetViewStart();
    const wxSize client = canvas.GetClientSize();
    const double mx = (start.x * ux + client.x / 2.0) / canvas.m_zoom;
    const double my = (start.y * uy + client.y / 2.0) / canvas.m_zoom;
    wxRealPoint at(element->m_rect.x + element->m_rect.width / 2.0,
                   element->m_rect.y + element->m_rect.height / 2.0);
    if (const Arrow* arrow = dynamic_cast<const Arrow*>(element))
        at = wxRealPoint((arrow->m_tailPt.x + arrow->m_headPt.x) / 2.0,
                         (arrow->m_tailPt.y + arrow->m_headPt.y) / 2.0);
    return std::hypot(at.x - mx, at.y - my);
}

TEST_F(SlicedPicture, TextsAreLaidOutNearestTheMiddleOfTheViewFirstAndForTheNewestView)
{
    m_canvas->SetZoom(1.0);
    ShowSettled();
    // A zoom step; a few slices lay out some texts; then a scroll, whose view is laid out anew.
    m_canvas->SetZoom(0.8);
    m_canvas->Refresh();
    Show();
    while (m_canvas->IsPictureInMaking() && m_canvas->PreparedElements().size() < 3)
        m_canvas->MakePictureSlice();
    const std::vector<const Shape*> first = m_canvas->PreparedElements();
    ASSERT_EQ(first.size(), 3u) << "one element a slice with no time given";
    m_canvas->Scroll(8, 6);
    Show();
    std::vector<const Shape*> prepared;
    while (m_canvas->IsPictureInMaking())
    {
        const std::vector<const Shape*> now = m_canvas->PreparedElements();
        if (now.size() > prepared.size())
            prepared = now;
        if (prepared.size() == 1)
        {
            // After the first slice of laying out: the element nearest the middle of the new view.
            double nearest = 1e300;
            for (const Shape* shape : m_canvas->m_shapes)
                if (!shape->m_isClustered)
                    nearest = std::min(nearest, FromMiddleOfView(*m_canvas, shape));
            EXPECT_EQ(FromMiddleOfView(*m_canvas, prepared[0]), nearest);
        }
        m_canvas->MakePictureSlice();
    }
    Show();
    ExpectShownIsFull("after the slices");
    ASSERT_GT(prepared.size(), 10u);
    for (std::size_t i = 1; i < prepared.size(); ++i)
        EXPECT_LE(FromMiddleOfView(*m_canvas, prepared[i - 1]), FromMiddleOfView(*m_canvas, prepared[i]))
            << "element " << i << " laid out after a farther one";
    // Every element the picture draws was laid out first: the shapes in view among them.
    const wxRect view(m_canvas->CalcUnscrolledPosition(wxPoint(0, 0)), m_client);
    for (const Shape* shape : m_canvas->m_shapes)
    {
        const wxRect shown(wxPoint(int(shape->m_rect.x * 0.8), int(shape->m_rect.y * 0.8)),
                           wxSize(int(shape->m_rect.width * 0.8), int(shape->m_rect.height * 0.8)));
        if (!shape->m_isClustered && view.Contains(shown))
        {
            EXPECT_NE(std::find(prepared.begin(), prepared.end(), shape), prepared.end());
        }
    }
}

TEST_F(SlicedPicture, TheInterimPictureIsTheSettledOneMovedToTheNewView)
{
    m_canvas->SetZoom(1.0);
    m_canvas->Scroll(4, 4);
    ShowSettled();
    const wxImage settled = m_shown.ConvertToImage();
    // A scroll of whole scroll units: the settled picture moved by as many pixels.
    int ux = 0, uy = 0;
    m_canvas->GetScrollPixelsPerUnit(&ux, &uy);
    m_canvas->Scroll(6, 4);
    Show();
    ASSERT_TRUE(m_canvas->IsPictureInMaking());
    const wxImage moved = m_shown.ConvertToImage();
    const int dx = 2 * ux;
    int differing = 0;
    for (int y = 0; y < m_client.y; ++y)
        for (int x = 0; x + dx < m_client.x; ++x)
            differing += std::memcmp(moved.GetData() + 3 * (y * m_client.x + x),
                                     settled.GetData() + 3 * (y * m_client.x + x + dx), 3) != 0;
    EXPECT_EQ(differing, 0);
}

TEST_F(SlicedPicture, AModelJustOpenedShowsItsOutlinesAtOnceAndIsMadeInIdleTime)
{
    // A model shown before, then replaced as opening a file replaces it: nothing of the old picture stays.
    ShowSettled();
    m_canvas->ClearModel();
    BuildModel();
    // Each kind of element in a colour of its own that no text, number or icon is drawn in.
    const wxColour shapeFill(60, 220, 60), clusterFill(60, 60, 220), lineColour(230, 140, 0);
    const wxColour shapeFrame = shapeFill.ChangeLightness(90), clusterFrame = clusterFill.ChangeLightness(90);
    for (Shape* shape : m_canvas->m_shapes)
        shape->m_fillColor = shapeFill;
    ASSERT_EQ(m_canvas->m_clusters.size(), 1u);
    Cluster* cluster = m_canvas->m_clusters[0];
    cluster->m_fillColor = clusterFill;
    for (Shape* member : cluster->m_shapes)
        member->m_fillColor = shapeFill;
    for (Arrow* arrow : m_canvas->m_arrows)
        arrow->m_isSelected = true; // drawn red
    Line* line = new Line(wxPoint(60, 1000), wxPoint(1200, 1100), m_canvas);
    line->m_fillColor = lineColour;
    line->m_text = "a line's label";
    model_fixtures::AddFree(m_canvas, line, 99);
    m_canvas->SetZoom(0.5);
    m_canvas->Refresh();
    Show();
    ASSERT_TRUE(m_canvas->IsPictureInMaking());
    const wxImage outlines = m_shown.ConvertToImage();
    const auto at = [&outlines](const wxPoint& p)
    {
        const unsigned char* d = outlines.GetData() + 3 * (p.y * outlines.GetWidth() + p.x);
        return wxColour(d[0], d[1], d[2]);
    };
    int shapes = 0, clusters = 0, lines = 0, arrows = 0, other = 0;
    for (int y = 0; y < outlines.GetHeight(); ++y)
        for (int x = 0; x < outlines.GetWidth(); ++x)
        {
            const wxColour c = at(wxPoint(x, y));
            shapes += c == shapeFrame;
            clusters += c == clusterFrame;
            lines += c == lineColour;
            arrows += c == *wxRED;
            other += c != *wxWHITE && c != shapeFrame && c != clusterFrame && c != lineColour && c != *wxRED;
        }
    EXPECT_GT(shapes, 30 * 200) << "every shape's frame is drawn";
    EXPECT_GT(clusters, 300) << "the cluster's frame is drawn";
    EXPECT_GT(lines, 500) << "the free line is drawn";
    EXPECT_GT(arrows, 8 * 20) << "the arrows are drawn";
    EXPECT_EQ(other, 0) << "nothing else is: no text, no fill, nothing of the model shown before";
    // The line's middle and a straight arrow's middle, a pixel either way.
    const auto near = [&](const wxRealPoint& model, const wxColour& colour)
    {
        const wxPoint p(int(model.x * 0.5), int(model.y * 0.5));
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (at(p + wxPoint(dx, dy)) == colour)
                    return true;
        return false;
    };
    EXPECT_TRUE(near(wxRealPoint(630, 1050), lineColour));
    const Arrow* straight = m_canvas->m_arrows[0];
    ASSERT_EQ(straight->m_arrowStyle, ARROW_STRAIGHT);
    EXPECT_TRUE(near(wxRealPoint((straight->m_tailPt.x + straight->m_headPt.x) / 2.0,
                                 (straight->m_tailPt.y + straight->m_headPt.y) / 2.0),
                     *wxRED));

    // The idle time of the event loop makes the exact picture.
    for (int round = 0; round < 100000 && m_canvas->IsPictureInMaking(); ++round)
        wxTheApp->ProcessIdle();
    Show();
    ExpectShownIsFull("first paint");
}

TEST_F(SlicedPicture, AViewScaledTooFarFromTheSettledPictureShowsTheOutlines)
{
    m_canvas->SetZoom(100.0);
    ShowSettled();
    m_canvas->SetZoom(0.3);
    m_canvas->Scroll(0, 0);
    m_canvas->Refresh();
    Show();
    ASSERT_TRUE(m_canvas->IsPictureInMaking());
    const wxImage shown = m_shown.ConvertToImage();
    int drawn = 0;
    for (int i = 0; i < shown.GetWidth() * shown.GetHeight(); ++i)
        drawn += std::memcmp(shown.GetData() + 3 * i, "\xff\xff\xff", 3) != 0;
    EXPECT_GT(drawn, 30 * 100) << "the outlines of the shapes in view, not the background alone";
    Settle();
    ExpectShownIsFull("at the end");
}

// Outlines anywhere in the model, however far or small, are clipped to the picture.
TEST(OutlinePictureClip, BoxesAndSegmentsAnywhereAreClippedToThePicture)
{
    constexpr double kHuge = 1e12;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* what;
        bool box;
        double a, b, c, d;
        int pixels;                 // how many pixels are drawn
        std::vector<wxPoint> drawn; // some of them
    };
    const std::vector<Case> cases = {
        {"box over the top left corner", true, -50, -50, 20, 30, 51, {{20, 0}, {20, 30}, {0, 30}}},
        {"box round the whole picture", true, -kHuge, -kHuge, kHuge, kHuge, 0, {}},
        {"box over the bottom right corner", true, 90, 70, 1e9, 1e9, 19, {{90, 79}, {99, 70}}},
        {"box of no size", true, 10, 10, 10, 10, 1, {{10, 10}}},
        {"box of no height", true, 10, 5, 60, 5, 51, {{10, 5}, {60, 5}}},
        {"box far off", true, -kHuge, 10, -kHuge + 5, 20, 0, {}},
        {"reversed box", true, 50, 50, 10, 10, 0, {}},
        {"box not a number", true, nan, 10, 20, 20, 0, {}},
        {"segment across from far away", false, -kHuge, 40, kHuge, 40, 100, {{0, 40}, {99, 40}}},
        {"segment down from far away", false, 50, -1e15, 50, 1e15, 80, {{50, 0}, {50, 79}}},
        {"diagonal from far away", false, -1e9, -1e9, 1e9, 1e9, 80, {{0, 0}, {40, 40}, {79, 79}}},
        {"segment beside the picture", false, -10, -10, -5, 200, 0, {}},
        {"segment of no length", false, 30, 30, 30, 30, 1, {{30, 30}}},
        {"segment to infinity", false, 10, 10, inf, 10, 0, {}},
        {"segment inside", false, 10, 20, 13, 20, 4, {{10, 20}, {13, 20}}},
    };
    for (const Case& test : cases)
    {
        OutlinePicture picture(wxSize(100, 80), *wxWHITE);
        if (test.box)
            picture.Box(test.a, test.b, test.c, test.d, *wxRED);
        else
            picture.Segment(test.a, test.b, test.c, test.d, *wxRED);
        ASSERT_EQ(picture.Size(), wxSize(100, 80));
        int pixels = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 100; ++x)
                pixels += picture.Pixel(x, y) == *wxRED;
        EXPECT_EQ(pixels, test.pixels) << test.what;
        for (const wxPoint& p : test.drawn)
            EXPECT_EQ(picture.Pixel(p.x, p.y), *wxRED) << test.what << " at " << p.x << ", " << p.y;
    }
}

// Elements far off, huge, of no size or partly out of the window: the first picture of the model is drawn
// without fault, then the exact one.
TEST_F(SlicedPicture, AnOpenedModelOfElementsAnywhereShowsItsOutlines)
{
    ShowSettled();
    m_canvas->ClearModel();
    // Far enough that no part of a far box is in view at any zoom, near enough that the exact paint, whose
    // toolkit keeps device coordinates in ints, can draw it at zoom 100.
    const int far = 10000000;
    const std::vector<wxRect> rects = {
        wxRect(-far, -far, far, far), wxRect(far, far, far / 2, far / 2),
        wxRect(-40, -40, 200, 160),   wxRect(1600, 1200, 400, 400),
        wxRect(300, 300, 0, 0),       wxRect(-far, 500, 2 * far - 1, 0),
    };
    std::vector<Shape*> made;
    for (const wxRect& rect : rects)
    {
        Shape* shape = model_fixtures::AddFree(m_canvas, new Shape(wxPoint(0, 0), 0, m_canvas), 1);
        shape->SetRect(rect.x, rect.y, rect.width, rect.height);
        made.push_back(shape);
    }
    model_fixtures::AddFree(m_canvas, new Line(wxPoint(-far, -far), wxPoint(far, far), m_canvas), 2);
    model_fixtures::AddFree(m_canvas, new Line(wxPoint(400, 400), wxPoint(400, 400), m_canvas), 3);
    model_fixtures::Join(m_canvas, made[2], made[3], ARROW_CURVE, "");
    // The first with no picture shown before, the second scaled too far from the first: both are outlines.
    for (const double zoom : {100.0, 0.01, 1.0})
    {
        m_canvas->SetZoom(zoom);
        m_canvas->Refresh();
        Show();
        const wxImage shown = m_shown.ConvertToImage();
        int drawn = 0;
        for (int i = 0; i < shown.GetWidth() * shown.GetHeight(); ++i)
            drawn += shown.GetData()[3 * i] != 255 || shown.GetData()[3 * i + 1] != 255;
        EXPECT_GT(drawn, 0) << "zoom " << zoom;
        Settle();
        ExpectShownIsFull(wxString::Format("zoom %g", zoom).ToStdString());
    }
}

TEST_F(SlicedPicture, AModelJustOpenedAnswersClicksExactlyWhileIdleTimeIndexesIt)
{
    ShowSettled();
    m_canvas->ClearModel();
    BuildModel();
    m_canvas->m_indexedAtOnce = 0;
    m_canvas->m_indexPart = 4;
    m_canvas->Refresh();
    Show();
    // Neither the window's paint nor a full paint takes the model into the index.
    const wxImage painted = FullPicture();
    ASSERT_GT(m_canvas->ElementsNotIndexed(), 0u);

    // Centres, corners and points between elements, clicked before the index holds the model.
    std::vector<wxPoint> points;
    std::vector<Shape*> all(m_canvas->m_shapes.begin(), m_canvas->m_shapes.end());
    all.insert(all.end(), m_canvas->m_clusters.begin(), m_canvas->m_clusters.end());
    all.insert(all.end(), m_canvas->m_arrows.begin(), m_canvas->m_arrows.end());
    for (const Shape* element : all)
        for (const wxPoint& p : {element->GetCenter(), element->m_rect.GetTopLeft(),
                                 element->m_rect.GetBottomRight() + wxPoint(3, 3)})
            points.push_back(p);
    std::vector<Shape*> before;
    for (const wxPoint& p : points)
        before.push_back(m_canvas->HitTest(p));
    EXPECT_GT(m_canvas->ElementsNotIndexed(), 0u) << "clicks do not wait for the index either";
    EXPECT_GT(std::count(before.begin(), before.end(), nullptr), 0) << "some points miss every element";
    EXPECT_GT(std::count_if(before.begin(), before.end(), [](const Shape* hit) { return hit != nullptr; }),
              30);

    for (int round = 0;
         round < 100000 && (m_canvas->IsPictureInMaking() || m_canvas->ElementsNotIndexed() > 0); ++round)
        wxTheApp->ProcessIdle();
    ASSERT_EQ(m_canvas->ElementsNotIndexed(), 0u);
    for (std::size_t i = 0; i < points.size(); ++i)
        EXPECT_EQ(m_canvas->HitTest(points[i]), before[i]) << "at " << points[i].x << "," << points[i].y;
    Show();
    ExpectShownIsFull("indexed");
    EXPECT_EQ(Differing(FullPicture(), painted), 0);
}

TEST_F(SlicedPicture, ExportAndPrintWhileTheSlicesRunAreExact)
{
    ShowSettled();
    wxBitmap printedAtRest(m_client, 24);
    const wxRect page(0, 0, 2000, 2000);
    m_canvas->ZoomOutAtMouse();
    Show();
    ShowSettled();
    {
        wxMemoryDC dc(printedAtRest);
        m_canvas->DrawModel(&dc, page);
    }

    m_canvas->ZoomOutAtMouse();
    Show();
    RunSlices(4);
    EXPECT_EQ(Differing(m_canvas->RenderView(), FullPicture()), 0);
    wxBitmap printed(m_client, 24);
    {
        wxMemoryDC dc(printed);
        m_canvas->DrawModel(&dc, page);
    }
    EXPECT_EQ(Differing(printed.ConvertToImage(), printedAtRest.ConvertToImage()), 0);
    // The slices go on to the exact picture of the view.
    Settle();
    ExpectShownIsFull("after the export");
}

} // namespace

TEST_F(SlicedPicture, AnEmptyModelShowsItsBackgroundAndLeavesNoPictureOfWhatWentBefore)
{
    // A small model is painted whole, as in the program.
    m_canvas->m_slicedPictureFrom = 2000;
    ShowSettled();
    m_canvas->SetBackgroundColour(wxColour(250, 240, 200));
    // Every element deleted, not the model cleared: the last picture made was of the whole model.
    m_canvas->DeleteElements(m_canvas->m_arrows);
    m_canvas->DeleteElements(m_canvas->m_clusters);
    m_canvas->DeleteElements(m_canvas->m_shapes);
    m_canvas->Refresh();
    Show();
    ExpectShownIsFull("the emptied model");
    // A part of the window.
    m_canvas->RefreshRect(wxRect(100, 80, 300, 200));
    Show();
    ExpectShownIsFull("a part of the emptied model");

    // A rubber band over the empty model is drawn as over any other.
    const wxPoint from(150, 120), to(420, 330);
    testing_support::SendMouse(m_canvas, wxEVT_LEFT_DOWN, from, true);
    testing_support::SendMouse(m_canvas, wxEVT_MOTION, to, true);
    ASSERT_EQ(m_canvas->CurrentGesture(), VelunarCanvas::Gesture::RubberBand);
    Show();
    ExpectShownIsFull("a rubber band over the empty model");
    testing_support::SendMouse(m_canvas, wxEVT_LEFT_UP, to, false);
    Show();
    ExpectShownIsFull("the rubber band released");

    // A new element far from where the old ones were, then a zoom shown at once: the picture shown meanwhile
    // has nothing of the model deleted, scaled or not.
    Shape* added = model_fixtures::AddFree(m_canvas, new Shape(wxPoint(60, 60), 0, m_canvas), 1);
    m_canvas->m_slicedPictureFrom = 0;
    m_canvas->ZoomInAtMouse();
    Show();
    ASSERT_TRUE(m_canvas->IsPictureInMaking());
    const wxImage interim = m_shown.ConvertToImage();
    // The new element's box in the window, as the dc maps it.
    wxClientDC mapping(m_canvas);
    m_canvas->DoPrepareDC(mapping);
    const wxRect box = added->m_rect;
    const wxRect near =
        wxRect(wxPoint(mapping.LogicalToDeviceX(box.x), mapping.LogicalToDeviceY(box.y)),
               wxPoint(mapping.LogicalToDeviceX(box.GetRight()), mapping.LogicalToDeviceY(box.GetBottom())))
            .Inflate(6);
    int stale = 0;
    for (int y = 0; y < m_client.y; ++y)
        for (int x = 0; x < m_client.x; ++x)
            if (!near.Contains(x, y))
            {
                const unsigned char* p = interim.GetData() + 3 * (y * m_client.x + x);
                stale += p[0] != 250 || p[1] != 240 || p[2] != 200;
            }
    EXPECT_EQ(stale, 0) << "pixels away from the new element that are not the background";
    Settle();
    ExpectShownIsFull("after the zoom");
}
