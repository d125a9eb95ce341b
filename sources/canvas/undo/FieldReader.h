// Reads an element's plain fields back from the bytes FieldWriter wrote, in the same order. Reads never run
// past the bytes: a field beyond them is left as it was.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace undo
{

class FieldReader
{
public:
    FieldReader(const std::uint8_t* data, std::size_t size) : m_at(data), m_end(data + size) {}

    void operator()(int& value) { Raw(&value, sizeof value); }
    void operator()(double& value) { Raw(&value, sizeof value); }
    void operator()(bool& value)
    {
        std::uint8_t byte = 0;
        Raw(&byte, 1);
        value = byte != 0;
    }
    void operator()(wxPoint& p)
    {
        (*this)(p.x);
        (*this)(p.y);
    }
    void operator()(wxRect& r)
    {
        int values[4] = {};
        Raw(values, sizeof values);
        r = wxRect(values[0], values[1], values[2], values[3]);
    }
    void operator()(wxString& s);
    void operator()(std::vector<wxPoint>& points);

private:
    std::size_t Left() const { return std::size_t(m_end - m_at); }
    void Raw(void* data, std::size_t size)
    {
        const std::size_t taken = std::min(size, Left());
        std::memcpy(data, m_at, taken);
        m_at += taken;
    }

    const std::uint8_t* m_at;
    const std::uint8_t* m_end;
};

} // namespace undo
