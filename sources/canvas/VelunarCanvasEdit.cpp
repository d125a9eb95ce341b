// The in-place text editor: a borderless text control laid over an element's text, and the same control
// collecting the text of a new free title.
#include "canvas/VelunarCanvas.h"

#include "shapes/ElementClass.h"
#include "commands/CommandIds.h"
#include "canvas/InputState.h"
#include "shapes/LineWidths.h"
#include "shapes/Shape.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/log.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{

// The smallest editor side in pixels: at a far zoom-out the text rectangle shrinks to nothing, and a window
// needs a positive size.
constexpr int kMinEditorSide = 4;

const wxString kEditingHint = "Press \"Enter\" to stop editing and \"CTRL + Enter\" for a new line";
const wxString kTooLongToEditHint = "This text is too long to be edited in place";

// The longest paragraph and the longest run of characters without a space or a line break the editor takes.
// The toolkit's text control lays a paragraph out on every key, and breaks it into lines at a cost that grows
// with the square of the characters that share one line: 4,000 characters on one line (of zero-width
// characters, say) take a third of a second to open, 9,000 more than one, and a run of 10,000 letters eight.
constexpr std::size_t kMostEditableParagraph = 4000;
constexpr std::size_t kMostEditableRun = 2000;

// Whether the toolkit's text control opens on the text and answers each key at once. Beyond the above, it
// lays out every line on opening, and a single-line control holds no more than 65,535 characters.
bool EditableInPlace(const wxString& text)
{
    if (LineWidths::IsLong(text))
        return false;
    std::size_t paragraph = 0, run = 0;
    for (const wxUniChar c : text)
    {
        const bool lineBreak = c == '\n' || c == '\r';
        paragraph = lineBreak ? 0 : paragraph + 1;
        run = lineBreak || c == ' ' || c == '\t' ? 0 : run + 1;
        if (paragraph > kMostEditableParagraph || run > kMostEditableRun)
            return false;
    }
    return true;
}
const wxString kTitleHint = "Press \"Enter\" to stop editing";

int FloorToInt(double value)
{
    if (!std::isfinite(value))
        return 0;
    return static_cast<int>(std::clamp(std::floor(value), double(INT_MIN), double(INT_MAX)));
}

// The editor's text as the element keeps it: one trailing line end dropped.
wxString StoredText(const wxTextCtrl& editor)
{
    wxString text = editor.GetValue();
    if (!text.empty() && text.Last() == '\n')
        text.RemoveLast();
    return text;
}

// Unbinds and hides an editor that is done with and destroys it once no event of its own is running any more.
void RetireEditor(VelunarCanvas& canvas, wxTextCtrl* editor)
{
    editor->Unbind(wxEVT_KILL_FOCUS, &VelunarCanvas::OnEditorKillFocus, &canvas);
    editor->Unbind(wxEVT_TEXT, &VelunarCanvas::OnEditorText, &canvas);
    editor->Unbind(wxEVT_KEY_DOWN, &VelunarCanvas::OnEditorKey, &canvas);
    editor->Hide();
    // Emptied only once hidden: emptied while it still scrolls to its caret, the editor has the toolkit end
    // that scroll twice when it is hidden, each time with a critical warning.
    editor->ChangeValue(wxEmptyString);
    if (wxTheApp)
        wxTheApp->ScheduleForDestruction(editor);
    else
        editor->Destroy();
}

} // namespace

bool VelunarCanvas::CreateTextCtrl(int pointSize, bool multiLine, bool bold)
{
    if (wxTextCtrl* old = m_textCtrl)
    {
        m_textCtrl = nullptr;
        // The old editor may be the window whose own event led here.
        RetireEditor(*this, old);
    }

    long style = wxTRANSPARENT_WINDOW | wxBORDER_NONE | wxTE_PROCESS_ENTER | wxTE_RICH | wxTE_NO_VSCROLL;
    if (multiLine)
        style |= wxTE_MULTILINE | wxTE_CENTRE;
    m_textCtrl = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, style,
                                wxDefaultValidator, "text");

    // Brought into the range a font can be made with: the zoom goes down to 0.01 and up to 100, and a stored
    // size may be anything a file holds.
    const int size = Shape::FontPointSize(FloorToInt(double(pointSize) * m_zoom));
    const wxFont font(size, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL,
                      bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL, false);
    if (!m_textCtrl->SetFont(font))
        wxLogMessage("Error in SetFont");

    m_textCtrl->Hide();
    m_textCtrl->Bind(wxEVT_KILL_FOCUS, &VelunarCanvas::OnEditorKillFocus, this);
    m_textCtrl->Bind(wxEVT_TEXT, &VelunarCanvas::OnEditorText, this);
    m_textCtrl->Bind(wxEVT_KEY_DOWN, &VelunarCanvas::OnEditorKey, this);
    return true;
}

void VelunarCanvas::EditShapeText(Shape* shape)
{
    if (!shape)
        return;
    if (!EditableInPlace(shape->m_text))
    {
        ShowStatusText(kTooLongToEditHint);
        return;
    }
    // An editor still open holds another element's text: it goes back before that editor is replaced.
    PutBackEditedText(true);

    SaveUndoState();
    const double z = m_zoom;
    m_isEditingText = true;
    m_editedShape = shape;
    MarkChanged(shape);

    shape->CalcTextRect();
    const wxRect r = shape->m_textRect;
    wxPoint pos = r.GetTopLeft();
    LogicalToDevice(pos);
    int width = FloorToInt(r.width * z);
    const int height = FloorToInt(r.height * z);

    bool created = false;
    if (IsCluster(shape))
    {
        if (shape->m_text.empty())
            shape->SetRect(shape->m_rect.x, shape->m_rect.y - FloorToInt(30 * z), shape->m_rect.width,
                           shape->m_rect.height);
        created = CreateTextCtrl(shape->m_fontSize, true, true);
        shape->CalcTextRect();
        pos.y += FloorToInt(20 * z);
    }
    else if (IsTitle(shape))
    {
        created = CreateTextCtrl(shape->m_fontSize, false, true);
        if (!created)
            wxLogMessage("Failed creating textCtrl");
    }
    else
    {
        created = CreateTextCtrl(shape->m_fontSize, true, false);
        // The margin grows with the square of the zoom; far zoomed in it would swallow the whole width, so
        // it never takes more than half.
        const int margin = FloorToInt(FloorToInt(10 * z) * z);
        width = std::max(width - margin, width / 2);
    }
    if (!created || !m_textCtrl)
    {
        m_isEditingText = false;
        m_editedShape = nullptr;
        return;
    }

    m_textCtrl->SetBackgroundColour(IsArrow(shape) || !shape->m_fillColor.IsOk() ? *wxWHITE
                                                                                 : shape->m_fillColor);
    m_textCtrl->SetForegroundColour(shape->m_textColor.IsOk() ? shape->m_textColor : *wxBLACK);
    // Never lower than one line of its own font: a text view squeezed below that cannot lay itself out.
    const int minHeight = std::max(kMinEditorSide, m_textCtrl->GetCharHeight());
    m_textCtrl->SetSize(pos.x, pos.y, std::max(width, kMinEditorSide), std::max(height, minHeight));

    m_textCtrl->SetValue(shape->m_text);
    m_textBeforeEditing = shape->m_text;
    shape->m_text.clear();
    shape->SetSelected(false);

    m_textCtrl->Update();
    m_textCtrl->Refresh();
    Refresh();
    m_textCtrl->Show();
    m_textCtrl->SetFocus();
    m_textCtrl->SetInsertionPointEnd();
    ShowStatusText(kEditingHint);
}

void VelunarCanvas::EditNewTitle(const wxPoint& modelPoint)
{
    PutBackEditedText(true);
    m_editedShape = nullptr;
    if (!CreateTextCtrl(m_titleFontSize, false, true) || !m_textCtrl)
        return;
    m_textCtrl->Move(ScreenToClient(InputState::GetMousePosition()));
    m_textCtrl->SetBackgroundColour(*wxWHITE);
    m_textCtrl->SetValue(wxEmptyString);
    // Measured in the editor's own font, which the zoom has already scaled.
    const int lineHeight = m_textCtrl->GetTextExtent("Hg").y;
    m_textCtrl->SetSize(400, lineHeight + 6);
    m_textCtrl->Show();
    m_textCtrl->SetFocus();
    m_isEditingText = true;
    m_startPoint = modelPoint;
    ShowStatusText(kTitleHint);
}

void VelunarCanvas::PutBackEditedText(bool back)
{
    if (!m_textCtrl || !m_isEditingText || !m_editedShape)
        return;
    if (back)
    {
        m_textHeldWhileCopying = m_editedShape->m_text;
        m_editedShape->m_text = StoredText(*m_textCtrl);
    }
    else
    {
        m_editedShape->m_text = m_textHeldWhileCopying;
    }
}

void VelunarCanvas::EndTextEdit()
{
    wxTextCtrl* editor = m_textCtrl;
    if (!editor)
        return;

    Shape* edited = m_isEditingText ? m_editedShape : nullptr;
    const wxString text = StoredText(*editor);
    // A free title without a text would be an invisible element that is saved and printed all the same.
    const bool titleEmptied = m_isEditingText && text.empty() && (!edited || IsTitle(edited));
    // The moment before the edit was stored when the editor opened, so nothing more is stored here: undo goes
    // back to the text as it was.
    if (m_isEditingText)
    {
        m_editedShape = nullptr;
        if (edited && titleEmptied)
        {
            // Deleted as it stood before the edit, so that undo brings it back with its text.
            edited->m_text = m_textBeforeEditing;
            DeleteShape(edited);
        }
        else if (edited)
        {
            edited->m_text = text;
            edited->CalcTextRect();
            MarkChanged(edited);
        }
        else if (!titleEmptied)
        {
            // The moment before a new title is stored only now that it gets one.
            SaveUndoState();
            AddTitle(editor->GetValue());
        }
    }

    const wxWindow* focus = wxWindow::FindFocus();
    const bool hadFocus = focus == editor || focus == this;
    m_isEditingText = false;
    m_textCtrl = nullptr;
    // This usually runs inside the editor's own key or text-enter event.
    RetireEditor(*this, editor);
    if (hadFocus)
    {
        // Not SetFocus: as a panel with a focusable child, the canvas has been made unfocusable itself, so
        // the focus would land nowhere while the toolkit counted the canvas as focused; every later SetFocus
        // would then be skipped and the next key would reach no window at all.
        SetCanFocus(true);
        wxWindow::SetFocus();
    }

    ShowStatusText(wxEmptyString);
    SetTool(ID_SELECTION);
    Refresh();
    // A new title that never got a text was never placed: nothing changed.
    if (edited || !titleEmptied)
        m_isModified = true;
}

void VelunarCanvas::OnEditorText(wxCommandEvent& event)
{
    event.Skip();
    wxTextCtrl* editor = m_textCtrl;
    if (!editor || event.GetEventObject() != editor)
        return;
    const int lines = editor->GetNumberOfLines();
    const int charHeight = editor->GetCharHeight();
    const wxSize size = editor->GetSize();
    const wxPoint pos = editor->GetPosition();

    if (m_editedShape && !IsTitle(m_editedShape))
    {
        if (lines > 1 && size.y < lines * charHeight + 10)
            editor->SetSize(pos.x, pos.y - charHeight / 2, size.x, lines * charHeight + 10);
        return;
    }
    const int textWidth = MeasureText(editor->GetValue(), m_titleFontSize).x;
    if (textWidth + 20 >= size.x)
        editor->SetSize(pos.x, pos.y, size.x + 50, size.y);
}

void VelunarCanvas::OnEditorKey(wxKeyEvent& event)
{
    if (event.GetKeyCode() != WXK_RETURN)
    {
        event.Skip();
        return;
    }
    if (event.ControlDown())
    {
        if (m_textCtrl)
            m_textCtrl->WriteText("\r");
        return;
    }
    EndTextEdit();
}

void VelunarCanvas::OnEditorKillFocus(wxFocusEvent& event)
{
    // Editing goes on without the focus; the next press on the canvas ends it.
    event.Skip();
}

void VelunarCanvas::OnTextEnter(wxCommandEvent&)
{
    if (m_textCtrl)
        EndTextEdit();
}

wxSize VelunarCanvas::MeasureText(const wxString& text, int pointSize)
{
    wxMemoryDC dc;
    dc.SetFont(
        wxFont(Shape::FontPointSize(pointSize), wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    return dc.GetMultiLineTextExtent(text);
}
