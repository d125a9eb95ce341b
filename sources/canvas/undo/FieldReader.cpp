/*
 * Decodes strings and point lists from the layout FieldWriter's matching operators write, capping
 * every read at the bytes left, so short input gives a shortened string or list instead of a read
 * past the end.
 */
#include "canvas/undo/FieldReader.h"

#include "canvas/undo/FieldWriter.h"

#include <string>

namespace undo
{

void FieldReader::operator()(wxString& s)
{
    std::uint32_t head = 0;
    Raw(&head, sizeof head);
    const std::size_t length = head & ~kWideString;
    if (head & kWideString)
    {
        const std::size_t size = std::min<std::size_t>(length * sizeof(wxStringCharType), Left());
        s = wxString(reinterpret_cast<const wxStringCharType*>(m_at), size / sizeof(wxStringCharType));
        m_at += size;
        return;
    }
    const std::size_t size = std::min(length, Left());
    // Each stored byte widens back to one character.
    std::wstring chars(m_at, m_at + size);
    s = wxString(chars);
    m_at += size;
}

void FieldReader::operator()(std::vector<wxPoint>& points)
{
    std::uint32_t count = 0;
    Raw(&count, sizeof count);
    // A count larger than the remaining bytes can hold is cut to the points that fit.
    points.assign(std::min<std::size_t>(count, Left() / sizeof(wxPoint)), wxPoint());
    for (wxPoint& p : points)
        (*this)(p);
}

} // namespace undo
