#include "canvas/PaintExtent.h"

#include "shapes/Arrow.h"
#include "shapes/Cluster.h"
#include "shapes/ElementClass.h"
#include "shapes/Line.h"
#include "shapes/Shape.h"
#include "shapes/TextBounds.h"

#include <wx/font.h>

namespace
{

// The font the element's text is drawn in.
wxFont TextFont(const Shape& shape)
{
    wxFont font = shape.m_font.IsOk() ? shape.m_font : *wxSWISS_FONT;
    font.SetPointSize(shape.TextPointSize());
    return font;
}

PaintExtent::Box TextOf(const Shape& shape)
{
    if (shape.m_text.empty())
        return PaintExtent::Box();
    const TextBounds bounds = TextBounds::IsMeasurable(shape.m_text)
                                  ? TextBounds::Measured(shape.m_text, TextFont(shape))
                                  : TextBounds::Counted(shape.m_text, shape.TextPointSize());
    return shape.TextReach(bounds.AtZoom(shape.GetDrawingZoom()));
}

// A point every drawing of the line or arrow paints over, whatever its style: its start, or its tail's
// circle.
bool PathStartsIn(const Shape& shape, ElementClass kind, const PaintExtent::Box& area)
{
    const wxPoint p = kind == ElementClass::Line ? static_cast<const Line&>(shape).m_start
                                                 : static_cast<const Arrow&>(shape).m_tailPt;
    return p.x >= area.left && p.x <= area.right && p.y >= area.top && p.y <= area.bottom;
}

} // namespace

PaintExtent::Box PaintExtent::FromRect(const wxRect& rect)
{
    return ReachBox::FromRect(rect);
}

PaintExtent::Box PaintExtent::Outline(const Shape& shape)
{
    return shape.OutlineReach();
}

PaintExtent::Box PaintExtent::Text(const Shape& shape)
{
    return TextOf(shape);
}

PaintExtent::Box PaintExtent::Reach(const Shape& shape)
{
    Box reach = Outline(shape);
    reach.Add(Text(shape));
    if (const Cluster* cluster = AsCluster(&shape))
        for (const Shape* member : cluster->m_shapes)
            if (member && member != &shape)
                reach.Add(Text(*member));
    return reach;
}

PaintExtent::Box PaintExtent::Rough(const Shape& shape)
{
    return shape.RoughReach(true);
}

bool PaintExtent::MayReach(const Shape& shape, const Box& area)
{
    const ElementClass kind = ClassOf(shape);
    // Most elements of a view lie in it, and saying yes for one that paints nothing there only costs its
    // drawing: the element's own rectangle or the start of its path settles those first.
    if (kind == ElementClass::Line || kind == ElementClass::Arrow ? PathStartsIn(shape, kind, area)
                                                                  : FromRect(shape.m_rect).Meets(area))
        return true;
    // Then the rough reaches, which measure no text: the one from the text's length first, as it passes over
    // the many elements far from the area soonest.
    if (!shape.RoughReach(false).Meets(area) || !shape.RoughReach(true).Meets(area))
        return false;

    if (shape.OutlineReach().Meets(area))
        return true;
    if (!shape.m_text.empty() && TextOf(shape).Meets(area))
        return true;
    if (kind == ElementClass::Cluster)
    {
        for (const Shape* member : static_cast<const Cluster&>(shape).m_shapes)
            if (member && member != &shape && !member->m_text.empty() && MayReach(*member, area))
                return true;
    }
    return false;
}

void PaintExtent::ClearCache()
{
    TextBounds::ClearCache();
}
