#include "canvas/NoteFrame.h"

#include "canvas/InputState.h"
#include "shapes/Shape.h"
#include "shapes/TextLabel.h"
#include "canvas/VelunarCanvas.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace
{

constexpr int kLifetimeMs = 2000;
constexpr int kMinWidth = 150;
constexpr int kMinHeight = 100;
constexpr int kWrapWidth = 130;
constexpr int kBorder = 15;
// While the pointer rests in a scrolling note, the window looks again this often whether it may close.
constexpr int kStayMs = 500;
constexpr int kScrollStep = 10;

// Notes up to this long show in the toolkit's static text, which wraps them at a cost that grows with the
// square of their length (5,000 characters take most of a second); a longer note is wrapped and drawn by the
// view below, which lays out only what it shows.
constexpr std::size_t kMostStaticChars = 2000;

// The work area of the display at a screen point, or of the first display.
wxRect WorkAreaAt(const wxPoint& point)
{
    const int index = wxDisplay::GetFromPoint(point);
    const wxRect area = wxDisplay(index == wxNOT_FOUND ? 0u : unsigned(index)).GetClientArea();
    return area.IsEmpty() ? wxRect(0, 0, 1024, 768) : area;
}

// A note too long for the static text: wrapped once at the static text's width, drawn centred line by line as
// the static text draws it, and scrolled.
class NoteView : public wxScrolledCanvas
{
public:
    NoteView(wxWindow* parent, Shape* shape, const wxString& note)
        : wxScrolledCanvas(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxHSCROLL,
                           "noteText")
    {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        wxBitmap bitmap(1, 1);
        wxMemoryDC dc(bitmap);
        dc.SetFont(GetFont());
        m_wrapped = shape ? shape->WrapText(dc, note, kWrapWidth) : note;
        m_block = TextLabel::LabelExtent(dc, m_wrapped, m_layout);
        SetScrollRate(kScrollStep, kScrollStep);
        SetVirtualSize(m_block.x + 2 * kBorder, m_block.y + 2 * kBorder);
        Bind(wxEVT_PAINT, &NoteView::OnPaint, this);
    }

    // The size the whole note takes, its border included.
    wxSize Needed() const { return wxSize(m_block.x + 2 * kBorder, m_block.y + 2 * kBorder); }

private:
    void OnPaint(wxPaintEvent&)
    {
        wxPaintDC dc(this);
        dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
        dc.Clear();
        DoPrepareDC(dc);
        dc.SetFont(GetFont());
        dc.SetTextForeground(GetForegroundColour());
        const wxSize area = GetVirtualSize();
        const int width = std::max(m_block.x, area.x - 2 * kBorder);
        TextLabel::DrawCentred(dc, m_wrapped, wxRect(kBorder, kBorder, width, m_block.y), m_layout);
    }

    wxString m_wrapped;
    wxSize m_block;
    LabelLayout m_layout;
};

} // namespace

NoteFrame::NoteFrame(wxWindow* canvas, Shape* shape, const wxPoint& pos)
    : wxFrame(canvas, wxID_ANY, wxEmptyString, pos, wxSize(kMinWidth, kMinHeight),
              wxBORDER_SUNKEN | wxFRAME_FLOAT_ON_PARENT | wxFRAME_NO_TASKBAR, "frame"),
      m_shape(shape)
{
    SetBackgroundColour(wxColour(241, 224, 139));

    const wxString note = shape ? shape->m_note : wxString();
    const wxSize measured = shape ? shape->MeasureText(note, shape->m_fontSize) : wxSize(0, 0);
    wxSize size(std::max(measured.x + 20, kMinWidth), std::max(measured.y + 20, kMinHeight));
    const wxRect screen = WorkAreaAt(pos);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    wxWindow* text = nullptr;
    if (note.length() <= kMostStaticChars && size.x <= screen.width && size.y <= screen.height)
    {
        sizer->AddStretchSpacer(1);
        auto* label = new wxStaticText(this, wxID_ANY, note, wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE,
                                       "staticText");
        label->Wrap(kWrapWidth);
        sizer->Add(label, 0, wxALL | wxALIGN_CENTER, kBorder);
        sizer->AddStretchSpacer(1);
        text = label;
    }
    else
    {
        auto* view = new NoteView(this, shape, note);
        view->SetBackgroundColour(GetBackgroundColour());
        sizer->Add(view, 1, wxEXPAND);
        text = view;
        m_scrolls = true;
        // As large as the whole note, up to half the screen's width and two thirds of its height.
        const wxSize needed = view->Needed() + wxSize(wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this), 0);
        size.x = std::max(size.x, std::min(needed.x, screen.width / 2));
        size.y = std::min(std::max(size.y, needed.y), std::max(kMinHeight, screen.height * 2 / 3));
    }
    SetSizer(sizer);
    size.x = std::min(size.x, screen.width);
    size.y = std::min(size.y, screen.height);
    SetSize(size);
    // Wholly on the screen: moved back from the right and bottom edges where it would pass them.
    Move(std::clamp(pos.x, screen.x, std::max(screen.x, screen.GetRight() + 1 - size.x)),
         std::clamp(pos.y, screen.y, std::max(screen.y, screen.GetBottom() + 1 - size.y)));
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
    // A note long enough to scroll is being read while the pointer rests in it.
    if (m_scrolls && GetScreenRect().Contains(InputState::GetMousePosition()))
    {
        m_timer.StartOnce(kStayMs);
        return;
    }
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
