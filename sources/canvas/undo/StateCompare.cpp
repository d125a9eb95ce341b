#include "canvas/undo/StateCompare.h"

#include "canvas/undo/ElementFields.h"
#include "canvas/undo/FieldComparer.h"
#include "canvas/undo/StateRef.h"

#include <cstring>
#include <functional>
#include <string_view>
#include <type_traits>
#include <vector>

namespace undo
{

namespace
{

// A colour shares its data with the state it was frozen into until it is changed, so the same data is the
// same colour without asking the toolkit.
bool SameColour(const wxColour& a, const wxColour& b)
{
    return a.GetRefData() == b.GetRefData() || a == b;
}

// The shared objects of an element against those of a state: the colours settle it at once, while fonts
// that are different objects are left for Holds to ask the toolkit about.
struct ObjectMatch
{
    bool differs = false;
    bool askAgain = false;

    void operator()(const wxColour& kept, const wxColour& now)
    {
        differs = differs || !SameColour(kept, now);
    }
    void operator()(const wxFont& kept, const wxFont& now) { askAgain = askAgain || !kept.IsSameAs(now); }
};

// Only the fonts Compare could not settle.
struct FontMatch
{
    bool same = true;

    void operator()(const wxColour&, const wxColour&) {}
    void operator()(const wxFont& kept, const wxFont& now) { same = same && kept == now; }
};

bool Equivalent(const wxColour& a, const wxColour& b)
{
    return SameColour(a, b);
}

bool Equivalent(const wxFont& a, const wxFont& b)
{
    return a.IsSameAs(b) || a == b;
}

// Whether the shared objects of one type are equivalent in two states: the colours are asked first, as
// they settle most differences cheaply, and the fonts last.
template <typename Object> bool AlikeObjects(const ElementState& a, const ElementState& b)
{
    bool same = true;
    SharedObjects(
        [&](auto, auto kept)
        {
            using Kept = std::decay_t<decltype(a.*kept)>;
            static_assert(std::is_same_v<Kept, wxColour> || std::is_same_v<Kept, wxFont>,
                          "SameElement asks about colours and fonts only: give it the new type too");
            if constexpr (std::is_same_v<Kept, Object>)
                same = same && Equivalent(a.*kept, b.*kept);
        });
    return same;
}

// Asks for each cache line the fields it is given lie on, once per line in a row.
class Prefetcher
{
public:
    template <typename T> void operator()(const T& field)
    {
        Line(&field);
        Line(reinterpret_cast<const char*>(&field) + sizeof(T) - 1);
    }

private:
    void Line(const void* at)
    {
        const std::uintptr_t line = std::uintptr_t(at) >> 6;
        if (line == m_last)
            return;
        __builtin_prefetch(at);
        m_last = line;
    }

    std::uintptr_t m_last = 0;
};

} // namespace

Verdict Compare(const ElementState& state, const Shape& shape, StateKind kind)
{
    if (state.kind != kind || kind == kOther)
        return kDiffers;
    ObjectMatch objects;
    SharedObjects([&](auto element, auto kept) { objects(state.*kept, shape.*element); });
    if (objects.differs)
        return kDiffers;
    FieldComparer comparer(state.Bytes(), state.size);
    Fields(comparer, shape, kind);
    if (!comparer.Equal())
        return kDiffers;
    Verdict verdict = objects.askAgain ? kAskAgain : kSame;
    if (kind != kCluster)
        return verdict;
    const std::vector<StateRef>& members = *state.members;
    std::size_t at = 0;
    for (const Shape* member : static_cast<const Cluster&>(shape).m_shapes)
    {
        if (!member)
            continue;
        if (at >= members.size())
            return kDiffers;
        const Verdict each = Compare(*members[at], *member, KindOf(*member));
        if (each == kDiffers)
            return kDiffers;
        if (each == kAskAgain)
            verdict = kAskAgain;
        ++at;
    }
    return at == members.size() ? verdict : kDiffers;
}

bool Holds(const ElementState& state, const Shape& shape, StateKind kind)
{
    const Verdict verdict = Compare(state, shape, kind);
    if (verdict != kAskAgain)
        return verdict == kSame;
    FontMatch fonts;
    SharedObjects([&](auto element, auto kept) { fonts(state.*kept, shape.*element); });
    if (!fonts.same)
        return false;
    if (kind != kCluster)
        return true;
    std::size_t at = 0;
    for (const Shape* member : static_cast<const Cluster&>(shape).m_shapes)
        if (member && !Holds(*(*state.members)[at++], *member, KindOf(*member)))
            return false;
    return true;
}

void Prefetch(const ElementState& state, const Shape& shape, StateKind kind)
{
    const char* header = reinterpret_cast<const char*>(&state);
    for (std::size_t at = 0; at < sizeof(ElementState) + state.size; at += 64)
        __builtin_prefetch(header + at);
    Prefetcher prefetcher;
    SharedObjects([&](auto element, auto) { prefetcher(shape.*element); });
    Fields(prefetcher, shape, kind);
}

bool SameElement(const ElementState& a, const ElementState& b)
{
    if (&a == &b)
        return true;
    if (a.kind != b.kind || a.kind == kOther || a.size != b.size || a.size < kSelectionBytes)
        return false;
    if (!AlikeObjects<wxColour>(a, b))
        return false;
    if (std::memcmp(a.Bytes() + kSelectionBytes, b.Bytes() + kSelectionBytes, a.size - kSelectionBytes) != 0)
        return false;
    if (!AlikeObjects<wxFont>(a, b))
        return false;
    if (a.kind != kCluster)
        return true;
    if (a.members->size() != b.members->size())
        return false;
    for (std::size_t i = 0; i < a.members->size(); ++i)
        if (!SameElement(*(*a.members)[i], *(*b.members)[i]))
            return false;
    return true;
}

std::size_t ElementHash(const ElementState& state)
{
    if (state.kind == kOther || state.size < kSelectionBytes)
        return std::hash<const void*>()(&state);
    const std::string_view bytes(reinterpret_cast<const char*>(state.Bytes()) + kSelectionBytes,
                                 state.size - kSelectionBytes);
    return std::hash<std::string_view>()(bytes) ^ state.kind;
}

} // namespace undo
