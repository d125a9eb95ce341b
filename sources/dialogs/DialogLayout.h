// What the program's dialogs share: their frame, the end of their own OK handlers, the "label + control",
// boxed-control, separator and OK/Cancel pieces of their layouts, and the bounds applied to what their
// controls show and give back.
#pragma once

#include <wx/colour.h>
#include <wx/defs.h>
#include <wx/sizer.h>
#include <wx/string.h>
#include <wx/toplevel.h>

class wxButton;
class wxDialog;
class wxSpinCtrl;
class wxStaticLine;
class wxStaticText;
class wxStdDialogButtonSizer;
class wxWindow;

class DialogLayout
{
public:
    // A caption and a system menu but no close box: a dialog is left only through its own buttons.
    static constexpr long Style = wxCAPTION | wxSYSTEM_MENU | wxRESIZE_BORDER;
    static const wxString WindowName;

    // The end of Create, once the controls and the dialog's sizer exist: fits the dialog to the sizer, takes
    // the sizer's size hints and centres the dialog on its parent.
    static void FitAndCentre(wxDialog& dialog);

    // The end of an own OK handler. A modal dialog ends with wxID_OK; a dialog shown without a modal loop
    // takes wxID_OK as its return code and hides, so its owner still finds the answer.
    static void EndConfirmed(wxDialog& dialog);

    // A static text child of parent.
    static wxStaticText* MakeLabel(wxWindow* parent, const wxString& text, long style = 0);

    // "label + control": puts the two side by side into sizer, each with its own placement.
    static void AddLabelled(wxSizer* sizer, wxWindow* label, const wxSizerFlags& labelFlags,
                            wxWindow* control, const wxSizerFlags& controlFlags);
    // "label + control" in a horizontal row of their own, both placed with flags.
    static wxBoxSizer* LabelledRow(wxWindow* label, wxWindow* control, const wxSizerFlags& flags);

    // A static box labelled label, made before its contents so that it lies beneath them.
    static wxStaticBoxSizer* MakeBox(wxWindow* parent, int orient, const wxString& label);

    // A horizontal line across sizer.
    static wxStaticLine* AddSeparator(wxWindow* parent, wxSizer* sizer, int border = 5);

    struct OkCancel
    {
        wxStdDialogButtonSizer* sizer;
        wxButton* ok;
        wxButton* cancel;
    };
    // The OK (wxID_OK) and Cancel (wxID_CANCEL) buttons, in that order, in a realized button sizer. The
    // sizer names no default button, so Enter in a text field never confirms the dialog by itself.
    static OkCancel MakeOkCancel(wxWindow* parent, const wxString& okLabel = "OK",
                                 const wxString& cancelLabel = "Cancel");

    // A colour a picker can show: pickers take only valid colours, so an unset one becomes fallback.
    static wxColour PickerColour(const wxColour& colour, const wxColour& fallback);

    // value brought into the spin control's range.
    static int ClampToRange(const wxSpinCtrl& spin, int value);
    // Shows value, or the nearest end of the range for a value outside it.
    static void SetClamped(wxSpinCtrl& spin, int value);
    // The spin control's text read as a decimal integer (leading blanks skipped, reading stops at the first
    // character that is not a digit, no number at all reads as 0) and brought into the control's range. The
    // text is what the user typed and may not have been committed to the control's value yet.
    static int ReadText(const wxSpinCtrl& spin);
};
