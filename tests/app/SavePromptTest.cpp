// The offer to save changed models, through the three real ways out: a page's close button, "Quit" and
// closing the main window. A Yes that does not end in a saved file keeps the page and the program open.
#include "support/ChildProcess.h"
#include "support/DialogAnswers.h"
#include "support/FileDialogAnswer.h"
#include "support/LinkNoteDialogs.h"
#include "support/MainFrameFixture.h"
#include "app/VelunarApp.h"
#include "support/RealDialog.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <wx/aui/auibook.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <sys/resource.h>

#include <cctype>
#include <csignal>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace
{

using dialog_answers::MessageAnswer;
using testing_support::SaveDialogAnswer;

const char* const kQuestion = "Do you want to save your modifications ?";
const char* const kCaption = "Model has changed";
const char* const kModelWildcard = "Velunar Model (*.vlm)|*.vlm";
const char* const kOldContent = "OLD CONTENT";
const char* const kPromptTitle = "^Model has changed$";

std::string ReadFile(const wxString& path)
{
    wxFFile file(path, "rb");
    std::string bytes;
    if (!file.IsOpened())
        return "(missing)";
    char buffer[4096];
    size_t n;
    while ((n = file.Read(buffer, sizeof buffer)) > 0)
        bytes.append(buffer, n);
    return bytes;
}

void WriteFile(const wxString& path, const std::string& bytes)
{
    wxFFile file(path, "wb");
    ASSERT_TRUE(file.IsOpened());
    file.Write(bytes.data(), bytes.size());
}

// Makes every file write past a few kilobytes fail, as a full disk does, while it lives.
class FullDisk
{
public:
    FullDisk()
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small = {4096, m_saved.rlim_max};
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FullDisk()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};

// The three ways a page or the whole program is closed.
enum class Way
{
    PageCloseButton,
    Quit,
    CloseWindow,
};

const char* NameOf(Way way)
{
    switch (way)
    {
    case Way::PageCloseButton:
        return "page close button";
    case Way::Quit:
        return "Quit";
    default:
        return "closing the main window";
    }
}

class SavePromptTest : public testing_support::MainFrameFixture
{
public:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        m_dir = testing_support::MakeTempDir("prompt");
    }

    // A new page in front, holding enough elements for its file to pass a few kilobytes; a new main window
    // first when the last one was closed.
    VelunarCanvas* ModelPage(const wxString& fileName, bool modified)
    {
        if (!m_frame)
            MainFrameFixture::SetUp();
        Command(ID_NEW);
        VelunarCanvas* canvas = Current();
        for (int i = 0; i < 60; ++i)
            AddRectangle(canvas, wxRect(50 + (i % 10) * 170, 50 + (i / 10) * 140, 160, 120))->m_text =
                wxString::Format("idea number %d with some text", i);
        canvas->m_fileName = fileName;
        canvas->m_isModified = modified;
        return canvas;
    }

    // Presses the close button of the current page's tab, which the notebook turns into its close request.
    void PressPageCloseButton()
    {
        wxAuiNotebook* notebook = m_frame->m_notebook;
        wxAuiTabCtrl* tabs = nullptr;
        for (wxWindow* child : notebook->GetChildren())
            if ((tabs = dynamic_cast<wxAuiTabCtrl*>(child)) != nullptr && tabs->GetPageCount() > 0)
                break;
        ASSERT_NE(tabs, nullptr);
        wxAuiNotebookEvent press(wxEVT_AUINOTEBOOK_BUTTON, tabs->GetId());
        press.SetEventObject(tabs);
        press.SetInt(wxAUI_BUTTON_CLOSE);
        press.SetSelection(tabs->GetIdxFromWindow(Current()));
        tabs->GetEventHandler()->ProcessEvent(press);
    }

    void CloseBy(Way way)
    {
        switch (way)
        {
        case Way::PageCloseButton:
            PressPageCloseButton();
            break;
        case Way::Quit:
            Command(wxID_EXIT);
            break;
        case Way::CloseWindow:
            m_frame->Close();
            break;
        }
    }

    // Whether what was closed is gone: the page for its close button, the main window otherwise.
    bool Closed(Way way, size_t pagesBefore)
    {
        testing_support::WaitFor(
            [&]
            {
                wxTheApp->ProcessIdle();
                return !m_frame;
            },
            way == Way::PageCloseButton ? 50 : 1000);
        if (way == Way::PageCloseButton)
            return m_frame && m_frame->m_notebook->GetPageCount() == pagesBefore - 1;
        return !m_frame;
    }

    wxString m_dir;
};

const Way kWays[] = {Way::PageCloseButton, Way::Quit, Way::CloseWindow};

TEST_F(SavePromptTest, AnUnchangedModelClosesWithoutAQuestion)
{
    for (const Way way : kWays)
    {
        SCOPED_TRACE(NameOf(way));
        const wxString path = m_dir + "/unchanged.vlm";
        WriteFile(path, kOldContent);
        ModelPage(path, false);
        testing_support::UnexpectedDialogGuard guard;
        const size_t pages = m_frame->m_notebook->GetPageCount();
        CloseBy(way);
        EXPECT_TRUE(Closed(way, pages));
        EXPECT_EQ(ReadFile(path), kOldContent);
    }
}

TEST_F(SavePromptTest, NoClosesAndLeavesTheFileAlone)
{
    for (const Way way : kWays)
    {
        SCOPED_TRACE(NameOf(way));
        const wxString path = m_dir + "/declined.vlm";
        WriteFile(path, kOldContent);
        ModelPage(path, true);
        const size_t pages = m_frame->m_notebook->GetPageCount();
        wxTEST_DIALOG(CloseBy(way), MessageAnswer(kQuestion, kCaption, wxID_NO));
        EXPECT_TRUE(Closed(way, pages));
        EXPECT_EQ(ReadFile(path), kOldContent);
    }
}

TEST_F(SavePromptTest, YesSavesToTheModelsOwnFileAndCloses)
{
    for (const Way way : kWays)
    {
        SCOPED_TRACE(NameOf(way));
        const wxString path = m_dir + "/titled.vlm";
        WriteFile(path, kOldContent);
        ModelPage(path, true);
        const size_t pages = m_frame->m_notebook->GetPageCount();
        // No file dialog: the model has a name.
        wxTEST_DIALOG(CloseBy(way), MessageAnswer(kQuestion, kCaption, wxID_YES));
        EXPECT_TRUE(Closed(way, pages));
        const std::string saved = ReadFile(path);
        EXPECT_NE(saved.find("<VelunarModel"), std::string::npos);
        EXPECT_NE(saved.find("idea number 59 with some text"), std::string::npos);
    }
}

TEST_F(SavePromptTest, YesOnAnUntitledModelAsksForANameAndCancellingKeepsItOpen)
{
    for (const Way way : kWays)
    {
        SCOPED_TRACE(NameOf(way));
        VelunarCanvas* canvas = ModelPage(wxString(), true);
        const size_t pages = m_frame->m_notebook->GetPageCount();
        wxTEST_DIALOG(CloseBy(way), MessageAnswer(kQuestion, kCaption, wxID_YES),
                      SaveDialogAnswer("Save the current model", kModelWildcard, "").InFolder(""));
        EXPECT_FALSE(Closed(way, pages));
        ASSERT_TRUE(m_frame);
        EXPECT_EQ(m_frame->m_notebook->GetPageCount(), pages);
        EXPECT_EQ(Current(), canvas);
        EXPECT_TRUE(canvas->m_isModified);
        EXPECT_TRUE(canvas->m_fileName.empty());
        canvas->m_isModified = false;
    }

    // Given a name instead, the model is written there and the page goes.
    const wxString path = m_dir + "/named.vlm";
    Current()->m_isModified = true;
    const size_t pages = m_frame->m_notebook->GetPageCount();
    wxTEST_DIALOG(CloseBy(Way::PageCloseButton), MessageAnswer(kQuestion, kCaption, wxID_YES),
                  SaveDialogAnswer("Save the current model", kModelWildcard, path).InFolder(""));
    EXPECT_TRUE(Closed(Way::PageCloseButton, pages));
    EXPECT_NE(ReadFile(path).find("<VelunarModel"), std::string::npos);
}

TEST_F(SavePromptTest, ThePromptsFileDialogStartsWhereSaveAsStartsAndCompletesTheName)
{
    const wxString models = m_dir + "/VelunarModels";
    ASSERT_TRUE(wxFileName::Mkdir(models));
    struct ModelsFolder
    {
        explicit ModelsFolder(const wxString& folder) { wxGetApp().m_modelsDir = folder; }
        ~ModelsFolder() { wxGetApp().m_modelsDir.clear(); }
    } folder(models);

    ModelPage(wxString(), true);
    const size_t pages = m_frame->m_notebook->GetPageCount();
    wxTEST_DIALOG(
        CloseBy(Way::PageCloseButton), MessageAnswer(kQuestion, kCaption, wxID_YES),
        SaveDialogAnswer("Save the current model", kModelWildcard, models + "/prompted").InFolder(models));
    EXPECT_TRUE(Closed(Way::PageCloseButton, pages));
    EXPECT_NE(ReadFile(models + "/prompted.vlm").find("<VelunarModel"), std::string::npos);
    EXPECT_FALSE(wxFileName::Exists(models + "/prompted"));
}

TEST_F(SavePromptTest, YesWithAFailingSaveKeepsThePageAndTheOldFile)
{
    for (const Way way : kWays)
    {
        SCOPED_TRACE(NameOf(way));
        const wxString path = m_dir + wxString::Format("/full-%d.vlm", int(way));
        WriteFile(path, kOldContent);
        VelunarCanvas* canvas = ModelPage(path, true);
        const size_t pages = m_frame->m_notebook->GetPageCount();
        {
            FullDisk full;
            wxTEST_DIALOG(CloseBy(way), MessageAnswer(kQuestion, kCaption, wxID_YES),
                          MessageAnswer("Error writing : " + path + "\nFile too large", "Error"));
        }
        EXPECT_FALSE(Closed(way, pages));
        ASSERT_TRUE(m_frame);
        EXPECT_EQ(Current(), canvas);
        EXPECT_TRUE(canvas->m_isModified);
        EXPECT_EQ(ReadFile(path), kOldContent);
        canvas->m_isModified = false;
    }
}

TEST_F(SavePromptTest, QuittingAsksAboutEveryModifiedPage)
{
    for (const Way way : {Way::Quit, Way::CloseWindow})
    {
        SCOPED_TRACE(NameOf(way));
        const wxString firstPath = m_dir + "/first.vlm";
        const wxString secondPath = m_dir + "/second.vlm";
        WriteFile(firstPath, kOldContent);
        WriteFile(secondPath, kOldContent);
        VelunarCanvas* first = ModelPage(firstPath, true);
        VelunarCanvas* second = ModelPage(secondPath, true);
        // An unchanged third page is not asked about.
        Command(ID_NEW);

        // Yes on the first page, then a cancelled name for the second, untitled for the occasion: nothing
        // closes, and the saved first page is no longer modified.
        second->m_fileName.clear();
        wxTEST_DIALOG(CloseBy(way), MessageAnswer(kQuestion, kCaption, wxID_YES),
                      MessageAnswer(kQuestion, kCaption, wxID_YES),
                      SaveDialogAnswer("Save the current model", kModelWildcard, "").InFolder(""));
        EXPECT_FALSE(Closed(way, 0));
        ASSERT_TRUE(m_frame);
        EXPECT_FALSE(first->m_isModified);
        EXPECT_NE(ReadFile(firstPath), kOldContent);
        EXPECT_TRUE(second->m_isModified);
        // The page being asked about was brought to the front.
        EXPECT_EQ(Current(), second);

        // Now only the second page is asked about; No lets the program close.
        wxTEST_DIALOG(CloseBy(way), MessageAnswer(kQuestion, kCaption, wxID_NO));
        EXPECT_TRUE(Closed(way, 0));
        EXPECT_EQ(ReadFile(secondPath), kOldContent);
    }
}

TEST_F(SavePromptTest, ThePromptKeepsTextBeingTyped)
{
    const wxString path = m_dir + "/typing.vlm";
    VelunarCanvas* canvas = ModelPage(path, false);
    Shape* shape = canvas->m_shapes.front();
    canvas->EditShapeText(shape);
    ASSERT_NE(canvas->m_textCtrl, nullptr);
    canvas->m_textCtrl->ChangeValue("typed just before closing");
    canvas->m_isModified = true;

    const size_t pages = m_frame->m_notebook->GetPageCount();
    wxTEST_DIALOG(PressPageCloseButton(), MessageAnswer(kQuestion, kCaption, wxID_YES));
    EXPECT_TRUE(Closed(Way::PageCloseButton, pages));
    EXPECT_NE(ReadFile(path).find("typed just before closing"), std::string::npos);
}

// How the user turns the question down without answering it.
enum class Refusal
{
    CancelButton,
    Escape,
    CloseBox,
};

const char* NameOf(Refusal refusal)
{
    switch (refusal)
    {
    case Refusal::CancelButton:
        return "Cancel";
    case Refusal::Escape:
        return "Escape";
    default:
        return "the box's close button";
    }
}

// Answers the question with its Cancel button, after checking that it offers Yes, No and Cancel.
class CancelAnswer : public wxExpectModalBase<wxMessageDialog, CancelAnswer>
{
protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetMessage(), kQuestion);
        EXPECT_EQ(dialog->GetCaption(), kCaption);
        EXPECT_EQ(dialog->GetMessageDialogStyle() & (wxYES_NO | wxCANCEL), wxYES_NO | wxCANCEL);
        return wxID_CANCEL;
    }
};

// Lets the question show for real, as GTK draws it, and turns it down the way a user does: Escape typed on
// the box, or a close request as the box's title bar button sends it. Counts the questions.
class RealQuestion : public wxModalDialogHook
{
public:
    explicit RealQuestion(Refusal refusal) : m_refusal(refusal)
    {
        m_timer.Bind(wxEVT_TIMER, &RealQuestion::OnTimer, this);
        Register();
    }
    ~RealQuestion() override { Unregister(); }

    int m_asked = 0;

protected:
    int Enter(wxDialog* dialog) override
    {
        auto* box = dynamic_cast<wxMessageDialog*>(dialog);
        if (!box || box->GetMessage() != kQuestion)
            return wxID_NONE; // not ours: the test main's hook fails the test and ends it
        ++m_asked;
        m_real = std::make_unique<testing_support::RealDialog>(dialog);
        m_ticks = 0;
        m_timer.Start(100);
        return wxID_NONE;
    }

    void Exit(wxDialog*) override
    {
        m_timer.Stop();
        m_real.reset();
    }

private:
    // Runs inside the box's own modal loop. A key sent before the box has the focus is lost, so the refusal
    // is sent again now and then until the box is gone.
    void OnTimer(wxTimerEvent&)
    {
        const int tick = m_ticks++;
        if (tick % 10 != 0)
            return;
        if (tick >= 150)
            ADD_FAILURE() << "the question stayed open after " << NameOf(m_refusal);
        std::istringstream ids(testing_support::CommandOutput("xdotool search --all --onlyvisible --pid " +
                                                              std::to_string(getpid()) + " --name '" +
                                                              kPromptTitle + "' 2>/dev/null"));
        unsigned long window = 0;
        if (!(ids >> window))
            return;
        if (m_refusal == Refusal::Escape && tick < 150)
            testing_support::CommandOutput("xdotool windowfocus --sync " + std::to_string(window) +
                                           " key Escape 2>/dev/null");
        else
            testing_support::SendCloseRequest(window);
    }

    Refusal m_refusal;
    wxTimer m_timer;
    int m_ticks = 0;
    std::unique_ptr<testing_support::RealDialog> m_real;
};

class RefusalTest : public SavePromptTest, public ::testing::WithParamInterface<std::tuple<Way, Refusal>>
{
};

// Cancel, Escape and the box's close button stop the whole close at the first question: every page stays,
// still modified, its file untouched, and no page after it is asked about.
TEST_P(RefusalTest, StopsTheCloseAndKeepsEveryPage)
{
    const auto [way, refusal] = GetParam();
    const int count = way == Way::PageCloseButton ? 1 : 3;
    std::vector<VelunarCanvas*> pages;
    std::vector<wxString> paths;
    for (int i = 0; i < count; ++i)
    {
        paths.push_back(m_dir + wxString::Format("/kept-%d.vlm", i));
        WriteFile(paths.back(), kOldContent);
        pages.push_back(ModelPage(paths.back(), true));
    }
    if (way != Way::PageCloseButton)
        m_frame->m_notebook->SetSelection(0);
    const size_t pageCount = m_frame->m_notebook->GetPageCount();

    if (refusal == Refusal::CancelButton)
    {
        wxTEST_DIALOG(CloseBy(way), CancelAnswer());
    }
    else
    {
        RealQuestion question(refusal);
        CloseBy(way);
        EXPECT_EQ(question.m_asked, 1);
    }

    EXPECT_FALSE(Closed(way, pageCount));
    ASSERT_TRUE(m_frame);
    ASSERT_EQ(m_frame->m_notebook->GetPageCount(), pageCount);
    for (int i = 0; i < count; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NE(m_frame->m_notebook->GetPageIndex(pages[i]), wxNOT_FOUND);
        EXPECT_TRUE(pages[i]->m_isModified);
        EXPECT_EQ(pages[i]->m_shapes.size(), 60u);
        EXPECT_EQ(ReadFile(paths[i]), kOldContent);
    }
    for (VelunarCanvas* page : pages)
        page->m_isModified = false;
}

INSTANTIATE_TEST_SUITE_P(WaysAndRefusals, RefusalTest,
                         ::testing::Combine(::testing::ValuesIn(kWays),
                                            ::testing::Values(Refusal::CancelButton, Refusal::Escape,
                                                              Refusal::CloseBox)),
                         [](const ::testing::TestParamInfo<std::tuple<Way, Refusal>>& param)
                         {
                             std::string name = std::string(NameOf(std::get<0>(param.param))) + "_" +
                                                NameOf(std::get<1>(param.param));
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// A question that no test expected does not wait for a user: it fails the test and is ended at once as if
// cancelled, whether no answers were given at all or the answers given were used up (as when Quit would ask
// twice about one page).
TEST_F(SavePromptTest, AQuestionNobodyExpectedFailsTheTestAndIsCancelled)
{
    const wxString path = m_dir + "/stray.vlm";
    WriteFile(path, kOldContent);
    VelunarCanvas* canvas = ModelPage(path, true);

    ::testing::TestPartResultArray failures;
    int second = 0;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        CloseBy(Way::Quit);
        wxTEST_DIALOG(
            {
                wxMessageBox(kQuestion, kCaption, wxYES_NO | wxCANCEL);
                second = wxMessageBox(kQuestion, kCaption, wxYES_NO | wxCANCEL);
            },
            MessageAnswer(kQuestion, kCaption, wxID_NO));
    }

    ASSERT_GE(failures.size(), 2);
    int unexpected = 0;
    for (int i = 0; i < failures.size(); ++i)
        if (std::string(failures.GetTestPartResult(i).message()).find("unexpected dialog") !=
            std::string::npos)
            ++unexpected;
    EXPECT_EQ(unexpected, 2);
    EXPECT_EQ(second, wxCANCEL);
    // The question on Quit ended as Cancel: the program and the page's changes are still there.
    EXPECT_FALSE(Closed(Way::Quit, 0));
    ASSERT_TRUE(m_frame);
    EXPECT_TRUE(canvas->m_isModified);
    EXPECT_EQ(ReadFile(path), kOldContent);
    canvas->m_isModified = false;
}

} // namespace
