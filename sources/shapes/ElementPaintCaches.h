// What painting keeps of each element between two paints, held by the canvas that paints them rather than by
// the elements: copies of elements (undo moments, the clipboard) then carry none of it, and an element holds
// only its model.
#pragma once

#include "shapes/ShapeTextCache.h"

#include <cstddef>
#include <unordered_map>

class Shape;

class ElementPaintCaches
{
public:
    ElementPaintCaches() = default;
    ElementPaintCaches(const ElementPaintCaches&) = delete;
    ElementPaintCaches& operator=(const ElementPaintCaches&) = delete;

    // The element's cache, made empty on its first use. The reference stays valid until the element is
    // forgotten or the caches are cleared: making caches for other elements does not move it.
    ShapeTextCache& For(const Shape& shape);
    // Drops the element's cache: called when the element dies, so that an element made later at its address
    // starts with nothing kept.
    void Forget(const Shape* shape);
    void Clear();

    bool Holds(const Shape* shape) const { return m_caches.count(shape) != 0; }
    std::size_t Size() const { return m_caches.size(); }
    // visit(element) for every element that has a cache; the elements are only named, never reached.
    template <typename Visit> void ForEachElement(const Visit& visit) const
    {
        for (const auto& entry : m_caches)
            visit(entry.first);
    }

private:
    std::unordered_map<const Shape*, ShapeTextCache> m_caches;
    // The last element asked for: drawing one element asks for its cache several times in a row.
    const Shape* m_last = nullptr;
    ShapeTextCache* m_lastCache = nullptr;
};
