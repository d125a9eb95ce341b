/*
 * Builds the "Default parameters" dialog: four colour pickers, three radio buttons for the cluster
 * shape and four font-size spin controls, laid out in framed rows. Construction creates the window
 * and controls, and UpdateControls then copies the colour members and m_clusterShape into them.
 * Clicking a shape radio button updates m_clusterShape at once through OnClusterShapeRadio. The OK
 * button's own handler copies the pickers and radio buttons back into the members. The spin
 * controls are only created here; their values are neither set nor read in this file.
 */
#include "dialogs/ParamDlg.h"

#include "commands/CommandIds.h"
#include "dialogs/DialogLayout.h"
#include "shapes/Cluster.h"

#include <wx/button.h>
#include <wx/clrpicker.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

namespace
{

wxColourPickerCtrl* MakeColourPicker(wxWindow* parent)
{
    // Every picker starts at black until UpdateControls gives it a colour.
    return new wxColourPickerCtrl(parent, wxID_ANY, *wxBLACK, wxDefaultPosition, wxDefaultSize, 0,
                                  wxDefaultValidator, "colourpicker");
}

// Font sizes run from 1 to 100, as the settings file keeps them: a size of 0 would be replaced by the
// default at the next start.
wxSpinCtrl* MakeFontSizeSpin(wxWindow* parent)
{
    return new wxSpinCtrl(parent, ID_SPINCTRL, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                          wxSP_ARROW_KEYS, 1, 100, 1);
}

wxRadioButton* MakeRadio(wxWindow* parent, const wxString& label)
{
    return new wxRadioButton(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0);
}

} // namespace

ParamDlg::ParamDlg(wxWindow* parent)
{
    // UpdateControls is called only when the window exists, since it needs the pickers that Create
    // makes.
    if (Create(parent, wxID_ANY, "Default parameters", wxDefaultPosition, wxDefaultSize, DialogLayout::Style))
        UpdateControls();
}

ParamDlg::~ParamDlg()
{
    // The handlers were bound with this as their object. Unbinding them here, before the base
    // destructor destroys the child radio buttons, keeps a late event from calling a member
    // function of an object that is already being destroyed. A null pointer means Create failed
    // before the buttons were made.
    for (wxRadioButton* radio : {m_rectangleRadio, m_roundedRectRadio, m_ellipseRadio})
    {
        if (radio)
            radio->Unbind(wxEVT_RADIOBUTTON, &ParamDlg::OnClusterShapeRadio, this);
    }
}

bool ParamDlg::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                      const wxSize& size, long style)
{
    // Controls need the native window, so a failed Create skips CreateControls and leaves every
    // control pointer null.
    if (!wxDialog::Create(parent, id, caption, pos, size, style, DialogLayout::WindowName))
        return false;
    CreateControls();
    DialogLayout::FitAndCentre(*this);
    return true;
}

void ParamDlg::CreateControls()
{
    const wxSizerFlags labelFlags = wxSizerFlags().CentreVertical();
    const wxSizerFlags pickerFlags = wxSizerFlags().Expand();
    const wxSizerFlags expanded5 = wxSizerFlags().Border(wxALL, 5).Expand();
    const wxSizerFlags radioFlags = wxSizerFlags().Border(wxTOP, 5).Centre();
    const wxSizerFlags sizeLabelFlags = wxSizerFlags().Border(wxALL, 5).CentreVertical();
    const wxSizerFlags spinFlags = wxSizerFlags().Border(wxALL, 10).Centre();

    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* colourRow = new wxBoxSizer(wxHORIZONTAL);
    top->Add(colourRow, expanded5);

    // Two columns with 10-pixel gaps, so each label sits beside its picker, one pair per row.
    auto* shapeAndCluster = new wxFlexGridSizer(2, 10, 10);
    // Proportion 1 for both grids makes the shape/cluster grid and the text/line grid share the
    // row's width equally.
    colourRow->Add(shapeAndCluster, wxSizerFlags(1).Border(wxALL, 10).Expand());
    wxStaticText* shapeLabel = DialogLayout::MakeLabel(this, "Default shape colour :");
    m_shapeColourPicker = MakeColourPicker(this);
    DialogLayout::AddLabelled(shapeAndCluster, shapeLabel, labelFlags, m_shapeColourPicker, pickerFlags);
    wxStaticText* clusterLabel = DialogLayout::MakeLabel(this, "Default cluster colour :");
    m_clusterColourPicker = MakeColourPicker(this);
    DialogLayout::AddLabelled(shapeAndCluster, clusterLabel, labelFlags, m_clusterColourPicker, pickerFlags);

    auto* textAndLine = new wxFlexGridSizer(2, 10, 10);
    colourRow->Add(textAndLine, wxSizerFlags(1).Border(wxALL, 10).Expand());
    wxStaticText* textLabel = DialogLayout::MakeLabel(this, "Default colour text :");
    m_textColourPicker = MakeColourPicker(this);
    DialogLayout::AddLabelled(textAndLine, textLabel, labelFlags, m_textColourPicker, pickerFlags);
    wxStaticText* lineLabel = DialogLayout::MakeLabel(this, "Default colour line :");
    m_lineColourPicker = MakeColourPicker(this);
    DialogLayout::AddLabelled(textAndLine, lineLabel, labelFlags, m_lineColourPicker, pickerFlags);

    DialogLayout::AddSeparator(this, top);

    // The labels are padded to the length of the longest so that the three buttons line up.
    wxStaticBoxSizer* shapeBox = DialogLayout::MakeBox(this, wxVERTICAL, "Default cluster shape :");
    m_rectangleRadio = MakeRadio(this, "Rectangle        ");
    m_roundedRectRadio = MakeRadio(this, "Rounded rectangle");
    m_ellipseRadio = MakeRadio(this, "Ellipse          ");
    // One loop adds and binds all three buttons. The shared handler tells them apart by the
    // event's source object, not by id, since all three are wxID_ANY.
    for (wxRadioButton* radio : {m_rectangleRadio, m_roundedRectRadio, m_ellipseRadio})
    {
        shapeBox->Add(radio, radioFlags);
        radio->Bind(wxEVT_RADIOBUTTON, &ParamDlg::OnClusterShapeRadio, this);
    }
    top->Add(shapeBox, expanded5);

    DialogLayout::AddSeparator(this, top);

    wxStaticBoxSizer* sizeBox = DialogLayout::MakeBox(this, wxHORIZONTAL, "Default font size :");
    sizeBox->AddSpacer(10);
    // Each entry pairs a label with the address of the member that must receive its spin control.
    // One loop can then create all four in this order, which is both their left-to-right order in
    // the box and their tab order.
    const struct
    {
        const char* label;
        wxSpinCtrl** spin;
    } sizes[] = {{"Shape : ", &m_shapeFontSizeCtrl},
                 {"Cluster : ", &m_clusterFontSizeCtrl},
                 {"Title : ", &m_titleFontSizeCtrl},
                 {"Numbers : ", &m_numberFontSizeCtrl}};
    for (const auto& size : sizes)
    {
        wxStaticText* label = DialogLayout::MakeLabel(this, size.label);
        *size.spin = MakeFontSizeSpin(this);
        DialogLayout::AddLabelled(sizeBox, label, sizeLabelFlags, *size.spin, spinFlags);
    }
    top->Add(sizeBox, expanded5);

    DialogLayout::AddSeparator(this, top);

    const DialogLayout::OkCancel buttons = DialogLayout::MakeOkCancel(this);
    // Bound on the button itself, so the dialog's default OK handling never runs.
    buttons.ok->Bind(wxEVT_BUTTON, &ParamDlg::OnOK, this);
    // SetDefault lets the Enter key press OK, which runs OnOK through the binding above.
    buttons.ok->SetDefault();
    top->Add(buttons.sizer, wxSizerFlags().Border(wxALL, 10).Centre());

    SetSizerAndFit(top);
}

void ParamDlg::UpdateControls()
{
    // This returns without touching anything when Create failed, because the pickers then do not
    // exist.
    wxCHECK_RET(m_shapeColourPicker && m_clusterColourPicker && m_textColourPicker && m_lineColourPicker,
                "the dialog's controls exist once it is created");
    // DialogLayout::PickerColour gets black as the fallback, so an unset member shows as black
    // rather than as an invalid colour.
    m_shapeColourPicker->SetColour(DialogLayout::PickerColour(m_shapeFillColor, *wxBLACK));
    m_clusterColourPicker->SetColour(DialogLayout::PickerColour(m_clusterFillColor, *wxBLACK));
    m_textColourPicker->SetColour(DialogLayout::PickerColour(m_textColor, *wxBLACK));
    m_lineColourPicker->SetColour(DialogLayout::PickerColour(m_lineColor, *wxBLACK));
    // The three tests are exclusive, so at most one button is switched on; an unrecognised code
    // falls through all of them.
    if (m_clusterShape == CLUSTER_RECTANGLE)
        m_rectangleRadio->SetValue(true);
    else if (m_clusterShape == CLUSTER_ROUNDEDRECT)
        m_roundedRectRadio->SetValue(true);
    else if (m_clusterShape == CLUSTER_ELLIPSE)
        m_ellipseRadio->SetValue(true);
}

void ParamDlg::OnOK(wxCommandEvent&)
{
    // The members are written only here, so the dialog's values reach them only when OK is
    // pressed; the spin controls are left for the caller to read.
    m_shapeFillColor = m_shapeColourPicker->GetColour();
    m_clusterFillColor = m_clusterColourPicker->GetColour();
    m_textColor = m_textColourPicker->GetColour();
    m_lineColor = m_lineColourPicker->GetColour();
    // The tests are independent, so the last button found on wins. When none is on, m_clusterShape
    // keeps its value, for example the one set by OnClusterShapeRadio.
    if (m_rectangleRadio->GetValue())
        m_clusterShape = CLUSTER_RECTANGLE;
    if (m_roundedRectRadio->GetValue())
        m_clusterShape = CLUSTER_ROUNDEDRECT;
    if (m_ellipseRadio->GetValue())
        m_clusterShape = CLUSTER_ELLIPSE;
    DialogLayout::EndConfirmed(*this);
}

void ParamDlg::OnClusterShapeRadio(wxCommandEvent& event)
{
    // The radio button is identified by pointer comparison; an event from any other object leaves
    // m_clusterShape unchanged.
    const wxObject* object = event.GetEventObject();
    if (object == m_rectangleRadio)
        m_clusterShape = CLUSTER_RECTANGLE;
    else if (object == m_roundedRectRadio)
        m_clusterShape = CLUSTER_ROUNDEDRECT;
    else if (object == m_ellipseRadio)
        m_clusterShape = CLUSTER_ELLIPSE;
}
