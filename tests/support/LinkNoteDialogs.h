// Answers for the link and note dialogs and for message boxes, for use inside wxTEST_DIALOG. The dialog is
// never really shown, so an answer first runs the transfer the toolkit runs when a modal dialog starts, then
// fills the controls and presses the dialog's own OK or Cancel button.
#pragma once

#include "dialogs/LinkDlg.h"
#include "dialogs/NoteDlg.h"

#include <gtest/gtest.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include <functional>
#include <utility>

namespace dialog_answers
{

// Delivers a button click to the button itself, as a real click would.
inline void Press(wxDialog& dialog, wxWindowID id)
{
    wxWindow* button = dialog.FindWindow(id);
    EXPECT_NE(button, nullptr) << "no button " << id;
    if (!button)
        return;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

template <typename Dialog, typename Self> class Answer : public wxExpectModalBase<Dialog, Self>
{
public:
    explicit Answer(std::function<void(Dialog&)> fill, int button = wxID_OK)
        : m_fill(std::move(fill)), m_button(button)
    {
    }

protected:
    int OnInvoked(Dialog* dialog) const override
    {
        EXPECT_TRUE(dialog->TransferDataToWindow());
        if (m_fill)
            m_fill(*dialog);
        Press(*dialog, m_button);
        return m_button;
    }

private:
    std::function<void(Dialog&)> m_fill;
    int m_button;
};

class LinkAnswer : public Answer<LinkDlg, LinkAnswer>
{
public:
    using Answer::Answer;
};

class NoteAnswer : public Answer<NoteDlg, NoteAnswer>
{
public:
    using Answer::Answer;
};

// A message box with exactly this message and caption, answered with answer.
class MessageAnswer : public wxExpectModalBase<wxMessageDialog, MessageAnswer>
{
public:
    MessageAnswer(wxString message, wxString caption, int answer = wxID_OK)
        : m_message(std::move(message)), m_caption(std::move(caption)), m_answer(answer)
    {
    }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetMessage().utf8_string(), m_message.utf8_string());
        EXPECT_EQ(dialog->GetCaption().utf8_string(), m_caption.utf8_string());
        return m_answer;
    }

private:
    wxString m_message;
    wxString m_caption;
    int m_answer;
};

} // namespace dialog_answers

// Runs code and fails the test if it shows any modal dialog at all.
#define EXPECT_NO_DIALOG(code)                                                                               \
    {                                                                                                        \
        wxTestingModalHook noDialogHook(__FILE__, __LINE__, __func__);                                       \
        code;                                                                                                \
        noDialogHook.CheckUnmetExpectations();                                                               \
    }
