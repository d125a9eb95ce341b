// A rectangle in model coordinates that holds what a drawing reaches, in 64 bits: coordinates read from a
// file plus a text's reach may overflow an int. Edges are inclusive; a box whose right lies left of its left
// (or bottom above its top) holds nothing.
#pragma once

#include <wx/gdicmn.h>

#include <cstddef>

struct ReachBox
{
    long long left = 0;
    long long top = 0;
    long long right = -1;
    long long bottom = -1;

    bool IsEmpty() const { return right < left || bottom < top; }
    bool Meets(const ReachBox& other) const
    {
        return left <= other.right && other.left <= right && top <= other.bottom && other.top <= bottom;
    }
    void Add(const ReachBox& other);
    void Inflate(long long by);

    // Drawn from x to x + width whichever the sign of the width (a file can hold a negative one), and a
    // rectangle of no width or height still paints its frame, a line or a point.
    static ReachBox FromRect(const wxRect& rect);
    static ReachBox Around(long long x, long long y, long long halfWidth, long long halfHeight);
    static ReachBox OfPoints(const wxPoint* points, std::size_t count);
};
