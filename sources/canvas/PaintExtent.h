// How far an element's on-screen drawing can reach, so that painting can pass over elements that cannot touch
// the part of the window being repainted without changing the picture.
#pragma once

#include <wx/gdicmn.h>

class Shape;

class PaintExtent
{
public:
    // A rectangle in model coordinates held in 64 bits: coordinates read from a file plus a text's reach may
    // overflow an int. Edges are inclusive.
    struct Box
    {
        long long left = 0;
        long long top = 0;
        long long right = -1;
        long long bottom = -1;

        bool Meets(const Box& other) const
        {
            return left <= other.right && other.left <= right && top <= other.bottom && other.top <= bottom;
        }
        void Add(const Box& other);
        void Inflate(long long by);
    };

    static Box FromRect(const wxRect& rect);

    // Whether anything the element's Draw (with its members, for a cluster) paints can fall inside area.
    // Never false for an element that would paint there; may be true for one that would not.
    static bool MayReach(const Shape& shape, const Box& area);

    // The reach of the element's outline, pen and icons, without its text.
    static Box Outline(const Shape& shape);

    // The reach of the element's text, measured; empty when it has none.
    static Box Text(const Shape& shape);

    // A box holding both of the above, and those of a cluster's members, worked out without measuring any
    // text.
    static Box Rough(const Shape& shape);

    // Forgets the measured texts (they are kept by content, so this only frees memory).
    static void ClearCache();
};
