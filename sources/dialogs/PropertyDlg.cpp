/*
 * Builds a dialog that edits one element: fill and text colours, text, one link field, note and
 * two font sizes, plus two "apply to all" check boxes. The constructor stores the element pointer,
 * creates the window and controls, and then UpdateControls sets the pickers and spin controls from
 * the element. CreateControls copies the element's text, note and both links at build time. OnOK
 * copies the controls into the result members, deciding which link the Link field's text belongs
 * to from the choice made at build time. The element itself is never written.
 */
#include "dialogs/PropertyDlg.h"

#include "commands/CommandIds.h"
#include "dialogs/DialogLayout.h"
#include "shapes/Shape.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clrpicker.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{

// An element without a fill shows the white canvas through it, and one without a text colour draws its text
// in black: the pickers show what the user sees.
const wxColour& UnsetFillColour()
{
    return *wxWHITE;
}

const wxColour& UnsetTextColour()
{
    return *wxBLACK;
}

wxTextCtrl* MakeTextField(wxWindow* parent, const wxString& value, const wxSize& size, long style)
{
    // The caret is moved to the end of the initial text, so typing in a field appends to what is
    // already there.
    auto* field = new wxTextCtrl(parent, wxID_ANY, value, wxDefaultPosition, size, style);
    field->SetInsertionPointEnd();
    return field;
}

wxSpinCtrl* MakeFontSizeSpin(wxWindow* parent)
{
    // The range is 0 to 100 and the initial value is 0, so 0 is a size the user can pick here.
    return new wxSpinCtrl(parent, ID_SPINCTRL, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                          wxSP_ARROW_KEYS, 0, 100, 0);
}

} // namespace

PropertyDlg::PropertyDlg(wxWindow* parent, Shape* shape) : m_shape(shape)
{
    // With a null shape, Create still succeeds; CreateControls leaves the fields empty, and
    // UpdateControls fails its first check and returns.
    if (Create(parent, wxID_ANY, "Edit shapes properties", wxDefaultPosition, wxDefaultSize,
               DialogLayout::Style))
        UpdateControls();
}

PropertyDlg::~PropertyDlg() = default;

bool PropertyDlg::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                         const wxSize& size, long style)
{
    if (!wxDialog::Create(parent, id, caption, pos, size, style, DialogLayout::WindowName))
        return false;
    CreateControls();
    DialogLayout::FitAndCentre(*this);
    return true;
}

void PropertyDlg::CreateControls()
{
    wxString text;
    wxString note;
    // A null shape leaves text, note and both saved links empty, so the Link field starts empty
    // and shows the file link.
    if (m_shape)
    {
        text = m_shape->m_text;
        note = m_shape->m_note;
        m_shapeFileName = m_shape->m_fileName;
        m_shapeUrl = m_shape->m_url;
    }
    // One Link field for two links: it shows the file link, or the web link when that is the only one, and is
    // written back to the link it showed.
    m_linkShowsWebLink = m_shapeFileName.empty() && !m_shapeUrl.empty();
    // For example, with no file link and a web address W, the flag is true and the field shows W.
    // With a file link F and W, the flag is false and the field shows F, while W is kept aside in
    // m_shapeUrl.
    const wxString& link = m_linkShowsWebLink ? m_shapeUrl : m_shapeFileName;

    const wxSizerFlags centred5 = wxSizerFlags().Border(wxALL, 5).Centre();
    const wxSizerFlags centred10 = wxSizerFlags().Border(wxALL, 10).Centre();
    const wxSizerFlags expanded5 = wxSizerFlags().Border(wxALL, 5).Expand();
    const wxSizerFlags expanded10 = wxSizerFlags().Border(wxALL, 10).Expand();

    // Each static box is made before the controls it frames, so that it lies beneath them; the controls are
    // made in their tab order.
    auto* top = new wxBoxSizer(wxVERTICAL);

    wxStaticBoxSizer* colourBox = DialogLayout::MakeBox(this, wxHORIZONTAL, "Colour : :");
    wxStaticText* fillLabel = DialogLayout::MakeLabel(this, "Shape colour:", wxALIGN_CENTRE);
    // Both pickers start at black; UpdateControls replaces that with the element's colours or the
    // unset fallbacks.
    m_fillPicker = new wxColourPickerCtrl(this, wxID_ANY, *wxBLACK, wxDefaultPosition, wxDefaultSize, 0);
    wxStaticText* textColourLabel = DialogLayout::MakeLabel(this, "Text colour:", wxALIGN_CENTRE);
    m_textPicker = new wxColourPickerCtrl(this, wxID_ANY, *wxBLACK, wxDefaultPosition, wxDefaultSize, 0);
    m_applyColourToAll = new wxCheckBox(this, wxID_ANY, "Apply shape colour to all the shapes in the model");
    colourBox->Add(DialogLayout::LabelledRow(fillLabel, m_fillPicker, centred5), centred5);
    colourBox->Add(DialogLayout::LabelledRow(textColourLabel, m_textPicker, centred5), centred5);
    top->Add(colourBox, expanded5);
    top->Add(m_applyColourToAll, centred5);
    DialogLayout::AddSeparator(this, top);

    wxStaticBoxSizer* ideaBox = DialogLayout::MakeBox(this, wxHORIZONTAL, "Idea :");
    m_textCtrl = MakeTextField(this, text, wxSize(400, 60), wxTE_MULTILINE | wxTE_CENTRE | wxTE_WORDWRAP);
    ideaBox->Add(m_textCtrl, expanded10);
    top->Add(ideaBox, centred10);

    wxStaticBoxSizer* linkBox = DialogLayout::MakeBox(this, wxHORIZONTAL, "Link :");
    // The field is named for the file link but holds whichever link the flag chose above.
    m_fileNameCtrl = MakeTextField(this, link, wxSize(400, 30), wxTE_CENTRE);
    linkBox->Add(m_fileNameCtrl, expanded10);
    top->Add(linkBox, centred10);

    wxStaticBoxSizer* noteBox = DialogLayout::MakeBox(this, wxHORIZONTAL, "Note :");
    m_noteCtrl = MakeTextField(this, note, wxSize(400, 100), wxTE_MULTILINE | wxTE_CENTRE | wxTE_WORDWRAP);
    noteBox->Add(m_noteCtrl, expanded10);
    top->Add(noteBox, centred10);
    DialogLayout::AddSeparator(this, top);

    wxStaticBoxSizer* fontBox = DialogLayout::MakeBox(this, wxHORIZONTAL, "Font size :");
    // Both spin controls are created before their labels; labels take no focus, so the tab order
    // runs spin, spin, then the check box.
    m_fontSizeCtrl = MakeFontSizeSpin(this);
    m_numberFontSizeCtrl = MakeFontSizeSpin(this);
    wxStaticText* fontSizeLabel = DialogLayout::MakeLabel(this, "Shape font size :");
    wxStaticText* numberFontSizeLabel = DialogLayout::MakeLabel(this, "Number font size :");
    m_applyFontSizeToAll =
        new wxCheckBox(this, wxID_ANY, "Apply new font size to all the shapes in the model");
    const wxSizerFlags fontLabelFlags = wxSizerFlags().Border(wxALL, 5).CentreVertical();
    // The spacer indents the first label 30 pixels from the box's left edge.
    fontBox->AddSpacer(30);
    DialogLayout::AddLabelled(fontBox, fontSizeLabel, fontLabelFlags, m_fontSizeCtrl, centred10);
    DialogLayout::AddLabelled(fontBox, numberFontSizeLabel, fontLabelFlags, m_numberFontSizeCtrl, centred10);
    top->Add(fontBox, expanded5);
    top->Add(m_applyFontSizeToAll, centred5);
    DialogLayout::AddSeparator(this, top);

    const DialogLayout::OkCancel buttons = DialogLayout::MakeOkCancel(this);
    // Bound on the button itself, so the dialog's default OK handling never runs.
    buttons.ok->Bind(wxEVT_BUTTON, &PropertyDlg::OnOK, this);
    top->Add(buttons.sizer, centred10);

    SetSizerAndFit(top);
}

void PropertyDlg::OnOK(wxCommandEvent&)
{
    // The result members are written only here, so after Cancel they keep the values the
    // constructor gave them.
    m_fillColor = m_fillPicker->GetColour();
    m_textColor = m_textPicker->GetColour();
    m_text = m_textCtrl->GetValue();
    m_note = m_noteCtrl->GetValue();
    const wxString link = m_fileNameCtrl->GetValue();
    // The saved link that the field did not show is copied back unchanged, and m_shape is not
    // read. For example, with the flag true, m_fileName receives the saved empty file link and
    // m_url receives the field's text, even if the user typed a file path into it.
    m_fileName = m_linkShowsWebLink ? m_shapeFileName : link;
    m_url = m_linkShowsWebLink ? link : m_shapeUrl;
    DialogLayout::EndConfirmed(*this);
}

void PropertyDlg::UpdateControls()
{
    // This first check covers a dialog built for a null element; the second covers a failed
    // Create.
    wxCHECK_RET(m_shape, "the dialog shows an element");
    wxCHECK_RET(m_fillPicker && m_textPicker && m_fontSizeCtrl && m_numberFontSizeCtrl,
                "the dialog's controls exist once it is created");
    // The fallbacks differ from ParamDlg's: an unset fill is shown as white and an unset text
    // colour as black.
    m_fillPicker->SetColour(DialogLayout::PickerColour(m_shape->m_fillColor, UnsetFillColour()));
    m_textPicker->SetColour(DialogLayout::PickerColour(m_shape->m_textColor, UnsetTextColour()));
    // Only the colours and font sizes are refreshed here; the text, link and note fields take the
    // element's values only in CreateControls.
    DialogLayout::SetClamped(*m_fontSizeCtrl, m_shape->m_fontSize);
    DialogLayout::SetClamped(*m_numberFontSizeCtrl, m_shape->m_numberFontSize);
}
