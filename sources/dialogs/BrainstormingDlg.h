// The brainstorming dialog: a topic, a kind of shape and a list of ideas typed one by one, turned into shapes
// (and, on request, a cluster) on a canvas by the dialog's own buttons.
#pragma once

#include "dialogs/DialogLayout.h"
#include "dialogs/ShapeKindGrid.h"

#include <wx/arrstr.h>
#include <wx/dialog.h>
#include <wx/string.h>

class VelunarCanvas;
class wxListBox;
class wxTextCtrl;

class BrainstormingDlg : public wxDialog
{
public:
    // The caption is not used: the dialog is always titled "Brainstorming mode".
    BrainstormingDlg(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& caption = wxEmptyString,
                     const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                     long style = DialogLayout::Style);
    ~BrainstormingDlg() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                const wxSize& size, long style);
    void CreateControls();
    void Init();
    // m_shapeChoice from the kind radio buttons: the last one that is on wins; none on leaves it as it was.
    void UpdateChosenKind();
    bool TransferDataFromWindow() override;

    void OnIdeaEnter(wxCommandEvent& event);
    void OnCreateShapes(wxCommandEvent& event);
    void OnCreateCluster(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);

    wxTextCtrl* m_ideaCtrl = nullptr;
    wxTextCtrl* m_topicCtrl = nullptr;
    wxListBox* m_ideaList = nullptr;
    wxArrayString m_ideas;
    wxString m_topic;
    int m_shapeChoice = 0;
    ShapeKindGrid::Radios m_kindRadios{};
    // The canvas that receives the shapes, the cluster and the title; not owned, set before the dialog is
    // shown. Without one the buttons create nothing.
    VelunarCanvas* m_canvas = nullptr;

private:
    // Reads the kind and the topic, moves the listed ideas into m_ideas and empties the list; false without
    // a canvas.
    bool TakeListedIdeas();
    // The kind handed to the canvas: the chosen one, or a hexagon when no kind was ever chosen.
    int KindToCreate() const;
};
