// The class an element is an object of, which decides how it is drawn and kept: its kind name is only what
// the file calls it, so one look at its type settles it instead of comparing names.
#pragma once

#include <cstdint>

class Shape;

enum class ElementClass : std::uint8_t
{
    Rectangle, // a plain Shape, rectangle or rounded rectangle by its style
    Hex,
    Circle,
    Title,
    Line,
    Arrow,
    Cluster,
    Other // a class made elsewhere from one of these
};

ElementClass ClassOf(const Shape& shape);
