/*
 * Grows and builds the inclusive 64-bit boxes of ReachBox.h. Add merges another box into this one;
 * Inflate moves every edge outward; FromRect, Around and OfPoints build boxes from a rectangle, a
 * centre with half sizes, or a point list. OfPoints makes its box by adding a one-point box for
 * each point.
 */
#include "shapes/ReachBox.h"

#include <algorithm>

void ReachBox::Add(const ReachBox& other)
{
    // An empty box adds nothing. An empty receiver takes the other box whole, because min and max
    // against the default right -1 and bottom -1 would pull in the origin.
    if (other.IsEmpty())
        return;
    if (IsEmpty())
    {
        *this = other;
        return;
    }
    left = std::min(left, other.left);
    top = std::min(top, other.top);
    right = std::max(right, other.right);
    bottom = std::max(bottom, other.bottom);
}

void ReachBox::Inflate(long long by)
{
    // An empty box stays empty. A negative amount shrinks the box and can empty it.
    if (IsEmpty())
        return;
    left -= by;
    top -= by;
    right += by;
    bottom += by;
}

ReachBox ReachBox::FromRect(const wxRect& rect)
{
    // x 10 with width -4 gives left 6 and right 10. Width 0 gives left = right = 10, which is one
    // column and not empty.
    const long long x1 = rect.x, x2 = (long long)rect.x + rect.width;
    const long long y1 = rect.y, y2 = (long long)rect.y + rect.height;
    return ReachBox{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

ReachBox ReachBox::Around(long long x, long long y, long long halfWidth, long long halfHeight)
{
    return ReachBox{x - halfWidth, y - halfHeight, x + halfWidth, y + halfHeight};
}

ReachBox ReachBox::OfPoints(const wxPoint* points, std::size_t count)
{
    // With no points, the default empty box is returned.
    ReachBox box;
    for (std::size_t i = 0; i < count; ++i)
        box.Add(ReachBox{points[i].x, points[i].y, points[i].x, points[i].y});
    return box;
}
