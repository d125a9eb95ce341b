// Painting, zoom and pan of the canvas.
#include "canvas/VelunarCanvas.h"

#include "shapes/ElementClass.h"
#include "shapes/Arrow.h"
#include "shapes/Cluster.h"
#include "canvas/InputState.h"
#include "canvas/OutlinePicture.h"
#include "shapes/Line.h"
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
#include <typeinfo>
#include <utility>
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

// take(list) on the canvas's list that comes list-th (0, 1, 2) in drawing order: the clusters and the shapes,
// the shapes first unless shapes are on top, then the arrows.
template <typename Take>
bool OnListInDrawingOrder(const VelunarCanvas& canvas, int list, bool shapesOnTop, const Take& take)
{
    if (list == 2)
        return take(canvas.m_arrows);
    if (shapesOnTop ? list == 1 : list == 0)
        return take(canvas.m_shapes);
    return take(canvas.m_clusters);
}

// The point of an element its distance from the middle of the view is measured from.
wxRealPoint MiddleOf(Shape& element)
{
    if (const Line* line = AsLine(&element))
        return wxRealPoint((double(line->m_start.x) + line->m_end.x) / 2.0,
                           (double(line->m_start.y) + line->m_end.y) / 2.0);
    if (const Arrow* arrow = AsArrow(&element))
        return wxRealPoint((double(arrow->m_tailPt.x) + arrow->m_headPt.x) / 2.0,
                           (double(arrow->m_tailPt.y) + arrow->m_headPt.y) / 2.0);
    const wxRect& r = element.m_rect;
    return wxRealPoint(r.x + r.width / 2.0, r.y + r.height / 2.0);
}

// Takes the list's elements in view from `next` on into the picture's list of elements to prepare, with
// their squared distances from the model point `middle`, until the deadline; true when the list is done.
template <typename List>
bool FindInView(const List& elements, std::size_t& next, PictureInMaking& making, const PaintArea& area,
                const wxRealPoint& middle, Clock::time_point deadline)
{
    constexpr unsigned kPassedBetweenReadings = 256;
    unsigned passed = 0;
    while (next < elements.size())
    {
        Shape* element = elements[next++];
        if (element && !element->m_isClustered && area.Reaches(*element))
        {
            const wxRealPoint at = MiddleOf(*element);
            const double dx = at.x - middle.x, dy = at.y - middle.y;
            const double distance = dx * dx + dy * dy;
            making.farthest = std::max(making.farthest, distance);
            making.nearest.emplace_back(distance, element);
        }
        if (++passed % kPassedBetweenReadings == 0 && Clock::now() >= deadline)
            return next >= elements.size();
    }
    return true;
}

// Rings of equal area around the middle of the view: each is sorted by distance when the preparation reaches
// it, so that no sort of every element in view holds up one slice.
constexpr std::size_t kDistanceRings = 64;

// Puts the elements found in view in their rings, nearest ring first, in one pass.
void SortIntoRings(PictureInMaking& making)
{
    const double width = making.farthest > 0.0 ? making.farthest / double(kDistanceRings) : 1.0;
    const auto ringOf = [width](double distance)
    { return std::min(kDistanceRings - 1, std::size_t(std::max(0.0, distance / width))); };
    std::vector<std::size_t> ends(kDistanceRings, 0);
    for (const auto& found : making.nearest)
        ++ends[ringOf(found.first)];
    std::size_t end = 0;
    for (std::size_t& ring : ends)
        ring = end += ring;
    std::vector<std::pair<double, Shape*>> sorted(making.nearest.size());
    std::vector<std::size_t> place(kDistanceRings, 0);
    for (std::size_t ring = 1; ring < kDistanceRings; ++ring)
        place[ring] = ends[ring - 1];
    for (const auto& found : making.nearest)
        sorted[place[ringOf(found.first)]++] = found;
    making.nearest.swap(sorted);
    making.ringEnds.swap(ends);
}

// Finds the elements in view and lays out their texts on the scratch DC, nearest the middle of the view
// first, until the deadline; true when every one is laid out.
bool PrepareTexts(PictureInMaking& making, bool shapesOnTop, const VelunarCanvas& canvas,
                  const PaintArea& area, Clock::time_point deadline)
{
    using Stage = PictureInMaking::Stage;
    if (making.stage == Stage::Finding)
    {
        const PictureView& view = making.view;
        const double zoom = view.zoom > 0.0 ? view.zoom : 1.0;
        const wxRealPoint middle((view.origin.x + view.size.x / 2.0) / zoom,
                                 (view.origin.y + view.size.y / 2.0) / zoom);
        while (making.list < 3)
        {
            const bool done = OnListInDrawingOrder(
                canvas, making.list, shapesOnTop,
                [&](const auto& elements)
                { return FindInView(elements, making.next, making, area, middle, deadline); });
            if (!done)
                return false;
            ++making.list;
            making.next = 0;
        }
        SortIntoRings(making);
        making.list = 0;
        making.next = 0;
        making.stage = Stage::Preparing;
        if (Clock::now() >= deadline)
            return false;
    }
    wxDC& dc = *making.drawing->scratchDc;
    wxGraphicsContext* gc = making.drawing->scratchGc.get();
    const auto byDistance = [](const std::pair<double, Shape*>& a, const std::pair<double, Shape*>& b)
    { return a.first < b.first; };
    while (making.prepared < making.nearest.size())
    {
        while (making.ringsSorted < making.ringEnds.size() &&
               (making.ringsSorted == 0 ? 0 : making.ringEnds[making.ringsSorted - 1]) <= making.prepared)
        {
            const std::size_t begin = making.ringsSorted == 0 ? 0 : making.ringEnds[making.ringsSorted - 1];
            std::sort(making.nearest.begin() + std::ptrdiff_t(begin),
                      making.nearest.begin() + std::ptrdiff_t(making.ringEnds[making.ringsSorted]),
                      byDistance);
            ++making.ringsSorted;
        }
        DrawAndMarkLayout(*making.nearest[making.prepared++].second, dc, gc);
        if (Clock::now() >= deadline)
            break;
    }
    if (making.prepared < making.nearest.size())
        return false;
    making.stage = Stage::Drawing;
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

// The colour an element's frame is drawn in, as its exact paint draws it: red when selected, else black, or
// under a gradient fill a darker shade of the fill. A model has few fills: their shades are kept.
class FrameColours
{
public:
    explicit FrameColours(bool solid) : m_solid(solid) {}

    wxColour Of(const Shape& element)
    {
        if (element.m_isSelected)
            return *wxRED;
        if (m_solid || !element.m_fillColor.IsOk())
            return *wxBLACK;
        const wxUint32 fill = element.m_fillColor.GetRGBA();
        for (const auto& kept : m_shades)
            if (kept.first == fill)
                return kept.second;
        const wxColour dark = element.m_fillColor.ChangeLightness(90);
        if (m_shades.size() < kMostKept)
            m_shades.emplace_back(fill, dark);
        return dark;
    }

private:
    static constexpr std::size_t kMostKept = 16;
    bool m_solid;
    std::vector<std::pair<wxUint32, wxColour>> m_shades;
};

// What the outline picture draws of an element, by its class.
enum class OutlineKind
{
    None,
    Box,        // whatever the style
    StyledBox,  // a box for styles 0 and 2 only
    ClusterBox, // a box for the cluster styles that draw an outline
    Line
};

// The kind of outline of an element's class. A model has elements of a few classes, whose kinds are kept:
// telling a class by its type compares type names.
class OutlineKinds
{
public:
    OutlineKind Of(const Shape& element)
    {
        const std::type_info* type = &typeid(element);
        for (const auto& kept : m_kinds)
            if (kept.first == type)
                return kept.second;
        const OutlineKind kind = KindOf(element);
        m_kinds.emplace_back(type, kind);
        return kind;
    }

private:
    static OutlineKind KindOf(const Shape& element)
    {
        switch (ClassOf(element))
        {
        case ElementClass::Rectangle:
            return OutlineKind::StyledBox;
        case ElementClass::Title:
        case ElementClass::Arrow:
            return OutlineKind::None;
        case ElementClass::Cluster:
            return OutlineKind::ClusterBox;
        case ElementClass::Line:
            return OutlineKind::Line;
        default:
            return AsLine(&element) ? OutlineKind::Line : OutlineKind::Box;
        }
    }

    std::vector<std::pair<const std::type_info*, OutlineKind>> m_kinds;
};

PointD ToPointD(const wxPoint& point)
{
    return PointD{double(point.x), double(point.y)};
}

// visit(element) for every element of the list in order. The elements lie all over memory and a large model
// does not fit the processor's caches: without asking for the elements a little ahead, the pass waits on
// memory for each element in turn.
template <typename List, typename Visit> void VisitAhead(const List& elements, const Visit& visit)
{
    constexpr std::size_t kAhead = 12;
    const std::size_t count = elements.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        if (i + kAhead < count)
        {
            const Shape* ahead = elements[i + kAhead];
            __builtin_prefetch(ahead);
            __builtin_prefetch(&ahead->m_fillColor);
        }
        visit(elements[i]);
    }
}

// A settled picture's stand-in made of outlines, for every element in view as the exact paint takes them
// (members with their visible cluster, nothing hidden), one pixel wide, without texts: the box of each shape
// and cluster in its frame colour, a line's or an arrow's path in straight pieces in its colour. What a model
// shows before its first exact picture is made.
void DrawOutlines(wxDC& target, const VelunarCanvas& canvas, const PictureView& view)
{
    OutlinePicture picture(view.size, BackgroundBrush(canvas).GetColour());
    FrameColours frames(canvas.m_solidColor);
    OutlineKinds kinds;
    const double zoom = view.zoom, ox = view.origin.x, oy = view.origin.y;
    const auto x = [zoom, ox](double modelX) { return modelX * zoom - ox; };
    const auto y = [zoom, oy](double modelY) { return modelY * zoom - oy; };
    const auto box = [&](const Shape& element, OutlineKind kind)
    {
        if (!element.m_isVisible)
            return;
        if (kind == OutlineKind::None || kind == OutlineKind::Line ||
            (kind == OutlineKind::StyledBox && element.m_style != 0 && element.m_style != 2) ||
            (kind == OutlineKind::ClusterBox &&
             (element.m_style < CLUSTER_ROUNDEDRECT || element.m_style > CLUSTER_ELLIPSE)))
            return;
        const wxRect& r = element.m_rect;
        picture.Box(x(r.x), y(r.y), x(double(r.x) + r.width), y(double(r.y) + r.height), frames.Of(element));
    };
    const auto shape = [&](const Shape* element)
    {
        if (!element || element->m_isClustered)
            return; // drawn with its cluster
        const OutlineKind kind = kinds.Of(*element);
        if (kind == OutlineKind::Line)
        {
            const Line* line = static_cast<const Line*>(element);
            if (line->m_isVisible)
                picture.Segment(x(line->m_start.x), y(line->m_start.y), x(line->m_end.x), y(line->m_end.y),
                                line->m_isSelected         ? *wxRED
                                : line->m_fillColor.IsOk() ? line->m_fillColor
                                                           : *wxBLACK);
            return;
        }
        box(*element, kind);
    };
    const auto cluster = [&](const Cluster* element)
    {
        if (!element || !element->m_isVisible)
            return;
        box(*element, OutlineKind::ClusterBox);
        for (const Shape* member : element->m_shapes)
            if (member && member->m_isClustered)
                box(*member, kinds.Of(*member));
    };
    if (canvas.m_shapesOnTop)
    {
        VisitAhead(canvas.m_clusters, cluster);
        VisitAhead(canvas.m_shapes, shape);
    }
    else
    {
        VisitAhead(canvas.m_shapes, shape);
        VisitAhead(canvas.m_clusters, cluster);
    }
    VisitAhead(canvas.m_arrows,
               [&](const Arrow* arrow)
               {
                   if (!arrow || !arrow->m_isVisible || arrow->m_isHidden)
                       return;
                   const wxColour colour = arrow->m_isSelected ? *wxRED : *wxBLACK;
                   const auto piece = [&](const PointD& a, const PointD& b)
                   { picture.Segment(x(a.x), y(a.y), x(b.x), y(b.y), colour); };
                   switch (arrow->m_arrowStyle)
                   {
                   case ARROW_STRAIGHT:
                       piece(ToPointD(arrow->m_tailPt), ToPointD(arrow->m_headPt));
                       break;
                   case ARROW_STAIRS:
                       for (int i = 0; i + 1 < 4; ++i)
                           piece(ToPointD(arrow->m_routePts[i]), ToPointD(arrow->m_routePts[i + 1]));
                       break;
                   case ARROW_CURVE_CHORD:
                   case ARROW_CURVE:
                   {
                       // The curve lies inside the triangle of its ends and control point: one out of view
                       // is passed.
                       const PointD k = arrow->QuadControlPointF(Arrow::kCurveOffset);
                       const PointD tail = ToPointD(arrow->m_tailPt), head = ToPointD(arrow->m_headPt);
                       const double left = x(std::min({tail.x, k.x, head.x})),
                                    right = x(std::max({tail.x, k.x, head.x}));
                       const double top = y(std::min({tail.y, k.y, head.y})),
                                    bottom = y(std::max({tail.y, k.y, head.y}));
                       if (right < 0 || bottom < 0 || left > view.size.x || top > view.size.y)
                           break;
                       // The curve the exact paint follows, in pieces of a few pixels: at a low zoom a
                       // curve is a dash.
                       constexpr double kPiecePixels = 4.0;
                       constexpr int kMostPieces = 16;
                       const int pieces =
                           int(std::clamp(std::ceil((right - left + bottom - top) / kPiecePixels), 1.0,
                                          double(kMostPieces)));
                       PointD previous = tail;
                       for (int i = 1; i <= pieces; ++i)
                       {
                           const double t = double(i) / pieces, u = 1.0 - t;
                           const PointD next{u * u * tail.x + 2.0 * u * t * k.x + t * t * head.x,
                                             u * u * tail.y + 2.0 * u * t * k.y + t * t * head.y};
                           piece(previous, next);
                           previous = next;
                       }
                       break;
                   }
                   default:
                       break;
                   }
               });
    picture.DrawOn(target);
}

// The picture shown while the exact one is made: the settled picture moved and scaled to the view, over the
// background; without one, or scaled too far, the outlines of the elements in view.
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
    {
        // Scaled that far the settled picture shows next to nothing: the outlines show the view instead.
        if (view.zoom > 0.0)
            DrawOutlines(target, window, view);
        return;
    }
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
        // The scratch DC measures and lays out texts as the picture's DC does: the same kind of DC at the
        // same depth, prepared the same way.
        drawing->scratchBitmap = wxBitmap(1, 1, 24);
        drawing->scratchDc = std::make_unique<wxMemoryDC>(drawing->scratchBitmap);
        if (drawing->scratchDc->IsOk())
        {
            PrepareDC(*drawing->scratchDc);
            drawing->scratchGc.reset(wxGraphicsContext::CreateFromUnknownDC(*drawing->scratchDc));
        }
        if (!drawing->scratchGc)
            m_making.stage = PictureInMaking::Stage::Drawing;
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
    if (m_making.stage != PictureInMaking::Stage::Drawing)
    {
        const bool prepared = PrepareTexts(m_making, m_shapesOnTop, *this, area, deadline);
        if (!prepared || Clock::now() >= deadline)
        {
            m_making.workMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            return true;
        }
    }
    while (m_making.list < 3)
    {
        const bool done =
            OnListInDrawingOrder(*this, m_making.list, m_shapesOnTop,
                                 [&](const auto& elements)
                                 { return DrawListFrom(elements, m_making.next, dc, gc, area, deadline); });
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

std::vector<const Shape*> VelunarCanvas::PreparedElements() const
{
    std::vector<const Shape*> prepared;
    for (std::size_t i = 0; i < m_making.prepared && i < m_making.nearest.size(); ++i)
        prepared.push_back(m_making.nearest[i].second);
    return prepared;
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
