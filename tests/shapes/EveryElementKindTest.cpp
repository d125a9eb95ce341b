// The behaviour every kind of element shares, checked once per kind through one factory: copies, moving and
// moving back, hits, outline crossings, bounds and the attributes written and read back.
#include "shapes/Arrow.h"
#include "shapes/Circle.h"
#include "shapes/Cluster.h"
#include "shapes/ElementClass.h"
#include "shapes/Hex.h"
#include "shapes/Line.h"
#include "shapes/Shape.h"
#include "support/TestSupport.h"
#include "shapes/Title.h"
#include "canvas/VelunarCanvas.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/xml/xml.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{

enum class Kind
{
    Rectangle,
    RoundedRectangle,
    PointyHexagon,
    FlatHexagon,
    Circle,
    Title,
    Line,
    Arrow,
    Cluster,
};

// One element of a kind, with whatever it needs around it. Members die in reverse order, so the ends of an
// arrow go before the arrow: a dying end takes itself out of the arrow, which then dies alone.
struct Built
{
    std::unique_ptr<Shape> element;
    std::unique_ptr<Shape> from;
    std::unique_ptr<Shape> to;
};

Built Make(Kind kind, VelunarCanvas* canvas, bool withMember = true)
{
    const wxPoint at(400, 300);
    Built built;
    switch (kind)
    {
    case Kind::Rectangle:
        built.element = std::make_unique<Shape>(at, 0, canvas);
        break;
    case Kind::RoundedRectangle:
        built.element = std::make_unique<Shape>(at, 2, canvas);
        break;
    case Kind::PointyHexagon:
        built.element = std::make_unique<Hex>(at, HEX_POINTY, canvas);
        break;
    case Kind::FlatHexagon:
        built.element = std::make_unique<Hex>(at, HEX_FLAT, canvas);
        break;
    case Kind::Circle:
        built.element = std::make_unique<Circle>(at, canvas);
        break;
    case Kind::Title:
        built.element = std::make_unique<Title>("Heading", at, canvas);
        break;
    case Kind::Line:
        built.element = std::make_unique<Line>(wxPoint(300, 300), wxPoint(500, 360), canvas);
        break;
    case Kind::Arrow:
        built.from = std::make_unique<Shape>(wxPoint(150, 300), 0, nullptr);
        built.to = std::make_unique<Shape>(wxPoint(650, 300), 0, nullptr);
        built.element = std::make_unique<Arrow>(built.from.get(), built.to.get(), ARROW_STRAIGHT);
        break;
    case Kind::Cluster:
    {
        auto cluster = std::make_unique<Cluster>(at, CLUSTER_ROUNDEDRECT, canvas);
        cluster->Init();
        cluster->SetRect(200, 150, 400, 300);
        if (withMember)
            cluster->AddShape(new Shape(wxPoint(300, 250), 0, canvas));
        built.element = std::move(cluster);
        break;
    }
    default:
        ADD_FAILURE() << "no factory for this kind";
        return built;
    }
    if (kind != Kind::Title)
        built.element->m_text = "Some idea";
    return built;
}

// Where the element is surely hit: the middle of its body (a line and an arrow: the middle of their path).
wxPoint Inside(Kind kind, Shape& element)
{
    if (kind == Kind::Line)
    {
        const Line& line = static_cast<Line&>(element);
        return (line.m_start + line.m_end) / 2;
    }
    if (kind == Kind::Arrow)
    {
        const Arrow& arrow = static_cast<Arrow&>(element);
        return (arrow.m_tailPt + arrow.m_headPt) / 2;
    }
    if (kind == Kind::Cluster)
        return element.GetCenter() + wxPoint(120, 80); // beside its member
    return element.GetCenter();
}

bool HasOutline(Kind kind)
{
    return kind != Kind::Line && kind != Kind::Arrow;
}

// What a copy and a moved-and-moved-back element must keep: the geometry of the kind and the shared members.
void ExpectSameElement(Kind kind, const Shape& a, const Shape& b)
{
    EXPECT_EQ(a.m_rect, b.m_rect);
    EXPECT_EQ(a.m_objName, b.m_objName);
    EXPECT_EQ(a.m_style, b.m_style);
    EXPECT_EQ(a.m_text, b.m_text);
    EXPECT_EQ(a.m_fillColor, b.m_fillColor);
    EXPECT_EQ(a.m_textColor, b.m_textColor);
    EXPECT_EQ(a.m_fontSize, b.m_fontSize);
    EXPECT_EQ(a.m_number, b.m_number);
    switch (kind)
    {
    case Kind::PointyHexagon:
    case Kind::FlatHexagon:
        EXPECT_EQ(static_cast<const Hex&>(a).m_points, static_cast<const Hex&>(b).m_points);
        break;
    case Kind::Line:
        EXPECT_EQ(static_cast<const Line&>(a).m_start, static_cast<const Line&>(b).m_start);
        EXPECT_EQ(static_cast<const Line&>(a).m_end, static_cast<const Line&>(b).m_end);
        break;
    case Kind::Cluster:
    {
        const auto& ca = static_cast<const Cluster&>(a);
        const auto& cb = static_cast<const Cluster&>(b);
        ASSERT_EQ(ca.m_shapes.size(), cb.m_shapes.size());
        for (size_t i = 0; i < ca.m_shapes.size(); ++i)
            EXPECT_EQ(ca.m_shapes[i]->m_rect, cb.m_shapes[i]->m_rect);
        break;
    }
    default:
        break;
    }
}

class EveryElementKind : public ::testing::TestWithParam<Kind>
{
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "kinds");
        m_canvas = new VelunarCanvas(m_frame);
        m_canvas->ApplyPreferences();
    }

    void TearDown() override
    {
        m_frame->Destroy();
        testing_support::Pump(10);
    }

    wxFrame* m_frame = nullptr;
    VelunarCanvas* m_canvas = nullptr;
};

TEST_P(EveryElementKind, CloneIsAnEqualIndependentCopy)
{
    const Kind kind = GetParam();
    Built built = Make(kind, m_canvas);
    ASSERT_TRUE(built.element);
    std::unique_ptr<Shape> copy(built.element->Clone());
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), built.element.get());
    EXPECT_TRUE(copy->m_arrows.empty());
    // An arrow's copy is a plain element carrying the shared members only; it is never restored as an arrow.
    if (kind != Kind::Arrow)
    {
        EXPECT_EQ(typeid(*copy), typeid(*built.element));
        ExpectSameElement(kind, *built.element, *copy);
    }
    copy->MoveBy(wxPoint(50, 50));
    EXPECT_TRUE(built.element->HitTest(Inside(kind, *built.element)));
    if (kind == Kind::Line)
        EXPECT_NE(static_cast<Line&>(*copy).m_start, static_cast<Line&>(*built.element).m_start);
    else
        EXPECT_NE(copy->m_rect.GetPosition(), built.element->m_rect.GetPosition());
}

TEST_P(EveryElementKind, MovingAndMovingBackRestoresTheElement)
{
    const Kind kind = GetParam();
    Built built = Make(kind, m_canvas);
    ASSERT_TRUE(built.element);
    std::unique_ptr<Shape> before(built.element->Clone());
    const wxPoint inside = Inside(kind, *built.element);

    const wxPoint offset(123, -47);
    built.element->MoveBy(offset);
    if (kind != Kind::Arrow && kind != Kind::Line)
    {
        EXPECT_EQ(built.element->m_rect.GetPosition(), before->m_rect.GetPosition() + offset);
    }
    if (kind != Kind::Arrow)
    {
        EXPECT_TRUE(built.element->HitTest(inside + offset));
    }
    built.element->MoveBy(-offset);
    if (kind != Kind::Arrow)
        ExpectSameElement(kind, *before, *built.element);
    else
        EXPECT_EQ(before->m_rect, built.element->m_rect);
}

TEST_P(EveryElementKind, HitInsideMissFarAwayAndWhenHidden)
{
    const Kind kind = GetParam();
    Built built = Make(kind, m_canvas);
    ASSERT_TRUE(built.element);
    const wxPoint inside = Inside(kind, *built.element);
    EXPECT_TRUE(built.element->HitTest(inside));
    EXPECT_FALSE(built.element->HitTest(wxPoint(1900, 1900)));
    EXPECT_FALSE(built.element->HitTest(wxPoint(-500, -500)));
    if (kind != Kind::Line) // a line is hit whatever its cluster shows
    {
        built.element->m_isVisible = false;
        EXPECT_FALSE(built.element->HitTest(inside));
    }
}

// From the centre towards points all around, the crossing lies on the outline: just before it along the ray
// the element is hit, a little beyond it is not.
TEST_P(EveryElementKind, CrossingFromTheCentreLiesOnTheOutline)
{
    const Kind kind = GetParam();
    if (!HasOutline(kind))
        GTEST_SKIP() << "lines and arrows have no outline to cross";
    Built built = Make(kind, m_canvas);
    ASSERT_TRUE(built.element);
    Shape& element = *built.element;
    const wxPoint centre = element.GetCenter();
    for (int degrees = 0; degrees < 360; degrees += 15)
    {
        SCOPED_TRACE(degrees);
        const double angle = degrees * M_PI / 180.0;
        const PointD dir{std::cos(angle), std::sin(angle)};
        const wxPoint far(centre.x + int(600 * dir.x), centre.y + int(600 * dir.y));
        wxPoint crossing(-1, -1);
        ASSERT_TRUE(element.FindIntersection(Segment(centre, far), crossing));
        // The circle's crossing is found by bisection to one fiftieth of the segment.
        const double slack = kind == Kind::Circle ? 600.0 / 50 + 2 : 3;
        const wxPoint before(int(crossing.x - slack * dir.x), int(crossing.y - slack * dir.y));
        const wxPoint beyond(int(crossing.x + slack * dir.x), int(crossing.y + slack * dir.y));
        EXPECT_TRUE(element.HitTest(before)) << "before " << before.x << "," << before.y;
        EXPECT_FALSE(element.HitTest(beyond)) << "beyond " << beyond.x << "," << beyond.y;
    }
}

TEST_P(EveryElementKind, BoundsHoldTheWholeElement)
{
    const Kind kind = GetParam();
    Built built = Make(kind, m_canvas);
    ASSERT_TRUE(built.element);
    wxRect* bounds = built.element->GetBoundingRect();
    if (kind == Kind::Line)
    {
        // A line takes no part in bounds.
        EXPECT_EQ(bounds, nullptr);
        return;
    }
    ASSERT_NE(bounds, nullptr);
    EXPECT_GT(bounds->width, 0);
    EXPECT_GT(bounds->height, 0);
    if (kind == Kind::Arrow)
    {
        const Arrow& arrow = static_cast<const Arrow&>(*built.element);
        EXPECT_TRUE(bounds->Contains(arrow.m_tailPt));
        EXPECT_TRUE(bounds->Contains(arrow.m_headPt));
        return;
    }
    // Every point that is hit lies inside the bounds.
    const wxRect r = *bounds;
    for (int y = r.y - 10; y < r.GetBottom() + 10; y += 3)
        for (int x = r.x - 10; x < r.GetRight() + 10; x += 3)
        {
            if (built.element->HitTest(wxPoint(x, y)))
            {
                ASSERT_TRUE(r.Contains(wxPoint(x, y))) << x << "," << y;
            }
        }
}

TEST_P(EveryElementKind, AttributesWrittenAreReadBack)
{
    const Kind kind = GetParam();
    if (kind == Kind::Line || kind == Kind::Arrow)
        GTEST_SKIP() << "the model reader rebuilds lines and arrows itself";
    Built built = Make(kind, m_canvas);
    ASSERT_TRUE(built.element);
    Shape& element = *built.element;
    element.m_note = "a note & <more>";
    element.m_url = "https://example.org/a?b=1&c=2";
    element.m_number = 17;
    element.m_fillColor = wxColour(10, 120, 230);

    wxXmlNode node(wxXML_ELEMENT_NODE, kind == Kind::Cluster ? "Cluster" : "Shape");
    element.SaveXml(&node);
    Built read = Make(kind, m_canvas, false);
    ASSERT_TRUE(read.element);
    read.element->LoadXml(&node);
    ExpectSameElement(kind, element, *read.element);
    EXPECT_EQ(read.element->m_note, element.m_note);
    EXPECT_EQ(read.element->m_url, element.m_url);
}

// Each question about an element's kind agrees with the kind name the file gives it, on the element, on its
// copy and on the element read back.
void ExpectKindQuestionsFollowTheName(Shape& element)
{
    SCOPED_TRACE(element.m_objName.ToStdString());
    const bool cluster = element.m_objName == "CLUSTER";
    const bool arrow = element.m_objName == "ARROW";
    const bool line = element.m_objName == "LINE";
    EXPECT_EQ(IsCluster(&element), cluster);
    EXPECT_EQ(IsArrow(&element), arrow);
    EXPECT_EQ(IsLine(&element), line);
    EXPECT_EQ(IsTitle(&element), element.m_objName == "TITLE");
    EXPECT_EQ(AsCluster(&element), cluster ? static_cast<Cluster*>(&element) : nullptr);
    EXPECT_EQ(AsArrow(&element), arrow ? static_cast<Arrow*>(&element) : nullptr);
    EXPECT_EQ(AsLine(&element), line ? static_cast<Line*>(&element) : nullptr);
    const bool hexagon = element.m_objName == "HEX" || element.m_objName == "FLATHEX";
    EXPECT_EQ(AsHex(&element), hexagon ? static_cast<const Hex*>(&element) : nullptr);
}

TEST_P(EveryElementKind, KindQuestionsFollowTheKindName)
{
    const Kind kind = GetParam();
    Built built = Make(kind, m_canvas);
    ASSERT_TRUE(built.element);
    ExpectKindQuestionsFollowTheName(*built.element);
    // An arrow's copy is a plain element, never restored as an arrow.
    if (kind == Kind::Arrow)
        return;
    const std::unique_ptr<Shape> copy(built.element->Clone());
    ExpectKindQuestionsFollowTheName(*copy);
    if (kind == Kind::Line)
        return;
    wxXmlNode node(wxXML_ELEMENT_NODE, kind == Kind::Cluster ? "Cluster" : "Shape");
    built.element->SaveXml(&node);
    Built read = Make(kind, m_canvas, false);
    ASSERT_TRUE(read.element);
    read.element->LoadXml(&node);
    ExpectKindQuestionsFollowTheName(*read.element);
}

TEST(ElementKindQuestions, NullIsNoKindAndATitleInAClusterStaysATitleWhenReadBack)
{
    EXPECT_FALSE(IsCluster(nullptr));
    EXPECT_FALSE(IsArrow(nullptr));
    EXPECT_FALSE(IsLine(nullptr));
    EXPECT_FALSE(IsTitle(nullptr));
    EXPECT_EQ(AsCluster(static_cast<Shape*>(nullptr)), nullptr);
    EXPECT_EQ(AsHex(nullptr), nullptr);

    // A cluster's members are read back by their drawing class: a title among them comes back as a plain
    // element that keeps the title's kind name, and is still a title.
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "kinds");
    auto* canvas = new VelunarCanvas(frame);
    canvas->ApplyPreferences();
    {
        Cluster cluster(wxPoint(400, 300), CLUSTER_ROUNDEDRECT, canvas);
        cluster.Init();
        cluster.AddShape(new Title("Heading", wxPoint(400, 300), canvas));
        wxXmlNode node(wxXML_ELEMENT_NODE, "Cluster");
        cluster.SaveXml(&node);
        Cluster read(wxPoint(0, 0), CLUSTER_ROUNDEDRECT, canvas);
        read.LoadXml(&node);
        ASSERT_EQ(read.m_shapes.size(), 1u);
        const Shape* member = read.m_shapes.front();
        EXPECT_EQ(ClassOf(*member), ElementClass::Rectangle);
        EXPECT_TRUE(IsTitle(member));
        EXPECT_FALSE(IsCluster(member) || IsArrow(member) || IsLine(member));
    }
    frame->Destroy();
    testing_support::Pump(10);
}

std::string KindName(const ::testing::TestParamInfo<Kind>& info)
{
    static const char* const names[] = {
        "Rectangle", "RoundedRectangle", "PointyHexagon", "FlatHexagon", "Circle", "Title", "Line",
        "Arrow",     "Cluster"};
    return names[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryElementKind,
                         ::testing::Values(Kind::Rectangle, Kind::RoundedRectangle, Kind::PointyHexagon,
                                           Kind::FlatHexagon, Kind::Circle, Kind::Title, Kind::Line,
                                           Kind::Arrow, Kind::Cluster),
                         KindName);

} // namespace
