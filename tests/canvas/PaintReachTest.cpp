// Nothing an element paints falls outside its reach: random elements of every kind, with texts of every
// shape, icons, numbers, selections, collapsed clusters, arrows of every style and lines of every width are
// painted alone at random zooms, and every pixel they paint must lie where the canvas looks for them, both
// when it refreshes an element and when it passes over elements far from a repainted area.
#include "shapes/Arrow.h"
#include "shapes/Circle.h"
#include "shapes/Cluster.h"
#include "shapes/Hex.h"
#include "shapes/Line.h"
#include "shapes/Shape.h"
#include "shapes/Title.h"
#include "canvas/PaintExtent.h"
#include "canvas/VelunarCanvas.h"

#include "support/CanvasFixture.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{

// Painted pictures are no larger than this on either side; a reach larger than that is checked where it
// shows.
constexpr int kMostPictureSide = 2600;
// Window pixels around the mapped reach that the picture leaves blank on each side.
constexpr int kPictureBorder = 120;

class PaintReach : public testing_support::CanvasFixture
{
protected:
    PaintReach() : CanvasFixture("reach", wxSize(800, 600)) {}

    void SetUp() override
    {
        CanvasFixture::SetUp();
        m_canvas->m_showNumbers = true;
        m_canvas->m_showIcons = true;
    }

    int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(m_random); }
    double Real(double low, double high)
    {
        return std::uniform_real_distribution<double>(low, high)(m_random);
    }

    wxString RandomWord(int most)
    {
        static const wxString letters = "abcdefghijklmnopqrstuvwxyzWMQ0123456789_.,!?";
        wxString word;
        for (int n = Uniform(1, most); n > 0; --n)
            word += letters[Uniform(0, int(letters.length()) - 1)];
        return word;
    }

    wxString RandomText()
    {
        static const wxString fixed[] = {
            "",
            "x",
            "W",
            "Incomprehensibilities_and_more_incomprehensibilities",
            "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12",
            "first\n\nthird after an empty line",
            "\nstarts with a break",
            "ends with a break\n",
            "carriage\rreturns\ronly",
            "\t\ttabs\tand    runs   of spaces  ",
            "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
        };
        if (Chance(0.3))
            return fixed[Uniform(0, int(std::size(fixed)) - 1)];
        wxString text;
        for (int n = Uniform(1, 30); n > 0; --n)
        {
            if (!text.empty())
                text += Chance(0.15) ? "\n" : Chance(0.03) ? "\t" : " ";
            text += RandomWord(Chance(0.1) ? 40 : 9);
        }
        return text;
    }

    int RandomPointSize()
    {
        static const int sizes[] = {1, 5, 8, 10, 12, 14, 18, 24, 36, 48, 72};
        return sizes[Uniform(0, int(std::size(sizes)) - 1)];
    }

    wxColour RandomColour() { return wxColour(Uniform(0, 230), Uniform(0, 230), Uniform(0, 230)); }

    // Text, number, icons, colours and selection, as any element may have them.
    void Decorate(Shape& shape)
    {
        shape.m_text = RandomText();
        shape.m_fontSize = RandomPointSize();
        if (shape.m_font.IsOk() && (IsLineOrArrow(shape) || Chance(0.3)))
            shape.m_font.SetPointSize(RandomPointSize());
        if (Chance(0.2))
            shape.m_font.SetWeight(wxFONTWEIGHT_BOLD);
        shape.m_number = Chance(0.5) ? (Chance(0.5) ? Uniform(1, 9) : Uniform(10, 9999999)) : 0;
        shape.m_numberFontSize = RandomPointSize();
        if (Chance(0.4))
            shape.m_url = "https://example.org";
        if (Chance(0.2))
            shape.m_fileName = "/tmp/a file";
        if (Chance(0.4))
            shape.m_note = "a note";
        shape.m_showIcons = Chance(0.9);
        shape.m_isSelected = Chance(0.4);
        if (Chance(0.9))
            shape.m_fillColor = RandomColour();
        shape.m_textColor = RandomColour();
    }

    static bool IsLineOrArrow(const Shape& shape)
    {
        return dynamic_cast<const Line*>(&shape) || dynamic_cast<const Arrow*>(&shape);
    }

    wxRect RandomRect(const wxPoint& at)
    {
        // Now and then a side of no length or a negative one, as a file may hold.
        const auto side = [this] { return Chance(0.08) ? Uniform(-60, 2) : Uniform(3, 420); };
        return wxRect(at.x, at.y, side(), side());
    }

    // A shape of one of the kinds that stand alone, with everything random.
    Shape* RandomShape(const wxPoint& at, std::string& kind)
    {
        // The kinds that stand alone, by name, as the checks below and the failure messages call them.
        struct Kind
        {
            const char* name;
            Shape* (*make)(const wxPoint& at, VelunarCanvas* canvas);
        };
        static const Kind kinds[] = {
            {"rectangle",
             [](const wxPoint& p, VelunarCanvas* c) -> Shape* { return new Shape(p, STYLE_RECTANGLE, c); }},
            {"rounded rectangle",
             [](const wxPoint& p, VelunarCanvas* c) -> Shape* { return new Shape(p, STYLE_ROUNDEDRECT, c); }},
            {"pointy hexagon",
             [](const wxPoint& p, VelunarCanvas* c) -> Shape* { return new Hex(p, HEX_POINTY, c); }},
            {"flat hexagon",
             [](const wxPoint& p, VelunarCanvas* c) -> Shape* { return new Hex(p, HEX_FLAT, c); }},
            {"circle", [](const wxPoint& p, VelunarCanvas* c) -> Shape* { return new Circle(p, c); }},
            {"title", [](const wxPoint& p, VelunarCanvas* c) -> Shape* { return new Title("", p, c); }},
        };
        const Kind& chosen = kinds[Uniform(0, int(std::size(kinds)) - 1)];
        kind = chosen.name;
        Shape* shape = chosen.make(at, m_canvas);
        Decorate(*shape);
        if (kind == "title")
        {
            // Drawn at the size of its text; until then its rectangle is whatever it was left with.
            if (Chance(0.5))
                static_cast<Title*>(shape)->AdjustSize(0);
            if (Chance(0.5))
                shape->m_rect = RandomRect(shape->m_rect.GetPosition());
        }
        else if (kind.find("hexagon") != std::string::npos)
        {
            if (Chance(0.5))
            {
                const int length = Uniform(5, 400);
                shape->AdjustSize(length);
                shape->GetBoundingRect();
            }
        }
        else if (Chance(0.7))
        {
            shape->m_rect = RandomRect(shape->m_rect.GetPosition());
        }
        return shape;
    }

    // One random element on the empty canvas, alone in its list; hidden ends for an arrow.
    Shape* RandomElement(const wxPoint& at, std::string& kind)
    {
        const int which = Uniform(0, 9);
        if (which < 4)
        {
            Shape* shape = RandomShape(at, kind);
            m_canvas->m_shapes.push_back(shape);
            return shape;
        }
        if (which == 4)
        {
            kind = "line";
            const wxPoint end = at + wxPoint(Uniform(-500, 500), Uniform(-500, 500));
            Line* line = new Line(at, Chance(0.05) ? at : end, m_canvas);
            Decorate(*line);
            line->m_lineWidth = Chance(0.1) ? Uniform(-3, 0) : Uniform(1, 24);
            m_canvas->m_shapes.push_back(line);
            return line;
        }
        if (which <= 7)
        {
            static const int styles[] = {ARROW_STRAIGHT, ARROW_STAIRS, ARROW_CURVE, ARROW_CURVE_CHORD};
            const int style = styles[Uniform(0, 3)];
            kind = "arrow of style " + std::to_string(style);
            std::string endKind;
            Shape* from = RandomShape(at, endKind);
            // Ends close together too, so that a label may be longer than its curve.
            const int apart = Chance(0.5) ? 150 : 700;
            Shape* to = RandomShape(at + wxPoint(Uniform(-apart, apart), Uniform(-apart, apart)), endKind);
            for (Shape* end : {from, to})
            {
                end->m_isVisible = false;
                m_canvas->m_shapes.push_back(end);
            }
            Arrow* arrow = new Arrow(from, to, style);
            arrow->m_canvas = m_canvas;
            m_canvas->m_arrows.push_back(arrow);
            from->AddArrow(arrow);
            to->AddArrow(arrow);
            Decorate(*arrow);
            arrow->m_headLength = Chance(0.2) ? 0.0 : Real(1.0, 60.0);
            arrow->m_headAngle = Real(0.05, 1.5);
            return arrow;
        }
        static const int styles[] = {CLUSTER_ROUNDEDRECT, CLUSTER_RECTANGLE, CLUSTER_ELLIPSE, 0};
        const int style = styles[Uniform(0, 3)];
        Cluster* cluster = new Cluster(at, style, m_canvas);
        cluster->Init();
        cluster->SetRect(at.x, at.y, Uniform(0, 700), Uniform(0, 600));
        m_canvas->m_clusters.push_back(cluster);
        for (int n = Uniform(0, 3); n > 0; --n)
        {
            std::string memberKind;
            Shape* member = RandomShape(at + wxPoint(Uniform(-100, 600), Uniform(-100, 500)), memberKind);
            m_canvas->m_shapes.push_back(member);
            cluster->AddShape(member);
        }
        Decorate(*cluster);
        const bool collapsed = Chance(0.35);
        if (collapsed)
            cluster->Collapse();
        kind = std::string(collapsed ? "collapsed" : "expanded") + " cluster of style " +
               std::to_string(style) + " with " + std::to_string(cluster->m_shapes.size()) + " members";
        return cluster;
    }

public:
    // The element drawn alone into a picture at zoom, with the window's top-left corner at origin (window
    // pixels), as the canvas draws it.
    static wxImage PaintAlone(Shape& element, double zoom, const wxPoint& origin, const wxSize& size)
    {
        wxBitmap bitmap(size, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            dc.SetUserScale(zoom, zoom);
            dc.SetDeviceOrigin(-origin.x, -origin.y);
            std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::CreateFromUnknownDC(dc));
            if (gc)
                element.Draw(dc, gc.get());
            gc.reset();
            dc.SelectObject(wxNullBitmap);
        }
        return bitmap.ConvertToImage();
    }

    static constexpr unsigned kSeed = 20261213u;
    std::mt19937 m_random{kSeed};
};

// The model box under a window pixel and the one pixel on each side of it: anti-aliasing spreads an edge
// into the next pixel.
PaintExtent::Box ModelBoxUnder(int x, int y, double zoom, const wxPoint& origin)
{
    PaintExtent::Box box;
    box.left = (long long)std::floor((x - 1 + origin.x) / zoom);
    box.top = (long long)std::floor((y - 1 + origin.y) / zoom);
    box.right = (long long)std::ceil((x + 2 + origin.x) / zoom);
    box.bottom = (long long)std::ceil((y + 2 + origin.y) / zoom);
    return box;
}

std::string Describe(const PaintExtent::Box& box)
{
    std::ostringstream text;
    text << box.left << "," << box.top << " - " << box.right << "," << box.bottom;
    return text.str();
}

// The element's reaches and its members', for a failure's message.
std::string Describe(const Shape& element)
{
    std::ostringstream text;
    text << element.m_objName << " rect " << Describe(PaintExtent::FromRect(element.m_rect)) << " outline "
         << Describe(PaintExtent::Outline(element)) << " text " << Describe(PaintExtent::Text(element))
         << " rough " << Describe(PaintExtent::Rough(element));
    if (const Cluster* cluster = dynamic_cast<const Cluster*>(&element))
        for (const Shape* member : cluster->m_shapes)
            text << "; member " << Describe(*member) << " text \"" << member->m_text.ToStdString() << "\"";
    return text.str();
}

// Paints the element alone at the canvas's zoom and expects every pixel it paints inside its reach as the
// refresh maps it, and the paint not to pass over it where it paints.
void ExpectPaintedInsideTheReach(Shape& element, double zoom)
{
    // Asked before drawing, as the paint and the refresh ask.
    const std::string before = Describe(element);
    const PaintExtent::Box reach = PaintExtent::Reach(element);
    ASSERT_LE(reach.left, reach.right);
    ASSERT_LE(reach.top, reach.bottom);
    const wxPoint origin(int(std::floor(reach.left * zoom)) - kPictureBorder,
                         int(std::floor(reach.top * zoom)) - kPictureBorder);
    const wxSize size(
        int(std::min<double>(kMostPictureSide, (reach.right - reach.left + 1) * zoom + 2 * kPictureBorder)),
        int(std::min<double>(kMostPictureSide, (reach.bottom - reach.top + 1) * zoom + 2 * kPictureBorder)));
    // A title takes the size its text was drawn at; the paint asks for the reach of the element as it was
    // before.
    std::vector<std::pair<Shape*, wxRect>> rects{{&element, element.m_rect}};
    if (Cluster* cluster = dynamic_cast<Cluster*>(&element))
        for (Shape* member : cluster->m_shapes)
            rects.emplace_back(member, member->m_rect);
    const wxImage picture = PaintReach::PaintAlone(element, zoom, origin, size);
    for (const auto& [shape, rect] : rects)
        shape->m_rect = rect;
    const unsigned char* data = picture.GetData();
    int outsideReach = 0, passedOver = 0;
    wxPoint firstOutside(-1, -1), firstPassed(-1, -1);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x)
        {
            const unsigned char* p = data + 3 * (size_t(y) * size.x + x);
            if (p[0] == 255 && p[1] == 255 && p[2] == 255)
                continue;
            const PaintExtent::Box under = ModelBoxUnder(x, y, zoom, origin);
            if (!under.Meets(reach) && outsideReach++ == 0)
                firstOutside = wxPoint(x, y);
            if (!PaintExtent::MayReach(element, under) && passedOver++ == 0)
                firstPassed = wxPoint(x, y);
        }
    const auto model = [&](const wxPoint& p)
    {
        std::ostringstream at;
        at << (p.x + origin.x) / zoom << "," << (p.y + origin.y) / zoom;
        return at.str();
    };
    if (outsideReach || passedOver)
        ADD_FAILURE() << "reaches before drawing: " << before;
    EXPECT_EQ(outsideReach, 0) << "pixels outside the refreshed reach " << Describe(reach)
                               << ", first at model " << model(firstOutside);
    EXPECT_EQ(passedOver, 0) << "pixels of an element the paint passes over, first at model "
                             << model(firstPassed);
}

TEST_F(PaintReach, NothingIsPaintedOutsideTheReach)
{
    for (int round = 0; round < 800; ++round)
    {
        m_canvas->ClearModel();
        const double zoom = std::exp(Real(std::log(0.1), std::log(4.0)));
        m_canvas->SetZoom(zoom);
        std::string kind;
        Shape* element = RandomElement(wxPoint(Uniform(-300, 300), Uniform(-300, 300)), kind);
        std::ostringstream what;
        what << "round " << round << " (seed " << kSeed << "): " << kind << " at zoom " << zoom << ", rect "
             << element->m_rect.x << "," << element->m_rect.y << " " << element->m_rect.width << "x"
             << element->m_rect.height << ", font " << element->m_fontSize << "/"
             << (element->m_font.IsOk() ? element->m_font.GetPointSize() : 0) << ", number "
             << element->m_number << "/" << element->m_numberFontSize
             << (element->m_isSelected ? ", selected" : "") << ", text \"" << element->m_text.ToStdString()
             << "\"";
        SCOPED_TRACE(what.str());
        ExpectPaintedInsideTheReach(*element, zoom);
        if (HasFailure())
            break;
    }
}

// A curved label is laid out glyph by glyph along the curve, its lines one after another in one run: on a
// curve shorter than that run it goes on before the curve's start, by up to half the run.
TEST_F(PaintReach, ACurvedLabelLongerThanItsCurveStaysInsideTheReach)
{
    for (const int style : {ARROW_CURVE, ARROW_CURVE_CHORD})
        for (const double zoom : {0.25, 1.0, 2.5})
        {
            SCOPED_TRACE(testing::Message() << "style " << style << " at zoom " << zoom);
            m_canvas->ClearModel();
            m_canvas->SetZoom(zoom);
            Shape* from = new Shape(wxPoint(100, 100), STYLE_RECTANGLE, m_canvas);
            Shape* to = new Shape(wxPoint(160, 230), STYLE_RECTANGLE, m_canvas);
            for (Shape* end : {from, to})
            {
                end->m_isVisible = false;
                m_canvas->m_shapes.push_back(end);
            }
            Arrow* arrow = new Arrow(from, to, style);
            arrow->m_canvas = m_canvas;
            m_canvas->m_arrows.push_back(arrow);
            from->AddArrow(arrow);
            to->AddArrow(arrow);
            for (int line = 1; line <= 10; ++line)
                arrow->m_text +=
                    wxString::Format("%sline %d of the label of this arrow", line > 1 ? "\n" : "", line);
            ExpectPaintedInsideTheReach(*arrow, zoom);
        }
}

} // namespace
