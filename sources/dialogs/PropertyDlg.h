// The modal dialog that edits one element's colours, text, link, note and font sizes.
#pragma once

#include <wx/colour.h>
#include <wx/dialog.h>
#include <wx/string.h>

class Shape;
class wxCheckBox;
class wxColourPickerCtrl;
class wxSpinCtrl;
class wxTextCtrl;

// Filled from the element when it is built; never writes to the element. After OK the result members hold
// the edited values; the caller reads the font sizes (DialogLayout::ReadText) and the two check boxes from
// the controls themselves. Cancel leaves every result member as the constructor set it.
class PropertyDlg : public wxDialog
{
public:
    PropertyDlg(wxWindow* parent, Shape* shape);
    ~PropertyDlg() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                const wxSize& size, long style);
    void CreateControls();
    void OnOK(wxCommandEvent& event);
    // Shows the element's colours and font sizes again. It reads m_shape, which may no longer exist once the
    // dialog has closed, so it is only for a dialog whose element is known to be alive.
    void UpdateControls();

    // True when the Link field shows the element's web link (it has a web link and no file link); OK then
    // writes the field back to m_url instead of m_fileName.
    bool LinkShowsWebLink() const { return m_linkShowsWebLink; }

    Shape* m_shape = nullptr;
    wxColour m_fillColor;
    wxColour m_textColor;
    wxString m_text;
    wxString m_note;
    // After OK, m_fileName and m_url are the element's two links as edited: the one the Link field showed
    // holds the field's text, the other keeps the element's own value. Both are meant to be copied back.
    wxString m_fileName;
    wxString m_url;
    wxColourPickerCtrl* m_fillPicker = nullptr;
    wxColourPickerCtrl* m_textPicker = nullptr;
    wxTextCtrl* m_textCtrl = nullptr;
    wxTextCtrl* m_fileNameCtrl = nullptr;
    wxTextCtrl* m_noteCtrl = nullptr;
    wxSpinCtrl* m_fontSizeCtrl = nullptr;
    wxSpinCtrl* m_numberFontSizeCtrl = nullptr;
    wxCheckBox* m_applyColourToAll = nullptr;
    wxCheckBox* m_applyFontSizeToAll = nullptr;

private:
    // The element's links as they were when the dialog was built: the element may be gone by OK.
    bool m_linkShowsWebLink = false;
    wxString m_shapeFileName;
    wxString m_shapeUrl;
};
