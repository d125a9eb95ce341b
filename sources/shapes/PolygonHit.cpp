#include "shapes/PolygonHit.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace
{

// A polygon region on GTK 3 is the polygon filled without anti-aliasing into a one-bit image of its bounding
// box. That rasteriser works in 24.8 fixed point: row y is sampled at y + 127/256, an edge's crossing is
// floored to 1/256 and biased by 127/256, and a row's pixels run from the floor of one crossing up to, not
// including, the floor of the next; a gap of one pixel between two runs is filled. The rule was matched to
// the real regions pixel for pixel, ties on slanted edges included.
constexpr std::int64_t kOne = 256;
constexpr std::int64_t kSampleY = 127;
constexpr std::int64_t kBiasX = 127;
// Above this extent the toolkit's image cannot be made.
constexpr std::int64_t kMaxExtent = 32767;
// Crossings on one row of a polygon; the element polygons have at most 32 edges.
constexpr size_t kMaxEdges = 64;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if (a % b != 0 && ((a < 0) != (b < 0)))
        --q;
    return q;
}

} // namespace

bool PolygonHit::Answers(const wxPoint* points, size_t count)
{
    if (!points || count < 3 || count > kMaxEdges)
        return false;
    std::int64_t minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
    for (size_t k = 1; k < count; ++k)
    {
        minX = std::min<std::int64_t>(minX, points[k].x);
        maxX = std::max<std::int64_t>(maxX, points[k].x);
        minY = std::min<std::int64_t>(minY, points[k].y);
        maxY = std::max<std::int64_t>(maxY, points[k].y);
    }
    return maxX - minX + 1 <= kMaxExtent && maxY - minY + 1 <= kMaxExtent;
}

bool PolygonHit::Contains(const wxPoint* points, size_t count, const wxPoint& pt)
{
    std::int64_t crossings[kMaxEdges];
    size_t found = 0;
    for (size_t k = 0; k < count && k < kMaxEdges; ++k)
    {
        wxPoint top = points[k];
        wxPoint bottom = points[(k + 1) % count];
        if (top.y == bottom.y)
            continue;
        if (top.y > bottom.y)
            std::swap(top, bottom);
        if (pt.y < top.y || pt.y >= bottom.y)
            continue;
        const std::int64_t dx = std::int64_t(bottom.x) - top.x;
        const std::int64_t dy = std::int64_t(bottom.y) - top.y;
        crossings[found++] =
            kOne * top.x + FloorDiv((kOne * (std::int64_t(pt.y) - top.y) + kSampleY) * dx, dy) + kBiasX;
    }
    std::sort(crossings, crossings + found);
    bool open = false;
    bool started = false;
    std::int64_t runStart = 0;
    for (size_t k = 0; k < found; ++k)
    {
        const std::int64_t x = FloorDiv(crossings[k], kOne);
        open = !open;
        if (open)
        {
            if (!started)
                runStart = x;
            started = true;
            continue;
        }
        // A run that the next one starts at most a pixel after goes on through the gap.
        if (k + 1 < found && FloorDiv(crossings[k + 1], kOne) <= x + 1)
            continue;
        if (pt.x >= runStart && pt.x < x)
            return true;
        started = false;
    }
    return false;
}
