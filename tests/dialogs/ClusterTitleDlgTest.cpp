// The cluster title dialog, shown modally for real inside a real frame and driven through its own buttons.
#include "dialogs/ClusterTitleDlg.h"
#include "commands/CommandIds.h"
#include "support/DialogAnswers.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <functional>

using testing_support::Click;
using testing_support::RunModal;

namespace
{

// Finds the title field by its id; the cast gives null when that id is missing or does not belong
// to a text control.
wxTextCtrl* TitleField(wxDialog& dialog)
{
    return dynamic_cast<wxTextCtrl*>(dialog.FindWindow(ID_CLUSTERTITLE));
}

class ClusterTitleDlgTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        m_parent = new wxFrame(nullptr, wxID_ANY, "parent", wxDefaultPosition, wxSize(600, 400));
        m_parent->Show();
        testing_support::Pump(20);
    }
    void TearDown() override
    {
        m_parent->Destroy();
        testing_support::Pump(20);
    }

    wxFrame* m_parent = nullptr;
};

TEST_F(ClusterTitleDlgTest, IsBuiltAsADialogWithPromptFieldLineAndButtons)
{
    // The third argument sets the window caption, which is checked just below.
    ClusterTitleDlg dialog(m_parent, wxID_ANY, "Cluster Title");
    EXPECT_EQ(dialog.GetName(), "dialog");
    // The cast reaches the window caption, because the dialog's own GetTitle, used further down,
    // returns the field's text instead.
    EXPECT_EQ(static_cast<wxTopLevelWindow&>(dialog).GetTitle(), "Cluster Title");
    const long style = dialog.GetWindowStyleFlag();
    EXPECT_TRUE(style & wxCAPTION);
    EXPECT_TRUE(style & wxSYSTEM_MENU);
    EXPECT_TRUE(style & wxRESIZE_BORDER);
    EXPECT_FALSE(style & wxCLOSE_BOX);
    // m_title starts empty and nothing in this test fills it.
    EXPECT_TRUE(dialog.m_title.empty());

    wxTextCtrl* field = TitleField(dialog);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetName(), "text");
    EXPECT_TRUE(field->IsSingleLine());
    EXPECT_TRUE(field->GetValue().empty());

    bool promptFound = false;
    bool lineFound = false;
    // Every static text must carry wxID_STATIC, while the prompt and a horizontal line need only
    // appear once among the children.
    for (wxWindow* child : dialog.GetChildren())
    {
        if (auto* label = dynamic_cast<wxStaticText*>(child))
        {
            EXPECT_EQ(label->GetId(), wxID_STATIC);
            promptFound =
                promptFound ||
                label->GetLabel() == "Please, Enter a MEANINGFUL TITLE for this newly created cluster";
        }
        if (auto* line = dynamic_cast<wxStaticLine*>(child))
            lineFound = lineFound || !line->IsVertical();
    }
    EXPECT_TRUE(promptFound);
    EXPECT_TRUE(lineFound);

    auto* ok = dynamic_cast<wxButton*>(dialog.FindWindow(wxID_OK));
    auto* cancel = dynamic_cast<wxButton*>(dialog.FindWindow(wxID_CANCEL));
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(ok->GetLabel(), "OK");
    EXPECT_EQ(cancel->GetLabel(), "Cancel");

    // Laid out by its own sizer: every control is inside the dialog's client area.
    ASSERT_NE(dialog.GetSizer(), nullptr);
    // A rect with origin (0, 0) and the client size is in the same client coordinates as the child
    // rects it is compared with.
    const wxRect client(dialog.GetClientSize());
    for (wxWindow* control : std::initializer_list<wxWindow*>{field, ok, cancel})
        EXPECT_TRUE(client.Contains(control->GetRect())) << control->GetName().utf8_str().data();
    // The sizer must not have left the dialog narrower than its own minimum.
    EXPECT_GE(dialog.GetSize().x, dialog.GetMinSize().x);
}

TEST_F(ClusterTitleDlgTest, OkGivesTheTypedTitleAndCancelIsCancel)
{
    struct Case
    {
        const char* typed;
        wxWindowID button;
        int result;
    };
    // The cases cover an ordinary title, an empty one, one with surrounding spaces and non-ASCII
    // letters, and a cancel.
    const Case cases[] = {
        {"Roadmap 2025", wxID_OK, wxID_OK},
        {"", wxID_OK, wxID_OK},
        {"  spaced \u00e9t\u00e9  ", wxID_OK, wxID_OK},
        {"Dropped", wxID_CANCEL, wxID_CANCEL},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        ClusterTitleDlg dialog(m_parent);
        // The literal is read as UTF-8, so it is converted explicitly to compare with what the
        // field holds, spaces untrimmed.
        const wxString typed = wxString::FromUTF8(c.typed);
        const int result = RunModal(dialog,
                                    [&](ClusterTitleDlg& shown)
                                    {
                                        TitleField(shown)->SetValue(typed);
                                        Click(shown, c.button);
                                    });
        EXPECT_EQ(result, c.result);
        // The field keeps what was typed; the caller reads it only after OK.
        EXPECT_EQ(dialog.GetTitle(), typed);
        // Whichever button ends the run, the dialog is hidden once ShowModal returns.
        EXPECT_FALSE(dialog.IsShown());
    }
}

TEST_F(ClusterTitleDlgTest, ClearTitleEmptiesTheStoredTitleOnly)
{
    ClusterTitleDlg dialog(m_parent);
    dialog.m_title = "kept elsewhere";
    TitleField(dialog)->SetValue("typed");
    // ClearTitle resets m_title but leaves the field's text, which GetTitle still returns.
    dialog.ClearTitle();
    EXPECT_TRUE(dialog.m_title.empty());
    EXPECT_EQ(dialog.GetTitle(), "typed");
}

} // namespace
