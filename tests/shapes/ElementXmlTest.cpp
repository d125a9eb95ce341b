// Element attributes in the model file: exact bytes and attribute order, round trips of every kind through a
// real file, and what a reader makes of missing, malformed and out-of-range values.
#include "shapes/Arrow.h"
#include "shapes/Circle.h"
#include "shapes/Cluster.h"
#include "shapes/Hex.h"
#include "shapes/Line.h"
#include "shapes/ModelXml.h"
#include "shapes/Shape.h"
#include "support/TestSupport.h"
#include "shapes/Title.h"
#include "canvas/VelunarCanvas.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/mstream.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <climits>
#include <clocale>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace ModelXml;

namespace
{

// U+FFFD, the Unicode replacement character; the writer puts one in for each character XML does
// not allow, and the tests compare read-back text against it.
const wxString kReplacement(wxUniChar(0xFFFD));

// The bytes the XML writer produces for a document whose root is node (taken over by the document).
std::string SavedBytes(wxXmlNode* node)
{
    // The document takes ownership of node through SetRoot, so callers pass a fresh node and must
    // not delete it afterwards.
    wxXmlDocument doc;
    doc.SetRoot(node);
    wxMemoryOutputStream out;
    // An indent step of 2 gives the two-space nesting the expected strings spell out, as in "\n
    // <Point".
    EXPECT_TRUE(doc.Save(out, 2));
    // The string is sized to the stream length and filled in one copy, so the result holds the XML
    // declaration and the final newline byte for byte.
    std::string bytes(out.GetLength(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

// Converts to UTF-8 bytes so that non-ASCII text shows readably in gtest traces and failure
// messages.
std::string Utf8(const wxString& s)
{
    const wxScopedCharBuffer buf = s.utf8_str();
    return std::string(buf.data(), buf.length());
}

// A node parsed from XML text, as the loader sees a file.
class ParsedNode
{
public:
    // Parses from a string stream as UTF-8, which is how the loader reads a file; a parse failure
    // is reported along with the text but does not stop the test.
    explicit ParsedNode(const wxString& xml)
    {
        wxStringInputStream in(xml);
        EXPECT_TRUE(m_doc.Load(in, "UTF-8")) << xml;
    }
    // The node belongs to m_doc, so it is valid only while this ParsedNode lives.
    wxXmlNode* Root() const { return m_doc.GetRoot(); }

private:
    wxXmlDocument m_doc;
};

class ElementXmlTest : public ::testing::Test
{
protected:
    // Every test gets its own frame and canvas, and elements are built on that canvas after
    // ApplyPreferences, which the exact-byte expectations below rely on.
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "xml");
        m_canvas = new VelunarCanvas(m_frame);
        m_canvas->ApplyPreferences();
    }
    // The canvas is a child window of the frame and is destroyed with it.
    void TearDown() override { m_frame->Destroy(); }

    // Saves element into a real file, reads the file back and returns the element node.
    std::unique_ptr<wxXmlDocument> ThroughFile(Shape& element)
    {
        // The root is always named kShapeElement whatever the element's kind, because the readers
        // in these tests look only at the node's attributes and children.
        auto* node = new wxXmlNode(wxXML_ELEMENT_NODE, kShapeElement);
        element.SaveXml(node);
        wxXmlDocument out;
        out.SetRoot(node);
        // A real file in a temporary directory, so the bytes pass through the toolkit's file
        // writer and reader, not just a memory stream.
        const wxString path = wxFileName(testing_support::MakeTempDir("xml"), "model.vlm").GetFullPath();
        EXPECT_TRUE(out.Save(path, 2));
        // The caller gets the whole document because it owns the root node; it must stay alive
        // while LoadXml reads doc->GetRoot().
        auto in = std::make_unique<wxXmlDocument>();
        EXPECT_TRUE(in->Load(path, "UTF-8")) << "a saved element must load again";
        return in;
    }

    // Paints the element into a bitmap: whatever a file held, drawing must neither crash nor assert.
    static void Paint(Shape& element)
    {
        // A white 300 by 300 bitmap is large enough for the default-sized elements, and tests that
        // only need "no crash, no assert" use it.
        wxBitmap bitmap(300, 300);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        element.DrawPlain(dc);
    }

    // Owned by the window hierarchy and released in TearDown, not deleted directly.
    wxFrame* m_frame = nullptr;
    VelunarCanvas* m_canvas = nullptr;
};

// ---- Value forms -----------------------------------------------------------------------------------------

TEST(ModelXmlValues, IntegersReadLikeStrtolAndSaturate)
{
    // ParseInt behaves like base-10 strtol: it skips leading whitespace, accepts one sign, and
    // stops at the first non-digit. So "1e+06" reads as 1 and "0x10" as 0, and "--5" or a bare "-"
    // read as 0. Overflow saturates to INT_MAX or INT_MIN instead of wrapping.
    const struct
    {
        const char* text;
        int expected;
    } cases[] = {
        {"12", 12},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {" -5", -5},
        {"\t\n+7", 7},
        {"-", 0},
        {"--5", 0},
        {"1e+06", 1},
        {"3.9", 3},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"99999999999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-2147483649", INT_MIN},
        {"-99999999999999999999999999", INT_MIN},
        {"0x10", 0},
    };
    // The failing input is printed in quotes so that empty and whitespace cases can be told apart.
    for (const auto& c : cases)
        EXPECT_EQ(ParseInt(c.text), c.expected) << '"' << c.text << '"';
    // Digits of other scripts are not decimal digits to strtol.
    EXPECT_EQ(ParseInt(wxString::FromUTF8("\xd9\xa3")), 0);
}

TEST(ModelXmlValues, ZoomIsPositiveFiniteAndBounded)
{
    // A zoom must be positive and finite, otherwise it falls back to 1.0; "0", "-2", "inf", "nan"
    // and empty text all give 1.0. "1e400" overflows to infinity and therefore also gives 1.0, not
    // 100. Finite values are clamped to 0.01..100, so "1e9" gives 100 and "0.0001" gives 0.01.
    // Text after the number is ignored, so "0.25abc" gives 0.25.
    const struct
    {
        const char* text;
        double expected;
    } cases[] = {
        {"1.000000", 1.0}, {"1.5", 1.5}, {"0.25abc", 0.25}, {"", 1.0},      {"abc", 1.0},   {"0", 1.0},
        {"-2", 1.0},       {"inf", 1.0}, {"nan", 1.0},      {"1e400", 1.0}, {"1e9", 100.0}, {"0.0001", 0.01},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ParseZoom(c.text), c.expected) << '"' << c.text << '"';
    // Zoom is written in fixed notation with six decimals.
    EXPECT_EQ(FormatZoom(1.0), "1.000000");
    EXPECT_EQ(FormatZoom(0.5), "0.500000");
}

TEST(ModelXmlValues, NumbersUseThePointWhateverTheLocale)
{
    // The locale name is copied into a std::string because a later setlocale call may overwrite
    // the buffer the returned pointer refers to.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    // Two comma-decimal locales are tried, and the test is skipped only when neither is installed,
    // so machines without them still pass.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma installed";
    // With a comma locale active, a locale-dependent strtod would stop at the point and read "1.5"
    // as 1; reading and writing must both stay with '.'.
    double value = 0.0;
    EXPECT_TRUE(ParseLeadingDouble("1.5", value));
    EXPECT_DOUBLE_EQ(value, 1.5);
    EXPECT_EQ(FormatZoom(1.5), "1.500000");
    EXPECT_EQ(FormatVertexCoordinate(1500000), "1.5e+06");
    // Restores the saved locale so that later tests run with the previous numeric formatting.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(ModelXmlValues, VertexCoordinatesUseTheGeneralForm)
{
    // Coordinates use the %g-style general form with six significant digits. 999999 still fits,
    // 1000000 switches to "1e+06", and -1234567 rounds to "-1.23457e+06".
    EXPECT_EQ(FormatVertexCoordinate(-86), "-86");
    EXPECT_EQ(FormatVertexCoordinate(0), "0");
    EXPECT_EQ(FormatVertexCoordinate(999999), "999999");
    EXPECT_EQ(FormatVertexCoordinate(1000000), "1e+06");
    EXPECT_EQ(FormatVertexCoordinate(-1234567), "-1.23457e+06");
}

TEST(ModelXmlValues, ForbiddenCharactersAreReplaced)
{
    // Tab, LF, CR, the XML specials (the writer escapes these, they are not replaced), DEL, é and
    // an emoji outside the BMP all come through unchanged.
    const wxString allowed =
        "tab\tLF\nCR\r&<>\"' \x7f" + wxString(wxUniChar(0xE9)) + wxString(wxUniChar(0x1F600));
    EXPECT_EQ(XmlSafeText(allowed), allowed);
    // Six characters are replaced, each by one U+FFFD: the C0 controls other than tab, LF and CR
    // (0x01, 0x1F, 0x0B), the non-characters U+FFFE and U+FFFF, and the lone surrogate U+D800.
    const wxString bad = wxString("a") + wxUniChar(0x01) + "b" + wxUniChar(0x1F) + "c" + wxUniChar(0x0B) +
                         wxUniChar(0xFFFE) + wxUniChar(0xFFFF) + wxUniChar(0xD800);
    EXPECT_EQ(XmlSafeText(bad), "a" + kReplacement + "b" + kReplacement + "c" + kReplacement + kReplacement +
                                    kReplacement + kReplacement);
}

TEST(ModelXmlValues, ColoursWrittenByName)
{
    // FormatColour writes a colour name when one matches the value, otherwise "rgb(r, g, b)", and
    // an unset wxColour as the empty string. FormatLineColour always writes uppercase #RRGGBB (171
    // is 0xAB), with the same empty string for unset.
    EXPECT_EQ(FormatColour(*wxCYAN), "cyan");
    EXPECT_EQ(FormatColour(*wxBLACK), "black");
    EXPECT_EQ(FormatColour(wxColour(147, 112, 219)), "medium orchid");
    EXPECT_EQ(FormatColour(wxColour(1, 2, 3)), "rgb(1, 2, 3)");
    EXPECT_EQ(FormatColour(wxColour()), "");
    EXPECT_EQ(FormatLineColour(*wxBLACK), "#000000");
    EXPECT_EQ(FormatLineColour(wxColour(10, 171, 255)), "#0AABFF");
    EXPECT_EQ(FormatLineColour(wxColour()), "");
}

TEST(ModelXmlValues, ColourNamesReadWithTheValuesTheyAreWrittenFor)
{
    // Every case is read from its text and then written and read again, so the name chosen for a
    // value must map back to exactly that value. Names match case-insensitively. An rgb component
    // above 255 reads as 255, so "rgb(300,2,3)" gives (255, 2, 3).
    const struct
    {
        const char* text;
        wxColour expected;
    } cases[] = {
        {"medium orchid", wxColour(147, 112, 219)},
        {"MEDIUM ORCHID", wxColour(147, 112, 219)},
        {"green", wxColour(0, 255, 0)},
        {"aquamarine", wxColour(112, 219, 147)},
        {"cyan", *wxCYAN},
        {"#0AABFF", wxColour(10, 171, 255)},
        {"rgb(1, 2, 3)", wxColour(1, 2, 3)},
        {"rgb(300,2,3)", wxColour(255, 2, 3)},
    };
    for (const auto& c : cases)
    {
        wxColour colour;
        EXPECT_TRUE(ParseColour(c.text, colour)) << c.text;
        EXPECT_EQ(colour, c.expected) << c.text;
        EXPECT_TRUE(ParseColour(FormatColour(c.expected), colour));
        EXPECT_EQ(colour, c.expected) << "written as " << Utf8(FormatColour(c.expected));
    }
}

TEST(ModelXmlValues, AppendChildKeepsDocumentOrder)
{
    // The cursor starts out null, yet the expected order puts c0 after the child that was already
    // there. AppendChild therefore has to find the real tail when the cursor is null, and after
    // that it appends behind the cursor it updates.
    wxXmlNode parent(wxXML_ELEMENT_NODE, "p");
    parent.AddChild(new wxXmlNode(wxXML_ELEMENT_NODE, "existing"));
    wxXmlNode* last = nullptr;
    for (int k = 0; k < 5; ++k)
        AppendChild(&parent, new wxXmlNode(wxXML_ELEMENT_NODE, wxString::Format("c%d", k)), last);
    wxString names;
    for (const wxXmlNode* child = parent.GetChildren(); child; child = child->GetNext())
        names += child->GetName() + " ";
    EXPECT_EQ(names, "existing c0 c1 c2 c3 c4 ");
}

// ---- Exact bytes
// ---------------------------------------------------------------------------------------------

TEST_F(ElementXmlTest, NewRectangleWritesItsCommonAttributesInOrder)
{
    // As the first shape of a canvas with default preferences, created at (190, 167).
    Shape rect(wxPoint(190, 167), 0, m_canvas);
    // Set by hand to the number the first shape of a canvas gets, since the test builds the shape
    // directly.
    rect.m_number = 1;
    auto* node = new wxXmlNode(wxXML_ELEMENT_NODE, kShapeElement);
    // The point given to the constructor is the centre: x = 190 - 180/2 = 100 and y = 167 - 135/2
    // = 167 - 67 = 100, which gives the written x, y, width and height.
    rect.SaveXml(node);
    const std::string bytes = SavedBytes(node);
    // Attribute order is part of the format. An unset pen colour is written as penColor="", and
    // IsVisible and IsClustered are written as 0 or 1.
    EXPECT_EQ(bytes, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<Shape ObjName=\"RECTANGLE\" style=\"0\" x=\"100\" y=\"100\" width=\"180\" "
                     "height=\"135\" text=\"\" note=\"\" penColor=\"\" fillColor=\"cyan\" "
                     "textColor=\"black\" penWidth=\"1\" IsClustered=\"0\" IsVisible=\"1\" "
                     "fileName=\"\" URL=\"\" fontsize=\"12\" numberfontsize=\"12\" number=\"1\"/>\n");

    // The shape is read back from the very bytes written, starting from a different position, so
    // every checked member comes from the file.
    Shape back(wxPoint(0, 0), 0, m_canvas);
    ParsedNode parsed(wxString::FromUTF8(bytes.data(), bytes.size()));
    back.LoadXml(parsed.Root());
    EXPECT_EQ(back.m_rect, wxRect(100, 100, 180, 135));
    EXPECT_EQ(back.m_objName, "RECTANGLE");
    // An empty penColor reads as an unset colour, not as black or some default.
    EXPECT_FALSE(back.m_penColor.IsOk());
    EXPECT_EQ(back.m_fillColor, *wxCYAN);
    EXPECT_EQ(back.m_number, 1);
    EXPECT_TRUE(back.m_isVisible);
}

TEST_F(ElementXmlTest, HexagonWritesSixPointChildren)
{
    // A pointy hexagon at the origin; only the tail of the output is compared exactly, because the
    // attributes before the points are checked separately.
    Hex hex(wxPoint(0, 0), HEX_POINTY, m_canvas);
    hex.m_number = 3;
    auto* node = new wxXmlNode(wxXML_ELEMENT_NODE, kShapeElement);
    hex.SaveXml(node);
    const std::string bytes = SavedBytes(node);
    const std::string points = "\n  <Point x=\"-86\" y=\"-49\"/>\n  <Point x=\"0\" y=\"-100\"/>\n"
                               "  <Point x=\"86\" y=\"-49\"/>\n  <Point x=\"86\" y=\"49\"/>\n"
                               "  <Point x=\"0\" y=\"100\"/>\n  <Point x=\"-86\" y=\"49\"/>\n</Shape>\n";
    ASSERT_GE(bytes.size(), points.size());
    EXPECT_EQ(bytes.substr(bytes.size() - points.size()), points);
    EXPECT_NE(bytes.find("<Shape ObjName=\"HEX\" style=\"0\" "), std::string::npos);
    // The points come directly after the last attribute, number, as nested elements.
    EXPECT_NE(bytes.find("number=\"3\">\n  <Point"), std::string::npos) << "points follow the attributes";
}

TEST_F(ElementXmlTest, LineWritesItsOwnList)
{
    // A line has its own attribute list: endpoints, lineWidth and its colour under fillColor in
    // #RRGGBB form. It has none of the rectangle attributes such as x, width or note, and its text
    // is escaped ("&" becomes "&amp;").
    Line line(wxPoint(10, -20), wxPoint(300, 40), m_canvas);
    line.m_text = "a & b";
    line.SetLineWidth(3);
    auto* node = new wxXmlNode(wxXML_ELEMENT_NODE, kShapeElement);
    line.SaveXml(node);
    EXPECT_EQ(SavedBytes(node),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<Shape ObjName=\"LINE\" style=\"0\" startX=\"10\" startY=\"-20\" endX=\"300\" "
              "endY=\"40\" lineWidth=\"3\" fillColor=\"#000000\" text=\"a &amp; b\"/>\n");
}

TEST_F(ElementXmlTest, ArrowWritesTheCentresOfItsEnds)
{
    // The end rectangles are set after construction. The arrow writes the centres of its ends, so
    // the tail (0, 0, 180, 135) gives (0 + 90, 0 + 67) = (90, 67) and the head at x 400 gives 490.
    // ARROW_CURVE is written as style 4.
    Shape tail(wxPoint(90, 67), 0, m_canvas);
    Shape head(wxPoint(490, 67), 0, m_canvas);
    tail.m_rect = wxRect(0, 0, 180, 135);
    head.m_rect = wxRect(400, 0, 180, 135);
    {
        Arrow arrow(&tail, &head, ARROW_CURVE);
        arrow.m_text = "label";
        auto* node = new wxXmlNode(wxXML_ELEMENT_NODE, kArrowElement);
        arrow.SaveXml(node);
        EXPECT_EQ(SavedBytes(node),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<Arrow ObjName=\"ARROW\" style=\"4\" headX=\"490\" headY=\"67\" tailX=\"90\" "
                  "tailY=\"67\" text=\"label\"/>\n");
        // With a negative height and an odd width, the tail centre becomes x = -181 + 181/2 = -181
        // + 90 = -91 and y = -7 + (-3)/2 = -7 + (-1) = -8.
        tail.m_rect = wxRect(-181, -7, 181, -3);
        auto* odd = new wxXmlNode(wxXML_ELEMENT_NODE, kArrowElement);
        arrow.SaveXml(odd);
        // Halvings truncate toward zero: 181 / 2 is 90 and -3 / 2 is -1.
        EXPECT_EQ(odd->GetAttribute(kAttrTailX), "-91");
        EXPECT_EQ(odd->GetAttribute(kAttrTailY), "-8");
        // This node was never given to a document, so the test deletes it itself.
        delete odd;
        // Both ends are detached from the arrow before the arrow's scope closes, so tail and head
        // no longer refer to it once it is destroyed.
        for (Shape* end : {&tail, &head})
            end->RemoveArrow(&arrow);
    }
}

TEST_F(ElementXmlTest, ClusterWritesExpandedFlagThenMembers)
{
    // Clusters are always Init()ed after construction in these tests before members are added or
    // anything is read.
    auto* cluster = new Cluster(wxPoint(0, 0), CLUSTER_RECTANGLE, m_canvas);
    cluster->Init();
    cluster->m_rect = wxRect(0, 0, 600, 400);
    cluster->AddShape(new Hex(wxPoint(100, 100), HEX_FLAT, m_canvas));
    cluster->AddShape(new Shape(wxPoint(300, 200), 0, m_canvas));
    auto* node = new wxXmlNode(wxXML_ELEMENT_NODE, kClusterElement);
    cluster->SaveXml(node);
    const std::string bytes = SavedBytes(node);
    // The bytes are already copied, so the cluster and its members can go before the checks.
    delete cluster;
    EXPECT_NE(bytes.find("<Cluster ObjName=\"CLUSTER\" style=\"3\" "), std::string::npos);
    EXPECT_NE(bytes.find("fillColor=\"medium orchid\""), std::string::npos) << bytes;
    // IsExpanded is written after number, the last common attribute, and the members follow as
    // nested Shape elements in the order they were added. The flat hexagon is first and is written
    // as FLATHEX.
    EXPECT_NE(bytes.find("number=\"0\" IsExpanded=\"1\">\n  <Shape ObjName=\"FLATHEX\""), std::string::npos)
        << bytes;
    EXPECT_NE(bytes.find("IsClustered=\"1\""), std::string::npos);
    // Four spaces of indent: the member hexagon's Point children are nested one level deeper than
    // the member itself.
    EXPECT_NE(bytes.find("    <Point x=\"0\" y=\"100\"/>"), std::string::npos)
        << "a member hexagon's vertices";
    EXPECT_NE(bytes.find("  </Shape>\n  <Shape ObjName=\"RECTANGLE\""), std::string::npos);
}

// ---- Round trips
// ---------------------------------------------------------------------------------------------

struct KindCase
{
    // Names the test instance; make returns a new element of one kind on the given canvas, and the
    // caller owns it.
    const char* name;
    std::function<Shape*(VelunarCanvas*)> make;
};

class ElementRoundTrip : public ElementXmlTest, public ::testing::WithParamInterface<KindCase>
{
};

// Every member the file keeps, set to values no constructor gives.
void Decorate(Shape& e)
{
    // Only plain rectangles get style 2; the other kinds keep the style their constructor gave.
    e.m_style = e.m_objName == "RECTANGLE" ? 2 : e.m_style;
    // Negative x, odd sizes, text with CR LF, tab, XML specials and non-BMP characters, a zero
    // font size and a negative number. All of these are values a constructor never gives, so a
    // member the reader skips cannot pass by matching its default.
    e.m_rect = wxRect(-37, 41, 211, 97);
    e.m_text = wxString("Line 1\nLine 2\ttab & <b> \"q\" 'a'\r\n") + wxUniChar(0xE9) + wxUniChar(0x1F600);
    e.m_note = "note <with> & \"quotes\"\n\tindented";
    e.m_penColor = wxColour(1, 2, 3);
    e.m_fillColor = wxColour(147, 112, 219);
    e.m_textColor = *wxRED;
    e.m_penWidth = 4;
    e.m_isClustered = true;
    e.m_isVisible = false;
    e.m_fileName = "/tmp/some dir/model & co.vlm";
    e.m_url = "https://example.org/?a=1&b=\"2\"";
    e.m_fontSize = 0;
    e.m_numberFontSize = 31;
    e.m_number = -7;
}

// Unset pen colours are compared by their unset state first, and values only when the colour is
// set.
void ExpectSameCommonMembers(const Shape& a, const Shape& b)
{
    EXPECT_EQ(a.m_objName, b.m_objName);
    EXPECT_EQ(a.m_style, b.m_style);
    EXPECT_EQ(a.m_rect, b.m_rect);
    EXPECT_EQ(a.m_text, b.m_text);
    EXPECT_EQ(a.m_note, b.m_note);
    EXPECT_EQ(a.m_penColor.IsOk(), b.m_penColor.IsOk());
    if (a.m_penColor.IsOk())
    {
        EXPECT_EQ(a.m_penColor, b.m_penColor);
    }
    EXPECT_EQ(a.m_fillColor, b.m_fillColor);
    EXPECT_EQ(a.m_textColor, b.m_textColor);
    EXPECT_EQ(a.m_penWidth, b.m_penWidth);
    EXPECT_EQ(a.m_isClustered, b.m_isClustered);
    EXPECT_EQ(a.m_isVisible, b.m_isVisible);
    EXPECT_EQ(a.m_fileName, b.m_fileName);
    EXPECT_EQ(a.m_url, b.m_url);
    EXPECT_EQ(a.m_fontSize, b.m_fontSize);
    EXPECT_EQ(a.m_numberFontSize, b.m_numberFontSize);
    EXPECT_EQ(a.m_number, b.m_number);
}

TEST_P(ElementRoundTrip, EveryCommonAttributeSurvivesAFile)
{
    std::unique_ptr<Shape> original(GetParam().make(m_canvas));
    Decorate(*original);
    // Coordinates of ±1000000 and -999999 make the writer use both the plain form and the exponent
    // form "1e+06", and both must read back exactly.
    if (auto* hex = dynamic_cast<Hex*>(original.get()))
        hex->m_points = {{-5, 1}, {7, -999999}, {1000000, 3}, {-1000000, 0}, {0, 0}, {123, -456}};
    const auto doc = ThroughFile(*original);

    std::unique_ptr<Shape> loaded(GetParam().make(m_canvas));
    // m_isSelected is not in the file, so setting it beforehand shows that LoadXml leaves members
    // the file lacks untouched.
    loaded->m_isSelected = true;
    loaded->LoadXml(doc->GetRoot());
    ExpectSameCommonMembers(*original, *loaded);
    EXPECT_EQ(typeid(*loaded), typeid(*original));
    EXPECT_TRUE(loaded->m_isSelected) << "reading sets the file's members only";
    EXPECT_EQ(loaded->m_canvas, m_canvas);
    if (auto* hex = dynamic_cast<Hex*>(original.get()))
    {
        EXPECT_EQ(dynamic_cast<Hex&>(*loaded).m_points, hex->m_points);
    }
    // Cleared before painting so the drawing uses the loaded colours and pen.
    loaded->m_isSelected = false;
    Paint(*loaded);
}

TEST_P(ElementRoundTrip, ControlCharactersAreReplacedAndTheFileLoads)
{
    std::unique_ptr<Shape> original(GetParam().make(m_canvas));
    // 0x01 and 0x1B are each replaced; tab and newline are allowed and kept.
    original->m_text = wxString("a") + wxUniChar(0x01) + "b" + wxUniChar(0x1B) + "\t\n";
    original->m_note = wxString(wxUniChar(0xFFFF)) + "n";
    original->m_url = wxString("u") + wxUniChar(0x08);
    // A NUL at the start of the file name must not stop the file from saving and loading, which
    // ThroughFile checks. The loaded name itself is not compared.
    original->m_fileName = wxString(wxUniChar(0x00)) + "f";
    const auto doc = ThroughFile(*original);
    std::unique_ptr<Shape> loaded(GetParam().make(m_canvas));
    loaded->LoadXml(doc->GetRoot());
    EXPECT_EQ(loaded->m_text, "a" + kReplacement + "b" + kReplacement + "\t\n");
    EXPECT_EQ(loaded->m_note, kReplacement + "n");
    EXPECT_EQ(loaded->m_url, "u" + kReplacement);
}

// Each kind is built on the test's canvas at the origin. The rounded rectangle gets style 2 both
// through the constructor and directly, the title gets empty text, and the cluster is Init()ed
// like every cluster here.
INSTANTIATE_TEST_SUITE_P(Kinds, ElementRoundTrip,
                         ::testing::Values(KindCase{"Rectangle",
                                                    [](VelunarCanvas* c) -> Shape* {
                                                        return new Shape({0, 0}, 0, c);
                                                    }},
                                           KindCase{"RoundedRectangle",
                                                    [](VelunarCanvas* c) -> Shape*
                                                    {
                                                        auto* s = new Shape({0, 0}, 2, c);
                                                        s->m_style = 2;
                                                        return s;
                                                    }},
                                           KindCase{"Circle",
                                                    [](VelunarCanvas* c) -> Shape* {
                                                        return new Circle({0, 0}, c);
                                                    }},
                                           KindCase{"Title",
                                                    [](VelunarCanvas* c) -> Shape* {
                                                        return new Title("", {0, 0}, c);
                                                    }},
                                           KindCase{"Hexagon",
                                                    [](VelunarCanvas* c) -> Shape* {
                                                        return new Hex({0, 0}, HEX_POINTY, c);
                                                    }},
                                           KindCase{"FlatHexagon",
                                                    [](VelunarCanvas* c) -> Shape* {
                                                        return new Hex({0, 0}, HEX_FLAT, c);
                                                    }},
                                           KindCase{"Cluster",
                                                    [](VelunarCanvas* c) -> Shape*
                                                    {
                                                        auto* cl = new Cluster({0, 0}, CLUSTER_ELLIPSE, c);
                                                        cl->Init();
                                                        return cl;
                                                    }}),
                         [](const ::testing::TestParamInfo<KindCase>& kind)
                         { return std::string(kind.param.name); });

TEST_F(ElementXmlTest, SelectedElementReadsBackWithItsWidePenButUnselected)
{
    Shape rect(wxPoint(200, 200), 0, m_canvas);
    // Selecting widens the pen. The file keeps that pen width, but the selection flag is never
    // read back, so a freshly loaded shape is unselected.
    rect.SetSelected(true);
    const auto doc = ThroughFile(rect);
    Shape loaded(wxPoint(0, 0), 0, m_canvas);
    loaded.LoadXml(doc->GetRoot());
    EXPECT_EQ(loaded.m_penWidth, rect.m_penWidth);
    EXPECT_FALSE(loaded.m_isSelected);
}

class ClusterRoundTrip : public ElementXmlTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(ClusterRoundTrip, MembersComeBackAsTheirKinds)
{
    // Runs once expanded and once collapsed; collapsing before the save decides both the
    // IsExpanded flag and each member's visibility.
    const bool expanded = GetParam();
    auto* cluster = new Cluster(wxPoint(0, 0), CLUSTER_ROUNDEDRECT, m_canvas);
    cluster->Init();
    cluster->m_rect = wxRect(0, 0, 900, 700);
    cluster->m_text = "group";
    auto* rounded = new Shape(wxPoint(100, 100), 2, m_canvas);
    rounded->m_style = 2;
    rounded->m_text = "rounded & <sure>";
    auto* hex = new Hex(wxPoint(300, 300), HEX_POINTY, m_canvas);
    auto* flat = new Hex(wxPoint(500, 300), HEX_FLAT, m_canvas);
    auto* circle = new Circle(wxPoint(700, 300), m_canvas);
    auto* title = new Title("Heading", wxPoint(100, 500), m_canvas);
    auto* line = new Line(wxPoint(10, 20), wxPoint(400, 600), m_canvas);
    line->m_text = "line\tlabel";
    line->SetLineWidth(5);
    line->m_fillColor = wxColour(10, 171, 255);
    for (Shape* member : std::vector<Shape*>{rounded, hex, flat, circle, title, line})
        cluster->AddShape(member);
    if (!expanded)
        cluster->Collapse();
    auto* node = new wxXmlNode(wxXML_ELEMENT_NODE, kClusterElement);
    cluster->SaveXml(node);
    wxXmlDocument doc;
    doc.SetRoot(node);
    const wxString path = wxFileName(testing_support::MakeTempDir("cluster"), "c.vlm").GetFullPath();
    ASSERT_TRUE(doc.Save(path, 2));
    wxXmlDocument in;
    ASSERT_TRUE(in.Load(path, "UTF-8"));

    // The cluster is built with style 0, so CLUSTER_ROUNDEDRECT can only have come from the file.
    auto* loaded = new Cluster(wxPoint(0, 0), 0, m_canvas);
    loaded->Init();
    loaded->LoadXml(in.GetRoot());
    EXPECT_EQ(loaded->m_isExpanded, expanded);
    EXPECT_EQ(loaded->m_style, CLUSTER_ROUNDEDRECT);
    EXPECT_EQ(loaded->m_rect, cluster->m_rect);
    ASSERT_EQ(loaded->m_shapes.size(), 6u);
    // Members come back in the saved order, each marked clustered, pointing to the loaded cluster
    // and on the same canvas, and visible only if the cluster was expanded.
    for (size_t k = 0; k < 6; ++k)
    {
        Shape* was = cluster->m_shapes[k];
        Shape* now = loaded->m_shapes[k];
        SCOPED_TRACE(Utf8(was->m_objName));
        EXPECT_TRUE(now->m_isClustered);
        EXPECT_EQ(now->m_parentCluster, loaded);
        EXPECT_EQ(now->m_canvas, m_canvas);
        EXPECT_EQ(now->m_isVisible, expanded);
        EXPECT_EQ(now->m_objName, was->m_objName);
        EXPECT_EQ(now->m_text, was->m_text);
    }
    // A rounded rectangle and a title come back as plain shapes keeping their kind names and styles.
    EXPECT_EQ(typeid(*loaded->m_shapes[0]), typeid(Shape));
    EXPECT_EQ(loaded->m_shapes[0]->m_style, 2);
    EXPECT_EQ(loaded->m_shapes[0]->m_rect, rounded->m_rect);
    auto* hexBack = dynamic_cast<Hex*>(loaded->m_shapes[1]);
    ASSERT_NE(hexBack, nullptr);
    EXPECT_EQ(hexBack->m_points, hex->m_points);
    auto* flatBack = dynamic_cast<Hex*>(loaded->m_shapes[2]);
    ASSERT_NE(flatBack, nullptr);
    EXPECT_EQ(flatBack->m_style, HEX_FLAT);
    EXPECT_EQ(flatBack->m_points, flat->m_points);
    // Only hexagons, circles and lines are rebuilt as their own classes; a title comes back as a
    // plain Shape that still carries the name "TITLE".
    EXPECT_NE(dynamic_cast<Circle*>(loaded->m_shapes[3]), nullptr);
    EXPECT_EQ(typeid(*loaded->m_shapes[4]), typeid(Shape));
    EXPECT_EQ(loaded->m_shapes[4]->m_objName, "TITLE");
    auto* lineBack = dynamic_cast<Line*>(loaded->m_shapes[5]);
    ASSERT_NE(lineBack, nullptr) << "a member line is a real line";
    EXPECT_EQ(lineBack->m_start, line->m_start);
    EXPECT_EQ(lineBack->m_end, line->m_end);
    EXPECT_EQ(lineBack->m_lineWidth, 5);
    EXPECT_EQ(lineBack->m_fillColor, line->m_fillColor);

    // Drawing the loaded cluster shows that members read from a file can be painted; the bitmap is
    // then deselected from the DC before both clusters are deleted.
    wxBitmap bitmap(1000, 800);
    wxMemoryDC dc(bitmap);
    loaded->DrawPlain(dc);
    dc.SelectObject(wxNullBitmap);
    delete loaded;
    delete cluster;
}

// The test names end in Expanded or Collapsed instead of an index.
INSTANTIATE_TEST_SUITE_P(States, ClusterRoundTrip, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& state)
                         { return std::string(state.param ? "Expanded" : "Collapsed"); });

// ---- Bad input
// ----------------------------------------------------------------------------------------------

// One attribute replaced (or removed, with a null value) in an otherwise complete rectangle node.
wxString RectangleNodeWith(const char* name, const char* value)
{
    // Parallel arrays in the writer's attribute order: the value for names[k] is values[k], so
    // both must keep 19 entries in the same order. A name that is not in the list changes nothing.
    const char* names[] = {"ObjName",     "style",     "x",        "y",         "width",     "height",
                           "text",        "note",      "penColor", "fillColor", "textColor", "penWidth",
                           "IsClustered", "IsVisible", "fileName", "URL",       "fontsize",  "numberfontsize",
                           "number"};
    const char* values[] = {"RECTANGLE", "0", "10", "20", "180", "135", "t",  "n",  "blue", "yellow",
                            "green",     "2", "0",  "1",  "f",   "u",   "14", "15", "9"};
    wxString xml = "<Shape";
    for (size_t k = 0; k < WXSIZEOF(names); ++k)
    {
        if (wxString(names[k]) == name)
        {
            // A null value drops the attribute entirely, which tests the reader's default for a
            // missing attribute; any other value replaces the normal one.
            if (value)
                xml += wxString::Format(" %s=\"%s\"", names[k], value);
        }
        else
        {
            xml += wxString::Format(" %s=\"%s\"", names[k], values[k]);
        }
    }
    return xml + "/>";
}

TEST_F(ElementXmlTest, BadCommonAttributesReadWhatTheyCan)
{
    // Every case loads into a shape built at (500, 500), so a result of 0 is the reader's own
    // value and not what the constructor left behind. Coordinates and sizes within ±1000000 are
    // kept (including width -40), and anything beyond becomes 0. "99999999999" first saturates to
    // INT_MAX and is then out of range. style and number saturate without any range check. A
    // missing fontsize gives 12, but a present, unreadable one gives 0. IsVisible is true for any
    // nonzero value and false when missing.
    const struct
    {
        const char* attribute;
        const char* value; // null: missing
        std::function<int(const Shape&)> read;
        int expected;
    } cases[] = {
        {"x", nullptr, [](const Shape& s) { return s.m_rect.x; }, 0},
        {"x", "12abc", [](const Shape& s) { return s.m_rect.x; }, 12},
        {"x", "abc", [](const Shape& s) { return s.m_rect.x; }, 0},
        {"x", " -5", [](const Shape& s) { return s.m_rect.x; }, -5},
        {"x", "1000000", [](const Shape& s) { return s.m_rect.x; }, 1000000},
        {"x", "1000001", [](const Shape& s) { return s.m_rect.x; }, 0},
        {"y", "-1000001", [](const Shape& s) { return s.m_rect.y; }, 0},
        {"y", "99999999999", [](const Shape& s) { return s.m_rect.y; }, 0},
        {"width", "2147483648", [](const Shape& s) { return s.m_rect.width; }, 0},
        {"width", "-40", [](const Shape& s) { return s.m_rect.width; }, -40},
        {"height", "3000000", [](const Shape& s) { return s.m_rect.height; }, 0},
        {"penWidth", "5000000", [](const Shape& s) { return s.m_penWidth; }, 0},
        {"style", "99999999999", [](const Shape& s) { return s.m_style; }, INT_MAX},
        {"style", "-99999999999", [](const Shape& s) { return s.m_style; }, INT_MIN},
        {"number", nullptr, [](const Shape& s) { return s.m_number; }, 0},
        {"number", "2147483648", [](const Shape& s) { return s.m_number; }, INT_MAX},
        {"fontsize", nullptr, [](const Shape& s) { return s.m_fontSize; }, 12},
        {"fontsize", "0", [](const Shape& s) { return s.m_fontSize; }, 0},
        {"fontsize", "-3", [](const Shape& s) { return s.m_fontSize; }, -3},
        {"fontsize", "1000000", [](const Shape& s) { return s.m_fontSize; }, 1000000},
        {"numberfontsize", nullptr, [](const Shape& s) { return s.m_numberFontSize; }, 12},
        {"numberfontsize", "abc", [](const Shape& s) { return s.m_numberFontSize; }, 0},
        {"IsVisible", nullptr, [](const Shape& s) { return int(s.m_isVisible); }, 0},
        {"IsVisible", "7", [](const Shape& s) { return int(s.m_isVisible); }, 1},
        {"IsClustered", "x1", [](const Shape& s) { return int(s.m_isClustered); }, 0},
    };
    for (const auto& c : cases)
    {
        const wxString xml = RectangleNodeWith(c.attribute, c.value);
        SCOPED_TRACE(Utf8(xml));
        ParsedNode parsed(xml);
        Shape shape(wxPoint(500, 500), 0, m_canvas);
        shape.LoadXml(parsed.Root());
        EXPECT_EQ(c.read(shape), c.expected);
        // Painting after every case shows that no stored value, negative or huge, makes drawing
        // fail.
        Paint(shape);
    }
}

TEST_F(ElementXmlTest, HiddenElementIsNeitherHitNorDrawn)
{
    // The node lacks only IsVisible, so its rectangle is (10, 20, 180, 135) and the point (100,
    // 80) lies well inside it; the shape is still not hit because it is hidden.
    ParsedNode parsed(RectangleNodeWith("IsVisible", nullptr));
    Shape shape(wxPoint(0, 0), 0, m_canvas);
    shape.LoadXml(parsed.Root());
    EXPECT_FALSE(shape.m_isVisible);
    EXPECT_FALSE(shape.HitTest(wxPoint(100, 80)));
}

TEST_F(ElementXmlTest, BadColoursKeepTheConstructorsFillAndTextColoursEmptyOnesAreUnset)
{
    // Colour names must match apart from case, with no inner or leading spaces ("mediumorchid" and
    // " red" fail). Hex needs exactly six digits and rgb exactly three components.
    const struct
    {
        const char* value;
        bool parses;
    } cases[] = {
        {"", false},         {"zzz", false},          {"#12", false},          {"#12345g", false},
        {"rgb(1,2)", false}, {"#1234567", false},     {"mediumorchid", false}, {" red", false},
        {"Red", true},       {"MEDIUM ORCHID", true}, {"rgb(1, 2, 3)", true},  {"RGB(4,5,6)", true},
        {"#0AABFF", true},   {"#0aabff", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        // The same value goes into the fill, text and pen colours, so all three readers are
        // checked on one node.
        wxString xml = RectangleNodeWith("fillColor", c.value);
        xml.Replace("textColor=\"green\"", wxString::Format("textColor=\"%s\"", c.value));
        xml.Replace("penColor=\"blue\"", wxString::Format("penColor=\"%s\"", c.value));
        ParsedNode parsed(xml);
        Shape shape(wxPoint(0, 0), 0, m_canvas);
        // The pen colour starts out set, so the checks show what the reader stores for it, not a
        // leftover.
        shape.m_penColor = *wxGREEN;
        shape.LoadXml(parsed.Root());
        wxColour expected;
        // Ties the table to ParseColour itself, so each case's expected outcome cannot drift from
        // the parser.
        ASSERT_EQ(ParseColour(c.value, expected), c.parses);
        if (c.parses)
        {
            EXPECT_EQ(shape.m_fillColor, expected);
            EXPECT_EQ(shape.m_textColor, expected);
            EXPECT_EQ(shape.m_penColor, expected);
        }
        else if (c.value[0] == '\0')
        {
            // Empty is the unset colour, as an element without a fill writes it.
            EXPECT_FALSE(shape.m_fillColor.IsOk());
            EXPECT_FALSE(shape.m_textColor.IsOk());
            EXPECT_FALSE(shape.m_penColor.IsOk());
        }
        else
        {
            // An unreadable fill or text colour keeps the constructor's cyan or black, while an
            // unreadable pen colour ends up unset.
            EXPECT_EQ(shape.m_fillColor, *wxCYAN);
            EXPECT_EQ(shape.m_textColor, *wxBLACK);
            EXPECT_FALSE(shape.m_penColor.IsOk()) << "the pen colour stays as written: unset";
        }
        Paint(shape);
        // Only the empty case is written and read back; an unset colour must stay unset through a
        // file.
        if (c.value[0] == '\0')
        {
            // And back: an unset colour is written empty and read unset again.
            const auto doc = ThroughFile(shape);
            Shape back(wxPoint(0, 0), 0, m_canvas);
            back.LoadXml(doc->GetRoot());
            EXPECT_FALSE(back.m_fillColor.IsOk());
            EXPECT_FALSE(back.m_textColor.IsOk());
        }
    }
}

TEST_F(ElementXmlTest, TranslucentColourIsReadAndWrittenByTheToolkit)
{
    // rgba is not written by FormatColour, but the toolkit reads it with the alpha, here less than
    // opaque.
    ParsedNode parsed(RectangleNodeWith("fillColor", "rgba(1,2,3,0.5)"));
    Shape shape(wxPoint(0, 0), 0, m_canvas);
    shape.LoadXml(parsed.Root());
    EXPECT_EQ(shape.m_fillColor.Red(), 1);
    EXPECT_EQ(shape.m_fillColor.Green(), 2);
    EXPECT_EQ(shape.m_fillColor.Blue(), 3);
    EXPECT_LT(shape.m_fillColor.Alpha(), 255);
    // Writing and reading again must keep the alpha, so the translucent value is compared in full.
    const auto doc = ThroughFile(shape);
    Shape back(wxPoint(0, 0), 0, m_canvas);
    back.LoadXml(doc->GetRoot());
    EXPECT_EQ(back.m_fillColor, shape.m_fillColor);
    Paint(back);
}

// A hexagon node with a fixed rectangle of (100, 200, 173, 201), IsVisible set, and the given
// style and child markup.
wxString HexNode(const char* style, const wxString& points)
{
    return wxString::Format("<Shape ObjName=\"HEX\" style=\"%s\" x=\"100\" y=\"200\" width=\"173\" "
                            "height=\"201\" IsVisible=\"1\">%s</Shape>",
                            style, points);
}

// count Point children at (k, -k), which never form a real hexagon.
wxString Points(int count)
{
    wxString xml;
    for (int k = 0; k < count; ++k)
        xml += wxString::Format("<Point x=\"%d\" y=\"%d\"/>", k, -k);
    return xml;
}

TEST_F(ElementXmlTest, HexagonWithoutSixPointsIsRebuiltAroundItsRectangle)
{
    // The expected hexagons are built without a canvas around the centre of the stored rectangle:
    // 100 + 173/2 = 186 and 200 + 201/2 = 300.
    const Hex pointy(wxPoint(186, 300), HEX_POINTY, nullptr);
    const Hex flat(wxPoint(186, 300), HEX_FLAT, nullptr);
    const struct
    {
        const char* style;
        int count;
        const Hex& expected;
    } cases[] = {{"0", 0, pointy}, {"0", 5, pointy}, {"0", 7, pointy},
                 {"1", 5, flat},   {"1", 70, flat},  {"9", 1, pointy}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(wxString::Format("style %s, %d points", c.style, c.count).ToStdString());
        ParsedNode parsed(HexNode(c.style, Points(c.count)));
        Hex hex(wxPoint(0, 0), HEX_POINTY, m_canvas);
        hex.LoadXml(parsed.Root());
        EXPECT_EQ(hex.m_points, c.expected.m_points);
        EXPECT_EQ(hex.m_rect, wxRect(100, 200, 173, 201)) << "the stored rectangle stays";
        Paint(hex);
    }
}

TEST_F(ElementXmlTest, SixPointsAreReadAsTheyAreAmongOtherChildren)
{
    // Only Point elements count; the Other element and the text node are skipped, and exactly six
    // Points remain. Coordinates are read as numbers and truncated, so "1e+06" gives 1000000
    // (unlike ParseInt), "-86.9" gives -86 and " 7"/"+8" give 7 and 8. Values beyond ±1000000 such
    // as "1.5e+06" and "-2e6", missing attributes and nan or inf all give 0.
    const wxString points = "<Point x=\"1e+06\" y=\"-86.9\"/><Other x=\"5\" y=\"5\"/>text"
                            "<Point x=\"12abc\" y=\"abc\"/><Point/><Point x=\"1.5e+06\" y=\"-2e6\"/>"
                            "<Point x=\" 7\" y=\"+8\"/><Point x=\"nan\" y=\"inf\"/>";
    ParsedNode parsed(HexNode("0", points));
    Hex hex(wxPoint(0, 0), HEX_POINTY, m_canvas);
    hex.LoadXml(parsed.Root());
    const std::vector<wxPoint> expected = {{1000000, -86}, {12, 0}, {0, 0}, {0, 0}, {7, 8}, {0, 0}};
    EXPECT_EQ(hex.m_points, expected);

    // Written back in the general form, a million reads as a million again.
    const auto doc = ThroughFile(hex);
    Hex back(wxPoint(0, 0), HEX_POINTY, m_canvas);
    back.LoadXml(doc->GetRoot());
    EXPECT_EQ(back.m_points, expected);
}

TEST_F(ElementXmlTest, MemberKindsThatCannotBeMembers)
{
    // The ARROW and the nested CLUSTER (with its own child) are dropped. Kept as members are the
    // lowercase "hex" as a plain shape, the unknown name with style 5, both LINEs as real lines,
    // and the nameless Shape. The Point child and the lowercase "shape" element are ignored, which
    // gives five members.
    const wxString xml =
        "<Cluster ObjName=\"CLUSTER\" style=\"3\" x=\"0\" y=\"0\" width=\"800\" height=\"600\">"
        "<Shape ObjName=\"ARROW\" style=\"1\" headX=\"1\" headY=\"2\" tailX=\"3\" tailY=\"4\"/>"
        "<Shape ObjName=\"CLUSTER\" x=\"10\" y=\"10\" width=\"50\" height=\"50\" IsVisible=\"1\">"
        "<Shape ObjName=\"RECTANGLE\" IsVisible=\"1\"/></Shape>"
        "<Shape ObjName=\"hex\" x=\"5\" y=\"6\" width=\"7\" height=\"8\"/>"
        "<Shape ObjName=\"SOMETHING\" style=\"5\"/>"
        "<Shape ObjName=\"LINE\" startX=\"1\" startY=\"2\" endX=\"3\" endY=\"4\"/>"
        "<Shape ObjName=\"LINE\" startX=\"5000000\" endY=\"x\" fillColor=\"nope\" "
        "lineWidth=\"-2\"/>"
        "<Shape/>"
        "<Point x=\"1\" y=\"1\"/>"
        "<shape ObjName=\"RECTANGLE\"/>"
        "</Cluster>";
    ParsedNode parsed(xml);
    auto* cluster = new Cluster(wxPoint(0, 0), 0, m_canvas);
    cluster->Init();
    cluster->LoadXml(parsed.Root());
    EXPECT_FALSE(cluster->m_isExpanded) << "no \"IsExpanded\" reads collapsed";
    ASSERT_EQ(cluster->m_shapes.size(), 5u);
    const char* names[] = {"hex", "SOMETHING", "LINE", "LINE", ""};
    for (size_t k = 0; k < 5; ++k)
    {
        Shape* member = cluster->m_shapes[k];
        EXPECT_EQ(member->m_objName, names[k]);
        EXPECT_TRUE(member->m_isClustered);
        EXPECT_EQ(member->m_parentCluster, cluster);
        EXPECT_EQ(member->m_canvas, m_canvas);
    }
    EXPECT_EQ(dynamic_cast<Hex*>(cluster->m_shapes[0]), nullptr) << "kind names are compared exactly";
    EXPECT_EQ(cluster->m_shapes[1]->m_style, 5);
    auto* line = dynamic_cast<Line*>(cluster->m_shapes[2]);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->m_start, wxPoint(1, 2));
    EXPECT_EQ(line->m_end, wxPoint(3, 4));
    // A member line without lineWidth or fillColor gets width 1 and black.
    EXPECT_EQ(line->m_lineWidth, 1);
    EXPECT_EQ(line->m_fillColor, *wxBLACK);
    EXPECT_FALSE(line->m_isVisible) << "members of a collapsed cluster are hidden";
    auto* odd = dynamic_cast<Line*>(cluster->m_shapes[3]);
    ASSERT_NE(odd, nullptr);
    // startX 5000000 is out of range, startY and endX are missing, and endY is "x", so both ends
    // read as (0, 0). The negative width -2 is kept as written.
    EXPECT_EQ(odd->m_start, wxPoint(0, 0));
    EXPECT_EQ(odd->m_end, wxPoint(0, 0));
    EXPECT_EQ(odd->m_lineWidth, -2);
    EXPECT_TRUE(odd->m_fillColor.IsOk()) << "an unreadable line colour keeps the constructor's";
    // Expanded before drawing so the hidden members are painted too.
    cluster->Expand();
    wxBitmap bitmap(900, 700);
    wxMemoryDC dc(bitmap);
    cluster->DrawPlain(dc);
    for (Shape* member : cluster->m_shapes)
        member->DrawPlain(dc);
    dc.SelectObject(wxNullBitmap);
    delete cluster;
}

TEST_F(ElementXmlTest, ClusterWithoutCanvasReadsNoMember)
{
    ParsedNode parsed(
        "<Cluster ObjName=\"CLUSTER\" IsExpanded=\"1\"><Shape ObjName=\"RECTANGLE\"/></Cluster>");
    // With a null canvas the cluster still reads its own IsExpanded, but it creates no member.
    Cluster cluster(wxPoint(0, 0), 0, nullptr);
    cluster.Init();
    cluster.LoadXml(parsed.Root());
    EXPECT_TRUE(cluster.m_isExpanded);
    EXPECT_TRUE(cluster.m_shapes.empty());
}

TEST_F(ElementXmlTest, LineNodeDefaults)
{
    ParsedNode bare(
        "<Shape ObjName=\"LINE\" startX=\"10\" startY=\"20\" endX=\"30\" endY=\"40\" text=\"a\nb\"/>");
    // NewLineFromXml returns a new Line that the caller owns, and here the unique_ptr holds it. A
    // node without lineWidth or fillColor reads as width 1 and black.
    std::unique_ptr<Line> line(NewLineFromXml(bare.Root(), m_canvas));
    EXPECT_EQ(line->m_fillColor, *wxBLACK);
    EXPECT_EQ(line->m_lineWidth, 1);
    EXPECT_EQ(line->m_start, wxPoint(10, 20));
    EXPECT_EQ(line->m_end, wxPoint(30, 40));
    EXPECT_EQ(line->m_objName, "LINE");

    // What a line writes, it reads back.
    line->m_fillColor = wxColour(200, 0, 17);
    line->SetLineWidth(7);
    line->m_text = "x & \"y\"\n";
    const auto doc = ThroughFile(*line);
    std::unique_ptr<Line> back(NewLineFromXml(doc->GetRoot(), m_canvas));
    EXPECT_EQ(back->m_fillColor, line->m_fillColor);
    EXPECT_EQ(back->m_lineWidth, 7);
    EXPECT_EQ(back->m_text, line->m_text);
    EXPECT_EQ(back->m_start, line->m_start);
    EXPECT_EQ(back->m_end, line->m_end);
}

} // namespace
