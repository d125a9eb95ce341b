#include "shapes/ElementClass.h"

#include "shapes/Arrow.h"
#include "shapes/Circle.h"
#include "shapes/Cluster.h"
#include "shapes/Hex.h"
#include "shapes/Line.h"
#include "shapes/Shape.h"
#include "shapes/Title.h"

#include <typeinfo>

ElementClass ClassOf(const Shape& shape)
{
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
