// Painting, zoom and pan of a real canvas in a real frame: pixels painted into bitmaps, real zoom timers.
#include "shapes/Arrow.h"
#include "shapes/Circle.h"
#include "shapes/Cluster.h"
#include "commands/CommandIds.h"
#include "shapes/Hex.h"
#include "canvas/InputState.h"
#include "shapes/Line.h"
#include "canvas/PaintExtent.h"
#include "shapes/Shape.h"
#include "support/InputFixtures.h"
#include "support/MainFrameFixture.h"
#include "support/TestSupport.h"
#include "shapes/Title.h"
#include "canvas/VelunarCanvas.h"
#include "app/VelunarFrame.h"

#include <gtest/gtest.h>
#include <wx/ribbon/bar.h>
#include <wx/aui/auibook.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/dcscreen.h>
#include <wx/frame.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/ribbon/bar.h>
#include <wx/settings.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{

using testing_support::Pump;
using testing_support::SendMouse;
using testing_support::WaitFor;

// Zoom inputs that are not finite numbers. The zoom-limit table expects SetZoom to turn either
// sign of them into 1.0, and the degenerate-model test only requires the resulting zoom to be
// finite.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Compares only red, green and blue, each channel separately, and ignores alpha. With the default
// tolerance of 24, (200,100,50) is near (220,90,60) because the channel gaps are 20, 10 and 10. A
// gap of 25 in any one channel fails the comparison.
bool Near(const wxColour& actual, const wxColour& expected, int tolerance = 24)
{
    return std::abs(actual.Red() - expected.Red()) <= tolerance &&
           std::abs(actual.Green() - expected.Green()) <= tolerance &&
           std::abs(actual.Blue() - expected.Blue()) <= tolerance;
}

// Used only in failure messages, so a colour mismatch prints readable channel values instead of an
// opaque colour object.
std::string Describe(const wxColour& c)
{
    return wxString::Format("rgb(%d, %d, %d)", c.Red(), c.Green(), c.Blue()).ToStdString();
}

// A bitmap painted by a drawing function, read back as an image.
class Picture
{
public:
    // The bitmap has 24 bits per pixel and no alpha, so the image read back holds plain RGB
    // triples. The inner block ends the memory DC's life before ConvertToImage runs. That way the
    // bitmap is no longer selected into a DC when it is read.
    Picture(int width, int height, const std::function<void(wxDC&)>& paint) : m_bitmap(width, height, 24)
    {
        {
            wxMemoryDC dc(m_bitmap);
            paint(dc);
        }
        m_image = m_bitmap.ConvertToImage();
    }

    // There is no bounds check. Callers keep x within the width and y within the height given to
    // the constructor.
    wxColour At(int x, int y) const
    {
        return wxColour(m_image.GetRed(x, y), m_image.GetGreen(x, y), m_image.GetBlue(x, y));
    }
    // A tight tolerance of 8, so anti-aliased edges and light fills do not count as white.
    bool IsWhite(int x, int y) const { return Near(At(x, y), *wxWHITE, 8); }
    // How many pixels of the row segment [x0, x1] are near the colour.
    int CountRow(int y, int x0, int x1, const wxColour& colour) const
    {
        // The ends are inclusive and the tolerance is a loose 60, so anti-aliased or dotted pixels
        // still count. For example, CountRow(60, 70, 230, blue) inspects 161 pixels.
        int count = 0;
        for (int x = x0; x <= x1; ++x)
            count += Near(At(x, y), colour, 60);
        return count;
    }
    // The vertical counterpart of CountRow. It covers [y0, y1] inclusive in column x, with the
    // same tolerance of 60.
    int CountColumn(int x, int y0, int y1, const wxColour& colour) const
    {
        int count = 0;
        for (int y = y0; y <= y1; ++y)
            count += Near(At(x, y), colour, 60);
        return count;
    }
    // Gives raw access to the RGB buffer, for whole-picture byte comparisons with memcmp or
    // std::equal.
    const wxImage& Image() const { return m_image; }

private:
    // The painted target. It is kept alive alongside its image but is only read through m_image
    // after construction.
    wxBitmap m_bitmap;
    // A snapshot taken once in the constructor. Later reads never see further drawing.
    wxImage m_image;
};

// Records the order in which the paint asks elements to draw.
std::vector<std::string> g_drawn;

// A plain shape whose Draw appends its name to g_drawn instead of painting. A test can then read
// back which shapes the paint visited, and in what order.
class RecordingShape : public Shape
{
public:
    RecordingShape(const char* name, VelunarCanvas* canvas)
        : Shape(wxPoint(300, 300), 0, canvas), m_name(name)
    {
    }
    // Records only. Neither the DC nor the graphics context is touched, so the bitmap itself stays
    // blank.
    void Draw(wxDC&, wxGraphicsContext*) override { g_drawn.push_back(m_name); }

private:
    std::string m_name;
};

// A cluster built with style 2 whose Draw only records its name. It shows where clusters fall in
// the paint order relative to shapes and arrows.
class RecordingCluster : public Cluster
{
public:
    RecordingCluster(const char* name, VelunarCanvas* canvas)
        : Cluster(wxPoint(300, 300), 2, canvas), m_name(name)
    {
    }
    // Records the cluster's name into the shared list in place of drawing it.
    void Draw(wxDC&, wxGraphicsContext*) override { g_drawn.push_back(m_name); }

private:
    std::string m_name;
};

// An arrow with no end shapes. Only its Draw is ever called, which records the name, so the
// missing ends are never followed.
class RecordingArrow : public Arrow
{
public:
    // Both ends are null. Construction must therefore cope without end shapes.
    explicit RecordingArrow(const char* name) : Arrow(nullptr, nullptr, ARROW_STRAIGHT), m_name(name) {}
    // Appends the arrow's name, letting the order test check that arrows come after shapes and
    // clusters.
    void Draw(wxDC&, wxGraphicsContext*) override { g_drawn.push_back(m_name); }

private:
    std::string m_name;
};

// Puts a bare canvas in a plain wxFrame, not the application frame. As a result m_canvas->m_frame
// stays null, which the no-main-window test asserts. Every element added through the helpers goes
// into the canvas's own lists.
class CanvasPaintTest : public ::testing::Test
{
public:
    // Input state is reset first so no reader left by an earlier test moves the pointer or presses
    // keys. The canvas is sized to 800 by 600, matching Paint's default bitmap. Pump lets the show
    // and size events settle before a test measures client sizes.
    void SetUp() override
    {
        InputState::Reset();
        m_window = new wxFrame(nullptr, wxID_ANY, "paint test", wxPoint(0, 0), wxSize(900, 700));
        m_canvas = new VelunarCanvas(m_window);
        m_canvas->ApplyPreferences();
        m_canvas->SetSize(0, 0, 800, 600);
        m_window->Show();
        Pump(30);
    }

    // The zoom timer is stopped before the frame goes, so no tick is processed while the canvas is
    // being destroyed. wxFrame::Destroy only schedules deletion, and the Pump lets that deferred
    // deletion run before the next test.
    void TearDown() override
    {
        InputState::Reset();
        m_canvas->m_timer.Stop();
        m_window->Destroy();
        Pump(20);
    }

    // The shape is built at the origin and its rectangle is then overwritten, so the given rect is
    // what it paints and reports. Pushing it into m_shapes hands it to the canvas, which deletes
    // its list entries itself.
    Shape* AddRect(const wxRect& rect, const wxColour& fill, int style = 0)
    {
        Shape* shape = new Shape(wxPoint(0, 0), style, m_canvas);
        shape->m_rect = rect;
        shape->m_fillColor = fill;
        m_canvas->m_shapes.push_back(shape);
        return shape;
    }

    // Init runs before the rectangle and fill are set, so whatever it prepares does not overwrite
    // them. The cluster then joins m_clusters under the canvas's ownership.
    Cluster* AddCluster(const wxRect& rect, const wxColour& fill)
    {
        Cluster* cluster = new Cluster(wxPoint(0, 0), CLUSTER_RECTANGLE, m_canvas);
        cluster->Init();
        cluster->m_rect = rect;
        cluster->m_fillColor = fill;
        m_canvas->m_clusters.push_back(cluster);
        return cluster;
    }

    // Pretends the pointer stands at this window point of the canvas.
    void MouseAt(const wxPoint& windowPoint)
    {
        // InputState's position reader reports screen coordinates. The window point is therefore
        // converted once, here, and the lambda keeps returning that fixed screen point.
        const wxPoint screen = m_canvas->ClientToScreen(windowPoint);
        // Until InputState::Reset, every later query of the pointer position returns this point.
        InputState::SetPositionReader([screen] { return screen; });
    }

    // The model point under a window point, from the scroll position and zoom alone.
    wxRealPoint ModelUnder(const wxPoint& windowPoint) const
    {
        // The window point is shifted by the scroll origin, then divided by the zoom. For example,
        // at zoom 2 with view start (3,2) and 16-pixel units, the origin is (48,32). Window
        // (120,90) then becomes (168,122) unscrolled and (84,61) in the model.
        const wxPoint u = m_canvas->CalcUnscrolledPosition(windowPoint);
        return wxRealPoint(u.x / m_canvas->m_zoom, u.y / m_canvas->m_zoom);
    }

    // Polls for up to five seconds until the zoom timer stops. It returns false on timeout, so
    // callers wrap it in ASSERT_TRUE. If no animation was started, it returns at once.
    bool WaitForAnimation()
    {
        return WaitFor([this] { return !m_canvas->m_timer.IsRunning(); }, 5000);
    }

    // PaintTo draws the whole canvas into a memory DC of the given size. The default of 800 by 600
    // matches the canvas set up in SetUp.
    Picture Paint(int width = 800, int height = 600)
    {
        return Picture(width, height, [this](wxDC& dc) { m_canvas->PaintTo(dc); });
    }

    // Every element drawn whatever the area, for comparing with the paint that passes over distant elements.
    Picture PaintEverything(int width, int height)
    {
        // Builds the reference picture by hand. It clears to white, applies the canvas's scroll
        // and scale through PrepareDC, and draws clusters and shapes in the order m_shapesOnTop
        // picks, with arrows last. No element is tested against the visible area, so any
        // difference from Paint comes from the culling.
        return Picture(width, height,
                       [this](wxDC& dc)
                       {
                           dc.SetBackground(*wxWHITE_BRUSH);
                           dc.Clear();
                           m_canvas->PrepareDC(dc);
                           // CreateFromUnknownDC can return null. The ASSERT then returns from the
                           // lambda only, so the picture is left blank and the test's comparisons
                           // fail.
                           wxGraphicsContext* gc = wxGraphicsContext::CreateFromUnknownDC(dc);
                           ASSERT_NE(gc, nullptr);
                           // With shapes on top, clusters are drawn first so shapes cover them.
                           // Otherwise clusters cover shapes.
                           if (m_canvas->m_shapesOnTop)
                           {
                               m_canvas->DrawClusters(dc, gc);
                               m_canvas->DrawShapes(dc, gc);
                           }
                           else
                           {
                               m_canvas->DrawShapes(dc, gc);
                               m_canvas->DrawClusters(dc, gc);
                           }
                           // Arrows go last, over both shapes and clusters, as in the canvas's own
                           // paint order shown by the recording test.
                           for (Arrow* arrow : m_canvas->m_arrows)
                               arrow->Draw(dc, gc);
                           // The context was created here, so it is deleted here. It must go
                           // before the DC the Picture constructor made is destroyed.
                           delete gc;
                       });
    }

    // Owns the canvas as its child. Destroying it in TearDown takes the canvas with it.
    wxFrame* m_window = nullptr;
    // Not deleted separately in this fixture, because the frame's destruction removes it.
    VelunarCanvas* m_canvas = nullptr;
};

// A canvas whose main window is the real one, for the status bar and the active canvas.
class CanvasPaintFrameTest : public ::testing::Test
{
public:
    // Uses the real application frame so focus and zoom changes can reach its status bar and
    // active-canvas pointer. A status bar with three fields is created only when the frame has
    // none, because ZoomText reads field 2.
    void SetUp() override
    {
        InputState::Reset();
        m_frame = new VelunarFrame(nullptr, wxID_ANY);
        if (!m_frame->m_statusBar)
            m_frame->m_statusBar = m_frame->CreateStatusBar(3);
        m_canvas = new VelunarCanvas(m_frame);
        // Set by hand, because the canvas is created here rather than through the frame, and zoom
        // status and focus handling reach the frame through this pointer.
        m_canvas->m_frame = m_frame;
        m_canvas->ApplyPreferences();
        m_frame->Show();
        Pump(30);
    }

    // The frame's active-canvas pointer is cleared before the canvas is destroyed, so the frame is
    // not left pointing at it. The canvas is destroyed before its parent frame.
    void TearDown() override
    {
        InputState::Reset();
        m_canvas->m_timer.Stop();
        m_frame->m_activeCanvas = nullptr;
        m_canvas->Destroy();
        m_frame->Destroy();
        Pump(20);
    }

    // Field 2 is where the zoom text is written, in the form "Zoom level : 120%".
    wxString ZoomText() const { return m_frame->m_statusBar->GetStatusText(2); }

    VelunarFrame* m_frame = nullptr;
    VelunarCanvas* m_canvas = nullptr;
};

// ---- The zoom setter
// -------------------------------------------------------------------------------------------

struct ZoomCase
{
    // The value handed to SetZoom.
    double given;
    // What m_zoom must read back: the value clamped to [0.01, 100], or 1.0 for zero, negative or
    // non-finite input.
    double expected;
};

// Each case checks the stored zoom and both scroll-window scales. The DC scale has to follow
// m_zoom exactly, or painting and coordinate conversion would disagree with it.
TEST_F(CanvasPaintTest, EveryZoomIsFiniteAndWithinTheLimitsAndBothScalesFollow)
{
    // For example, 1e9 clamps down to 100 and 1e-9 up to 0.01, while 100.5 is just over the top
    // and also becomes 100. Every input that is not a positive finite number becomes 1.0.
    const ZoomCase cases[] = {{0.0, 1.0},     {-1.0, 1.0},  {kNaN, 1.0},  {kInf, 1.0},
                              {-kInf, 1.0},   {1e9, 100.0}, {1e-9, 0.01}, {0.5, 0.5},
                              {100.0, 100.0}, {0.01, 0.01}, {2.0, 2.0},   {100.5, 100.0}};
    for (const ZoomCase& c : cases)
    {
        m_canvas->SetZoom(c.given);
        EXPECT_DOUBLE_EQ(m_canvas->m_zoom, c.expected) << "given " << c.given;
        EXPECT_DOUBLE_EQ(m_canvas->GetScaleX(), m_canvas->m_zoom) << "given " << c.given;
        EXPECT_DOUBLE_EQ(m_canvas->GetScaleY(), m_canvas->m_zoom) << "given " << c.given;
    }
}

// Going by the 1.2 factor per step, 90 × 1.2 = 108 is clamped to 100, and a second step stays at
// 100. Sixty steps out would reach 100 / 1.2^60 ≈ 0.0018, far under 0.01, so the zoom rests at the
// floor.
TEST_F(CanvasPaintTest, ImmediateZoomsStayWithinTheLimits)
{
    MouseAt(wxPoint(200, 150));
    m_canvas->SetZoom(90.0);
    m_canvas->ZoomInAtMouse();
    EXPECT_DOUBLE_EQ(m_canvas->m_zoom, 100.0);
    m_canvas->ZoomInAtMouse();
    EXPECT_DOUBLE_EQ(m_canvas->m_zoom, 100.0);
    for (int i = 0; i < 60; ++i)
        m_canvas->ZoomOutAtMouse();
    EXPECT_DOUBLE_EQ(m_canvas->m_zoom, 0.01);
    EXPECT_DOUBLE_EQ(m_canvas->GetScaleX(), 0.01);
    // Zooming around the mouse recomputes the scroll position. It must never go negative, even at
    // the smallest zoom.
    EXPECT_GE(m_canvas->GetViewStart().x, 0);
    EXPECT_GE(m_canvas->GetViewStart().y, 0);
}

// ---- Animated zoom
// ---------------------------------------------------------------------------------------------

struct SmoothCase
{
    // The zoom set before the smooth zoom is asked for.
    double start;
    // Chooses ZoomInSmooth or ZoomOutSmooth.
    bool zoomIn;
    // Whether the animation timer starts. A refused zoom leaves the zoom exactly as it was.
    bool accepted;
    // The zoom once the animation has finished, or the unchanged start when the zoom was refused.
    double end;
};

// Together the cases show that smooth zoom checks the starting zoom, not the result. Starting at
// 9.5 is accepted and ends at 11.4, above 10, while starting at 10 is refused. Likewise 0.11 may
// go out to about 0.0917, but 0.1 may not.
TEST_F(CanvasPaintTest, SmoothZoomEndsAtItsTargetOrIsRefusedAtTheLimits)
{
    const SmoothCase cases[] = {
        {1.0, true, true, 1.2},   {9.5, true, true, 11.4},         {10.0, true, false, 10.0},
        {0.1, false, false, 0.1}, {0.11, false, true, 0.11 / 1.2}, {1.0, false, true, 1.0 / 1.2},
    };
    MouseAt(wxPoint(100, 100));
    for (const SmoothCase& c : cases)
    {
        m_canvas->SetZoom(c.start);
        if (c.zoomIn)
            m_canvas->ZoomInSmooth();
        else
            m_canvas->ZoomOutSmooth();
        // A refused zoom starts no timer. WaitForAnimation below then returns immediately and the
        // zoom must still equal the start.
        EXPECT_EQ(m_canvas->m_timer.IsRunning(), c.accepted) << "start " << c.start;
        if (c.accepted)
        {
            // Ten steps 15 ms apart, repeating until the last.
            EXPECT_EQ(m_canvas->m_timer.GetInterval(), 15) << "start " << c.start;
            // A repeating timer. Each tick advances one step, and the canvas stops the timer
            // itself after the last step.
            EXPECT_FALSE(m_canvas->m_timer.IsOneShot()) << "start " << c.start;
        }
        // Waits on the real timer. The event loop delivers the ticks, so this also exercises the
        // timer binding.
        ASSERT_TRUE(WaitForAnimation());
        EXPECT_NEAR(m_canvas->m_zoom, c.end, 1e-9) << "start " << c.start;
        EXPECT_DOUBLE_EQ(m_canvas->GetScaleX(), m_canvas->m_zoom);
        EXPECT_DOUBLE_EQ(m_canvas->GetScaleY(), m_canvas->m_zoom);
        if (c.accepted)
        {
            // The step counter ends equal to the step count. An animation that stopped early would
            // leave m_animStep below 10.
            EXPECT_EQ(m_canvas->m_animStep, 10);
            EXPECT_EQ(m_canvas->m_animSteps, 10);
        }
    }
}

// A paint that outlasts several ticks must not cause the animation to queue up or lag. The steps
// that fall behind are passed over, and the last tick still lands exactly on the target.
TEST_F(CanvasPaintTest, SlowPaintsSkipZoomStepsAndTheAnimationStillEndsAtItsTarget)
{
    MouseAt(wxPoint(100, 100));
    int paints = 0;
    // The handler counts and sleeps, then skips the event, so the canvas's own paint handler still
    // runs after it.
    m_canvas->Bind(wxEVT_PAINT,
                   [&paints](wxPaintEvent& event)
                   {
                       ++paints;
                       wxMilliSleep(60); // four ticks of the animation
                       event.Skip();
                   });
    // Both kinds of animation are checked: the 10-step smooth zoom and the 20-step zoom to fit.
    for (const bool fit : {false, true})
    {
        SCOPED_TRACE(fit ? "fit" : "smooth zoom");
        if (fit)
        {
            // A model much larger than the 800 by 600 window, so fitting changes the zoom and
            // actually starts an animation.
            AddRect(wxRect(100, 100, 2000, 1500), *wxCYAN);
            m_canvas->ZoomToFit();
        }
        else
        {
            m_canvas->SetZoom(1.0);
            m_canvas->ZoomInSmooth();
        }
        // Read right after the animation starts, before any tick, so the final zoom can be
        // compared with it exactly.
        const double target = m_canvas->m_zoomTarget;
        const int steps = m_canvas->m_animSteps;
        paints = 0;
        int ticks = 0;
        // Ticks are delivered by hand through ProcessWindowEvent, so each is followed at once by a
        // forced Update. The cap of 100 ticks keeps a broken animation from looping forever.
        while (m_canvas->m_timer.IsRunning() && ticks < 100)
        {
            wxTimerEvent tick(m_canvas->m_timer);
            m_canvas->ProcessWindowEvent(tick);
            // Update runs the pending paint now, including its 60 ms sleep, so the next tick sees
            // that time has passed.
            m_canvas->Update(); // the paint the step asked for, before the next tick
            ++ticks;
        }
        EXPECT_FALSE(m_canvas->m_timer.IsRunning());
        EXPECT_DOUBLE_EQ(m_canvas->m_zoom, target);
        EXPECT_EQ(m_canvas->m_animStep, steps);
        // Each paint takes four ticks' time, so most steps are passed over, never queued.
        EXPECT_LT(ticks, steps / 2);
        // At most one paint per tick, because each Update only flushes the paint the last step
        // requested.
        EXPECT_LE(paints, ticks);
    }
}

TEST_F(CanvasPaintTest, AModelSlowerToPaintAtANewZoomThanTheAnimationGoesToTheTargetAtOnce)
{
    // A paint at a new zoom is timed only when it covers the window: a paint of a part, or one at the zoom
    // of the paint before, leaves the last time as it was.
    AddRect(wxRect(100, 100, 300, 200), *wxCYAN);
    // The bitmap matches the client size, so a region of the whole client counts as a paint
    // covering the window.
    const wxSize client = m_canvas->GetClientSize();
    wxBitmap bitmap(client, 24);
    wxMemoryDC dc(bitmap);
    // -1 means no timing has been recorded, so each check below can tell whether PaintWindow wrote
    // a new value.
    m_canvas->SetLastZoomPaintMs(-1.0);
    m_canvas->SetZoom(0.7);
    // Only a 10 by 10 region is painted, so even at this new zoom no time is recorded.
    m_canvas->PaintWindow(dc, wxRegion(0, 0, 10, 10));
    EXPECT_EQ(m_canvas->LastZoomPaintMs(), -1.0);
    m_canvas->SetZoom(0.8);
    // A full-window region at a zoom different from the last paint's: a time of zero or more must
    // now be recorded.
    m_canvas->PaintWindow(dc, wxRegion(wxRect(client)));
    EXPECT_GE(m_canvas->LastZoomPaintMs(), 0.0);
    m_canvas->SetLastZoomPaintMs(-1.0);
    m_canvas->SetZoom(0.8);
    // Same zoom of 0.8 as the paint before, so the -1 just set must survive.
    m_canvas->PaintWindow(dc, wxRegion(wxRect(client)));
    EXPECT_EQ(m_canvas->LastZoomPaintMs(), -1.0);
    // Deselects the bitmap from the memory DC before the animation cases run.
    dc.SelectObject(wxNullBitmap);

    // As long as the animation or longer: the first step is the last, at the target, with the view held
    // under the mouse as every step holds it. Shorter: the steps between are shown.
    MouseAt(wxPoint(120, 90));
    // lastPaintMs is the slow-paint time injected before the first tick. atOnce says whether that
    // first tick must jump straight to the target.
    struct Case
    {
        double lastPaintMs;
        bool zoomIn;
        bool atOnce;
    };
    // With 10 steps 15 ms apart the animation lasts 150 ms. So 150 and 2000 jump at once, while
    // 149 and 0 show the steps in between. The threshold sits exactly at the animation's length.
    for (const Case& c : {Case{150.0, true, true}, Case{2000.0, false, true}, Case{149.0, true, false},
                          Case{0.0, false, false}})
    {
        SCOPED_TRACE(testing::Message() << c.lastPaintMs << " ms, " << (c.zoomIn ? "in" : "out"));
        // Zoom and scroll are reset each round so every case starts from zoom 1 and view start
        // (3,2).
        m_canvas->SetZoom(1.0);
        m_canvas->Scroll(3, 2);
        const wxRealPoint before = ModelUnder(wxPoint(120, 90));
        if (c.zoomIn)
            m_canvas->ZoomInSmooth();
        else
            m_canvas->ZoomOutSmooth();
        // The time is set after the zoom has been started and before the first tick, so that tick
        // is the one that reads it.
        m_canvas->SetLastZoomPaintMs(c.lastPaintMs);
        const double target = m_canvas->m_zoomTarget;
        // One tick delivered directly, without waiting for the real timer.
        wxTimerEvent tick(m_canvas->m_timer);
        m_canvas->ProcessWindowEvent(tick);
        if (c.atOnce)
        {
            EXPECT_FALSE(m_canvas->m_timer.IsRunning());
            EXPECT_DOUBLE_EQ(m_canvas->m_zoom, target);
            EXPECT_EQ(m_canvas->m_animStep, m_canvas->m_animSteps);
            const wxRealPoint after = ModelUnder(wxPoint(120, 90));
            // Even when the zoom jumps straight to the target, the point under the mouse may move
            // by less than one 16-pixel scroll unit, expressed in model units at the new zoom.
            EXPECT_LT(std::fabs(after.x - before.x), 16.0 / m_canvas->m_zoom);
            EXPECT_LT(std::fabs(after.y - before.y), 16.0 / m_canvas->m_zoom);
        }
        else
        {
            EXPECT_TRUE(m_canvas->m_timer.IsRunning());
            // A single step was shown, short of the target, and the timer keeps running to finish
            // the rest.
            EXPECT_NE(m_canvas->m_zoom, target);
        }
        // Every case ends at the target, whether by the jump or through the remaining ticks of the
        // real timer.
        ASSERT_TRUE(WaitForAnimation());
        EXPECT_DOUBLE_EQ(m_canvas->m_zoom, target);
    }
}

TEST_F(CanvasPaintTest, SmoothZoomKeepsThePointUnderTheMouseStill)
{
    const wxPoint mouse(300, 200);
    // View start (10,8) gives a pixel origin of (160,128), so the anchor has a scroll position to
    // preserve.
    m_canvas->Scroll(10, 8);
    MouseAt(mouse);
    const wxRealPoint before = ModelUnder(mouse);
    m_canvas->ZoomInSmooth();
    ASSERT_TRUE(WaitForAnimation());
    // One step of smooth zoom in from 1.0 multiplies the zoom by 1.2.
    EXPECT_DOUBLE_EQ(m_canvas->m_zoom, 1.2);
    // The anchor is stored as the window point under the pointer, not as a model point.
    EXPECT_EQ(m_canvas->m_zoomAnchor, mouse);
    // The view moves in whole scroll units, so the point may drift by less than one unit.
    const wxRealPoint after = ModelUnder(mouse);
    // At zoom 1.2 one 16-pixel scroll unit is about 13.3 model units.
    const double unit = 16.0 / m_canvas->m_zoom;
    EXPECT_LT(std::fabs(after.x - before.x), unit);
    EXPECT_LT(std::fabs(after.y - before.y), unit);

    // Zooming back out runs a second animation, which brings its own rounding of the view start.
    m_canvas->ZoomOutSmooth();
    ASSERT_TRUE(WaitForAnimation());
    const wxRealPoint back = ModelUnder(mouse);
    // Two round trips through whole scroll units, at zoom 1.0 after zooming out, allow up to 32
    // model units of drift.
    EXPECT_LT(std::fabs(back.x - before.x), 2 * 16.0);
    EXPECT_LT(std::fabs(back.y - before.y), 2 * 16.0);
}

// While one animation runs, further requests of either direction are ignored, so the target set by
// the first request stays.
TEST_F(CanvasPaintTest, SecondSmoothZoomWhileTheFirstRunsIsIgnored)
{
    MouseAt(wxPoint(100, 100));
    m_canvas->ZoomInSmooth();
    m_canvas->ZoomInSmooth();
    m_canvas->ZoomOutSmooth();
    // Checked before any tick, so the ignored requests have neither changed the target nor
    // restarted the animation.
    EXPECT_DOUBLE_EQ(m_canvas->m_zoomTarget, 1.2);
    ASSERT_TRUE(WaitForAnimation());
    EXPECT_DOUBLE_EQ(m_canvas->m_zoom, 1.2);
}

// ZoomToFit is not ignored during an animation. It replaces the running one with its own 20 steps
// at 16 ms, starting again from step 0.
TEST_F(CanvasPaintTest, FitDuringASmoothZoomTakesOverWithTwentySteps)
{
    AddRect(wxRect(100, 100, 300, 200), *wxCYAN);
    MouseAt(wxPoint(100, 100));
    m_canvas->ZoomInSmooth();
    ASSERT_TRUE(m_canvas->m_timer.IsRunning());
    m_canvas->ZoomToFit();
    EXPECT_EQ(m_canvas->m_animSteps, 20);
    EXPECT_EQ(m_canvas->m_animStep, 0);
    EXPECT_EQ(m_canvas->m_timer.GetInterval(), 16);
    EXPECT_FALSE(m_canvas->m_timer.IsOneShot());
    // The fit target, read after the takeover, is the one the animation must end on.
    const double target = m_canvas->m_zoomTarget;
    ASSERT_TRUE(WaitForAnimation());
    EXPECT_DOUBLE_EQ(m_canvas->m_zoom, target);
    // All 20 steps were run, not the 10 of the smooth zoom that was interrupted.
    EXPECT_EQ(m_canvas->m_animStep, 20);
}

// Each immediate step multiplies by 1.2 at once, with no timer, and re-scrolls so the model point
// under the mouse stays put, to within a scroll unit.
TEST_F(CanvasPaintTest, ImmediateZoomKeepsThePointUnderTheMouseStill)
{
    const wxPoint mouse(420, 260);
    // View start (12,5) gives a pixel origin of (192,80), so the anchoring has to account for an
    // offset.
    m_canvas->Scroll(12, 5);
    MouseAt(mouse);
    // Each key press moves the view in whole scroll units, so each may shift the point by less than one unit.
    for (int i = 0; i < 3; ++i)
    {
        const wxRealPoint before = ModelUnder(mouse);
        m_canvas->ZoomInAtMouse();
        const wxRealPoint after = ModelUnder(mouse);
        EXPECT_LT(std::fabs(after.x - before.x), 16.0 / m_canvas->m_zoom);
        EXPECT_LT(std::fabs(after.y - before.y), 16.0 / m_canvas->m_zoom);
    }
    // Three immediate steps in from 1.0 give 1.2³ = 1.728.
    EXPECT_NEAR(m_canvas->m_zoom, 1.728, 1e-12);
    for (int i = 0; i < 2; ++i)
    {
        const wxRealPoint before = ModelUnder(mouse);
        m_canvas->ZoomOutAtMouse();
        const wxRealPoint after = ModelUnder(mouse);
        EXPECT_LT(std::fabs(after.x - before.x), 16.0 / m_canvas->m_zoom);
        EXPECT_LT(std::fabs(after.y - before.y), 16.0 / m_canvas->m_zoom);
    }
}

// ---- Zoom to fit
// -----------------------------------------------------------------------------------------------

// Every shape's rectangle lies inside the window's client area.
void ExpectAllInView(VelunarCanvas& canvas)
{
    // The bound is the client size, so scroll bars that take up window space are already accounted
    // for.
    const wxSize client = canvas.GetClientSize();
    for (const Shape* shape : canvas.m_shapes)
    {
        wxRect r = shape->m_rect;
        // Converts into window pixels using the canvas's current zoom and scroll, the same
        // conversion the paint uses.
        canvas.LogicalToDevice(r);
        EXPECT_GE(r.x, 0) << "shape at " << shape->m_rect.x << "," << shape->m_rect.y;
        EXPECT_GE(r.y, 0) << "shape at " << shape->m_rect.x << "," << shape->m_rect.y;
        // GetRight is the last pixel inside the rectangle. Allowing it to equal the client width
        // tolerates one pixel of rounding at the edge.
        EXPECT_LE(r.GetRight(), client.x) << "shape at " << shape->m_rect.x << "," << shape->m_rect.y;
        EXPECT_LE(r.GetBottom(), client.y) << "shape at " << shape->m_rect.x << "," << shape->m_rect.y;
    }
}

TEST_F(CanvasPaintTest, FitZoomsToTheBoundsWithMarginsAndShowsTheWholeModel)
{
    // Two shapes whose union is (200,150) to (780,635), so the model bounds are 580 by 485.
    AddRect(wxRect(200, 150, 180, 135), *wxCYAN);
    AddRect(wxRect(600, 500, 180, 135), *wxCYAN);
    // The line lies far outside the two rectangles. If the bounds counted lines, 562 would fail.
    Line* line = new Line(wxPoint(5000, 5000), wxPoint(6000, 6000), m_canvas);
    m_canvas->m_shapes.push_back(line); // lines take no part in fitting
    m_canvas->Scroll(40, 40);
    const wxRect bounds = m_canvas->GetModelBounds();
    // Union of (200,150,180,135) and (600,500,180,135): from left 200 and top 150 to right 780 and
    // bottom 635.
    EXPECT_EQ(bounds, wxRect(200, 150, 580, 485));
    const wxSize client = m_canvas->GetClientSize();
    // Each side gets a margin of a tenth of the bounds: 58 = 580/10, and 48 is 485/10 truncated.
    // With an 800 by 600 client this gives min(800/696, 600/581) ≈ min(1.149, 1.033), so the
    // height decides.
    const double expected = std::min(double(client.x) / (580 + 2 * 58), double(client.y) / (485 + 2 * 48));

    m_canvas->ZoomToFit();
    // Fit is animated, so the target is set at once and the zoom only reaches it after the ticks.
    ASSERT_TRUE(m_canvas->m_timer.IsRunning());
    EXPECT_DOUBLE_EQ(m_canvas->m_zoomTarget, expected);
    ASSERT_TRUE(WaitForAnimation());
    EXPECT_DOUBLE_EQ(m_canvas->m_zoom, expected);
    // The scroll computed for the fit when it started is where the view must end.
    EXPECT_EQ(m_canvas->GetViewStart(), m_canvas->m_fitTargetScroll);
    // The line lies outside the fitted view. It is removed and deleted before ExpectAllInView,
    // which checks every shape in the list.
    m_canvas->m_shapes.pop_back();
    delete line;
    ExpectAllInView(*m_canvas);
}

TEST_F(CanvasPaintTest, FitBringsAModelFarFromTheOriginIntoView)
{
    // At the zoom that would fill the window, this model lies beyond the area the scroll bars reach.
    AddRect(wxRect(1500, 1400, 120, 90), *wxCYAN);
    // Far enough from the origin that the view has to scroll to reach it, and the scroll must
    // still stay inside the range the scroll bars allow.
    AddRect(wxRect(1700, 1500, 120, 90), *wxCYAN);
    m_canvas->ZoomToFit();
    ASSERT_TRUE(WaitForAnimation());
    // Checked once the fit has finished: the zoom must be finite and the scroll non-negative.
    EXPECT_TRUE(std::isfinite(m_canvas->m_zoom));
    EXPECT_GE(m_canvas->GetViewStart().x, 0);
    EXPECT_GE(m_canvas->GetViewStart().y, 0);
    ExpectAllInView(*m_canvas);
}

// Each of these models has empty bounds. Fitting must then start no animation and leave the zoom
// of 1.5 and the view start (3,4) alone.
TEST_F(CanvasPaintTest, FitOfAnEmptyOrZeroSizeModelChangesNothing)
{
    m_canvas->SetZoom(1.5);
    m_canvas->Scroll(3, 4);
    m_canvas->ZoomToFit();
    EXPECT_FALSE(m_canvas->m_timer.IsRunning());

    // Zero-size rectangles, twice at the same place, still give empty bounds.
    AddRect(wxRect(300, 300, 0, 0), *wxCYAN);
    AddRect(wxRect(300, 300, 0, 0), *wxCYAN);
    m_canvas->ZoomToFit();
    EXPECT_FALSE(m_canvas->m_timer.IsRunning());

    // A line alone does not count toward the bounds either, so the model still has nothing to fit.
    m_canvas->m_shapes.push_back(new Line(wxPoint(0, 0), wxPoint(500, 500), m_canvas));
    m_canvas->ZoomToFit();
    EXPECT_FALSE(m_canvas->m_timer.IsRunning());
    EXPECT_DOUBLE_EQ(m_canvas->m_zoom, 1.5);
    EXPECT_EQ(m_canvas->GetViewStart(), wxPoint(3, 4));
}

// Bounds of zero height would divide by a zero-margin height. Fitting instead uses the width
// alone: 400 plus two margins of 40 gives 480, so an 800-pixel client yields a zoom of about
// 1.667.
TEST_F(CanvasPaintTest, FitOfAFlatModelUsesTheOtherAxis)
{
    AddRect(wxRect(100, 300, 400, 0), *wxCYAN);
    m_canvas->ZoomToFit();
    ASSERT_TRUE(WaitForAnimation());
    const double expected = double(m_canvas->GetClientSize().x) / (400 + 2 * 40);
    EXPECT_DOUBLE_EQ(m_canvas->m_zoom, expected);
}

// Null entries and lines are skipped, and an empty model gives the empty rectangle (0,0,0,0), not
// a rectangle grown to include the origin.
TEST_F(CanvasPaintTest, ModelBoundsUniteShapesAndClustersAndSkipLinesAndNulls)
{
    EXPECT_EQ(m_canvas->GetModelBounds(), wxRect(0, 0, 0, 0));
    // A null entry in the shape list must be stepped over, not dereferenced.
    m_canvas->m_shapes.push_back(nullptr);
    m_canvas->m_shapes.push_back(new Line(wxPoint(-500, -500), wxPoint(3000, 3000), m_canvas));
    EXPECT_EQ(m_canvas->GetModelBounds(), wxRect(0, 0, 0, 0));
    // A cluster alone sets the bounds, so clusters count as well as shapes.
    AddCluster(wxRect(50, 60, 100, 100), *wxLIGHT_GREY);
    EXPECT_EQ(m_canvas->GetModelBounds(), wxRect(50, 60, 100, 100));
    AddRect(wxRect(400, 10, 20, 30), *wxCYAN);
    // Union of (50,60,100,100) and (400,10,20,30): left 50, top 10, right 420, bottom 160, which
    // is 370 by 150.
    EXPECT_EQ(m_canvas->GetModelBounds(), wxRect(50, 10, 370, 150));
    m_canvas->m_shapes.erase(m_canvas->m_shapes.begin()); // the null entry; the canvas deletes the rest
}

// ---- Panning
// ---------------------------------------------------------------------------------------------------

TEST_F(CanvasPaintTest, PanningFollowsTheDragAndStaysInsideTheScrollRange)
{
    // The last reachable view start in each axis is the excess of virtual size over client size,
    // in 16-pixel units rounded up. An excess of 1000 pixels gives (16 + 999) / 16 = 63.
    const wxSize virt = m_canvas->GetVirtualSize();
    const wxSize client = m_canvas->GetClientSize();
    const wxPoint last((16 + std::max(0, virt.x - client.x) - 1) / 16,
                       (16 + std::max(0, virt.y - client.y) - 1) / 16);
    // Each case pans from the same recorded start, mouse (400,300) and view start (20,20), so the
    // cases do not build on one another.
    m_canvas->Scroll(20, 20);
    m_canvas->m_panStartMouse = wxPoint(400, 300);
    m_canvas->m_panStartScroll = m_canvas->GetViewStart();

    struct PanCase
    {
        wxPoint mouse;
        wxPoint expected;
    };
    // A drag of (-160,-48) moves the view by +10 and +3 units, giving (30,23). Huge drags clamp to
    // 0 or to the last unit, each axis on its own.
    const PanCase cases[] = {
        {wxPoint(400 - 160, 300 - 48), wxPoint(30, 23)}, // dragged up-left: the view moves right and down
        {wxPoint(400 + 40, 300 + 17), wxPoint(18, 19)},  // 2.5 and 1.06 units, truncated
        {wxPoint(400 + 100000, 300 + 100000), wxPoint(0, 0)},
        {wxPoint(400 - 100000, 300 - 100000), last},
        {wxPoint(400 + 100000, 300 - 100000), wxPoint(0, last.y)},
    };
    for (const PanCase& c : cases)
    {
        // PanView works from the recorded starting mouse and scroll, not from the previous call,
        // so repeated calls do not accumulate.
        m_canvas->PanView(c.mouse);
        EXPECT_EQ(m_canvas->GetViewStart(), c.expected) << "mouse " << c.mouse.x << "," << c.mouse.y;
    }
}

// ---- Coordinates
// -----------------------------------------------------------------------------------------------

TEST_F(CanvasPaintTest, WindowAndModelCoordinatesConvertBothWays)
{
    // Covers both zoom limits as well as ordinary zooms, each combined with several view starts
    // and points.
    const double zooms[] = {0.5, 1.0, 1.2, 2.0, 0.01, 100.0};
    const wxPoint starts[] = {wxPoint(0, 0), wxPoint(5, 7), wxPoint(20, 3)};
    const wxPoint points[] = {wxPoint(0, 0), wxPoint(123, 45), wxPoint(700, 500)};
    for (double zoom : zooms)
        for (const wxPoint& start : starts)
        {
            m_canvas->SetZoom(zoom);
            m_canvas->Scroll(start);
            // The scroll origin in pixels, at 16 pixels per scroll unit.
            const wxPoint origin = m_canvas->GetViewStart() * 16;
            for (const wxPoint& p : points)
            {
                wxPoint model = p;
                m_canvas->DeviceToLogical(model);
                // Window to model is (pixel + origin) / zoom, within one unit of integer rounding.
                // At zoom 2 and origin (0,0), window (123,45) becomes about (61.5,22.5).
                EXPECT_NEAR(model.x, (p.x + origin.x) / zoom, 1.0) << zoom;
                EXPECT_NEAR(model.y, (p.y + origin.y) / zoom, 1.0) << zoom;
                // The round trip is checked only from zoom 0.5 up.
                if (zoom >= 0.5)
                {
                    wxPoint back = model;
                    m_canvas->LogicalToDevice(back);
                    // Going back, one model unit of rounding can grow to zoom pixels, plus one
                    // pixel of its own.
                    EXPECT_NEAR(back.x, p.x, zoom + 1) << zoom;
                    EXPECT_NEAR(back.y, p.y, zoom + 1) << zoom;
                }
            }
        }

    m_canvas->SetZoom(2.0);
    m_canvas->Scroll(0, 0);
    wxRect rect(10, 20, 30, 40);
    m_canvas->LogicalToDevice(rect);
    EXPECT_EQ(rect, wxRect(20, 40, 59, 79)); // corners (10,20) and (39,59) doubled
    m_canvas->DeviceToLogical(rect);
    EXPECT_EQ(rect, wxRect(10, 20, 30, 40));
    // ModelToScreenRect scales the width and height directly, 30 × 2 = 60 and 40 × 2 = 80.
    // LogicalToDevice converts the corners instead, which gives 59 by 79.
    EXPECT_EQ(m_canvas->ModelToScreenRect(wxRect(10, 20, 30, 40)), wxRect(20, 40, 60, 80));
}

// ---- Status text and focus
// -------------------------------------------------------------------------------------

TEST_F(CanvasPaintFrameTest, ZoomTextFollowsEveryZoomChange)
{
    // A synthetic focus event, processed through the canvas's handler as if the canvas had just
    // received focus.
    wxFocusEvent focus(wxEVT_SET_FOCUS, m_canvas->GetId());
    focus.SetEventObject(m_canvas);
    m_canvas->GetEventHandler()->ProcessEvent(focus);
    // Focusing writes the zoom text and makes this canvas the frame's active one.
    EXPECT_EQ(ZoomText(), "Zoom level : 100%");
    EXPECT_EQ(m_frame->m_activeCanvas, m_canvas);

    // On focus the canvas also copies its solid-colour setting to the frame.
    m_canvas->m_solidColor = true;
    m_canvas->GetEventHandler()->ProcessEvent(focus);
    EXPECT_TRUE(m_frame->m_solidColor);

    const wxPoint screen = m_canvas->ClientToScreen(wxPoint(50, 50));
    InputState::SetPositionReader([screen] { return screen; });
    for (int i = 0; i < 3; ++i)
        m_canvas->ZoomInAtMouse();
    // 1.2³ = 1.728 is shown rounded to a whole percent, 173%.
    EXPECT_EQ(ZoomText(), "Zoom level : 173%");

    m_canvas->SetZoom(1.0);
    m_canvas->ZoomInSmooth();
    ASSERT_TRUE(WaitFor([this] { return !m_canvas->m_timer.IsRunning(); }));
    // After the smooth zoom ends, the text shows its final zoom, 1.2 as 120%.
    EXPECT_EQ(ZoomText(), "Zoom level : 120%");

    m_canvas->SetZoom(0.5);
    // The field is cleared first, so only UpdateZoomStatus can have put the 50% back.
    m_frame->m_statusBar->SetStatusText("", 2);
    m_canvas->UpdateZoomStatus();
    EXPECT_EQ(ZoomText(), "Zoom level : 50%");
}

TEST_F(CanvasPaintFrameTest, ScrollingAndStatusTextsDoNotRepaintTheCanvasOverAndOver)
{
    // The canvas keeps its scroll bars beside the view rather than overlaid on it. The fading
    // repaints described below therefore should not occur.
    EXPECT_TRUE(m_canvas->KeepScrollBarsBesideView());
    // In a corner of the screen that the windows of other test programs sharing the display do not cover:
    // uncovering it would repaint it too. The window keeps the width its ribbon asks for: this canvas lies
    // over the ribbon, which lays itself out again when it is narrower than its panels.
    m_frame->SetSize(1510, 1110, m_frame->m_ribbon->GetBestSize().x, 320);
    // A small canvas inside the frame, positioned at its top-left.
    m_canvas->SetSize(0, 0, 380, 260);
    // Lets the resize and first paints settle before counting begins.
    Pump(100);
    int paints = 0;
    // Counts every paint that reaches the canvas, and skips the event so the normal painting still
    // happens.
    m_canvas->Bind(wxEVT_PAINT,
                   [&paints](wxPaintEvent& event)
                   {
                       ++paints;
                       event.Skip();
                   });
    // Overlay scroll bars would fade in and out after these for about a second, repainting on every frame.
    for (int step = 1; step <= 3; ++step)
    {
        // Three scrolls of four units each, each painted at once by Update, so their own paints
        // are counted before the settle period.
        m_canvas->Scroll(step * 4, step * 4);
        m_canvas->Update();
    }
    const int afterScrolls = paints;
    // Within 1.5 seconds of settling, at most two further paints are allowed.
    Pump(1500);
    EXPECT_LE(paints - afterScrolls, 2) << "paints after the scrolls: " << paints - afterScrolls;

    const int beforeStatus = paints;
    // Writing the status text must not invalidate the canvas at all, so the paint count stays
    // exactly the same.
    m_canvas->UpdateZoomStatus();
    Pump(300);
    EXPECT_EQ(paints, beforeStatus);
}

// With no application frame, zoom steps, status updates, focus and the smooth-zoom animation must
// all run without reaching for the frame.
TEST_F(CanvasPaintTest, ZoomAndFocusWorkWithoutAMainWindow)
{
    ASSERT_EQ(m_canvas->m_frame, nullptr);
    MouseAt(wxPoint(10, 10));
    m_canvas->ZoomInAtMouse();
    m_canvas->ZoomOutAtMouse();
    m_canvas->UpdateZoomStatus();
    wxFocusEvent focus(wxEVT_SET_FOCUS, m_canvas->GetId());
    m_canvas->GetEventHandler()->ProcessEvent(focus);
    m_canvas->ZoomInSmooth();
    EXPECT_TRUE(WaitForAnimation());
}

TEST_F(CanvasPaintFrameTest, StatusWritesSurviveAMissingOrShortStatusBar)
{
    wxStatusBar* bar = m_frame->m_statusBar;
    // With no status bar at all, zooming and status updates must simply write nothing.
    m_frame->m_statusBar = nullptr;
    m_canvas->ZoomInAtMouse();
    m_canvas->UpdateZoomStatus();

    // A bar with only one field, so field 2, where the zoom text goes, does not exist.
    bar->SetFieldsCount(1);
    m_frame->m_statusBar = bar;
    m_canvas->ZoomOutAtMouse();
    wxFocusEvent focus(wxEVT_SET_FOCUS, m_canvas->GetId());
    m_canvas->GetEventHandler()->ProcessEvent(focus);
    // Writing zoom and focus status must not add fields to a short bar.
    EXPECT_EQ(bar->GetFieldsCount(), 1);
}

// ---- Painting
// --------------------------------------------------------------------------------------------------

TEST_F(CanvasPaintTest, AnEmptyCanvasPaintsWhite)
{
    // Samples a sparse grid, every 41 pixels across and 37 down, of a fresh paint with no
    // elements.
    const Picture picture = Paint(300, 200);
    for (int y = 0; y < 200; y += 37)
        for (int x = 0; x < 300; x += 41)
            EXPECT_TRUE(picture.IsWhite(x, y)) << x << "," << y;
}

TEST_F(CanvasPaintTest, RubberBandIsABlueDottedFrameWhicheverWayItIsDrawn)
{
    // The same rectangle dragged from either corner, so the band must be normalised whichever way
    // it is drawn.
    const std::pair<wxPoint, wxPoint> corners[] = {{wxPoint(50, 60), wxPoint(250, 160)},
                                                   {wxPoint(250, 160), wxPoint(50, 60)}};
    // The selection tool is what turns a drag on empty canvas into a rubber band.
    m_canvas->SetTool(ID_SELECTION);
    for (const auto& [start, last] : corners)
    {
        SendMouse(m_canvas, wxEVT_LEFT_DOWN, start, true);
        SendMouse(m_canvas, wxEVT_MOTION, last, true);
        const Picture picture = Paint(400, 300);
        // Row 60 is the band's top edge, sampled from 70 to 230, 161 pixels in all. More than 20
        // blue pixels shows an edge is there. Fewer than 150 shows it is dotted rather than a
        // solid line.
        const int onTop = picture.CountRow(60, 70, 230, *wxBLUE);
        EXPECT_GT(onTop, 20);
        EXPECT_LT(onTop, 150); // dotted, not solid
        EXPECT_GT(picture.CountRow(160, 70, 230, *wxBLUE), 20);
        // The left and right edges, sampled away from the corners between rows 80 and 140.
        EXPECT_GT(picture.CountColumn(50, 80, 140, *wxBLUE), 10);
        EXPECT_GT(picture.CountColumn(250, 80, 140, *wxBLUE), 10);
        // Both inside the band and above it stay white: the band is an outline only, with no fill.
        EXPECT_TRUE(picture.IsWhite(150, 110));
        EXPECT_TRUE(picture.IsWhite(150, 40));
        SendMouse(m_canvas, wxEVT_LEFT_UP, last, false);
        // Releasing the button ends the band, and the next paint shows none of it.
        EXPECT_EQ(Paint(400, 300).CountRow(60, 70, 230, *wxBLUE), 0);
    }
}

struct PreviewCase
{
    // The tool chosen before pressing.
    int tool;
    // Whether Shift is reported held during the press and the drag.
    bool shift;
    // The point the mouse is dragged to.
    wxPoint last;
    // Where the preview's end must land: the dragged point, or that point pulled onto the start's
    // row or column.
    wxPoint drawnEnd;
};

// With Shift, a line snaps to whichever axis the drag moved further along, and a tie snaps
// vertical: (130,130) becomes (100,130). The straight arrow ignores Shift.
TEST_F(CanvasPaintTest, LinePreviewIsHeldHorizontalOrVerticalWithShift)
{
    const wxPoint start(100, 100);
    const PreviewCase cases[] = {
        {ID_LINE, true, wxPoint(150, 110), wxPoint(150, 100)},
        {ID_LINE, true, wxPoint(110, 150), wxPoint(100, 150)},
        {ID_LINE, true, wxPoint(130, 130), wxPoint(100, 130)},
        {ID_LINE, true, wxPoint(50, 90), wxPoint(50, 100)},
        {ID_LINE, false, wxPoint(150, 110), wxPoint(150, 110)},
        {ID_STRAIGHTARROW, true, wxPoint(150, 110), wxPoint(150, 110)},
    };
    for (const PreviewCase& c : cases)
    {
        m_canvas->SetTool(c.tool);
        // Also set directly, so the gesture uses exactly the tool of this case.
        m_canvas->m_tool = c.tool;
        // A connector starts on an element: a small one, clear of the probes.
        if (c.tool != ID_LINE && !m_canvas->HitTest(start))
            AddRect(wxRect(start - wxPoint(4, 4), wxSize(9, 9)), *wxWHITE);
        // The press and the drag carry the case's Shift state.
        SendMouse(m_canvas, wxEVT_LEFT_DOWN, start, true, c.shift);
        SendMouse(m_canvas, wxEVT_MOTION, c.last, true, c.shift);
        // m_lastPoint holds the snapped end, not the raw mouse position.
        EXPECT_EQ(m_canvas->m_lastPoint, c.drawnEnd) << c.last.x << "," << c.last.y;
        // The keyboard says the opposite while painting: the picture follows the motion, and painting changes
        // nothing of the gesture.
        const bool shift = c.shift;
        // During the paint, the key reader reports the opposite Shift state. The picture must
        // still follow the end recorded during the motion.
        InputState::SetKeyReader([shift](wxKeyCode key) { return key == WXK_SHIFT && !shift; });
        const Picture picture = Paint(300, 300);
        // Painting must not recompute the end from the keyboard.
        EXPECT_EQ(m_canvas->m_lastPoint, c.drawnEnd) << c.last.x << "," << c.last.y;
        // Blue near the drawn end, none where an unconstrained end would be.
        const wxPoint probe((start.x + 3 * c.drawnEnd.x) / 4, (start.y + 3 * c.drawnEnd.y) / 4);
        // Looks at a 3 by 3 neighbourhood of the probe, three quarters of the way to the drawn
        // end, so anti-aliasing does not hide the line. From (100,100) to (150,100) the probe is
        // (137,100).
        bool blueNear = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                blueNear = blueNear || Near(picture.At(probe.x + dx, probe.y + dy), *wxBLUE, 60);
        EXPECT_TRUE(blueNear) << c.last.x << "," << c.last.y;
        // Only when the end was snapped is the raw drag point expected to be white, because
        // nothing was drawn there.
        if (c.drawnEnd != c.last)
        {
            EXPECT_TRUE(picture.IsWhite(c.last.x, c.last.y));
        }
        // Leaving the window ends the gesture without drawing anything.
        SendMouse(m_canvas, wxEVT_LEAVE_WINDOW, wxPoint(-5, -5), true);
        // Clears the key reader set for this case, so the next case starts from real, released
        // keys.
        InputState::Reset();
    }
    // After the last case ended by leaving the window, a fresh paint shows no preview in row 100.
    // The paint also leaves m_lastPoint untouched.
    const wxPoint last = m_canvas->m_lastPoint;
    EXPECT_EQ(Paint(300, 300).CountRow(100, 105, 145, *wxBLUE), 0);
    EXPECT_EQ(m_canvas->m_lastPoint, last);
}

TEST_F(CanvasPaintTest, ElementsAreDrawnClustersUnderOrOverShapesThenArrows)
{
    m_canvas->m_shapes.push_back(new RecordingShape("s1", m_canvas));
    // A null in each list checks that the paint steps over empty entries.
    m_canvas->m_shapes.push_back(nullptr);
    Shape* member = new RecordingShape("member", m_canvas);
    // A member of a cluster is not drawn with the free shapes. It is missing from both expected
    // orders.
    member->m_isClustered = true;
    m_canvas->m_shapes.push_back(member);
    m_canvas->m_shapes.push_back(new RecordingShape("s2", m_canvas));
    m_canvas->m_clusters.push_back(new RecordingCluster("c1", m_canvas));
    m_canvas->m_clusters.push_back(nullptr);
    m_canvas->m_clusters.push_back(new RecordingCluster("c2", m_canvas));
    m_canvas->m_arrows.push_back(new RecordingArrow("a1"));
    m_canvas->m_arrows.push_back(nullptr);

    g_drawn.clear();
    m_canvas->m_shapesOnTop = false;
    Paint(400, 300);
    // Shapes below clusters, with arrows always last, and nulls and the member left out.
    EXPECT_EQ(g_drawn, (std::vector<std::string>{"s1", "s2", "c1", "c2", "a1"}));

    g_drawn.clear();
    m_canvas->m_shapesOnTop = true;
    Paint(400, 300);
    // With shapes on top, the clusters move first and the shapes follow, with the arrow still
    // last.
    EXPECT_EQ(g_drawn, (std::vector<std::string>{"c1", "c2", "s1", "s2", "a1"}));

    // The lists own only live elements: take the stand-ins out before the canvas deletes its lists.
    for (auto* list : {&m_canvas->m_shapes})
        list->erase(std::remove(list->begin(), list->end(), nullptr), list->end());
    // The remaining lists have their nulls removed too, so the canvas's cleanup meets only real
    // elements.
    m_canvas->m_clusters.erase(std::remove(m_canvas->m_clusters.begin(), m_canvas->m_clusters.end(), nullptr),
                               m_canvas->m_clusters.end());
    m_canvas->m_arrows.erase(std::remove(m_canvas->m_arrows.begin(), m_canvas->m_arrows.end(), nullptr),
                             m_canvas->m_arrows.end());
}

TEST_F(CanvasPaintTest, OverlapShowsTheClusterOrTheShapeByPaintOrder)
{
    m_canvas->m_solidColor = true;
    // A fill distinct from the cyan shape, so each pixel sample shows which of the two was painted
    // last.
    const wxColour clusterColour(147, 112, 219);
    Shape* shape = AddRect(wxRect(200, 150, 180, 135), *wxCYAN);
    AddCluster(wxRect(300, 200, 250, 200), clusterColour);
    // The shape covers (200,150)-(380,285) and the cluster (300,200)-(550,400). (340,250) lies in
    // both, and the other two points lie in only one.
    const wxPoint overlap(340, 250), shapeOnly(240, 180), clusterOnly(500, 350);

    m_canvas->m_shapesOnTop = false;
    // Shapes under the cluster, so the overlap shows the cluster's colour.
    Picture under = Paint();
    EXPECT_TRUE(Near(under.At(overlap.x, overlap.y), clusterColour))
        << Describe(under.At(overlap.x, overlap.y));
    EXPECT_TRUE(Near(under.At(shapeOnly.x, shapeOnly.y), *wxCYAN))
        << Describe(under.At(shapeOnly.x, shapeOnly.y));
    EXPECT_TRUE(Near(under.At(clusterOnly.x, clusterOnly.y), clusterColour));

    // Selecting a shape sets m_shapesOnTop, so the next paint draws the shape over the cluster.
    m_canvas->Select(shape);
    EXPECT_TRUE(m_canvas->m_shapesOnTop);
    Picture over = Paint();
    EXPECT_TRUE(Near(over.At(overlap.x, overlap.y), *wxCYAN)) << Describe(over.At(overlap.x, overlap.y));
    EXPECT_TRUE(Near(over.At(clusterOnly.x, clusterOnly.y), clusterColour));
}

TEST_F(CanvasPaintTest, ZoomedAndScrolledPaintLinesUpWithTheModel)
{
    m_canvas->m_solidColor = true;
    // A pale yellow fill, so the black text inside it stands out clearly from the fill.
    Shape* shape = AddRect(wxRect(300, 250, 200, 150), wxColour(255, 255, 160));
    shape->m_text = "MMMM";
    shape->m_textColor = *wxBLACK;
    shape->m_fontSize = 14;

    struct View
    {
        double zoom;
        wxPoint start;
    };
    // The same model seen at three zooms and scroll positions. The model-to-window mapping must
    // place the fill and text consistently at each.
    for (const View& view : {View{1.0, wxPoint(0, 0)}, View{2.0, wxPoint(20, 15)}, View{1.5, wxPoint(7, 3)}})
    {
        m_canvas->SetZoom(view.zoom);
        m_canvas->Scroll(view.start);
        // Pixel origin of the actual view start, which may be clamped to less than the one asked
        // for.
        const wxPoint origin = m_canvas->GetViewStart() * 16;
        const Picture picture = Paint();
        // Model to window is model × zoom − origin, rounded. At zoom 2 with origin (320,240),
        // model (310,260) maps to (300,280).
        auto window = [&](double mx, double my) {
            return wxPoint(int(std::lround(mx * view.zoom - origin.x)),
                           int(std::lround(my * view.zoom - origin.y)));
        };
        // The fill covers the rectangle's inside and stops at its edges.
        const wxPoint inside = window(310, 260), outside = window(290, 240), farInside = window(490, 390);
        EXPECT_TRUE(Near(picture.At(inside.x, inside.y), wxColour(255, 255, 160))) << view.zoom;
        EXPECT_TRUE(Near(picture.At(farInside.x, farInside.y), wxColour(255, 255, 160))) << view.zoom;
        EXPECT_TRUE(picture.IsWhite(outside.x, outside.y)) << view.zoom;

        // The text, drawn through the DC, sits centred in the outline drawn through the graphics context.
        const wxPoint tl = window(300, 250), br = window(500, 400);
        // The bounding box of dark pixels inside the outline, kept 4 pixels in from each side,
        // finds the text's extent.
        int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
        for (int y = tl.y + 4; y < br.y - 4; ++y)
            for (int x = tl.x + 4; x < br.x - 4; ++x)
                if (Near(picture.At(x, y), *wxBLACK, 90))
                {
                    minX = std::min(minX, x), maxX = std::max(maxX, x);
                    minY = std::min(minY, y), maxY = std::max(maxY, y);
                }
        // If no dark pixel was found the bounds are meaningless, so the test stops here.
        ASSERT_GE(maxX, 0) << "no text drawn at zoom " << view.zoom;
        // The expected centre is half a model unit past the rectangle's middle horizontally, at
        // (402.5,325), with up to 4 × zoom pixels of tolerance.
        const wxPoint centre = window(400 + 2.5, 325);
        EXPECT_NEAR((minX + maxX) / 2.0, centre.x, 4 * view.zoom) << view.zoom;
        EXPECT_NEAR((minY + maxY) / 2.0, centre.y, 4 * view.zoom) << view.zoom;
    }
}

// The paint passes over elements that cannot reach the window; the picture must be the one that drawing every
// element gives. The elements here lie just outside the window while their texts, labels, icons and numbers
// reach into it.
TEST_F(CanvasPaintTest, PassingOverDistantElementsLeavesThePictureUnchanged)
{
    // Numbers are switched on, so number text also has to be taken into account when deciding what
    // may reach the window.
    m_canvas->m_showNumbers = true;
    const wxString longWord = "Incomprehensibilities_and_more_incomprehensibilities";
    // The rectangle ends at x = −30, left of the window, but its long text and six-digit number
    // may spill into it.
    Shape* left = AddRect(wxRect(-150, 100, 120, 80), *wxCYAN);
    left->m_text = longWord;
    left->m_number = 123456;
    // Style 2, ending at y = −90 above the window, with eighteen text lines that reach down into
    // it, plus link and note markers.
    Shape* above = AddRect(wxRect(200, -170, 120, 80), *wxCYAN, 2);
    above->m_text = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\n18";
    above->m_url = "https://example.org";
    above->m_note = "a note";
    // The hex is placed left of the window, with a long text that reaches into it, as 1025
    // confirms.
    Hex* hex = new Hex(wxPoint(-120, 400), HEX_POINTY, m_canvas);
    hex->m_text = longWord;
    m_canvas->m_shapes.push_back(hex);
    // Anchored 900 units to the left, with a long title running rightwards toward the window.
    Title* title =
        new Title("A very long title that runs far to the right of its anchor", wxPoint(-900, 300), m_canvas);
    m_canvas->m_shapes.push_back(title);
    // The line runs at y = 620, below the 600-pixel window, and its label sits above it.
    Line* line = new Line(wxPoint(-400, 620), wxPoint(300, 620), m_canvas);
    line->m_text = "a label above the line";
    m_canvas->m_shapes.push_back(line);
    // The cluster starts at x = 820, right of the 800-pixel window, with a doubled long text.
    Cluster* cluster = AddCluster(wxRect(820, 100, 200, 200), *wxLIGHT_GREY);
    cluster->m_text = longWord + " " + longWord;
    // Both arrow ends lie left of the window, so only the arrows' labels can reach into it.
    Shape* a = AddRect(wxRect(-400, 500, 100, 60), *wxCYAN);
    Shape* b = AddRect(wxRect(-400, 800, 100, 60), *wxCYAN);
    for (int style : {ARROW_STRAIGHT, ARROW_STAIRS, ARROW_CURVE})
    {
        Arrow* arrow = new Arrow(a, b, style);
        arrow->m_canvas = m_canvas;
        arrow->m_text = "label of the arrow " + longWord;
        m_canvas->m_arrows.push_back(arrow);
    }
    // Only their texts reach the window: the outlines lie outside it.
    const PaintExtent::Box window{0, 0, 799, 599};
    // Confirms the setup: these outlines miss the window's box, so only their texts can make them
    // visible.
    for (const Shape* shape :
         {static_cast<Shape*>(hex), static_cast<Shape*>(line), static_cast<Shape*>(cluster)})
        EXPECT_FALSE(PaintExtent::Outline(*shape).Meets(window)) << shape->m_objName;
    EXPECT_TRUE(PaintExtent::Text(*hex).Meets(window));

    struct View
    {
        double zoom;
        wxPoint start;
    };
    for (const View& view : {View{1.0, wxPoint(0, 0)}, View{0.7, wxPoint(0, 0)}, View{1.3, wxPoint(2, 1)}})
    {
        m_canvas->SetZoom(view.zoom);
        m_canvas->Scroll(view.start);
        // The culled paint and the full reference must agree at every zoom tried.
        const Picture culled = Paint();
        const Picture everything = PaintEverything(800, 600);
        // Widths are checked first, because memcmp reads 800 × 600 × 3 = 1,440,000 bytes from each
        // image and needs them to be the same size.
        ASSERT_EQ(culled.Image().GetWidth(), everything.Image().GetWidth());
        const size_t bytes = size_t(800) * 600 * 3;
        EXPECT_EQ(memcmp(culled.Image().GetData(), everything.Image().GetData(), bytes), 0)
            << "the pictures differ at zoom " << view.zoom;
    }
}

// A title takes the size of its text only when it is drawn; until then its rectangle is whatever the file or
// its last drawing left. Titles whose rectangles lie outside the window while their texts run across its edge
// must still be drawn, whole and in a repainted part whose edge cuts them.
TEST_F(CanvasPaintTest, TitlesWhoseTextsRunPastTheirRectanglesIntoTheWindowAreDrawn)
{
    // A title's text and the rectangle it carries before being drawn.
    struct StaleTitle
    {
        wxString text;
        wxRect stored;
    };
    // Each stored rectangle is far too small for its text, and each lies just outside the window's
    // box.
    const StaleTitle stale[] = {
        {"Incomprehensibilities_and_more", wxRect(-330, 250, 20, 12)}, // across the left edge
        {"1\n2\n3\n4\n5\n6\n7\n8", wxRect(380, -120, 30, 1)},          // across the top edge
        {"Incomprehensibilities and more", wxRect(-200, 480, 1, 1)},   // wrapped at its stored width
    };
    std::vector<Title*> titles;
    for (const StaleTitle& entry : stale)
    {
        // Built at the origin. Its rectangle is replaced below by the stale one.
        Title* title = new Title(entry.text, wxPoint(0, 0), m_canvas);
        m_canvas->m_shapes.push_back(title);
        titles.push_back(title);
    }
    // Drawing resizes a title to its text. Both rectangles are therefore put back before every
    // paint, so each paint starts from the stale state rather than from what the previous paint
    // measured.
    const auto restore = [&]
    {
        for (size_t i = 0; i < titles.size(); ++i)
        {
            titles[i]->m_rect = stale[i].stored;
            titles[i]->m_textRect = stale[i].stored;
        }
    };
    restore();
    const PaintExtent::Box window{0, 0, 799, 599};
    for (Title* title : titles)
    {
        // The stored rectangle alone misses the window, while the title's outline and MayReach
        // both meet it. So culling by the stored rectangle would wrongly drop these titles.
        EXPECT_FALSE(PaintExtent::FromRect(title->m_rect).Meets(window)) << title->m_text;
        EXPECT_TRUE(PaintExtent::Outline(*title).Meets(window)) << title->m_text;
        EXPECT_TRUE(PaintExtent::MayReach(*title, window)) << title->m_text;
    }

    struct View
    {
        double zoom;
        wxPoint start;
    };
    const size_t bytes = size_t(800) * 600 * 3;
    for (const View& view : {View{1.0, wxPoint(0, 0)}, View{0.7, wxPoint(0, 0)}, View{1.3, wxPoint(1, 1)}})
    {
        m_canvas->SetZoom(view.zoom);
        m_canvas->Scroll(view.start);
        restore();
        // The culled paint and the reference each start from freshly restored rectangles.
        // Otherwise the first paint's measuring would help the second.
        const Picture culled = Paint();
        restore();
        const Picture everything = PaintEverything(800, 600);
        EXPECT_EQ(memcmp(culled.Image().GetData(), everything.Image().GetData(), bytes), 0)
            << "the pictures differ at zoom " << view.zoom;

        // A part whose left edge cuts the first title's text and whose top edge cuts the second's.
        const wxRect part(40, 10, 400, 260);
        restore();
        // Only part of the window is painted, with edges that cut through two of the titles.
        const Picture partial(800, 600, [&](wxDC& dc) { m_canvas->PaintTo(dc, part); });
        int differing = 0;
        // Compares every pixel of the part, up to but not including GetRight and GetBottom,
        // against the full reference.
        for (int y = part.y; y < part.GetBottom(); ++y)
            for (int x = part.x; x < part.GetRight(); ++x)
                differing += partial.At(x, y) != everything.At(x, y);
        EXPECT_EQ(differing, 0) << "the repainted part differs at zoom " << view.zoom;
    }
}

// The box worked out without measuring decides which elements are passed over; it must hold all that the
// measured outline and text reach, for every kind of element and every kind of text.
TEST_F(CanvasPaintTest, TheUnmeasuredReachHoldsTheMeasuredOne)
{
    // Numbers are on, so number texts are part of what the rough box must hold.
    m_canvas->m_showNumbers = true;
    // Texts vary in width, line breaks of several kinds, whitespace, characters outside ASCII, and
    // emptiness. Each kind of text is tried on every element kind at three font sizes.
    const wxString texts[] = {
        "",
        "W",
        "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
        "a b c d e f g h i j k l m n o p q r s t u v w x y z",
        "first line\nsecond line\r\nthird",
        "carriage\rreturns\rwithout\rline\rfeeds",
        wxString::FromUTF8("line\xE2\x80\xA8separators\xE2\x80\xA9"
                           "and\vother\fbreaks"),
        "\t\ttabs\tand    runs   of spaces  ",
        wxString::FromUTF8(
            "\xe6\xbc\xa2\xe5\xad\x97\xe3\x81\xa8\xe3\x81\x8b\xe3\x81\xaa \xf0\x9f\x98\x80\xf0\x9f\x98\x80"),
        "\n\n\n\n\n",
    };
    // An empty inner box, where right < left or bottom < top, counts as held. For example, {5, 5,
    // 4, 10} is held by any box.
    const auto holds = [](const PaintExtent::Box& outer, const PaintExtent::Box& inner)
    {
        if (inner.right < inner.left || inner.bottom < inner.top)
            return true;
        return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
               outer.bottom >= inner.bottom;
    };
    for (const wxString& text : texts)
    {
        // Font sizes 1, 12 and 72 span tiny text to text far larger than most of the shapes.
        for (int fontSize : {1, 12, 72})
        {
            std::vector<Shape*> elements;
            // A fresh model each round, since ClearModel at the end of the round empties it.
            Shape* plain = AddRect(wxRect(100, 100, 60, 30), *wxCYAN);
            Shape* rounded = AddRect(wxRect(300, 100, 10, 10), *wxCYAN, STYLE_ROUNDEDRECT);
            rounded->m_url = "https://example.org";
            rounded->m_note = "note";
            rounded->m_number = 987654;
            Hex* hex = new Hex(wxPoint(500, 100), HEX_FLAT, m_canvas);
            m_canvas->m_shapes.push_back(hex);
            for (const wxRect& stored :
                 {wxRect(100, 300, 1, 1), wxRect(300, 300, 400, 200), wxRect(0, 0, -50, -50)})
            {
                // Three titles with stored rectangles of 1 by 1, 400 by 200, and a negative size,
                // each with a number and a link.
                Title* title = new Title(text, wxPoint(0, 0), m_canvas);
                title->m_rect = stored;
                title->m_number = 12;
                title->m_url = "https://example.org";
                m_canvas->m_shapes.push_back(title);
                elements.push_back(title);
            }
            Line* line = new Line(wxPoint(100, 500), wxPoint(400, 520), m_canvas);
            m_canvas->m_shapes.push_back(line);
            // A cluster with a plain shape and a title as members, so its rough box must also
            // reach its members' texts.
            Cluster* cluster = AddCluster(wxRect(90, 90, 260, 60), *wxLIGHT_GREY);
            cluster->AddShape(plain);
            cluster->AddShape(elements.front());
            // Seven shapes and the cluster, with three arrows added below, all share the same text
            // and font size.
            elements.insert(elements.end(), {plain, rounded, hex, line, cluster});
            for (int style : {ARROW_STRAIGHT, ARROW_STAIRS, ARROW_CURVE})
            {
                Arrow* arrow = new Arrow(plain, rounded, style);
                arrow->m_canvas = m_canvas;
                m_canvas->m_arrows.push_back(arrow);
                elements.push_back(arrow);
            }
            for (Shape* element : elements)
            {
                element->m_text = text;
                element->m_fontSize = fontSize;
                // Lines and arrows also carry a font object. Its point size is kept in step when
                // the font is valid.
                if ((element->m_objName == "LINE" || element->m_objName == "ARROW") && element->m_font.IsOk())
                    element->m_font.SetPointSize(fontSize);
            }
            for (const Shape* element : elements)
            {
                // The rough box is computed without measuring any text, yet must contain both the
                // measured outline and the measured text.
                const PaintExtent::Box rough = PaintExtent::Rough(*element);
                EXPECT_TRUE(holds(rough, PaintExtent::Outline(*element)))
                    << element->m_objName << " " << fontSize << " " << text;
                EXPECT_TRUE(holds(rough, PaintExtent::Text(*element)))
                    << element->m_objName << " " << fontSize << " " << text;
            }
            // Each member's measured text must lie inside the cluster's rough box, because culling
            // the cluster must not drop its members.
            for (Shape* inside : cluster->m_shapes)
                EXPECT_TRUE(holds(PaintExtent::Rough(*cluster), PaintExtent::Text(*inside)))
                    << fontSize << text;
            // Deletes everything added this round, including the arrows and the cluster.
            m_canvas->ClearModel();
        }
    }
}

TEST_F(CanvasPaintTest, RepaintingPartOfTheWindowGivesThatPartOfTheFullPicture)
{
    m_canvas->m_solidColor = true;
    for (int i = 0; i < 12; ++i)
    {
        // A 4 by 3 grid of 180 by 135 shapes, 190 apart across and 170 down, starting at (40,30).
        // Each has two lines of text.
        Shape* shape = AddRect(wxRect(40 + (i % 4) * 190, 30 + (i / 4) * 170, 180, 135), *wxCYAN);
        shape->m_text = wxString::Format("Element %d\nsecond line", i);
    }
    const Picture full = Paint();
    // This part cuts through several shapes and their texts.
    const wxRect part(250, 180, 200, 150);
    const Picture partial(800, 600, [&](wxDC& dc) { m_canvas->PaintTo(dc, part); });
    // Samples every third pixel. ASSERT stops at the first mismatch, so one failure does not flood
    // the output.
    for (int y = part.y; y < part.GetBottom(); y += 3)
        for (int x = part.x; x < part.GetRight(); x += 3)
            ASSERT_EQ(full.At(x, y), partial.At(x, y)) << x << "," << y;
}

// ---- Printing
// --------------------------------------------------------------------------------------------------

TEST_F(CanvasPaintTest, PrintedModelHasClustersUnderShapesAndOnlyWhatMeetsThePage)
{
    // Drawing the model with no DC must do nothing and must not fault.
    m_canvas->DrawModel(nullptr, wxRect(0, 0, 100, 100));

    const wxColour clusterColour(147, 112, 219);
    AddRect(wxRect(200, 150, 180, 135), *wxCYAN);
    AddCluster(wxRect(300, 200, 250, 200), clusterColour);
    AddRect(wxRect(650, 50, 100, 80), *wxGREEN);
    // A hidden shape placed inside the page, so only its visibility keeps it off the print.
    Shape* hidden = AddRect(wxRect(50, 400, 100, 80), *wxRED);
    hidden->m_isVisible = false;
    m_canvas->m_shapesOnTop = false; // the screen shows the cluster on top; print does not

    // The page covers (0,0) to (600,600), so the green shape at x = 650 lies beyond it.
    const Picture printed(800, 600, [this](wxDC& dc) { m_canvas->DrawModel(&dc, wxRect(0, 0, 600, 600)); });
    // (340,250) lies in both the cyan shape and the cluster. It prints cyan because print puts
    // shapes over clusters whatever m_shapesOnTop says.
    EXPECT_TRUE(Near(printed.At(340, 250), *wxCYAN)) << Describe(printed.At(340, 250));
    EXPECT_TRUE(Near(printed.At(500, 350), clusterColour)) << Describe(printed.At(500, 350));
    EXPECT_TRUE(printed.IsWhite(700, 90)) << "a shape beyond the page is not printed";
    EXPECT_TRUE(printed.IsWhite(100, 440)) << "a hidden shape is not printed";
}

TEST_F(CanvasPaintTest, PrintingSkipsTheMembersOfACollapsedCluster)
{
    // The cluster covers the member, which is red so any trace of it is easy to detect.
    Cluster* cluster = AddCluster(wxRect(100, 100, 400, 300), wxColour(200, 200, 200));
    Shape* member = AddRect(wxRect(200, 180, 180, 135), *wxRED);
    cluster->AddShape(member);
    // AddShape marks the member as clustered, which the collapsed-cluster rule depends on.
    ASSERT_TRUE(member->m_isClustered);
    cluster->Collapse();
    const Picture printed(800, 600, [this](wxDC& dc) { m_canvas->DrawModel(&dc, wxRect(0, 0, 800, 600)); });
    // Samples row 250 across the member, which spans x 200 to 380. With the cluster collapsed, no
    // red may appear.
    for (int x = 190; x < 400; x += 20)
        EXPECT_FALSE(Near(printed.At(x, 250), *wxRED)) << x;
}

// ---- Degenerate input
// ------------------------------------------------------------------------------------------

TEST_F(CanvasPaintTest, DegenerateModelsAndZoomsPaintWithoutFault)
{
    // A zero-size rectangle that still has text to lay out.
    AddRect(wxRect(100, 100, 0, 0), *wxCYAN)->m_text = "zero";
    // A default-constructed wxColour is not a valid colour, and the shape sits a million units
    // away with zero width.
    AddRect(wxRect(-1000000, 1000000, 0, 50), wxColour())->m_text = "far";
    Cluster* cluster = AddCluster(wxRect(300, 300, 0, 0), *wxLIGHT_GREY);
    cluster->m_text = "collapsed";
    // A line of zero length.
    m_canvas->m_shapes.push_back(new Line(wxPoint(5, 5), wxPoint(5, 5), m_canvas));
    Shape* a = AddRect(wxRect(400, 400, 1, 1), *wxCYAN);
    // An arrow whose two ends are the same one-pixel shape.
    Arrow* arrow = new Arrow(a, a, ARROW_CURVE);
    arrow->m_canvas = m_canvas;
    arrow->m_text = "self";
    m_canvas->m_arrows.push_back(arrow);

    MouseAt(wxPoint(100, 100));
    // Bad zooms fall back to finite values. Painting, immediate zooms and an animated fit must
    // then all run from there.
    for (double zoom : {0.0, kNaN, kInf, -kInf, -3.0, 1e9, 1e-9, 1.0})
    {
        m_canvas->SetZoom(zoom);
        ASSERT_TRUE(std::isfinite(m_canvas->m_zoom));
        Paint(200, 150);
        m_canvas->ZoomInAtMouse();
        m_canvas->ZoomOutAtMouse();
        ASSERT_TRUE(std::isfinite(m_canvas->m_zoom));
        m_canvas->ZoomToFit();
        ASSERT_TRUE(WaitForAnimation());
        ASSERT_TRUE(std::isfinite(m_canvas->m_zoom));
        // After the fit, the zoom stays within the general limits of 0.01 and 100, even for this
        // degenerate model.
        EXPECT_GE(m_canvas->m_zoom, 0.01);
        EXPECT_LE(m_canvas->m_zoom, 100.0);
        Paint(200, 150);
        // A round trip through both conversions at whatever zoom the fit left, just to run it.
        wxPoint p(10, 10);
        m_canvas->DeviceToLogical(p);
        m_canvas->LogicalToDevice(p);
    }
    // An empty page rectangle prints nothing at the bottom-right corner.
    const Picture printed(200, 150, [this](wxDC& dc) { m_canvas->DrawModel(&dc, wxRect(0, 0, 0, 0)); });
    EXPECT_TRUE(printed.IsWhite(150, 140));
}

TEST_F(CanvasPaintTest, AStrayTimerTickAfterTheAnimationDoesNothing)
{
    MouseAt(wxPoint(100, 100));
    m_canvas->ZoomInSmooth();
    ASSERT_TRUE(WaitForAnimation());
    // A tick delivered after the animation finished, as a late timer event would be.
    wxTimerEvent tick(m_canvas->m_timer);
    m_canvas->OnTimer(tick);
    EXPECT_DOUBLE_EQ(m_canvas->m_zoom, 1.2);
    EXPECT_FALSE(m_canvas->m_timer.IsRunning());
    // With both counters at zero, a tick must still leave the zoom at 1.2.
    m_canvas->m_animSteps = 0;
    m_canvas->m_animStep = 0;
    m_canvas->OnTimer(tick);
    EXPECT_DOUBLE_EQ(m_canvas->m_zoom, 1.2);
}

TEST_F(CanvasPaintTest, ShowIconsReachesShapesAndMembersButNotClusters)
{
    // The free shape has no cluster. The member is added to the cluster below.
    Shape* free = AddRect(wxRect(0, 0, 50, 50), *wxCYAN);
    Cluster* cluster = AddCluster(wxRect(100, 100, 300, 300), *wxLIGHT_GREY);
    Shape* member = AddRect(wxRect(150, 150, 50, 50), *wxCYAN);
    cluster->AddShape(member);
    // A null entry that SetShowIcons must step over. It is popped before teardown.
    m_canvas->m_shapes.push_back(nullptr);
    m_canvas->SetShowIcons(false);
    EXPECT_FALSE(m_canvas->m_showIcons);
    EXPECT_FALSE(free->m_showIcons);
    EXPECT_FALSE(member->m_showIcons);
    // The cluster keeps its icons on. Only shapes, clustered or free, follow the canvas setting.
    EXPECT_TRUE(cluster->m_showIcons);
    m_canvas->SetShowIcons(true);
    EXPECT_TRUE(free->m_showIcons);
    EXPECT_TRUE(member->m_showIcons);
    // Removes the null entry added above, so the canvas's cleanup meets only real shapes.
    m_canvas->m_shapes.pop_back();
}

// ---- Text at the far zooms
// -------------------------------------------------------------------------------------------

// What the screen shows of a window, read back from the display.
wxImage OnScreen(const wxWindow& window)
{
    // The window's rectangle on the screen. Whatever covers it there ends up in the capture.
    const wxRect area = window.GetScreenRect();
    wxBitmap bitmap(area.GetSize(), 24);
    {
        wxMemoryDC memory(bitmap);
        wxScreenDC screen;
        // Copies the screen pixels under the window into the bitmap. The window must be shown and
        // uncovered for the capture to be its own.
        memory.Blit(0, 0, area.width, area.height, &screen, area.x, area.y);
    }
    return bitmap.ConvertToImage();
}

// A line of text drawn by the toolkit in the font of its menus and status bar, as it draws it there.
wxImage ToolkitText()
{
    // A fixed 200 by 40 bitmap, cleared to white, so two captures can be compared byte for byte.
    wxBitmap bitmap(200, 40, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        // The system GUI font, so a change left in the shared font state would show up in this
        // text.
        dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        dc.SetTextForeground(*wxBLACK);
        dc.DrawText("File Edit Display Help", 4, 4);
    }
    return bitmap.ConvertToImage();
}

bool SamePixels(const wxImage& a, const wxImage& b)
{
    // Sizes are compared first, so std::equal never reads past the end of b. Then width × height ×
    // 3 RGB bytes are compared.
    return a.GetSize() == b.GetSize() &&
           std::equal(a.GetData(), a.GetData() + std::size_t(a.GetWidth()) * a.GetHeight() * 3, b.GetData());
}

int DarkPixels(const wxImage& image)
{
    // A pixel counts as dark only when all three channels are below 96.
    int count = 0;
    const unsigned char* p = image.GetData();
    for (int n = image.GetWidth() * image.GetHeight(); n > 0; --n, p += 3)
        count += p[0] < 96 && p[1] < 96 && p[2] < 96;
    return count;
}

int Colours(const wxImage& image)
{
    std::vector<unsigned long> seen;
    const unsigned char* p = image.GetData();
    for (int n = image.GetWidth() * image.GetHeight(); n > 0; --n, p += 3)
        seen.push_back((unsigned long)p[0] << 16 | (unsigned long)p[1] << 8 | p[2]);
    std::sort(seen.begin(), seen.end());
    return int(std::unique(seen.begin(), seen.end()) - seen.begin());
}

// Runs against the fixture's main frame and its current canvas. Text drawn at extreme zoom must
// leave later drawing, the frame's widgets and saved models unaffected.
class FarZoomTest : public testing_support::MainFrameFixture
{
public:
    // One element of every kind around the model's origin, the corner the view shows at the largest zoom,
    // with numbers, icons and a text in each; one shape's text is as large as a font can be.
    static void AddEveryKindAtTheOrigin(VelunarCanvas* canvas)
    {
        // Numbers are shown, so numbered texts are drawn too.
        canvas->m_showNumbers = true;
        // Gives each shape its text and the next number, counting from the canvas's m_lastNumber,
        // then adds it to the shape list.
        auto shape = [canvas](Shape* element, const wxString& text)
        {
            element->m_text = text;
            element->m_number = ++canvas->m_lastNumber;
            canvas->m_shapes.push_back(element);
            return element;
        };
        Shape* rectangle = shape(new Shape(wxPoint(0, 0), 0, canvas), "rectangle Hg");
        rectangle->m_note = "note";
        rectangle->m_url = "https://example.org";
        shape(new Shape(wxPoint(10, 5), 2, canvas), "rounded");
        shape(new Hex(wxPoint(0, 0), HEX_POINTY, canvas), "pointy");
        shape(new Hex(wxPoint(5, 5), HEX_FLAT, canvas), "flat");
        shape(new Circle(wxPoint(0, -20), canvas), "circle");
        // A font size of 1000, to stretch text rendering at every zoom.
        shape(new Shape(wxPoint(3, 3), 0, canvas), "huge")->m_fontSize = 1000;
        shape(new Title("title", wxPoint(-2, -2), canvas), "title");
        Shape* line = new Line(wxPoint(-40, 25), wxPoint(40, -15), canvas);
        line->m_text = "line text";
        canvas->m_shapes.push_back(line);
        auto* cluster = new Cluster(wxPoint(0, 0), CLUSTER_ROUNDEDRECT, canvas);
        cluster->Init();
        // Spans from (-150,-120) to (150,120), around every shape near the origin.
        cluster->SetRect(-150, -120, 300, 240);
        cluster->m_text = "cluster";
        canvas->m_clusters.push_back(cluster);
        // The member shape is added to the shape list by the helper and also to the cluster.
        cluster->AddShape(shape(new Shape(wxPoint(-10, 0), 0, canvas), "member"));
        // Anchored 300 units either side of the origin, so the three arrows between them cross the
        // model's origin.
        Shape* left = shape(new Shape(wxPoint(-300, 0), 0, canvas), "left");
        Shape* right = shape(new Shape(wxPoint(300, 4), 0, canvas), "right");
        for (int style : {ARROW_STRAIGHT, ARROW_STAIRS, ARROW_CURVE})
        {
            auto* arrow = new Arrow(left, right, style);
            arrow->m_canvas = canvas;
            arrow->m_text = "arrow label";
            canvas->m_arrows.push_back(arrow);
        }
    }

    wxImage PaintAtZoomOne(VelunarCanvas* canvas)
    {
        // Zoom 1 at scroll (0,0) gives a reference view that can be repainted after the far-zoom
        // work and compared byte for byte.
        canvas->SetZoom(1.0);
        canvas->Scroll(0, 0);
        return Picture(600, 400, [canvas](wxDC& dc) { canvas->PaintTo(dc); }).Image();
    }

    wxImage StatusBarOnScreen()
    {
        // Every field gets text, so the capture has dark pixels to compare. A capture of an empty
        // bar would match even after a change.
        for (int field = 0; field < m_frame->m_statusBar->GetFieldsCount(); ++field)
            m_frame->m_statusBar->SetStatusText(wxString::Format("Status %d", field), field);
        m_frame->m_statusBar->Refresh();
        m_frame->m_statusBar->Update();
        // Lets the repaint reach the screen before it is read back.
        Pump(50);
        return OnScreen(*m_frame->m_statusBar);
    }
};

TEST_F(FarZoomTest, TextAtTheLargestZoomLeavesEveryLaterTextAsItWas)
{
    VelunarCanvas* canvas = Current();
    ASSERT_NE(canvas, nullptr);
    AddEveryKindAtTheOrigin(canvas);
    const wxImage before = PaintAtZoomOne(canvas);
    const wxImage toolkitTextBefore = ToolkitText();
    // The baseline is captured before any far zoom. Each baseline must contain dark pixels,
    // otherwise the equality checks at the end would mean nothing.
    const wxImage statusBefore = StatusBarOnScreen();
    ASSERT_GT(DarkPixels(before), 0);
    ASSERT_GT(DarkPixels(toolkitTextBefore), 0);
    ASSERT_GT(DarkPixels(statusBefore), 0);

    // 20 and 66.25 are large zooms, and 100 is the upper limit.
    for (double zoom : {20.0, 66.25, 100.0})
    {
        canvas->SetZoom(zoom);
        canvas->Scroll(0, 0);
        // Also paints the real window at this zoom, not only the memory bitmap.
        canvas->Refresh();
        canvas->Update();
        const wxImage far = Picture(600, 400, [canvas](wxDC& dc) { canvas->PaintTo(dc); }).Image();
        // Some of the far text shows: glyphs the size of the view are still drawn.
        EXPECT_GT(DarkPixels(far), 0) << "at zoom " << zoom;
    }
    // Printed at the largest zoom: the view's few model units fitted to a page, a scale of some seventy.
    Picture(600, 400,
            [canvas](wxDC& dc)
            {
                // A print scale of 70, applied through the DC's user scale.
                dc.SetUserScale(70.0, 70.0);
                canvas->DrawModel(&dc, wxRect(-5, -5, 12, 9));
            });
    // The in-place editor at the largest zoom, in its font of that zoom.
    canvas->EditShapeText(canvas->m_shapes[0]);
    // Editing must create the in-place text control, which is then shown and closed.
    ASSERT_NE(canvas->m_textCtrl, nullptr);
    Pump(100);
    canvas->EndTextEdit();
    Pump(100);

    // After every far-zoom operation, the canvas at zoom 1, the toolkit's own text, and the status
    // bar on screen must all be pixel for pixel as before.
    EXPECT_TRUE(SamePixels(PaintAtZoomOne(canvas), before));
    EXPECT_TRUE(SamePixels(ToolkitText(), toolkitTextBefore));
    EXPECT_TRUE(SamePixels(StatusBarOnScreen(), statusBefore));
}

TEST_F(FarZoomTest, AModelSavedAtTheLargestZoomOpensIntoAWholeWindow)
{
    // Saved from a page of its own at the largest zoom, then opened in a window not yet drawn, as the
    // command line opens it.
    const wxString dir = testing_support::MakeTempDir("far");
    // A file inside a temporary directory created for this test.
    const wxString path = dir + "/far.vlm";
    {
        // A scratch frame that is never shown. The model is saved straight from its canvas at zoom
        // 100.
        auto* window = new wxFrame(nullptr, wxID_ANY, "scratch");
        auto* scratch = new VelunarCanvas(window);
        scratch->ApplyPreferences();
        AddEveryKindAtTheOrigin(scratch);
        scratch->SetZoom(100.0);
        ASSERT_TRUE(scratch->SaveModel(path));
        window->Destroy();
        Pump(20);
    }
    // The fixture's frame is replaced by a fresh one, so the file opens in a window that has not
    // yet been drawn.
    m_frame->Destroy();
    Pump(50);
    m_frame = new VelunarFrame(nullptr, wxID_ANY);
    m_frame->Show();
    // Opening the file returns the canvas it opened into, which must not be null.
    VelunarCanvas* canvas = m_frame->OpenModelFile(path);
    ASSERT_NE(canvas, nullptr);
    // The saved zoom of 100 is restored as the file is opened.
    EXPECT_DOUBLE_EQ(canvas->m_zoom, 100.0);
    m_frame->Refresh();
    m_frame->Update();
    // Gives the new frame time to lay out and paint before the screen is read.
    Pump(300);

    // The ribbon with its pictures, the page tabs with their names, and the canvas with its white and the
    // shapes' colours.
    const wxImage ribbon = OnScreen(*m_frame->m_ribbon);
    // The ribbon must show many colours and dark pixels, so it is drawn in full and not blank.
    EXPECT_GT(Colours(ribbon), 20);
    EXPECT_GT(DarkPixels(ribbon), 50);
    const wxRect tabs = m_frame->m_notebook->GetScreenRect();
    // Only the top 24 pixels of the notebook are read, where the page tabs and their names lie.
    const wxImage tabStrip = OnScreen(*m_frame->m_notebook).GetSubImage(wxRect(0, 0, tabs.width, 24));
    EXPECT_GT(DarkPixels(tabStrip), 20);
    const wxImage page = OnScreen(*canvas);
    // More than two colours means the canvas shows the shapes' colours as well as its white
    // background.
    EXPECT_GT(Colours(page), 2);
    // Removes the temporary directory and the saved file.
    wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE);
}

} // namespace
