// How a new model is filled with shapes: rows of each kind, the kinds one below the other.
#pragma once

#include <array>

class VelunarCanvas;

namespace new_model_layout
{

// Shapes asked for, by ShapeChoice order: hexagons, flat hexagons, rectangles, rounded rectangles, circles.
using Counts = std::array<int, 5>;

// Adds the shapes to the canvas kind by kind in that order, each kind in rows of at most ten from the top
// left, starting 50 px below the last row of the kind before. A count below 1 places nothing. The canvas's
// adders number the shapes and mark the model modified.
void Fill(VelunarCanvas& canvas, const Counts& counts);

} // namespace new_model_layout
