// The modal dialog that asks how many shapes of each kind a new model starts with.
#pragma once

#include "dialogs/DialogLayout.h"

#include <wx/dialog.h>
#include <wx/string.h>

class wxSpinCtrl;

// Holds only its five counters, each 0 to 100; OK and Cancel are the toolkit's own. After OK the caller
// reads the counts through Count.
class AddShapesDlg : public wxDialog
{
public:
    AddShapesDlg(wxWindow* parent, wxWindowID id, const wxString& caption,
                 const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                 long style = DialogLayout::Style);
    ~AddShapesDlg() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                const wxSize& size, long style);
    void CreateControls();

    // The counter of a ShapeChoice kind (1 hexagon .. 5 circle), null for any other code.
    wxSpinCtrl* SpinFor(int choice) const;
    // The count asked for a kind: the counter's text as the user left it, brought into 0..100, since a number
    // typed but not yet committed is what the user sees; 0 for an unknown kind.
    int Count(int choice) const;

    wxSpinCtrl* m_rectangleSpin = nullptr;
    wxSpinCtrl* m_flatHexagonSpin = nullptr;
    wxSpinCtrl* m_hexagonSpin = nullptr;
    wxSpinCtrl* m_roundedRectSpin = nullptr;
    wxSpinCtrl* m_circleSpin = nullptr;
};
