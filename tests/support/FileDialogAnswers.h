// Answers for file dialogs shown modally: checks what the dialog asks (message, folder, wildcard, kind,
// window name) and answers with a path, or cancels.
#pragma once

#include "app/FileChoice.h"

#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/testing.h>

namespace testing_support
{

struct FileDialogShape
{
    wxString message;
    wxString folder;
    wxString wildcard;
    long style;
};

class ExpectFileDialog : public wxExpectModalBase<wxFileDialog, ExpectFileDialog>
{
public:
    // Answers with path and wxID_OK; an empty path cancels the dialog.
    ExpectFileDialog(const FileDialogShape& shape, const wxString& path) : m_shape(shape), m_path(path) {}

protected:
    int OnInvoked(wxFileDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetMessage(), m_shape.message);
        EXPECT_EQ(dialog->GetWildcard(), m_shape.wildcard);
        const long kinds = wxFD_OPEN | wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_FILE_MUST_EXIST;
        EXPECT_EQ(dialog->GetWindowStyle() & kinds, m_shape.style) << m_shape.message.utf8_str().data();
        if (!m_shape.folder.empty())
        {
            EXPECT_EQ(dialog->GetDirectory(), m_shape.folder) << m_shape.message.utf8_str().data();
        }
        if (m_path.empty())
            return wxID_CANCEL;
        FileChoice::RecordAnswer(dialog, m_path);
        return wxID_OK;
    }

private:
    FileDialogShape m_shape;
    wxString m_path;
};

} // namespace testing_support
