// The link dialog on its own: its controls, which field each mode shows, and what OK and Cancel give back.
#include "commands/CommandIds.h"
#include "dialogs/LinkDlg.h"
#include "support/LinkNoteDialogs.h"
#include "support/DialogAnswers.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/file.h>
#include <wx/filepicker.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <functional>

using dialog_answers::LinkAnswer;
using testing_support::RunModal;

namespace
{

// Chooses a radio button as a click would: the value, then the event its handler listens to.
void Choose(wxRadioButton* radio)
{
    // Sets the value first and then sends the event synchronously, so the dialog's handler has
    // shown or hidden the fields before Choose returns and the caller can check them at once.
    radio->SetValue(true);
    wxCommandEvent event(wxEVT_RADIOBUTTON, radio->GetId());
    event.SetEventObject(radio);
    // 1 reports the button as switched on, the same as a real click would.
    event.SetInt(1);
    radio->GetEventHandler()->ProcessEvent(event);
}

class LinkDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test starts with an empty support log.
        testing_support::Log().Clear();
        m_frame = new wxFrame(nullptr, wxID_ANY, "links", wxPoint(50, 50), wxSize(900, 700));
        m_frame->Show();
        // A real, empty file with a space in its name, ready to be put into the picker by the
        // tests that need an existing file.
        m_file = testing_support::MakeTempDir("link") + "/linked file.txt";
        wxFile().Create(m_file);
    }

    void TearDown() override
    {
        m_frame->Destroy();
        testing_support::Pump(20);
    }

    wxFrame* m_frame = nullptr;
    wxString m_file;
};

TEST_F(LinkDlgTest, ControlsCaptionAndStartInFileMode)
{
    // The second argument is not the window id: with 1234 passed, the id is still ID_LINKDLG.
    LinkDlg dialog(m_frame, 1234);
    EXPECT_EQ(dialog.GetTitle(), "Link to a local file or an external web site");
    EXPECT_EQ(dialog.GetId(), ID_LINKDLG);
    EXPECT_EQ(dialog.GetName(), "dialog");
    EXPECT_TRUE(dialog.HasFlag(wxCAPTION));
    EXPECT_TRUE(dialog.HasFlag(wxRESIZE_BORDER));
    EXPECT_FALSE(dialog.HasFlag(wxCLOSE_BOX));
    // Mode 1 is the local-file choice and 2 the web choice, as the cases further down show.
    EXPECT_EQ(dialog.m_mode, 1);
    EXPECT_TRUE(dialog.m_fileName.empty());
    EXPECT_TRUE(dialog.m_url.empty());

    ASSERT_NE(dialog.m_fileRadio, nullptr);
    ASSERT_NE(dialog.m_webRadio, nullptr);
    EXPECT_EQ(dialog.m_fileRadio->GetLabel(), "Link to a local file");
    EXPECT_EQ(dialog.m_webRadio->GetLabel(), "Link to a web site");
    EXPECT_TRUE(dialog.m_fileRadio->HasFlag(wxRB_GROUP));
    EXPECT_FALSE(dialog.m_webRadio->HasFlag(wxRB_GROUP));
    EXPECT_EQ(dialog.m_filePicker->GetId(), ID_FILEPICKER);
    EXPECT_TRUE(dialog.m_filePicker->HasTextCtrl());
    EXPECT_TRUE(dialog.m_filePicker->HasFlag(wxFLP_FILE_MUST_EXIST));
    EXPECT_TRUE(dialog.m_filePicker->GetPath().empty());
    EXPECT_FALSE(dialog.m_urlCtrl->IsShown());
    EXPECT_TRUE(dialog.m_filePicker->IsShown());
    EXPECT_FALSE(dialog.m_urlCtrl->IsMultiLine());

    auto* ok = dynamic_cast<wxButton*>(dialog.FindWindow(wxID_OK));
    auto* cancel = dynamic_cast<wxButton*>(dialog.FindWindow(wxID_CANCEL));
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(ok->GetLabel(), "OK");
    EXPECT_EQ(cancel->GetLabel(), "Cancel");
    // No default button: Enter in the address field must not end the dialog by itself.
    EXPECT_NE(dialog.GetDefaultItem(), ok);
}

TEST_F(LinkDlgTest, OpensInFileModeWhateverLinksItIsGiven)
{
    LinkDlg dialog(m_frame, -1);
    // An address is set before showing, yet the dialog still opens with the file radio on and the
    // address field hidden.
    dialog.SetURL("https://example.org/page");
    const int result = RunModal(dialog,
                                [](LinkDlg& dlg)
                                {
                                    EXPECT_TRUE(dlg.m_fileRadio->GetValue());
                                    EXPECT_FALSE(dlg.m_webRadio->GetValue());
                                    EXPECT_TRUE(dlg.m_filePicker->GetPath().empty());
                                    EXPECT_FALSE(dlg.m_urlCtrl->IsShown());
                                    // Hidden, yet holding the element's address.
                                    EXPECT_EQ(dlg.m_urlCtrl->GetValue(), "https://example.org/page");

                                    // Switching modes swaps which of the two fields is shown, and
                                    // switching back restores the file picker.
                                    Choose(dlg.m_webRadio);
                                    EXPECT_TRUE(dlg.m_urlCtrl->IsShown());
                                    EXPECT_FALSE(dlg.m_filePicker->IsShown());
                                    Choose(dlg.m_fileRadio);
                                    EXPECT_FALSE(dlg.m_urlCtrl->IsShown());
                                    EXPECT_TRUE(dlg.m_filePicker->IsShown());
                                    dialog_answers::Press(dlg, wxID_CANCEL);
                                });
    EXPECT_EQ(result, wxID_CANCEL);
}

TEST_F(LinkDlgTest, WhatOkAndCancelGiveBack)
{
    // The first four fields say what the driver does, and the last three say what OK must leave in
    // the members.
    struct Case
    {
        const char* name;
        bool web;             // "Link to a web site" chosen
        const char* typedUrl; // typed into the address field, or null
        bool pickFile;        // the test file put into the picker
        int button;
        int mode;
        const char* url;
        bool fileBack; // m_fileName is the picked file (else the one set before)
    };
    // For example, "web typed, OK" ends in mode 2 with the new address, while m_fileName keeps the
    // path set before because the picker still holds it. "file picked, OK" keeps the old address
    // and returns the picked file in mode 1.
    const Case cases[] = {
        {"untouched OK", false, nullptr, false, wxID_OK, 1, "https://example.org/old", false},
        {"file picked, OK", false, nullptr, true, wxID_OK, 1, "https://example.org/old", true},
        {"web typed, OK", true, "https://example.org/new", false, wxID_OK, 2, "https://example.org/new",
         false},
        {"edits cancelled", true, "https://example.org/new", true, wxID_CANCEL, 1, "https://example.org/old",
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LinkDlg dialog(m_frame, -1);
        // A path that does not exist is still put into the picker, as the driver checks first.
        dialog.SetFileName("/no/such/before.txt");
        dialog.SetURL("https://example.org/old");
        const int result = RunModal(dialog,
                                    [&](LinkDlg& dlg)
                                    {
                                        EXPECT_EQ(dlg.m_filePicker->GetPath(), "/no/such/before.txt");
                                        if (c.pickFile)
                                            dlg.m_filePicker->SetPath(m_file);
                                        if (c.web)
                                            Choose(dlg.m_webRadio);
                                        if (c.typedUrl)
                                            dlg.m_urlCtrl->SetValue(c.typedUrl);
                                        dialog_answers::Press(dlg, c.button);
                                    });
        // Each case expects the pressed button as the ShowModal result.
        EXPECT_EQ(result, c.button);
        if (c.button == wxID_CANCEL)
        {
            // Cancel reads nothing back: the members stay as they were before the dialog.
            EXPECT_EQ(dialog.m_mode, 1);
            EXPECT_EQ(dialog.m_fileName, "/no/such/before.txt");
            EXPECT_EQ(dialog.m_url, "https://example.org/old");
            continue;
        }
        EXPECT_EQ(dialog.m_mode, c.mode);
        EXPECT_EQ(dialog.m_url, c.url);
        EXPECT_EQ(dialog.m_fileName, c.fileBack ? m_file : wxString("/no/such/before.txt"));
    }
}

TEST_F(LinkDlgTest, TypedMissingPathComesBackAsTyped)
{
    LinkDlg dialog(m_frame, -1);
    // Quotes, a backslash and a relative path to a file that does not exist.
    const wxString typed = "relative/\"odd\" name\\x.txt";
    const int result = RunModal(dialog,
                                [&](LinkDlg& dlg)
                                {
                                    // Typed straight into the picker's text control; even with
                                    // wxFLP_FILE_MUST_EXIST the text comes back unchanged, as the
                                    // checks below require.
                                    dlg.m_filePicker->GetTextCtrl()->SetValue(typed);
                                    dialog_answers::Press(dlg, wxID_OK);
                                });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(dialog.m_mode, 1);
    EXPECT_EQ(dialog.m_fileName, typed);
}

TEST_F(LinkDlgTest, AnsweredThroughTheModalHook)
{
    // The way the canvas meets the dialog: constructed, filled, shown modally, read back.
    LinkDlg dialog(m_frame, -1);
    dialog.SetFileName(m_file);
    int result = 0;
    // wxTEST_DIALOG runs the ShowModal call while LinkAnswer answers the LinkDlg it opens. With no
    // button given, the answer is OK, as the result below shows.
    wxTEST_DIALOG(result = dialog.ShowModal(), LinkAnswer(
                                                   [this](LinkDlg& dlg)
                                                   {
                                                       EXPECT_EQ(dlg.m_filePicker->GetPath(), m_file);
                                                       Choose(dlg.m_webRadio);
                                                       dlg.m_urlCtrl->SetValue("www.example.org");
                                                   }));
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(dialog.m_mode, 2);
    EXPECT_EQ(dialog.m_url, "www.example.org");
    // The file name set before showing still comes back, even though web mode was chosen.
    EXPECT_EQ(dialog.m_fileName, m_file);

    LinkDlg cancelled(m_frame, -1);
    cancelled.SetURL("https://example.org/kept");
    // Cancel after editing the address leaves m_url as it was set before.
    wxTEST_DIALOG(result = cancelled.ShowModal(),
                  LinkAnswer([](LinkDlg& dlg) { dlg.m_urlCtrl->SetValue("changed"); }, wxID_CANCEL));
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(cancelled.m_url, "https://example.org/kept");
}

TEST_F(LinkDlgTest, OwnOkHandlerEndsAModalRunWithTheFieldsRead)
{
    LinkDlg dialog(m_frame, -1);
    const int result = RunModal(dialog,
                                [](LinkDlg& dlg)
                                {
                                    Choose(dlg.m_webRadio);
                                    dlg.m_urlCtrl->SetValue("https://example.org/ok");
                                    // Calling OnOK directly, rather than pressing the button,
                                    // shows that the handler itself reads the mode and address and
                                    // ends the modal loop with wxID_OK.
                                    wxCommandEvent event(wxEVT_BUTTON, wxID_OK);
                                    dlg.OnOK(event);
                                });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(dialog.m_mode, 2);
    EXPECT_EQ(dialog.m_url, "https://example.org/ok");

    // Outside a modal loop it leaves the answer as its return code and hides.
    LinkDlg shown(m_frame, -1);
    shown.Show();
    wxCommandEvent event(wxEVT_BUTTON, wxID_OK);
    shown.OnOK(event);
    EXPECT_EQ(shown.GetReturnCode(), wxID_OK);
    EXPECT_FALSE(shown.IsShown());
}

} // namespace
