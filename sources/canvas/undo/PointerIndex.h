// Pointer to index, in one flat open-addressed table: a node per entry would cost as much as the states
// themselves. Insert and Lookup are defined here: they run for every element of a moment.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace undo
{

class PointerIndex
{
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    // Room for count keys.
    explicit PointerIndex(std::size_t count);

    // Enters key once; returns false when it was there already.
    bool Insert(const void* key, std::uint32_t index)
    {
        Slot& slot = Find(key);
        if (slot.key)
            return false;
        slot = {key, index};
        return true;
    }

    std::uint32_t Lookup(const void* key) { return key ? Find(key).index : kNone; }

private:
    struct Slot
    {
        const void* key = nullptr;
        std::uint32_t index = kNone;
    };

    Slot& Find(const void* key)
    {
        std::size_t i = std::size_t((std::uintptr_t(key) >> 4) * 0x9E3779B97F4A7C15ull) & m_mask;
        while (m_slots[i].key && m_slots[i].key != key)
            i = (i + 1) & m_mask;
        return m_slots[i];
    }

    std::vector<Slot> m_slots;
    std::size_t m_mask = 0;
};

} // namespace undo
