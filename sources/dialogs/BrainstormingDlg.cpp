/*
 * Runs the brainstorming dialog: the user types a topic, picks a shape kind with radio buttons and
 * enters ideas one by one into a list. OnIdeaEnter moves each typed idea into the list box. The
 * two create buttons and OK go through TakeListedIdeas, which reads the kind and topic and moves
 * the listed ideas into m_ideas; the ideas are then handed to the canvas as shapes, and
 * OnCreateCluster also groups them. OK also places the topic as a title and ends the dialog,
 * whether or not a canvas was set.
 */
#include "dialogs/BrainstormingDlg.h"

#include "app/CommandIds.h"
#include "app/VelunarFrame.h"
#include "canvas/VelunarCanvas.h"
#include "shapes/Cluster.h"
#include "shapes/ShapeChoice.h"
#include "shapes/Title.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/textctrl.h>

namespace
{

// Where the topic goes: its top-left corner, above the room the ideas fill.
const wxPoint kTopicPosition(500, 10);

// A canvas without a main window groups with the shape a fresh main window starts with.
int DefaultClusterShape(const VelunarCanvas& canvas)
{
    return canvas.m_frame ? canvas.m_frame->m_clusterShape : int(CLUSTER_ELLIPSE);
}

wxTextCtrl* MakeEntryField(wxWindow* parent, wxWindowID id)
{
    // wxTE_PROCESS_ENTER makes Enter send wxEVT_TEXT_ENTER to the field instead of being taken by
    // the dialog; both the topic field and the idea field are built here.
    return new wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxSize(400, 30),
                          wxTE_PROCESS_ENTER | wxTE_CENTRE, wxDefaultValidator, "text");
}

} // namespace

BrainstormingDlg::BrainstormingDlg(wxWindow* parent, wxWindowID id, const wxString&, const wxPoint& pos,
                                   const wxSize& size, long style)
{
    Create(parent, id, "Brainstorming mode", pos, size, style);
}

BrainstormingDlg::~BrainstormingDlg()
{
    // The two controls whose events the dialog handles go first, before the toolkit destroys the rest.
    delete m_ideaCtrl;
    delete m_ideaList;
}

bool BrainstormingDlg::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                              const wxSize& size, long style)
{
    if (!wxDialog::Create(parent, id, caption, pos, size, style, DialogLayout::WindowName))
        return false;
    CreateControls();
    DialogLayout::FitAndCentre(*this);
    return true;
}

void BrainstormingDlg::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    DialogLayout::AddSeparator(this, top, 5);

    wxStaticBoxSizer* topicBox =
        DialogLayout::MakeBox(this, wxHORIZONTAL, "FIRST : Write down what you want to brainstorm :");
    top->Add(topicBox, 0, wxEXPAND | wxALL, 5);
    m_topicCtrl = MakeEntryField(this, wxID_ANY);
    topicBox->Add(m_topicCtrl, 0, wxEXPAND | wxALL, 10);
    // The topic field takes the focus first, matching the FIRST step in the labels.
    m_topicCtrl->SetFocus();
    m_topicCtrl->SetInsertionPointEnd();

    wxStaticBoxSizer* kindBox = DialogLayout::MakeBox(this, wxHORIZONTAL, "SECOND : Choose a shape :");
    top->Add(kindBox, 1, wxEXPAND | wxALL, 10);
    wxFlexGridSizer* grid = ShapeKindGrid::BuildRadios(this, m_kindRadios);
    kindBox->Add(grid, 1, wxEXPAND | wxALL, 10);

    wxStaticBoxSizer* ideaBox = DialogLayout::MakeBox(
        this, wxHORIZONTAL, "THIRD : Enter your ideas as they come. Press \"Return\" to enter a new idea.");
    top->Add(ideaBox, 0, wxALIGN_CENTER | wxALL, 10);
    m_ideaCtrl = MakeEntryField(this, ID_IDEATEXT);
    ideaBox->Add(m_ideaCtrl, 0, wxEXPAND | wxALL, 10);
    m_ideaCtrl->SetInsertionPointEnd();

    // Starts empty; it fills only through OnIdeaEnter and is emptied by TakeListedIdeas.
    m_ideaList = new wxListBox(this, ID_IDEALIST, wxDefaultPosition, wxSize(400, 200), 0, nullptr, 0,
                               wxDefaultValidator, "listBox");
    top->Add(m_ideaList, 0, wxEXPAND | wxALL, 10);

    DialogLayout::AddSeparator(this, top, 5);

    auto* createRow = new wxBoxSizer(wxHORIZONTAL);
    top->Add(createRow, 0, wxALIGN_CENTER | wxALL, 5);
    const wxSize buttonSize(150, 30);
    auto* createShapes = new wxButton(this, ID_CREATESHAPES, "Create shapes now", wxDefaultPosition,
                                      buttonSize, 0, wxDefaultValidator, "button");
    createRow->Add(createShapes, 0, 0, 0);
    createRow->AddSpacer(10);
    auto* createCluster = new wxButton(this, ID_CREATECLUSTER, "Create a cluster now", wxDefaultPosition,
                                       buttonSize, 0, wxDefaultValidator, "button");
    createRow->Add(createCluster, 0, 0, 0);

    // No default button: Enter in the idea field must only list the idea, never confirm the dialog.
    const DialogLayout::OkCancel buttons = DialogLayout::MakeOkCancel(this, "OK (Create shapes)", "Cancel");
    buttons.ok->SetInitialSize(buttonSize);
    buttons.cancel->SetInitialSize(buttonSize);
    top->Add(buttons.sizer, 0, wxALIGN_CENTER | wxALL, 10);

    // Only the idea field is bound to Enter, so Enter in the topic field lists nothing.
    m_ideaCtrl->Bind(wxEVT_TEXT_ENTER, &BrainstormingDlg::OnIdeaEnter, this);
    createShapes->Bind(wxEVT_BUTTON, &BrainstormingDlg::OnCreateShapes, this);
    createCluster->Bind(wxEVT_BUTTON, &BrainstormingDlg::OnCreateCluster, this);
    // Bound on the button itself, so the dialog's default OK handling never runs.
    buttons.ok->Bind(wxEVT_BUTTON, &BrainstormingDlg::OnOK, this);

    SetSizerAndFit(top);
}

void BrainstormingDlg::Init()
{
    m_ideaCtrl = nullptr;
    m_ideaList = nullptr;
    // Init resets the idea controls and the kind but leaves the topic field and the radios as they
    // are.
    m_shapeChoice = 0;
}

void BrainstormingDlg::UpdateChosenKind()
{
    m_shapeChoice = ShapeKindGrid::ChosenKind(m_kindRadios, m_shapeChoice);
}

bool BrainstormingDlg::TransferDataFromWindow()
{
    UpdateChosenKind();
    if (m_topicCtrl)
        m_topic = m_topicCtrl->GetValue();
    return true;
}

void BrainstormingDlg::OnIdeaEnter(wxCommandEvent& event)
{
    if (m_ideaCtrl && m_ideaList)
    {
        const wxString idea = m_ideaCtrl->GetValue();
        // Blank input is not listed, so pressing Enter on an empty field adds nothing.
        if (!idea.empty())
        {
            m_ideaList->Append(idea);
            // ChangeValue empties the field without sending a text-changed event.
            m_ideaCtrl->ChangeValue(wxEmptyString);
        }
    }
    // Skip lets the event go on to any further handler after the idea is listed.
    event.Skip();
}

bool BrainstormingDlg::TakeListedIdeas()
{
    if (!m_canvas)
        return false;
    // Reads the kind and the topic on every press, so a later OK uses the latest topic.
    TransferDataFromWindow();
    if (m_ideaList)
    {
        const unsigned count = m_ideaList->GetCount();
        for (unsigned index = 0; index < count; ++index)
        {
            const wxString idea = m_ideaList->GetString(index);
            if (!idea.empty())
                m_ideas.Add(idea);
        }
        // Clearing the list keeps the next button from adding the same ideas twice; the caller
        // empties m_ideas after the canvas has used it.
        m_ideaList->Clear();
    }
    return true;
}

int BrainstormingDlg::KindToCreate() const
{
    // For example, 0, the value before any radio is on, gives CHOICE_HEXAGON; a chosen rectangle
    // stays a rectangle.
    return m_shapeChoice >= CHOICE_HEXAGON && m_shapeChoice <= CHOICE_CIRCLE ? m_shapeChoice : CHOICE_HEXAGON;
}

void BrainstormingDlg::OnCreateShapes(wxCommandEvent&)
{
    if (!TakeListedIdeas())
        return;
    m_canvas->AddShapesFromList(m_ideas, KindToCreate(), false);
    m_ideas.Clear();
}

void BrainstormingDlg::OnCreateCluster(wxCommandEvent&)
{
    if (!TakeListedIdeas())
        return;
    m_canvas->AddShapesFromList(m_ideas, KindToCreate(), true);
    // Also with no new shape: the canvas then groups what was already selected, or says nothing is.
    m_canvas->CreateCluster(DefaultClusterShape(*m_canvas));
    m_ideas.Clear();
}

void BrainstormingDlg::OnOK(wxCommandEvent& event)
{
    // Listed ideas become shapes before the title is added, and this call also refreshes m_topic
    // from its field.
    OnCreateShapes(event);
    if (m_canvas && !m_topic.empty())
    {
        auto* title = new Title(m_topic, kTopicPosition, m_canvas);
        title->m_canvas = m_canvas;
        title->m_fontSize = m_canvas->m_titleFontSize;
        // The title goes at the end of the canvas's shape list, after any shapes just created.
        m_canvas->m_shapes.push_back(title);
        // The topic is part of the model, so leaving it unsaved must be noticed.
        m_canvas->m_isModified = true;
        m_canvas->Refresh(false);
    }
    // Also reached without a canvas or a topic, so OK always closes the dialog with wxID_OK.
    DialogLayout::EndConfirmed(*this);
}
