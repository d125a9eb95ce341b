/*
 * Builds elements from element states. A state of kind kOther is cloned from the copy it holds.
 * Any other kind starts as a copy of a cached blank element of that kind, then takes its plain
 * fields from the state's bytes and its colours and font from the state's header; a cluster's
 * members are built the same way, one by one in order. Every built element is given the builder's
 * canvas and has no note window open.
 */
#include "canvas/undo/ElementBuilder.h"

#include "canvas/undo/ElementFields.h"
#include "canvas/undo/FieldReader.h"
#include "canvas/undo/StateRef.h"
#include "shapes/Arrow.h"
#include "shapes/Circle.h"
#include "shapes/Cluster.h"
#include "shapes/ElementClass.h"
#include "shapes/Hex.h"
#include "shapes/Line.h"
#include "shapes/Shape.h"
#include "shapes/Title.h"

namespace undo
{

ElementBuilder::ElementBuilder(VelunarCanvas* canvas) : m_canvas(canvas) {}

ElementBuilder::~ElementBuilder() = default;

Shape* ElementBuilder::Build(const ElementState& state)
{
    // The state keeps its own copy for later restores, so the element is a further clone, and it
    // and any cluster members get this canvas.
    if (state.kind == kOther)
    {
        Shape* shape = state.other->Clone();
        shape->m_canvas = m_canvas;
        if (Cluster* cluster = AsCluster(shape))
            for (Shape* member : cluster->m_shapes)
                if (member)
                    member->m_canvas = m_canvas;
        return shape;
    }
    Shape* shape = Blank(state.kind);
    FieldReader reader(state.Bytes(), state.size);
    // The reader walks the same Fields list the bytes were written by, so each value lands in the
    // member it came from.
    Fields(reader, *shape, state.kind);
    SharedObjects([&](auto element, auto kept) { (*shape).*element = state.*kept; });
    shape->m_canvas = m_canvas;
    shape->m_isNoteShown = false;
    if (state.kind == kCluster)
    {
        Cluster* cluster = static_cast<Cluster*>(shape);
        cluster->m_shapes.reserve(state.members->size());
        for (const StateRef& member : *state.members)
        {
            // Members are built through this same method, so nested clusters recurse, and each is
            // tied back to this cluster here.
            Shape* made = Build(*member);
            made->m_parentCluster = cluster;
            cluster->m_shapes.push_back(made);
        }
    }
    return shape;
}

Shape* ElementBuilder::Blank(StateKind kind)
{
    // Build calls this only with kinds below kOther, which index m_blanks; the first call for a
    // kind makes its blank, and later calls copy it.
    std::unique_ptr<Shape>& blank = m_blanks[kind];
    if (!blank)
        blank.reset(NewBlank(kind));
    // Copied as its own class: not every kind overrides Clone.
    switch (kind)
    {
    case kHex:
        return new Hex(static_cast<const Hex&>(*blank));
    case kCircle:
        return new Circle(static_cast<const Circle&>(*blank));
    case kTitle:
        return new Title(static_cast<const Title&>(*blank));
    case kLine:
        return new Line(static_cast<const Line&>(*blank));
    case kArrow:
        return new Arrow(static_cast<const Arrow&>(*blank));
    case kCluster:
        return new Cluster(static_cast<const Cluster&>(*blank));
    default:
        return new Shape(*blank);
    }
}

Shape* ElementBuilder::NewBlank(StateKind kind) const
{
    // The blank's position and sizes do not matter: Build overwrites every field from the state.
    const wxPoint origin(0, 0);
    switch (kind)
    {
    case kHex:
        return new Hex(origin, HEX_POINTY, m_canvas);
    case kCircle:
        return new Circle(origin, m_canvas);
    case kTitle:
        return new Title(wxString(), origin, m_canvas);
    case kLine:
        return new Line(origin, origin, m_canvas);
    case kArrow:
        return new Arrow(nullptr, nullptr, ARROW_STRAIGHT);
    case kCluster:
        return new Cluster(origin, 0, m_canvas);
    default:
        return new Shape(origin, 0, m_canvas);
    }
}

} // namespace undo
