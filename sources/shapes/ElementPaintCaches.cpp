/*
 * Keeps each element's paint cache in a map keyed by its address, with a one-entry shortcut to the
 * last element asked for. Forget and Clear reset that shortcut so that it never points into a
 * removed entry.
 */
#include "shapes/ElementPaintCaches.h"

ShapeTextCache& ElementPaintCaches::For(const Shape& shape)
{
    if (m_last != &shape)
    {
        m_lastCache = &m_caches[&shape];
        m_last = &shape;
    }
    return *m_lastCache;
}

void ElementPaintCaches::Forget(const Shape* shape)
{
    if (m_caches.empty())
        return;
    if (shape == m_last)
    {
        m_last = nullptr;
        m_lastCache = nullptr;
    }
    m_caches.erase(shape);
}

void ElementPaintCaches::Clear()
{
    m_caches.clear();
    m_last = nullptr;
    m_lastCache = nullptr;
}
