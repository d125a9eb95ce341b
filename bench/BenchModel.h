// A model of mixed elements for the benchmarks: every kind of element, each shape with a two-line text and a
// number, a third of the shapes joined by arrows and a tenth of them in clusters, laid out on a grid.
#pragma once

#include "commands/CommandIds.h"
#include "shapes/Arrow.h"
#include "shapes/Circle.h"
#include "shapes/Cluster.h"
#include "shapes/ElementClass.h"
#include "shapes/Hex.h"
#include "shapes/Line.h"
#include "shapes/Shape.h"
#include "shapes/Title.h"
#include "canvas/VelunarCanvas.h"
#include "support/InputFixtures.h"
#include "support/ModelFixtures.h"

#include <wx/event.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <cmath>
#include <vector>

namespace bench_model
{

using testing_support::SendMouse;

// A key press handled by the canvas, with Ctrl held or not.
inline void SendKey(VelunarCanvas* canvas, int keyCode, bool controlDown = false)
{
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.SetEventObject(canvas);
    event.m_keyCode = keyCode;
    event.SetControlDown(controlDown);
    canvas->GetEventHandler()->ProcessEvent(event);
}

constexpr int kCellWidth = 230;
constexpr int kCellHeight = 210;

// A frame holding one canvas; the frame owns the canvas and the canvas its elements.
struct CanvasHost
{
    CanvasHost()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(1500, 1100));
        canvas = new VelunarCanvas(frame);
        canvas->ApplyPreferences();
        canvas->SetSize(0, 0, 1400, 1000);
        canvas->m_showNumbers = true;
    }
    ~CanvasHost() { frame->Destroy(); }
    CanvasHost(const CanvasHost&) = delete;
    CanvasHost& operator=(const CanvasHost&) = delete;

    wxFrame* frame = nullptr;
    VelunarCanvas* canvas = nullptr;
};

inline Shape* MakeShape(int kind, const wxPoint& centre, VelunarCanvas* canvas)
{
    if (kind % 6 == 5)
        return new Title("Title", centre - wxPoint(80, 20), canvas);
    return model_fixtures::MakeShapeOfKind(kind % 6, centre, canvas);
}

// The canvas's index takes every element, as idle time does after a model is opened: the benches time the
// window at work on a model it has settled on.
inline void TakeIntoIndex(VelunarCanvas* canvas)
{
    while (canvas->MakeIndexSlice())
    {
    }
}

// Fills the canvas with about `total` elements (shapes, lines, arrows and clusters together).
inline void Build(VelunarCanvas* canvas, int total)
{
    const int shapes = int(std::lround(total / (1.0 + 1.0 / 6.0 + 1.0 / 40.0)));
    const int columns = int(std::ceil(std::sqrt(shapes * 1.2)));
    std::vector<Shape*> made;
    made.reserve(shapes);
    for (int i = 0; i < shapes; ++i)
    {
        const wxPoint cell((i % columns) * kCellWidth, (i / columns) * kCellHeight);
        const wxPoint centre = cell + wxPoint(kCellWidth / 2, kCellHeight / 2);
        Shape* shape = nullptr;
        if (i % 25 == 24)
            shape =
                new Line(cell + wxPoint(20, 30), cell + wxPoint(kCellWidth - 20, kCellHeight - 30), canvas);
        else
            shape = MakeShape(i, centre, canvas);
        shape->m_text = wxString::Format("Idea %d\nsecond line", i);
        shape->m_number = i + 1;
        canvas->m_shapes.push_back(shape);
        made.push_back(shape);
    }
    // A third of the shapes are joined by arrows: the first two of every six, in turn straight, stairs,
    // curved.
    const int styles[] = {ARROW_STRAIGHT, ARROW_STAIRS, ARROW_CURVE};
    for (int i = 0; i + 1 < shapes; i += 6)
    {
        if (IsLine(made[i]) || IsLine(made[i + 1]))
            continue;
        Arrow* arrow = new Arrow(made[i], made[i + 1], styles[(i / 6) % 3]);
        arrow->m_canvas = canvas;
        canvas->m_arrows.push_back(arrow);
    }
    // A tenth of the shapes are members: the last four of every forty form a cluster.
    for (int i = 36; i + 3 < shapes; i += 40)
    {
        Cluster* cluster = new Cluster(made[i]->GetCenter(), CLUSTER_ROUNDEDRECT, canvas);
        cluster->Init();
        cluster->m_text = wxString::Format("Cluster %d", i);
        wxRect bounds = made[i]->m_rect;
        for (int k = 0; k < 4; ++k)
        {
            if (IsLine(made[i + k]))
                continue;
            bounds.Union(made[i + k]->m_rect);
            cluster->AddShape(made[i + k]);
        }
        cluster->m_rect = bounds.Inflate(15, 40);
        canvas->m_clusters.push_back(cluster);
    }
    TakeIntoIndex(canvas);
}

// Sets the zoom and scrolls the view onto the middle of the model.
inline void ViewMiddle(VelunarCanvas* canvas, double zoom)
{
    canvas->SetZoom(zoom);
    const wxRect bounds = canvas->GetModelBounds();
    const wxSize client = canvas->GetClientSize();
    canvas->Scroll(int((bounds.x + bounds.width / 2) * zoom - client.x / 2) / 16,
                   int((bounds.y + bounds.height / 2) * zoom - client.y / 2) / 16);
}

// Shows the host's window with about `total` elements, the selection tool chosen and the view on the middle
// of the model at the zoom.
inline void ShowModel(CanvasHost& host, int total, double zoom)
{
    host.frame->Show();
    Build(host.canvas, total);
    host.canvas->m_tool = ID_SELECTION;
    ViewMiddle(host.canvas, zoom);
}

// Whether FreeShapeNear may answer with a title.
enum class Titles
{
    Taken,
    LeftOut
};

// The window point of the middle of the free shape nearest `near` (window pixels): no line and no member,
// away from every cluster (a release over a cluster may ask the user about packing it) and other than
// `other`.
inline wxPoint FreeShapeNear(VelunarCanvas* canvas, wxPoint near, const Shape* other = nullptr,
                             Titles titles = Titles::Taken)
{
    canvas->DeviceToLogical(near);
    const Shape* best = nullptr;
    long long bestDistance = 0;
    for (const Shape* shape : canvas->m_shapes)
    {
        if (shape == other || shape->m_isClustered || IsLine(shape) ||
            (titles == Titles::LeftOut && IsTitle(shape)))
            continue;
        const wxPoint c = shape->GetCenter();
        bool nearCluster = false;
        for (const Cluster* cluster : canvas->m_clusters)
            nearCluster = nearCluster || wxRect(cluster->m_rect).Inflate(300).Contains(c);
        if (nearCluster)
            continue;
        const long long d =
            (long long)(c.x - near.x) * (c.x - near.x) + (long long)(c.y - near.y) * (c.y - near.y);
        if (!best || d < bestDistance)
            best = shape, bestDistance = d;
    }
    wxPoint at = best ? best->GetCenter() : near;
    canvas->LogicalToDevice(at);
    return at;
}

// Runs a zoom animation to its end without waiting for the timer.
inline void FinishAnimation(VelunarCanvas* canvas)
{
    wxTimerEvent tick(canvas->m_timer);
    for (int guard = 0; canvas->m_timer.IsRunning() && guard < 100; ++guard)
        canvas->OnTimer(tick);
}

} // namespace bench_model
