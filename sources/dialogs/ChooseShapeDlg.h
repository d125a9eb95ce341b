// Asks which kind of shape the lines of an imported text file become: five pictures, each over a radio
// button, and Ok / Cancel.
#pragma once

#include "dialogs/DialogLayout.h"
#include "dialogs/ShapeKindGrid.h"

#include <wx/dialog.h>

class ChooseShapeDlg : public wxDialog
{
public:
    explicit ChooseShapeDlg(wxWindow* parent);

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                const wxSize& size, long style);
    void CreateControls();

    // Takes the kind from the radio buttons (the last one switched on wins); with none on the kind stays.
    void UpdateChosenKind();
    void OnOK(wxCommandEvent& event);

    // One radio button per ShapeChoice, in code order: hexagon, flat hexagon, rectangle, rounded rectangle,
    // circle.
    ShapeKindGrid::Radios m_kindRadios{};
    // The chosen ShapeChoice; 0 until Ok is pressed.
    int m_shapeChoice = 0;
};
