// Links and notes on a canvas inside a real main window: setting and removing them, following a link with a
// double click (through a recording xdg-open first on PATH) and the note window.
#include "shapes/Cluster.h"
#include "commands/CommandIds.h"
#include "canvas/DefaultModelPath.h"
#include "canvas/InputState.h"
#include "support/LinkNoteDialogs.h"
#include "canvas/NoteFrame.h"
#include "shapes/Shape.h"
#include "support/TestSupport.h"
#include "shapes/Title.h"
#include "app/VelunarApp.h"
#include "canvas/VelunarCanvas.h"
#include "app/VelunarFrame.h"

#include <gtest/gtest.h>
#include <wx/aui/auibook.h>
#include <wx/display.h>
#include <wx/ffile.h>
#include <wx/filepicker.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/stattext.h>
#include <wx/stdpaths.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include <unistd.h>

using dialog_answers::LinkAnswer;
using dialog_answers::MessageAnswer;
using dialog_answers::NoteAnswer;

namespace
{

// Message text expected in every "Erreur" box the canvas shows when a link cannot be opened. The
// tests that refuse or fail an open all match against it.
const char kOpenError[] = "Impossible d'ouvrir le fichier ";

// Returns the whole file decoded as UTF-8, or an empty string when it cannot be opened, so a log
// that was never written reads as empty instead of failing.
wxString ReadFile(const wxString& path)
{
    wxString text;
    wxFFile file(path, "rb");
    if (file.IsOpened())
        file.ReadAll(&text, wxConvUTF8);
    return text;
}

// Binary mode keeps the bytes as given, with no newline translation. ASSERT_TRUE in a void helper
// only returns from this helper, so the calling test goes on after the failure is recorded.
void WriteFile(const wxString& path, const wxString& text)
{
    wxFFile file(path, "wb");
    ASSERT_TRUE(file.IsOpened()) << path;
    file.Write(text, wxConvUTF8);
}

// Collects only the direct children of the canvas that are note windows. Note windows take the
// canvas as parent, so an empty result means every note window has been destroyed.
std::vector<NoteFrame*> NoteWindows(wxWindow* canvas)
{
    std::vector<NoteFrame*> windows;
    for (wxWindow* child : canvas->GetChildren())
        if (auto* note = dynamic_cast<NoteFrame*>(child))
            windows.push_back(note);
    return windows;
}

class LinksNotesTest : public ::testing::Test
{
protected:
    // Runs once before all tests. It builds the recording opener and the files that route web
    // addresses to it.
    static void SetUpTestSuite()
    {
        // One recording opener for the whole program, reached both as xdg-open on PATH and as the desktop's
        // handler of web addresses, so no real browser can ever start.
        s_bin = testing_support::MakeTempDir("bin");
        // The log sits in its own temporary folder, apart from the script's folder, and every call
        // appends to it.
        s_log = testing_support::MakeTempDir("log") + "/opened.log";
        const wxString script = s_bin + "/xdg-open";
        // For each call the script appends a line "argc=N" and then one line per argument, so both
        // the count and the exact text of the arguments can be checked. Opening one file adds two
        // lines.
        WriteFile(script,
                  "#!/bin/sh\n{ printf 'argc=%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; "
                  "done; } >> '" +
                      s_log + "'\n");
        // Marks the script executable so the shell can run it when xdg-open is looked up on PATH.
        wxExecute(wxString::Format("chmod 755 %s", script), wxEXEC_SYNC);

        wxString dataHome, configHome;
        wxGetEnv("XDG_DATA_HOME", &dataHome);
        wxGetEnv("XDG_CONFIG_HOME", &configHome);
        // The desktop entry and the default-application list are written only when both XDG
        // folders are set in the environment; otherwise no web handler is redirected.
        if (!dataHome.empty() && !configHome.empty())
        {
            wxFileName::Mkdir(dataHome + "/applications", 0700, wxPATH_MKDIR_FULL);
            WriteFile(dataHome + "/applications/velunar-recorder.desktop",
                      "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + script +
                          " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\nNoDisplay=true\n");
            WriteFile(configHome + "/mimeapps.list",
                      "[Default Applications]\nx-scheme-handler/http=velunar-recorder.desktop\n"
                      "x-scheme-handler/https=velunar-recorder.desktop\n");
        }
        // PATH and the working folder, saved once so TearDown can restore them after tests that
        // change either.
        wxGetEnv("PATH", &s_path);
        s_cwd = wxGetCwd();
    }

    void SetUp() override
    {
        // Empties the shared log so messages from an earlier test cannot satisfy this one's
        // checks.
        testing_support::Log().Clear();
        // Puts the recording folder first on PATH so xdg-open resolves to the script, while the
        // system folders stay reachable for other commands.
        wxSetEnv("PATH", s_bin + ":/usr/bin:/bin");
        // Removing the log makes every test count opener calls from zero.
        wxRemoveFile(s_log);
        m_dir = testing_support::MakeTempDir("links");
        m_models = testing_support::MakeTempDir("models");
        // Points the app's models folder at a fresh temporary folder. DefaultModelPath and the
        // model-link fallback read it.
        wxGetApp().m_modelsDir = m_models;

        m_frame = new VelunarFrame(nullptr, wxID_ANY);
        m_frame->Show();
        m_canvas = m_frame->GetCurrentCanvas();
        // An ASSERT in SetUp stops the test before its body runs with no canvas.
        ASSERT_NE(m_canvas, nullptr);
        // Lets the new window finish showing and laying out before any event is sent to it.
        testing_support::Pump(50);
    }

    void TearDown() override
    {
        // Drops any pointer-position reader a test installed, so the next test reads the real
        // pointer.
        InputState::Reset();
        wxSetEnv("PATH", s_path);
        wxSetWorkingDirectory(s_cwd);
        wxGetApp().m_modelsDir.clear();
        // Destroy is deferred, so the pump below runs the event loop until the frame and its note
        // windows are gone before the next test.
        m_frame->Destroy();
        testing_support::Pump(50);
    }

    // Adds a plain element straight into the canvas's list, without any canvas command, so clicks
    // at its position find it.
    Shape* AddRectangle(const wxPoint& pos, const wxString& text = "element")
    {
        auto* shape = new Shape(pos, 0, m_canvas);
        shape->m_text = text;
        m_canvas->m_shapes.push_back(shape);
        return shape;
    }

    // Window points over the element's icons and over its body.
    wxPoint Device(wxPoint model)
    {
        // LogicalToDevice converts the copy in place and applies the canvas's scroll and zoom.
        // Clicks then land on the element even after SetZoom.
        m_canvas->LogicalToDevice(model);
        return model;
    }
    wxPoint LinkIcon(const Shape* s)
    {
        // 4 left of the horizontal middle and 20 below the top. For a rect with x 300 and width
        // 100 this gives x 346.
        return Device(wxPoint(s->m_rect.x + s->m_rect.width / 2 - 4, s->m_rect.y + 20));
    }
    wxPoint NoteIcon(const Shape* s)
    {
        // Same x as the link icon, 16 above the bottom edge.
        return Device(wxPoint(s->m_rect.x + s->m_rect.width / 2 - 4, s->m_rect.y + s->m_rect.height - 16));
    }
    wxPoint Body(const Shape* s)
    {
        // 20 in from the left edge at half height, away from both icons.
        return Device(wxPoint(s->m_rect.x + 20, s->m_rect.y + s->m_rect.height / 2));
    }

    void DoubleClick(const wxPoint& windowPoint)
    {
        // A synthetic event handed straight to the canvas's handler. No real pointer moves, and
        // the position is in window coordinates, as the helpers above return them.
        wxMouseEvent event(wxEVT_LEFT_DCLICK);
        event.SetPosition(windowPoint);
        event.SetEventObject(m_canvas);
        m_canvas->GetEventHandler()->ProcessEvent(event);
    }

    // The argument lists the recording opener received, each as "argc=N" followed by the arguments.
    static std::vector<wxString> Opened()
    {
        // BeforeLast drops the text after the final newline, removing the empty last entry. An
        // escape of 0 turns escape handling off, so backslashes inside arguments stay as written.
        const wxArrayString lines = wxSplit(ReadFile(s_log).BeforeLast('\n'), '\n', 0);
        return std::vector<wxString>(lines.begin(), lines.end());
    }
    static bool WaitForOpened(std::size_t lines)
    {
        // Counts newlines without parsing, and waits until at least that many lines exist. The
        // opener runs as another process, so it may need up to 8 s.
        return testing_support::WaitFor([lines] { return std::size_t(ReadFile(s_log).Freq('\n')) >= lines; },
                                        8000);
    }

    wxString SaveModelWithText(const wxString& path, const wxString& text)
    {
        // Uses a throwaway frame and canvas, so the saved model never becomes a page of the main
        // window. EXPECT is used instead of ASSERT because the helper returns a value.
        auto* window = new wxFrame(nullptr, wxID_ANY, "scratch");
        auto* scratch = new VelunarCanvas(window);
        scratch->ApplyPreferences();
        auto* shape = new Shape(wxPoint(300, 300), 0, scratch);
        shape->m_text = text;
        scratch->m_shapes.push_back(shape);
        EXPECT_TRUE(scratch->SaveModel(path));
        window->Destroy();
        return path;
    }

    // Shared by all tests: the script folder, the log path, and the PATH and working folder saved
    // at suite start.
    static wxString s_bin, s_log, s_path, s_cwd;
    // Created in SetUp and destroyed in TearDown, once per test.
    VelunarFrame* m_frame = nullptr;
    VelunarCanvas* m_canvas = nullptr;
    wxString m_dir;
    wxString m_models;
};

// Static data members need one definition outside the class.
wxString LinksNotesTest::s_bin, LinksNotesTest::s_log, LinksNotesTest::s_path, LinksNotesTest::s_cwd;

TEST_F(LinksNotesTest, FileLinksReachTheOpenerAsOneAbsoluteArgument)
{
    // Relative links in the cases resolve against this folder; TearDown restores the original one.
    wxSetWorkingDirectory(m_dir);
    struct Case
    {
        const char* link; // as stored in the element; relative ones resolve against the working folder
        const char* file; // the file made in the test folder
    };
    // The names carry a space and a double quote, a backslash, a leading dash, non-ASCII UTF-8
    // bytes, and a single quote with a dollar sign and a semicolon. Each must reach the opener as
    // exactly one argument, equal to the absolute path.
    const Case cases[] = {
        {"plain.txt", "plain.txt"},
        {"a b\".txt", "a b\".txt"},
        {"c\\d e.txt", "c\\d e.txt"},
        {"-x.txt", "-x.txt"},
        {"it's \xC3\xBC.pdf", "it's \xC3\xBC.pdf"},
        {"'quoted' $HOME;.txt", "'quoted' $HOME;.txt"},
    };
    // Running total of log lines, since the log keeps the output of every case.
    std::size_t lines = 0;
    for (const Case& c : cases)
    {
        const wxString file = m_dir + "/" + wxString::FromUTF8(c.file);
        WriteFile(file, "content");
        Shape* shape = AddRectangle(wxPoint(300, 200));
        shape->m_fileName = wxString::FromUTF8(c.link);
        // No message box may appear: wxTEST_DIALOG fails on any.
        EXPECT_NO_DIALOG(DoubleClick(LinkIcon(shape)));
        // One argc line and one argument line per open.
        lines += 2;
        ASSERT_TRUE(WaitForOpened(lines)) << c.link;
        const std::vector<wxString> opened = Opened();
        ASSERT_GE(opened.size(), 2u);
        // The second-to-last line is the argc line of this case's call.
        EXPECT_EQ(opened[opened.size() - 2], "argc=1") << c.link;
        EXPECT_EQ(opened.back(), file) << c.link;
        // Removes the element before the next case adds one at the same spot.
        m_canvas->DeleteShape(shape);
    }
}

TEST_F(LinksNotesTest, FileLinksThatCannotOpenShowTheError)
{
    Shape* missing = AddRectangle(wxPoint(300, 200));
    // Absolute path to a file that does not exist.
    missing->m_fileName = m_dir + "/not here.txt";
    wxTEST_DIALOG(DoubleClick(LinkIcon(missing)), MessageAnswer(kOpenError, "Erreur"));

    const wxString present = m_dir + "/present.txt";
    WriteFile(present, "x");
    Shape* shape = AddRectangle(wxPoint(700, 200));
    shape->m_fileName = present;
    // An empty folder becomes the whole PATH, so no xdg-open can be found even though the file
    // exists. TearDown puts PATH back.
    wxSetEnv("PATH", testing_support::MakeTempDir("empty-bin"));
    wxTEST_DIALOG(DoubleClick(LinkIcon(shape)), MessageAnswer(kOpenError, "Erreur"));
    // Called directly, the opener reports false both for the existing file under this PATH and for
    // an empty path.
    EXPECT_FALSE(m_canvas->OpenWithDesktop(present));
    EXPECT_FALSE(m_canvas->OpenWithDesktop(""));

    // Gives a late opener run time to write before checking that the log was never created.
    testing_support::Pump(300);
    EXPECT_TRUE(ReadFile(s_log).empty());
}

TEST_F(LinksNotesTest, FileLinksThatNamePrograms)
{
    struct Case
    {
        const char* name;
        const char* content;
        bool executable;
        bool opens;
    };
    // Cases with opens false are programs or launchers: a binary with an execute bit, the same
    // bytes named .bin without one, executable scripts with and without an extension, and a
    // desktop launcher in either letter case. Each must be refused with the error box. The byte
    // string is split after its hex escape because a following hex digit would otherwise be read
    // into that escape.
    const Case cases[] = {
        {"tool",
         "\x7f"
         "ELF\x02\x01\x01",
         true, false},
        {"tool.bin",
         "\x7f"
         "ELF\x02\x01\x01",
         false, false},
        {"run.sh", "#!/bin/sh\ntouch ran\n", true, false},
        {"run", "#!/bin/sh\ntouch ran\n", true, false},
        {"launch.desktop", "[Desktop Entry]\nType=Application\nExec=touch ran\n", false, false},
        {"LAUNCH.DESKTOP", "[Desktop Entry]\nType=Application\nExec=touch ran\n", false, false},
        // A document that merely carries an execute bit, or a script that is not executable, still opens.
        {"report.txt", "quarterly figures\n", true, true},
        {"notes.sh", "#!/bin/sh\ntouch ran\n", false, true},
    };
    std::size_t lines = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const wxString file = m_dir + "/" + c.name;
        {
            wxFFile out(file, "wb");
            ASSERT_TRUE(out.IsOpened());
            out.Write(c.content, std::strlen(c.content));
        }
        // wxS_DEFAULT alone, or with the owner's execute bit added, decides each case's executable
        // column.
        ASSERT_TRUE(
            wxFileName(file).SetPermissions(c.executable ? wxS_DEFAULT | wxPOSIX_USER_EXECUTE : wxS_DEFAULT));
        Shape* shape = AddRectangle(wxPoint(300, 200));
        shape->m_fileName = file;
        if (c.opens)
        {
            EXPECT_NO_DIALOG(DoubleClick(LinkIcon(shape)));
            // Only cases that open add lines, so the count after the loop covers just those.
            lines += 2;
            ASSERT_TRUE(WaitForOpened(lines));
            EXPECT_EQ(Opened().back(), file);
        }
        else
        {
            wxTEST_DIALOG(DoubleClick(LinkIcon(shape)), MessageAnswer(kOpenError, "Erreur"));
        }
        m_canvas->DeleteShape(shape);
    }

    // A link through a symbolic link to a launcher is a launcher too.
    const wxString alias = m_dir + "/alias";
    // The alias has no extension, so refusing it depends on what it points to. symlink returns 0
    // on success.
    ASSERT_EQ(::symlink((m_dir + "/launch.desktop").fn_str(), alias.fn_str()), 0);
    Shape* shape = AddRectangle(wxPoint(300, 200));
    shape->m_fileName = alias;
    wxTEST_DIALOG(DoubleClick(LinkIcon(shape)), MessageAnswer(kOpenError, "Erreur"));

    testing_support::Pump(300);
    // Equal to the running total, so none of the refused cases reached the opener.
    EXPECT_EQ(Opened().size(), lines);
    // Every refused script and launcher would create "ran", and no such file appeared in the test
    // folder.
    EXPECT_FALSE(wxFileName::FileExists(m_dir + "/ran"));
}

TEST_F(LinksNotesTest, WebLinkGoesToTheBrowserBeforeTheFile)
{
    const wxString file = m_dir + "/ignored.txt";
    WriteFile(file, "x");
    Shape* shape = AddRectangle(wxPoint(300, 200));
    shape->m_fileName = file;
    // The element carries both a file link and a web address with a space, a query and double
    // quotes.
    shape->m_url = "https://example.org/a page?q=1&r=\"2\"";
    // A real double click, through the canvas's own mouse handling.
    const wxPoint screen = m_canvas->ClientToScreen(LinkIcon(shape));
    // Moves the real pointer and pumps first, so the canvas has seen the pointer over the icon
    // before the double click arrives.
    wxUIActionSimulator sim;
    sim.MouseMove(screen);
    testing_support::Pump(50);
    // The ASSERT inside the block leaves the block if no open arrives within the wait.
    EXPECT_NO_DIALOG({
        sim.MouseDblClick();
        ASSERT_TRUE(WaitForOpened(2));
    });
    // Waits so that a second open, if one happened, would also show in the log.
    testing_support::Pump(300);
    const std::vector<wxString> opened = Opened();
    // Exactly two lines: one call with one argument.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], "argc=1");
    // The toolkit may hand the address on escaped; it is the web address either way, never the file.
    EXPECT_TRUE(opened[1].StartsWith("https://example.org/a")) << opened[1];
    EXPECT_FALSE(opened[1].Contains("ignored.txt"));
}

TEST_F(LinksNotesTest, ModelLinksOpenAsNewPages)
{
    // Pages that exist before the test; pages added by links get indices from here on.
    const std::size_t pages = m_frame->m_notebook->GetPageCount();

    // The extension is told apart whatever its case.
    const wxString notes = SaveModelWithText(m_dir + "/notes.VLM", "from notes");
    Shape* shape = AddRectangle(wxPoint(300, 200));
    shape->m_fileName = notes;
    EXPECT_NO_DIALOG(DoubleClick(LinkIcon(shape)));
    // A confirmed model link adds one page at the end, named by the file name without its
    // extension, selected, and tied to the main frame.
    ASSERT_EQ(m_frame->m_notebook->GetPageCount(), pages + 1);
    auto* opened = dynamic_cast<VelunarCanvas*>(m_frame->m_notebook->GetPage(pages));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(m_frame->m_notebook->GetPageText(pages), "notes");
    EXPECT_EQ(m_frame->m_notebook->GetSelection(), int(pages));
    EXPECT_EQ(opened->m_fileName, notes);
    EXPECT_EQ(opened->m_frame, m_frame);
    ASSERT_EQ(opened->m_shapes.size(), 1u);
    EXPECT_EQ(opened->m_shapes[0]->m_text, "from notes");

    // Missing at its own path, found under the same name in the models folder.
    const wxString inModels = SaveModelWithText(m_models + "/m.vlm", "from models");
    Shape* second = AddRectangle(wxPoint(700, 200));
    second->m_fileName = m_dir + "/elsewhere/m.vlm";
    EXPECT_NO_DIALOG(DoubleClick(LinkIcon(second)));
    ASSERT_EQ(m_frame->m_notebook->GetPageCount(), pages + 2);
    auto* fallback = dynamic_cast<VelunarCanvas*>(m_frame->m_notebook->GetPage(pages + 1));
    ASSERT_NE(fallback, nullptr);
    // The page holds the copy found in the models folder, not the path the link names.
    EXPECT_EQ(fallback->m_fileName, inModels);
    EXPECT_EQ(m_frame->m_notebook->GetPageText(pages + 1), "m");
    ASSERT_EQ(fallback->m_shapes.size(), 1u);
    EXPECT_EQ(fallback->m_shapes[0]->m_text, "from models");
    // Model links never go through the opener, so the log was never written.
    testing_support::Pump(300);
    EXPECT_TRUE(ReadFile(s_log).empty());
}

TEST_F(LinksNotesTest, ModelLinksThatCannotLoadAddNoPage)
{
    const std::size_t pages = m_frame->m_notebook->GetPageCount();
    // The notebook's child count is kept as well, to show that the canvas built for a page that
    // failed is removed again.
    const std::size_t children = m_frame->m_notebook->GetChildren().size();

    Shape* missing = AddRectangle(wxPoint(300, 200));
    missing->m_fileName = m_dir + "/nowhere.vlm";
    wxTEST_DIALOG(DoubleClick(LinkIcon(missing)), MessageAnswer(kOpenError, "Erreur"));

    const wxString broken = m_dir + "/broken.vlm";
    WriteFile(broken, "this is not a model");
    Shape* unreadable = AddRectangle(wxPoint(700, 200));
    unreadable->m_fileName = broken;
    // Two boxes in this order: the parse error naming the path, then the same open error as for a
    // missing file.
    wxTEST_DIALOG(
        DoubleClick(LinkIcon(unreadable)),
        MessageAnswer(wxString::Format("Error reading : %s\nsyntax error at line 1, column 1", broken),
                      "Error"),
        MessageAnswer(kOpenError, "Erreur"));

    EXPECT_EQ(m_frame->m_notebook->GetPageCount(), pages);
    // Deferred destruction finishes only in the event loop, so pump before counting children.
    testing_support::Pump(50);
    // The canvas made for the page is gone again.
    EXPECT_EQ(m_frame->m_notebook->GetChildren().size(), children);
}

TEST_F(LinksNotesTest, DefaultModelPathKeepsNameAndExtension)
{
    // Only the file name is kept, joined to the models folder, and the extension keeps its letter
    // case.
    EXPECT_EQ(DefaultModelPath("/x/y/m.VLM"), m_models + "/m.VLM");
    EXPECT_EQ(DefaultModelPath("m.vlm"), m_models + "/m.vlm");
    EXPECT_EQ(DefaultModelPath("dir/sub/my model.vlm"), m_models + "/my model.vlm");
    // With no models folder set, the path falls back to VelunarModels inside the user's documents
    // folder.
    wxGetApp().m_modelsDir.clear();
    EXPECT_EQ(DefaultModelPath("/x/m.vlm"),
              wxStandardPaths::Get().GetDocumentsDir() + "/VelunarModels/m.vlm");
}

TEST_F(LinksNotesTest, DoubleClickOnTheNoteIconOrTheBody)
{
    Shape* shape = AddRectangle(wxPoint(300, 200), "body text");
    shape->m_note = "the note";
    // The note icon opens the note dialog. The callback checks the current note and replaces it,
    // and with no explicit answer given the change is kept, as the next line checks.
    wxTEST_DIALOG(DoubleClick(NoteIcon(shape)), NoteAnswer(
                                                    [](NoteDlg& dlg)
                                                    {
                                                        EXPECT_EQ(dlg.m_noteCtrl->GetValue(), "the note");
                                                        dlg.m_noteCtrl->SetValue("changed note");
                                                    }));
    EXPECT_EQ(shape->m_note, "changed note");
    // After the note dialog the selection is empty.
    EXPECT_TRUE(m_canvas->m_selection.empty());

    // A double click on the body starts editing the element's text in place.
    DoubleClick(Body(shape));
    EXPECT_EQ(m_canvas->m_editedShape, shape);
    ASSERT_NE(m_canvas->m_textCtrl, nullptr);
    EXPECT_EQ(m_canvas->m_textCtrl->GetValue(), "body text");
    // Ending the edit with the text untouched leaves the element's text as it was.
    m_canvas->EndTextEdit();
    EXPECT_EQ(shape->m_text, "body text");

    // On the empty canvas nothing happens.
    DoubleClick(Device(wxPoint(1500, 1500)));
    EXPECT_EQ(m_canvas->m_textCtrl, nullptr);
}

TEST_F(LinksNotesTest, EditLinkSetsOnlyTheChosenKind)
{
    Shape* shape = AddRectangle(wxPoint(300, 200));
    shape->m_url = "https://example.org/kept";
    // EditLink acts on the selection, so the element is selected before each call.
    m_canvas->m_selection.push_back(shape);
    m_canvas->m_isModified = false;
    // Baseline for checking that each confirmed edit adds exactly one snapshot.
    std::size_t snapshots = m_canvas->m_undoHistory.size();

    // Opens in file mode even for an element with only a web link; confirming sets the (empty) file link.
    wxTEST_DIALOG(m_canvas->EditLink(), LinkAnswer(
                                            [](LinkDlg& dlg)
                                            {
                                                EXPECT_TRUE(dlg.m_fileRadio->GetValue());
                                                EXPECT_EQ(dlg.m_urlCtrl->GetValue(),
                                                          "https://example.org/kept");
                                            }));
    // File mode was confirmed with an empty picker, so the file link becomes empty while the web
    // link is kept.
    EXPECT_TRUE(shape->m_fileName.empty());
    EXPECT_EQ(shape->m_url, "https://example.org/kept");
    EXPECT_TRUE(m_canvas->m_selection.empty());
    EXPECT_TRUE(m_canvas->m_isModified);
    EXPECT_EQ(m_canvas->m_undoHistory.size(), ++snapshots);

    const wxString file = m_dir + "/picked.txt";
    WriteFile(file, "x");
    m_canvas->m_selection.push_back(shape);
    wxTEST_DIALOG(m_canvas->EditLink(),
                  LinkAnswer([&file](LinkDlg& dlg) { dlg.m_filePicker->SetPath(file); }));
    EXPECT_EQ(shape->m_fileName, file);
    EXPECT_EQ(shape->m_url, "https://example.org/kept");

    m_canvas->m_selection.push_back(shape);
    wxTEST_DIALOG(m_canvas->EditLink(), LinkAnswer(
                                            [](LinkDlg& dlg)
                                            {
                                                // The picker starts at the same path as the dialog's
                                                // m_fileName.
                                                EXPECT_EQ(dlg.m_filePicker->GetPath(), dlg.m_fileName);
                                                // Switching to web mode and confirming sets only the
                                                // web link; the file link stays.
                                                dlg.m_webRadio->SetValue(true);
                                                dlg.m_urlCtrl->SetValue("www.example.org/new");
                                            }));
    EXPECT_EQ(shape->m_fileName, file);
    EXPECT_EQ(shape->m_url, "www.example.org/new");

    // Cancelled: a snapshot all the same, nothing selected, modified, links as they were.
    snapshots = m_canvas->m_undoHistory.size();
    m_canvas->m_isModified = false;
    m_canvas->m_selection.push_back(shape);
    wxTEST_DIALOG(m_canvas->EditLink(),
                  LinkAnswer([](LinkDlg& dlg) { dlg.m_filePicker->SetPath("/other"); }, wxID_CANCEL));
    EXPECT_EQ(shape->m_fileName, file);
    // Even cancelling adds a snapshot. The min with 10 allows for a history that stops growing at
    // 10 entries.
    EXPECT_EQ(m_canvas->m_undoHistory.size(), std::min<std::size_t>(snapshots + 1, 10));
    EXPECT_TRUE(m_canvas->m_selection.empty());
    EXPECT_TRUE(m_canvas->m_isModified);
}

TEST_F(LinksNotesTest, LinkAndNoteCommandsRefuseSomeKinds)
{
    auto* title = new Title("A title", wxPoint(100, 100), m_canvas);
    m_canvas->m_shapes.push_back(title);
    // emplace_back returns a reference to the stored pointer, which converts to Shape*. Clusters
    // are kept in m_clusters, not m_shapes.
    Shape* cluster = m_canvas->m_clusters.emplace_back(new Cluster(wxPoint(800, 600), 2, m_canvas));
    const std::size_t snapshots = m_canvas->m_undoHistory.size();
    m_canvas->m_isModified = false;
    // A title and a cluster both refuse a link: no dialog opens, and the selection stays as it was
    // set.
    for (Shape* shape : {static_cast<Shape*>(title), cluster})
    {
        m_canvas->m_selection = {shape};
        // No dialog may appear.
        EXPECT_NO_DIALOG(m_canvas->EditLink());
        EXPECT_EQ(m_canvas->m_selection, ShapeList{shape});
    }
    m_canvas->m_selection = {title};
    // A title refuses a note as well.
    EXPECT_NO_DIALOG(m_canvas->EditNote());
    m_canvas->m_selection.clear();
    // With nothing selected, all four commands do nothing.
    EXPECT_NO_DIALOG(m_canvas->EditLink(); m_canvas->EditNote(); m_canvas->EraseNote();
                     m_canvas->BreakLink());
    // No refusal takes a snapshot or marks the model modified.
    EXPECT_EQ(m_canvas->m_undoHistory.size(), snapshots);
    EXPECT_FALSE(m_canvas->m_isModified);

    // A cluster takes a note.
    m_canvas->m_selection = {cluster};
    // Unlike a title, a cluster accepts a note.
    wxTEST_DIALOG(m_canvas->EditNote(),
                  NoteAnswer([](NoteDlg& dlg) { dlg.m_noteCtrl->SetValue("cluster note"); }));
    EXPECT_EQ(cluster->m_note, "cluster note");
}

TEST_F(LinksNotesTest, EditNoteSnapshotsOnlyWhenConfirmed)
{
    Shape* shape = AddRectangle(wxPoint(300, 200));
    shape->m_note = "first\nsecond";
    m_canvas->m_selection = {shape};
    const std::size_t snapshots = m_canvas->m_undoHistory.size();
    m_canvas->m_isModified = false;
    // On cancel the note stays and no snapshot is taken, but the model is still marked modified
    // and the selection is cleared.
    wxTEST_DIALOG(m_canvas->EditNote(),
                  NoteAnswer([](NoteDlg& dlg) { dlg.m_noteCtrl->SetValue("discarded"); }, wxID_CANCEL));
    EXPECT_EQ(shape->m_note, "first\nsecond");
    EXPECT_EQ(m_canvas->m_undoHistory.size(), snapshots);
    EXPECT_TRUE(m_canvas->m_isModified);
    EXPECT_TRUE(m_canvas->m_selection.empty());

    m_canvas->m_selection = {shape};
    // Confirming an empty note clears it and adds one snapshot.
    wxTEST_DIALOG(m_canvas->EditNote(), NoteAnswer([](NoteDlg& dlg) { dlg.m_noteCtrl->SetValue(""); }));
    EXPECT_TRUE(shape->m_note.empty());
    EXPECT_EQ(m_canvas->m_undoHistory.size(), snapshots + 1);
    // Undo puts back a restored copy, so the old note is read through m_shapes and not through the
    // earlier pointer.
    m_canvas->Undo();
    ASSERT_EQ(m_canvas->m_shapes.size(), 1u);
    EXPECT_EQ(m_canvas->m_shapes[0]->m_note, "first\nsecond");
}

TEST_F(LinksNotesTest, EraseNoteAndBreakLinkAskFirst)
{
    Shape* shape = AddRectangle(wxPoint(300, 200));
    Shape* other = AddRectangle(wxPoint(700, 200));
    shape->m_note = "note";
    shape->m_fileName = "/some/file.txt";
    shape->m_url = "https://example.org";
    // Exact question texts. The break question puts a space before the link it shows.
    const wxString eraseQuestion =
        "Do you really want to delete the note or the commentary of the selected shape?\n\n";
    const wxString breakQuestion =
        "Do you really want to delete the following link of the selected shape?\n\n "
        "/some/file.txt";
    // Baseline: neither a No nor a refusal may add a snapshot.
    const std::size_t snapshots = m_canvas->m_undoHistory.size();

    // No: nothing removed and no snapshot, but the element leaves the selection and the model is modified.
    m_canvas->m_selection = {other, shape};
    m_canvas->m_isModified = false;
    wxTEST_DIALOG(m_canvas->EraseNote(), MessageAnswer(eraseQuestion, "Delete Note", wxID_NO));
    EXPECT_EQ(shape->m_note, "note");
    EXPECT_EQ(m_canvas->m_selection, ShapeList{other});
    EXPECT_TRUE(m_canvas->m_isModified);
    m_canvas->m_selection = {shape};
    wxTEST_DIALOG(m_canvas->BreakLink(), MessageAnswer(breakQuestion, "Delete Link", wxID_NO));
    EXPECT_EQ(shape->m_fileName, "/some/file.txt");
    // Neither No added a snapshot.
    EXPECT_EQ(m_canvas->m_undoHistory.size(), snapshots);

    // Yes: removed, with one snapshot each; both links go together.
    m_canvas->m_selection = {shape};
    wxTEST_DIALOG(m_canvas->EraseNote(), MessageAnswer(eraseQuestion, "Delete Note", wxID_YES));
    EXPECT_TRUE(shape->m_note.empty());
    m_canvas->m_selection = {shape};
    // Yes removes the file link and the web link together.
    wxTEST_DIALOG(m_canvas->BreakLink(), MessageAnswer(breakQuestion, "Delete Link", wxID_YES));
    EXPECT_TRUE(shape->m_fileName.empty());
    EXPECT_TRUE(shape->m_url.empty());
    // One snapshot for each Yes.
    EXPECT_EQ(m_canvas->m_undoHistory.size(), snapshots + 2);

    // The web link is shown when there is no file link.
    other->m_url = "https://example.org/only";
    m_canvas->m_selection = {other};
    // With no file link, the question shows the web address.
    wxTEST_DIALOG(m_canvas->BreakLink(),
                  MessageAnswer("Do you really want to delete the following link of the selected shape?\n\n "
                                "https://example.org/only",
                                "Delete Link", wxID_NO));
}

TEST_F(LinksNotesTest, DialogsGoToThePointerOrToTheAnchor)
{
    Shape* shape = AddRectangle(wxPoint(300, 200));
    // A screen point inside the canvas's client area.
    const wxPoint over = m_canvas->ClientToScreen(wxPoint(120, 90));
    // Replaces the pointer reader, so dialog placement sees this point; TearDown resets it.
    InputState::SetPositionReader([over] { return over; });
    m_canvas->m_selection = {shape};
    // While the pointer is over the canvas, the dialog's top-left corner is put at the pointer.
    wxTEST_DIALOG(m_canvas->EditNote(),
                  NoteAnswer([over](NoteDlg& dlg) { EXPECT_EQ(dlg.GetPosition(), over); }, wxID_CANCEL));

    // Below the canvas the pointer is not over it: the dialog goes to the element's anchor.
    m_canvas->SetZoom(2.0);
    // 5 pixels below the client area.
    const wxPoint below = m_canvas->ClientToScreen(wxPoint(10, m_canvas->GetClientSize().y + 5));
    InputState::SetPositionReader([below] { return below; });
    const wxPoint scrolled = m_canvas->CalcScrolledPosition(shape->m_anchor);
    // The anchor is scrolled, then doubled for the zoom, then turned into a screen point. A
    // scrolled anchor of (310, 210) gives client point (620, 420).
    const wxPoint anchor = m_canvas->ClientToScreen(wxPoint(int(scrolled.x * 2.0), int(scrolled.y * 2.0)));
    m_canvas->m_selection = {shape};
    wxTEST_DIALOG(m_canvas->EditLink(),
                  LinkAnswer([anchor](LinkDlg& dlg) { EXPECT_EQ(dlg.GetPosition(), anchor); }, wxID_CANCEL));
}

TEST_F(LinksNotesTest, NoteWindowShowsTheNoteAndClosesItself)
{
    Shape* shape = AddRectangle(wxPoint(300, 200));
    shape->m_note = "word";
    shape->m_isNoteShown = true;
    // Built for one element at a given screen point, as a child of the canvas.
    auto* note = new NoteFrame(m_canvas, shape, m_canvas->ClientToScreen(wxPoint(400, 300)));
    note->Show();
    // A short note gets the minimum size of 150 by 100.
    EXPECT_EQ(note->GetSize(), wxSize(150, 100));
    EXPECT_EQ(note->GetName(), "frame");
    EXPECT_EQ(note->GetParent(), m_canvas);
    // A fixed background colour, and a window that floats over its parent, stays off the taskbar
    // and has no title.
    EXPECT_EQ(note->GetBackgroundColour(), wxColour(241, 224, 139));
    EXPECT_TRUE(note->HasFlag(wxFRAME_FLOAT_ON_PARENT));
    EXPECT_TRUE(note->HasFlag(wxFRAME_NO_TASKBAR));
    EXPECT_TRUE(note->GetTitle().empty());
    // Short notes are shown by a static text named "staticText".
    auto* text = dynamic_cast<wxStaticText*>(note->FindWindowByName("staticText", note));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetLabel(), "word");
    // A one-shot timer fires once.
    EXPECT_TRUE(note->m_timer.IsOneShot());

    // The window closes itself within 5 s and clears the element's shown flag.
    ASSERT_TRUE(testing_support::WaitFor([this] { return NoteWindows(m_canvas).empty(); }, 5000));
    EXPECT_FALSE(shape->m_isNoteShown);

    // A longer note makes a larger window; a new one can open once the first has gone.
    shape->m_note = "A note long enough to need more than the smallest window\nover\nseveral\nlines\nof text";
    shape->m_isNoteShown = true;
    // The size is checked before Show, so it is already set when the window is constructed.
    note = new NoteFrame(m_canvas, shape, m_canvas->ClientToScreen(wxPoint(400, 300)));
    EXPECT_GE(note->GetSize().x, 150);
    EXPECT_GT(note->GetSize().y, 100);
    note->Show();
    ASSERT_TRUE(testing_support::WaitFor([this] { return NoteWindows(m_canvas).empty(); }, 5000));
}

TEST_F(LinksNotesTest, NoteWindowClosesWhenItsElementGoes)
{
    Shape* shape = AddRectangle(wxPoint(300, 200));
    shape->m_note = "doomed";
    shape->m_isNoteShown = true;
    auto* note = new NoteFrame(m_canvas, shape, m_canvas->ClientToScreen(wxPoint(400, 300)));
    note->Show();
    // Lets the window run for a while before its element is deleted.
    testing_support::Pump(1000);
    m_canvas->m_selection = {shape};
    // With a null argument, DeleteShape deletes the selected elements.
    m_canvas->DeleteShape(nullptr);
    ASSERT_TRUE(m_canvas->m_shapes.empty());
    // Its timer must never reach the freed element.
    testing_support::Pump(1500);
    EXPECT_TRUE(NoteWindows(m_canvas).empty());

    // Replaced by undo: the window closes and the restored copy shows no note window.
    Shape* kept = AddRectangle(wxPoint(300, 200));
    kept->m_note = "kept";
    // Snapshot taken while the note reads "kept", before it is changed.
    m_canvas->SaveUndoState();
    kept->m_note = "changed";
    m_canvas->MarkChanged(kept);
    // The note window belongs to the changed element, which Undo then replaces.
    kept->m_isNoteShown = true;
    (new NoteFrame(m_canvas, kept, m_canvas->ClientToScreen(wxPoint(400, 300))))->Show();
    // Undo swaps the element for its copy from the snapshot.
    m_canvas->Undo();
    ASSERT_EQ(m_canvas->m_shapes.size(), 1u);
    EXPECT_FALSE(m_canvas->m_shapes[0]->m_isNoteShown);
    EXPECT_EQ(m_canvas->m_shapes[0]->m_note, "kept");
    // Pumps well past a note window's lifetime.
    testing_support::Pump(2500);
    EXPECT_TRUE(NoteWindows(m_canvas).empty());
}

TEST_F(LinksNotesTest, NoteWindowFromHoverLivesAboutTwoSeconds)
{
    Shape* shape = AddRectangle(wxPoint(300, 200));
    shape->m_note = "timed";
    // With the selection tool, hovering over the note icon shows the note window.
    m_canvas->SetTool(ID_SELECTION);
    const auto hover = [this](const wxPoint& at)
    {
        wxMouseEvent motion(wxEVT_MOTION);
        motion.SetEventObject(m_canvas);
        motion.SetPosition(at);
        m_canvas->GetEventHandler()->ProcessEvent(motion);
    };
    // Counts only windows that are shown and not already being deleted, since destruction is
    // deferred.
    const auto shown = [this]
    {
        int count = 0;
        for (NoteFrame* note : NoteWindows(m_canvas))
            count += note->IsShown() && !note->IsBeingDeleted();
        return count;
    };

    // Hovering opens the window at once, with no delay.
    hover(NoteIcon(shape));
    // Time is measured from just after the window opens.
    wxStopWatch watch;
    ASSERT_EQ(shown(), 1);
    EXPECT_TRUE(shape->m_isNoteShown);
    // Still open at about a second and a half; hovering again opens no second window.
    testing_support::WaitFor([&watch] { return watch.Time() >= 1500; }, 3000);
    // One pixel to the right is still over the icon, which checks that hovering again opens no
    // second window.
    hover(NoteIcon(shape) + wxPoint(1, 0));
    if (watch.Time() < 1900) // a stalled machine may have let the window's time run out
    {
        EXPECT_EQ(shown(), 1) << "at " << watch.Time() << " ms";
    }
    // Gone by about two and a half.
    EXPECT_TRUE(testing_support::WaitFor([this] { return NoteWindows(m_canvas).empty(); },
                                         std::max<long>(0, 2600 - watch.Time())))
        << "at " << watch.Time() << " ms";
    EXPECT_FALSE(shape->m_isNoteShown);

    // Open again, then the element goes: the window goes with it at once.
    hover(NoteIcon(shape));
    ASSERT_EQ(shown(), 1);
    testing_support::Pump(300);
    m_canvas->m_selection = {shape};
    // Deleting the element hides its window right away, before the deferred destruction.
    m_canvas->DeleteShape(nullptr);
    EXPECT_EQ(shown(), 0);
#if defined(__SANITIZE_ADDRESS__)
    // Bound on how long the deferred destruction may take.
    const int bound = 1000; // the sanitizers slow every step
#else
    const int bound = 100;
#endif
    EXPECT_TRUE(testing_support::WaitFor([this] { return NoteWindows(m_canvas).empty(); }, bound));
}

// The display's work area around a screen point.
wxRect WorkArea(const wxPoint& at)
{
    // The display that holds the point, or the first display if no display holds it.
    const int index = wxDisplay::GetFromPoint(at);
    // The client area leaves out the space taken by taskbars and panels.
    return wxDisplay(index == wxNOT_FOUND ? 0u : unsigned(index)).GetClientArea();
}

TEST_F(LinksNotesTest, LongNotesShowAtOnceInAScrollingWindowOnTheScreen)
{
    // Builds text at least length long from words "word<n> ", where n is the length so far mod 97.
    // It starts "word0 word6 word12 ", so word widths vary and the text wraps.
    const auto words = [](std::size_t length)
    {
        wxString text;
        while (text.length() < length)
            text << "word" << text.length() % 97 << ' ';
        return text;
    };
    wxString lines;
    // 100000 short lines.
    for (int k = 0; k < 100000; ++k)
        lines << "line " << k << '\n';
    struct Case
    {
        const char* name;
        wxString note;
        // True when the note is a single word wider than the screen, not simply long text.
        bool wide;
    };
    const Case cases[] = {
        {"3,000 characters", words(3000), false},
        {"100 KB of words", words(100000), false},
        {"100,000 lines", lines, false},
        {"10 MB of words", words(10000000), false},
        {"one word of 10 MB", wxString('w', 10000000), true},
    };
    // The work area of the display that holds the canvas.
    const wxRect screen = WorkArea(m_canvas->GetScreenPosition());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Shape* shape = AddRectangle(wxPoint(300, 200));
        shape->m_note = c.note;
        shape->m_isNoteShown = true;
        // Asked for at the screen's bottom right corner, where no large window fits.
        auto* note = new NoteFrame(m_canvas, shape, screen.GetBottomRight() - wxPoint(5, 5));
        note->Show();
        testing_support::Pump(50);
        // The window is moved so it lies entirely inside the work area.
        EXPECT_TRUE(screen.Contains(note->GetScreenRect())) << note->GetScreenRect().GetHeight();
        // Large notes use the scrolled view "noteText" in place of the static text.
        EXPECT_EQ(note->FindWindowByName("staticText", note), nullptr);
        auto* view = dynamic_cast<wxScrolledCanvas*>(note->FindWindowByName("noteText", note));
        ASSERT_NE(view, nullptr);
        const wxSize whole = view->GetVirtualSize(), shown = view->GetClientSize();
        // Longer than the window, or for a word far wider than the screen, wider.
        EXPECT_EQ(whole.y > shown.y, !c.wide);
        EXPECT_EQ(whole.x > shown.x, c.wide);
        // Showing the note never shortens the note stored on the element.
        EXPECT_EQ(shape->m_note, c.note);
        // Dismisses the window and pumps so it is gone before the next case.
        note->Dismiss();
        testing_support::Pump(20);
    }

    // A short note keeps its small window and its static text, moved onto the screen as a whole.
    Shape* shape = AddRectangle(wxPoint(300, 200));
    shape->m_note = "word";
    shape->m_isNoteShown = true;
    // Asked for at the same corner as the large notes.
    auto* note = new NoteFrame(m_canvas, shape, screen.GetBottomRight() - wxPoint(5, 5));
    note->Show();
    EXPECT_EQ(note->GetSize(), wxSize(150, 100));
    EXPECT_TRUE(screen.Contains(note->GetScreenRect()));
    EXPECT_NE(note->FindWindowByName("staticText", note), nullptr);
    note->Dismiss();
    testing_support::Pump(20);
}

TEST_F(LinksNotesTest, AScrollingNoteStaysWhileThePointerRestsInIt)
{
    Shape* shape = AddRectangle(wxPoint(300, 200));
    // 400 lines make the note long enough to need the scrolling view.
    for (int k = 0; k < 400; ++k)
        shape->m_note << "a line of the note " << k << '\n';
    shape->m_isNoteShown = true;
    auto* note = new NoteFrame(m_canvas, shape, m_canvas->ClientToScreen(wxPoint(100, 100)));
    note->Show();
    testing_support::Pump(50);
    // 20 pixels in from the window's top-left corner.
    const wxPoint inside = note->GetScreenRect().GetTopLeft() + wxPoint(20, 20);
    InputState::SetPositionReader([inside] { return inside; });
    // 2.6 s is longer than a hovered note's lifetime, yet the window stays while the pointer is
    // inside it.
    testing_support::Pump(2600);
    EXPECT_TRUE(shape->m_isNoteShown);
    ASSERT_EQ(NoteWindows(m_canvas).size(), 1u);

    const wxPoint outside = note->GetScreenRect().GetBottomRight() + wxPoint(50, 50);
    InputState::SetPositionReader([outside] { return outside; });
    // Once the pointer is outside, the window closes within 2 s.
    EXPECT_TRUE(testing_support::WaitFor([this] { return NoteWindows(m_canvas).empty(); }, 2000));
    EXPECT_FALSE(shape->m_isNoteShown);
}

TEST_F(LinksNotesTest, NoteWindowGoesWithItsCanvas)
{
    // Uses its own frame and canvas, so the canvas can be deleted while a note window is open.
    auto* window = new wxFrame(nullptr, wxID_ANY, "short-lived");
    auto* canvas = new VelunarCanvas(window);
    canvas->ApplyPreferences();
    window->Show();
    auto* shape = new Shape(wxPoint(300, 200), 0, canvas);
    shape->m_note = "bye";
    shape->m_isNoteShown = true;
    canvas->m_shapes.push_back(shape);
    (new NoteFrame(canvas, shape, canvas->ClientToScreen(wxPoint(50, 50))))->Show();
    testing_support::Pump(100);
    // The canvas is deleted directly while its child note window is open. There is no expectation:
    // the test passes if pumping past the note's lifetime runs through.
    delete canvas;
    window->Destroy();
    testing_support::Pump(2500);
}

TEST_F(LinksNotesTest, ClickInTheNoteWindowEditsTheNote)
{
    Shape* shape = AddRectangle(wxPoint(300, 200));
    shape->m_note = "click me";
    shape->m_isNoteShown = true;
    auto* note = new NoteFrame(m_canvas, shape, m_canvas->ClientToScreen(wxPoint(400, 300)));
    note->Show();
    // A left-button press inside the note window opens the note dialog. Waiting for the note to
    // change inside the block lets the dialog appear and be answered before wxTEST_DIALOG
    // finishes.
    wxTEST_DIALOG(
        {
            wxMouseEvent click(wxEVT_LEFT_DOWN);
            click.SetEventObject(note);
            note->GetEventHandler()->ProcessEvent(click);
            ASSERT_TRUE(testing_support::WaitFor([shape] { return shape->m_note != "click me"; }, 3000));
        },
        NoteAnswer(
            [](NoteDlg& dlg)
            {
                EXPECT_EQ(dlg.m_noteCtrl->GetValue(), "click me");
                dlg.m_noteCtrl->SetValue("edited from the window");
            }));
    EXPECT_EQ(shape->m_note, "edited from the window");
    // After the edit, the note window still closes by itself.
    ASSERT_TRUE(testing_support::WaitFor([this] { return NoteWindows(m_canvas).empty(); }, 5000));
}

} // namespace
