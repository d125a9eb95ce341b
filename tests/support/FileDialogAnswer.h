// Answers a save dialog inside wxTEST_DIALOG after checking how the program set it up: with a path (OK) or,
// given an empty path, with Cancel.
#pragma once

#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/testing.h>

#include <utility>

namespace testing_support
{

class SaveDialogAnswer : public wxExpectModalBase<wxFileDialog, SaveDialogAnswer>
{
public:
    SaveDialogAnswer(wxString message, wxString wildcard, wxString path)
        : m_message(std::move(message)), m_wildcard(std::move(wildcard)), m_path(std::move(path))
    {
    }

    // The folder the dialog must start in; unset, it is not checked.
    SaveDialogAnswer InFolder(const wxString& folder) const
    {
        SaveDialogAnswer copy(*this);
        copy.m_folder = folder;
        copy.m_checkFolder = true;
        return copy;
    }

protected:
    int OnInvoked(wxFileDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetMessage(), m_message);
        EXPECT_EQ(dialog->GetWildcard(), m_wildcard);
        EXPECT_EQ(dialog->GetName(), "filedlg");
        EXPECT_TRUE(dialog->HasFlag(wxFD_SAVE));
        EXPECT_TRUE(dialog->HasFlag(wxFD_OVERWRITE_PROMPT));
        if (m_checkFolder)
        {
            EXPECT_EQ(dialog->GetDirectory(), m_folder);
        }
        if (m_path.empty())
            return wxID_CANCEL;
        dialog->SetPath(m_path);
        return wxID_OK;
    }

private:
    wxString m_message;
    wxString m_wildcard;
    wxString m_path;
    wxString m_folder;
    bool m_checkFolder = false;
};

} // namespace testing_support
