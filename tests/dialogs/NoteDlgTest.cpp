// The note dialog on its own: its controls and what OK and Cancel give back.
#include "commands/CommandIds.h"
#include "support/LinkNoteDialogs.h"
#include "dialogs/NoteDlg.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/statline.h>
#include <wx/textctrl.h>

using dialog_answers::NoteAnswer;

namespace
{

// Each test gets its own shown frame to parent the dialog. The dialogs here live on the stack, so
// they are gone before TearDown runs.
class NoteDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The log is cleared first, so whatever it holds later came from this test alone.
        testing_support::Log().Clear();
        m_frame = new wxFrame(nullptr, wxID_ANY, "notes", wxPoint(50, 50), wxSize(900, 700));
        m_frame->Show();
    }

    void TearDown() override
    {
        // In wxWidgets, Destroy on a top-level window only queues its deletion for idle time. The
        // pump after it gives the loop the turns it needs before the next test makes a new frame.
        m_frame->Destroy();
        testing_support::Pump(20);
    }

    wxFrame* m_frame = nullptr;
};

TEST_F(NoteDlgTest, ControlsAndCaption)
{
    // Whatever the second argument, the dialog is expected to carry ID_NOTEDLG as its window id
    // and to start with an empty note.
    NoteDlg dialog(m_frame, 4321);
    EXPECT_EQ(dialog.GetTitle(), "Add an explanation note");
    EXPECT_EQ(dialog.GetId(), ID_NOTEDLG);
    EXPECT_EQ(dialog.GetName(), "dialog");
    EXPECT_TRUE(dialog.HasFlag(wxRESIZE_BORDER));
    EXPECT_FALSE(dialog.HasFlag(wxCLOSE_BOX));
    EXPECT_TRUE(dialog.m_note.empty());
    ASSERT_NE(dialog.m_noteCtrl, nullptr);
    EXPECT_TRUE(dialog.m_noteCtrl->IsMultiLine());
    EXPECT_EQ(dialog.m_noteCtrl->GetMinSize(), wxSize(400, 100));
    EXPECT_TRUE(dialog.m_noteCtrl->GetValue().empty());

    // GetChildren lists direct children only, so this counts the separator lines placed straight
    // in the dialog. Exactly one is expected.
    int lines = 0;
    for (wxWindow* child : dialog.GetChildren())
        if (dynamic_cast<wxStaticLine*>(child))
            ++lines;
    EXPECT_EQ(lines, 1);
    auto* ok = dynamic_cast<wxButton*>(dialog.FindWindow(wxID_OK));
    auto* cancel = dynamic_cast<wxButton*>(dialog.FindWindow(wxID_CANCEL));
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(ok->GetLabel(), "OK");
    EXPECT_EQ(cancel->GetLabel(), "Cancel");
    // The field comes first, above the buttons.
    EXPECT_LT(dialog.m_noteCtrl->GetPosition().y, ok->GetPosition().y);
}

TEST_F(NoteDlgTest, WhatOkAndCancelGiveBack)
{
    // One run of the dialog. before goes into m_note ahead of ShowModal, typed replaces the field
    // text while the dialog is shown, button ends the run, and after is what m_note must hold.
    struct Case
    {
        const char* name;
        const char* before;
        const char* typed; // null: left as shown
        int button;
        const char* after;
    };
    const Case cases[] = {
        {"several lines kept", "first line\nsecond line\n\nfourth", nullptr, wxID_OK,
         "first line\nsecond line\n\nfourth"},
        {"emptied", "x", "", wxID_OK, ""},
        {"typed", "", "a new note", wxID_OK, "a new note"},
        {"edited, then cancelled", "x", "changed", wxID_CANCEL, "x"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NoteDlg dialog(m_frame, -1);
        // The field was empty after construction. The answer checks that the field shows this text
        // once the dialog is up, so the copy into the control has happened by the time the dialog
        // is shown.
        dialog.m_note = wxString::FromUTF8(c.before);
        int result = 0;
        // NoteAnswer is handed the lambda and the closing button. The checks below expect
        // ShowModal to return that same button.
        wxTEST_DIALOG(result = dialog.ShowModal(), NoteAnswer(
                                                       [&c](NoteDlg& dlg)
                                                       {
                                                           EXPECT_EQ(dlg.m_noteCtrl->GetValue(),
                                                                     wxString::FromUTF8(c.before));
                                                           if (c.typed)
                                                               dlg.m_noteCtrl->SetValue(c.typed);
                                                       },
                                                       c.button));
        EXPECT_EQ(result, c.button);
        // In the cancelled case m_note stays "x" although the field read "changed", so Cancel
        // copies nothing back.
        EXPECT_EQ(dialog.m_note, wxString::FromUTF8(c.after));
    }
}

// OnOK is called directly on a non-modal dialog with a hand-made event. OnOK alone must therefore
// copy the field into m_note, set wxID_OK and hide the dialog.
TEST_F(NoteDlgTest, OwnOkHandlerReadsTheFieldAndEnds)
{
    NoteDlg dialog(m_frame, -1);
    dialog.Show();
    dialog.m_noteCtrl->SetValue("through OnOK");
    wxCommandEvent event(wxEVT_BUTTON, wxID_OK);
    dialog.OnOK(event);
    EXPECT_EQ(dialog.m_note, "through OnOK");
    EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
    EXPECT_FALSE(dialog.IsShown());
}

} // namespace
