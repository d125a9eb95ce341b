// Text import and export on a real main window with real files: the exact bytes written, every kind of
// text file read, the kind dialog, and what refused or failing files leave behind.
#include "app/CommandIds.h"
#include "app/TextOutline.h"
#include "support/DialogAnswers.h"
#include "support/FileDialogAnswers.h"
#include "support/TestSupport.h"
#include "app/VelunarFrame.h"
#include "canvas/VelunarCanvas.h"
#include "dialogs/ChooseShapeDlg.h"
#include "shapes/Cluster.h"
#include "shapes/Line.h"
#include "shapes/ShapeChoice.h"
#include "shapes/Title.h"

#include <gtest/gtest.h>
#include <wx/aui/auibook.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/radiobut.h>
#include <wx/testing.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using testing_support::ExpectFileDialog;
using testing_support::ExpectMessageBox;
using testing_support::FileDialogShape;

// The shape the import's file dialog must have: its title, an empty default path, the txt filter,
// and open flags that require an existing file.
const FileDialogShape kImportDialog{"Open a text file", "", "Text files (*.txt)|*.txt",
                                    wxFD_OPEN | wxFD_FILE_MUST_EXIST};
// The export's dialog saves and asks before overwriting an existing file.
const FileDialogShape kExportDialog{"Save the current model as a text file", "", "Text files (*.txt)|*.txt",
                                    wxFD_SAVE | wxFD_OVERWRITE_PROMPT};

void WriteBytes(const wxString& path, const std::string& bytes)
{
    wxFFile file(path, "wb");
    ASSERT_TRUE(file.IsOpened()) << path;
    // Checking the byte count as well ensures the whole content reached the file.
    ASSERT_EQ(file.Write(bytes.data(), bytes.size()), bytes.size());
}

// On failure this returns the marker "(unreadable)", which no expected content equals. An empty
// file skips the read altogether.
std::string ReadBytes(const wxString& path)
{
    wxFFile file(path, "rb");
    if (!file.IsOpened())
        return "(unreadable)";
    std::string bytes(size_t(file.Length()), '\0');
    if (!bytes.empty() && file.Read(&bytes[0], bytes.size()) != bytes.size())
        return "(unreadable)";
    return bytes;
}

// Answers the kind dialog: switches on the radio button of the kind and presses Ok through the dialog's
// own step, or cancels with kind 0.
class ExpectKind : public wxExpectModalBase<ChooseShapeDlg, ExpectKind>
{
public:
    // Kinds count from 1; 0 means the dialog is cancelled.
    explicit ExpectKind(int kind) : m_kind(kind) {}

protected:
    int OnInvoked(ChooseShapeDlg* dialog) const override
    {
        EXPECT_EQ(dialog->GetTitle(), "Choose a shapes :");
        if (m_kind == 0)
            return wxID_CANCEL;
        // Radio buttons are indexed from 0, so kind k selects m_kindRadios[k - 1].
        dialog->m_kindRadios[size_t(m_kind - 1)]->SetValue(true);
        // Calls the step that Ok runs, so the dialog records the chosen kind before wxID_OK is
        // returned.
        dialog->UpdateChosenKind();
        return wxID_OK;
    }

private:
    int m_kind;
};

// Maps a chosen kind to the m_objName its elements get. Rectangle and rounded rectangle share
// "RECTANGLE". Any other value, including 0 for a cancelled dialog, gives "HEX", so a cancelled
// kind dialog still imports hexagons.
wxString KindName(int kind)
{
    switch (kind)
    {
    case CHOICE_FLATHEXAGON:
        return "FLATHEX";
    case CHOICE_RECTANGLE:
    case CHOICE_ROUNDEDRECT:
        return "RECTANGLE";
    case CHOICE_CIRCLE:
        return "CIRCLE";
    default:
        return "HEX";
    }
}

class TextFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testing_support::Log().Clear();
        m_dir = testing_support::MakeTempDir("text");
        // A new frame for each test; the checks below need its notebook.
        m_frame = new VelunarFrame(nullptr, wxID_ANY);
        ASSERT_NE(m_frame->m_notebook, nullptr);
    }

    void TearDown() override
    {
        // Destroy only schedules deletion; pumping events lets it finish before the next test
        // builds a frame.
        m_frame->Destroy();
        testing_support::Pump(20);
    }

    VelunarCanvas* Current() const { return m_frame->GetCurrentCanvas(); }

    // The texts of all shapes in m_shapes order, which the import keeps in line order.
    std::vector<wxString> Texts(const VelunarCanvas& canvas) const
    {
        std::vector<wxString> texts;
        for (const Shape* shape : canvas.m_shapes)
            texts.push_back(shape->m_text);
        return texts;
    }

    // The model of the outline example: a cluster "Plan" holding A and B, and a free rectangle C.
    void BuildPlan(VelunarCanvas& canvas)
    {
        Shape* a = canvas.AddShape(100, 100, 0);
        a->m_text = "A";
        Shape* b = canvas.AddShape(300, 100, 0);
        b->m_text = "B";
        // The cluster is made at (200, 100) and initialised before its text is set.
        auto* cluster = new Cluster(wxPoint(200, 100), CLUSTER_ROUNDEDRECT, &canvas);
        cluster->Init();
        cluster->m_text = "Plan";
        // The cluster goes into m_clusters, not m_shapes, so m_shapes holds A, B and C in that
        // order.
        canvas.m_clusters.push_back(cluster);
        cluster->AddShape(a);
        cluster->AddShape(b);
        // C belongs to no cluster, so the export writes it at the top level.
        canvas.AddShape(500, 400, 0)->m_text = "C";
    }

    wxString m_dir;
    VelunarFrame* m_frame = nullptr;
};

TEST_F(TextFilesTest, ExportWritesTheOutlineBytesAndChangesNothingInTheModel)
{
    VelunarCanvas* canvas = Current();
    BuildPlan(*canvas);
    // A file name and a cleared modified flag let the checks below show that the export changes
    // neither.
    canvas->m_fileName = m_dir + "/model.vlm";
    canvas->m_isModified = false;
    const wxString path = m_dir + "/plan.txt";
    // A longer file of that name is replaced entirely.
    WriteBytes(path, std::string(5000, 'x'));

    // The export dialog is answered with the path; the 5000-byte file there must be fully
    // replaced, not overwritten at its start.
    wxTEST_DIALOG(m_frame->SaveModelAsText(), ExpectFileDialog(kExportDialog, path));
    // A top-level element is written after one tab and a cluster's member after two. The cluster's
    // line comes before its members', and every line ends with a newline.
    EXPECT_EQ(ReadBytes(path), "\tPlan\n\t\tA\n\t\tB\n\tC\n");
    EXPECT_EQ(canvas->m_fileName, m_dir + "/model.vlm");
    EXPECT_FALSE(canvas->m_isModified);
    // Nothing is left beside it.
    wxArrayString files;
    // A single file: plan.txt, with no temporary beside it. The model path was never written.
    EXPECT_EQ(wxDir::GetAllFiles(m_dir, &files, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN), 1u);

    // Titles and lines are written like shapes; an empty text is a lone tab, a text with a line break spans
    // two lines, and other letters are UTF-8 without a byte-order mark.
    canvas->ClearModel();
    // The line break inside this text makes "next" a line of its own, without a leading tab.
    canvas->AddShape(100, 100, 0)->m_text = wxString::FromUTF8("Grüße\nnext");
    canvas->AddShape(300, 100, 0)->m_text = "";
    auto* title = new Title(wxString::FromUTF8("Été"), wxPoint(10, 10), canvas);
    canvas->m_shapes.push_back(title);
    auto* line = new Line(wxPoint(0, 0), wxPoint(50, 50), canvas);
    line->m_text = "line";
    canvas->m_shapes.push_back(line);
    // A name typed without an extension gets the filter's.
    const wxString second = m_dir + "/second";
    wxTEST_DIALOG(m_frame->SaveModelAsText(), ExpectFileDialog(kExportDialog, second));
    // The literal is split because a hex escape would swallow the following "e". "Été" appears as
    // its UTF-8 bytes with no byte-order mark in front.
    EXPECT_EQ(ReadBytes(second + ".txt"), "\tGr\xC3\xBC\xC3\x9F"
                                          "e\nnext\n\t\n\t\xC3\x89t\xC3\xA9\n\tline\n");
    // The filter's .txt was added, so no file exists under the bare name.
    EXPECT_FALSE(wxFileName::Exists(second));
}

TEST_F(TextFilesTest, ExportOfAnEmptyModelOrWithoutAPageAsksNothing)
{
    // An empty model gets only an error box, and no file dialog is shown.
    wxTEST_DIALOG(m_frame->SaveModelAsText(), ExpectMessageBox("Nothing to write", "Error", wxICON_ERROR));
    m_frame->m_notebook->DeletePage(0);
    {
        testing_support::UnexpectedDialogGuard noDialog;
        // With no page left, the export returns without any dialog.
        m_frame->SaveModelAsText();
    }
    // Answering the file dialog with "" cancels it, and no page is made.
    wxTEST_DIALOG(m_frame->ImportTextFile(), ExpectFileDialog(kImportDialog, ""));
    EXPECT_EQ(m_frame->m_notebook->GetPageCount(), 0u);
}

TEST_F(TextFilesTest, AnExportThatCannotBeWrittenKeepsThePreviousFile)
{
    BuildPlan(*Current());
    const wxString plain = m_dir + "/plain.txt";
    WriteBytes(plain, "previous\n");
    const wxString folder = m_dir + "/folder.txt";
    // A folder named like a text file, holding a file whose survival is checked below.
    ASSERT_TRUE(wxFileName::Mkdir(folder));
    WriteBytes(folder + "/inside", "kept");

    // The message's second line is the system's reason.
    for (const auto& [target, reason] : {std::make_pair(folder, wxString("Is a directory")),
                                         std::make_pair(plain + "/under.txt", wxString("Not a directory"))})
    {
        // Writing over a folder gives EISDIR, and a path below a regular file gives ENOTDIR. The
        // system's text for each becomes the message's second line.
        wxTEST_DIALOG(m_frame->SaveModelAsText(), ExpectFileDialog(kExportDialog, target),
                      ExpectMessageBox("Failed to create the text file\n" + reason, "Error", wxICON_ERROR));
    }
    EXPECT_EQ(ReadBytes(plain), "previous\n");
    EXPECT_EQ(ReadBytes(folder + "/inside"), "kept");

    // Cancelling writes nothing.
    wxTEST_DIALOG(m_frame->SaveModelAsText(), ExpectFileDialog(kExportDialog, ""));
    EXPECT_EQ(ReadBytes(plain), "previous\n");
}

// Runs in a child process whose files may not grow beyond a few kilobytes (see the test below).
TEST_F(TextFilesTest, ChildExportUnderAFileSizeLimit)
{
    // This test only acts when the parent test runs it with the target set; in a normal run it is
    // skipped.
    const char* target = std::getenv("VELUNAR_EXPORT_TARGET");
    if (!target)
        GTEST_SKIP() << "run by AnExportBeyondTheFileSizeLimitKeepsThePreviousFile";
    VelunarCanvas* canvas = Current();
    // Each line is a tab, 500 letters and a newline: 50 × 502 = 25100 bytes, well past the child's
    // 8192-byte limit.
    for (int i = 0; i < 50; ++i)
        canvas->AddShape(100 + i, 100, 0)->m_text = wxString('w', 500);
    // Creating the file succeeds and the write then fails with EFBIG, so the message is the
    // "write" one, not the "create" one.
    wxTEST_DIALOG(
        m_frame->SaveModelAsText(), ExpectFileDialog(kExportDialog, wxString::FromUTF8(target)),
        ExpectMessageBox("Failed to write to the text file\nFile too large", "Error", wxICON_ERROR));
}

TEST_F(TextFilesTest, AnExportBeyondTheFileSizeLimitKeepsThePreviousFile)
{
    const wxString target = m_dir + "/limited.txt";
    WriteBytes(target, "previous outline\n");
    char exe[4096];
    // readlink does not end the name with a NUL, so one byte is kept free for it.
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(n, 0);
    exe[n] = '\0';

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // Only async-signal-safe calls between fork and exec. An ignored SIGXFSZ stays ignored across exec,
        // so writes past the limit fail with EFBIG instead of killing the child.
        struct rlimit limit = {8192, 8192};
        // Soft and hard limits are both 8192 bytes for every file the child writes.
        setrlimit(RLIMIT_FSIZE, &limit);
        signal(SIGXFSZ, SIG_IGN);
        setenv("VELUNAR_EXPORT_TARGET", target.utf8_str().data(), 1);
        // The child runs this same test binary, restricted to the child test alone.
        char filter[] = "--gtest_filter=TextFilesTest.ChildExportUnderAFileSizeLimit";
        char* argv[] = {exe, filter, nullptr};
        execv(exe, argv);
        // If exec fails, the child exits with 127, which the parent's check for status 0 rejects.
        _exit(127);
    }
    int status = 0;
    // Waits up to 60 seconds. After a timeout the child is killed and reaped before the assertion
    // ends the test.
    const bool ended =
        testing_support::WaitFor([&] { return waitpid(child, &status, WNOHANG) == child; }, 60000);
    if (!ended)
    {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    ASSERT_TRUE(ended);
    ASSERT_TRUE(WIFEXITED(status));
    // The child's gtest exits with 0 only if all of its expectations held, including the failure
    // message.
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's export did not report the failed write";
    // The old content and a lone file show that the failed export replaced nothing and left no
    // partial file.
    EXPECT_EQ(ReadBytes(target), "previous outline\n");
    wxArrayString files;
    EXPECT_EQ(wxDir::GetAllFiles(m_dir, &files, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN), 1u);
}

TEST_F(TextFilesTest, ImportMakesOneElementOfTheChosenKindPerNonEmptyLine)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        int kind; // 0: the kind dialog is cancelled
        std::vector<wxString> texts;
    };
    // Every line-end form splits lines (LF, CRLF, lone CR and a mix) and empty lines are dropped.
    // A UTF-8 mark is removed, non-UTF-8 bytes are read as single-byte text, and a UTF-16 mark is
    // honoured. Tabs stay, while control characters become spaces. A line of spaces is not empty
    // and is kept.
    const std::vector<Case> cases = {
        {"lf", "one\n\ntwo", CHOICE_CIRCLE, {"one", "two"}},
        {"cancelled", "one\n\ntwo\n", 0, {"one", "two"}},
        {"crlf", "a\r\n\r\nb\r\n", CHOICE_RECTANGLE, {"a", "b"}},
        {"cr", "a\rb\r\rc", CHOICE_FLATHEXAGON, {"a", "b", "c"}},
        {"mixed", "a\r\n\rb\nc\n", CHOICE_ROUNDEDRECT, {"a", "b", "c"}},
        {"utf8",
         "Gr\xC3\xBC\xC3\x9F"
         "e\n\xC3\xB1",
         CHOICE_HEXAGON,
         {wxString::FromUTF8("Grüße"), wxString::FromUTF8("ñ")}},
        {"utf8 bom",
         "\xEF\xBB\xBF"
         "caf\xC3\xA9\n",
         CHOICE_HEXAGON,
         {wxString::FromUTF8("café")}},
        {"latin1",
         "caf\xE9\nna\xEFve",
         CHOICE_HEXAGON,
         {wxString::FromUTF8("café"), wxString::FromUTF8("naïve")}},
        {"utf16 bom",
         std::string("\xFF\xFE"
                     "a\0\n\0\xE9\0",
                     8),
         CHOICE_HEXAGON,
         {"a", wxString::FromUTF8("é")}},
        {"outline", "\tPlan\n\t\tA\n\t\tB\n\tC\n", CHOICE_HEXAGON, {"\tPlan", "\t\tA", "\t\tB", "\tC"}},
        {"controls", "x\x0cy\x1bz\x7f\n   \n", CHOICE_HEXAGON, {"x y z ", "   "}},
        // A C1 control is no line break, whether it comes as a lone byte (read in the single-byte
        // fallback) or in UTF-8, and becomes a space like the others.
        {"c1 byte",
         "a\x85"
         "b\nc\n",
         CHOICE_HEXAGON,
         {"a b", "c"}},
        {"c1 utf8",
         "a\xC2\x85"
         "b\n",
         CHOICE_HEXAGON,
         {"a b"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const wxString path = m_dir + "/" + c.name + ".txt";
        WriteBytes(path, c.bytes);
        // The import must add exactly one page, so the count is taken first.
        const size_t pages = m_frame->m_notebook->GetPageCount();
        wxTEST_DIALOG(m_frame->ImportTextFile(), ExpectFileDialog(kImportDialog, path), ExpectKind(c.kind));
        ASSERT_EQ(m_frame->m_notebook->GetPageCount(), pages + 1);
        VelunarCanvas* canvas = Current();
        ASSERT_NE(canvas, nullptr);
        // The new page is titled after the file's name without its extension.
        EXPECT_EQ(m_frame->m_notebook->GetPageText(m_frame->m_notebook->GetSelection()), c.name);
        EXPECT_EQ(Texts(*canvas), c.texts);
        EXPECT_TRUE(canvas->m_clusters.empty());
        // After the import, the canvas's tool is selection.
        EXPECT_EQ(canvas->m_tool, ID_SELECTION);
        EXPECT_TRUE(canvas->m_fileName.empty());
        // An imported page has no file name yet and counts as modified.
        EXPECT_TRUE(canvas->m_isModified);
        // The snapshot taken before the elements were made held an empty model, which is not kept.
        EXPECT_TRUE(canvas->m_undoHistory.empty());
        // Nothing is selected.
        EXPECT_TRUE(canvas->m_selection.empty());
        for (const Shape* shape : canvas->m_shapes)
        {
            EXPECT_FALSE(shape->m_isSelected);
            EXPECT_EQ(shape->m_objName, KindName(c.kind));
            if (c.kind == CHOICE_ROUNDEDRECT)
            {
                // The rounded rectangle is a RECTANGLE element told apart by style 2.
                EXPECT_EQ(shape->m_style, 2);
            }
        }
    }
}

TEST_F(TextFilesTest, AnImportedTextWithControlsSavesAndOpensAgain)
{
    const wxString path = m_dir + "/odd.txt";
    // The bell inside a line and the \x01 at a line's start should become spaces, while the tab
    // stays.
    WriteBytes(path, "bell\x07here\n\x01start\tand tab\n");
    wxTEST_DIALOG(m_frame->ImportTextFile(), ExpectFileDialog(kImportDialog, path),
                  ExpectKind(CHOICE_CIRCLE));
    VelunarCanvas* canvas = Current();
    ASSERT_EQ(canvas->m_shapes.size(), 2u);
    const wxString model = m_dir + "/odd.vlm";
    // Saving and reopening shows that the replaced characters are stored in a form the model
    // reader accepts.
    ASSERT_TRUE(canvas->SaveModel(model));
    VelunarCanvas* reopened = nullptr;
    {
        testing_support::UnexpectedDialogGuard noDialog;
        // The reopen must show no dialog; any dialog fails the guard.
        reopened = m_frame->OpenModelFile(model);
    }
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(Texts(*reopened), (std::vector<wxString>{"bell here", " start\tand tab"}));
}

TEST_F(TextFilesTest, AnEmptyFileMakesAnEmptyPageWithoutASnapshot)
{
    const wxString path = m_dir + "/empty.txt";
    WriteBytes(path, "");
    wxTEST_DIALOG(m_frame->ImportTextFile(), ExpectFileDialog(kImportDialog, path),
                  ExpectKind(CHOICE_CIRCLE));
    VelunarCanvas* canvas = Current();
    EXPECT_TRUE(canvas->m_shapes.empty());
    EXPECT_TRUE(canvas->m_undoHistory.empty());
    // With no lines, the page counts as unmodified, unlike a page made from a non-empty file.
    EXPECT_FALSE(canvas->m_isModified);
}

TEST_F(TextFilesTest, FilesThatAreNotPlainTextAreRefusedAndLeaveAnEmptyPage)
{
    const wxString folder = m_dir + "/folder.txt";
    ASSERT_TRUE(wxFileName::Mkdir(folder));
    const wxString fifo = m_dir + "/pipe.txt";
    // A named pipe is not a regular file.
    ASSERT_EQ(mkfifo(fifo.fn_str(), 0600), 0);
    const wxString nul = m_dir + "/nul.txt";
    // The length is given explicitly because the literal holds a NUL, which would otherwise end
    // it.
    WriteBytes(nul, std::string("one\ntw\0o\n", 9));
    const wxString utf16 = m_dir + "/utf16.txt"; // no byte-order mark: its NULs reach the text
    // Without a byte-order mark these four bytes are not read as UTF-16, so the NULs reach the
    // text and the file is refused.
    WriteBytes(utf16, std::string("a\0b\0", 4));
    // The limit as the user reads it, 16 MiB: a larger file is refused, one of exactly that size is read.
    const size_t limit = 16 * 1024 * 1024;
    const wxString huge = m_dir + "/huge.txt";
    // 16 MiB is 16777216 bytes; this file is one byte more.
    WriteBytes(huge, std::string(limit + 1, '\n'));
    struct Case
    {
        wxString path;
        wxString title;
    };
    // vanished.txt is never created.
    const std::vector<Case> cases = {{folder, "folder"}, {fifo, "pipe"},
                                     {nul, "nul"},       {utf16, "utf16"},
                                     {huge, "huge"},     {m_dir + "/vanished.txt", "vanished"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.title.ToStdString());
        const size_t pages = m_frame->m_notebook->GetPageCount();
        // The dialogs come in the order file, kind, message. The file is refused only after the
        // kind has been chosen, which is why a new empty page remains each time.
        wxTEST_DIALOG(m_frame->ImportTextFile(), ExpectFileDialog(kImportDialog, c.path),
                      ExpectKind(CHOICE_CIRCLE), ExpectMessageBox("Failed opening file", "Message"));
        ASSERT_EQ(m_frame->m_notebook->GetPageCount(), pages + 1);
        EXPECT_EQ(m_frame->m_notebook->GetPageText(m_frame->m_notebook->GetSelection()), c.title);
        EXPECT_TRUE(Current()->m_shapes.empty());
        EXPECT_TRUE(Current()->m_undoHistory.empty());
    }

    // Up to the limit a file is read: a file of exactly that size in 4096 lines makes 4096 elements.
    const wxString full = m_dir + "/full.txt";
    std::string lines;
    // 4095 letters and a newline make 4096 bytes a line, and 4096 lines make exactly 16777216
    // bytes.
    while (lines.size() < limit)
        lines += std::string(4095, 'x') + "\n";
    ASSERT_EQ(lines.size(), limit);
    WriteBytes(full, lines);
    wxTEST_DIALOG(m_frame->ImportTextFile(), ExpectFileDialog(kImportDialog, full),
                  ExpectKind(CHOICE_CIRCLE));
    EXPECT_EQ(Current()->m_shapes.size(), 4096u);
}

TEST_F(TextFilesTest, ManyLinesAreAllImportedAndThoseBeyondTheFreeAreaGoOnBelowIt)
{
    std::string bytes;
    // Each line is "idea " and its number, so every line has a distinct text.
    for (int i = 0; i < 2000; ++i)
        bytes += "idea " + std::to_string(i) + "\n";
    const wxString path = m_dir + "/many.txt";
    WriteBytes(path, bytes);
    wxTEST_DIALOG(m_frame->ImportTextFile(), ExpectFileDialog(kImportDialog, path),
                  ExpectKind(CHOICE_RECTANGLE));
    VelunarCanvas* canvas = Current();
    ASSERT_EQ(canvas->m_shapes.size(), 2000u);
    EXPECT_EQ(canvas->m_shapes[1999]->m_text, "idea 1999");
    // The first fill the free area in rows; the others go on in rows below all of them. None overlaps
    // another.
    EXPECT_EQ(canvas->m_shapes[0]->m_rect, wxRect(50, 33, 180, 135));
    // The first element sits at (50, 33) and is 180 by 135. The second sits at x 280: 180 of width
    // plus a gap of 50.
    EXPECT_EQ(canvas->m_shapes[1]->m_rect, wxRect(280, 33, 180, 135));
    const wxSize area = canvas->GetVirtualSize();
    size_t inside = 0;
    // Counts the leading elements that lie wholly inside the canvas's virtual area; the others
    // must all follow them.
    while (inside < canvas->m_shapes.size() && wxRect(area).Contains(canvas->m_shapes[inside]->m_rect))
        ++inside;
    EXPECT_GT(inside, 50u);
    int bottom = 0;
    for (size_t i = 0; i < inside; ++i)
        bottom = std::max(bottom, canvas->m_shapes[i]->m_rect.GetBottom());
    // Each later element starts below the lowest bottom of those inside the area.
    for (size_t i = inside; i < canvas->m_shapes.size(); ++i)
        ASSERT_GT(canvas->m_shapes[i]->m_rect.y, bottom) << i;
    // Every pair is compared: about two million pairs for 2000 elements.
    for (size_t i = 0; i < canvas->m_shapes.size(); ++i)
        for (size_t j = i + 1; j < canvas->m_shapes.size(); ++j)
            ASSERT_FALSE(canvas->m_shapes[i]->m_rect.Intersects(canvas->m_shapes[j]->m_rect))
                << i << " " << j;
}

TEST_F(TextFilesTest, ATextOfMoreThanAHundredThousandLinesIsRefused)
{
    const size_t most = TextOutline::kMaxImportLines;
    // Pins the limit, so the cases below are built on 100000.
    ASSERT_EQ(most, 100000u);
    std::string hundredThousand;
    for (size_t i = 0; i < most; ++i)
        hundredThousand += std::to_string(i) + "\n";
    std::string crlf;
    // 100001 CRLF pairs make 100001 empty lines, one more than the limit.
    for (size_t i = 0; i <= most; ++i)
        crlf += "\r\n";
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    // Lines are counted as the import reads them, empty ones included; a last line needs no line end.
    const Case refused[] = {{"one line more", hundredThousand + "last\n"},
                            {"one line more without a line end", hundredThousand + "last"},
                            {"empty lines", std::string(most + 1, '\n')},
                            {"CR LF line ends", crlf}};
    // The four cases: one line past the limit, once with a final line end and once without it.
    // Then 100001 empty lines, which count although the import drops them, and the same count with
    // CRLF ends.
    for (const Case& c : refused)
    {
        SCOPED_TRACE(c.name);
        const wxString path = m_dir + "/refused.txt";
        WriteBytes(path, c.bytes);
        wxTEST_DIALOG(m_frame->ImportTextFile(), ExpectFileDialog(kImportDialog, path),
                      ExpectKind(CHOICE_CIRCLE), ExpectMessageBox("Failed opening file", "Message"));
        // A refused file still leaves a page titled after its name.
        EXPECT_EQ(m_frame->m_notebook->GetPageText(m_frame->m_notebook->GetSelection()), "refused");
        EXPECT_TRUE(Current()->m_shapes.empty());
        EXPECT_TRUE(Current()->m_undoHistory.empty());
    }

    // Exactly that many are imported, each element in a place of its own.
    const wxString path = m_dir + "/most.txt";
    // The last newline is dropped, so the last of the 100000 lines, "99999", has no line end and
    // still counts just once.
    WriteBytes(path, hundredThousand.substr(0, hundredThousand.size() - 1));
    wxTEST_DIALOG(m_frame->ImportTextFile(), ExpectFileDialog(kImportDialog, path),
                  ExpectKind(CHOICE_HEXAGON));
    const VelunarCanvas* canvas = Current();
    ASSERT_EQ(canvas->m_shapes.size(), most);
    EXPECT_EQ(canvas->m_shapes.back()->m_text, "99999");
    // All have one size: two overlap only when they share one of the cells of that size that each meets.
    const wxSize size = canvas->m_shapes.front()->m_rect.GetSize();
    // A grid of cells the size of an element stands in for the roughly 5·10^9 pairwise
    // comparisons.
    std::map<std::pair<int, int>, std::vector<const Shape*>> cells;
    for (const Shape* shape : canvas->m_shapes)
    {
        ASSERT_EQ(shape->m_rect.GetSize(), size);
        // The floor of the position divided by the size gives the cell holding the element's
        // corner. A rectangle of that size meets at most that cell and the three to its right and
        // below.
        const int column = int(std::floor(double(shape->m_rect.x) / size.x));
        const int row = int(std::floor(double(shape->m_rect.y) / size.y));
        for (int dx = 0; dx < 2; ++dx)
            for (int dy = 0; dy < 2; ++dy)
                cells[{column + dx, row + dy}].push_back(shape);
    }
    size_t overlaps = 0;
    for (const auto& [cell, shapes] : cells)
        for (size_t i = 0; i < shapes.size(); ++i)
            for (size_t j = i + 1; j < shapes.size(); ++j)
                if (shapes[i]->m_rect.Intersects(shapes[j]->m_rect))
                    ++overlaps;
    // Two overlapping rectangles of equal size always share one of those cells, so zero here means
    // no two elements overlap.
    EXPECT_EQ(overlaps, 0u);
}

} // namespace
