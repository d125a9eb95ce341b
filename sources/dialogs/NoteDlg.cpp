/*
 * Edits one multi-line text held in m_note. The caller sets m_note and shows the dialog; the
 * toolkit's transfer calls copy it into the text field and, on OK, back out, so the caller reads
 * m_note afterwards.
 */
#include "dialogs/NoteDlg.h"

#include "commands/CommandIds.h"

#include <wx/sizer.h>
#include <wx/textctrl.h>

NoteDlg::NoteDlg(wxWindow* parent, wxWindowID)
{
    m_note.clear();
    // Controls need a window to live in: without one the dialog stays empty and its transfers report false.
    if (wxDialog::Create(parent, ID_NOTEDLG, "Add an explanation note", wxDefaultPosition, wxDefaultSize,
                         DialogLayout::Style, DialogLayout::WindowName))
        CreateControls();
}

NoteDlg::~NoteDlg()
{
    delete m_noteCtrl;
}

void NoteDlg::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_noteCtrl =
        new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(400, 100), wxTE_MULTILINE);
    // Proportion 0 keeps the field at its 400 by 100 size instead of letting the vertical sizer
    // stretch it.
    top->Add(m_noteCtrl, 0, wxALL, 5);
    DialogLayout::AddSeparator(this, top, 5);
    const DialogLayout::OkCancel buttons = DialogLayout::MakeOkCancel(this);
    top->Add(buttons.sizer, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
    SetSizerAndFit(top);
}

bool NoteDlg::TransferDataToWindow()
{
    if (!m_noteCtrl)
        return false;
    m_noteCtrl->SetValue(m_note);
    return true;
}

bool NoteDlg::TransferDataFromWindow()
{
    if (!m_noteCtrl)
        return false;
    m_note = m_noteCtrl->GetValue();
    return true;
}

void NoteDlg::OnOK(wxCommandEvent&)
{
    // The field is read before the dialog ends because this handler stands in for the toolkit's OK
    // handling, which would otherwise make this transfer.
    TransferDataFromWindow();
    DialogLayout::EndConfirmed(*this);
}
