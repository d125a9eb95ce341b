/*
 * Gathers the layout and closing steps the dialogs share, all as static helpers. Each dialog
 * builds its controls with MakeBox, AddSeparator, AddLabelled and MakeOkCancel. It ends Create
 * with FitAndCentre once its sizer is set, and ends its own OK handler with EndConfirmed. The spin
 * helpers keep shown and read values within a control's minimum and maximum.
 */
#include "dialogs/DialogLayout.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cstdlib>

const wxString DialogLayout::WindowName = "dialog";

void DialogLayout::FitAndCentre(wxDialog& dialog)
{
    wxSizer* sizer = dialog.GetSizer();
    // Without a sizer, wxCHECK_RET reports the problem and returns, leaving the dialog unfitted
    // and uncentred.
    wxCHECK_RET(sizer, "the dialog's controls are laid out by its sizer");
    sizer->Fit(&dialog);
    // Fit sizes the dialog to the sizer; SetSizeHints then makes that size the minimum, so the
    // resize border cannot shrink the dialog below its controls.
    sizer->SetSizeHints(&dialog);
    dialog.Centre(wxBOTH);
}

void DialogLayout::EndConfirmed(wxDialog& dialog)
{
    // EndModal may only be called inside a modal loop, hence the two branches.
    if (dialog.IsModal())
    {
        dialog.EndModal(wxID_OK);
        return;
    }
    dialog.SetReturnCode(wxID_OK);
    dialog.Show(false);
}

wxStaticText* DialogLayout::MakeLabel(wxWindow* parent, const wxString& text, long style)
{
    return new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, style);
}

void DialogLayout::AddLabelled(wxSizer* sizer, wxWindow* label, const wxSizerFlags& labelFlags,
                               wxWindow* control, const wxSizerFlags& controlFlags)
{
    wxCHECK_RET(sizer && label && control, "a labelled control needs its sizer, label and control");
    sizer->Add(label, labelFlags);
    sizer->Add(control, controlFlags);
}

wxBoxSizer* DialogLayout::LabelledRow(wxWindow* label, wxWindow* control, const wxSizerFlags& flags)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    AddLabelled(row, label, flags, control, flags);
    return row;
}

wxStaticBoxSizer* DialogLayout::MakeBox(wxWindow* parent, int orient, const wxString& label)
{
    return new wxStaticBoxSizer(new wxStaticBox(parent, wxID_ANY, label), orient);
}

wxStaticLine* DialogLayout::AddSeparator(wxWindow* parent, wxSizer* sizer, int border)
{
    auto* line = new wxStaticLine(parent, wxID_STATIC, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL);
    sizer->Add(line, wxSizerFlags().Border(wxALL, border).Expand());
    return line;
}

DialogLayout::OkCancel DialogLayout::MakeOkCancel(wxWindow* parent, const wxString& okLabel,
                                                  const wxString& cancelLabel)
{
    OkCancel buttons;
    buttons.sizer = new wxStdDialogButtonSizer;
    buttons.ok = new wxButton(parent, wxID_OK, okLabel);
    buttons.cancel = new wxButton(parent, wxID_CANCEL, cancelLabel);
    // Realize places the two buttons in the platform's usual order, which can differ from the
    // order they were added.
    buttons.sizer->AddButton(buttons.ok);
    buttons.sizer->AddButton(buttons.cancel);
    buttons.sizer->Realize();
    return buttons;
}

wxColour DialogLayout::PickerColour(const wxColour& colour, const wxColour& fallback)
{
    return colour.IsOk() ? colour : fallback;
}

int DialogLayout::ClampToRange(const wxSpinCtrl& spin, int value)
{
    // std::clamp needs GetMin not to be above GetMax.
    return std::clamp(value, spin.GetMin(), spin.GetMax());
}

void DialogLayout::SetClamped(wxSpinCtrl& spin, int value)
{
    spin.SetValue(ClampToRange(spin, value));
}

int DialogLayout::ReadText(const wxSpinCtrl& spin)
{
    // The converted text lives in the string's own buffer, so the string must outlive the read.
    const wxString typed = spin.GetTextValue();
    const wxScopedCharBuffer text = typed.utf8_str();
    // strtol saturates at LONG_MIN/LONG_MAX, which the clamp below brings into range like any other value.
    const long value = std::strtol(text.data(), nullptr, 10);
    // Clamped while still a long, so a saturated or large value is in range before being narrowed
    // to int; with a range of 0..100, "  42abc" gives 42 and "-5" gives 0.
    const long clamped = std::clamp(value, long(spin.GetMin()), long(spin.GetMax()));
    return int(clamped);
}
