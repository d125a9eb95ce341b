// Comparisons of element states with elements and with each other.
#pragma once

#include "canvas/undo/ElementState.h"

#include <cstddef>
#include <cstdint>

class Shape;

namespace undo
{

enum Verdict : std::uint8_t
{
    kDiffers,
    kSame,
    kAskAgain // the fonts are different objects, which only the toolkit can compare
};

// Whether state holds exactly what shape, an element of that kind, holds now, from plain memory only: safe
// on any thread while the model does not change.
Verdict Compare(const ElementState& state, const Shape& shape, StateKind kind);

// The full comparison, fonts included; on the GUI thread only.
bool Holds(const ElementState& state, const Shape& shape, StateKind kind);

// Asks for the memory Compare reads of an element and its state.
void Prefetch(const ElementState& state, const Shape& shape, StateKind kind);

// Whether two states hold the same element, the selected mark and its pen width aside. States shared
// between moments are the same object, so most comparisons end at the first test.
bool SameElement(const ElementState& a, const ElementState& b);

// A hash of what SameElement compares, but for the colours, the font and the members: equal elements hash
// alike.
std::size_t ElementHash(const ElementState& state);

} // namespace undo
