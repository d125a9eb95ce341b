// One element as a moment keeps it: a small header and the element's plain fields as bytes after it, in a
// single block counted by the moments that hold it.
#pragma once

#include "shapes/ElementClass.h"

#include <wx/colour.h>
#include <wx/font.h>

#include <cstdint>
#include <memory>
#include <vector>

class Shape;

namespace undo
{

class StateRef;

// The kinds a state can rebuild from its fields. Anything else is kept as a frozen clone.
enum StateKind : std::uint8_t
{
    kRectangle = std::uint8_t(ElementClass::Rectangle),
    kHex = std::uint8_t(ElementClass::Hex),
    kCircle = std::uint8_t(ElementClass::Circle),
    kTitle = std::uint8_t(ElementClass::Title),
    kLine = std::uint8_t(ElementClass::Line),
    kArrow = std::uint8_t(ElementClass::Arrow),
    kCluster = std::uint8_t(ElementClass::Cluster),
    kOther = std::uint8_t(ElementClass::Other)
};

StateKind KindOf(const Shape& shape);
// Whether an element of that kind is an arrow or a cluster, a class made elsewhere from one included.
bool IsArrow(const Shape& shape, StateKind kind);
bool IsCluster(const Shape& shape, StateKind kind);

// Every count changes on the GUI thread only.
struct ElementState
{
    std::uint32_t refs = 0;
    std::uint32_t size = 0; // of the bytes that follow
    StateKind kind = kOther;
    // The toolkit's objects are shared with the element, not copied (see SharedObjects).
    wxColour fill;
    wxColour pen;
    wxColour text;
    wxFont font;
    // A cluster's members, in order.
    std::unique_ptr<std::vector<StateRef>> members;
    // An element of a kind that cannot be rebuilt from its fields, attached to nothing.
    std::unique_ptr<Shape> other;

    const std::uint8_t* Bytes() const { return reinterpret_cast<const std::uint8_t*>(this + 1); }

    // A state of no kind yet whose bytes are a copy of `bytes`, held by nobody.
    static ElementState* Make(const std::vector<std::uint8_t>& bytes);
    static void Free(ElementState* state);
};

static_assert(sizeof(ElementState) % alignof(std::uint32_t) == 0, "the bytes follow the header at once");

} // namespace undo
