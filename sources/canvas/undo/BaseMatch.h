// Finds, for an element, where it stood among the elements the previous moment was taken of: first at the
// place expected, then as far from it as the last element found elsewhere, then by a pass over those
// elements for the first few, else through a table of them made on first need.
#pragma once

#include "canvas/undo/PointerIndex.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class Shape;

namespace undo
{

class BaseMatch
{
public:
    // origins: the elements the previous moment was taken of, in its order; null when there is none.
    explicit BaseMatch(const std::vector<const Shape*>* origins);
    ~BaseMatch();

    // The index of element among the origins, or PointerIndex::kNone. Most elements stand where expected,
    // which is settled here without a call.
    std::uint32_t Find(const Shape* element, std::size_t expected)
    {
        if (!m_origins || m_origins->empty())
            return PointerIndex::kNone;
        if (expected < m_origins->size() && (*m_origins)[expected] == element)
            return std::uint32_t(expected);
        return FindElsewhere(element, expected);
    }

    std::size_t OriginCount() const { return m_origins ? m_origins->size() : 0; }

private:
    std::uint32_t FindElsewhere(const Shape* element, std::size_t expected);

    const std::vector<const Shape*>* m_origins;
    std::unique_ptr<PointerIndex> m_table;
    // How far from where expected the last element found elsewhere stood: the elements after one moved
    // (brought to the front, deleted) stand as far.
    std::ptrdiff_t m_shift = 0;
    // Elements looked for by a pass over the origins, before the table is made.
    int m_passes = 0;
};

} // namespace undo
