// What a moment keeps of an element, as three lists that together name every member of every kind:
//
//  - Fields: the plain values, kept as bytes in the state. FieldWriter writes them, FieldComparer compares
//    them and FieldReader reads them back, all three by walking this one list.
//  - SharedObjects: the toolkit's reference-counted objects (the colours and the font), kept in the state's
//    header sharing their data with the element.
//  - Apart: every other member, each with why a moment does not keep it as a field.
//
// A member added to Shape or to one of its kinds goes into one of the three lists. ElementFieldsTest fails
// until it does: it builds every kind, by its constructor and by its copy constructor, over memory filled
// with zeros and over memory filled with ones, and requires every byte either build wrote to lie in a member
// these lists name. A check of sizeof could not do that: a new bool or int may sit in the padding between two
// members, or at the end of a kind, and leave the size as it was.
#pragma once

#include "canvas/undo/ElementState.h"
#include "shapes/Arrow.h"
#include "shapes/Cluster.h"
#include "shapes/Hex.h"
#include "shapes/Line.h"
#include "shapes/Shape.h"

#include <type_traits>

namespace undo
{

// T, const when S is.
template <typename T, typename S> using Like = std::conditional_t<std::is_const_v<S>, const T, T>;

// Calls a(field) for every plain field of shape, an element of that kind, in the order of its bytes in the
// state.
template <typename A, typename S> void Fields(A& a, S& shape, StateKind kind)
{
    // The selected mark and the pen width that goes with it first, at a fixed place: moments are compared
    // without them (kSelectionBytes).
    a(shape.m_isSelected);
    a(shape.m_penWidth);
    a(shape.m_rect);
    a(shape.m_isDeleted);
    a(shape.m_isClustered);
    a(shape.m_isVisible);
    a(shape.m_showIcons);
    a(shape.m_style);
    a(shape.m_objName);
    a(shape.m_fileName);
    a(shape.m_url);
    a(shape.m_textRect);
    a(shape.m_fontSize);
    a(shape.m_numberFontSize);
    a(shape.m_number);
    a(shape.m_anchor);
    a(shape.m_text);
    a(shape.m_note);
    switch (kind)
    {
    case kHex:
        a(static_cast<Like<Hex, S>&>(shape).m_points);
        break;
    case kLine:
    {
        auto& line = static_cast<Like<Line, S>&>(shape);
        a(line.m_start);
        a(line.m_end);
        a(line.m_lineWidth);
        break;
    }
    case kArrow:
    {
        auto& arrow = static_cast<Like<Arrow, S>&>(shape);
        a(arrow.m_tailPt);
        a(arrow.m_headPt);
        for (auto& point : arrow.m_routePts)
            a(point);
        a(arrow.m_direction);
        a(arrow.m_arrowStyle);
        a(arrow.m_headLength);
        a(arrow.m_headAngle);
        a(arrow.m_isHidden);
        break;
    }
    case kCluster:
        a(static_cast<Like<Cluster, S>&>(shape).m_isExpanded);
        break;
    default:
        break;
    }
}

// The bytes of the selected mark and the pen width, which every state starts with.
constexpr std::size_t kSelectionBytes = 1 + sizeof(int);
static_assert(std::is_same_v<decltype(Shape::m_isSelected), bool> &&
                  std::is_same_v<decltype(Shape::m_penWidth), int>,
              "kSelectionBytes counts a bool and an int");

// Calls visit(element member, state member) for each of the toolkit's objects an element holds, every kind
// alike.
template <typename Visit> void SharedObjects(const Visit& visit)
{
    visit(&Shape::m_fillColor, &ElementState::fill);
    visit(&Shape::m_penColor, &ElementState::pen);
    visit(&Shape::m_textColor, &ElementState::text);
    visit(&Shape::m_font, &ElementState::font);
}

// Calls a(member, why) for every member of shape that is neither a field nor a shared object: what a moment
// does not keep, or keeps otherwise.
template <typename A, typename S> void Apart(A& a, S& shape, StateKind kind)
{
    a(shape.m_arrows, "attached arrows: a moment keeps each arrow once, with its ends as places among its "
                      "elements, and restoring attaches it to both again");
    a(shape.m_isNoteShown, "whether the note window is open: a restored element has none open");
    a(shape.m_canvas, "the canvas: set by whoever restores the element");
    a(shape.m_parentCluster, "the owning cluster: set by the cluster that restores its members");
    a(shape.m_revision, "the revision number: recorded beside the moment, which compares only elements whose "
                        "number moved since");
    switch (kind)
    {
    case kArrow:
    {
        auto& arrow = static_cast<Like<Arrow, S>&>(shape);
        a(arrow.m_from, "the source end: kept as a place among the moment's elements");
        a(arrow.m_to, "the target end: kept as a place among the moment's elements");
        break;
    }
    case kCluster:
        a(static_cast<Like<Cluster, S>&>(shape).m_shapes,
          "the members: each kept as a state of its own, in order, in the cluster's state");
        break;
    default:
        break;
    }
}

} // namespace undo
