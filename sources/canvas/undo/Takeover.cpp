#include "canvas/undo/Takeover.h"

namespace undo
{

Takeover::Takeover(const Moment* shown, const std::vector<const Shape*>& origins)
    : m_origins(origins), m_taken(origins.size(), false), m_kept(origins.size())
{
    if (!shown)
        return;
    m_first[kClusters] = shown->shapes.size();
    m_first[kArrows] = m_first[kClusters] + shown->clusters.size();
    m_end = m_first[kArrows] + shown->arrows.size();
    if (m_end == m_origins.size())
        m_moment = shown;
}

Takeover::~Takeover() = default;

Shape* Takeover::Take(const ElementState* state, Section section, std::size_t index)
{
    if (!m_moment)
        return nullptr;
    const std::size_t first = m_first[section];
    const std::size_t end = section == kArrows ? m_end : m_first[section + 1];
    std::size_t at = first + index;
    if (at >= end || StateAt(section, index) != state)
    {
        const std::uint32_t found = ByState().Lookup(state);
        if (found == PointerIndex::kNone || found < first || found >= end)
            return nullptr;
        at = found;
    }
    if (m_taken[at])
        return nullptr;
    m_taken[at] = true;
    Shape* element = const_cast<Shape*>(m_origins[at]);
    // An element listed twice is taken over once, and then leaves the old lists wherever it stands.
    if (!m_kept.Insert(element, 0))
        return nullptr;
    ++m_keptCount;
    return element;
}

const ElementState* Takeover::StateAt(Section section, std::size_t index) const
{
    switch (section)
    {
    case kShapes:
        return m_moment->shapes[index].get();
    case kClusters:
        return m_moment->clusters[index].get();
    default:
        return m_moment->arrows[index].state.get();
    }
}

// Every state of the moment shown and where it stands, made on first need. A state that stands for two old
// elements is found for the first only.
PointerIndex& Takeover::ByState()
{
    if (!m_byState)
    {
        m_byState = std::make_unique<PointerIndex>(m_end);
        std::uint32_t at = 0;
        auto enter = [this, &at](const ElementState* state) { m_byState->Insert(state, at++); };
        m_moment->shapes.ForEach([&enter](const StateRef& state) { enter(state.get()); });
        m_moment->clusters.ForEach([&enter](const StateRef& state) { enter(state.get()); });
        m_moment->arrows.ForEach([&enter](const ArrowLink& link) { enter(link.state.get()); });
    }
    return *m_byState;
}

} // namespace undo
