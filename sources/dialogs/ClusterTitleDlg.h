// A small modal dialog asking for the title of a newly created cluster: a prompt, one text field, OK and
// Cancel.
#pragma once

#include "dialogs/DialogLayout.h"

#include <wx/dialog.h>
#include <wx/string.h>

class ClusterTitleDlg : public wxDialog
{
public:
    ClusterTitleDlg(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& caption = "Cluster Title",
                    const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                    long style = DialogLayout::Style);

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                const wxSize& size, long style);
    void CreateControls();

    // The text typed into the title field, read from the field itself. Not const, so that on a non-const
    // dialog it is chosen over the window's caption getter, which stays reachable (the using-declaration)
    // for const callers and for the toolkit calling through wxWindow.
    using wxDialog::GetTitle;
    wxString GetTitle();
    void ClearTitle();

    wxString m_title;
};
