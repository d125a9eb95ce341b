// The program's own clipboard of element copies, one for the whole process and shared by every canvas.
#pragma once

#include <vector>

class Shape;
class VelunarCanvas;

// Owns its elements: copies that belong to no canvas and point to none (m_canvas is null), so that closing
// the canvas they came from leaves nothing dangling. Never holds an arrow or a null entry. Emptied and its
// elements deleted when the toolkit shuts down, and at the latest when the process exits.
extern std::vector<Shape*> g_shapeClipboard;

// Deletes the clipboard's elements, then stores a copy of each given element that is not an arrow.
void CopyShapesToClipboard(const std::vector<Shape*>& shapes);

// New copies of the clipboard's elements, in clipboard order; the caller owns them.
std::vector<Shape*> CloneClipboardShapes();

// Deletes every clipboard element and empties the clipboard.
void ClearClipboard();

// Makes a copy a free element of canvas (null: of no canvas) with no note window open. A copy of a cluster
// member becomes a free, visible shape; a copied cluster takes its members along, their visibility following
// whether it is expanded.
void AdoptCopy(Shape* copy, VelunarCanvas* canvas);
