// Revision numbers of elements (Shape::m_revision).
#pragma once

#include <cstdint>

// A number never given before in this process, so that an element that carries the number an undo moment
// recorded for it holds what it held then. Given out on the GUI thread only.
inline std::uint64_t NextRevision()
{
    static std::uint64_t last = 0;
    return ++last;
}

// Gives a number to an element's revision that has none yet, so that the next moment can tell whether the
// element changed.
inline void NumberIfNone(std::uint64_t& revision)
{
    if (revision == 0)
        revision = NextRevision();
}
