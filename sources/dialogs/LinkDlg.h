// The dialog in which an element gets a link: a local file chosen with a file picker, or a web address.
#pragma once

#include "dialogs/DialogLayout.h"

#include <wx/dialog.h>
#include <wx/string.h>

class wxFilePickerCtrl;
class wxRadioButton;
class wxTextCtrl;

class LinkDlg : public wxDialog
{
public:
    // The identifier argument is not used: the dialog always carries its own.
    LinkDlg(wxWindow* parent, wxWindowID id);
    ~LinkDlg() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                const wxSize& size, long style);
    void Init();
    void SetFileName(const wxString& text);
    void SetURL(const wxString& text);

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    void OnRadioFile(wxCommandEvent& event);
    void OnRadioWeb(wxCommandEvent& event);
    // Kept for a caller that ends the dialog itself; the toolkit's own OK handling serves the button.
    void OnOK(wxCommandEvent& event);

    // 1 a local file, 2 a web site; 0 until Init.
    int m_mode = 0;
    wxRadioButton* m_fileRadio = nullptr;
    wxRadioButton* m_webRadio = nullptr;
    wxFilePickerCtrl* m_filePicker = nullptr;
    wxTextCtrl* m_urlCtrl = nullptr;
    wxString m_fileName;
    wxString m_url;
};
