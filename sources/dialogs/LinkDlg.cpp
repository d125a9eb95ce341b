/*
 * Lets the user link to either a local file or a web address. Two radio buttons choose the mode
 * and show either the file picker or the address field. TransferDataToWindow puts m_mode,
 * m_fileName and m_url into the controls, and TransferDataFromWindow reads them back, with m_mode
 * 1 for a file and 2 for a web site.
 */
#include "dialogs/LinkDlg.h"

#include "commands/CommandIds.h"

#include <wx/filepicker.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

LinkDlg::LinkDlg(wxWindow* parent, wxWindowID)
{
    m_mode = 0;
    m_fileName.clear();
    m_url.clear();
    // The id argument is not used; the dialog always takes ID_LINKDLG.
    Create(parent, ID_LINKDLG, "Link to a local file or an external web site", wxDefaultPosition,
           wxDefaultSize, DialogLayout::Style);
    // Init runs after Create so the address field exists to be hidden; it also resets the fields
    // and sets file mode, replacing the values assigned above.
    Init();
}

LinkDlg::~LinkDlg()
{
    delete m_filePicker;
    delete m_fileRadio;
    delete m_webRadio;
    delete m_urlCtrl;
}

bool LinkDlg::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                     const wxSize& size, long style)
{
    if (!wxDialog::Create(parent, id, caption, pos, size, style, DialogLayout::WindowName))
        return false;

    // wxRB_GROUP starts a group, so the web button made after it joins the same group and only one
    // of the two can be on.
    m_fileRadio = new wxRadioButton(this, wxID_ANY, "Link to a local file", wxDefaultPosition, wxDefaultSize,
                                    wxRB_GROUP);
    m_webRadio = new wxRadioButton(this, wxID_ANY, "Link to a web site");
    m_urlCtrl = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(400, -1));
    // The picker lets the user choose only an existing file to open, and its text field shows the
    // path.
    m_filePicker =
        new wxFilePickerCtrl(this, ID_FILEPICKER, wxEmptyString, "Select a file", "*.*", wxDefaultPosition,
                             wxSize(400, -1), wxFLP_USE_TEXTCTRL | wxFLP_OPEN | wxFLP_FILE_MUST_EXIST);

    m_fileRadio->Bind(wxEVT_RADIOBUTTON, &LinkDlg::OnRadioFile, this);
    m_webRadio->Bind(wxEVT_RADIOBUTTON, &LinkDlg::OnRadioWeb, this);

    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* radios = new wxBoxSizer(wxHORIZONTAL);
    radios->Add(m_fileRadio, 0, wxALL, 5);
    radios->Add(m_webRadio, 0, wxALL, 5);
    top->Add(radios, 0, wxALL | wxALIGN_CENTER, 10);

    auto* fields = new wxBoxSizer(wxVERTICAL);
    fields->Add(m_urlCtrl, 0, wxALL | wxEXPAND, 10);
    fields->Add(m_filePicker, 1, wxALL | wxEXPAND, 10);
    top->Add(fields, 0, wxALL | wxALIGN_CENTER, 10);

    DialogLayout::AddSeparator(this, top, 5);
    const DialogLayout::OkCancel buttons = DialogLayout::MakeOkCancel(this);
    top->Add(buttons.sizer, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);

    SetSizer(top);
    DialogLayout::FitAndCentre(*this);
    return true;
}

void LinkDlg::Init()
{
    m_fileName.clear();
    m_url.clear();
    m_mode = 1;
    // Hidden without a new layout: the dialog keeps the size it was fitted to with both fields.
    if (m_urlCtrl)
        m_urlCtrl->Show(false);
}

void LinkDlg::SetFileName(const wxString& text)
{
    m_fileName = text;
}

void LinkDlg::SetURL(const wxString& text)
{
    m_url = text;
}

bool LinkDlg::TransferDataToWindow()
{
    if (m_fileRadio && m_webRadio)
    {
        // Any other mode leaves both radios as they were.
        if (m_mode == 1)
            m_fileRadio->SetValue(true);
        else if (m_mode == 2)
            m_webRadio->SetValue(true);
    }
    if (m_urlCtrl)
        m_urlCtrl->SetValue(m_url);
    if (m_filePicker)
        m_filePicker->SetPath(m_fileName);
    return true;
}

bool LinkDlg::TransferDataFromWindow()
{
    if (m_urlCtrl)
        m_url = m_urlCtrl->GetValue();
    if (m_filePicker)
        m_fileName = m_filePicker->GetPath();
    // With neither radio on, m_mode keeps its previous value.
    if (m_fileRadio && m_fileRadio->GetValue())
        m_mode = 1;
    else if (m_webRadio && m_webRadio->GetValue())
        m_mode = 2;
    return true;
}

void LinkDlg::OnRadioFile(wxCommandEvent&)
{
    if (m_urlCtrl)
        m_urlCtrl->Show(false);
    if (m_filePicker)
        m_filePicker->Show(true);
    // Layout reflows the sizer after one field is hidden and the other shown.
    Layout();
}

void LinkDlg::OnRadioWeb(wxCommandEvent&)
{
    if (m_urlCtrl)
        m_urlCtrl->Show(true);
    if (m_filePicker)
        m_filePicker->Show(false);
    Layout();
}

void LinkDlg::OnOK(wxCommandEvent&)
{
    // The controls are read back before the dialog ends, so the owner finds the chosen path and
    // address in the members.
    TransferDataFromWindow();
    DialogLayout::EndConfirmed(*this);
}
