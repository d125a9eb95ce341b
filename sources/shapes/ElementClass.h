// The class an element is an object of, which decides how it is drawn and kept: its kind name is only what
// the file calls it, so one look at its type settles it instead of comparing names.
#pragma once

#include <cstdint>

class Arrow;
class Cluster;
class Hex;
class Line;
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

// The one way to ask what an element is; each takes null too (false, or null).
//
// Clusters, arrows, lines and hexagons are known by their class (or one derived from it), which always goes
// with the kind names "CLUSTER", "ARROW" and "LINE". A title is known by its kind name: a title
// kept in a cluster is read back from a file as a plain element named "TITLE", and stays a title for the
// program. Pointy and flat hexagons are one class, told apart by their names "HEX" and "FLATHEX".
bool IsCluster(const Shape* shape);
bool IsArrow(const Shape* shape);
bool IsLine(const Shape* shape);
bool IsTitle(const Shape* shape);

Cluster* AsCluster(Shape* shape);
const Cluster* AsCluster(const Shape* shape);
Arrow* AsArrow(Shape* shape);
Line* AsLine(Shape* shape);
const Line* AsLine(const Shape* shape);
const Hex* AsHex(const Shape* shape);
