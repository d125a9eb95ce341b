/*
 * Shows the five shape kinds as radio buttons over pictures, built by ShapeKindGrid, with Ok and
 * Cancel. Pressing Ok stores the chosen kind in m_shapeChoice and ends the dialog.
 */
#include "dialogs/ChooseShapeDlg.h"

#include <wx/button.h>
#include <wx/sizer.h>

ChooseShapeDlg::ChooseShapeDlg(wxWindow* parent)
{
    // Set before Create, so a Cancel leaves it 0.
    m_shapeChoice = 0;
    Create(parent, wxID_ANY, "Choose a shapes :", wxDefaultPosition, wxDefaultSize, DialogLayout::Style);
}

bool ChooseShapeDlg::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                            const wxSize& size, long style)
{
    if (!wxDialog::Create(parent, id, caption, pos, size, style, DialogLayout::WindowName))
        return false;
    CreateControls();
    DialogLayout::FitAndCentre(*this);
    return true;
}

void ChooseShapeDlg::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    DialogLayout::AddSeparator(this, top);

    wxStaticBoxSizer* box = DialogLayout::MakeBox(this, wxHORIZONTAL, "SECOND : Choose a shape :");
    wxFlexGridSizer* grid = ShapeKindGrid::BuildRadios(this, m_kindRadios);
    box->Add(grid, 1, wxEXPAND | wxALL, 10);
    top->Add(box, 1, wxEXPAND | wxALL, 10);

    DialogLayout::AddSeparator(this, top);

    const DialogLayout::OkCancel buttons = DialogLayout::MakeOkCancel(this, "Ok", "Cancel");
    // Bound on the button itself, so the kind is read from the radios before the dialog ends.
    buttons.ok->Bind(wxEVT_BUTTON, &ChooseShapeDlg::OnOK, this);
    top->Add(buttons.sizer, 0, wxALIGN_CENTER | wxALL, 10);

    SetSizerAndFit(top);
}

void ChooseShapeDlg::UpdateChosenKind()
{
    // The current value is passed in as what is kept when no radio is on.
    m_shapeChoice = ShapeKindGrid::ChosenKind(m_kindRadios, m_shapeChoice);
}

void ChooseShapeDlg::OnOK(wxCommandEvent&)
{
    UpdateChosenKind();
    DialogLayout::EndConfirmed(*this);
}
