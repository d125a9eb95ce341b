// Finds, for an element, where it stood among the elements the previous moment was taken of: first at the
// place expected, else through a table of those elements made on first need.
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
        return FindInTable(element);
    }

    std::size_t OriginCount() const { return m_origins ? m_origins->size() : 0; }

private:
    std::uint32_t FindInTable(const Shape* element);

    const std::vector<const Shape*>* m_origins;
    std::unique_ptr<PointerIndex> m_table;
};

} // namespace undo
