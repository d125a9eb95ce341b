// The field lists of an undo moment against the elements themselves: every member of every kind is named by
// one of the lists, and every field listed is written, compared and read back by the moment's codec.
#include "canvas/undo/ElementBuilder.h"
#include "canvas/undo/ElementFields.h"
#include "canvas/undo/StateCompare.h"
#include "canvas/undo/StateFreezer.h"
#include "shapes/Arrow.h"
#include "shapes/Circle.h"
#include "shapes/Cluster.h"
#include "shapes/Hex.h"
#include "shapes/Line.h"
#include "shapes/Shape.h"
#include "shapes/Title.h"
#include "support/CanvasFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace
{

// One element kind: how the program makes one, and how it copies one.
struct KindCase
{
    const char* name;
    undo::StateKind kind;
    std::size_t size;
    std::function<Shape*(void*, VelunarCanvas*)> make;
    std::function<Shape*(void*, const Shape&)> copy;
};

template <typename T, typename Make> KindCase Case(const char* name, undo::StateKind kind, Make make)
{
    return {name, kind, sizeof(T),
            [make](void* at, VelunarCanvas* canvas) -> Shape* { return make(at, canvas); },
            [](void* at, const Shape& from) -> Shape* { return new (at) T(static_cast<const T&>(from)); }};
}

const KindCase kKinds[] = {
    Case<Shape>("Rectangle", undo::kRectangle,
                [](void* at, VelunarCanvas* c)
                { return new (at) Shape(wxPoint(50, 60), STYLE_ROUNDEDRECT, c); }),
    Case<Hex>("Hex", undo::kHex,
              [](void* at, VelunarCanvas* c) { return new (at) Hex(wxPoint(300, 200), HEX_FLAT, c); }),
    Case<Circle>("Circle", undo::kCircle,
                 [](void* at, VelunarCanvas* c) { return new (at) Circle(wxPoint(90, 90), c); }),
    Case<Title>("Title", undo::kTitle,
                [](void* at, VelunarCanvas* c) { return new (at) Title("A title", wxPoint(40, 50), c); }),
    Case<Line>("Line", undo::kLine,
               [](void* at, VelunarCanvas* c)
               { return new (at) Line(wxPoint(10, 20), wxPoint(200, 90), c); }),
    Case<Arrow>("Arrow", undo::kArrow,
                [](void* at, VelunarCanvas*) { return new (at) Arrow(nullptr, nullptr, ARROW_STAIRS); }),
    Case<Cluster>("Cluster", undo::kCluster,
                  [](void* at, VelunarCanvas* c)
                  { return new (at) Cluster(wxPoint(400, 300), CLUSTER_ELLIPSE, c); }),
};

std::string KindName(const ::testing::TestParamInfo<KindCase>& param)
{
    return param.param.name;
}

void PrintTo(const KindCase& each, std::ostream* out)
{
    *out << each.name;
}

std::string Said(undo::Verdict verdict)
{
    switch (verdict)
    {
    case undo::kSame:
        return "same";
    case undo::kAskAgain:
        return "fonts to ask about";
    default:
        return "differs";
    }
}

// A byte range of an element, relative to its start, and the member it belongs to.
struct Range
{
    std::size_t first;
    std::size_t end;
    std::string what;
};

// Records the byte range of every member the lists name.
class Locator
{
public:
    explicit Locator(const Shape& element) : m_start(reinterpret_cast<const char*>(&element)) {}

    template <typename T> void operator()(const T& member) { Add(member, "a field"); }
    template <typename T> void operator()(const T& member, const char* why) { Add(member, why); }

    std::vector<Range> m_ranges;

private:
    template <typename T> void Add(const T& member, const char* what)
    {
        const std::size_t first = std::size_t(reinterpret_cast<const char*>(&member) - m_start);
        m_ranges.push_back({first, first + sizeof(T), what});
    }

    const char* m_start;
};

std::vector<Range> NamedMembers(const Shape& element, undo::StateKind kind)
{
    Locator locator(element);
    // The base's own members: its type and a reference to shared data that elements never use.
    const wxObject& base = element;
    locator(base, "the wxObject base");
    undo::Fields(locator, element, kind);
    undo::SharedObjects([&](auto member, auto) { locator(element.*member, "a shared object"); });
    undo::Apart(locator, element, kind);
    std::sort(locator.m_ranges.begin(), locator.m_ranges.end(),
              [](const Range& a, const Range& b) { return a.first < b.first; });
    return locator.m_ranges;
}

// An element built twice, over memory filled with zeros and over memory filled with ones: a byte that either
// build changed was written by it. Padding is never written, and is the only memory that is not.
class TwoBuilds
{
public:
    TwoBuilds(std::size_t size, const std::function<Shape*(void*)>& build)
        : m_size(size), m_zeros(new unsigned char[size]), m_ones(new unsigned char[size])
    {
        std::memset(m_zeros.get(), 0x00, size);
        std::memset(m_ones.get(), 0xFF, size);
        m_built[0] = build(m_zeros.get());
        m_built[1] = build(m_ones.get());
    }
    ~TwoBuilds()
    {
        for (Shape* built : m_built)
            built->~Shape();
    }
    TwoBuilds(const TwoBuilds&) = delete;
    TwoBuilds& operator=(const TwoBuilds&) = delete;

    const Shape& Element() const { return *m_built[0]; }
    bool Written(std::size_t i) const { return m_zeros[i] != 0x00 || m_ones[i] != 0xFF; }

private:
    std::size_t m_size;
    std::unique_ptr<unsigned char[]> m_zeros;
    std::unique_ptr<unsigned char[]> m_ones;
    Shape* m_built[2] = {nullptr, nullptr};
};

// Every byte the element's constructor or copy wrote lies in a member the lists name, and no member is named
// twice.
void ExpectEveryMemberNamed(const KindCase& each, const TwoBuilds& builds, const char* how)
{
    const std::vector<Range> named = NamedMembers(builds.Element(), each.kind);
    for (std::size_t i = 1; i < named.size(); ++i)
        EXPECT_GE(named[i].first, named[i - 1].end)
            << each.name << ": " << named[i].what << " at byte " << named[i].first << " overlaps "
            << named[i - 1].what << ": a member is named twice";
    ASSERT_LE(named.back().end, each.size);
    std::vector<bool> covered(each.size, false);
    for (const Range& range : named)
        std::fill(covered.begin() + range.first, covered.begin() + range.end, true);
    for (std::size_t i = 0; i < each.size;)
    {
        if (covered[i] || !builds.Written(i))
        {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < each.size && !covered[end] && builds.Written(end))
            ++end;
        ADD_FAILURE() << each.name << ": bytes " << i << " to " << end - 1 << " are set by its " << how
                      << " but lie in no member that undo/ElementFields.h names. A member was added: put it "
                         "in Fields (a plain value a moment keeps) or SharedObjects (a colour or font), "
                         "or in Apart with the reason a moment does not keep it.";
        i = end;
    }
}

class ElementFieldsTest : public testing_support::CanvasFixture,
                          public ::testing::WithParamInterface<KindCase>
{
};

TEST_P(ElementFieldsTest, EveryMemberIsNamedByTheLists)
{
    const KindCase& each = GetParam();
    VelunarCanvas* canvas = m_canvas;
    {
        const TwoBuilds made(each.size, [&](void* at) { return each.make(at, canvas); });
        ASSERT_EQ(undo::KindOf(made.Element()), each.kind);
        ExpectEveryMemberNamed(each, made, "constructor");
    }
    std::unique_ptr<unsigned char[]> source(new unsigned char[each.size]);
    Shape* original = each.make(source.get(), canvas);
    {
        const TwoBuilds copied(each.size, [&](void* at) { return each.copy(at, *original); });
        ExpectEveryMemberNamed(each, copied, "copy constructor");
    }
    original->~Shape();
}

// ----------------------------------------------------------------------------------------------------------
// Every field listed is kept: changed to a random other value, the element no longer matches the state it
// had, its new state differs from the old one, and an element built from the new state holds the new value.

// Changes the field at one place of the list to a random value it did not have.
class Mutator
{
public:
    Mutator(std::size_t target, std::mt19937& random) : m_target(target), m_random(random) {}

    template <typename T> void operator()(T& field)
    {
        if (m_at++ == m_target)
            Change(field);
    }

    std::size_t Count() const { return m_at; }

private:
    int Step() { return 1 + int(m_random() % 1000); }

    void Change(int& value) { value += m_random() % 2 ? Step() : -Step(); }
    void Change(double& value) { value += Step() / 7.0; }
    void Change(bool& value) { value = !value; }
    void Change(wxPoint& p) { (m_random() % 2 ? p.x : p.y) += Step(); }
    void Change(wxRect& r)
    {
        int* parts[] = {&r.x, &r.y, &r.width, &r.height};
        *parts[m_random() % 4] += Step();
    }
    void Change(wxString& s)
    {
        // Narrow and wide texts are kept apart: both are tried, of any length, empty included.
        const wxString before = s;
        const wxUniChar alphabet[] = {'a', 'Z', ' ', '\n', 0xE9, 0x4E2D, 0x1F600};
        s.clear();
        const std::size_t length = m_random() % 12;
        const std::size_t kinds = m_random() % 2 ? 4 : 7;
        for (std::size_t i = 0; i < length; ++i)
            s += alphabet[m_random() % kinds];
        if (s == before)
            s += 'x';
    }
    void Change(std::vector<wxPoint>& points)
    {
        if (points.empty() || m_random() % 3 == 0)
            points.emplace_back(Step(), Step());
        else
            Change(points[m_random() % points.size()]);
    }

    std::size_t m_target;
    std::mt19937& m_random;
    std::size_t m_at = 0;
};

TEST_P(ElementFieldsTest, EveryFieldListedIsKept)
{
    const KindCase& each = GetParam();
    std::mt19937 random(20240611u);
    std::unique_ptr<unsigned char[]> memory(new unsigned char[each.size]);
    Shape* element = each.make(memory.get(), m_canvas);
    element->m_text = "text";
    element->m_note = wxString::FromUTF8("note é 漢");
    undo::StateFreezer freezer;
    undo::ElementBuilder builder(m_canvas);
    Mutator count(std::size_t(-1), random);
    undo::Fields(count, *element, each.kind);
    ASSERT_GT(count.Count(), 2u);
    for (int round = 0; round < 8; ++round)
    {
        for (std::size_t field = 0; field < count.Count(); ++field)
        {
            SCOPED_TRACE(::testing::Message() << "field " << field << ", round " << round);
            const undo::StateRef before = freezer.Freeze(*element, each.kind, nullptr);
            ASSERT_EQ(Said(undo::Compare(*before, *element, each.kind)), "same");
            Mutator change(field, random);
            undo::Fields(change, *element, each.kind);
            EXPECT_EQ(Said(undo::Compare(*before, *element, each.kind)), "differs");
            EXPECT_FALSE(undo::Holds(*before, *element, each.kind));
            const undo::StateRef after = freezer.Freeze(*element, each.kind, nullptr);
            // The first two fields, the selected mark and its pen width, are the ones moments are compared
            // without.
            EXPECT_EQ(undo::SameElement(*before, *after), field < 2);
            Shape* rebuilt = builder.Build(*after);
            EXPECT_EQ(Said(undo::Compare(*after, *rebuilt, each.kind)), "same");
            EXPECT_TRUE(undo::SameElement(*after, *freezer.Freeze(*rebuilt, each.kind, nullptr)));
            delete rebuilt;
        }
    }

    // The shared objects: a new colour or font is a change too, and comes back with the element.
    const std::function<void(Shape&)> changes[] = {
        [](Shape& s) { s.m_fillColor = wxColour(1, 2, 3); },
        [](Shape& s) { s.m_penColor.Set(4, 5, 6); },
        [](Shape& s) { s.m_textColor = wxColour(7, 8, 9); },
        [](Shape& s) { s.m_font.SetPointSize(s.m_font.GetPointSize() + 3); },
        [](Shape& s) { s.m_font = wxFont(wxFontInfo(31).Italic()); },
    };
    for (const auto& change : changes)
    {
        const undo::StateRef before = freezer.Freeze(*element, each.kind, nullptr);
        change(*element);
        EXPECT_FALSE(undo::Holds(*before, *element, each.kind));
        const undo::StateRef after = freezer.Freeze(*element, each.kind, nullptr);
        EXPECT_FALSE(undo::SameElement(*before, *after));
        Shape* rebuilt = builder.Build(*after);
        EXPECT_TRUE(undo::Holds(*after, *rebuilt, each.kind));
        delete rebuilt;
    }
    element->~Shape();
}

INSTANTIATE_TEST_SUITE_P(Kinds, ElementFieldsTest, ::testing::ValuesIn(kKinds), KindName);

// Every kind a state rebuilds has its row above.
TEST(ElementFieldsKinds, EveryKindHasARow)
{
    std::vector<bool> seen(undo::kOther, false);
    for (const KindCase& each : kKinds)
        seen[each.kind] = true;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), long(undo::kOther));
}

} // namespace
