// Answers for the dialogs the program shows modally: message boxes checked and answered through
// wxTEST_DIALOG, a guard that fails the test on any dialog nobody expected, and a driver for our own dialogs
// shown for real.
#pragma once

#include "support/RealDialog.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/timer.h>

#include <functional>

namespace testing_support
{

// Answers one message box with OK after checking its text, its caption and, when given, its icon.
class ExpectMessageBox : public wxExpectModalBase<wxMessageDialog, ExpectMessageBox>
{
public:
    ExpectMessageBox(const wxString& message, const wxString& caption, long icon = 0)
        : m_message(message), m_caption(caption), m_icon(icon)
    {
    }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        // As UTF-8 text, so that a failure shows the words.
        EXPECT_EQ(dialog->GetMessage().utf8_string(), m_message.utf8_string());
        EXPECT_EQ(dialog->GetCaption().utf8_string(), m_caption.utf8_string());
        if (m_icon)
        {
            EXPECT_TRUE(dialog->GetMessageDialogStyle() & m_icon) << m_message.utf8_str().data();
        }
        return wxID_OK;
    }

private:
    wxString m_message;
    wxString m_caption;
    long m_icon;
};

// Any dialog that no expectation answered fails the test and is cancelled instead of waiting for a user.
class UnexpectedDialogGuard : public wxModalDialogHook
{
public:
    UnexpectedDialogGuard() { Register(); }
    ~UnexpectedDialogGuard() override { Unregister(); }

protected:
    int Enter(wxDialog* dialog) override
    {
        wxString what = dialog->GetTitle();
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog))
            what += " / " + box->GetMessage();
        ADD_FAILURE() << "unexpected dialog: " << what.utf8_str().data();
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

// A button click delivered to the button itself, where the dialog's own handlers are bound; sent to the
// dialog instead, it would reach only the toolkit's default handling.
inline void Click(wxDialog& dialog, wxWindowID id)
{
    auto* button = dynamic_cast<wxButton*>(dialog.FindWindow(id));
    ASSERT_NE(button, nullptr) << "no button " << id;
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

// Keeps a parameter out of template argument deduction, so that a lambda converts to the std::function.
template <typename T> struct NonDeduced
{
    using Type = T;
};

// Shows the dialog modally for real (so the toolkit runs its transfers) and runs driver inside its modal
// loop; a dialog the driver leaves open is ended with wxID_ABORT so that a broken test fails instead of
// hanging.
template <typename Dialog>
int RunModal(Dialog& dialog, const std::function<void(typename NonDeduced<Dialog>::Type&)>& driver)
{
    wxTimer watchdog;
    watchdog.Bind(wxEVT_TIMER,
                  [&dialog](wxTimerEvent&)
                  {
                      if (dialog.IsModal())
                          dialog.EndModal(wxID_ABORT);
                  });
    watchdog.StartOnce(10000);
    dialog.CallAfter([&dialog, &driver] { driver(dialog); });
    const RealDialog real(&dialog);
    const int result = dialog.ShowModal();
    watchdog.Stop();
    return result;
}

} // namespace testing_support
