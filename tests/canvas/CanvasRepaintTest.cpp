// The canvas repaints only what an event changed: after each click, drag motion, selection change, key and
// scroll, repainting just the area the event refreshed over the picture shown before gives the very picture a
// full repaint gives, pixel for pixel, at several zooms and scroll positions. A click and a drag motion also
// leave most of the window alone.
#include "shapes/Arrow.h"
#include "shapes/Cluster.h"
#include "commands/CommandIds.h"
#include "canvas/InputState.h"
#include "shapes/Line.h"
#include "shapes/Shape.h"
#include "canvas/VelunarCanvas.h"

#include "support/CanvasFixture.h"
#include "support/InputFixtures.h"
#include "support/ModelFixtures.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{

using testing_support::SendMouse;
using testing_support::SetAltDown;

class CanvasRepaint : public testing_support::CanvasFixture
{
protected:
    CanvasRepaint() : CanvasFixture("repaint", wxSize(1000, 800)) {}

    void SetUp() override
    {
        InputState::Reset();
        CanvasFixture::SetUp();
        m_canvas->m_showNumbers = true;
        m_canvas->m_tool = ID_SELECTION;
        BuildModel();
        // Pictures of the window's own size: an edge drawn across the border of a smaller picture comes out a
        // little differently.
        m_client = m_canvas->GetClientSize();
        m_shown = wxBitmap(m_client, 24);
    }
    void TearDown() override
    {
        InputState::Reset();
        if (m_canvas->HasCapture())
            m_canvas->ReleaseMouse();
        CanvasFixture::TearDown();
    }

    // Shapes of every kind with texts and numbers in a grid, arrows of every style between them, a line and
    // two clusters.
    void BuildModel()
    {
        for (int i = 0; i < 24; ++i)
        {
            const wxPoint centre(120 + (i % 6) * 220, 110 + (i / 6) * 200);
            Shape* shape = model_fixtures::MakeShapeOfKind(i, centre, m_canvas);
            shape->m_text = wxString::Format("Idea %d with a text that wraps", i);
            shape->m_number = i + 1;
            if (i % 7 == 3)
                shape->m_url = "https://example.org";
            m_canvas->m_shapes.push_back(shape);
            m_made.push_back(shape);
        }
        const int styles[] = {ARROW_STRAIGHT, ARROW_STAIRS, ARROW_CURVE, ARROW_CURVE_CHORD};
        for (int i = 0; i < 8; ++i)
        {
            Arrow* arrow = new Arrow(m_made[i], m_made[i + 7], styles[i % 4]);
            arrow->m_canvas = m_canvas;
            arrow->m_text = i % 2 ? "label" : "";
            m_canvas->m_arrows.push_back(arrow);
        }
        m_line = new Line(wxPoint(60, 860), wxPoint(700, 900), m_canvas);
        m_canvas->m_shapes.push_back(m_line);
        for (int k = 0; k < 2; ++k)
        {
            Shape* member = m_made[20 + k * 2];
            Cluster* cluster =
                new Cluster(member->GetCenter(), k ? CLUSTER_ELLIPSE : CLUSTER_ROUNDEDRECT, m_canvas);
            cluster->Init();
            cluster->m_text = "Cluster";
            m_canvas->m_shapes.erase(std::find(m_canvas->m_shapes.begin(), m_canvas->m_shapes.end(), member));
            cluster->AddShape(member);
            cluster->m_rect = wxRect(member->m_rect).Inflate(30, 50);
            m_canvas->m_clusters.push_back(cluster);
            m_clusters.push_back(cluster);
        }
        // A free shape across a cluster's corner: which of the two lies on top shows.
        Shape* across = new Shape(m_clusters[0]->m_rect.GetTopRight(), 0, m_canvas);
        across->m_text = "across";
        m_canvas->m_shapes.push_back(across);
    }

    wxImage FullPicture()
    {
        wxBitmap bitmap(m_client, 24);
        {
            wxMemoryDC dc(bitmap);
            m_canvas->PaintTo(dc);
            dc.SelectObject(wxNullBitmap);
        }
        return bitmap.ConvertToImage();
    }

    // The picture the window shows: painted whole once, then only where refreshed.
    void ShowWhole()
    {
        m_canvas->Refresh();
        RepaintRefreshed();
    }

    // Repaints the refreshed area over the picture shown; the share of the window repainted.
    double RepaintRefreshed()
    {
        const wxRegion area = m_canvas->TakeRepaintArea();
        if (area.IsEmpty())
            return 0.0;
        wxMemoryDC dc(m_shown);
        m_canvas->PaintWindow(dc, area);
        dc.SelectObject(wxNullBitmap);
        double pixels = 0;
        for (wxRegionIterator it(area); it; ++it)
            pixels += double(it.GetW()) * it.GetH();
        return pixels / (double(m_client.x) * m_client.y);
    }

    // Runs the event, repaints what it refreshed and compares with a full repaint; the share repainted.
    double Check(const std::string& what, const std::function<void()>& event)
    {
        event();
        const double share = RepaintRefreshed();
        const wxImage shown = m_shown.ConvertToImage();
        const wxImage full = FullPicture();
        int differing = 0;
        wxPoint first(-1, -1);
        for (int y = 0; y < m_client.y; ++y)
            for (int x = 0; x < m_client.x; ++x)
                if (shown.GetRed(x, y) != full.GetRed(x, y) || shown.GetGreen(x, y) != full.GetGreen(x, y) ||
                    shown.GetBlue(x, y) != full.GetBlue(x, y))
                {
                    if (differing++ == 0)
                        first = wxPoint(x, y);
                }
        EXPECT_EQ(differing, 0) << what << " at zoom " << m_canvas->m_zoom << ": first stale pixel at "
                                << first.x << "," << first.y;
        return share;
    }

    wxPoint WindowPoint(wxPoint model)
    {
        m_canvas->LogicalToDevice(model);
        return model;
    }

    void SendKey(int key, bool control)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.SetEventObject(m_canvas);
        event.m_keyCode = key;
        event.SetControlDown(control);
        m_canvas->GetEventHandler()->ProcessEvent(event);
    }
    // Presses on the element, drags it by steps of `by` window pixels and releases, checking each event.
    void DragElement(const std::string& what, const wxPoint& from, const wxPoint& by, int steps)
    {
        Check(what + " press", [&] { SendMouse(m_canvas, wxEVT_LEFT_DOWN, from, true); });
        wxPoint at = from;
        for (int step = 0; step < steps; ++step)
        {
            at += by;
            const double share =
                Check(what + " motion", [&] { SendMouse(m_canvas, wxEVT_MOTION, at, true); });
            EXPECT_LT(share, 0.5) << what << ": a drag motion repaints the window";
        }
        Check(what + " release", [&] { SendMouse(m_canvas, wxEVT_LEFT_UP, at, false); });
    }

    // Deletes the shapes and arrows added after the first shapes and arrows of the lists.
    void DropAddedElements(std::size_t shapes, std::size_t arrows)
    {
        while (m_canvas->m_arrows.size() > arrows)
            m_canvas->DetachAndDeleteArrow(m_canvas->m_arrows.back());
        while (m_canvas->m_shapes.size() > shapes)
        {
            Shape* added = m_canvas->m_shapes.back();
            m_canvas->ForgetElement(added);
            m_canvas->m_shapes.pop_back();
            delete added;
        }
    }

    std::vector<Shape*> m_made;
    std::vector<Cluster*> m_clusters;
    Line* m_line = nullptr;
    wxSize m_client;
    wxBitmap m_shown;
};

TEST_F(CanvasRepaint, EveryEventLeavesThePictureOfAFullRepaint)
{
    struct View
    {
        double zoom;
        wxPoint scroll;
    };
    for (const View& view : {View{1.0, {0, 0}}, View{0.37, {0, 0}}, View{1.6, {10, 6}}, View{0.8, {4, 9}}})
    {
        SCOPED_TRACE(testing::Message() << "zoom " << view.zoom);
        m_canvas->SetZoom(view.zoom);
        m_canvas->Scroll(view.scroll);
        ShowWhole();
        // A part whose edge crosses an arrow, the text of a shape and a hexagon's outline.
        Check("a part of the window", [&] { m_canvas->RefreshRect(wxRect(245, 189, 191, 243)); });

        // A click selects a shape, a second one moves the selection to another shape.
        const wxPoint a = WindowPoint(m_made[7]->GetCenter());
        const wxPoint b = WindowPoint(m_made[8]->GetCenter());
        for (const wxPoint& at : {a, b})
        {
            const double press =
                Check("press on a shape", [&] { SendMouse(m_canvas, wxEVT_LEFT_DOWN, at, true); });
            EXPECT_LT(press, 0.5) << "a click repaints the window";
            Check("release on a shape", [&] { SendMouse(m_canvas, wxEVT_LEFT_UP, at, false); });
        }

        // Shapes with arrows, a line's end and a whole line, a cluster member and a cluster dragged about.
        DragElement("shape with arrows", WindowPoint(m_made[1]->GetCenter()), wxPoint(7, 3), 4);
        DragElement("shape with arrows", WindowPoint(m_made[8]->GetCenter()), wxPoint(-5, 9), 3);
        DragElement("line end", WindowPoint(m_line->m_end), wxPoint(-9, -13), 3);
        DragElement("line", WindowPoint((m_line->m_start + m_line->m_end) / 2), wxPoint(4, -6), 3);
        DragElement("member", WindowPoint(m_clusters[0]->m_shapes.front()->GetCenter()), wxPoint(2, 2), 2);
        DragElement("cluster", WindowPoint(m_clusters[1]->m_rect.GetTopLeft() + wxPoint(12, 12)),
                    wxPoint(6, 4), 3);

        // Alt adds to the selection; the arrow keys move it.
        SetAltDown(true);
        Check("alt press",
              [&] { SendMouse(m_canvas, wxEVT_LEFT_DOWN, WindowPoint(m_made[3]->GetCenter()), true); });
        Check("alt release",
              [&] { SendMouse(m_canvas, wxEVT_LEFT_UP, WindowPoint(m_made[3]->GetCenter()), false); });
        SetAltDown(false);
        Check("arrow key", [&] { SendKey(WXK_RIGHT, false); });
        Check("arrow key", [&] { SendKey(WXK_UP, false); });
        Check("plain key", [&] { SendKey('Q', false); });

        // A press on the empty canvas deselects and starts a rubber band that grows, shrinks and selects.
        const wxPoint empty = WindowPoint(wxPoint(10, 10));
        Check("press on the canvas", [&] { SendMouse(m_canvas, wxEVT_LEFT_DOWN, empty, true); });
        for (const wxPoint& to : {wxPoint(300, 260), wxPoint(520, 420), wxPoint(200, 150)})
            Check("rubber band", [&] { SendMouse(m_canvas, wxEVT_MOTION, to, true); });
        Check("rubber band release", [&] { SendMouse(m_canvas, wxEVT_LEFT_UP, wxPoint(200, 150), false); });

        Check("Ctrl+A", [&] { SendKey('A', true); });
        Check("Ctrl+C", [&] { SendKey('C', true); });
        Check("press on the canvas", [&] { SendMouse(m_canvas, wxEVT_LEFT_DOWN, empty, true); });
        Check("release on the canvas", [&] { SendMouse(m_canvas, wxEVT_LEFT_UP, empty, false); });
        // Scrolls, alone, twice before a paint, and mixed with refreshed parts.
        Check("scroll", [&] { m_canvas->Scroll(view.scroll + wxPoint(3, 2)); });
        Check("scroll back", [&] { m_canvas->Scroll(view.scroll); });
        Check("refresh, then scroll",
              [&]
              {
                  SendMouse(m_canvas, wxEVT_LEFT_DOWN, WindowPoint(m_made[8]->GetCenter()), true);
                  SendMouse(m_canvas, wxEVT_LEFT_UP, WindowPoint(m_made[8]->GetCenter()), false);
                  m_canvas->Scroll(view.scroll + wxPoint(0, 4));
              });
        Check("two scrolls",
              [&]
              {
                  m_canvas->Scroll(view.scroll + wxPoint(5, 1));
                  m_canvas->Scroll(view.scroll + wxPoint(2, 3));
              });
        Check("scroll, then refresh",
              [&]
              {
                  m_canvas->Scroll(view.scroll);
                  SendMouse(m_canvas, wxEVT_LEFT_DOWN, WindowPoint(m_made[9]->GetCenter()), true);
                  SendMouse(m_canvas, wxEVT_LEFT_UP, WindowPoint(m_made[9]->GetCenter()), false);
              });
        Check("zoom, then scroll",
              [&]
              {
                  m_canvas->SetZoom(view.zoom * 1.2);
                  m_canvas->Scroll(view.scroll + wxPoint(1, 1));
                  m_canvas->Refresh();
              });
        m_canvas->SetZoom(view.zoom);
    }
}

// Each step of a gesture, and whatever ends it, repainted only where it refreshed, leaves the picture of a
// full repaint: the rubber band and the line being drawn follow the pointer and are gone with their gesture.
// Painting in between changes nothing of the gesture.
TEST_F(CanvasRepaint, EveryGestureStepLeavesThePictureOfAFullRepaint)
{
    enum class Ending
    {
        Release,
        LeavingTheWindow,
        LosingTheCapture,
        AnotherPress,
    };
    struct Case
    {
        const char* what;
        int tool;
        wxPoint from;
        wxPoint step;
        bool shift;
    };
    // A point of the empty canvas, clear of the elements and of the arrows that cross the gaps between them.
    wxPoint empty(-1, -1);
    for (int y = 150; y < 700 && empty.x < 0; y += 10)
        for (int x = 150; x < 900 && empty.x < 0; x += 10)
            if (!m_canvas->HitTest(wxPoint(x, y)))
                empty = wxPoint(x, y);
    ASSERT_GE(empty.x, 0);
    const wxPoint source = m_made[2]->GetCenter();
    const Case cases[] = {
        {"rubber band", ID_SELECTION, empty, {37, 23}, false},
        {"free line", ID_LINE, empty, {41, 9}, false},
        {"free line held level by Shift", ID_LINE, empty, {41, 9}, true},
        {"free line held upright by Shift", ID_LINE, empty, {-7, 33}, true},
        {"connector", ID_STRAIGHTARROW, source, {45, 30}, false},
        {"pan", ID_PANNING, empty, {-20, -15}, false},
    };
    const wxPoint elsewhere = m_made[9]->GetCenter();
    for (const Ending ending :
         {Ending::Release, Ending::LeavingTheWindow, Ending::LosingTheCapture, Ending::AnotherPress})
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.what << ", ending " << int(ending));
            const std::size_t shapes = m_canvas->m_shapes.size(), arrows = m_canvas->m_arrows.size();
            m_canvas->Scroll(0, 0);
            m_canvas->m_tool = c.tool;
            // The keyboard agrees with the events.
            const bool shift = c.shift;
            InputState::SetKeyReader([shift](wxKeyCode key) { return key == WXK_SHIFT && shift; });
            ShowWhole();

            Check("press", [&] { SendMouse(m_canvas, wxEVT_LEFT_DOWN, c.from, true, c.shift); });
            ASSERT_TRUE(m_canvas->HasCapture());
            wxPoint at = c.from;
            for (int step = 0; step < 3; ++step)
            {
                at += c.step;
                wxPoint last;
                const double share = Check("motion",
                                           [&]
                                           {
                                               SendMouse(m_canvas, wxEVT_MOTION, at, true, c.shift);
                                               last = m_canvas->m_lastPoint;
                                           });
                EXPECT_EQ(m_canvas->m_lastPoint, last) << "painting moved the gesture's last point";
                if (c.tool != ID_PANNING)
                {
                    EXPECT_LT(share, 0.1) << "a motion repaints far more than the band or line it moved";
                }
            }
            switch (ending)
            {
            case Ending::Release:
                Check("release", [&] { SendMouse(m_canvas, wxEVT_LEFT_UP, at, false, c.shift); });
                break;
            case Ending::LeavingTheWindow:
                Check("leaving", [&] { SendMouse(m_canvas, wxEVT_LEAVE_WINDOW, wxPoint(-5, -5), true); });
                Check("release outside", [&] { SendMouse(m_canvas, wxEVT_LEFT_UP, wxPoint(-5, -5), false); });
                break;
            case Ending::LosingTheCapture:
                Check("capture lost", [&] { m_canvas->GTKReleaseMouseAndNotify(); });
                Check("release", [&] { SendMouse(m_canvas, wxEVT_LEFT_UP, at, false); });
                break;
            case Ending::AnotherPress:
                // A press whose release never came: the next press starts over.
                Check("another press", [&] { SendMouse(m_canvas, wxEVT_LEFT_DOWN, elsewhere, true); });
                Check("release", [&] { SendMouse(m_canvas, wxEVT_LEFT_UP, elsewhere, false); });
                break;
            }
            EXPECT_EQ(m_canvas->CurrentGesture(), VelunarCanvas::Gesture::None);
            EXPECT_FALSE(m_canvas->m_isDragging);
            EXPECT_FALSE(m_canvas->m_isRubberBanding);
            EXPECT_FALSE(m_canvas->m_isPanning);
            EXPECT_EQ(m_canvas->m_draggedShape, nullptr);
            EXPECT_FALSE(m_canvas->HasCapture());
            // The pointer moving on afterwards leaves nothing of the gesture drawn.
            Check("hover", [&] { SendMouse(m_canvas, wxEVT_MOTION, at + c.step, false); });
            DropAddedElements(shapes, arrows);
        }
    }
}

// With any tool, the pointer moving over shapes, arrows, a line, a cluster and the empty canvas without a
// button changes nothing drawn: nothing is repainted, and the picture stays that of a full repaint.
TEST_F(CanvasRepaint, HoveringRepaintsNothing)
{
    const int tools[] = {ID_SELECTION,   ID_CIRCLE,      ID_RECTANGLE,     ID_HEXAGON,     ID_FLATHEXAGON,
                         ID_ROUNDEDRECT, ID_TITLE,       ID_DELETE,        ID_PANNING,     ID_LINK,
                         ID_BREAKLINK,   ID_ADDNOTE,     ID_ERASENOTE,     ID_SHAPECOLOUR, ID_TEXTCOLOUR,
                         ID_STAIRSARROW, ID_CURVEDARROW, ID_STRAIGHTARROW, ID_LINE,        ID_UNCLUSTER};
    const wxPoint over[] = {m_made[1]->GetCenter(),
                            m_made[8]->GetCenter(),
                            (m_line->m_start + m_line->m_end) / 2,
                            m_clusters[0]->m_rect.GetTopLeft() + wxPoint(8, 8),
                            wxPoint(5, 5),
                            m_made[0]->GetCenter() + wxPoint(0, 90)};
    for (const double zoom : {1.0, 0.45})
    {
        m_canvas->SetZoom(zoom);
        for (const int tool : tools)
        {
            SCOPED_TRACE(testing::Message() << "tool " << tool << " at zoom " << zoom);
            m_canvas->m_tool = tool;
            ShowWhole();
            for (const wxPoint& at : over)
            {
                const double share =
                    Check("hover", [&] { SendMouse(m_canvas, wxEVT_MOTION, WindowPoint(at), false); });
                EXPECT_EQ(share, 0.0) << "a hover repaints";
            }
        }
    }
}

} // namespace
