// Painting, zoom and pan of the canvas.
#include "canvas/VelunarCanvas.h"

#include "shapes/ElementClass.h"
#include "shapes/Arrow.h"
#include "shapes/Cluster.h"
#include "canvas/InputState.h"
#include "canvas/PaintExtent.h"
#include "shapes/Shape.h"
#include "canvas/CanvasHost.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/dcprint.h>
#include <wx/dcclient.h>
#include <wx/graphics.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

namespace
{

constexpr double kMinZoom = 0.01;
constexpr double kMaxZoom = 100.0;
constexpr double kZoomStep = 1.2;
constexpr double kSmoothZoomInLimit = 10.0;
constexpr double kSmoothZoomOutLimit = 0.1;
constexpr int kSmoothZoomSteps = 10;
constexpr int kSmoothZoomIntervalMs = 15;
constexpr int kFitSteps = 20;
constexpr int kFitIntervalMs = 16;
constexpr double kFitMargin = 0.1;

double SaneZoom(double zoom)
{
    if (!std::isfinite(zoom) || zoom <= 0.0)
        return 1.0;
    return std::clamp(zoom, kMinZoom, kMaxZoom);
}

int TruncToInt(double value)
{
    if (std::isnan(value))
        return 0;
    return int(std::clamp(std::trunc(value), double(std::numeric_limits<int>::min()),
                          double(std::numeric_limits<int>::max())));
}

wxPoint PixelsPerUnit(const wxScrolledWindow& window)
{
    int ux = 0, uy = 0;
    window.GetScrollPixelsPerUnit(&ux, &uy);
    return wxPoint(std::max(ux, 1), std::max(uy, 1));
}

// The last view start, in scroll units, at which the window still shows the end of the virtual area.
wxPoint LastViewStart(const wxScrolledWindow& window)
{
    const wxPoint unit = PixelsPerUnit(window);
    const wxSize virt = window.GetVirtualSize();
    const wxSize client = window.GetClientSize();
    return wxPoint((unit.x + std::max(0, virt.x - client.x) - 1) / unit.x,
                   (unit.y + std::max(0, virt.y - client.y) - 1) / unit.y);
}

// Scroll treats -1 as "leave this axis", so a computed start must never go below 0.
void ScrollInside(wxScrolledWindow& window, wxPoint start)
{
    const wxPoint last = LastViewStart(window);
    start.x = std::clamp(start.x, 0, std::max(last.x, 0));
    start.y = std::clamp(start.y, 0, std::max(last.y, 0));
    window.Scroll(start);
}

// The model point under a window point.
wxRealPoint ModelPointUnder(const wxScrolledWindow& window, const wxPoint& windowPoint, double zoom)
{
    const wxPoint u = window.CalcUnscrolledPosition(windowPoint);
    return wxRealPoint(u.x / zoom, u.y / zoom);
}

// The view start that puts the model point under the window point `anchor` at zoom z.
wxPoint ViewStartHolding(const wxScrolledWindow& window, const wxPoint& anchor, const wxRealPoint& model,
                         double z)
{
    const wxPoint unit = PixelsPerUnit(window);
    const int px = TruncToInt(model.x * z - anchor.x);
    const int py = TruncToInt(model.y * z - anchor.y);
    return wxPoint(px / unit.x, py / unit.y);
}

// The repainted parts of the window in model coordinates, and the box around them.
struct PaintArea
{
    PaintExtent::Box bounds;
    std::vector<PaintExtent::Box> parts;

    bool Reaches(const Shape& element) const
    {
        if (!PaintExtent::MayReach(element, bounds))
            return false;
        return parts.size() < 2 || std::any_of(parts.begin(), parts.end(),
                                               [&element](const PaintExtent::Box& part)
                                               { return PaintExtent::MayReach(element, part); });
    }
};

// Past this many rectangles in an update region, its box alone decides what is drawn.
constexpr int kMostPaintParts = 16;
// Past this many elements changing at once, one refresh of the whole window costs less than their areas.
constexpr std::size_t kMostRefreshedElements = 64;
// Window pixels added around an element's reach when it is refreshed: anti-aliasing spreads an edge into the
// next pixel, a hairline keeps a device pixel whatever the zoom, and rounding may move either by one.
constexpr int kRefreshMarginPx = 3;

// The window pixels that show a reach (model coordinates, edges included), as PrepareDC maps them, held
// inside the window so that far elements cannot overflow; empty when the reach is out of view.
wxRect WindowRectOf(VelunarCanvas& canvas, const PaintExtent::Box& reach)
{
    if (reach.right < reach.left || reach.bottom < reach.top)
        return wxRect();
    const wxPoint unit = PixelsPerUnit(canvas);
    const wxPoint start = canvas.GetViewStart();
    const double sx = canvas.GetScaleX() > 0 ? canvas.GetScaleX() : 1.0;
    const double sy = canvas.GetScaleY() > 0 ? canvas.GetScaleY() : 1.0;
    const double originX = double(start.x) * unit.x, originY = double(start.y) * unit.y;
    const wxSize client = canvas.GetClientSize();
    const auto clampX = [&client](double x) { return std::clamp(x, -1.0, double(client.x) + 1.0); };
    const auto clampY = [&client](double y) { return std::clamp(y, -1.0, double(client.y) + 1.0); };
    const int left = int(std::floor(clampX(double(reach.left) * sx - originX - kRefreshMarginPx)));
    const int top = int(std::floor(clampY(double(reach.top) * sy - originY - kRefreshMarginPx)));
    const int right = int(std::ceil(clampX(double(reach.right + 1) * sx - originX + kRefreshMarginPx)));
    const int bottom = int(std::ceil(clampY(double(reach.bottom + 1) * sy - originY + kRefreshMarginPx)));
    return wxRect(left, top, right - left, bottom - top).Intersect(wxRect(wxPoint(0, 0), client));
}

// The window's background colour, white where it has none.
wxBrush BackgroundBrush(const wxWindow& window)
{
    const wxColour colour = window.GetBackgroundColour();
    return wxBrush(colour.IsOk() ? colour : *wxWHITE);
}

// The model box a window rectangle shows, as PrepareDC maps it, widened by two window pixels (anti-aliasing
// spreads an edge into the next pixel, and rounding may move it by one) and two model units.
PaintExtent::Box ModelBoxOf(const wxScrolledWindow& window, const wxRect& windowRect)
{
    const wxPoint unit = PixelsPerUnit(window);
    const wxPoint start = window.GetViewStart();
    const double sx = window.GetScaleX() > 0 ? window.GetScaleX() : 1.0;
    const double sy = window.GetScaleY() > 0 ? window.GetScaleY() : 1.0;
    const double originX = double(start.x) * unit.x, originY = double(start.y) * unit.y;
    PaintExtent::Box box;
    box.left = (long long)std::floor((windowRect.x - 2 + originX) / sx) - 2;
    box.top = (long long)std::floor((windowRect.y - 2 + originY) / sy) - 2;
    box.right = (long long)std::ceil((windowRect.x + windowRect.width + 2 + originX) / sx) + 2;
    box.bottom = (long long)std::ceil((windowRect.y + windowRect.height + 2 + originY) / sy) + 2;
    return box;
}

// The repainted window area in model coordinates.
PaintArea PaintAreaOf(const wxScrolledWindow& window, const wxRegion& windowArea)
{
    PaintArea area;
    area.bounds = ModelBoxOf(window, windowArea.GetBox());
    int rectangles = 0;
    for (wxRegionIterator it(windowArea); it && rectangles <= kMostPaintParts; ++it, ++rectangles)
        area.parts.push_back(ModelBoxOf(window, it.GetRect()));
    if (rectangles > kMostPaintParts)
        area.parts.clear();
    return area;
}

// Asks for a repaint of the window rectangles; past a few of them or past half the window, of the whole
// window: a paint of parts spread over it costs more than one of all of it.
void RefreshWindowRects(VelunarCanvas& canvas, const std::vector<wxRect>& rects)
{
    wxRect bounds;
    for (const wxRect& rect : rects)
        bounds = bounds.IsEmpty() ? rect : bounds.Union(rect);
    const wxSize client = canvas.GetClientSize();
    if (rects.size() > std::size_t(kMostPaintParts) ||
        2.0 * bounds.width * bounds.height > double(client.x) * client.y)
    {
        canvas.Refresh();
        return;
    }
    for (const wxRect& rect : rects)
        if (!rect.IsEmpty())
            canvas.RefreshRect(rect, false);
}

// Drawing lays out the text again, sizes the font and settles a title's frame, which moves fields that undo
// moments keep (a title's measured rectangle, the text rectangle, the font, a title's pen): an element whose
// layout moved is marked changed, so that the next moment compares it.
struct Layout
{
    wxRect rect;
    wxRect textRect;
    int penWidth = 0;
    wxColour pen;
    // Held, so that a change of the font in place makes it a font of its own.
    wxFont font;

    explicit Layout(const Shape* shape)
    {
        if (!shape)
            return;
        rect = shape->m_rect;
        textRect = shape->m_textRect;
        penWidth = shape->m_penWidth;
        pen = shape->m_penColor;
        font = shape->m_font;
    }
    bool Holds(const Shape* shape) const
    {
        return !shape ||
               (rect == shape->m_rect && textRect == shape->m_textRect && penWidth == shape->m_penWidth &&
                pen == shape->m_penColor && font.IsSameAs(shape->m_font));
    }
};

void DrawAndMarkLayout(Shape& element, wxDC& dc, wxGraphicsContext* gc)
{
    const Cluster* cluster = AsCluster(&element);
    const Layout before(&element);
    std::vector<Layout> members;
    if (cluster)
        for (const Shape* member : cluster->m_shapes)
            members.emplace_back(member);
    element.Draw(dc, gc);
    bool moved = !before.Holds(&element);
    if (cluster)
        for (std::size_t i = 0; i < members.size() && i < cluster->m_shapes.size() && !moved; ++i)
            moved = !members[i].Holds(cluster->m_shapes[i]);
    if (moved)
        element.Revise();
}

template <typename List>
void DrawList(const List& elements, wxDC& dc, wxGraphicsContext* gc, const PaintArea* area)
{
    for (Shape* element : elements)
    {
        if (!element || element->m_isClustered)
            continue; // a member is drawn by its cluster
        if (area && !area->Reaches(*element))
            continue;
        DrawAndMarkLayout(*element, dc, gc);
    }
}

// A printer context clears with an operator that PDF cannot express, which would turn the whole page into
// one picture; a white rectangle over the page is drawn natively instead. It also keeps the PDF writer's
// bookkeeping of the page cheap: with one rectangle covering everything drawn later, each later drawing
// falls inside the area already drawn, where otherwise that area grows by one piece per element.
void CoverPageInWhite(wxDC& dc)
{
    wxCoord width = 0, height = 0;
    dc.GetSize(&width, &height);
    const wxPoint topLeft(dc.DeviceToLogicalX(0), dc.DeviceToLogicalY(0));
    const wxPoint bottomRight(dc.DeviceToLogicalX(width), dc.DeviceToLogicalY(height));
    dc.SetPen(*wxWHITE_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(wxRect(topLeft, bottomRight).Inflate(1));
}

// A settled picture scaled further than this, up or down, shows too little to be worth drawing.
constexpr double kMostInterimScale = 256.0;

using Clock = std::chrono::steady_clock;

// Draws the list's elements from `next` on, in order, until one drawn ends past the deadline; true when the
// list is done.
template <typename List>
bool DrawListFrom(const List& elements, std::size_t& next, wxDC& dc, wxGraphicsContext* gc,
                  const PaintArea& area, Clock::time_point deadline)
{
    // Passing over elements out of view takes time too over a large model: the clock is read every so many.
    constexpr unsigned kPassedBetweenReadings = 256;
    unsigned passed = 0;
    while (next < elements.size())
    {
        Shape* element = elements[next++];
        if (!element || element->m_isClustered || !area.Reaches(*element))
        {
            if (++passed % kPassedBetweenReadings == 0 && Clock::now() >= deadline)
                return next >= elements.size();
            continue;
        }
        DrawAndMarkLayout(*element, dc, gc);
        if (Clock::now() >= deadline)
            return next >= elements.size();
    }
    return true;
}

PictureView CurrentPictureView(const wxScrolledWindow& window)
{
    const wxPoint unit = PixelsPerUnit(window);
    const wxPoint start = window.GetViewStart();
    PictureView view;
    view.zoom = window.GetScaleX();
    view.origin = wxPoint(start.x * unit.x, start.y * unit.y);
    view.size = window.GetClientSize();
    return view;
}

// Copies the parts of area from a whole window picture to target.
void CopyArea(wxDC& target, const wxBitmap& picture, const wxRegion& area)
{
    wxMemoryDC source;
    source.SelectObjectAsSource(picture);
    if (!source.IsOk())
        return;
    const wxRect whole(picture.GetSize());
    for (wxRegionIterator it(area); it; ++it)
    {
        const wxRect part = it.GetRect().Intersect(whole);
        if (!part.IsEmpty())
            target.Blit(part.x, part.y, part.width, part.height, &source, part.x, part.y);
    }
}

// Drawing outlines for the first picture of a model stops after this long: the picture comes at once.
constexpr double kMostOutlineMs = 10.0;

// The outlines of the shapes and clusters in view, one pixel wide in their frame colours, without texts:
// what a model shows before its first exact picture is made.
void DrawOutlines(wxDC& target, const VelunarCanvas& canvas, const PictureView& view)
{
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double, std::milli>(kMostOutlineMs));
    const wxRect window(view.size);
    unsigned count = 0;
    target.SetBrush(*wxTRANSPARENT_BRUSH);
    auto draw = [&](const Shape* element)
    {
        if (!element || IsLine(element) || !element->m_isVisible)
            return true;
        const wxRect& r = element->m_rect;
        const double left = r.x * view.zoom - view.origin.x, top = r.y * view.zoom - view.origin.y;
        const double right = (double(r.x) + r.width) * view.zoom - view.origin.x;
        const double bottom = (double(r.y) + r.height) * view.zoom - view.origin.y;
        if (right < 0 || bottom < 0 || left > view.size.x || top > view.size.y)
            return true;
        const wxRect shown(
            wxPoint(int(std::floor(std::max(left, -2.0))), int(std::floor(std::max(top, -2.0)))),
            wxPoint(int(std::ceil(std::min(right, view.size.x + 2.0))),
                    int(std::ceil(std::min(bottom, view.size.y + 2.0)))));
        target.SetPen(wxPen(element->m_penColor.IsOk() ? element->m_penColor : *wxBLACK, 1));
        target.DrawRectangle(shown.Intersect(wxRect(window).Inflate(2)));
        return ++count % 64 != 0 || Clock::now() < deadline;
    };
    for (const Cluster* cluster : canvas.m_clusters)
        if (!draw(cluster))
            return;
    for (const Shape* shape : canvas.m_shapes)
        if (!draw(shape))
            return;
}

// The picture shown while the exact one is made: the settled picture moved and scaled to the view, over the
// background; without one, the outlines of the elements in view.
void DrawInterim(wxDC& target, const VelunarCanvas& window, const SettledPicture& settled,
                 const PictureView& view)
{
    target.SetBackground(BackgroundBrush(window));
    target.Clear();
    if (!settled.valid || !settled.bitmap.IsOk() || !(settled.view.zoom > 0.0))
    {
        if (view.zoom > 0.0)
            DrawOutlines(target, window, view);
        return;
    }
    const double scale = view.zoom / settled.view.zoom;
    if (!(scale >= 1.0 / kMostInterimScale && scale <= kMostInterimScale))
        return;
    const wxSize size = settled.bitmap.GetSize();
    // A window pixel of the settled picture's view moves to this one of the new view.
    const double x = double(settled.view.origin.x) * scale - double(view.origin.x);
    const double y = double(settled.view.origin.y) * scale - double(view.origin.y);
    const int width = std::max(1, int(std::lround(size.x * scale)));
    const int height = std::max(1, int(std::lround(size.y * scale)));
    const wxRect shown(
        wxPoint(int(std::lround(std::clamp(x, -1e8, 1e8))), int(std::lround(std::clamp(y, -1e8, 1e8)))),
        wxSize(width, height));
    if (!shown.Intersects(wxRect(view.size)))
        return;
    wxMemoryDC source;
    source.SelectObjectAsSource(settled.bitmap);
    if (source.IsOk())
        target.StretchBlit(shown.x, shown.y, shown.width, shown.height, &source, 0, 0, size.x, size.y);
}

} // namespace

bool VelunarCanvas::KeepScrollBarsBesideView()
{
    // The handle of a window with scroll bars is the toolkit's scrolled window around the drawing area.
    GtkWidget* handle = GetHandle();
    if (!handle || !GTK_IS_SCROLLED_WINDOW(handle))
        return false;
    GtkScrolledWindow* scrolled = GTK_SCROLLED_WINDOW(handle);
    gtk_scrolled_window_set_overlay_scrolling(scrolled, FALSE);
    return !gtk_scrolled_window_get_overlay_scrolling(scrolled);
}

void VelunarCanvas::SetZoom(double zoom)
{
    m_zoom = SaneZoom(zoom);
    SetScale(m_zoom, m_zoom);
}

void VelunarCanvas::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    m_repaintArea.Clear();
    ShowPicture(dc, GetUpdateRegion());
}

void VelunarCanvas::PaintTo(wxDC& dc)
{
    PaintTo(dc, wxRect(wxPoint(0, 0), dc.GetSize()));
}

void VelunarCanvas::PaintTo(wxDC& dc, const wxRect& windowArea)
{
    PaintTo(dc, wxRegion(windowArea));
}

void VelunarCanvas::Refresh(bool eraseBackground, const wxRect* rect)
{
    const wxRect client(wxPoint(0, 0), GetClientSize());
    const wxRect area = rect ? rect->Intersect(client) : client;
    if (!area.IsEmpty())
        m_repaintArea.Union(area);
    // What changed is not in the picture being made, nor in the one just made.
    if (m_making.active)
        m_making.restart = true;
    m_settled.showNext = false;
    wxScrolledWindow::Refresh(eraseBackground, rect);
}

void VelunarCanvas::ScrollWindow(int dx, int dy, const wxRect* rect)
{
    // The toolkit moves no pixels: scrolling invalidates the whole window.
    const wxRect client(wxPoint(0, 0), GetClientSize());
    if (!client.IsEmpty())
        m_repaintArea.Union(client);
    wxScrolledWindow::ScrollWindow(dx, dy, rect);
}

wxRegion VelunarCanvas::TakeRepaintArea()
{
    wxRegion area = m_repaintArea;
    m_repaintArea.Clear();
    return area;
}

void VelunarCanvas::RefreshElement(const Shape* shape)
{
    if (!shape)
        return;
    const wxRect area = WindowRectOf(*this, PaintExtent::Reach(*shape));
    if (!area.IsEmpty())
        RefreshRect(area, false);
}

void VelunarCanvas::RefreshModelArea(const wxRect& rect)
{
    const wxRect area = WindowRectOf(*this, PaintExtent::FromRect(rect));
    if (!area.IsEmpty())
        RefreshRect(area, false);
}

void VelunarCanvas::RefreshClusterOverlaps()
{
    const PaintExtent::Box view = ModelBoxOf(*this, wxRect(GetClientSize()));
    ShapeList inView;
    for (Cluster* cluster : m_clusters)
    {
        if (!cluster || !PaintExtent::MayReach(*cluster, view))
            continue;
        if (inView.size() == kMostRefreshedElements)
        {
            Refresh();
            return;
        }
        inView.push_back(cluster);
    }
    RefreshElements(inView, false);
}

void VelunarCanvas::RefreshElements(const ShapeList& shapes, bool withArrows)
{
    std::vector<const Shape*> changing;
    for (const Shape* shape : shapes)
    {
        if (!shape)
            continue;
        changing.push_back(shape);
        if (!withArrows)
            continue;
        for (const Arrow* arrow : shape->m_arrows)
            changing.push_back(arrow);
        if (const Cluster* cluster = AsCluster(shape))
            for (const Shape* member : cluster->m_shapes)
                if (member && member != shape)
                    changing.insert(changing.end(), member->m_arrows.begin(), member->m_arrows.end());
    }
    if (changing.size() > kMostRefreshedElements)
    {
        Refresh();
        return;
    }
    std::vector<wxRect> rects;
    for (const Shape* shape : changing)
    {
        const wxRect area = WindowRectOf(*this, PaintExtent::Reach(*shape));
        if (!area.IsEmpty())
            rects.push_back(area);
    }
    RefreshWindowRects(*this, rects);
}

void VelunarCanvas::PaintTo(wxDC& dc, const wxRegion& windowArea)
{
    if (windowArea.IsEmpty())
        return;
    dc.SetBackground(BackgroundBrush(*this));
    dc.Clear();
    DrawView(dc, windowArea);
}

void VelunarCanvas::PaintWindow(wxDC& target, const wxRegion& area)
{
    const wxSize client = GetClientSize();
    if (area.IsEmpty() || client.x < 1 || client.y < 1)
        return;
    const bool zoomChanged = m_zoom != m_paintedZoom;
    m_paintedZoom = m_zoom;
    const wxBrush background = BackgroundBrush(*this);
    if (area.Contains(wxRect(client)) == wxInRegion)
    {
        const auto start = std::chrono::steady_clock::now();
        target.SetBackground(background);
        target.Clear();
        DrawView(target, area);
        if (zoomChanged)
            m_lastZoomPaintMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        return;
    }
    // Drawing clipped to a part of the window rasterises an edge that crosses the clip a little differently
    // from drawing it whole, so the part is drawn unclipped into a window-sized buffer (only elements that
    // reach it, which leaves its pixels as a whole paint makes them) and copied from there.
    if (!m_paintBuffer.IsOk() || m_paintBuffer.GetSize() != client)
        m_paintBuffer = wxBitmap(client, 24);
    wxMemoryDC buffer(m_paintBuffer);
    if (!buffer.IsOk())
        return;
    buffer.SetBackground(background);
    buffer.SetDeviceClippingRegion(area);
    buffer.Clear();
    buffer.DestroyClippingRegion();
    DrawView(buffer, area);
    buffer.SetUserScale(1.0, 1.0);
    buffer.SetDeviceOrigin(0, 0);
    for (wxRegionIterator it(area); it; ++it)
    {
        const wxRect part = it.GetRect().Intersect(wxRect(client));
        if (!part.IsEmpty())
            target.Blit(part.x, part.y, part.width, part.height, &buffer, part.x, part.y);
    }
}

void VelunarCanvas::ShowPicture(wxDC& target, const wxRegion& area)
{
    const wxSize client = GetClientSize();
    if (area.IsEmpty() || client.x < 1 || client.y < 1)
        return;
    const PictureView view = CurrentPictureView(*this);
    const bool showMade = m_settled.showNext;
    m_settled.showNext = false;
    if (showMade && m_settled.valid && m_settled.view == view && !m_making.active)
    {
        CopyArea(target, m_settled.bitmap, area);
        return;
    }
    if (m_making.active && !m_making.restart && m_making.view == view)
    {
        // The window shows again what it showed: the picture is still being made.
        DrawInterim(target, *this, m_settled, view);
        return;
    }
    const bool viewMoved = !m_settled.valid || m_settled.view != view;
    const std::size_t elements = m_shapes.size() + m_clusters.size() + m_arrows.size();
    if ((viewMoved || m_making.active) && elements >= m_slicedPictureFrom)
    {
        m_making = PictureInMaking();
        m_making.active = true;
        m_making.view = view;
        m_making.bitmap = wxBitmap(client, 24);
        DrawInterim(target, *this, m_settled, view);
        return;
    }
    m_making = PictureInMaking();
    if (elements == 0 && !DrawsGesturePreview())
    {
        // Nothing but the background to show (a new page, the window's first picture): it goes straight onto
        // the window, without a window-sized picture made and copied for it. The picture kept no longer
        // shows the window.
        const auto start = std::chrono::steady_clock::now();
        target.SetBackground(BackgroundBrush(*this));
        target.Clear();
        if (m_zoom != m_paintedZoom)
            m_lastZoomPaintMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        m_paintedZoom = m_zoom;
        m_settled.valid = false;
        return;
    }
    if (!m_settled.bitmap.IsOk() || m_settled.bitmap.GetSize() != client)
    {
        m_settled.bitmap = wxBitmap(client, 24);
        m_settled.valid = false;
    }
    {
        wxMemoryDC picture(m_settled.bitmap);
        if (!picture.IsOk())
            return;
        PaintWindow(picture, area);
    }
    m_settled.valid = area.Contains(wxRect(client)) == wxInRegion || (m_settled.valid && !viewMoved);
    m_settled.view = view;
    CopyArea(target, m_settled.bitmap, area);
}

bool VelunarCanvas::MakePictureSlice()
{
    if (!m_making.active)
        return false;
    const PictureView view = CurrentPictureView(*this);
    if (view.size.x < 1 || view.size.y < 1)
    {
        m_making = PictureInMaking();
        return false;
    }
    if (m_making.restart || m_making.view != view)
    {
        // The window asked for a repaint since: the picture starts again for the view it shows now.
        m_making = PictureInMaking();
        m_making.active = true;
        m_making.view = view;
        m_making.bitmap = wxBitmap(view.size, 24);
    }
    const auto start = Clock::now();
    const auto deadline =
        start + std::chrono::duration_cast<Clock::duration>(
                    std::chrono::duration<double, std::milli>(std::max(0.0, m_pictureSliceMs)));
    if (!m_making.drawing)
    {
        // Preparing moves the DC's origin by the scroll offset from where it is: once for each DC.
        auto drawing = std::make_unique<PictureDrawing>();
        drawing->dc = std::make_unique<wxMemoryDC>(m_making.bitmap);
        if (drawing->dc->IsOk())
        {
            drawing->dc->SetBackground(BackgroundBrush(*this));
            drawing->dc->Clear();
            PrepareDC(*drawing->dc);
            DrawGesturePreview(*drawing->dc);
            drawing->gc.reset(wxGraphicsContext::CreateFromUnknownDC(*drawing->dc));
        }
        if (!drawing->gc)
        {
            m_making = PictureInMaking();
            return false;
        }
        m_making.drawing = std::move(drawing);
    }
    wxDC& dc = *m_making.drawing->dc;
    wxGraphicsContext* gc = m_making.drawing->gc.get();
    const PaintArea area = PaintAreaOf(*this, wxRegion(wxRect(view.size)));
    while (m_making.list < 3)
    {
        const int list = m_making.list;
        const bool shapes = m_shapesOnTop ? list == 1 : list == 0;
        bool done = false;
        if (list == 2)
            done = DrawListFrom(m_arrows, m_making.next, dc, gc, area, deadline);
        else if (shapes)
            done = DrawListFrom(m_shapes, m_making.next, dc, gc, area, deadline);
        else
            done = DrawListFrom(m_clusters, m_making.next, dc, gc, area, deadline);
        if (!done)
            break;
        ++m_making.list;
        m_making.next = 0;
    }
    m_making.workMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (m_making.list < 3)
        return true;

    // Whole: it is the window's settled picture now, once its DC lets it go.
    m_making.drawing.reset();
    if (m_making.view.zoom != m_paintedZoom)
        m_lastZoomPaintMs = m_making.workMs;
    m_paintedZoom = m_making.view.zoom;
    m_settled.bitmap = m_making.bitmap;
    m_settled.view = m_making.view;
    m_settled.valid = true;
    m_making = PictureInMaking();
    Refresh(false);
    m_settled.showNext = true;
    return false;
}

void VelunarCanvas::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    // The picture first, a slice each time; input meanwhile finds elements by a pass over the lists while
    // the index has not taken them.
    if (m_making.active)
    {
        MakePictureSlice();
        event.RequestMore();
        return;
    }
    if (MakeIndexSlice())
    {
        event.RequestMore();
        return;
    }
    // Then the element states of the first moment, so that the first operation need not freeze them all.
    if (MakeMomentSlice())
        event.RequestMore();
}

void VelunarCanvas::DrawView(wxDC& dc, const wxRegion& windowArea)
{
    PrepareDC(dc);
    DrawGesturePreview(dc);

    wxGraphicsContext* gc = wxGraphicsContext::CreateFromUnknownDC(dc);
    if (!gc)
        return;

    // The repainted window area in model coordinates.
    PaintArea area = PaintAreaOf(*this, windowArea);

    // Only the elements whose boxes meet the area, in the order of the lists; each is still asked whether it
    // reaches the area.
    SpatialIndex::Found near;
    FindNear(area.bounds, near);
    if (m_shapesOnTop)
    {
        DrawList(near.clusters, dc, gc, &area);
        DrawList(near.shapes, dc, gc, &area);
    }
    else
    {
        DrawList(near.shapes, dc, gc, &area);
        DrawList(near.clusters, dc, gc, &area);
    }
    DrawList(near.arrows, dc, gc, &area);
    delete gc;
}

bool VelunarCanvas::DrawsGesturePreview() const
{
    return m_gesture == Gesture::RubberBand || m_gesture == Gesture::FreeLine ||
           m_gesture == Gesture::Connector;
}

void VelunarCanvas::DrawGesturePreview(wxDC& dc)
{
    // Painting only reads the gesture: the motion that moved the pointer decided every point drawn here.
    if (m_gesture == Gesture::RubberBand)
    {
        dc.SetPen(wxPen(*wxBLUE, 4, wxPENSTYLE_DOT));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        const int x = std::min(m_startPoint.x, m_lastPoint.x), y = std::min(m_startPoint.y, m_lastPoint.y);
        const int w = std::abs(m_lastPoint.x - m_startPoint.x) + 1,
                  h = std::abs(m_lastPoint.y - m_startPoint.y) + 1;
        dc.DrawRectangle(x, y, w, h);
    }

    if (m_gesture == Gesture::FreeLine || m_gesture == Gesture::Connector)
    {
        dc.SetPen(wxPen(*wxBLUE, 4, wxPENSTYLE_DOT));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawLine(m_startPoint, m_lastPoint);
    }
}

void VelunarCanvas::DrawShapes(wxDC& dc, wxGraphicsContext* gc)
{
    DrawList(m_shapes, dc, gc, nullptr);
}

void VelunarCanvas::DrawClusters(wxDC& dc, wxGraphicsContext* gc)
{
    DrawList(m_clusters, dc, gc, nullptr);
}

void VelunarCanvas::DrawModel(wxDC* dc, const wxRect& rect)
{
    if (!dc || !dc->IsOk())
        return;
    if (dc->IsKindOf(wxCLASSINFO(wxPrinterDC)))
    {
        CoverPageInWhite(*dc);
    }
    else
    {
        dc->SetBackground(*wxWHITE_BRUSH);
        dc->Clear();
    }
    // A collapsed element still has a place and a title; a zero-size rectangle counts as its one pixel.
    const PaintExtent::Box page = PaintExtent::FromRect(rect);
    auto meets = [&page](const Shape& element)
    {
        if (PaintExtent::FromRect(element.m_rect).Meets(page))
            return true;
        // A line's rectangle stays where the line was made; its ends say where it is now.
        return IsLine(&element) && PaintExtent::Outline(element).Meets(page);
    };
    for (Cluster* cluster : m_clusters)
        if (cluster && cluster->m_isVisible && meets(*cluster))
            cluster->DrawPlain(*dc);
    for (Shape* shape : m_shapes)
        if (shape && !shape->m_isClustered && shape->m_isVisible && meets(*shape))
            shape->DrawPlain(*dc);
    for (Arrow* arrow : m_arrows)
        if (arrow && arrow->m_isVisible && !arrow->m_isHidden)
            arrow->DrawPlain(*dc);
}

void VelunarCanvas::ZoomInSmooth()
{
    if (m_timer.IsRunning() || m_zoom >= kSmoothZoomInLimit)
        return;
    m_zoomAnchor = ScreenToClient(InputState::GetMousePosition());
    // Every step aims at this point: the view moves in whole scroll units, and measuring from the view each
    // step reached would add up their rounding.
    m_zoomAnchorModel = ModelPointUnder(*this, m_zoomAnchor, m_zoom);
    m_animSteps = kSmoothZoomSteps;
    m_animStep = 0;
    m_zoomStart = m_zoom;
    m_zoomTarget = m_zoom * kZoomStep;
    m_isFitting = false;
    m_animClock.Start();
    m_timer.Start(kSmoothZoomIntervalMs, wxTIMER_CONTINUOUS);
}

void VelunarCanvas::ZoomOutSmooth()
{
    if (m_timer.IsRunning() || m_zoom <= kSmoothZoomOutLimit)
        return;
    m_zoomAnchor = ScreenToClient(InputState::GetMousePosition());
    // Every step aims at this point: the view moves in whole scroll units, and measuring from the view each
    // step reached would add up their rounding.
    m_zoomAnchorModel = ModelPointUnder(*this, m_zoomAnchor, m_zoom);
    m_animSteps = kSmoothZoomSteps;
    m_animStep = 0;
    m_zoomStart = m_zoom;
    m_zoomTarget = m_zoom / kZoomStep;
    m_isFitting = false;
    m_animClock.Start();
    m_timer.Start(kSmoothZoomIntervalMs, wxTIMER_CONTINUOUS);
}

void VelunarCanvas::OnTimer(wxTimerEvent&)
{
    if (m_animSteps < 1 || m_animStep >= m_animSteps)
    {
        // A tick queued before the animation ended, or an animation with nothing to do.
        m_timer.Stop();
        m_isFitting = false;
        return;
    }
    // Every tick takes a step; when paints have made the ticks late, it goes on to the step due by now, so
    // that slow paints shorten the animation by steps instead of stretching it, and it ends on time.
    const int interval = m_isFitting ? kFitIntervalMs : kSmoothZoomIntervalMs;
    const long due = m_animClock.Time() / interval;
    m_animStep = int(std::clamp<long>(due - 1, m_animStep, m_animSteps - 1));
    // A model whose paint at a new zoom outlasts the whole animation would show one step at most, at the
    // cost of laying out every text for a zoom passed through: the animation goes to its target at once.
    if (m_lastZoomPaintMs >= double(m_animSteps) * interval)
        m_animStep = m_animSteps - 1;
    const double z = m_zoomStart + double(m_animStep + 1) / m_animSteps * (m_zoomTarget - m_zoomStart);
    SetZoom(z);
    if (m_isFitting)
    {
        const double t = double(m_animStep + 1) / m_animSteps;
        ScrollInside(*this, wxPoint(TruncToInt(std::lround(m_fitStartScroll.x +
                                                           t * (m_fitTargetScroll.x - m_fitStartScroll.x))),
                                    TruncToInt(std::lround(m_fitStartScroll.y +
                                                           t * (m_fitTargetScroll.y - m_fitStartScroll.y)))));
    }
    else
    {
        ScrollInside(*this, ViewStartHolding(*this, m_zoomAnchor, m_zoomAnchorModel, m_zoom));
    }
    ShowZoomText();
    Refresh();
    ++m_animStep;
    if (m_animStep >= m_animSteps)
    {
        SetZoom(m_zoomTarget);
        if (m_isFitting)
            ScrollInside(*this, m_fitTargetScroll);
        m_isFitting = false;
        m_timer.Stop();
    }
}

void VelunarCanvas::ZoomInAtMouse()
{
    const wxPoint mouse = ScreenToClient(InputState::GetMousePosition());
    const wxRealPoint model = ModelPointUnder(*this, mouse, m_zoom);
    SetZoom(m_zoom * kZoomStep);
    ScrollInside(*this, ViewStartHolding(*this, mouse, model, m_zoom));
    ShowZoomText();
    Refresh();
}

void VelunarCanvas::ZoomOutAtMouse()
{
    const wxPoint mouse = ScreenToClient(InputState::GetMousePosition());
    const wxRealPoint model = ModelPointUnder(*this, mouse, m_zoom);
    SetZoom(m_zoom / kZoomStep);
    ScrollInside(*this, ViewStartHolding(*this, mouse, model, m_zoom));
    ShowZoomText();
    Refresh();
}

wxRect VelunarCanvas::GetModelBounds() const
{
    wxRect bounds;
    bool any = false;
    auto take = [&](const Shape* element)
    {
        // Lines keep a rectangle from where they were made, which says nothing of where they are.
        if (!element || IsLine(element))
            return;
        if (any)
            bounds.Union(element->m_rect);
        else
            bounds = element->m_rect;
        any = true;
    };
    for (const Shape* shape : m_shapes)
        take(shape);
    for (const Cluster* cluster : m_clusters)
        take(cluster);
    return bounds;
}

void VelunarCanvas::ZoomToFit()
{
    if (m_shapes.empty() && m_clusters.empty())
        return;
    const wxSize client = GetClientSize();
    if (client.x < 1 || client.y < 1)
        return;
    const wxRect b = GetModelBounds();
    const int mx = int(b.width * kFitMargin), my = int(b.height * kFitMargin);
    const long long width = (long long)b.width + 2 * mx, height = (long long)b.height + 2 * my;
    if (width < 1 && height < 1)
        return;

    double target = std::numeric_limits<double>::infinity();
    if (width >= 1)
        target = std::min(target, double(client.x) / double(width));
    if (height >= 1)
        target = std::min(target, double(client.y) / double(height));
    // The scroll bars reach only the virtual area, whatever the zoom: zoom no further than keeps the far
    // edges of the model inside it, or the fitted model could not be brought into view.
    const wxSize virt = GetVirtualSize();
    const long long right = (long long)b.x - mx + width, bottom = (long long)b.y - my + height;
    if (right > 0)
        target = std::min(target, double(virt.x) / double(right));
    if (bottom > 0)
        target = std::min(target, double(virt.y) / double(bottom));
    target = SaneZoom(target);

    m_zoomTarget = target;
    m_zoomStart = m_zoom;
    m_fitStartScroll = GetViewStart();
    const wxPoint unit = PixelsPerUnit(*this);
    const double centreX = double((long long)b.x - mx + width / 2);
    const double centreY = double((long long)b.y - my + height / 2);
    const wxPoint last = LastViewStart(*this);
    const double startX = std::floor((centreX * target - client.x / 2.0) / unit.x);
    const double startY = std::floor((centreY * target - client.y / 2.0) / unit.y);
    m_fitTargetScroll.x = int(std::clamp(startX, 0.0, double(std::max(last.x, 0))));
    m_fitTargetScroll.y = int(std::clamp(startY, 0.0, double(std::max(last.y, 0))));
    m_animSteps = kFitSteps;
    m_animStep = 0;
    m_isFitting = true;
    m_animClock.Start();
    m_timer.Start(kFitIntervalMs, wxTIMER_CONTINUOUS);
}

void VelunarCanvas::UpdateZoomStatus()
{
    SetTool(m_tool);
    ShowZoomText();
}

void VelunarCanvas::OnSetFocus(wxFocusEvent& event)
{
    if (m_frame)
    {
        m_frame->CanvasFocused(this);
        ShowZoomText();
    }
    event.Skip();
}

void VelunarCanvas::SetShowIcons(bool show)
{
    m_showIcons = show;
    for (Shape* shape : m_shapes)
        if (shape)
            shape->m_showIcons = show;
    for (Cluster* cluster : m_clusters)
    {
        if (!cluster)
            continue;
        for (Shape* member : cluster->m_shapes)
            if (member)
                member->m_showIcons = show;
    }
    MarkAllChanged();
}

void VelunarCanvas::UngroupSelection()
{
    Refresh();
}

void VelunarCanvas::PanView(const wxPoint& windowPoint)
{
    int ux = 0, uy = 0;
    GetScrollPixelsPerUnit(&ux, &uy);
    wxPoint d = windowPoint - m_panStartMouse;
    if (ux < 1)
        ux = 1;
    else
        d.x /= ux;
    if (uy < 1)
        uy = 1;
    else
        d.y /= uy;
    ScrollInside(*this, m_panStartScroll - d);
    Refresh(false);
}

void VelunarCanvas::DeviceToLogical(wxPoint& pt)
{
    wxClientDC dc(this);
    PrepareDC(dc);
    pt = dc.DeviceToLogical(pt.x, pt.y);
}

void VelunarCanvas::LogicalToDevice(wxPoint& pt)
{
    wxClientDC dc(this);
    PrepareDC(dc);
    pt = dc.LogicalToDevice(pt.x, pt.y);
}

void VelunarCanvas::DeviceToLogical(wxRect& rect)
{
    wxPoint topLeft = rect.GetTopLeft();
    wxPoint bottomRight(rect.x + rect.width - 1, rect.y + rect.height - 1);
    DeviceToLogical(topLeft);
    DeviceToLogical(bottomRight);
    rect = wxRect(topLeft.x, topLeft.y, bottomRight.x - topLeft.x + 1, bottomRight.y - topLeft.y + 1);
}

void VelunarCanvas::LogicalToDevice(wxRect& rect)
{
    wxPoint topLeft = rect.GetTopLeft();
    wxPoint bottomRight(rect.x + rect.width - 1, rect.y + rect.height - 1);
    LogicalToDevice(topLeft);
    LogicalToDevice(bottomRight);
    rect = wxRect(topLeft.x, topLeft.y, bottomRight.x - topLeft.x + 1, bottomRight.y - topLeft.y + 1);
}

wxRect VelunarCanvas::ModelToScreenRect(const wxRect& rect)
{
    const wxPoint p1 = CalcScrolledPosition(rect.GetTopLeft());
    const wxPoint p2 = CalcScrolledPosition(wxPoint(rect.x + rect.width, rect.y + rect.height));
    const int x1 = TruncToInt(p1.x * m_zoom), y1 = TruncToInt(p1.y * m_zoom);
    const int x2 = TruncToInt(p2.x * m_zoom), y2 = TruncToInt(p2.y * m_zoom);
    return wxRect(x1, y1, x2 - x1, y2 - y1);
}
