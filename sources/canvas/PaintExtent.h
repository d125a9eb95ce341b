// How far an element's on-screen drawing can reach, so that painting can pass over elements that cannot touch
// the part of the window being repainted without changing the picture: what each kind tells of its own reach
// (Shape::OutlineReach, TextReach and RoughReach), put together in the order that costs least.
#pragma once

#include "shapes/ReachBox.h"

class Shape;

class PaintExtent
{
public:
    // A rectangle in model coordinates; edges are inclusive.
    using Box = ReachBox;

    static Box FromRect(const wxRect& rect);

    // Whether anything the element's Draw (with its members, for a cluster) paints can fall inside area.
    // Never false for an element that would paint there; may be true for one that would not.
    static bool MayReach(const Shape& shape, const Box& area);

    // The reach of the element's outline, pen and icons, without its text.
    static Box Outline(const Shape& shape);

    // The reach of the element's text, measured; empty when it has none.
    static Box Text(const Shape& shape);

    // The reach of everything the element draws: both of the above, and a cluster's members' texts.
    static Box Reach(const Shape& shape);

    // A box holding the outline and the text, and those of a cluster's members, worked out without
    // measuring any text.
    static Box Rough(const Shape& shape);

    // Forgets the measured texts (they are kept by content, so this only frees memory).
    static void ClearCache();
};
