/*
 * Builds the dialog that asks how many shapes of each kind a new model gets, and reads those
 * counts back. Create makes the window and then CreateControls, which lets ShapeKindGrid lay out
 * one spin counter per kind and keeps each counter in its own member. SpinFor maps a ShapeChoice
 * code back to that member, and Count reads the counter's typed text through
 * DialogLayout::ReadText.
 */
#include "dialogs/AddShapesDlg.h"

#include "commands/CommandIds.h"
#include "dialogs/ShapeKindGrid.h"
#include "shapes/ShapeChoice.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>

namespace
{

// The counters' identifiers, by ShapeChoice; the column order and the identifiers' order differ.
int SpinId(int choice)
{
    // Every code other than the four named ones, circle included, gets ID_SPINCTRL4.
    switch (choice)
    {
    case CHOICE_HEXAGON:
        return ID_SPINCTRL;
    case CHOICE_FLATHEXAGON:
        return ID_SPINCTRL1;
    case CHOICE_RECTANGLE:
        return ID_SPINCTRL2;
    case CHOICE_ROUNDEDRECT:
        return ID_SPINCTRL3;
    default:
        return ID_SPINCTRL4;
    }
}

} // namespace

AddShapesDlg::AddShapesDlg(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                           const wxSize& size, long style)
{
    Create(parent, id, caption, pos, size, style);
}

AddShapesDlg::~AddShapesDlg() = default;

bool AddShapesDlg::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                          const wxSize& size, long style)
{
    // When the toolkit window cannot be made, no control is created and the members stay null, so
    // SpinFor gives null and Count gives 0.
    if (!wxDialog::Create(parent, id, caption, pos, size, style, DialogLayout::WindowName))
        return false;
    CreateControls();
    DialogLayout::FitAndCentre(*this);
    return true;
}

void AddShapesDlg::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);

    wxStaticBoxSizer* box = DialogLayout::MakeBox(this, wxHORIZONTAL, "Choose the shapes :");
    std::array<wxWindow*, ShapeKindGrid::KindCount> spins{};
    wxFlexGridSizer* grid = ShapeKindGrid::Build(
        this,
        [this](int choice) -> wxWindow*
        {
            // Each counter runs 0 to 100 and starts at 0; Count later clamps typed text into that
            // same range.
            return new wxSpinCtrl(this, SpinId(choice), wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                  wxSP_ARROW_KEYS, 0, 100, 0, "wxSpinCtrl");
        },
        spins);
    // The grid's array is indexed by code minus one, since codes start at 1: CHOICE_CIRCLE, code
    // 5, is spins[4].
    m_hexagonSpin = static_cast<wxSpinCtrl*>(spins[CHOICE_HEXAGON - 1]);
    m_flatHexagonSpin = static_cast<wxSpinCtrl*>(spins[CHOICE_FLATHEXAGON - 1]);
    m_rectangleSpin = static_cast<wxSpinCtrl*>(spins[CHOICE_RECTANGLE - 1]);
    m_roundedRectSpin = static_cast<wxSpinCtrl*>(spins[CHOICE_ROUNDEDRECT - 1]);
    m_circleSpin = static_cast<wxSpinCtrl*>(spins[CHOICE_CIRCLE - 1]);
    box->Add(grid, 1, wxEXPAND | wxALL, 10);
    top->Add(box, 1, wxEXPAND | wxALL, 10);

    auto* explanation = new wxStaticText(
        this, wxID_ANY, "This will create a new Model allready filled with shapes:", wxDefaultPosition,
        wxDefaultSize, wxALIGN_CENTRE, "staticText");
    top->Add(explanation, 0, wxALIGN_CENTER | wxALL, 10);

    DialogLayout::AddSeparator(this, top, 5);

    // No default button: the toolkit's own OK and Cancel handling ends the dialog.
    const DialogLayout::OkCancel buttons = DialogLayout::MakeOkCancel(this);
    top->Add(buttons.sizer, 0, wxALIGN_CENTER | wxALL, 10);

    SetSizerAndFit(top);
}

wxSpinCtrl* AddShapesDlg::SpinFor(int choice) const
{
    switch (choice)
    {
    case CHOICE_HEXAGON:
        return m_hexagonSpin;
    case CHOICE_FLATHEXAGON:
        return m_flatHexagonSpin;
    case CHOICE_RECTANGLE:
        return m_rectangleSpin;
    case CHOICE_ROUNDEDRECT:
        return m_roundedRectSpin;
    case CHOICE_CIRCLE:
        return m_circleSpin;
    default:
        return nullptr;
    }
}

int AddShapesDlg::Count(int choice) const
{
    const wxSpinCtrl* spin = SpinFor(choice);
    // Reads the text rather than the committed value, so a typed "150" not yet confirmed gives
    // 100, and text with no number gives 0.
    return spin ? DialogLayout::ReadText(*spin) : 0;
}
