// Builds fresh elements of one canvas from element states.
#pragma once

#include "canvas/undo/ElementState.h"

#include <memory>

class Shape;
class VelunarCanvas;

namespace undo
{

class ElementBuilder
{
public:
    explicit ElementBuilder(VelunarCanvas* canvas);
    ~ElementBuilder();
    ElementBuilder(const ElementBuilder&) = delete;
    ElementBuilder& operator=(const ElementBuilder&) = delete;

    // A new element of the canvas holding what state holds, members included, attached to nothing and
    // with no note window open.
    Shape* Build(const ElementState& state);

private:
    Shape* Blank(StateKind kind);
    Shape* NewBlank(StateKind kind) const;

    VelunarCanvas* m_canvas;
    // One blank element of each kind, copied for every element built: making a title from scratch measures
    // its text, and every field of the copy is set from the state anyway.
    std::unique_ptr<Shape> m_blanks[kOther];
};

} // namespace undo
