// After a change of view the window shows the settled picture moved and scaled at once, and the exact picture
// is made a slice at a time between events: once the slices are done the window shows, pixel for pixel, the
// picture a full paint makes, whatever input came while they were made. Exports made meanwhile are exact.
#include "shapes/Arrow.h"
#include "shapes/Cluster.h"
#include "commands/CommandIds.h"
#include "canvas/InputState.h"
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
#include <cstring>
#include <functional>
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
    for (Shape* shape : m_canvas->m_shapes)
        shape->m_penColor = *wxRED;
    for (Cluster* cluster : m_canvas->m_clusters)
        cluster->m_penColor = *wxRED;
    m_canvas->SetZoom(0.5);
    m_canvas->Refresh();
    Show();
    ASSERT_TRUE(m_canvas->IsPictureInMaking());
    const wxImage outlines = m_shown.ConvertToImage();
    int red = 0, other = 0;
    for (int i = 0; i < outlines.GetWidth() * outlines.GetHeight(); ++i)
    {
        const unsigned char* p = outlines.GetData() + 3 * i;
        // Red, or red over white where a corner is smoothed.
        if (p[0] == 255 && p[1] == 255 && p[2] == 255)
            continue;
        if (p[0] == 255 && p[1] == p[2])
            ++red;
        else
            ++other;
    }
    EXPECT_GT(red, 1000) << "the outlines are drawn";
    EXPECT_EQ(other, 0) << "nothing else is: no text, no fill, nothing of the model shown before";

    // The idle time of the event loop makes the exact picture.
    for (int round = 0; round < 100000 && m_canvas->IsPictureInMaking(); ++round)
        wxTheApp->ProcessIdle();
    Show();
    ExpectShownIsFull("first paint");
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
