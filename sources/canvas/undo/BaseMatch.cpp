#include "canvas/undo/BaseMatch.h"

#include <algorithm>

namespace undo
{

namespace
{

// A pass over the origins reads them in order and costs far less than making the table, so a few elements
// that moved are looked for so.
constexpr int kPasses = 8;

} // namespace

BaseMatch::BaseMatch(const std::vector<const Shape*>* origins) : m_origins(origins) {}

BaseMatch::~BaseMatch() = default;

std::uint32_t BaseMatch::FindElsewhere(const Shape* element, std::size_t expected)
{
    const std::vector<const Shape*>& origins = *m_origins;
    const std::ptrdiff_t shifted = std::ptrdiff_t(expected) + m_shift;
    if (m_shift != 0 && shifted >= 0 && std::size_t(shifted) < origins.size() && origins[shifted] == element)
        return std::uint32_t(shifted);
    std::uint32_t found = PointerIndex::kNone;
    if (!m_table && m_passes < kPasses)
    {
        ++m_passes;
        const auto at = std::find(origins.begin(), origins.end(), element);
        if (at != origins.end())
            found = std::uint32_t(at - origins.begin());
    }
    else
    {
        if (!m_table)
        {
            m_table = std::make_unique<PointerIndex>(origins.size());
            for (std::size_t i = 0; i < origins.size(); ++i)
                m_table->Insert(origins[i], std::uint32_t(i));
        }
        found = m_table->Lookup(element);
    }
    if (found != PointerIndex::kNone)
        m_shift = std::ptrdiff_t(found) - std::ptrdiff_t(expected);
    return found;
}

} // namespace undo
