// Help pages opened in the browser (a recording xdg-open first on PATH), the About box, alignment of the
// selection and full screen.
#include "support/DialogAnswers.h"
#include "support/MainFrameFixture.h"
#include "net/WebAddress.h"

#include "shapes/Arrow.h"
#include "shapes/Cluster.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/utils.h>
#include <wx/versioninfo.h>

#include <sys/stat.h>

#include <cstdlib>
#include <vector>

namespace
{

using testing_support::ExpectMessageBox;
using testing_support::WaitFor;

// SetUpTestSuite runs once before the suite: it writes an executable xdg-open script into a
// temporary directory and puts that directory first on PATH, so a browser launch that runs
// xdg-open by name reaches the script; both paths live in heap strings freed in TearDownTestSuite.
class HelpAlignmentTest : public testing_support::MainFrameFixture
{
public:
    static void SetUpTestSuite()
    {
        // A browser stand-in that records each address it is given, one line each.
        s_dir = new wxString(testing_support::MakeTempDir("browser"));
        s_log = new wxString(*s_dir + "/opened.log");
        const wxString script = *s_dir + "/xdg-open";
        {
            wxFFile file(script, "w");
            ASSERT_TRUE(file.IsOpened());
            // In Format, %% becomes %, so the script's printf gets "%s|%s\n" and appends one line
            // per call, holding the argument count and the first argument split by a bar.
            file.Write(wxString::Format("#!/bin/sh\nprintf '%%s|%%s\\n' \"$#\" \"$1\" >> '%s'\n", *s_log));
        }
        ASSERT_EQ(chmod(script.fn_str(), 0755), 0);
        const char* path = std::getenv("PATH");
        // When PATH is unset, the script directory is followed by /usr/bin and /bin; the final
        // argument 1 lets setenv replace an existing value.
        setenv("PATH", (*s_dir + ":" + (path ? path : "/usr/bin:/bin")).utf8_str(), 1);
    }

    static void TearDownTestSuite()
    {
        delete s_log;
        delete s_dir;
    }

    // Returns the whole log, or an empty string when no launch has written it yet.
    static wxString Opened()
    {
        wxFFile file(*s_log, "r");
        wxString text;
        if (file.IsOpened())
            file.ReadAll(&text);
        return text;
    }

    static wxString* s_dir;
    static wxString* s_log;
};

wxString* HelpAlignmentTest::s_dir = nullptr;
wxString* HelpAlignmentTest::s_log = nullptr;

TEST_F(HelpAlignmentTest, EachHelpCommandOpensItsPageInTheBrowser)
{
    const struct
    {
        int id;
        const char* path;
    } pages[] = {
        {wxID_HELP, "/usingVelunar.html"},
        {ID_KEYBOARDSHORTCUTS, "/keyboardshortcutsWIN.html"},
        {ID_ALLFUNCTIONS, "/allfunctionsWIN.html"},
        {ID_HOWTO, "/howtowin.html"},
    };
    for (const auto& page : pages)
    {
        SCOPED_TRACE(page.path);
        // The log is removed before each command so that its first line belongs to this command.
        wxRemoveFile(*s_log);
        Command(page.id);
        ASSERT_TRUE(WaitFor([] { return Opened().Contains("\n"); }, 5000)) << "nothing was opened";
        const wxString line = Opened().BeforeFirst('\n');
        // One argument: the whole address, on the program's web site.
        EXPECT_EQ(line.BeforeFirst('|'), "1");
        const wxString address = line.AfterFirst('|');
        EXPECT_TRUE(address.StartsWith("https://")) << address;
        EXPECT_TRUE(address.EndsWith(page.path)) << address;
        EXPECT_EQ(address.Mid(8).Find('/'), int(address.length() - 8 - wxStrlen(page.path))) << address;
        // The same site as the update feed.
        EXPECT_EQ(address, WebSiteAddress() + page.path);
    }
}

TEST_F(HelpAlignmentTest, AboutShowsTheVersionsOfTheProgramAndTheToolkit)
{
    // The expected text joins a fixed version line with the toolkit's own version string.
    const wxString text = "Velunar version: 1.7.0\n" + wxGetLibraryVersionInfo().GetVersionString();
    EXPECT_TRUE(wxGetLibraryVersionInfo().GetVersionString().StartsWith("wxWidgets 3.2"));
    // From the menu item, and from a command that names no identifier.
    for (const int id : {int(wxID_ABOUT), int(wxID_ANY)})
    {
        // A command carrying wxID_ANY must show the same box as the menu item.
        SCOPED_TRACE(id);
        testing_support::UnexpectedDialogGuard guard;
        wxTEST_DIALOG(Command(id), ExpectMessageBox(text, "Velunar info", wxICON_INFORMATION));
    }
}

// Three rectangles: the first selected is the reference.
struct AlignCase
{
    int id;
    wxPoint second; // where the second and third end up
    wxPoint third;
};

// Each case opens a new page, so its three rectangles are the only elements and earlier cases
// leave nothing behind.
TEST_F(HelpAlignmentTest, AlignmentMovesEveryFurtherSelectedElementOntoTheFirst)
{
    // Reference (100, 100) 100x60; second 51x80 at (250, 300); third 120x40 at (400, 50).
    const AlignCase cases[] = {
        {ID_ALIGN_LEFT, {100, 300}, {100, 50}},
        // Centre of the reference: (200 + 100 - 1) / 2 = 149; 149 - 51 / 2 = 124, 149 - 60 = 89.
        {ID_ALIGN_CENTRE, {124, 300}, {89, 50}},
        {ID_ALIGN_RIGHT, {149, 300}, {80, 50}},
        {ID_ALIGN_TOP, {250, 100}, {400, 100}},
        // Middle of the reference: (200 + 60 - 1) / 2 = 129; 129 - 40 = 89, 129 - 20 = 109.
        {ID_ALIGN_MIDDLE, {250, 89}, {400, 109}},
        {ID_ALIGN_BOTTOM, {250, 80}, {400, 120}},
    };
    for (const AlignCase& c : cases)
    {
        SCOPED_TRACE(c.id);
        Command(ID_NEW);
        VelunarCanvas* canvas = Current();
        Shape* first = AddRectangle(canvas, wxRect(100, 100, 100, 60));
        Shape* second = AddRectangle(canvas, wxRect(250, 300, 51, 80));
        Shape* third = AddRectangle(canvas, wxRect(400, 50, 120, 40));
        for (Shape* shape : {first, second, third})
            canvas->Select(shape);
        // The modified mark is cleared and the undo depth is taken after setup, so both measure
        // only the alignment command.
        canvas->m_isModified = false;
        const size_t snapshots = canvas->m_undoHistory.size();

        Command(c.id);
        // For ID_ALIGN_RIGHT, the reference's right edge is 100 + 100 - 1 = 199, putting the
        // second at 199 - 51 + 1 = 149; for ID_ALIGN_BOTTOM, its bottom of 100 + 60 - 1 = 159 puts
        // the third at 159 - 40 + 1 = 120.
        EXPECT_EQ(first->m_rect, wxRect(100, 100, 100, 60));
        EXPECT_EQ(second->m_rect.GetPosition(), c.second);
        EXPECT_EQ(third->m_rect.GetPosition(), c.third);
        EXPECT_EQ(second->m_rect.GetSize(), wxSize(51, 80));
        // One edit: marked, and undone in one step.
        EXPECT_TRUE(canvas->m_isModified);
        EXPECT_EQ(canvas->m_undoHistory.size(), snapshots + 1);
        // After Undo, the rectangles are read from m_shapes by index rather than through the
        // pointers taken before.
        canvas->Undo();
        ASSERT_EQ(canvas->m_shapes.size(), 3u);
        EXPECT_EQ(canvas->m_shapes[1]->m_rect, wxRect(250, 300, 51, 80));
        EXPECT_EQ(canvas->m_shapes[2]->m_rect, wxRect(400, 50, 120, 40));
    }
}

// The selected cluster counts as one aligned element: its left edge moves from 400 to 100, a shift
// of -300 that takes its member from 450 to 150 with y unchanged, and moving the loose rectangle
// to x = 100 drags the tail of the arrow it starts.
TEST_F(HelpAlignmentTest, AlignedClustersTakeTheirMembersAndArrowsFollow)
{
    VelunarCanvas* canvas = Current();
    Shape* reference = AddRectangle(canvas, wxRect(100, 100, 100, 60));
    Shape* member = AddRectangle(canvas, wxRect(450, 450, 100, 60));
    Shape* loose = AddRectangle(canvas, wxRect(700, 200, 100, 60));
    Shape* target = AddRectangle(canvas, wxRect(700, 600, 100, 60));

    Cluster* cluster = new Cluster(member->GetCenter(), CLUSTER_ROUNDEDRECT, canvas);
    cluster->Init();
    cluster->SetRect(400, 400, 200, 160);
    cluster->AddShape(member);
    canvas->m_clusters.push_back(cluster);

    Arrow* arrow = new Arrow(loose, target, ARROW_STRAIGHT);
    arrow->m_canvas = canvas;
    canvas->m_arrows.push_back(arrow);
    // The path is computed before the move so that the tail's change can be observed.
    arrow->UpdatePath();
    const wxPoint tailBefore = arrow->m_tailPt;

    canvas->Select(reference);
    canvas->Select(cluster);
    canvas->Select(loose);
    Command(ID_ALIGN_LEFT);

    EXPECT_EQ(cluster->m_rect.x, 100);
    EXPECT_EQ(member->m_rect.x, 150);
    EXPECT_EQ(member->m_rect.y, 450);
    EXPECT_EQ(loose->m_rect.x, 100);
    EXPECT_NE(arrow->m_tailPt, tailBefore);
    EXPECT_LT(arrow->m_tailPt.x, 300);
}

TEST_F(HelpAlignmentTest, AlignmentWithoutASecondElementChangesNothing)
{
    VelunarCanvas* canvas = Current();
    Shape* only = AddRectangle(canvas, wxRect(300, 300, 100, 60));
    for (const bool selectIt : {false, true})
    {
        if (selectIt)
            canvas->Select(only);
        // Sends every identifier from ID_ALIGN_LEFT to ID_ALIGN_BOTTOM inclusive, first with
        // nothing selected, then with only the single rectangle selected.
        for (int id = ID_ALIGN_LEFT; id <= ID_ALIGN_BOTTOM; ++id)
            Command(id);
        EXPECT_EQ(only->m_rect, wxRect(300, 300, 100, 60));
        EXPECT_FALSE(canvas->m_isModified);
        EXPECT_TRUE(canvas->m_undoHistory.empty());
    }
}

TEST_F(HelpAlignmentTest, FullScreenTwiceGivesBackTheWindowWithItsBars)
{
    ASSERT_TRUE(m_frame->GetMenuBar()->IsShown());
    Command(ID_FULLSCREEN);
    // Pumping lets the window manager apply the change before the bars are checked.
    testing_support::Pump(100);
    EXPECT_TRUE(m_frame->IsFullScreen());
    EXPECT_FALSE(m_frame->GetMenuBar()->IsShown());
    EXPECT_FALSE(m_frame->m_statusBar->IsShown());
    EXPECT_TRUE(m_frame->m_notebook->IsShown());

    // The second command must bring back the menu bar and the status bar.
    Command(ID_FULLSCREEN);
    testing_support::Pump(100);
    EXPECT_FALSE(m_frame->IsFullScreen());
    EXPECT_TRUE(m_frame->GetMenuBar()->IsShown());
    EXPECT_TRUE(m_frame->m_statusBar->IsShown());
    EXPECT_TRUE(m_frame->m_notebook->IsShown());
}

} // namespace
