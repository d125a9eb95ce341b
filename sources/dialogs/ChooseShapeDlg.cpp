#include "dialogs/ChooseShapeDlg.h"

#include "dialogs/ShapeKindGrid.h"
#include "shapes/ShapeChoice.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>

ChooseShapeDlg::ChooseShapeDlg(wxWindow* parent)
{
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
    std::array<wxWindow*, ShapeKindGrid::KindCount> radios{};
    wxFlexGridSizer* grid = ShapeKindGrid::Build(
        this,
        [this](int) -> wxWindow*
        {
            return new wxRadioButton(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                     wxDefaultValidator, "radioButton");
        },
        radios);
    for (size_t index = 0; index < m_kindRadios.size(); ++index)
        m_kindRadios[index] = static_cast<wxRadioButton*>(radios[index]);
    // No radio carries wxRB_GROUP: the five are the dialog's only radio buttons and form one group.
    m_kindRadios[0]->SetValue(true);
    box->Add(grid, 1, wxEXPAND | wxALL, 10);
    top->Add(box, 1, wxEXPAND | wxALL, 10);

    DialogLayout::AddSeparator(this, top);

    const DialogLayout::OkCancel buttons = DialogLayout::MakeOkCancel(this, "Ok", "Cancel");
    buttons.ok->Bind(wxEVT_BUTTON, &ChooseShapeDlg::OnOK, this);
    top->Add(buttons.sizer, 0, wxALIGN_CENTER | wxALL, 10);

    SetSizerAndFit(top);
}

void ChooseShapeDlg::UpdateChosenKind()
{
    for (size_t index = 0; index < m_kindRadios.size(); ++index)
        if (m_kindRadios[index] && m_kindRadios[index]->GetValue())
            m_shapeChoice = CHOICE_HEXAGON + int(index);
}

void ChooseShapeDlg::OnOK(wxCommandEvent&)
{
    UpdateChosenKind();
    DialogLayout::EndConfirmed(*this);
}
