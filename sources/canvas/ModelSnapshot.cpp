#include "canvas/ModelSnapshot.h"

#include "shapes/Arrow.h"
#include "shapes/Circle.h"
#include "shapes/Cluster.h"
#include "shapes/ElementClass.h"
#include "shapes/Hex.h"
#include "shapes/Line.h"
#include "shapes/Shape.h"
#include "shapes/Title.h"
#include "shapes/WorkerPool.h"

#include <wx/colour.h>
#include <wx/font.h>

#include <algorithm>

#include <cstring>
#include <new>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace
{

// The kinds a state can rebuild. Anything else is kept as a frozen clone.
enum StateKind : std::uint8_t
{
    kRectangle = std::uint8_t(ElementClass::Rectangle),
    kHex = std::uint8_t(ElementClass::Hex),
    kCircle = std::uint8_t(ElementClass::Circle),
    kTitle = std::uint8_t(ElementClass::Title),
    kLine = std::uint8_t(ElementClass::Line),
    kArrow = std::uint8_t(ElementClass::Arrow),
    kCluster = std::uint8_t(ElementClass::Cluster),
    kOther = std::uint8_t(ElementClass::Other)
};

class StateRef;

// One element as it was, in a single block: a small header and the fields as bytes after it. Counted by the
// references of the moments that hold it; every count changes on the GUI thread only.
struct ElementState
{
    std::uint32_t refs = 0;
    std::uint32_t size = 0; // of the bytes that follow
    StateKind kind = kOther;
    // The toolkit's objects are shared with the element, not copied.
    wxColour fill;
    wxColour pen;
    wxColour text;
    wxFont font;
    // A cluster's members, in order.
    std::unique_ptr<std::vector<StateRef>> members;
    // An element of a kind that cannot be rebuilt from its fields, attached to nothing.
    std::unique_ptr<Shape> other;

    const std::uint8_t* Bytes() const { return reinterpret_cast<const std::uint8_t*>(this + 1); }

    static ElementState* Make(const std::vector<std::uint8_t>& bytes)
    {
        void* block = ::operator new(sizeof(ElementState) + bytes.size());
        ElementState* state = new (block) ElementState;
        state->size = std::uint32_t(bytes.size());
        if (!bytes.empty())
            std::memcpy(const_cast<std::uint8_t*>(state->Bytes()), bytes.data(), bytes.size());
        return state;
    }

    static void Free(ElementState* state)
    {
        if (state->other)
        {
            // The copy names the canvas it came from, which neither lists nor owns it.
            state->other->m_canvas = nullptr;
            if (Cluster* cluster = dynamic_cast<Cluster*>(state->other.get()))
                for (Shape* member : cluster->m_shapes)
                    if (member)
                        member->m_canvas = nullptr;
        }
        state->~ElementState();
        ::operator delete(state);
    }
};

static_assert(sizeof(ElementState) % alignof(std::uint32_t) == 0, "the bytes follow the header at once");

// A counted reference to a state.
class StateRef
{
public:
    StateRef() = default;
    explicit StateRef(ElementState* state) : m_state(state) { Hold(); }
    StateRef(const StateRef& other) : m_state(other.m_state) { Hold(); }
    StateRef(StateRef&& other) noexcept : m_state(other.m_state) { other.m_state = nullptr; }
    StateRef& operator=(StateRef other) noexcept
    {
        std::swap(m_state, other.m_state);
        return *this;
    }
    ~StateRef()
    {
        if (m_state && --m_state->refs == 0)
            ElementState::Free(m_state);
    }

    const ElementState* get() const { return m_state; }
    const ElementState& operator*() const { return *m_state; }
    const ElementState* operator->() const { return m_state; }
    bool operator==(const StateRef& other) const { return m_state == other.m_state; }

private:
    void Hold()
    {
        if (m_state)
            ++m_state->refs;
    }

    ElementState* m_state = nullptr;
};

StateKind KindOf(const Shape& shape)
{
    return StateKind(ClassOf(shape));
}

bool IsArrow(const Shape& shape, StateKind kind)
{
    return kind == kArrow || (kind == kOther && dynamic_cast<const Arrow*>(&shape));
}

bool IsCluster(const Shape& shape, StateKind kind)
{
    return kind == kCluster || (kind == kOther && dynamic_cast<const Cluster*>(&shape));
}

// A string is kept one byte a character when every character fits in one, as most texts do; the length's
// top bit marks a string kept whole.
constexpr std::uint32_t kWide = 0x80000000u;

bool IsNarrow(wxStringCharType c)
{
    return std::uint32_t(c) < 0x100u;
}

// Appends fields to a byte string.
class Writer
{
public:
    explicit Writer(std::vector<std::uint8_t>& out) : m_out(out) {}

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
    void operator()(const wxString& s)
    {
        const std::uint32_t length = std::uint32_t(s.length());
        const wxStringCharType* chars = s.wx_str();
        const bool narrow =
            std::all_of(chars, chars + length, [](wxStringCharType c) { return IsNarrow(c); });
        const std::uint32_t head = length | (narrow ? 0 : kWide);
        Raw(&head, sizeof head);
        if (!narrow)
        {
            Raw(chars, length * sizeof(wxStringCharType));
            return;
        }
        for (std::uint32_t i = 0; i < length; ++i)
            m_out.push_back(std::uint8_t(chars[i]));
    }
    void operator()(const std::vector<wxPoint>& points)
    {
        const std::uint32_t count = std::uint32_t(points.size());
        Raw(&count, sizeof count);
        for (const wxPoint& p : points)
            (*this)(p);
    }

private:
    void Raw(const void* data, std::size_t size)
    {
        const std::uint8_t* bytes = static_cast<const std::uint8_t*>(data);
        m_out.insert(m_out.end(), bytes, bytes + size);
    }

    std::vector<std::uint8_t>& m_out;
};

// Compares fields with the ones Writer wrote, in the same order, stopping at the first difference.
class Comparer
{
public:
    Comparer(const std::uint8_t* data, std::size_t size) : m_at(data), m_end(data + size) {}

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
    void operator()(const wxString& s)
    {
        if (!m_equal)
            return;
        const std::uint32_t length = std::uint32_t(s.length());
        if (std::size_t(m_end - m_at) < sizeof(std::uint32_t))
        {
            m_equal = false;
            return;
        }
        std::uint32_t head = 0;
        std::memcpy(&head, m_at, sizeof head);
        m_at += sizeof head;
        if ((head & ~kWide) != length)
        {
            m_equal = false;
            return;
        }
        if (head & kWide)
        {
            Run(s.wx_str(), length * sizeof(wxStringCharType));
            return;
        }
        if (std::size_t(m_end - m_at) < length)
        {
            m_equal = false;
            return;
        }
        const wxStringCharType* chars = s.wx_str();
        for (std::uint32_t i = 0; i < length; ++i)
            if (wxStringCharType(m_at[i]) != chars[i])
            {
                m_equal = false;
                return;
            }
        m_at += length;
    }
    void operator()(const std::vector<wxPoint>& points)
    {
        const std::uint32_t count = std::uint32_t(points.size());
        Fixed(count);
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
    void Run(const void* data, std::size_t size)
    {
        if (std::size_t(m_end - m_at) < size || std::memcmp(m_at, data, size) != 0)
        {
            m_equal = false;
            return;
        }
        m_at += size;
    }

    const std::uint8_t* m_at;
    const std::uint8_t* m_end;
    bool m_equal = true;
};

static_assert(sizeof(wxPoint) == 2 * sizeof(int), "points are compared as their two coordinates");

// Reads fields back in the order Writer wrote them.
class Reader
{
public:
    Reader(const std::uint8_t* data, std::size_t size) : m_at(data), m_end(data + size) {}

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
    void operator()(wxString& s)
    {
        std::uint32_t head = 0;
        Raw(&head, sizeof head);
        const std::size_t length = head & ~kWide;
        if (head & kWide)
        {
            const std::size_t size = std::min<std::size_t>(length * sizeof(wxStringCharType), Left());
            s = wxString(reinterpret_cast<const wxStringCharType*>(m_at), size / sizeof(wxStringCharType));
            m_at += size;
            return;
        }
        const std::size_t size = std::min(length, Left());
        std::wstring chars(m_at, m_at + size);
        s = wxString(chars);
        m_at += size;
    }
    void operator()(std::vector<wxPoint>& points)
    {
        std::uint32_t count = 0;
        Raw(&count, sizeof count);
        points.assign(std::min<std::size_t>(count, Left() / sizeof(wxPoint)), wxPoint());
        for (wxPoint& p : points)
            (*this)(p);
    }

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

template <typename T, typename S> using Like = std::conditional_t<std::is_const_v<S>, const T, T>;

// Every field an element keeps besides its colours, its font, its members and its attachments: the one
// list both the freezing and the rebuilding walk, so that neither can miss a field the other has. The note
// window's mark is not kept; the canvas and the owning cluster are set by whoever rebuilds.
template <typename A, typename S> void Fields(A& a, S& shape, StateKind kind)
{
    // The selected mark and the pen width that goes with it first, at a fixed place: moments are compared
    // without them.
    a(shape.m_isSelected);
    a(shape.m_penWidth);
    a(shape.m_rect);
    a(shape.m_isDeleted);
    a(shape.m_isClustered);
    a(shape.m_isVisible);
    a(shape.m_showIcons);
    a(shape.m_style);
    a(shape.m_objName);
    a(shape.m_fileName);
    a(shape.m_url);
    a(shape.m_textRect);
    a(shape.m_fontSize);
    a(shape.m_numberFontSize);
    a(shape.m_number);
    a(shape.m_anchor);
    a(shape.m_text);
    a(shape.m_note);
    switch (kind)
    {
    case kHex:
        a(static_cast<Like<Hex, S>&>(shape).m_points);
        break;
    case kLine:
    {
        auto& line = static_cast<Like<Line, S>&>(shape);
        a(line.m_start);
        a(line.m_end);
        a(line.m_lineWidth);
        break;
    }
    case kArrow:
    {
        auto& arrow = static_cast<Like<Arrow, S>&>(shape);
        a(arrow.m_tailPt);
        a(arrow.m_headPt);
        for (auto& point : arrow.m_routePts)
            a(point);
        a(arrow.m_direction);
        a(arrow.m_arrowStyle);
        a(arrow.m_headLength);
        a(arrow.m_headAngle);
        a(arrow.m_isHidden);
        break;
    }
    case kCluster:
        a(static_cast<Like<Cluster, S>&>(shape).m_isExpanded);
        break;
    default:
        break;
    }
}

// The bytes of the selected mark and the pen width, which every state starts with.
constexpr std::size_t kSelectionBytes = 1 + sizeof(int);
static_assert(std::is_same_v<decltype(Shape::m_penWidth), int>, "the pen width is kept as an int");

enum Verdict : std::uint8_t
{
    kDiffers,
    kSame,
    kAskAgain // the fonts are different objects, which only the toolkit can compare
};

// A colour shares its data with the state it was frozen into until it is changed, so the same data is the
// same colour without asking the toolkit.
bool SameColour(const wxColour& a, const wxColour& b)
{
    return a.GetRefData() == b.GetRefData() || a == b;
}

// Whether state holds exactly what shape holds now, from plain memory only: safe on any thread while the
// model does not change.
Verdict Compare(const ElementState& state, const Shape& shape, StateKind kind)
{
    if (state.kind != kind || kind == kOther)
        return kDiffers;
    if (!SameColour(state.fill, shape.m_fillColor) || !SameColour(state.pen, shape.m_penColor) ||
        !SameColour(state.text, shape.m_textColor))
        return kDiffers;
    Comparer comparer(state.Bytes(), state.size);
    Fields(comparer, shape, kind);
    if (!comparer.Equal())
        return kDiffers;
    Verdict verdict = state.font.IsSameAs(shape.m_font) ? kSame : kAskAgain;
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

// Asks for the memory Compare reads of an element and its state.
void Prefetch(const ElementState& state, const Shape& shape)
{
    const char* header = reinterpret_cast<const char*>(&state);
    for (std::size_t at = 0; at < sizeof(ElementState) + state.size; at += 64)
        __builtin_prefetch(header + at);
    const char* fields = reinterpret_cast<const char*>(&shape.m_rect);
    const char* end = reinterpret_cast<const char*>(&shape.m_textCache);
    for (const char* at = fields; at < end; at += 64)
        __builtin_prefetch(at);
}

// The full comparison, fonts included; on the GUI thread only.
bool Holds(const ElementState& state, const Shape& shape, StateKind kind)
{
    const Verdict verdict = Compare(state, shape, kind);
    if (verdict != kAskAgain)
        return verdict == kSame;
    if (!(state.font == shape.m_font))
        return false;
    if (kind != kCluster)
        return true;
    std::size_t at = 0;
    for (const Shape* member : static_cast<const Cluster&>(shape).m_shapes)
        if (member && !Holds(*(*state.members)[at++], *member, KindOf(*member)))
            return false;
    return true;
}

// Whether two states hold the same element, the selected mark and its pen width aside. States shared
// between moments are the same object, so most comparisons end at the first line.
bool SameElement(const ElementState& a, const ElementState& b)
{
    if (&a == &b)
        return true;
    if (a.kind != b.kind || a.kind == kOther || a.size != b.size || a.size < kSelectionBytes)
        return false;
    if (!SameColour(a.fill, b.fill) || !SameColour(a.pen, b.pen) || !SameColour(a.text, b.text))
        return false;
    if (std::memcmp(a.Bytes() + kSelectionBytes, b.Bytes() + kSelectionBytes, a.size - kSelectionBytes) != 0)
        return false;
    if (!a.font.IsSameAs(b.font) && !(a.font == b.font))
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

// A hash of what SameElement compares, but for the colours, the font and the members: equal elements hash
// alike.
std::size_t ElementHash(const ElementState& state)
{
    if (state.kind == kOther || state.size < kSelectionBytes)
        return std::hash<const void*>()(&state);
    const std::string_view bytes(reinterpret_cast<const char*>(state.Bytes()) + kSelectionBytes,
                                 state.size - kSelectionBytes);
    return std::hash<std::string_view>()(bytes) ^ state.kind;
}

// The state of shape, sharing with previous (the state the same element had before, if any) whatever is
// equal.
StateRef Freeze(const Shape& shape, StateKind kind, const ElementState* previous)
{
    if (kind == kOther)
    {
        StateRef state(ElementState::Make({}));
        Shape* copy = shape.Clone();
        copy->m_isNoteShown = false;
        if (Cluster* cluster = dynamic_cast<Cluster*>(copy))
            for (Shape* member : cluster->m_shapes)
                if (member)
                    member->m_isNoteShown = false;
        const_cast<ElementState&>(*state).other.reset(copy);
        return state;
    }
    static std::vector<std::uint8_t> bytes;
    bytes.clear();
    Writer writer(bytes);
    Fields(writer, shape, kind);
    StateRef made(ElementState::Make(bytes));
    ElementState& state = const_cast<ElementState&>(*made);
    state.kind = kind;
    state.fill = shape.m_fillColor;
    state.pen = shape.m_penColor;
    state.text = shape.m_textColor;
    state.font = shape.m_font;
    if (kind == kCluster)
    {
        state.members = std::make_unique<std::vector<StateRef>>();
        const Cluster& cluster = static_cast<const Cluster&>(shape);
        std::size_t at = 0;
        for (const Shape* member : cluster.m_shapes)
        {
            if (!member)
                continue;
            const StateKind memberKind = KindOf(*member);
            const ElementState* before =
                previous && previous->kind == kCluster && at < previous->members->size()
                    ? (*previous->members)[at].get()
                    : nullptr;
            if (before && Holds(*before, *member, memberKind))
                state.members->push_back((*previous->members)[at]);
            else
                state.members->push_back(Freeze(*member, memberKind, nullptr));
            ++at;
        }
    }
    return made;
}

// One blank element of each kind, copied for every element rebuilt: making a title from scratch measures its
// text, and every field of the copy is set from the state anyway.
class Blanks
{
public:
    explicit Blanks(VelunarCanvas* canvas) : m_canvas(canvas) {}

    Shape* Make(StateKind kind)
    {
        std::unique_ptr<Shape>& blank = m_blanks[kind];
        if (!blank)
            blank.reset(New(kind));
        // Copied as its own class: not every kind overrides Clone.
        switch (kind)
        {
        case kHex:
            return new Hex(static_cast<const Hex&>(*blank));
        case kCircle:
            return new Circle(static_cast<const Circle&>(*blank));
        case kTitle:
            return new Title(static_cast<const Title&>(*blank));
        case kLine:
            return new Line(static_cast<const Line&>(*blank));
        case kArrow:
            return new Arrow(static_cast<const Arrow&>(*blank));
        case kCluster:
            return new Cluster(static_cast<const Cluster&>(*blank));
        default:
            return new Shape(*blank);
        }
    }

private:
    Shape* New(StateKind kind) const
    {
        const wxPoint origin(0, 0);
        switch (kind)
        {
        case kHex:
            return new Hex(origin, HEX_POINTY, m_canvas);
        case kCircle:
            return new Circle(origin, m_canvas);
        case kTitle:
            return new Title(wxString(), origin, m_canvas);
        case kLine:
            return new Line(origin, origin, m_canvas);
        case kArrow:
            return new Arrow(nullptr, nullptr, ARROW_STRAIGHT);
        case kCluster:
            return new Cluster(origin, 0, m_canvas);
        default:
            return new Shape(origin, 0, m_canvas);
        }
    }

    VelunarCanvas* m_canvas;
    std::unique_ptr<Shape> m_blanks[kOther];
};

Shape* Build(const ElementState& state, VelunarCanvas* canvas, Blanks& blanks)
{
    if (state.kind == kOther)
    {
        Shape* shape = state.other->Clone();
        shape->m_canvas = canvas;
        if (Cluster* cluster = dynamic_cast<Cluster*>(shape))
            for (Shape* member : cluster->m_shapes)
                if (member)
                    member->m_canvas = canvas;
        return shape;
    }
    Shape* shape = blanks.Make(state.kind);
    Reader reader(state.Bytes(), state.size);
    Fields(reader, *shape, state.kind);
    shape->m_fillColor = state.fill;
    shape->m_penColor = state.pen;
    shape->m_textColor = state.text;
    shape->m_font = state.font;
    shape->m_canvas = canvas;
    shape->m_isNoteShown = false;
    if (state.kind == kCluster)
    {
        Cluster* cluster = static_cast<Cluster*>(shape);
        cluster->m_shapes.reserve(state.members->size());
        for (const StateRef& member : *state.members)
        {
            Shape* made = Build(*member, canvas, blanks);
            made->m_parentCluster = cluster;
            cluster->m_shapes.push_back(made);
        }
    }
    return shape;
}

// Runs work(first, last) over [0, count) in slices on several threads when there is enough to share.
template <typename Work> void InSlices(std::size_t count, const Work& work)
{
    constexpr std::size_t kPerThread = 4096;
    if (count <= kPerThread)
    {
        work(std::size_t(0), count);
        return;
    }
    WorkerPool& pool = WorkerPool::Shared();
    const std::size_t threads = std::min(pool.Size() + 1, (count + kPerThread - 1) / kPerThread);
    const std::size_t slice = (count + threads - 1) / threads;
    pool.Run(threads,
             [&](std::size_t t) { work(std::min(count, t * slice), std::min(count, (t + 1) * slice)); });
}

// A list of entries kept in fixed slices, each shared by every moment in which it is unchanged: a moment
// then holds one reference per slice, not one per element.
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

struct ArrowLink
{
    StateRef state;
    std::uint32_t from = 0; // indices in the moment's element table: shapes, clusters, then members
    std::uint32_t to = 0;

    bool operator==(const ArrowLink& other) const
    {
        return state == other.state && from == other.from && to == other.to;
    }
};

// Pointer to index, in one flat table: a node per entry would cost as much as the states themselves.
class PointerIndex
{
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    explicit PointerIndex(std::size_t count)
    {
        std::size_t size = 16;
        while (size < 2 * count)
            size *= 2;
        m_slots.resize(size);
        m_mask = size - 1;
    }

    // Enters key once; returns false when it was there already.
    bool Insert(const void* key, std::uint32_t index)
    {
        Slot& slot = Find(key);
        if (slot.key)
            return false;
        slot = {key, index};
        return true;
    }

    std::uint32_t Lookup(const void* key) { return key ? Find(key).index : kNone; }

private:
    struct Slot
    {
        const void* key = nullptr;
        std::uint32_t index = kNone;
    };

    Slot& Find(const void* key)
    {
        std::size_t i = std::size_t((std::uintptr_t(key) >> 4) * 0x9E3779B97F4A7C15ull) & m_mask;
        while (m_slots[i].key && m_slots[i].key != key)
            i = (i + 1) & m_mask;
        return m_slots[i];
    }

    std::vector<Slot> m_slots;
    std::size_t m_mask = 0;
};

// Finds, for an element, the position its state had in the moment compared with: first at the same
// position, else through a table of that moment's elements made on first need.
class BaseMatch
{
public:
    explicit BaseMatch(const std::vector<const Shape*>* origins) : m_origins(origins) {}

    // The index among the base's origins of element, which is expected at `expected`.
    std::uint32_t Find(const Shape* element, std::size_t expected)
    {
        if (!m_origins || m_origins->empty())
            return PointerIndex::kNone;
        if (expected < m_origins->size() && (*m_origins)[expected] == element)
            return std::uint32_t(expected);
        if (!m_table)
        {
            m_table = std::make_unique<PointerIndex>(m_origins->size());
            for (std::size_t i = 0; i < m_origins->size(); ++i)
                m_table->Insert((*m_origins)[i], std::uint32_t(i));
        }
        return m_table->Lookup(element);
    }

private:
    const std::vector<const Shape*>* m_origins;
    std::unique_ptr<PointerIndex> m_table;
};

// Pairs the entries of two lists of element states that hold the same elements, the selected marks aside,
// maybe in another order (a click brings an element to the front): at[i] is where entry i of `a` stands in
// `b`, and an empty `at` means that every entry stands where it stood. Only the stretch between the first and
// the last entry that differ from their place in `b` is paired by content.
bool PairElements(const SliceList<StateRef>& a, const SliceList<StateRef>& b, std::vector<std::uint32_t>& at)
{
    at.clear();
    if (a.size() != b.size())
        return false;
    constexpr std::size_t kNone = std::size_t(-1);
    std::size_t first = kNone;
    std::size_t last = 0;
    std::size_t start = 0;
    for (std::size_t k = 0; k < a.SliceCount(); ++k)
    {
        const auto* slice = a.SliceAt(k);
        if (k >= b.SliceCount() || b.SliceAt(k) != slice)
        {
            for (std::size_t i = start; i < start + slice->size(); ++i)
            {
                if (SameElement(*a[i], *b[i]))
                    continue;
                first = std::min(first, i);
                last = i;
            }
        }
        start += slice->size();
    }
    if (first == kNone)
        return true;

    std::unordered_multimap<std::size_t, std::uint32_t> candidates;
    candidates.reserve(last - first + 1);
    for (std::size_t j = first; j <= last; ++j)
        candidates.emplace(ElementHash(*b[j]), std::uint32_t(j));
    std::vector<bool> taken(last - first + 1, false);
    at.resize(a.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        at[i] = std::uint32_t(i);
    for (std::size_t i = first; i <= last; ++i)
    {
        const auto range = candidates.equal_range(ElementHash(*a[i]));
        auto match = range.first;
        while (match != range.second &&
               (taken[match->second - first] || !SameElement(*a[i], *b[match->second])))
            ++match;
        if (match == range.second)
            return false;
        taken[match->second - first] = true;
        at[i] = match->second;
    }
    return true;
}

// Where each entry of one moment's element table (shapes, clusters, then the members of each cluster in
// turn) stands in another's, given how their shapes and their clusters pair.
class TablePairing
{
public:
    TablePairing(const SliceList<StateRef>& shapes, const SliceList<StateRef>& clusters,
                 const SliceList<StateRef>& otherClusters, const std::vector<std::uint32_t>& shapeAt,
                 const std::vector<std::uint32_t>& clusterAt)
        : m_shapeCount(shapes.size()), m_clusterCount(clusters.size()), m_shapeAt(shapeAt),
          m_clusterAt(clusterAt), m_firstMember(MemberStarts(clusters)),
          m_otherFirstMember(MemberStarts(otherClusters))
    {
    }

    bool IsIdentity() const { return m_shapeAt.empty() && m_clusterAt.empty(); }

    std::uint32_t operator()(std::uint32_t index) const
    {
        if (index < m_shapeCount)
            return m_shapeAt.empty() ? index : m_shapeAt[index];
        if (index < m_shapeCount + m_clusterCount)
        {
            const std::size_t c = index - m_shapeCount;
            return std::uint32_t(m_shapeCount + (m_clusterAt.empty() ? c : m_clusterAt[c]));
        }
        // The cluster whose members hold the entry: the last one whose members start at or before it.
        const auto after = std::upper_bound(m_firstMember.begin(), m_firstMember.end(), std::size_t(index));
        if (after == m_firstMember.begin())
            return PointerIndex::kNone;
        const std::size_t c = std::size_t(after - m_firstMember.begin()) - 1;
        const std::size_t pairedCluster = m_clusterAt.empty() ? c : m_clusterAt[c];
        return std::uint32_t(m_otherFirstMember[pairedCluster] + (index - m_firstMember[c]));
    }

private:
    std::vector<std::size_t> MemberStarts(const SliceList<StateRef>& clusters) const
    {
        std::vector<std::size_t> starts;
        starts.reserve(clusters.size());
        std::size_t at = m_shapeCount + clusters.size();
        clusters.ForEach(
            [&](const StateRef& cluster)
            {
                starts.push_back(at);
                at += cluster->members ? cluster->members->size() : 0;
            });
        return starts;
    }

    std::size_t m_shapeCount;
    std::size_t m_clusterCount;
    const std::vector<std::uint32_t>& m_shapeAt;
    const std::vector<std::uint32_t>& m_clusterAt;
    std::vector<std::size_t> m_firstMember;
    std::vector<std::size_t> m_otherFirstMember;
};

} // namespace

struct ModelSnapshot::Moment
{
    SliceList<StateRef> shapes;
    SliceList<StateRef> clusters;
    SliceList<ArrowLink> arrows;
};

ModelSnapshot::~ModelSnapshot() = default;

bool ModelSnapshot::IsEmpty() const
{
    return !m_moment || (m_moment->shapes.empty() && m_moment->clusters.empty() && m_moment->arrows.empty());
}

std::size_t ModelSnapshot::ShapeCount() const
{
    return m_moment ? m_moment->shapes.size() : 0;
}

std::size_t ModelSnapshot::ClusterCount() const
{
    return m_moment ? m_moment->clusters.size() : 0;
}

std::size_t ModelSnapshot::ArrowCount() const
{
    return m_moment ? m_moment->arrows.size() : 0;
}

bool ModelSnapshot::SameModel(const ModelSnapshot& other) const
{
    static const Moment kNothing;
    const Moment& a = m_moment ? *m_moment : kNothing;
    const Moment& b = other.m_moment ? *other.m_moment : kNothing;
    if (&a == &b)
        return true;
    if (a.arrows.size() != b.arrows.size())
        return false;
    std::vector<std::uint32_t> shapeAt;
    std::vector<std::uint32_t> clusterAt;
    if (!PairElements(a.shapes, b.shapes, shapeAt) || !PairElements(a.clusters, b.clusters, clusterAt))
        return false;
    const TablePairing paired(a.shapes, a.clusters, b.clusters, shapeAt, clusterAt);
    const bool samePlaces = paired.IsIdentity();
    std::size_t start = 0;
    for (std::size_t k = 0; k < a.arrows.SliceCount(); ++k)
    {
        const auto* slice = a.arrows.SliceAt(k);
        if (!samePlaces || k >= b.arrows.SliceCount() || b.arrows.SliceAt(k) != slice)
        {
            for (std::size_t i = start; i < start + slice->size(); ++i)
            {
                const ArrowLink& mine = a.arrows[i];
                const ArrowLink& theirs = b.arrows[i];
                if (!SameElement(*mine.state, *theirs.state) || paired(mine.from) != theirs.from ||
                    paired(mine.to) != theirs.to)
                    return false;
            }
        }
        start += slice->size();
    }
    return true;
}

ModelSnapshot ModelSnapshot::Take(const std::vector<Shape*>& shapes, const std::vector<Cluster*>& clusters,
                                  const std::vector<Arrow*>& arrows, const ModelSnapshot* base)
{
    static const Moment kNothing;
    const Moment& was = base && base->m_moment ? *base->m_moment : kNothing;
    BaseMatch match(base ? &base->m_origins : nullptr);
    const std::size_t baseShapes = was.shapes.size();
    const std::size_t baseClusters = was.clusters.size();
    const std::size_t baseArrows = was.arrows.size();

    // Every element to keep, in the order of the moment: shapes, clusters, arrows.
    struct Item
    {
        const Shape* element = nullptr;
        StateKind kind = kOther;
        const StateRef* previous = nullptr;
        Verdict verdict = kDiffers;
    };
    std::vector<Item> items;
    items.reserve(shapes.size() + clusters.size() + arrows.size());
    for (const Shape* shape : shapes)
        if (shape)
            items.push_back({shape});
    const std::size_t listedShapes = items.size();
    for (const Cluster* cluster : clusters)
        if (cluster)
            items.push_back({cluster});
    InSlices(items.size(),
             [&items](std::size_t first, std::size_t last)
             {
                 for (std::size_t i = first; i < last; ++i)
                     items[i].kind = KindOf(*items[i].element);
             });

    // An arrow found among the shapes is kept as an arrow: as a shape it would keep only its rectangle.
    std::vector<Item> kept;
    kept.reserve(items.size() + arrows.size());
    std::vector<const Arrow*> arrowsToKeep;
    arrowsToKeep.reserve(arrows.size());
    for (const Arrow* arrow : arrows)
        if (arrow)
            arrowsToKeep.push_back(arrow);
    for (std::size_t i = 0; i < listedShapes; ++i)
    {
        if (IsArrow(*items[i].element, items[i].kind))
            arrowsToKeep.push_back(static_cast<const Arrow*>(items[i].element));
        else
            kept.push_back(items[i]);
    }
    const std::size_t shapeCount = kept.size();
    for (std::size_t i = listedShapes; i < items.size(); ++i)
        if (IsCluster(*items[i].element, items[i].kind))
            kept.push_back(items[i]);
    const std::size_t clusterCount = kept.size() - shapeCount;

    // Each arrow once, with where its ends stand in the element table.
    std::vector<const Shape*> table;
    table.reserve(kept.size());
    for (const Item& item : kept)
        table.push_back(item.element);
    for (std::size_t i = shapeCount; i < kept.size(); ++i)
        for (const Shape* member : static_cast<const Cluster*>(kept[i].element)->m_shapes)
            if (member)
                table.push_back(member);
    std::unique_ptr<PointerIndex> indexOf;
    auto indexOfEnd = [&](const Shape* end) -> std::uint32_t
    {
        if (!indexOf)
        {
            indexOf = std::make_unique<PointerIndex>(table.size());
            for (std::size_t i = 0; i < table.size(); ++i)
                indexOf->Insert(table[i], std::uint32_t(i));
        }
        return indexOf->Lookup(end);
    };
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ends;
    ends.reserve(arrowsToKeep.size());
    std::vector<const ArrowLink*> oldLinks;
    PointerIndex seen(arrowsToKeep.size());
    for (const Arrow* arrow : arrowsToKeep)
    {
        if (!seen.Insert(arrow, 0))
            continue;
        kept.push_back({arrow, kArrow});
        ends.emplace_back(PointerIndex::kNone, PointerIndex::kNone);
        oldLinks.push_back(nullptr);
    }

    // The state each element had in base, found where it stood there.
    constexpr std::size_t kNowhere = std::size_t(-1);
    auto before = [&](const Shape* element, std::size_t expected, std::size_t first,
                      std::size_t count) -> std::size_t
    {
        const std::uint32_t found = match.Find(element, first + expected);
        if (found == PointerIndex::kNone || found < first || found >= first + count)
            return kNowhere;
        return found - first;
    };
    for (std::size_t i = 0; i < kept.size(); ++i)
    {
        Item& item = kept[i];
        if (i < shapeCount)
        {
            const std::size_t at = before(item.element, i, 0, baseShapes);
            item.previous = at == kNowhere ? nullptr : &was.shapes[at];
        }
        else if (i < shapeCount + clusterCount)
        {
            const std::size_t at = before(item.element, i - shapeCount, baseShapes, baseClusters);
            item.previous = at == kNowhere ? nullptr : &was.clusters[at];
        }
        else
        {
            const std::size_t k = i - shapeCount - clusterCount;
            const std::size_t at = before(item.element, k, baseShapes + baseClusters, baseArrows);
            if (at == kNowhere)
                continue;
            const ArrowLink& old = was.arrows[at];
            item.previous = &old.state;
            // The ends keep their indices while the same elements stand at them.
            const Arrow* arrow = static_cast<const Arrow*>(item.element);
            if (old.from < table.size() && old.to < table.size() && table[old.from] == arrow->m_from &&
                table[old.to] == arrow->m_to)
            {
                ends[k] = {old.from, old.to};
                oldLinks[k] = &old;
            }
        }
    }

    // Comparing is the bulk of the work and reads memory only, so it is shared out.
    InSlices(kept.size(),
             [&kept](std::size_t first, std::size_t last)
             {
                 constexpr std::size_t kAhead = 6;
                 for (std::size_t i = first; i < last; ++i)
                 {
                     // Each comparison waits on memory, so the next ones' lines are asked for early.
                     if (i + kAhead < last && kept[i + kAhead].previous)
                         Prefetch(*kept[i + kAhead].previous->get(), *kept[i + kAhead].element);
                     if (kept[i].previous)
                         kept[i].verdict = Compare(**kept[i].previous, *kept[i].element, kept[i].kind);
                 }
             });
    auto same = [](const Item& item)
    {
        return item.verdict == kSame ||
               (item.verdict == kAskAgain && Holds(**item.previous, *item.element, item.kind));
    };
    auto fresh = [](const Item& item)
    { return Freeze(*item.element, item.kind, item.previous ? item.previous->get() : nullptr); };

    auto made = std::make_shared<Moment>();
    ModelSnapshot moment;
    moment.m_origins.reserve(kept.size());
    {
        SliceList<StateRef>::Builder add(made->shapes, &was.shapes);
        for (std::size_t i = 0; i < shapeCount; ++i)
        {
            if (same(kept[i]))
                add.AddSame(kept[i].previous);
            else
                add.Add(fresh(kept[i]));
            moment.m_origins.push_back(kept[i].element);
        }
    }
    {
        SliceList<StateRef>::Builder add(made->clusters, &was.clusters);
        for (std::size_t i = shapeCount; i < shapeCount + clusterCount; ++i)
        {
            if (same(kept[i]))
                add.AddSame(kept[i].previous);
            else
                add.Add(fresh(kept[i]));
            moment.m_origins.push_back(kept[i].element);
        }
    }
    {
        SliceList<ArrowLink>::Builder add(made->arrows, &was.arrows);
        for (std::size_t i = shapeCount + clusterCount; i < kept.size(); ++i)
        {
            const std::size_t k = i - shapeCount - clusterCount;
            const Arrow* arrow = static_cast<const Arrow*>(kept[i].element);
            std::pair<std::uint32_t, std::uint32_t> end = ends[k];
            const bool endsKept = end.first != PointerIndex::kNone;
            if (!endsKept)
            {
                end = {indexOfEnd(arrow->m_from), indexOfEnd(arrow->m_to)};
                // An arrow whose ends are not both in the moment could never be drawn again.
                if (end.first == PointerIndex::kNone || end.second == PointerIndex::kNone)
                    continue;
            }
            const bool stateKept = kept[i].previous && same(kept[i]);
            if (stateKept && endsKept)
                add.AddSame(oldLinks[k]);
            else
                add.Add(ArrowLink{stateKept ? *kept[i].previous : fresh(kept[i]), end.first, end.second});
            moment.m_origins.push_back(arrow);
        }
    }
    moment.m_moment = std::move(made);
    return moment;
}

ModelSnapshot ModelSnapshot::Share() const
{
    ModelSnapshot copy;
    copy.m_moment = m_moment;
    return copy;
}

// The old elements that states of a moment just taken of them can hand over, found by state.
class ModelSnapshot::Takeover
{
public:
    enum Section : std::uint8_t
    {
        kShapes,
        kClusters,
        kArrows
    };

    explicit Takeover(const ModelSnapshot& shown)
        : m_origins(shown.m_origins), m_taken(shown.m_origins.size(), false), m_kept(shown.m_origins.size())
    {
        if (!shown.m_moment)
            return;
        const Moment& moment = *shown.m_moment;
        m_first[kClusters] = moment.shapes.size();
        m_first[kArrows] = m_first[kClusters] + moment.clusters.size();
        m_end = m_first[kArrows] + moment.arrows.size();
        // Not a moment of those elements: nothing is handed over.
        if (m_end == m_origins.size())
            m_moment = &moment;
    }

    // The old element that holds exactly `state`, which stands at `index` of its section in the moment
    // restored, taken over; or null. Most states stand where they stood in the moment shown.
    Shape* Take(const ElementState* state, Section section, std::size_t index)
    {
        if (!m_moment)
            return nullptr;
        const std::size_t first = m_first[section];
        const std::size_t end = section == kArrows ? m_end : m_first[section + 1];
        std::size_t at = first + index;
        if (at >= end || StateAt(section, index) != state)
        {
            const std::uint32_t found = ByState().Lookup(state);
            if (found == PointerIndex::kNone || found < first || found >= end)
                return nullptr;
            at = found;
        }
        if (m_taken[at])
            return nullptr;
        m_taken[at] = true;
        Shape* element = const_cast<Shape*>(m_origins[at]);
        // An element listed twice is taken over once, and then leaves the old lists wherever it stands.
        if (!m_kept.Insert(element, 0))
            return nullptr;
        ++m_keptCount;
        return element;
    }

    bool Kept(const Shape* element) { return m_keptCount && m_kept.Lookup(element) != PointerIndex::kNone; }

private:
    const ElementState* StateAt(Section section, std::size_t index) const
    {
        switch (section)
        {
        case kShapes:
            return m_moment->shapes[index].get();
        case kClusters:
            return m_moment->clusters[index].get();
        default:
            return m_moment->arrows[index].state.get();
        }
    }

    // Every state of the moment shown and where it stands, made on first need. A state that stands for two
    // old elements is found for the first only.
    PointerIndex& ByState()
    {
        if (!m_byState)
        {
            m_byState = std::make_unique<PointerIndex>(m_end);
            std::uint32_t at = 0;
            auto enter = [this, &at](const ElementState* state) { m_byState->Insert(state, at++); };
            m_moment->shapes.ForEach([&enter](const StateRef& state) { enter(state.get()); });
            m_moment->clusters.ForEach([&enter](const StateRef& state) { enter(state.get()); });
            m_moment->arrows.ForEach([&enter](const ArrowLink& link) { enter(link.state.get()); });
        }
        return *m_byState;
    }

    const std::vector<const Shape*>& m_origins;
    const Moment* m_moment = nullptr;
    std::size_t m_first[3] = {0, 0, 0};
    std::size_t m_end = 0;
    std::unique_ptr<PointerIndex> m_byState;
    std::vector<bool> m_taken;
    PointerIndex m_kept;
    std::size_t m_keptCount = 0;
};

void ModelSnapshot::Restore(VelunarCanvas* canvas, std::vector<Shape*>& shapes,
                            std::vector<Cluster*>& clusters, std::vector<Arrow*>& arrows)
{
    Rebuild(canvas, shapes, clusters, arrows, nullptr);
}

void ModelSnapshot::RestoreOver(VelunarCanvas* canvas, std::vector<Shape*>& shapes,
                                std::vector<Cluster*>& clusters, std::vector<Arrow*>& arrows,
                                const ModelSnapshot& shown, std::vector<Shape*>& oldShapes,
                                std::vector<Cluster*>& oldClusters, std::vector<Arrow*>& oldArrows)
{
    // The old wiring goes first: an element taken over gets this moment's arrows only, and an element
    // deleted afterwards must not reach an arrow that lives on. Each element is left as a rebuilt one would
    // be: no note window, this canvas, no owning cluster unless it is a member.
    auto unwire = [canvas](Shape* element)
    {
        if (!element)
            return;
        element->m_arrows.clear();
        element->m_canvas = canvas;
        element->m_isNoteShown = false;
        element->m_parentCluster = nullptr;
        const StateKind kind = KindOf(*element);
        if (IsArrow(*element, kind))
        {
            Arrow* arrow = static_cast<Arrow*>(element);
            arrow->m_from = nullptr;
            arrow->m_to = nullptr;
        }
        else if (IsCluster(*element, kind))
        {
            // A rebuilt cluster lists no empty places among its members.
            std::vector<Shape*>& members = static_cast<Cluster*>(element)->m_shapes;
            members.erase(std::remove(members.begin(), members.end(), nullptr), members.end());
            for (Shape* member : members)
                if (member != element)
                {
                    member->m_arrows.clear();
                    member->m_canvas = canvas;
                    member->m_isNoteShown = false;
                }
        }
    };
    for (Shape* shape : oldShapes)
        unwire(shape);
    for (Cluster* cluster : oldClusters)
        unwire(cluster);
    for (Arrow* arrow : oldArrows)
        unwire(arrow);

    Takeover takeover(shown);
    Rebuild(canvas, shapes, clusters, arrows, &takeover);

    auto drop = [&takeover](auto& list)
    {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&takeover](const Shape* element) { return takeover.Kept(element); }),
                   list.end());
    };
    drop(oldShapes);
    drop(oldClusters);
    drop(oldArrows);
}

void ModelSnapshot::Rebuild(VelunarCanvas* canvas, std::vector<Shape*>& shapes,
                            std::vector<Cluster*>& clusters, std::vector<Arrow*>& arrows, Takeover* takeover)
{
    static const Moment kNothing;
    const Moment& moment = m_moment ? *m_moment : kNothing;
    Blanks blanks(canvas);
    auto reuse = [&](const ElementState& state, Takeover::Section section, std::size_t index) -> Shape*
    {
        Shape* element = takeover ? takeover->Take(&state, section, index) : nullptr;
        return element ? element : Build(state, canvas, blanks);
    };
    const std::size_t firstShape = shapes.size();
    const std::size_t firstCluster = clusters.size();
    const std::size_t firstArrow = arrows.size();
    std::vector<Shape*> table;
    table.reserve(moment.shapes.size() + moment.clusters.size());
    m_origins.clear();
    m_origins.reserve(moment.shapes.size() + moment.clusters.size() + moment.arrows.size());
    shapes.reserve(shapes.size() + moment.shapes.size());
    moment.shapes.ForEach(
        [&](const StateRef& state)
        {
            Shape* shape = reuse(*state, Takeover::kShapes, shapes.size() - firstShape);
            shapes.push_back(shape);
            table.push_back(shape);
            m_origins.push_back(shape);
        });
    clusters.reserve(clusters.size() + moment.clusters.size());
    std::vector<Cluster*> made;
    made.reserve(moment.clusters.size());
    moment.clusters.ForEach(
        [&](const StateRef& state)
        {
            Cluster* cluster =
                static_cast<Cluster*>(reuse(*state, Takeover::kClusters, clusters.size() - firstCluster));
            clusters.push_back(cluster);
            made.push_back(cluster);
            table.push_back(cluster);
            m_origins.push_back(cluster);
        });
    for (Cluster* cluster : made)
        for (Shape* member : cluster->m_shapes)
            if (member)
                table.push_back(member);

    arrows.reserve(arrows.size() + moment.arrows.size());
    moment.arrows.ForEach(
        [&](const ArrowLink& link)
        {
            Arrow* arrow =
                static_cast<Arrow*>(reuse(*link.state, Takeover::kArrows, arrows.size() - firstArrow));
            Shape* from = link.from < table.size() ? table[link.from] : nullptr;
            Shape* to = link.to < table.size() ? table[link.to] : nullptr;
            arrow->m_from = from;
            arrow->m_to = to;
            if (to)
                to->AddArrow(arrow);
            if (from)
                from->AddArrow(arrow);
            arrow->UpdatePath();
            arrows.push_back(arrow);
            m_origins.push_back(arrow);
        });
}

std::size_t ModelSnapshot::StateCount() const
{
    if (!m_moment)
        return 0;
    std::size_t count = m_moment->shapes.size() + m_moment->arrows.size();
    m_moment->clusters.ForEach([&count](const StateRef& cluster) { count += 1 + cluster->members->size(); });
    return count;
}

std::size_t ModelSnapshot::SharedStateCount(const ModelSnapshot& other) const
{
    if (!m_moment || !other.m_moment)
        return 0;
    std::unordered_set<const ElementState*> theirs;
    auto enter = [&theirs](const StateRef& state)
    {
        theirs.insert(state.get());
        if (state->members)
            for (const StateRef& member : *state->members)
                theirs.insert(member.get());
    };
    other.m_moment->shapes.ForEach(enter);
    other.m_moment->clusters.ForEach(enter);
    other.m_moment->arrows.ForEach([&enter](const ArrowLink& link) { enter(link.state); });

    std::size_t shared = 0;
    auto count = [&](const StateRef& state)
    {
        shared += theirs.count(state.get());
        if (state->members)
            for (const StateRef& member : *state->members)
                shared += theirs.count(member.get());
    };
    m_moment->shapes.ForEach(count);
    m_moment->clusters.ForEach(count);
    m_moment->arrows.ForEach([&count](const ArrowLink& link) { count(link.state); });
    return shared;
}

void ModelSnapshot::DeleteDetached(std::vector<Shape*>& shapes, std::vector<Cluster*>& clusters,
                                   std::vector<Arrow*>& arrows)
{
    std::vector<Shape*> shapeList;
    std::vector<Cluster*> clusterList;
    std::vector<Arrow*> arrowList;
    shapeList.swap(shapes);
    clusterList.swap(clusters);
    arrowList.swap(arrows);

    // Every element once, and an arrow only among the arrows, so that each is deleted once.
    PointerIndex seen(shapeList.size() + clusterList.size() + arrowList.size());
    std::vector<Shape*> keptShapes;
    keptShapes.reserve(shapeList.size());
    for (Shape* shape : shapeList)
    {
        if (!shape || !seen.Insert(shape, 0))
            continue;
        if (Arrow* arrow = dynamic_cast<Arrow*>(shape))
            arrowList.push_back(arrow);
        else
            keptShapes.push_back(shape);
    }

    // The elements still name the canvas, but the canvas neither lists nor owns them: left as they are,
    // their destructors would have the canvas remove arrows that are not its own. Arrows go first, each
    // detached from both ends, so the ends then die with empty arrow lists.
    PointerIndex seenArrow(arrowList.size());
    for (Arrow* arrow : arrowList)
    {
        if (!arrow || !seenArrow.Insert(arrow, 0))
            continue;
        for (Shape* end : {arrow->m_to, arrow->m_from})
            if (end && end != arrow && !end->m_isDeleted)
                end->RemoveArrow(arrow);
        arrow->m_from = nullptr;
        arrow->m_to = nullptr;
        arrow->m_canvas = nullptr;
        arrow->m_isDeleted = true;
        delete arrow;
    }
    for (Shape* shape : keptShapes)
    {
        shape->m_canvas = nullptr;
        delete shape;
    }
    for (Cluster* cluster : clusterList)
    {
        if (!cluster || !seen.Insert(cluster, 0))
            continue;
        cluster->m_canvas = nullptr;
        for (Shape* member : cluster->m_shapes)
            if (member)
                member->m_canvas = nullptr;
        delete cluster;
    }
}
