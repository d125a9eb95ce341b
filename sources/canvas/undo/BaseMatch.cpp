#include "canvas/undo/BaseMatch.h"

namespace undo
{

BaseMatch::BaseMatch(const std::vector<const Shape*>* origins) : m_origins(origins) {}

BaseMatch::~BaseMatch() = default;

std::uint32_t BaseMatch::FindInTable(const Shape* element)
{
    if (!m_table)
    {
        m_table = std::make_unique<PointerIndex>(m_origins->size());
        for (std::size_t i = 0; i < m_origins->size(); ++i)
            m_table->Insert((*m_origins)[i], std::uint32_t(i));
    }
    return m_table->Lookup(element);
}

} // namespace undo
