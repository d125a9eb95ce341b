/*
 * Tells what an element is from its run-time type. ClassOf needs an exact type match, so a class
 * derived from one of these comes out Other. The Is and As helpers use dynamic_cast and so also
 * accept derived classes; only IsTitle goes by kind name instead.
 */
#include "shapes/ElementClass.h"

#include "shapes/Arrow.h"
#include "shapes/Circle.h"
#include "shapes/Cluster.h"
#include "shapes/Hex.h"
#include "shapes/Line.h"
#include "shapes/ModelXml.h"
#include "shapes/Shape.h"
#include "shapes/Title.h"

#include <typeinfo>

ElementClass ClassOf(const Shape& shape)
{
    // typeid of a reference to the polymorphic Shape gives the object's most-derived type, so the
    // first test matches only plain elements and not every element.
    const std::type_info& type = typeid(shape);
    if (type == typeid(Shape))
        return ElementClass::Rectangle;
    if (type == typeid(Hex))
        return ElementClass::Hex;
    if (type == typeid(Circle))
        return ElementClass::Circle;
    if (type == typeid(Title))
        return ElementClass::Title;
    if (type == typeid(Line))
        return ElementClass::Line;
    if (type == typeid(Arrow))
        return ElementClass::Arrow;
    if (type == typeid(Cluster))
        return ElementClass::Cluster;
    return ElementClass::Other;
}

bool IsCluster(const Shape* shape)
{
    return AsCluster(shape) != nullptr;
}

bool IsArrow(const Shape* shape)
{
    return dynamic_cast<const Arrow*>(shape) != nullptr;
}

bool IsLine(const Shape* shape)
{
    return AsLine(shape) != nullptr;
}

bool IsTitle(const Shape* shape)
{
    return shape && shape->m_objName == ModelXml::kKindTitle;
}

Cluster* AsCluster(Shape* shape)
{
    return dynamic_cast<Cluster*>(shape);
}

const Cluster* AsCluster(const Shape* shape)
{
    return dynamic_cast<const Cluster*>(shape);
}

Arrow* AsArrow(Shape* shape)
{
    return dynamic_cast<Arrow*>(shape);
}

Line* AsLine(Shape* shape)
{
    return dynamic_cast<Line*>(shape);
}

const Line* AsLine(const Shape* shape)
{
    return dynamic_cast<const Line*>(shape);
}

const Hex* AsHex(const Shape* shape)
{
    return dynamic_cast<const Hex*>(shape);
}
