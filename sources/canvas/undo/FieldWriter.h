// Appends an element's plain fields to a byte string, in the order the field list visits them (Fields in
// ElementFields.h); FieldComparer and FieldReader read them back in the same order.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace undo
{

// A string is kept one byte a character when every character fits in one, as most texts do; the length's
// top bit marks a string kept whole.
constexpr std::uint32_t kWideString = 0x80000000u;

class FieldWriter
{
public:
    explicit FieldWriter(std::vector<std::uint8_t>& out) : m_out(out) {}

    void operator()(int value) { Raw(&value, sizeof value); }
    void operator()(double value) { Raw(&value, sizeof value); }
    void operator()(bool value)
    {
        const std::uint8_t byte = value ? 1 : 0;
        Raw(&byte, 1);
    }
    void operator()(const wxPoint& p)
    {
        (*this)(p.x);
        (*this)(p.y);
    }
    void operator()(const wxRect& r)
    {
        const int values[4] = {r.x, r.y, r.width, r.height};
        Raw(values, sizeof values);
    }
    void operator()(const wxString& s);
    void operator()(const std::vector<wxPoint>& points);

private:
    void Raw(const void* data, std::size_t size)
    {
        const std::uint8_t* bytes = static_cast<const std::uint8_t*>(data);
        m_out.insert(m_out.end(), bytes, bytes + size);
    }

    std::vector<std::uint8_t>& m_out;
};

} // namespace undo
