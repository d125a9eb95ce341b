// Compares an element's plain fields with the bytes FieldWriter wrote, in the same order, stopping at the
// first difference. Reads plain memory only: safe on any thread while the model does not change. Defined
// here in full: it runs for every field of every element a moment is taken of.
#pragma once

#include "canvas/undo/FieldWriter.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace undo
{

class FieldComparer
{
public:
    FieldComparer(const std::uint8_t* data, std::size_t size) : m_at(data), m_end(data + size) {}

    bool Equal() const { return m_equal && m_at == m_end; }

    void operator()(int value) { Fixed(value); }
    void operator()(double value) { Fixed(value); }
    void operator()(bool value) { Fixed(std::uint8_t(value ? 1 : 0)); }
    void operator()(const wxPoint& p)
    {
        Fixed(p.x);
        Fixed(p.y);
    }
    void operator()(const wxRect& r)
    {
        Fixed(r.x);
        Fixed(r.y);
        Fixed(r.width);
        Fixed(r.height);
    }
    void operator()(const wxString& s);
    void operator()(const std::vector<wxPoint>& points)
    {
        Fixed(std::uint32_t(points.size()));
        for (const wxPoint& p : points)
            (*this)(p);
    }

private:
    // Small fields are compared inline: a library call per field would cost more than the comparison.
    template <typename T> void Fixed(T value)
    {
        if (!m_equal || std::size_t(m_end - m_at) < sizeof(T))
        {
            m_equal = false;
            return;
        }
        T stored;
        std::memcpy(&stored, m_at, sizeof(T));
        if (std::memcmp(&stored, &value, sizeof(T)) != 0)
            m_equal = false;
        m_at += sizeof(T);
    }

    const std::uint8_t* m_at;
    const std::uint8_t* m_end;
    bool m_equal = true;
};

inline void FieldComparer::operator()(const wxString& s)
{
    if (!m_equal)
        return;
    const std::uint32_t length = std::uint32_t(s.length());
    std::uint32_t head = 0;
    if (std::size_t(m_end - m_at) < sizeof head)
    {
        m_equal = false;
        return;
    }
    std::memcpy(&head, m_at, sizeof head);
    m_at += sizeof head;
    if ((head & ~kWideString) != length)
    {
        m_equal = false;
        return;
    }
    const wxStringCharType* chars = s.wx_str();
    if (head & kWideString)
    {
        const std::size_t size = length * sizeof(wxStringCharType);
        if (std::size_t(m_end - m_at) < size || std::memcmp(m_at, chars, size) != 0)
        {
            m_equal = false;
            return;
        }
        m_at += size;
        return;
    }
    if (std::size_t(m_end - m_at) < length)
    {
        m_equal = false;
        return;
    }
    for (std::uint32_t i = 0; i < length; ++i)
        if (wxStringCharType(m_at[i]) != chars[i])
        {
            m_equal = false;
            return;
        }
    m_at += length;
}

} // namespace undo
