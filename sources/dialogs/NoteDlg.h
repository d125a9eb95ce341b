// The dialog in which an element's explanation note is written.
#pragma once

#include "dialogs/DialogLayout.h"

#include <wx/dialog.h>
#include <wx/string.h>

class wxTextCtrl;

class NoteDlg : public wxDialog
{
public:
    // The identifier argument is not used: the dialog always carries its own. The dialog is not centred; its
    // caller places it.
    NoteDlg(wxWindow* parent, wxWindowID id);
    ~NoteDlg() override;

    void CreateControls();
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;
    // Kept for a caller that ends the dialog itself; the toolkit's own OK handling serves the button.
    void OnOK(wxCommandEvent& event);

    wxString m_note;
    wxTextCtrl* m_noteCtrl = nullptr;
};
