#include "canvas/NoteFrame.h"

#include "shapes/Shape.h"
#include "canvas/VelunarCanvas.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace
{

constexpr int kLifetimeMs = 2000;
constexpr int kMinWidth = 150;
constexpr int kMinHeight = 100;

} // namespace

NoteFrame::NoteFrame(wxWindow* canvas, Shape* shape, const wxPoint& pos)
    : wxFrame(canvas, wxID_ANY, wxEmptyString, pos, wxSize(kMinWidth, kMinHeight),
              wxBORDER_SUNKEN | wxFRAME_FLOAT_ON_PARENT | wxFRAME_NO_TASKBAR, "frame"),
      m_shape(shape)
{
    SetBackgroundColour(wxColour(241, 224, 139));

    const wxString note = shape ? shape->m_note : wxString();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->AddStretchSpacer(1);
    auto* text = new wxStaticText(this, wxID_ANY, note, wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE,
                                  "staticText");
    text->Wrap(130);
    sizer->Add(text, 0, wxALL | wxALIGN_CENTER, 15);
    sizer->AddStretchSpacer(1);
    SetSizer(sizer);

    const wxSize measured = shape ? shape->MeasureText(note, shape->m_fontSize) : wxSize(0, 0);
    SetSize(std::max(measured.x + 20, kMinWidth), std::max(measured.y + 20, kMinHeight));
    Layout();

    m_timer.Bind(wxEVT_TIMER, &NoteFrame::OnTimer, this);
    m_timer.StartOnce(kLifetimeMs);
    Bind(wxEVT_LEFT_DOWN, &NoteFrame::OnMouse, this);
    Bind(wxEVT_LEFT_DCLICK, &NoteFrame::OnMouse, this);
    text->Bind(wxEVT_LEFT_DOWN, &NoteFrame::OnMouse, this);
}

NoteFrame::~NoteFrame()
{
    m_timer.Stop();
}

void NoteFrame::OnTimer(wxTimerEvent&)
{
    if (m_shape)
        m_shape->m_isNoteShown = false;
    m_shape = nullptr;
    Close();
}

void NoteFrame::OnMouse(wxMouseEvent&)
{
    auto* canvas = dynamic_cast<VelunarCanvas*>(GetParent());
    if (!canvas || !m_shape)
        return;
    Shape* shape = m_shape;
    ShapeList& selection = canvas->m_selection;
    selection.erase(std::remove(selection.begin(), selection.end(), shape), selection.end());
    selection.push_back(shape);
    // Deferred: the note dialog runs a modal loop, in which this window's own timer may close and destroy it
    // while this handler would still be on the stack. An element deleted meanwhile has left the selection.
    canvas->CallAfter(
        [canvas, shape]
        {
            if (!canvas->m_selection.empty() && canvas->m_selection.back() == shape)
                canvas->EditNote();
        });
}

void NoteFrame::Dismiss()
{
    m_timer.Stop();
    m_shape = nullptr;
    Hide();
    // A top-level window is destroyed later, once no event of its own is running.
    Destroy();
}
