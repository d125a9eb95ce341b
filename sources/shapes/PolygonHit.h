// Whether a point lies in the region the toolkit makes of a polygon, answered without building the region.
#pragma once

#include <wx/gdicmn.h>

#include <cstddef>

class PolygonHit
{
public:
    // True when the polygon's extent is small enough for Contains to answer for the toolkit's region; a
    // caller falls back to the region otherwise (the toolkit rasterises the polygon into an image of its
    // bounding box, which has a size limit).
    static bool Answers(const wxPoint* points, size_t count);

    // Whether the even-odd region of the polygon (at least three vertices) holds pt, pixel for pixel as the
    // toolkit's polygon region does. Only meaningful when Answers is true.
    static bool Contains(const wxPoint* points, size_t count, const wxPoint& pt);

    // wxRect::Contains, inline: hit tests run it for every element under the pointer's row of the list.
    static bool InRect(const wxRect& r, const wxPoint& pt)
    {
        return pt.x >= r.x && pt.y >= r.y && (long long)pt.y - r.y < r.height &&
               (long long)pt.x - r.x < r.width;
    }
};
