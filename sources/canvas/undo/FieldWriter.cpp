/*
 * Encodes strings and point lists, each headed by a 32-bit count.
 */
#include "canvas/undo/FieldWriter.h"

#include <algorithm>

namespace undo
{

void FieldWriter::operator()(const wxString& s)
{
    const std::uint32_t length = std::uint32_t(s.length());
    const wxStringCharType* chars = s.wx_str();
    const bool narrow =
        std::all_of(chars, chars + length, [](wxStringCharType c) { return std::uint32_t(c) < 0x100u; });
    // Only a string with a character at 0x100 or above sets the top bit, e.g. three Latin-1
    // characters give head 3.
    const std::uint32_t head = length | (narrow ? 0 : kWideString);
    Raw(&head, sizeof head);
    if (!narrow)
    {
        Raw(chars, length * sizeof(wxStringCharType));
        return;
    }
    // Every character is below 0x100 here, so one byte holds it whole.
    for (std::uint32_t i = 0; i < length; ++i)
        m_out.push_back(std::uint8_t(chars[i]));
}

void FieldWriter::operator()(const std::vector<wxPoint>& points)
{
    const std::uint32_t count = std::uint32_t(points.size());
    Raw(&count, sizeof count);
    for (const wxPoint& p : points)
        (*this)(p);
}

} // namespace undo
