// The document commands on a real main window with real files: new pages and their numbers, opening models
// and templates, saving and saving under a new name, and what a failed read or write leaves behind.
#include "commands/CommandIds.h"
#include "app/FileChoice.h"
#include "support/DialogAnswers.h"
#include "support/FileDialogAnswers.h"
#include "support/LinkNoteDialogs.h"
#include "support/OtherUser.h"
#include "support/RealDialog.h"
#include "support/TestSupport.h"
#include "app/VelunarApp.h"
#include "app/VelunarFrame.h"
#include "canvas/VelunarCanvas.h"
#include "shapes/Shape.h"

#include <gtest/gtest.h>
#include <wx/aui/auibook.h>
#include <wx/ffile.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include <gtk/gtk.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using dialog_answers::MessageAnswer;
using testing_support::ExpectFileDialog;
using testing_support::ExpectMessageBox;
using testing_support::FileDialogShape;

// Writes in binary mode with UTF-8 conversion; a failed ASSERT here returns only from this helper,
// so the calling test runs on and fails later at its own checks.
void WriteFile(const wxString& path, const wxString& bytes)
{
    wxFFile file(path, "wb");
    ASSERT_TRUE(file.IsOpened()) << path;
    ASSERT_TRUE(file.Write(bytes, wxConvUTF8));
}

// A file that cannot be opened or decoded gives the text "(unreadable)" rather than an empty
// string, so it never matches an expected empty content, such as the empty.vlm case.
wxString ReadFile(const wxString& path)
{
    wxFFile file(path, "rb");
    wxString text;
    if (!file.IsOpened() || !file.ReadAll(&text, wxConvUTF8))
        return "(unreadable)";
    return text;
}

// Lets the program's file dialog run for real: once GTK's chooser shows the folder it was given, the name is
// typed into it and its Save button pressed. GTK's own question about replacing a file is answered with
// "Replace", and the program's message boxes with Yes; the text of every question is recorded.
class RealSaveDialog : public wxModalDialogHook
{
public:
    // Register puts the hook in place for every modal dialog shown while this object lives, so it
    // must be built before the call that shows the file dialog.
    RealSaveDialog(const wxString& folder, const wxString& typed) : m_folder(folder), m_typed(typed)
    {
        Register();
    }
    // The timer is removed first so Tick can never run with a pointer to a destroyed hook.
    ~RealSaveDialog() override
    {
        if (m_timer)
            g_source_remove(m_timer);
        Unregister();
    }

    // As UTF-8 text, so that a failure shows the words.
    std::vector<std::string> m_gtkQuestions;
    // Texts of the program's own wxMessageDialogs, in the order they came, each answered Yes
    // without being shown.
    std::vector<std::string> m_ownQuestions;
    // Set once the name has been put into the chooser; Step then moves on to pressing Save.
    bool m_typedIn = false;
    // Set once Save was clicked, which the test checks after the dialog has ended.
    bool m_pressed = false;

protected:
    // Returning wxID_NONE lets a dialog be shown normally; any other value ends it at once with
    // that result, which is how message boxes get Yes and stray dialogs get Cancel.
    int Enter(wxDialog* dialog) override
    {
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog))
        {
            m_ownQuestions.push_back(box->GetMessage().utf8_string());
            return wxID_YES;
        }
        auto* files = dynamic_cast<wxFileDialog*>(dialog);
        // The toolkit's file dialog passes through the hook twice on its way to being shown.
        if (files && files == m_dialog)
            return wxID_NONE;
        // Anything that is neither a message box nor the first file dialog is a test failure, and
        // is cancelled so the call under test can return.
        if (!files || m_dialog)
        {
            ADD_FAILURE() << "unexpected dialog: " << dialog->GetTitle().utf8_string();
            return wxID_CANCEL;
        }
        m_dialog = files;
        // The RealDialog object is kept for as long as the file dialog is tracked.
        m_shownForReal = std::make_unique<testing_support::RealDialog>(files);
        // Start of the 20-second limit that Step checks on each tick.
        m_started = std::chrono::steady_clock::now();
        // A GLib source: it also runs inside the nested loop of GTK's own question.
        m_timer = g_timeout_add(50, &RealSaveDialog::Tick, this);
        return wxID_NONE;
    }
    // Only the tracked file dialog stops the timer; message boxes passing through Exit leave it
    // running, so it never touches the chooser's handle after the chooser ended.
    void Exit(wxDialog* dialog) override
    {
        if (dialog == m_dialog && m_timer)
        {
            g_source_remove(m_timer);
            m_timer = 0;
        }
    }

private:
    // G_SOURCE_CONTINUE keeps the source alive; only Exit or the destructor removes it.
    static gboolean Tick(gpointer data)
    {
        static_cast<RealSaveDialog*>(data)->Step();
        return G_SOURCE_CONTINUE;
    }

    // Each tick does at most one step on the chooser: type the name once the expected folder
    // shows, or press Save once typed; GTK's own questions are answered on every tick before that.
    void Step()
    {
        // The chooser's message boxes: the program's are answered above and never shown.
        GList* windows = gtk_window_list_toplevels();
        for (GList* each = windows; each; each = each->next)
        {
            auto* window = static_cast<GtkWidget*>(each->data);
            // Only message dialogs that are on screen are recorded, and ACCEPT is the response
            // this hook gives them as "Replace".
            if (!GTK_IS_MESSAGE_DIALOG(window) || !gtk_widget_get_mapped(window))
                continue;
            gchar* text = nullptr;
            // g_object_get hands back a copy that must be freed with g_free; a null text is
            // recorded as an empty string.
            g_object_get(window, "text", &text, nullptr);
            m_gtkQuestions.push_back(text ? text : "");
            g_free(text);
            gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_ACCEPT);
        }
        // Frees only the list; the windows themselves are not owned by this code.
        g_list_free(windows);

        GtkWidget* widget = m_dialog->GetHandle();
        GtkFileChooser* chooser = GTK_FILE_CHOOSER(widget);
        // The name is typed only once the chooser is mapped and really shows the given folder,
        // compared after converting GTK's file-name encoding, so it is not put in while the
        // chooser is still elsewhere.
        if (!m_typedIn && gtk_widget_get_mapped(widget))
        {
            const std::unique_ptr<gchar, decltype(&g_free)> shown(
                gtk_file_chooser_get_current_folder(chooser), &g_free);
            if (shown && wxString(shown.get(), *wxConvFileName) == m_folder)
            {
                // gtk_file_chooser_set_current_name takes UTF-8, hence utf8_str.
                gtk_file_chooser_set_current_name(chooser, m_typed.utf8_str());
                m_typedIn = true;
            }
        }
        else if (m_typedIn && !m_pressed)
        {
            // The chooser makes its Save button sensitive once it has taken the name.
            GtkWidget* save = gtk_dialog_get_widget_for_response(GTK_DIALOG(widget), GTK_RESPONSE_ACCEPT);
            // A failed ASSERT returns only from Step; the timer keeps ticking until the time limit
            // ends the dialog.
            ASSERT_NE(save, nullptr);
            if (gtk_widget_is_sensitive(save))
            {
                gtk_button_clicked(GTK_BUTTON(save));
                m_pressed = true;
            }
        }
        // After 20 seconds a dialog that is still modal is ended with Cancel, so a chooser that
        // never takes the name fails the test instead of hanging it.
        if (std::chrono::steady_clock::now() - m_started > std::chrono::seconds(20) && m_dialog->IsModal())
        {
            ADD_FAILURE() << "the save dialog did not end";
            m_dialog->EndModal(wxID_CANCEL);
        }
    }

    // The folder the chooser must show before the name is typed.
    wxString m_folder;
    // The name typed into the chooser, as given, extension or not.
    wxString m_typed;
    // The first wxFileDialog seen; it is null until then, and any later file dialog fails.
    wxFileDialog* m_dialog = nullptr;
    std::unique_ptr<testing_support::RealDialog> m_shownForReal;
    // GLib source id, or 0 when no timer runs.
    guint m_timer = 0;
    std::chrono::steady_clock::time_point m_started;
};

// Each test gets fresh model and template folders under its own temporary directory, with the app
// pointed at them, and a new frame whose single page is the one Current returns.
class DocumentsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clears the log so checks on logged errors see only this test's messages.
        testing_support::Log().Clear();
        m_dir = testing_support::MakeTempDir("documents");
        m_models = m_dir + "/VelunarModels";
        m_templates = m_dir + "/VelunarTemplates";
        ASSERT_TRUE(wxFileName::Mkdir(m_models));
        ASSERT_TRUE(wxFileName::Mkdir(m_templates));
        // The app's folders are the initial folders the expected file dialogs carry.
        wxGetApp().m_modelsDir = m_models;
        wxGetApp().m_templatesDir = m_templates;
        m_frame = new VelunarFrame(nullptr, wxID_ANY);
        ASSERT_NE(m_frame->m_notebook, nullptr);
    }

    void TearDown() override
    {
        // Closing by the frame's own destruction asks nothing about modified pages.
        m_frame->Destroy();
        // wx deletes a top-level window later rather than at once, so events are pumped before the
        // folders it may use are removed.
        testing_support::Pump(20);
        // Cleared so no later code finds paths to folders that are about to be deleted.
        wxGetApp().m_modelsDir.clear();
        wxGetApp().m_templatesDir.clear();
        wxFileName::Rmdir(m_dir, wxPATH_RMDIR_RECURSIVE);
    }

    wxAuiNotebook& Notebook() const { return *m_frame->m_notebook; }
    VelunarCanvas* Current() const { return m_frame->GetCurrentCanvas(); }

    // Title, initial folder, wildcard and style the open-model dialog must have; ExpectFileDialog
    // checks them and answers with the path given.
    FileDialogShape OpenModelDialog() const
    {
        return {"Open a Velunar Model", m_models, "Velunar Model (*.vlm)|*.vlm",
                wxFD_OPEN | wxFD_FILE_MUST_EXIST};
    }
    // The expected template wildcard has no space before the parenthesis, unlike the model one.
    FileDialogShape OpenTemplateDialog() const
    {
        return {"Open a Velunar Template", m_templates, "Velunar Template(*.vlt)|*.vlt",
                wxFD_OPEN | wxFD_FILE_MUST_EXIST};
    }
    // Both Save and Save as are expected to show this same dialog, with overwrite prompting on.
    FileDialogShape SaveDialog() const
    {
        return {"Save the current model", m_models, "Velunar Model (*.vlm)|*.vlm",
                wxFD_SAVE | wxFD_OVERWRITE_PROMPT};
    }

    // A saved model holding one rectangle with the text given.
    wxString SaveModelFile(const wxString& path, const wxString& text)
    {
        // Adds to the current page rather than a new one; the returned text lets a test check
        // later that the file was left unchanged.
        VelunarCanvas* canvas = Current();
        canvas->AddShape(300, 200, 0)->m_text = text;
        EXPECT_TRUE(canvas->SaveModel(path));
        return ReadFile(path);
    }

    wxString m_dir, m_models, m_templates;
    VelunarFrame* m_frame = nullptr;
};

TEST_F(DocumentsTest, NewPagesTakeTheNextNumberWithTwoBlanksAndStartWithTheSelectionTool)
{
    // Both frame and page are set to the hexagon so the switch back to the selection tool is
    // visible.
    m_frame->m_tool = ID_HEXAGON;
    Current()->SetTool(ID_HEXAGON);
    {
        // Each NewModel call is scoped by its own guard, so neither may show any dialog.
        testing_support::UnexpectedDialogGuard noDialog;
        m_frame->NewModel();
    }
    {
        testing_support::UnexpectedDialogGuard noDialog;
        m_frame->NewModel();
    }

    // The frame's first page is number 1, so two new pages are 2 and 3; the titles have two spaces
    // before the number.
    ASSERT_EQ(Notebook().GetPageCount(), 3u);
    EXPECT_EQ(Notebook().GetPageText(0), "Velunar Model  1");
    EXPECT_EQ(Notebook().GetPageText(1), "Velunar Model  2");
    EXPECT_EQ(Notebook().GetPageText(2), "Velunar Model  3");
    EXPECT_EQ(Notebook().GetSelection(), 2);
    EXPECT_TRUE(Notebook().GetPageBitmap(2).IsOk());
    // The counter holds the number the next untitled page will get: 3 pages made, so 4.
    EXPECT_EQ(m_frame->m_modelCounter, 4);
    VelunarCanvas* canvas = Current();
    EXPECT_EQ(canvas->m_frame, m_frame);
    EXPECT_EQ(canvas->m_tool, ID_SELECTION);
    EXPECT_EQ(m_frame->m_tool, ID_SELECTION);
    EXPECT_TRUE(canvas->m_fileName.empty());
    EXPECT_FALSE(canvas->m_isModified);
    // The frame's default colours reached the new page.
    EXPECT_EQ(canvas->m_shapeFillColor, m_frame->m_shapeFillColor);
}

TEST_F(DocumentsTest, AnOpenedModelIsWrittenBackToItsOwnFileWithoutAsking)
{
    // The name has two dots, so the title check shows only the last extension is dropped:
    // "plan.v2.vlm" gives "plan.v2".
    const wxString path = m_models + "/plan.v2.vlm";
    SaveModelFile(path, "first");
    // Empties the first page, so the shape seen afterwards can only come from the opened file.
    Current()->ClearModel();

    wxTEST_DIALOG(m_frame->OnOpenCommand(), ExpectFileDialog(OpenModelDialog(), path));
    ASSERT_EQ(Notebook().GetPageCount(), 2u);
    EXPECT_EQ(Notebook().GetPageText(1), "plan.v2");
    EXPECT_EQ(Notebook().GetSelection(), 1);
    VelunarCanvas* canvas = Current();
    EXPECT_EQ(canvas->m_fileName, path);
    EXPECT_EQ(canvas->m_tool, ID_SELECTION);
    ASSERT_EQ(canvas->m_shapes.size(), 1u);
    EXPECT_EQ(canvas->m_shapes[0]->m_text, "first");
    // Opening a file takes no number from the untitled pages.
    EXPECT_EQ(m_frame->m_modelCounter, 2);

    canvas->m_shapes[0]->m_text = "second";
    // The text is changed directly on the shape, so the modified mark is set by hand.
    canvas->m_isModified = true;
    bool saved = false;
    {
        // A page with a file name is written straight back, so any dialog here fails the test.
        testing_support::UnexpectedDialogGuard noDialog; // no dialog at all
        saved = m_frame->SaveModel();
    }
    EXPECT_TRUE(saved);
    EXPECT_FALSE(canvas->m_isModified);
    EXPECT_TRUE(ReadFile(path).Contains("second"));
}

TEST_F(DocumentsTest, OpenCommandCancelledOrPointedAtNothingMakesNoPage)
{
    const wxString folder = m_models + "/folder.vlm";
    ASSERT_TRUE(wxFileName::Mkdir(folder));
    // A missing file and a folder with the model extension both count as not found.
    const std::vector<wxString> paths = {m_models + "/missing.vlm", folder};
    for (const wxString& path : paths)
    {
        // Cleared per path so the logged message checked belongs to this path.
        testing_support::Log().Clear();
        wxTEST_DIALOG(m_frame->OnOpenCommand(), ExpectFileDialog(OpenModelDialog(), path));
        EXPECT_EQ(Notebook().GetPageCount(), 1u) << path;
        // This command reports through the log, not a message box, and makes no page.
        EXPECT_TRUE(testing_support::Log().ContainsAtLevel(wxLOG_Error, "Fichier introuvable : " + path))
            << path;
    }
    // An empty answer stands for a cancelled dialog.
    wxTEST_DIALOG(m_frame->OnOpenCommand(), ExpectFileDialog(OpenModelDialog(), ""));
    EXPECT_EQ(Notebook().GetPageCount(), 1u);
}

TEST_F(DocumentsTest, AModelThatCannotBeReadLeavesAPageThatNeverOverwritesIt)
{
    struct Case
    {
        wxString name;
        wxString bytes;
        wxString reason; // the second line of the message
    };
    // Each case pairs bad content with the parser's reason, shown on the second line of the error
    // message.
    const std::vector<Case> cases = {
        {"notes.vlm", "just some text, not a model", "syntax error at line 1, column 1"},
        {"other.vlm", "<?xml version=\"1.0\"?><SomethingElse/>",
         "the root element is SomethingElse, not VelunarModel"},
        {"cut.vlm", "<?xml version=\"1.0\"?>\n<VelunarModel>\n  <Shape ObjName=\"RECT",
         "unclosed token at line 3, column 3"},
        {"empty.vlm", "", "no element found at line 1, column 1"},
    };
    for (const Case& c : cases)
    {
        const wxString path = m_models + "/" + c.name;
        WriteFile(path, c.bytes);
        VelunarCanvas* canvas = nullptr;
        // The error box comes after the file dialog, yet a page is still made and selected.
        wxTEST_DIALOG(m_frame->OnOpenCommand(), ExpectFileDialog(OpenModelDialog(), path),
                      ExpectMessageBox("Error reading : " + path + "\n" + c.reason, "Error", wxICON_ERROR));
        canvas = Current();
        ASSERT_NE(canvas, nullptr);
        EXPECT_EQ(Notebook().GetPageText(Notebook().GetSelection()), wxFileName(path).GetName());
        // An empty file name is what makes Save ask for a name below, so the unreadable file is
        // never written over.
        EXPECT_TRUE(canvas->m_fileName.empty()) << c.name;
        EXPECT_EQ(canvas->m_tool, ID_SELECTION);

        // An edit, then Save: the name is asked for, and the unreadable original stays as it was.
        canvas->AddShape(100, 100, 0);
        // For notes.vlm the copy is notes.vlm.copy; its extension "copy" is kept as typed, so the
        // saved name equals this path exactly.
        const wxString copy = m_models + "/" + c.name + ".copy";
        bool saved = false;
        wxTEST_DIALOG(saved = m_frame->SaveModel(), ExpectFileDialog(SaveDialog(), copy));
        EXPECT_TRUE(saved);
        // For empty.vlm this compares "" with "", which a missing file cannot match since ReadFile
        // would give "(unreadable)".
        EXPECT_EQ(ReadFile(path), c.bytes) << c.name;
        EXPECT_EQ(canvas->m_fileName, copy);
        EXPECT_TRUE(ReadFile(copy).Contains("<VelunarModel"));
    }
}

TEST_F(DocumentsTest, OpeningWhatIsNoModelFileShowsTheOpeningError)
{
    // Unlike the open command, OpenModelFile called directly shows a message box and still returns
    // a selected untitled page.
    const wxString folder = m_dir + "/a folder.vlm";
    ASSERT_TRUE(wxFileName::Mkdir(folder));
    const wxString fifo = m_dir + "/pipe.vlm";
    // A named pipe with the model extension; 0600 lets only the owner read or write it.
    ASSERT_EQ(mkfifo(fifo.fn_str(), 0600), 0);
    for (const wxString& path : {m_dir + "/gone.vlm", folder, fifo})
    {
        VelunarCanvas* canvas = nullptr;
        wxTEST_DIALOG(canvas = m_frame->OpenModelFile(path),
                      ExpectMessageBox("Error opening : " + path, "Error", wxICON_ERROR));
        ASSERT_NE(canvas, nullptr);
        EXPECT_EQ(Current(), canvas);
        EXPECT_TRUE(canvas->m_fileName.empty()) << path;
        EXPECT_EQ(canvas->m_tool, ID_SELECTION);
    }
}

TEST_F(DocumentsTest, ATemplateOpensAsANewModelAndIsNeverSavedOver)
{
    const wxString path = m_templates + "/weekly.plan.vlt";
    // Written with the model writer under a template name; the returned text is compared at the
    // end to show the template was never saved over.
    const wxString original = SaveModelFile(path, "agenda");
    Current()->ClearModel();

    wxTEST_DIALOG(m_frame->OpenTemplate(), ExpectFileDialog(OpenTemplateDialog(), path));
    ASSERT_EQ(Notebook().GetPageCount(), 2u);
    EXPECT_EQ(Notebook().GetPageText(1), "weekly.plan");
    VelunarCanvas* canvas = Current();
    ASSERT_EQ(canvas->m_shapes.size(), 1u);
    EXPECT_EQ(canvas->m_shapes[0]->m_text, "agenda");
    EXPECT_TRUE(canvas->m_fileName.empty());
    EXPECT_EQ(canvas->m_tool, ID_SELECTION);
    // A template, like an opened model, takes no number from untitled pages.
    EXPECT_EQ(m_frame->m_modelCounter, 2);

    canvas->m_shapes[0]->m_text = "this week";
    const wxString target = m_models + "/this week.vlm";
    bool saved = false;
    // A name typed without an extension gets the model's.
    wxTEST_DIALOG(saved = m_frame->SaveModel(), ExpectFileDialog(SaveDialog(), m_models + "/this week"));
    EXPECT_TRUE(saved);
    EXPECT_EQ(canvas->m_fileName, target);
    EXPECT_TRUE(ReadFile(target).Contains("this week"));
    EXPECT_FALSE(wxFileName::Exists(m_models + "/this week"));
    EXPECT_EQ(ReadFile(path), original);
    // The page is the saved file's page now.
    EXPECT_EQ(Notebook().GetPageText(Notebook().GetSelection()), "this week");

    // A template that cannot be read gives an empty untitled page.
    const wxString broken = m_templates + "/broken.vlt";
    WriteFile(broken, "not xml");
    // The reason line matches the one for a model file with the same content.
    wxTEST_DIALOG(
        m_frame->OpenTemplate(), ExpectFileDialog(OpenTemplateDialog(), broken),
        ExpectMessageBox("Error reading : " + broken + "\nsyntax error at line 1, column 1", "Error"));
    EXPECT_EQ(Notebook().GetPageText(Notebook().GetSelection()), "broken");
    EXPECT_TRUE(Current()->m_fileName.empty());
    EXPECT_TRUE(Current()->m_shapes.empty());

    // Three pages: the first, weekly.plan and broken; a cancelled dialog adds none.
    wxTEST_DIALOG(m_frame->OpenTemplate(), ExpectFileDialog(OpenTemplateDialog(), ""));
    EXPECT_EQ(Notebook().GetPageCount(), 3u);
}

TEST_F(DocumentsTest, SavingAnUntitledPageAsksForANameAndCancelWritesNothing)
{
    VelunarCanvas* canvas = Current();
    canvas->AddShape(200, 200, 0)->m_text = "idea";
    ASSERT_TRUE(canvas->m_isModified);

    // Starts true so a false result can only come from SaveModel.
    bool saved = true;
    wxTEST_DIALOG(saved = m_frame->SaveModel(), ExpectFileDialog(SaveDialog(), ""));
    EXPECT_FALSE(saved);
    EXPECT_TRUE(canvas->m_isModified);
    EXPECT_TRUE(canvas->m_fileName.empty());
    wxArrayString written;
    // GetAllFiles returns how many files it found; zero shows the cancel wrote nothing at all.
    EXPECT_EQ(wxDir::GetAllFiles(m_models, &written), 0u);

    const wxString path = m_models + "/idea.vlm";
    wxTEST_DIALOG(saved = m_frame->SaveModelAs(), ExpectFileDialog(SaveDialog(), path));
    EXPECT_TRUE(saved);
    EXPECT_FALSE(canvas->m_isModified);
    EXPECT_EQ(canvas->m_fileName, path);
    EXPECT_TRUE(ReadFile(path).Contains("idea"));
    // The page is titled as if the file had been opened.
    EXPECT_EQ(Notebook().GetPageText(0), "idea");

    // Save as always asks, even for a page with a name, and the page follows the new name.
    const wxString other = m_models + "/other.plan.vlm";
    // The second name has two dots, and the title keeps everything but the last extension.
    wxTEST_DIALOG(saved = m_frame->SaveModelAs(), ExpectFileDialog(SaveDialog(), other));
    EXPECT_TRUE(saved);
    EXPECT_EQ(canvas->m_fileName, other);
    EXPECT_EQ(Notebook().GetPageText(0), "other.plan");
}

TEST_F(DocumentsTest, AFailedSaveReportsAndKeepsTheNameTheMarkAndTheOldFile)
{
    const wxString path = m_models + "/kept.vlm";
    const wxString original = SaveModelFile(path, "old");
    VelunarCanvas* canvas = Current();
    canvas->m_shapes[0]->m_text = "new";
    canvas->m_isModified = true;

    // A regular file used as a folder, so writing beneath it fails with "Not a directory".
    const wxString plainFile = m_dir + "/plain";
    WriteFile(plainFile, "x");
    const wxString folder = m_dir + "/folder.vlm";
    ASSERT_TRUE(wxFileName::Mkdir(folder));
    struct Blocked
    {
        wxString target;
        wxString reason;
    };
    // The reasons are the system's error texts for ENOTDIR and EISDIR.
    for (const Blocked& blocked :
         {Blocked{plainFile + "/under.vlm", "Not a directory"}, Blocked{folder, "Is a directory"}})
    {
        const wxString& target = blocked.target;
        bool saved = true;
        wxTEST_DIALOG(
            saved = m_frame->SaveModelAs(), ExpectFileDialog(SaveDialog(), target),
            ExpectMessageBox("Error writing : " + target + "\n" + blocked.reason, "Error", wxICON_ERROR));
        EXPECT_FALSE(saved) << target;
        EXPECT_EQ(canvas->m_fileName, path);
        EXPECT_TRUE(canvas->m_isModified);
    }
    // The failed write must not have replaced or removed the folder.
    EXPECT_TRUE(wxFileName::DirExists(folder));
    EXPECT_EQ(ReadFile(path), original);

    // The page's own file became a folder: Save fails the same way and keeps everything.
    ASSERT_TRUE(wxRemoveFile(path));
    ASSERT_TRUE(wxFileName::Mkdir(path));
    bool saved = true;
    wxTEST_DIALOG(saved = m_frame->SaveModel(),
                  ExpectMessageBox("Error writing : " + path + "\nIs a directory", "Error"));
    EXPECT_FALSE(saved);
    EXPECT_EQ(canvas->m_fileName, path);
    EXPECT_TRUE(canvas->m_isModified);
}

TEST_F(DocumentsTest, ANameWithoutAnyExtensionTakesTheChosenFiltersOne)
{
    struct Case
    {
        wxString path;
        wxString wildcard;
        int filter;
        wxString expected;
    };
    // Each case is a typed path, a wildcard, a filter index and the path expected back.
    const wxString model = "Velunar Model (*.vlm)|*.vlm";
    // By this table an extension is added only when the last name has no dot after its first
    // character, and only when the chosen filter's first pattern is a single literal "*.ext";
    // "*.*", "*", "*.v?m", no wildcard or an index past the filters leave the name as typed.
    const std::vector<Case> cases = {
        {"/d/idea", model, 0, "/d/idea.vlm"},
        {"/d/idea.vlm", model, 0, "/d/idea.vlm"},
        {"/d/plan.v2", model, 0, "/d/plan.v2"}, // any extension is kept as typed
        {"/d/notes.", model, 0, "/d/notes."},
        {"/d/idea.VLM", model, 0, "/d/idea.VLM"},
        {"/d/.hidden", model, 0, "/d/.hidden.vlm"},
        {"/d/dir.v2/idea", model, 0, "/d/dir.v2/idea.vlm"}, // a folder's dot is not the name's
        {"/d/shot", "JPEG files (*.jpg)|*.jpg", 0, "/d/shot.jpg"},
        {"/d/shot", "Pictures|*.jpg;*.jpeg", 0, "/d/shot.jpg"},
        {"/d/x", "A (*.a)|*.a|B (*.b)|*.b", 1, "/d/x.b"},
        {"/d/x", "", 0, "/d/x"},              // no filter
        {"/d/x", "All files|*.*", 0, "/d/x"}, // no one extension
        {"/d/x", "All files|*", 0, "/d/x"},
        {"/d/x", "Some|*.v?m", 0, "/d/x"},
        {"/d/x", model, 3, "/d/x"}, // no such filter
        {"", model, 0, ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(FileChoice::WithFilterExtension(c.path, c.wildcard, c.filter).utf8_string(),
                  c.expected.utf8_string())
            << c.path.utf8_string() << " " << c.wildcard.utf8_string();
    }
}

TEST_F(DocumentsTest, SavingUnderANameWithoutExtensionAsksAboutTheFileReallyWritten)
{
    VelunarCanvas* canvas = Current();
    canvas->AddShape(200, 200, 0)->m_text = "new";
    // The typed name has no extension, so the file really written is idea.vlm, which already
    // exists.
    const wxString typed = m_models + "/idea";
    const wxString real = typed + ".vlm";
    WriteFile(real, "earlier");
    // The question names the .vlm path, not the name as typed.
    const wxString question =
        wxString::Format("File '%s' already exists, do you really want to overwrite it?", real);

    // No goes back to the dialog, which now shows the name that was meant; cancelling it writes nothing.
    bool saved = true;
    // Dialogs are expected in this order: the file dialog, the question answered No, then the file
    // dialog again, answered "" to cancel.
    wxTEST_DIALOG(saved = m_frame->SaveModelAs(), ExpectFileDialog(SaveDialog(), typed),
                  MessageAnswer(question, "Confirm", wxID_NO), ExpectFileDialog(SaveDialog(), ""));
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadFile(real), "earlier");
    EXPECT_TRUE(canvas->m_fileName.empty());
    EXPECT_TRUE(canvas->m_isModified);

    // Yes replaces it, and the page takes the file's name.
    wxTEST_DIALOG(saved = m_frame->SaveModelAs(), ExpectFileDialog(SaveDialog(), typed),
                  MessageAnswer(question, "Confirm", wxID_YES));
    EXPECT_TRUE(saved);
    EXPECT_EQ(canvas->m_fileName, real);
    EXPECT_TRUE(ReadFile(real).Contains("new"));
    // Only idea.vlm was written; no file with the bare typed name is made.
    EXPECT_FALSE(wxFileName::Exists(typed));
    EXPECT_EQ(Notebook().GetPageText(Notebook().GetSelection()), "idea");

    // A file of the typed name alone is not the one written: nothing is asked about it.
    const wxString bare = m_models + "/plain";
    WriteFile(bare, "untouched");
    // plain.vlm does not exist yet, so no question comes up, and the bare "plain" file keeps its
    // content.
    wxTEST_DIALOG(saved = m_frame->SaveModelAs(), ExpectFileDialog(SaveDialog(), bare));
    EXPECT_TRUE(saved);
    EXPECT_EQ(ReadFile(bare), "untouched");
    EXPECT_TRUE(ReadFile(bare + ".vlm").Contains("new"));
}

TEST_F(DocumentsTest, InTheRealDialogOnlyTheFileReallyWrittenIsAskedAbout)
{
    struct Case
    {
        const char* what;
        wxString typed;
        std::vector<wxString> existing;
        std::vector<std::string> gtkQuestions;
        std::vector<std::string> ownQuestions;
    };
    // %s is filled with the file's name inside the models folder.
    const wxString replace = "File '" + m_models + "/%s' already exists, do you really want to overwrite it?";
    // The cases expect GTK to ask only when the typed name already has the extension, and the
    // program to ask only about the .vlm file it adds; for solo, nothing is asked.
    const std::vector<Case> cases = {
        {"a bare file with the typed name exists",
         "plain",
         {"plain", "plain.vlm"},
         {},
         {wxString::Format(replace, "plain.vlm").utf8_string()}},
        {"the typed name has the extension",
         "typed.vlm",
         {"typed", "typed.vlm"},
         {"A file named \u201Ctyped.vlm\u201D already exists.  Do you want to replace it?"},
         {}},
        {"only a bare file exists", "solo", {"solo"}, {}, {}},
    };
    VelunarCanvas* canvas = Current();
    // One shape on the same page; each case saves that page under a new name.
    canvas->AddShape(200, 200, 0)->m_text = "new";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (const wxString& name : c.existing)
            WriteFile(m_models + "/" + name, "earlier");
        // A fresh hook per case, built before the call that shows the dialog and gone at the end
        // of the iteration.
        RealSaveDialog dialog(m_models, c.typed);
        EXPECT_TRUE(m_frame->SaveModelAs());
        EXPECT_TRUE(dialog.m_pressed);
        EXPECT_EQ(dialog.m_gtkQuestions, c.gtkQuestions);
        EXPECT_EQ(dialog.m_ownQuestions, c.ownQuestions);
        // For "typed.vlm" this is typed.vlm, for "plain" it is plain.vlm: the name without any
        // extension plus ".vlm".
        const wxString written = m_models + "/" + wxFileName(c.typed).GetName() + ".vlm";
        EXPECT_EQ(canvas->m_fileName, written);
        EXPECT_TRUE(ReadFile(written).Contains("new"));
        for (const wxString& name : c.existing)
        {
            // The file written is skipped; every other existing file must keep its content.
            if (m_models + "/" + name != written)
            {
                EXPECT_EQ(ReadFile(m_models + "/" + name), "earlier") << name;
            }
        }
    }
}

TEST_F(DocumentsTest, NoWriterReplacesAFileTheUserMayNotWriteAndEachSaysWhy)
{
    // Permissions must hold, which they do not for root.
    if (testing_support::RanAsNobodyInstead())
        return;

    const wxString own = m_dir + "/own";
    const wxString locked = m_dir + "/locked";
    ASSERT_TRUE(wxFileName::Mkdir(own));
    ASSERT_TRUE(wxFileName::Mkdir(locked));
    VelunarCanvas* canvas = Current();
    canvas->AddShape(200, 200, 0)->m_text = "typed";
    const wxString ownModel = m_models + "/mine.vlm";
    // The page gets a file name here, so the model writer can check that a failure keeps it.
    ASSERT_TRUE(canvas->SaveModel(ownModel));
    canvas->m_isModified = true;

    // One save command to drive at a target, checking the error shown with the reason given.
    struct Writer
    {
        const char* extension;
        std::function<void(const wxString& target, const wxString& reason)> save;
    };
    // An empty folder means the picture and text dialogs are expected with no initial folder.
    const FileDialogShape pictureDialog{"Save as a Picture", "", "PNG files (*.png)|*.png",
                                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT};
    const FileDialogShape textDialog{"Save the current model as a text file", "", "Text files (*.txt)|*.txt",
                                     wxFD_SAVE | wxFD_OVERWRITE_PROMPT};
    const std::vector<Writer> writers = {
        {"vlm",
         [&](const wxString& target, const wxString& reason)
         {
             bool saved = true;
             wxTEST_DIALOG(
                 saved = m_frame->SaveModelAs(), ExpectFileDialog(SaveDialog(), target),
                 ExpectMessageBox("Error writing : " + target + "\n" + reason, "Error", wxICON_ERROR));
             EXPECT_FALSE(saved);
             EXPECT_EQ(canvas->m_fileName, ownModel);
             EXPECT_TRUE(canvas->m_isModified);
         }},
        {"png",
         [&](const wxString& target, const wxString& reason)
         {
             wxTEST_DIALOG(
                 canvas->SaveAsPicture(wxBITMAP_TYPE_PNG), ExpectFileDialog(pictureDialog, target),
                 ExpectMessageBox("Error writing : " + target + "\n" + reason, "Error", wxICON_ERROR));
         }},
        {"txt",
         [&](const wxString& target, const wxString& reason)
         {
             // The text writer's message names no path, only the reason.
             wxTEST_DIALOG(
                 m_frame->SaveModelAsText(), ExpectFileDialog(textDialog, target),
                 ExpectMessageBox("Failed to create the text file\n" + reason, "Error", wxICON_ERROR));
         }},
    };

    for (const Writer& writer : writers)
    {
        SCOPED_TRACE(writer.extension);
        const wxString ext = wxString(".") + writer.extension;
        // A read-only file in the user's own folder, a link to one, a writable file in a folder the user may
        // not write, and a new file there.
        const wxString readOnly = own + "/read-only" + ext;
        const wxString linkTarget = own + "/linked" + ext;
        const wxString link = own + "/link" + ext;
        const wxString inLocked = locked + "/writable" + ext;
        WriteFile(readOnly, "old");
        WriteFile(linkTarget, "old");
        // The link is made before the read-only mode is set; lstat later checks it is still a
        // link, not a file put in its place.
        ASSERT_EQ(::symlink(linkTarget.fn_str(), link.fn_str()), 0);
        WriteFile(inLocked, "old");
        ASSERT_EQ(::chmod(readOnly.fn_str(), 0444), 0);
        ASSERT_EQ(::chmod(linkTarget.fn_str(), 0444), 0);
        // The folder is locked only after writable was created inside it.
        ASSERT_EQ(::chmod(locked.fn_str(), 0555), 0);
        wxArrayString ownBefore, lockedBefore;
        // Listings include hidden files, so a temporary file left beside a target would show up as
        // a difference.
        wxDir::GetAllFiles(own, &ownBefore, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
        wxDir::GetAllFiles(locked, &lockedBefore, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);

        for (const wxString& target : {readOnly, link, inLocked, locked + "/new" + ext})
        {
            SCOPED_TRACE(target.utf8_string());
            writer.save(target, "Permission denied");
        }

        EXPECT_EQ(ReadFile(readOnly).utf8_string(), "old");
        EXPECT_EQ(ReadFile(linkTarget).utf8_string(), "old");
        EXPECT_EQ(ReadFile(inLocked).utf8_string(), "old");
        struct stat st;
        ASSERT_EQ(::lstat(link.fn_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        // No temporary file is left, nor anything else.
        wxArrayString ownAfter, lockedAfter;
        wxDir::GetAllFiles(own, &ownAfter, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
        wxDir::GetAllFiles(locked, &lockedAfter, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
        EXPECT_EQ(ownAfter, ownBefore);
        EXPECT_EQ(lockedAfter, lockedBefore);
        // Unlocked again so the next writer can create its files in the folder and the fixture can
        // remove it.
        ASSERT_EQ(::chmod(locked.fn_str(), 0755), 0);
    }
}

TEST_F(DocumentsTest, WithoutAPageNothingIsSavedOrAsked)
{
    // With the only page gone, Current has nothing to return.
    Notebook().DeletePage(0);
    ASSERT_EQ(Current(), nullptr);
    bool saved = true;
    {
        // With no page, Save returns false before showing anything.
        testing_support::UnexpectedDialogGuard noDialog;
        saved = m_frame->SaveModel();
    }
    EXPECT_FALSE(saved);
    // Save as asks first, as the command always does, then has nothing to write.
    const wxString path = m_models + "/none.vlm";
    wxTEST_DIALOG(saved = m_frame->SaveModelAs(), ExpectFileDialog(SaveDialog(), path));
    EXPECT_FALSE(saved);
    EXPECT_FALSE(wxFileName::Exists(path));
}

TEST_F(DocumentsTest, StartedWithAFileTheDialogsOpenInTheToolkitsFolder)
{
    // With the app's models folder cleared, the save dialog is expected with no initial folder of
    // its own.
    wxGetApp().m_modelsDir.clear();
    bool saved = true;
    FileDialogShape shape = SaveDialog();
    shape.folder.clear();
    const wxString path = m_dir + "/anywhere.vlm";
    wxTEST_DIALOG(saved = m_frame->SaveModel(), ExpectFileDialog(shape, path));
    EXPECT_TRUE(saved);
    EXPECT_TRUE(wxFileName::FileExists(path));
}

} // namespace
