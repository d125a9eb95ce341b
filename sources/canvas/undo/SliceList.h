// A list of entries kept in fixed slices, each shared by every moment in which it is unchanged: a moment
// then holds one reference per slice, not one per element.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace undo
{

template <typename Entry> class SliceList
{
public:
    static constexpr std::size_t kSlice = 64;
    using Slice = std::vector<Entry>;

    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    const Entry& operator[](std::size_t i) const { return (*m_slices[i / kSlice])[i % kSlice]; }

    template <typename Visit> void ForEach(const Visit& visit) const
    {
        for (const auto& slice : m_slices)
            for (const Entry& entry : *slice)
                visit(entry);
    }

    // The slices themselves: two lists that hold the same slice at the same place hold the same entries
    // there.
    std::size_t SliceCount() const { return m_slices.size(); }
    const Slice* SliceAt(std::size_t i) const { return m_slices[i].get(); }

    // Appends entries, reusing the slice of `like` at the same place when it holds the same entries.
    class Builder
    {
    public:
        Builder(SliceList& list, const SliceList* like) : m_list(list), m_like(like) {}
        ~Builder() { Flush(); }
        Builder(const Builder&) = delete;
        Builder& operator=(const Builder&) = delete;

        // An entry equal to `same`, an entry of `like`.
        void AddSame(const Entry* same)
        {
            m_open.push_back({same, Entry()});
            if (m_open.size() == kSlice)
                Flush();
        }

        void Add(Entry entry)
        {
            m_open.push_back({nullptr, std::move(entry)});
            if (m_open.size() == kSlice)
                Flush();
        }

    private:
        struct Pending
        {
            const Entry* same;
            Entry fresh;
        };

        void Flush()
        {
            if (m_open.empty())
                return;
            // A slice whose every entry is the entry at the same place of like's slice is like's slice:
            // reused without touching the states, which is what keeps a moment of few changes cheap.
            const std::size_t index = m_list.m_slices.size();
            const Slice* likeSlice =
                m_like && index < m_like->m_slices.size() ? m_like->m_slices[index].get() : nullptr;
            bool reuse = likeSlice && likeSlice->size() == m_open.size();
            for (std::size_t i = 0; reuse && i < m_open.size(); ++i)
                reuse = m_open[i].same == &(*likeSlice)[i];
            if (reuse)
            {
                m_list.m_slices.push_back(m_like->m_slices[index]);
            }
            else
            {
                Slice slice;
                slice.reserve(m_open.size());
                for (Pending& pending : m_open)
                    slice.push_back(pending.same ? *pending.same : std::move(pending.fresh));
                m_list.m_slices.push_back(std::make_shared<const Slice>(std::move(slice)));
            }
            m_list.m_count += m_open.size();
            m_open.clear();
        }

        SliceList& m_list;
        const SliceList* m_like;
        std::vector<Pending> m_open;
    };

private:
    std::vector<std::shared_ptr<const Slice>> m_slices;
    std::size_t m_count = 0;
};

} // namespace undo
