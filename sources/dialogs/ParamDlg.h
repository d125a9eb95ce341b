// The modal dialog "Default parameters": the colours, cluster shape and font sizes that new elements take.
#pragma once

#include "shapes/ClusterStyle.h"

#include <wx/colour.h>
#include <wx/dialog.h>
#include <wx/string.h>

class wxColourPickerCtrl;
class wxRadioButton;
class wxSpinCtrl;

// Stores nothing itself. The caller sets the colour members and m_clusterShape and the spin controls' values,
// calls UpdateControls and shows the dialog; after OK it reads the colour members, m_clusterShape and the
// spin controls' texts.
class ParamDlg : public wxDialog
{
public:
    explicit ParamDlg(wxWindow* parent);
    ~ParamDlg() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                const wxSize& size, long style);
    void CreateControls();
    // Shows the four colours in their pickers and checks the radio button of m_clusterShape (2, 3 or 4; any
    // other code leaves the radio buttons as they are).
    void UpdateControls();
    void OnOK(wxCommandEvent& event);
    void OnClusterShapeRadio(wxCommandEvent& event);

    // Unset colours are shown as black.
    wxColour m_shapeFillColor;
    wxColour m_clusterFillColor;
    wxColour m_textColor;
    wxColour m_lineColor;
    // A ClusterStyle.
    int m_clusterShape = CLUSTER_ROUNDEDRECT;
    wxColourPickerCtrl* m_shapeColourPicker = nullptr;
    wxColourPickerCtrl* m_clusterColourPicker = nullptr;
    wxColourPickerCtrl* m_textColourPicker = nullptr;
    wxColourPickerCtrl* m_lineColourPicker = nullptr;
    wxRadioButton* m_rectangleRadio = nullptr;
    wxRadioButton* m_roundedRectRadio = nullptr;
    wxRadioButton* m_ellipseRadio = nullptr;
    // All four carry the id ID_SPINCTRL: tell them apart by these pointers.
    wxSpinCtrl* m_shapeFontSizeCtrl = nullptr;
    wxSpinCtrl* m_clusterFontSizeCtrl = nullptr;
    wxSpinCtrl* m_titleFontSizeCtrl = nullptr;
    wxSpinCtrl* m_numberFontSizeCtrl = nullptr;
};
