/*
 * Asks for the title of a new cluster in one text field. GetTitle reads that field directly by its
 * identifier, and m_title is only ever emptied here.
 */
#include "dialogs/ClusterTitleDlg.h"

#include "commands/CommandIds.h"
#include "dialogs/DialogLayout.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

ClusterTitleDlg::ClusterTitleDlg(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                                 const wxSize& size, long style)
{
    m_title.clear();
    Create(parent, id, caption, pos, size, style);
}

bool ClusterTitleDlg::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                             const wxSize& size, long style)
{
    if (!wxDialog::Create(parent, id, caption, pos, size, style, DialogLayout::WindowName))
        return false;
    CreateControls();
    DialogLayout::FitAndCentre(*this);
    return true;
}

void ClusterTitleDlg::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    // The sizer is set before any control is made, so FitAndCentre in Create finds it and does not
    // stop at its sizer test.
    SetSizer(top);

    auto* inner = new wxBoxSizer(wxVERTICAL);
    top->Add(inner, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    inner->Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    auto* prompt = new wxStaticText(this, wxID_STATIC,
                                    "Please, Enter a MEANINGFUL TITLE for this newly created cluster");
    inner->Add(prompt, 0, wxALL, 5);

    // ID_CLUSTERTITLE is how GetTitle finds this field again; no member keeps it.
    auto* field = new wxTextCtrl(this, ID_CLUSTERTITLE, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                 wxDefaultValidator, "text");
    inner->Add(field, 0, wxALL | wxEXPAND, 5);

    DialogLayout::AddSeparator(this, inner);

    // No default button: the toolkit's own OK and Cancel handling ends the dialog.
    const DialogLayout::OkCancel buttons = DialogLayout::MakeOkCancel(this);
    top->Add(buttons.sizer, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
}

wxString ClusterTitleDlg::GetTitle()
{
    // FindWindow searches the dialog's children by identifier; if nothing with that identifier is
    // a text control, the answer is an empty string.
    const auto* field = dynamic_cast<wxTextCtrl*>(FindWindow(ID_CLUSTERTITLE));
    return field ? field->GetValue() : wxString();
}

void ClusterTitleDlg::ClearTitle()
{
    // The field's text is not touched.
    m_title.clear();
}
