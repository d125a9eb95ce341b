// The offer to save changed models, through the three real ways out: a page's close button, "Quit" and
// closing the main window. A Yes that does not end in a saved file keeps the page and the program open.
#include "support/DialogAnswers.h"
#include "support/FileDialogAnswer.h"
#include "support/LinkNoteDialogs.h"
#include "support/MainFrameFixture.h"
#include "app/VelunarApp.h"

#include <gtest/gtest.h>
#include <wx/aui/auibook.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include <sys/resource.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

namespace
{

using dialog_answers::MessageAnswer;
using testing_support::SaveDialogAnswer;

const char* const kQuestion = "Do you want to save your modifications ?";
const char* const kCaption = "Model has changed";
const char* const kModelWildcard = "Velunar Model (*.vlm)|*.vlm";
const char* const kOldContent = "OLD CONTENT";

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

} // namespace
