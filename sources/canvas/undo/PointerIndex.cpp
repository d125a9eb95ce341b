#include "canvas/undo/PointerIndex.h"

namespace undo
{

PointerIndex::PointerIndex(std::size_t count)
{
    // At most half full, so that a probe ends soon.
    std::size_t size = 16;
    while (size < 2 * count)
        size *= 2;
    m_slots.resize(size);
    m_mask = size - 1;
}

} // namespace undo
