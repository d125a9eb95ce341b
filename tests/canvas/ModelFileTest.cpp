// The model file on real files in temporary folders: saving and reading back every kind of element, the exact
// bytes written, damaged and hostile files, failed saves, and the decimal mark of "zoom" in any locale.
#include "support/ModelFixtures.h"
#include "support/DialogAnswers.h"
#include "support/TestSupport.h"
#include "canvas/VelunarCanvas.h"
#include "app/VelunarFrame.h"
#include "support/OtherUser.h"

#include <gtest/gtest.h>
#include <wx/aui/auibook.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/wfstream.h>
#include <wx/statusbr.h>
#include <wx/stopwatch.h>
#include <wx/testing.h>
#include <wx/xml/xml.h>

#include <climits>
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace model_fixtures;

namespace
{

using testing_support::ExpectMessageBox;

// Runs code and checks that it shows exactly the box "<message>" / "Error", or none when message is empty.
void ExpectBox(const std::function<void()>& code, const wxString& message)
{
    // An empty message marks the expectation optional, so code that shows no box passes; a box
    // that does appear is still checked against the placeholder expectation.
    if (message.empty())
    {
        wxTEST_DIALOG(code(), ExpectMessageBox("(no box)", "").Optional());
    }
    else
    {
        // Otherwise exactly one message box with this text and the caption "Error" must be shown
        // while the code runs, and wxTEST_DIALOG fails the test when none is.
        wxTEST_DIALOG(code(), ExpectMessageBox(message, "Error"));
    }
}

// Answers one error box whose text is message, then on a second line a reason of whatever words.
class ExpectBoxWithReason : public wxExpectModalBase<wxMessageDialog, ExpectBoxWithReason>
{
public:
    // Keeps only the first line of the expected message; the second line is checked for shape, not
    // for its words.
    explicit ExpectBoxWithReason(const wxString& message) : m_message(message) {}

protected:
    // Called in place of showing the box; the returned wxID_OK is what the code under test
    // receives as the box's answer.
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        // Filled by StartsWith with whatever follows the prefix, so it holds the reason line once
        // the check passes.
        wxString reason;
        EXPECT_TRUE(dialog->GetMessage().StartsWith(m_message + "\n", &reason))
            << dialog->GetMessage().utf8_string();
        // A box with nothing after the newline would pass StartsWith, so an empty reason is
        // rejected here.
        EXPECT_FALSE(reason.empty());
        // The reason must be a single line, so the whole box has exactly two lines.
        EXPECT_FALSE(reason.Contains("\n")) << reason.utf8_string();
        EXPECT_EQ(dialog->GetCaption().utf8_string(), "Error");
        return wxID_OK;
    }

private:
    // The expected first line, without its trailing newline.
    wxString m_message;
};

// Builds a model document with the same header, root element and version as a saved file; the
// attributes go inside the root tag and the children between two newlines, so an empty attribute
// string leaves a space before the closing bracket.
wxString Model(const wxString& rootAttributes, const wxString& children)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VelunarModel version=\"1.6.10\" " + rootAttributes +
           ">\n" + children + "\n</VelunarModel>\n";
}

// Concatenates text the given number of times; zero or a negative count gives an empty string.
wxString Repeat(const wxString& text, int times)
{
    wxString out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// Lists only regular files directly in dir, hidden ones included, so temporary files whose names
// begin with a dot are counted while subfolders are neither counted nor entered.
wxArrayString FilesIn(const wxString& dir)
{
    wxArrayString files;
    wxDir::GetAllFiles(dir, &files, wxString(), wxDIR_FILES | wxDIR_HIDDEN);
    files.Sort();
    return files;
}

// Each test gets a fresh main window and its own temporary folder, so files written by one test
// never meet those of another.
class ModelFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Empties the shared test log before this test can add to it.
        testing_support::Log().Clear();
        m_dir = testing_support::MakeTempDir("model");
        m_frame = new VelunarFrame(nullptr, wxID_ANY);
        // The tests add pages to this notebook, so without one nothing else can run and the
        // assertion stops the test at once.
        ASSERT_NE(m_frame->m_notebook, nullptr);
        // Shows the window and processes pending events, so its set-up has run before the test
        // touches pages or the status bar.
        m_frame->Show();
        testing_support::Pump(20);
    }

    void TearDown() override
    {
        // Destroy on a top-level window is deferred to idle time; pumping events lets the deletion
        // happen before the next test builds its own window.
        m_frame->Destroy();
        testing_support::Pump(20);
    }

    // Creates a canvas through the main window and adds it as the selected page, so it behaves
    // like a page the user opened.
    VelunarCanvas* NewPage()
    {
        // CreateCanvas returns a base pointer; the cast relies on the main window making
        // VelunarCanvas pages.
        auto* canvas = static_cast<VelunarCanvas*>(m_frame->CreateCanvas());
        m_frame->m_notebook->AddPage(canvas, "page", true);
        return canvas;
    }

    // Loads through LoadModel while expecting exactly the given error box, or none when box is
    // empty; report is passed through, and the result is LoadModel's own.
    bool Load(VelunarCanvas* canvas, const wxString& path, const wxString& box = wxString(),
              bool report = true)
    {
        bool result = false;
        ExpectBox([&] { result = canvas->LoadModel(path, report); }, box);
        return result;
    }

    // Saves through SaveModel with the same box handling as Load; an empty path saves under the
    // canvas's own file name.
    bool Save(VelunarCanvas* canvas, const wxString& path, const wxString& box = wxString())
    {
        bool result = false;
        ExpectBox([&] { result = canvas->SaveModel(path); }, box);
        return result;
    }

    // Writes content as UTF-8 bytes into the test folder, replacing any earlier file of that name;
    // loops reuse one name per case and rely on this.
    wxString WriteFile(const wxString& name, const wxString& content)
    {
        const wxString path = m_dir + "/" + name;
        const wxScopedCharBuffer utf8 = content.utf8_str();
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(WriteBytes(path, std::string(utf8.data(), utf8.length())));
        return path;
    }

    // Field 2 of the status bar holds the zoom text, such as "Zoom level : 150%" for a zoom of
    // 1.5.
    wxString ZoomText() const { return m_frame->m_statusBar->GetStatusText(2); }

    // The temporary folder for this test, without a trailing slash.
    wxString m_dir;
    // Owned by wxWidgets once shown; deleted only through Destroy in TearDown.
    VelunarFrame* m_frame = nullptr;
};

// ---- Round trip
// ---------------------------------------------------------------------------------------------

TEST_F(ModelFileTest, EveryKindComesBackAsSavedWithArrowsBetweenTheSameElements)
{
    VelunarCanvas* canvas = m_frame->GetCurrentCanvas();
    ASSERT_NE(canvas, nullptr);
    BuildEveryKind(canvas);
    // A zoom, a fill style, a cluster shape and a scroll position different from the defaults, so
    // the checks below can tell values read from the file from values left over.
    canvas->SetZoom(1.5);
    canvas->m_solidColor = true;
    m_frame->m_clusterShape = 3;
    canvas->Scroll(3, 4);
    // Taken after scrolling, so the comparison uses the position the canvas actually reached.
    const wxPoint viewStart = canvas->GetViewStart();
    // Set so that the save's clearing of the mark can be seen.
    canvas->m_isModified = true;
    // A snapshot of every element in the canvas, compared after saving and after loading.
    const std::vector<std::string> saved = Describe(*canvas);
    // The later checks pick arrows 4 and 5 by index, so they depend on this count and order.
    ASSERT_EQ(canvas->m_arrows.size(), 7u);

    // A space and a non-ASCII letter in the name exercise the conversion of paths to the file
    // system's encoding.
    const wxString path = m_dir + wxString::FromUTF8("/every kind é.vlm");
    ASSERT_TRUE(Save(canvas, path));
    EXPECT_EQ(canvas->m_fileName, path);
    EXPECT_FALSE(canvas->m_isModified);
    // Saving leaves the model as it was.
    EXPECT_EQ(Describe(*canvas), saved);

    // The main window's settings are taken from the file, not kept.
    m_frame->m_clusterShape = 4;
    // The main window's fill style is switched off here, so the true value checked later can only
    // come from the file.
    m_frame->SetFillStyle(false);

    VelunarCanvas* loaded = nullptr;
    // OpenModelFile reads into a new canvas and returns it; no error box may appear.
    ExpectBox([&] { loaded = m_frame->OpenModelFile(path); }, wxString());
    ASSERT_NE(loaded, nullptr);
    // A different canvas from the one saved, so equality of the descriptions cannot come from
    // sharing objects.
    ASSERT_NE(loaded, canvas);
    EXPECT_EQ(Describe(*loaded), saved);
    EXPECT_EQ(loaded->m_fileName, path);
    EXPECT_FALSE(loaded->m_isModified);
    // The stored zoom is applied both to the field and to the drawing scale on each axis.
    EXPECT_DOUBLE_EQ(loaded->m_zoom, 1.5);
    EXPECT_DOUBLE_EQ(loaded->GetScaleX(), 1.5);
    EXPECT_DOUBLE_EQ(loaded->GetScaleY(), 1.5);
    EXPECT_TRUE(loaded->m_solidColor);
    // Loading a file also sets the main window's fill style from it.
    EXPECT_TRUE(m_frame->m_solidColor);
    EXPECT_EQ(m_frame->m_clusterShape, 3);
    EXPECT_EQ(loaded->m_lastNumber, 11);
    EXPECT_EQ(loaded->GetViewStart(), viewStart);
    // The status bar is refreshed from the loaded zoom: 1.5 shows as 150%.
    EXPECT_EQ(ZoomText(), "Zoom level : 150%");

    // The arrow between two members of one cluster joins those members again, and the one to a member of the
    // collapsed cluster finds the hidden member.
    const Arrow* inside = loaded->m_arrows[4];
    // Locate names where a shape sits in the model, so these checks show the arrow ends resolved
    // to cluster members rather than to the clusters.
    EXPECT_EQ(Locate(*loaded, inside->m_from), "cluster 0 member 0");
    EXPECT_EQ(Locate(*loaded, inside->m_to), "cluster 0 member 1");
    EXPECT_EQ(Locate(*loaded, loaded->m_arrows[5]->m_to), "cluster 1 member 1");
    // Every end knows its arrow.
    for (const Arrow* arrow : loaded->m_arrows)
    {
        // Each end must exist and list this arrow among its own arrows: the link is kept on both
        // sides after loading.
        for (const Shape* end : {arrow->m_from, arrow->m_to})
        {
            ASSERT_NE(end, nullptr);
            EXPECT_NE(std::find(end->m_arrows.begin(), end->m_arrows.end(), arrow), end->m_arrows.end());
        }
    }

    // Saving what was read writes the same bytes again.
    const wxString again = m_dir + "/again.vlm";
    // Saving the loaded model must give byte for byte the file it came from, so a load followed by
    // a save changes nothing.
    ASSERT_TRUE(Save(loaded, again));
    EXPECT_EQ(ReadBytes(again), ReadBytes(path));
}

// Builds a small model on a canvas under a plain frame, so the root settings come out as the
// canvas's own defaults, then compares the whole file byte for byte.
TEST_F(ModelFileTest, SavedBytesFollowTheFileLayout)
{
    // A canvas without a main window.
    auto* host = new wxFrame(nullptr, wxID_ANY, "plain", wxDefaultPosition, wxSize(800, 600));
    auto* canvas = new VelunarCanvas(host);
    canvas->ApplyPreferences();

    // Like the other shapes here, it is placed by the point given to its constructor.
    Shape* circle = new Circle(wxPoint(1000, 500), canvas);
    circle->m_text = "c";
    canvas->m_shapes.push_back(circle);
    // A cluster of style 4 around the circle; its member is written nested inside its element.
    Cluster* cluster = MakeCluster(canvas, CLUSTER_ELLIPSE, wxRect(850, 350, 300, 300), {circle});
    cluster->m_number = 3;
    // The point given is the centre: 180 by 135 at x 100, y 100 has its centre at (190, 167),
    // which is what the arrow's tail stores below.
    Shape* rect = AddFree(canvas, new Shape(wxPoint(190, 167), 0, canvas), 1);
    Shape* hex = AddFree(canvas, new Hex(wxPoint(0, 0), HEX_POINTY, canvas), 2);
    // Contains a control character that XML forbids; the expected bytes show it replaced in the
    // output rather than written as it is.
    hex->m_text = "x\x01y";
    // The arrow goes from the rectangle to the hexagon, so its tail is the rectangle's centre
    // (190, 167) and its head the hexagon's (0, 0); the ampersand in its text is escaped.
    Join(canvas, rect, hex, ARROW_STRAIGHT, "a&b");
    canvas->m_lastNumber = 3;

    const wxString path = m_dir + "/small.vlm";
    ASSERT_TRUE(Save(canvas, path));
    // Attributes appear in a fixed order, each level is indented by two spaces, the zoom has six
    // decimals, hexagon vertices are child Point elements, and arrows store end points rather than
    // references to elements.
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<VelunarModel version=\"1.6.10\" zoom=\"1.000000\" scrollposV=\"0\" scrollposH=\"0\" "
        "solidColor=\"0\" "
        "defaultClusterShape=\"2\" lastnumber=\"3\">\n"
        "  <Cluster ObjName=\"CLUSTER\" style=\"4\" x=\"850\" y=\"350\" width=\"300\" height=\"300\" "
        "text=\"\" "
        "note=\"\" penColor=\"\" fillColor=\"medium orchid\" textColor=\"black\" penWidth=\"1\" "
        "IsClustered=\"0\" IsVisible=\"1\" fileName=\"\" URL=\"\" fontsize=\"16\" numberfontsize=\"12\" "
        "number=\"3\" IsExpanded=\"1\">\n"
        "    <Shape ObjName=\"CIRCLE\" style=\"0\" x=\"910\" y=\"433\" width=\"180\" height=\"180\" "
        "text=\"c\" "
        "note=\"\" penColor=\"\" fillColor=\"cyan\" textColor=\"black\" penWidth=\"1\" IsClustered=\"1\" "
        "IsVisible=\"1\" fileName=\"\" URL=\"\" fontsize=\"12\" numberfontsize=\"12\" number=\"0\"/>\n"
        "  </Cluster>\n"
        "  <Shape ObjName=\"RECTANGLE\" style=\"0\" x=\"100\" y=\"100\" width=\"180\" height=\"135\" "
        "text=\"\" "
        "note=\"\" penColor=\"\" fillColor=\"cyan\" textColor=\"black\" penWidth=\"1\" IsClustered=\"0\" "
        "IsVisible=\"1\" fileName=\"\" URL=\"\" fontsize=\"12\" numberfontsize=\"12\" number=\"1\"/>\n"
        "  <Shape ObjName=\"HEX\" style=\"0\" x=\"-86\" y=\"-100\" width=\"173\" height=\"201\" "
        "text=\"x\xEF\xBF\xBDy\" note=\"\" penColor=\"\" fillColor=\"cyan\" textColor=\"black\" "
        "penWidth=\"1\" "
        "IsClustered=\"0\" IsVisible=\"1\" fileName=\"\" URL=\"\" fontsize=\"12\" numberfontsize=\"12\" "
        "number=\"2\">\n"
        "    <Point x=\"-86\" y=\"-49\"/>\n"
        "    <Point x=\"0\" y=\"-100\"/>\n"
        "    <Point x=\"86\" y=\"-49\"/>\n"
        "    <Point x=\"86\" y=\"49\"/>\n"
        "    <Point x=\"0\" y=\"100\"/>\n"
        "    <Point x=\"-86\" y=\"49\"/>\n"
        "  </Shape>\n"
        "  <Arrow ObjName=\"ARROW\" style=\"1\" headX=\"0\" headY=\"0\" tailX=\"190\" tailY=\"167\" "
        "text=\"a&amp;b\"/>\n"
        "</VelunarModel>\n";
    // Exact comparison: any change to attribute order, spacing or number format breaks this test.
    EXPECT_EQ(ReadBytes(path), expected);

    // The canvas is deleted first; a deleted wxWindow removes itself from its parent, so
    // destroying the host afterwards does not reach it again.
    delete canvas;
    host->Destroy();
}

// Characters that XML 1.0 cannot hold must not make the saved file unreadable; tab, newline and
// carriage return are allowed and must survive.
TEST_F(ModelFileTest, ForbiddenCharactersAreReplacedSoTheFileLoadsAgain)
{
    VelunarCanvas* canvas = NewPage();
    Shape* shape = AddFree(canvas, new Shape(wxPoint(300, 300), 0, canvas), 1);
    // Control characters 0x01 and 0x0B and the noncharacter 0xFFFF sit between letters, so each
    // replacement can be placed exactly.
    wxString text = "a";
    text += wxUniChar(0x01);
    text += "b";
    text += wxUniChar(0x0B);
    text += "c";
    text += wxUniChar(0xFFFF);
    text += "d\te\nf\rg";
    shape->m_text = text;
    // The note is written through the same path as the text and needs the same replacement.
    shape->m_note = wxString("n") + wxUniChar(0x1F);
    const wxString path = m_dir + "/controls.vlm";
    ASSERT_TRUE(Save(canvas, path));

    VelunarCanvas* loaded = NewPage();
    ASSERT_TRUE(Load(loaded, path));
    ASSERT_EQ(loaded->m_shapes.size(), 1u);
    // The replacement character that stands in for each forbidden one after reading.
    const wxString r(wxUniChar(0xFFFD));
    // Each of the three forbidden characters in the text comes back as one replacement, and the
    // tab, newline and carriage return are kept.
    EXPECT_EQ(loaded->m_shapes[0]->m_text, "a" + r + "b" + r + "c" + r + "d\te\nf\rg");
    EXPECT_EQ(loaded->m_shapes[0]->m_note, "n" + r);
}

// ---- Reading damaged and hostile files
// -----------------------------------------------------------------------

struct BadFile
{
    // Shown by SCOPED_TRACE, so a failure names its case.
    const char* name;
    // The exact file content, written as UTF-8 for this case.
    wxString content;
    // Whether LoadModel is expected to return true.
    bool loads;
    bool readingError; // "Error reading : %s" is shown
    // Run after the load, with the canvas and the main window, to check what was kept or read.
    std::function<void(VelunarCanvas*, VelunarFrame*)> check;
};

TEST_F(ModelFileTest, DamagedAndHostileFilesLoadWhatTheyCan)
{
    // A raw 0x01 inside an attribute makes the document not well-formed, so the parser rejects it.
    const std::string raw = "<VelunarModel><Shape ObjName=\"RECTANGLE\" text=\"a\x01z\"/></VelunarModel>";
    // Nothing is loaded and the zoom is back at 1.0, although 3.0 was set before each case, so a
    // failed read still clears the canvas.
    const auto empty = [](VelunarCanvas* c, VelunarFrame*)
    {
        EXPECT_TRUE(c->m_shapes.empty());
        EXPECT_TRUE(c->m_clusters.empty());
        EXPECT_TRUE(c->m_arrows.empty());
        EXPECT_DOUBLE_EQ(c->m_zoom, 1.0);
    };
    // A 180 by 136 rectangle whose centre is 90 and 68 past its corner: placed at (110, 82) its
    // centre is (200, 150), which the arrows below point at.
    const wxString rect = "<Shape ObjName=\"RECTANGLE\" x=\"%d\" y=\"%d\" width=\"180\" height=\"136\" "
                          "IsVisible=\"1\"/>";
    // Besides clearing, a failed read must leave the main window's settings and the last number at
    // the values set before the load (4, off and 5), taking nothing from the root.
    const auto unchanged = [&empty](VelunarCanvas* c, VelunarFrame* f)
    {
        empty(c, f);
        EXPECT_EQ(f->m_clusterShape, 4);
        EXPECT_FALSE(f->m_solidColor);
        EXPECT_EQ(c->m_lastNumber, 5);
    };

    const std::vector<BadFile> cases = {
        {"plain text", "hello, this is no model", false, true, empty},
        {"empty", "", false, true, empty},
        {"truncated", "<VelunarModel version=\"1.6.10\"><Shape ObjName=\"RECTANGLE\"", false, true, empty},
        {"raw control character", wxString::FromUTF8(raw), false, true, empty},
        {"other root", "<svg zoom=\"2\"><Shape ObjName=\"RECTANGLE\" IsVisible=\"1\"/></svg>", false, true,
         empty},
        // Whole elements before the fault are read already: none of them, nor the root's settings, may stay.
        {"cut off after whole elements",
         Model("zoom=\"2\" solidColor=\"1\" defaultClusterShape=\"3\" lastnumber=\"7\"",
               wxString::Format(rect, 10, 10) + wxString::Format(rect, 300, 10))
             .BeforeLast('<'),
         false, true, unchanged},
        {"junk after the model",
         Model("zoom=\"2\" solidColor=\"1\" defaultClusterShape=\"3\" lastnumber=\"7\"",
               wxString::Format(rect, 10, 10)) +
             "<VelunarModel/>",
         false, true, unchanged},
        {"bare root", "<VelunarModel/>", true, false,
         [](VelunarCanvas* c, VelunarFrame* f)
         {
             // A root with no attributes loads with the defaults: zoom 1.0, cluster shape 2, last
             // number 0 and no fill.
             EXPECT_TRUE(c->m_shapes.empty());
             EXPECT_DOUBLE_EQ(c->m_zoom, 1.0);
             EXPECT_EQ(f->m_clusterShape, 2);
             EXPECT_EQ(c->m_lastNumber, 0);
             EXPECT_FALSE(f->m_solidColor);
         }},
        {"unknown names and kinds",
         Model(
             "",
             "<Thing ObjName=\"RECTANGLE\" IsVisible=\"1\"/><Shape ObjName=\"rectangle\"/>"
             "<Shape ObjName=\"ARROW\"/><Shape ObjName=\"CLUSTER\"/><Shape/><Cluster ObjName=\"RECTANGLE\"/>"
             "<Arrow ObjName=\"LINE\"/><!-- a comment -->text<Shape ObjName=\"CIRCLE\" x=\"10\" "
             "IsVisible=\"1\"/>"),
         true, false,
         [](VelunarCanvas* c, VelunarFrame*)
         {
             // Only a Shape element with an exact upper-case shape kind loads: the other element
             // names, the lower-case kind, arrow and cluster kinds under Shape, a Cluster of
             // another kind, an Arrow of another kind, the comment and the text are all passed
             // over.
             ASSERT_EQ(c->m_shapes.size(), 1u);
             EXPECT_EQ(KindOf(c->m_shapes[0]), "Circle");
             EXPECT_EQ(c->m_shapes[0]->m_rect.x, 10);
             EXPECT_TRUE(c->m_clusters.empty());
             EXPECT_TRUE(c->m_arrows.empty());
         }},
        {"missing attributes", Model("", "<Shape ObjName=\"RECTANGLE\"/><Shape ObjName=\"LINE\"/>"), true,
         false,
         [](VelunarCanvas* c, VelunarFrame*)
         {
             // A shape without attributes gets an empty rectangle, stays invisible and takes the
             // default font sizes, number and fill colour.
             ASSERT_EQ(c->m_shapes.size(), 2u);
             const Shape* s = c->m_shapes[0];
             EXPECT_EQ(s->m_rect, wxRect(0, 0, 0, 0));
             EXPECT_FALSE(s->m_isVisible);
             EXPECT_EQ(s->m_fontSize, 12);
             EXPECT_EQ(s->m_numberFontSize, 12);
             EXPECT_EQ(s->m_number, 0);
             EXPECT_TRUE(s->m_fillColor.IsOk());
             EXPECT_EQ(s->m_canvas, c);
             // A line without attributes gets width 1 and a black fill.
             const Line* line = dynamic_cast<const Line*>(c->m_shapes[1]);
             ASSERT_NE(line, nullptr);
             EXPECT_EQ(line->m_lineWidth, 1);
             EXPECT_EQ(line->m_fillColor, *wxBLACK);
         }},
        {"hostile numbers",
         Model("zoom=\"1e308\" scrollposV=\"1e300\" scrollposH=\"-5\" lastnumber=\"2147483647\" "
               "defaultClusterShape=\"abc\" solidColor=\"7\"",
               "<Shape ObjName=\"RECTANGLE\" x=\"99999999999\" y=\"-2000000\" width=\"12abc\" height=\"abc\" "
               "fontsize=\"1000000\" number=\"-99999999999\" fillColor=\"nonsense\" textColor=\"\" "
               "penColor=\"zzz\" IsVisible=\"1\"/>"),
         true, false,
         [](VelunarCanvas* c, VelunarFrame* f)
         {
             // A zoom beyond the range is clamped to 100, the scroll values give a view start of
             // (0, 0), an unknown cluster shape falls back to 2, and any nonzero solidColor counts
             // as on.
             EXPECT_DOUBLE_EQ(c->m_zoom, 100.0);
             EXPECT_EQ(c->m_lastNumber, INT_MAX - 1);
             EXPECT_EQ(f->m_clusterShape, 2);
             EXPECT_TRUE(c->m_solidColor);
             EXPECT_TRUE(f->m_solidColor);
             EXPECT_EQ(c->GetViewStart(), wxPoint(0, 0));
             ASSERT_EQ(c->m_shapes.size(), 1u);
             const Shape* s = c->m_shapes[0];
             // An x too large for an int reads as 0 and so does this y, width "12abc" keeps its
             // leading 12 and height "abc" reads as 0.
             EXPECT_EQ(s->m_rect, wxRect(0, 0, 12, 0));
             EXPECT_EQ(s->m_fontSize, 1000000);
             // A number below the int range is clamped to INT_MIN, unlike the oversized x, which
             // becomes 0.
             EXPECT_EQ(s->m_number, INT_MIN);
             EXPECT_TRUE(s->m_fillColor.IsOk());
             // An unknown fill colour still leaves a usable fill, while an empty or unknown text
             // or pen colour stays unset.
             EXPECT_FALSE(s->m_textColor.IsOk()) << "an empty colour is the unset one";
             EXPECT_FALSE(s->m_penColor.IsOk());
         }},
        {"arrows find the element at their stored centre: a cluster, then a free shape, then a member, the "
         "first of equals",
         Model(
             "",
             // Centre (100, 50): a free shape, a cluster around its member, another free shape.
             "<Shape ObjName=\"RECTANGLE\" x=\"0\" y=\"0\" width=\"200\" height=\"100\" IsVisible=\"1\"/>"
             "<Cluster ObjName=\"CLUSTER\" x=\"50\" y=\"25\" width=\"100\" height=\"50\" IsVisible=\"1\" "
             "IsExpanded=\"1\"><Shape ObjName=\"RECTANGLE\" x=\"60\" y=\"30\" width=\"80\" height=\"40\" "
             "IsVisible=\"1\"/></Cluster>"
             "<Shape ObjName=\"RECTANGLE\" x=\"0\" y=\"0\" width=\"200\" height=\"100\" IsVisible=\"1\"/>"
             // Centre (1100, 50): two free shapes; (2100, 50): a member alone.
             "<Shape ObjName=\"RECTANGLE\" x=\"1000\" y=\"0\" width=\"200\" height=\"100\" IsVisible=\"1\"/>"
             "<Shape ObjName=\"RECTANGLE\" x=\"1050\" y=\"25\" width=\"100\" height=\"50\" IsVisible=\"1\"/>"
             "<Cluster ObjName=\"CLUSTER\" x=\"1900\" y=\"-500\" width=\"600\" height=\"600\" "
             "IsVisible=\"1\" "
             "IsExpanded=\"1\"><Shape ObjName=\"RECTANGLE\" x=\"2000\" y=\"0\" width=\"200\" height=\"100\" "
             "IsVisible=\"1\"/></Cluster>"
             "<Arrow ObjName=\"ARROW\" style=\"1\" headX=\"100\" headY=\"50\" tailX=\"1100\" tailY=\"50\"/>"
             "<Arrow ObjName=\"ARROW\" style=\"1\" headX=\"2100\" headY=\"50\" tailX=\"1100\" "
             "tailY=\"50\"/>" +
                 // Elements and arrows mixed: every arrow finds what came before it.
                 []
                 {
                     // 700 circles of 20 by 20 at x = 100 i, so circle i is centred at (100 i +
                     // 10, 5010); after circles 299 and 599 an arrow runs from circle 0 to that
                     // circle.
                     wxString mixed;
                     for (int i = 0; i < 700; ++i)
                     {
                         mixed +=
                             wxString::Format("<Shape ObjName=\"CIRCLE\" x=\"%d\" y=\"5000\" width=\"20\" "
                                              "height=\"20\" IsVisible=\"1\"/>",
                                              100 * i);
                         // Each arrow comes after the circle it points to, so ends are found among
                         // the elements read so far, not only after the whole file.
                         if (i % 300 == 299)
                             mixed += wxString::Format("<Arrow ObjName=\"ARROW\" style=\"1\" headX=\"%d\" "
                                                       "headY=\"5010\" tailX=\"10\" tailY=\"5010\"/>",
                                                       100 * i + 10);
                     }
                     return mixed;
                 }()),
         true, false,
         [](VelunarCanvas* c, VelunarFrame*)
         {
             // Four free rectangles come before the 700 circles, so circle i is shapes[4 + i]; the
             // two clusters hold their members apart.
             ASSERT_EQ(c->m_clusters.size(), 2u);
             ASSERT_EQ(c->m_shapes.size(), 704u);
             ASSERT_EQ(c->m_arrows.size(), 4u);
             // Three elements are centred at (100, 50) and the cluster wins; at (1100, 50) two
             // free rectangles tie and the first, shapes[2], wins.
             EXPECT_EQ(c->m_arrows[0]->m_to, c->m_clusters[0]);
             EXPECT_EQ(c->m_arrows[0]->m_from, c->m_shapes[2]);
             // The point (2100, 50) is the centre of the second cluster's member only; the cluster
             // itself is centred at (2200, -200).
             EXPECT_EQ(c->m_arrows[1]->m_to, c->m_clusters[1]->m_shapes[0]);
             // Circle 299 is centred at (29910, 5010), the head of the first mixed arrow, and
             // circle 0 at (10, 5010), its tail.
             EXPECT_EQ(c->m_arrows[2]->m_to, c->m_shapes[4 + 299]);
             EXPECT_EQ(c->m_arrows[2]->m_from, c->m_shapes[4]);
             EXPECT_EQ(c->m_arrows[3]->m_to, c->m_shapes[4 + 599]);
         }},
        {"arrows that find no end",
         Model("", "<Arrow ObjName=\"ARROW\" style=\"1\" headX=\"200\" headY=\"150\" tailX=\"500\" "
                   "tailY=\"150\"/>" +
                       wxString::Format(rect, 110, 82) + wxString::Format(rect, 410, 82) +
                       "<Arrow ObjName=\"ARROW\" style=\"1\" headX=\"200\" headY=\"150\" tailX=\"5000\" "
                       "tailY=\"5000\"/><Arrow ObjName=\"ARROW\"/>"
                       "<Arrow ObjName=\"ARROW\" style=\"99\" headX=\"200\" headY=\"150\" tailX=\"500\" "
                       "tailY=\"150\" text=\"odd\"/>"
                       "<Arrow ObjName=\"ARROW\" style=\"4\" headX=\"250\" headY=\"180\" tailX=\"250\" "
                       "tailY=\"190\"/>"),
         true, false,
         [](VelunarCanvas* c, VelunarFrame*)
         {
             // The first arrow comes before any shape and is dropped, as are the one whose tail
             // lies in empty space and the bare Arrow; the one with style 99 and the one inside a
             // single rectangle remain.
             ASSERT_EQ(c->m_shapes.size(), 2u);
             ASSERT_EQ(c->m_arrows.size(), 2u);
             EXPECT_EQ(c->m_arrows[0]->m_arrowStyle, 99);
             EXPECT_EQ(c->m_arrows[0]->m_text, "odd");
             // Its head (200, 150) is the centre of the rectangle at (110, 82) and its tail (500,
             // 150) that of the one at (410, 82); an unknown style is kept as it is.
             EXPECT_EQ(c->m_arrows[0]->m_from, c->m_shapes[1]);
             EXPECT_EQ(c->m_arrows[0]->m_to, c->m_shapes[0]);
             // Both stored centres inside one element: a self-arrow, kept hidden.
             EXPECT_EQ(c->m_arrows[1]->m_from, c->m_shapes[0]);
             EXPECT_EQ(c->m_arrows[1]->m_to, c->m_shapes[0]);
             EXPECT_TRUE(c->m_arrows[1]->m_isHidden);
         }},
        {"hexagons with too few or too many vertices",
         Model("", "<Shape ObjName=\"HEX\" x=\"0\" y=\"0\" width=\"173\" height=\"201\" IsVisible=\"1\"/>"
                   "<Shape ObjName=\"FLATHEX\" style=\"1\" x=\"1000\" y=\"0\" width=\"201\" height=\"173\" "
                   "IsVisible=\"1\"><Point x=\"1\" y=\"1\"/><Point x=\"2\" y=\"2\"/><Point x=\"3\" y=\"3\"/>"
                   "</Shape><Shape ObjName=\"HEX\" x=\"0\" y=\"1000\" width=\"173\" height=\"201\" "
                   "IsVisible=\"1\">" +
                       Repeat("<Point x=\"1e+06\" y=\"nan\"/>", 9) + "</Shape>"),
         true, false,
         [](VelunarCanvas* c, VelunarFrame*)
         {
             // The three hexagons have no vertices, three, and nine with unusable values; each one
             // ends up with six vertices around the centre of its rectangle.
             ASSERT_EQ(c->m_shapes.size(), 3u);
             for (const Shape* s : c->m_shapes)
             {
                 const Hex* hex = dynamic_cast<const Hex*>(s);
                 ASSERT_NE(hex, nullptr);
                 ASSERT_EQ(hex->m_points.size(), 6u);
                 EXPECT_EQ(hex->GetCenter(), s->Shape::GetCenter()) << s->m_rect.x << "," << s->m_rect.y;
             }
         }},
        {"cluster members of every kind",
         Model(
             "",
             "<Cluster ObjName=\"CLUSTER\" x=\"0\" y=\"0\" width=\"900\" height=\"600\" IsVisible=\"1\" "
             "IsExpanded=\"1\"><Shape ObjName=\"LINE\" startX=\"10\" startY=\"20\" endX=\"300\" endY=\"40\" "
             "lineWidth=\"4\"/><Shape ObjName=\"ARROW\"/><Shape ObjName=\"CLUSTER\" x=\"5\"/>"
             "<Shape ObjName=\"RECTANGLE\" x=\"100\" y=\"100\" width=\"180\" height=\"135\" "
             "IsClustered=\"0\" IsVisible=\"1\"/><Shape ObjName=\"HEX\" x=\"400\" y=\"300\" "
             "width=\"173\" height=\"201\" IsVisible=\"1\"/></Cluster>"),
         true, false,
         [](VelunarCanvas* c, VelunarFrame*)
         {
             // In a cluster, only lines, plain shapes and hexagons become members; the arrow and
             // cluster kinds are passed over.
             ASSERT_EQ(c->m_clusters.size(), 1u);
             const Cluster* cluster = c->m_clusters[0];
             ASSERT_EQ(cluster->m_shapes.size(), 3u);
             EXPECT_EQ(KindOf(cluster->m_shapes[0]), "Line");
             EXPECT_EQ(KindOf(cluster->m_shapes[1]), "Shape");
             EXPECT_EQ(KindOf(cluster->m_shapes[2]), "Hex");
             EXPECT_EQ(dynamic_cast<const Hex*>(cluster->m_shapes[2])->m_points.size(), 6u);
             for (const Shape* member : cluster->m_shapes)
             {
                 // Every member is marked clustered and linked to its cluster and canvas, even the
                 // one whose file says IsClustered="0".
                 EXPECT_TRUE(member->m_isClustered);
                 EXPECT_EQ(member->m_parentCluster, cluster);
                 EXPECT_EQ(member->m_canvas, c);
             }
             // Members stay out of the canvas's list of free shapes.
             EXPECT_TRUE(c->m_shapes.empty());
         }},
        {"a listed shape that claims a cluster",
         Model("",
               "<Shape ObjName=\"RECTANGLE\" x=\"0\" y=\"0\" width=\"180\" height=\"135\" IsClustered=\"1\" "
               "IsVisible=\"1\"/>"),
         true, false,
         [](VelunarCanvas* c, VelunarFrame*)
         {
             // A shape at the top level that claims to be clustered is read as a free shape with
             // no parent cluster.
             ASSERT_EQ(c->m_shapes.size(), 1u);
             EXPECT_FALSE(c->m_shapes[0]->m_isClustered);
             EXPECT_EQ(c->m_shapes[0]->m_parentCluster, nullptr);
         }},
        {"an element centred exactly on the stored point wins over the cluster around it",
         Model("",
               "<Cluster ObjName=\"CLUSTER\" x=\"0\" y=\"0\" width=\"1000\" height=\"1000\" IsVisible=\"1\" "
               "IsExpanded=\"1\"/>" +
                   wxString::Format(rect, 210, 232) + wxString::Format(rect, 1510, 232) +
                   "<Arrow ObjName=\"ARROW\" style=\"1\" headX=\"300\" headY=\"300\" tailX=\"1600\" "
                   "tailY=\"300\"/>"),
         true, false,
         [](VelunarCanvas* c, VelunarFrame*)
         {
             // (300, 300) lies inside the cluster but is the exact centre of the rectangle at
             // (210, 232), so the rectangle wins; (1600, 300) is the centre of the second
             // rectangle.
             ASSERT_EQ(c->m_arrows.size(), 1u);
             EXPECT_EQ(c->m_arrows[0]->m_to, c->m_shapes[0]);
             EXPECT_EQ(c->m_arrows[0]->m_from, c->m_shapes[1]);
         }},
        {"several elements centred exactly on the stored point: the cluster, then a free shape, then a "
         "member",
         Model(
             "",
             wxString::Format(rect, 210, 232) +
                 "<Cluster ObjName=\"CLUSTER\" x=\"0\" y=\"0\" width=\"600\" height=\"600\" IsVisible=\"1\" "
                 "IsExpanded=\"1\"><Shape ObjName=\"RECTANGLE\" x=\"210\" y=\"232\" width=\"180\" "
                 "height=\"136\" IsClustered=\"1\" IsVisible=\"1\"/></Cluster>"
                 "<Cluster ObjName=\"CLUSTER\" x=\"1000\" y=\"1000\" width=\"600\" height=\"600\" "
                 "IsVisible=\"1\" IsExpanded=\"1\"><Shape ObjName=\"RECTANGLE\" x=\"1210\" y=\"1232\" "
                 "width=\"180\" height=\"136\" IsClustered=\"1\" IsVisible=\"1\"/></Cluster>" +
                 wxString::Format(rect, 1210, 1232) +
                 "<Arrow ObjName=\"ARROW\" style=\"1\" headX=\"300\" headY=\"300\" tailX=\"1300\" "
                 "tailY=\"1300\"/>"),
         true, false,
         [](VelunarCanvas* c, VelunarFrame*)
         {
             // At (300, 300) and at (1300, 1300) a cluster, a free rectangle and a member are all
             // centred exactly, and each time the cluster wins.
             ASSERT_EQ(c->m_arrows.size(), 1u);
             ASSERT_EQ(c->m_clusters.size(), 2u);
             EXPECT_EQ(c->m_arrows[0]->m_to, c->m_clusters[0]);
             EXPECT_EQ(c->m_arrows[0]->m_from, c->m_clusters[1]);
         }},
        {"a stored point that is nobody's centre goes to the first cluster hit, then the first shape",
         Model("",
               "<Cluster ObjName=\"CLUSTER\" x=\"0\" y=\"0\" width=\"1000\" height=\"1000\" IsVisible=\"1\" "
               "IsExpanded=\"1\"/>" +
                   wxString::Format(rect, 210, 232) + wxString::Format(rect, 1510, 232) +
                   "<Arrow ObjName=\"ARROW\" style=\"1\" headX=\"301\" headY=\"300\" tailX=\"1601\" "
                   "tailY=\"300\"/>"),
         true, false,
         [](VelunarCanvas* c, VelunarFrame*)
         {
             // (301, 300) is no element's centre but lies inside both the cluster and the first
             // rectangle, and the cluster wins; (1601, 300) lies only inside the second rectangle.
             ASSERT_EQ(c->m_arrows.size(), 1u);
             EXPECT_EQ(c->m_arrows[0]->m_to, c->m_clusters[0]);
             EXPECT_EQ(c->m_arrows[0]->m_from, c->m_shapes[1]);
         }},
        {"an arrow to a member lying outside its collapsed cluster",
         Model("",
               "<Cluster ObjName=\"CLUSTER\" style=\"3\" x=\"100\" y=\"100\" width=\"400\" height=\"200\" "
               "IsVisible=\"1\" IsExpanded=\"0\"><Shape ObjName=\"RECTANGLE\" x=\"460\" y=\"133\" "
               "width=\"180\" height=\"134\" IsClustered=\"1\" IsVisible=\"0\"/></Cluster>" +
                   wxString::Format(rect, 1510, 232) +
                   "<Arrow ObjName=\"ARROW\" style=\"2\" headX=\"550\" headY=\"200\" tailX=\"1600\" "
                   "tailY=\"300\"/>"),
         true, false,
         [](VelunarCanvas* c, VelunarFrame*)
         {
             // The collapsed cluster spans x 100 to 500, while its hidden member is centred at
             // (550, 200) outside it; the arrow's head still finds that member.
             ASSERT_EQ(c->m_arrows.size(), 1u);
             EXPECT_EQ(c->m_arrows[0]->m_to, c->m_clusters[0]->m_shapes[0]);
         }},
    };

    // One page is reused for every case, so each load has to replace what the case before it left.
    VelunarCanvas* canvas = NewPage();
    for (const BadFile& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Something to replace, and settings that the file must set again.
        AddFree(canvas, new Shape(wxPoint(100, 100), 0, canvas), 1);
        // A selection that a load must clear whether it succeeds or fails.
        canvas->Select(canvas->m_shapes.back());
        canvas->m_fileName = "before.vlm";
        m_frame->m_clusterShape = 4;
        m_frame->SetFillStyle(false);
        canvas->SetZoom(3.0);
        canvas->m_lastNumber = 5;

        // Overwrites the same file for each case.
        const wxString path = WriteFile("bad.vlm", c.content);
        bool loaded = false;
        // A reading error's second line comes from the parser, so only its form is checked, not
        // its words.
        if (c.readingError)
        {
            wxTEST_DIALOG(loaded = canvas->LoadModel(path, true),
                          ExpectBoxWithReason("Error reading : " + path));
        }
        else
        {
            loaded = Load(canvas, path);
        }
        EXPECT_EQ(loaded, c.loads);
        // A failed read clears the file name rather than keeping "before.vlm", and a successful
        // one takes the path read.
        EXPECT_EQ(canvas->m_fileName, c.loads ? path : wxString());
        EXPECT_TRUE(canvas->m_selection.empty());
        // The status bar must match whatever zoom the canvas ended with, loaded or reset.
        EXPECT_EQ(ZoomText(), wxString::Format("Zoom level : %.0f%%", 100.0 * canvas->m_zoom));
        c.check(canvas, m_frame);
    }
}

TEST_F(ModelFileTest, AFileInAnEightBitEncodingReadsItsText)
{
    VelunarCanvas* canvas = NewPage();
    const wxString path = m_dir + "/latin.vlm";
    // The bytes are written as they are, not as UTF-8, so the text can only read right through the
    // encoding the file declares.
    ASSERT_TRUE(WriteBytes(path,
                           "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<VelunarModel><Shape "
                           "ObjName=\"RECTANGLE\" text=\"caf\xe9 \x80\" IsVisible=\"1\"/></VelunarModel>"));
    ASSERT_TRUE(Load(canvas, path));
    ASSERT_EQ(canvas->m_shapes.size(), 1u);
    // The expected text is given in UTF-8, which shows the declared encoding was used to convert
    // it.
    EXPECT_EQ(canvas->m_shapes[0]->m_text, wxString::FromUTF8("caf\xc3\xa9 \xe2\x82\xac"));
}

TEST_F(ModelFileTest, ZoomIsAlwaysUsable)
{
    struct Case
    {
        const char* attribute;
        double zoom;
    };
    // A missing, non-numeric, infinite, NaN, zero or negative zoom gives 1.0; the value is clamped
    // to 0.01 through 100; "2,5" reads as 2, stopping at the comma; a leading space and an
    // exponent are accepted.
    const std::vector<Case> cases = {
        {nullptr, 1.0}, {"nan", 1.0}, {"inf", 1.0}, {"-inf", 1.0},     {"0", 1.0},
        {"-1", 1.0},    {"abc", 1.0}, {"", 1.0},    {"0.001", 0.01},   {"250", 100.0},
        {"2.5", 2.5},   {"2,5", 2.0}, {" 3", 3.0},  {"1.000000", 1.0}, {"1e-1", 0.1},
    };
    VelunarCanvas* canvas = NewPage();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attribute ? c.attribute : "(missing)");
        const wxString attr = c.attribute ? wxString::Format("zoom=\"%s\"", c.attribute) : wxString();
        const wxString path = WriteFile("zoom.vlm", Model(attr, ""));
        ASSERT_TRUE(Load(canvas, path));
        EXPECT_DOUBLE_EQ(canvas->m_zoom, c.zoom);
        EXPECT_DOUBLE_EQ(canvas->GetScaleX(), c.zoom);
        EXPECT_DOUBLE_EQ(canvas->GetScaleY(), c.zoom);
        // The status bar shows the zoom in percent with no decimals: 0.1 shows as 10%.
        EXPECT_EQ(ZoomText(), wxString::Format("Zoom level : %.0f%%", 100.0 * c.zoom));
    }
}

TEST_F(ModelFileTest, DefaultClusterShapeKeepsOneToFourOnly)
{
    // Only 1 to 4 are kept; a missing value, 0, 5, a negative or a non-number all give 2.
    const std::vector<std::pair<const char*, int>> cases = {
        {nullptr, 2}, {"0", 2}, {"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {"5", 2}, {"abc", 2}, {"-3", 2}};
    VelunarCanvas* canvas = NewPage();
    for (const auto& [value, expected] : cases)
    {
        SCOPED_TRACE(value ? value : "(missing)");
        // Each case starts from 4, so a result of 2 shows the default was applied rather than the
        // old value kept.
        m_frame->m_clusterShape = 4;
        const wxString attr = value ? wxString::Format("defaultClusterShape=\"%s\"", value) : wxString();
        ASSERT_TRUE(Load(canvas, WriteFile("shape.vlm", Model(attr, ""))));
        EXPECT_EQ(m_frame->m_clusterShape, expected);
    }
}

TEST_F(ModelFileTest, AFileThatCannotBeOpenedLeavesTheCanvasAsItWas)
{
    // A folder with a model's name can be named but not read as a file.
    const wxString folder = m_dir + "/folder.vlm";
    ASSERT_TRUE(wxFileName::Mkdir(folder));
    struct Case
    {
        wxString path;
        bool report;
    };
    // Each unopenable path is tried both with and without error reporting.
    const std::vector<Case> cases = {
        {m_dir + "/missing.vlm", true}, {m_dir + "/missing.vlm", false}, {folder, true}, {folder, false}};
    VelunarCanvas* canvas = NewPage();
    Shape* kept = AddFree(canvas, new Shape(wxPoint(100, 100), 0, canvas), 1);
    canvas->m_fileName = "kept.vlm";
    canvas->SetZoom(2.0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path + (c.report ? " reported" : " quiet"));
        // With report set the box "Error opening : path" must appear; without it no box may
        // appear.
        EXPECT_FALSE(Load(canvas, c.path, c.report ? "Error opening : " + c.path : wxString(), c.report));
        // The shape, file name and zoom set before the load are all kept when the file cannot be
        // opened.
        ASSERT_EQ(canvas->m_shapes.size(), 1u);
        EXPECT_EQ(canvas->m_shapes[0], kept);
        EXPECT_EQ(canvas->m_fileName, "kept.vlm");
        EXPECT_DOUBLE_EQ(canvas->m_zoom, 2.0);
    }
}

TEST_F(ModelFileTest, OpeningAnUnreadableFileKeepsThePageWithoutAFileName)
{
    const wxString path = WriteFile("broken model.vlm", "not xml at all");
    VelunarCanvas* canvas = nullptr;
    // The second line of the box is the parser's own message for the first character.
    wxTEST_DIALOG(
        canvas = m_frame->OpenModelFile(path),
        ExpectMessageBox("Error reading : " + path + "\nsyntax error at line 1, column 1", "Error"));
    ASSERT_NE(canvas, nullptr);
    const int index = m_frame->m_notebook->GetPageIndex(canvas);
    EXPECT_EQ(m_frame->m_notebook->GetSelection(), index);
    // The page takes the file's name without folder or extension, even though nothing could be
    // read.
    EXPECT_EQ(m_frame->m_notebook->GetPageText(index), "broken model");
    EXPECT_TRUE(canvas->m_fileName.empty());
    EXPECT_TRUE(canvas->m_shapes.empty());

    // Saving it now needs a name: with none, nothing is written and the original stays.
    EXPECT_FALSE(Save(canvas, wxString(), "Error writing : \nNo such file or directory"));
    EXPECT_EQ(ReadBytes(path), "not xml at all");
}

TEST_F(ModelFileTest, ArrowsOnLinesSurviveHoweverTheLineWasMoved)
{
    struct Case
    {
        const char* name;
        wxPoint move;
        // The end of the line that the move left is kept unless this is nonzero.
        wxPoint start; // (0, 0): the start stays where the move put it
        wxPoint end;
    };
    const Case cases[] = {
        {"as drawn", {0, 0}, {0, 0}, {0, 0}},
        {"moved", {130, 70}, {0, 0}, {0, 0}},
        {"start dragged", {0, 0}, {900, 620}, {0, 0}},
        {"end dragged", {0, 0}, {0, 0}, {1500, 90}},
        {"moved and both ends dragged", {-40, 300}, {1300, 1400}, {250, 1350}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VelunarCanvas* canvas = NewPage();
        // Added with number 1; the lines below are added with number 0.
        Shape* box = AddFree(canvas, new Shape(wxPoint(300, 300), 0, canvas), 1);
        Line* line = new Line(wxPoint(600, 500), wxPoint(900, 800), canvas);
        AddFree(canvas, line, 0);
        Line* other = new Line(wxPoint(100, 900), wxPoint(400, 1000), canvas);
        AddFree(canvas, other, 0);
        // Arrows into a line, out of it and between two lines, with different styles and texts.
        Join(canvas, box, line, ARROW_STRAIGHT, "to the line");
        Join(canvas, line, box, ARROW_STAIRS, "from the line");
        Join(canvas, other, line, ARROW_CURVE, "line to line");

        // Moves the whole line first, then replaces one or both ends as the case asks, so the
        // arrows were made while the line still lay where it was drawn.
        line->MoveBy(c.move);
        if (c.start != wxPoint(0, 0))
            line->m_start = c.start;
        if (c.end != wxPoint(0, 0))
            line->m_end = c.end;

        const wxString path = m_dir + "/lines.vlm";
        ASSERT_TRUE(Save(canvas, path));
        const std::string bytes = ReadBytes(path);
        // The arrows keep the attributes every arrow has, no more.
        wxXmlDocument document;
        ASSERT_TRUE(document.Load(path));
        for (const wxXmlNode* node = document.GetRoot()->GetChildren(); node; node = node->GetNext())
        {
            if (node->GetName() != "Arrow")
                continue;
            wxString names;
            for (const wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext())
                names += a->GetName() + " ";
            EXPECT_EQ(names, "ObjName style headX headY tailX tailY text ");
        }
        VelunarCanvas* back = NewPage();
        ASSERT_TRUE(Load(back, path));
        ASSERT_EQ(back->m_shapes.size(), 3u);
        ASSERT_EQ(back->m_arrows.size(), 3u);
        // The shapes come back in the order they were added: the box, the moved line, then the
        // other line.
        const Line* loaded = dynamic_cast<const Line*>(back->m_shapes[1]);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->m_start, line->m_start);
        EXPECT_EQ(loaded->m_end, line->m_end);
        EXPECT_EQ(back->m_arrows[0]->m_from, back->m_shapes[0]);
        EXPECT_EQ(back->m_arrows[0]->m_to, back->m_shapes[1]);
        EXPECT_EQ(back->m_arrows[1]->m_from, back->m_shapes[1]);
        EXPECT_EQ(back->m_arrows[1]->m_to, back->m_shapes[0]);
        EXPECT_EQ(back->m_arrows[2]->m_from, back->m_shapes[2]);
        EXPECT_EQ(back->m_arrows[2]->m_to, back->m_shapes[1]);
        EXPECT_EQ(back->m_arrows[2]->m_text, "line to line");

        // And again from the loaded model: the file reads back the same.
        ASSERT_TRUE(Save(back, path));
        EXPECT_EQ(ReadBytes(path), bytes);
    }
}

// ---- Saving
// ---------------------------------------------------------------------------------------------------

TEST_F(ModelFileTest, SavingReplacesTheFileAndKeepsItsPermissionsAndLinks)
{
    VelunarCanvas* canvas = NewPage();
    AddFree(canvas, new Shape(wxPoint(200, 200), 0, canvas), 1);
    const wxString path = m_dir + "/kept.vlm";
    ASSERT_TRUE(WriteBytes(path, "OLD"));
    // A mode different from the one a new file would get, so keeping it can be seen.
    ASSERT_EQ(chmod(path.fn_str(), 0640), 0);
    const wxString link = m_dir + "/link.vlm";
    // The canvas will save through this link, not straight to the file.
    ASSERT_EQ(symlink(path.fn_str(), link.fn_str()), 0);

    canvas->m_fileName = link;
    canvas->m_isModified = true;
    ASSERT_TRUE(Save(canvas, wxString())); // an empty path saves under the canvas's own name
    EXPECT_EQ(canvas->m_fileName, link);
    EXPECT_FALSE(canvas->m_isModified);

    struct stat st;
    // lstat looks at the link itself: it must still be a link, so the save wrote to the file it
    // points to instead of replacing it.
    ASSERT_EQ(lstat(link.fn_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(stat(path.fn_str(), &st), 0);
    // The file keeps the mode set earlier.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    const std::string bytes = ReadBytes(path);
    // The old content "OLD" is gone and the file now starts with the XML declaration.
    EXPECT_EQ(bytes.rfind("<?xml", 0), 0u);
    EXPECT_NE(bytes.find("ObjName=\"RECTANGLE\""), std::string::npos);
    // No temporary file is left behind.
    EXPECT_EQ(FilesIn(m_dir).size(), 2u);

    // Saving under a second name makes it the canvas's name.
    const wxString second = m_dir + "/second.vlm";
    ASSERT_TRUE(Save(canvas, second));
    EXPECT_EQ(canvas->m_fileName, second);
    // The same canvas saved under another name gives the same bytes.
    EXPECT_EQ(ReadBytes(second), bytes);
}

TEST_F(ModelFileTest, SavingKeepsTheFilesOwnerAndGroup)
{
    if (!testing_support::IsPrivileged())
        GTEST_SKIP() << "only a privileged user may give a file to another user";
    VelunarCanvas* canvas = NewPage();
    AddFree(canvas, new Shape(wxPoint(200, 200), 0, canvas), 1);
    const wxString path = m_dir + "/theirs.vlm";
    ASSERT_TRUE(WriteBytes(path, "OLD"));
    // An owner and group other than the test's own, set before saving.
    const uid_t owner = 65534;
    const gid_t group = 65534;
    ASSERT_EQ(chown(path.fn_str(), owner, group), 0);
    ASSERT_EQ(chmod(path.fn_str(), 0604), 0);

    ASSERT_TRUE(Save(canvas, path));
    struct stat st;
    ASSERT_EQ(stat(path.fn_str(), &st), 0);
    EXPECT_EQ(st.st_uid, owner);
    EXPECT_EQ(st.st_gid, group);
    // After the save the file still has the owner, group and mode it had before.
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    EXPECT_NE(ReadBytes(path).find("ObjName=\"RECTANGLE\""), std::string::npos);
}

TEST_F(ModelFileTest, ASuccessfulSaveRemovesTheTemporaryFilesThatKilledSavesOfTheSameFileLeft)
{
    VelunarCanvas* canvas = NewPage();
    AddFree(canvas, new Shape(wxPoint(200, 200), 0, canvas), 1);
    const wxString path = m_dir + "/plan.vlm";
    ASSERT_TRUE(WriteBytes(path, "OLD"));
    // An old access and modification time, so these files count as left over from a save that
    // ended long ago.
    const timespec earlier[2] = {{1000000000, 0}, {1000000000, 0}};
    const auto stale = [&](const wxString& name)
    {
        const wxString file = m_dir + "/" + name;
        EXPECT_TRUE(WriteBytes(file, std::string(10000, 'x')));
        // utimensat sets the times of the file itself rather than anything else, and fails the
        // test if it cannot.
        EXPECT_EQ(utimensat(AT_FDCWD, file.fn_str(), earlier, 0), 0);
        return file;
    };

    struct Case
    {
        wxString name;
        bool removed;
    };
    // Only names of the form ".plan.vlm." followed by exactly six letters or digits are removed;
    // five or seven, a hyphen, an extra suffix, no leading dot, another base name or different
    // case all stay.
    const std::vector<Case> cases = {
        {".plan.vlm.a1B2c3", true},   {".plan.vlm.ZZZZZZ", true},   {".plan.vlm.a1B2c", false},
        {".plan.vlm.a1B2c34", false}, {".plan.vlm.a1-2c3", false},  {".plan.vlm.a1B2c3.bak", false},
        {"plan.vlm.a1B2c3", false},   {".other.vlm.a1B2c3", false}, {".plan.vl.a1B2c3", false},
        {".Plan.vlm.a1B2c3", false},
    };
    for (const Case& c : cases)
        stale(c.name);
    // Not a regular file of that name: a link (to a file that must stay too) and a folder.
    const wxString keep = stale("keep");
    // A link named like a leftover stays, and so does the file it points to.
    ASSERT_EQ(symlink(keep.fn_str(), (m_dir + "/.plan.vlm.Link00").fn_str()), 0);
    ASSERT_TRUE(wxFileName::Mkdir(m_dir + "/.plan.vlm.Dir000"));
    // One changed after this save began, as a save of the same file running beside this one would be.
    const wxString running = m_dir + "/.plan.vlm.Run000";
    ASSERT_TRUE(WriteBytes(running, "being written"));
    // The access time is left alone and the modification time set an hour ahead, so this file
    // counts as still being written and is kept.
    const timespec later[2] = {{0, UTIME_OMIT}, {std::time(nullptr) + 3600, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, running.fn_str(), later, 0), 0);

    ASSERT_TRUE(Save(canvas, path));
    for (const Case& c : cases)
    {
        // NO_FOLLOW checks each name itself, so a removed link cannot seem present through its
        // target.
        EXPECT_EQ(wxFileName::Exists(m_dir + "/" + c.name, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW),
                  !c.removed)
            << c.name.utf8_string();
    }
    EXPECT_TRUE(wxFileName::Exists(m_dir + "/.plan.vlm.Link00", wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW));
    EXPECT_TRUE(wxFileName::DirExists(m_dir + "/.plan.vlm.Dir000"));
    EXPECT_TRUE(wxFileName::FileExists(keep));
    EXPECT_TRUE(wxFileName::FileExists(running));
    EXPECT_NE(ReadBytes(path).find("ObjName=\"RECTANGLE\""), std::string::npos);

    // A failed save removes nothing.
    const wxString leftover = stale(".plan.vlm.Left00");
    const wxString blocked = m_dir + "/blocked.vlm";
    ASSERT_TRUE(wxFileName::Mkdir(blocked));
    // Saving onto a folder fails with the system's reason on the second line of the box.
    EXPECT_FALSE(Save(canvas, blocked, "Error writing : " + blocked + "\nIs a directory"));
    EXPECT_TRUE(wxFileName::FileExists(leftover));
}

TEST_F(ModelFileTest, ALargeModelIsWrittenWholeAndReadsBackTheSame)
{
    // Ten thousand elements with texts and arrows: the document goes to disk in many small writes.
    VelunarCanvas* canvas = NewPage();
    std::vector<Shape*> shapes;
    for (int i = 0; i < 10000; ++i)
    {
        // Shapes lie on a grid 100 wide with 19 units between them; every third one has style 2,
        // and each gets its own number.
        Shape* shape = AddFree(
            canvas,
            new Shape(wxPoint(100 + (i % 100) * 19, 100 + (i / 100) * 19), i % 3 == 0 ? 2 : 0, canvas),
            i + 1);
        shape->m_text = wxString::Format("idea %d with a longer text & <markup>", i);
        shapes.push_back(shape);
    }
    // An arrow from every 97th shape to the next, each with the same short text.
    for (int i = 0; i + 1 < 10000; i += 97)
        Join(canvas, shapes[i], shapes[i + 1], ARROW_STRAIGHT, "x");
    const wxString path = m_dir + "/large.vlm";
    ASSERT_TRUE(WriteBytes(path, "OLD"));
    // Times only the save, which writes the document in many small pieces.
    wxStopWatch watch;
    ASSERT_TRUE(Save(canvas, path));
    // Only a bound against a save that never ends: a buffer grown by each small write made this take
    // minutes under the sanitizers.
    EXPECT_LT(watch.Time(), 120000);
    // Only the saved file is in the folder: no temporary file is left beside it.
    EXPECT_EQ(FilesIn(m_dir).size(), 1u);

    // The bytes are exactly those of the document itself, written again in one go.
    wxXmlDocument document;
    ASSERT_TRUE(document.Load(path));
    // Another folder, so this file cannot disturb the count of files in the test's own folder.
    const wxString again = testing_support::MakeTempDir("again") + "/large.vlm";
    {
        wxFileOutputStream out(again);
        // Two spaces of indentation, as the saved layout uses; the stream's scope closes the file
        // before it is read.
        ASSERT_TRUE(document.Save(out, 2));
    }
    // EXPECT_TRUE keeps a mismatch from printing both large files.
    EXPECT_TRUE(ReadBytes(path) == ReadBytes(again));

    VelunarCanvas* back = NewPage();
    ASSERT_TRUE(Load(back, path));
    // All ten thousand shapes and their arrows read back as they were saved.
    EXPECT_EQ(Describe(*back), Describe(*canvas));
}

TEST_F(ModelFileTest, AFailedSaveLeavesTheOldFileTheNameAndTheModifiedMark)
{
    const wxString old = m_dir + "/old.vlm";
    ASSERT_TRUE(WriteBytes(old, "OLD CONTENT"));
    const wxString folder = m_dir + "/folder.vlm";
    ASSERT_TRUE(wxFileName::Mkdir(folder));
    // The message's second line is the system's reason.
    const std::vector<std::pair<wxString, wxString>> targets = {
        {folder, "Is a directory"},
        {old + "/inside.vlm", "Not a directory"},
        {m_dir + "/missing/model.vlm", "No such file or directory"}};

    VelunarCanvas* canvas = NewPage();
    AddFree(canvas, new Shape(wxPoint(200, 200), 0, canvas), 1);
    for (const auto& [target, reason] : targets)
    {
        SCOPED_TRACE(target);
        // Reset on each pass, so the checks below see what the failed save did.
        canvas->m_fileName = old;
        canvas->m_isModified = true;
        // A failed save keeps the canvas's file name and its modified mark, and leaves the old
        // file's content.
        EXPECT_FALSE(Save(canvas, target, "Error writing : " + target + "\n" + reason));
        EXPECT_EQ(canvas->m_fileName, old);
        EXPECT_TRUE(canvas->m_isModified);
        EXPECT_EQ(ReadBytes(old), "OLD CONTENT");
        EXPECT_TRUE(wxFileName::DirExists(folder));
        // Only the old file is in the folder: a failed save leaves no temporary file, and the
        // folder is not counted.
        EXPECT_EQ(FilesIn(m_dir).size(), 1u);
    }
}

// Answers every message box with OK and remembers the last one; for a forked child, where no window may be
// shown and no test result can be reported.
class RecordingHook : public wxModalDialogHook
{
public:
    // The caption and message of the last box, joined by "|".
    wxString m_text;

protected:
    // Returning anything but wxID_NONE makes wxWidgets skip showing the dialog and hand this value
    // back as its result.
    int Enter(wxDialog* dialog) override
    {
        // Only message boxes are recorded; other dialogs are answered with OK too.
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog))
            m_text = box->GetCaption() + "|" + box->GetMessage();
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
};

TEST_F(ModelFileTest, ADiskThatFillsUpMidWriteLeavesTheOldFileWhole)
{
    VelunarCanvas* canvas = NewPage();
    for (int i = 0; i < 200; ++i)
        AddFree(canvas, new Shape(wxPoint(100 + i, 100), 0, canvas), i + 1)->m_text = "a longer text to fill";
    const wxString target = m_dir + "/full.vlm";
    ASSERT_TRUE(WriteBytes(target, "OLD CONTENT"));
    canvas->m_fileName = target;
    canvas->m_isModified = true;

    // The size limit and error box are tried in a child process, so the limit cannot reach the
    // test process.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // Writing past the limit would otherwise raise SIGXFSZ and kill the child; ignored, the
        // write fails with an error instead.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit = {4096, 4096};
        // A file may not grow past 4096 bytes in the child, less than these 200 shapes need.
        setrlimit(RLIMIT_FSIZE, &limit);
        RecordingHook hook;
        hook.Register();
        const bool saved = canvas->SaveModel(wxString());
        // Each failed check sets its own bit, so the parent's message can name it.
        int status = 0;
        if (saved)
            status |= 1;
        if (hook.m_text != "Error|Error writing : " + target + "\nFile too large")
            status |= 2;
        if (canvas->m_fileName != target || !canvas->m_isModified)
            status |= 4;
        // _exit ends the child without running the parent's exit handlers or destructors on the
        // copied test state.
        _exit(status);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Exit status 0 means the save failed, the box said "File too large", and the name and mark
    // were kept.
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: saved, 2: no error box, 4: name or mark changed";
    // The child's failed save left the old file as it was.
    EXPECT_EQ(ReadBytes(target), "OLD CONTENT");
    EXPECT_EQ(FilesIn(m_dir).size(), 1u);

    // Without the limit the same save goes through.
    ASSERT_TRUE(Save(canvas, wxString()));
    // Larger than the limit the child had, so that limit alone stopped the first save.
    EXPECT_GT(ReadBytes(target).size(), 4096u);
}

// ---- Locale
// -------------------------------------------------------------------------------------------------

// Makes LC_NUMERIC one whose decimal mark is a comma, compiling one into a private folder when the system has
// none; false when that is impossible here.
bool UseCommaLocale(const wxString& folder)
{
    // Tries locales that use a comma as decimal mark, first those already installed.
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.utf8"})
        if (setlocale(LC_NUMERIC, name))
            return true;
    // Otherwise compiles one into the private folder with localedef, discarding its output; a
    // failing command means it cannot be done here.
    const wxString command = "localedef -i de_DE -f UTF-8 '" + folder + "/de_DE.UTF-8' >/dev/null 2>&1";
    if (std::system(command.mb_str()) != 0)
        return false;
    // LOCPATH makes setlocale look in the private folder; it is unset afterwards so that later
    // lookups are not affected.
    setenv("LOCPATH", folder.mb_str(), 1);
    const bool ok = setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    unsetenv("LOCPATH");
    return ok;
}

TEST_F(ModelFileTest, ZoomUsesAPointWhateverTheLocale)
{
    // The current numeric locale's name, copied so that it can be restored.
    const std::string before = setlocale(LC_NUMERIC, nullptr);
    if (!UseCommaLocale(testing_support::MakeTempDir("locale")))
        GTEST_SKIP() << "no locale with a decimal comma here";
    char probe[16];
    // Proves that printf now writes a comma, so the later checks test a point written in spite of
    // the locale.
    snprintf(probe, sizeof probe, "%.1f", 1.5);
    EXPECT_STREQ(probe, "1,5");

    VelunarCanvas* canvas = NewPage();
    canvas->SetZoom(1.5);
    const wxString path = m_dir + "/zoom.vlm";
    const bool saved = Save(canvas, path);
    VelunarCanvas* loaded = NewPage();
    const bool read = Load(loaded, path);
    const double readZoom = loaded->m_zoom;
    const wxString other = WriteFile("zoom2.vlm", Model("zoom=\"2.25\"", ""));
    const bool readOther = Load(loaded, other);
    const double otherZoom = loaded->m_zoom;
    // Restored before any assertion, so a failure that ends the test early cannot leave the comma
    // locale for the tests after it.
    setlocale(LC_NUMERIC, before.c_str());

    ASSERT_TRUE(saved);
    // The zoom is written with a point and six decimals even though the locale uses a comma.
    EXPECT_NE(ReadBytes(path).find("zoom=\"1.500000\""), std::string::npos);
    EXPECT_TRUE(read);
    EXPECT_DOUBLE_EQ(readZoom, 1.5);
    EXPECT_TRUE(readOther);
    // A zoom written with a point by hand reads back right under the comma locale too.
    EXPECT_DOUBLE_EQ(otherZoom, 2.25);
}

} // namespace
