// Values worked out once for a text key and kept; past a limit the kept values start again rather than grow
// without end, or, kept oldest first, the oldest value goes for each new one (so that no single look-up
// frees them all). A reference returned stays valid until the next Get or Clear.
#pragma once

#include <wx/hashmap.h>
#include <wx/string.h>

#include <cstddef>
#include <deque>
#include <unordered_map>

template <typename Value> class TextKeyedCache
{
public:
    explicit TextKeyedCache(std::size_t limit, bool oldestFirst = false)
        : m_limit(limit), m_oldestFirst(oldestFirst)
    {
    }

    // The value kept for key, or make() kept from now on.
    template <typename Make> const Value& Get(const wxString& key, const Make& make)
    {
        const auto found = m_values.find(key);
        if (found != m_values.end())
            return found->second;
        if (m_values.size() >= m_limit)
        {
            if (m_oldestFirst && !m_order.empty())
            {
                m_values.erase(*m_order.front());
                m_order.pop_front();
            }
            else
            {
                m_values.clear();
                m_order.clear();
            }
        }
        const auto placed = m_values.emplace(key, make()).first;
        if (m_oldestFirst)
            m_order.push_back(&placed->first); // a key stays where it is when the table grows
        return placed->second;
    }

    void Clear()
    {
        m_values.clear();
        m_order.clear();
    }

private:
    std::size_t m_limit;
    bool m_oldestFirst;
    std::deque<const wxString*> m_order;
    std::unordered_map<wxString, Value, wxStringHash, wxStringEqual> m_values;
};
