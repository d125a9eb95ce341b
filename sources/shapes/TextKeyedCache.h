// Values worked out once for a text key and kept; past a limit the kept values start again rather than grow
// without end. A reference returned stays valid until the next Get or Clear.
#pragma once

#include <wx/hashmap.h>
#include <wx/string.h>

#include <cstddef>
#include <unordered_map>

template <typename Value> class TextKeyedCache
{
public:
    explicit TextKeyedCache(std::size_t limit) : m_limit(limit) {}

    // The value kept for key, or make() kept from now on.
    template <typename Make> const Value& Get(const wxString& key, const Make& make)
    {
        const auto found = m_values.find(key);
        if (found != m_values.end())
            return found->second;
        if (m_values.size() >= m_limit)
            m_values.clear();
        return m_values.emplace(key, make()).first->second;
    }

    void Clear() { m_values.clear(); }

private:
    std::size_t m_limit;
    std::unordered_map<wxString, Value, wxStringHash, wxStringEqual> m_values;
};
