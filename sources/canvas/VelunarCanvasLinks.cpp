// Links and notes of elements: setting and removing them, following a link on a double click, and opening
// linked files.
#include "canvas/VelunarCanvas.h"

#include "app/Browser.h"
#include "app/CommandIds.h"
#include "canvas/DefaultModelPath.h"
#include "canvas/InputState.h"
#include "dialogs/LinkDlg.h"
#include "dialogs/NoteDlg.h"
#include "shapes/Shape.h"
#include "app/VelunarFrame.h"

#include <wx/aui/auibook.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>

namespace
{

int TruncToInt(double value)
{
    if (!std::isfinite(value))
        return 0;
    return static_cast<int>(std::clamp(std::trunc(value), double(INT_MIN), double(INT_MAX)));
}

void ShowOpenError()
{
    wxMessageBox("Impossible d'ouvrir le fichier ", "Erreur", wxOK | wxICON_ERROR);
}

// A link or note dialog goes to the pointer when the pointer is over the canvas, else to the element's
// anchor.
void PlaceDialog(VelunarCanvas& canvas, wxWindow& dialog, const Shape& shape)
{
    const wxPoint screen = InputState::GetMousePosition();
    const wxPoint client = canvas.ScreenToClient(screen);
    const wxPoint origin = canvas.GetClientAreaOrigin();
    const wxSize area = canvas.GetClientSize();
    if (client.x >= origin.x && client.x < origin.x + area.x && client.y >= origin.y &&
        client.y < origin.y + area.y)
    {
        dialog.Move(screen);
        return;
    }
    const wxPoint scrolled = canvas.CalcScrolledPosition(shape.m_anchor);
    const wxPoint zoomed(TruncToInt(scrolled.x * canvas.m_zoom), TruncToInt(scrolled.y * canvas.m_zoom));
    dialog.Move(canvas.ClientToScreen(zoomed));
}

// Whether the element is still the one the command started with: a modal loop runs timers and idle work,
// and an element deleted meanwhile has left the selection.
bool IsStillSelected(const VelunarCanvas& canvas, const Shape* shape)
{
    return std::find(canvas.m_selection.begin(), canvas.m_selection.end(), shape) != canvas.m_selection.end();
}

// The last selected element, or null.
Shape* LastSelected(const VelunarCanvas& canvas)
{
    return canvas.m_selection.empty() ? nullptr : canvas.m_selection.back();
}

// Whether opening the file would start a program: a native binary, a script marked executable, or a desktop
// launcher. A model may come from anywhere, and a double click on its link must never run what it names.
bool IsProgram(const wxString& absolute)
{
    const auto isLauncher = [](const wxString& path)
    { return wxFileName(path).GetExt().Lower() == "desktop"; };
    if (isLauncher(absolute))
        return true;
    const wxScopedCharBuffer native = absolute.fn_str();
    char resolved[PATH_MAX];
    if (::realpath(native.data(), resolved) && isLauncher(wxString::FromUTF8(resolved)))
        return true;

    struct stat info;
    if (::stat(native.data(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    char head[4] = {};
    wxFile file;
    {
        wxLogNull quiet;
        if (!file.Open(absolute) || file.Read(head, sizeof head) < 2)
            return false;
    }
    if (std::memcmp(head,
                    "\x7f"
                    "ELF",
                    4) == 0)
        return true;
    return (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0 && head[0] == '#' && head[1] == '!';
}

// The first executable file of that name in a folder of PATH, or an empty text.
wxString FindOnPath(const wxString& program)
{
    wxString path;
    if (!wxGetEnv("PATH", &path))
        return wxString();
    wxStringTokenizer folders(path, ":", wxTOKEN_RET_EMPTY_ALL);
    while (folders.HasMoreTokens())
    {
        const wxString folder = folders.GetNextToken();
        if (folder.empty())
            continue;
        const wxString candidate = folder + "/" + program;
        if (wxFileName::FileExists(candidate) && wxFileName::IsFileExecutable(candidate))
            return candidate;
    }
    return wxString();
}

} // namespace

void VelunarCanvas::EditLink()
{
    Shape* shape = LastSelected(*this);
    if (!shape || shape->m_objName == "CLUSTER" || shape->m_objName == "TITLE")
        return;
    {
        LinkDlg dialog(this, -1);
        SaveUndoState();
        if (!shape->m_fileName.empty())
            dialog.SetFileName(shape->m_fileName);
        if (!shape->m_url.empty())
            dialog.SetURL(shape->m_url);
        PlaceDialog(*this, dialog, *shape);
        if (dialog.ShowModal() == wxID_OK && IsStillSelected(*this, shape))
        {
            if (dialog.m_mode == 1)
                shape->m_fileName = dialog.m_fileName;
            else if (dialog.m_mode == 2)
                shape->m_url = dialog.m_url;
        }
        Deselect(nullptr);
    }
    Refresh();
    m_isModified = true;
}

void VelunarCanvas::EditNote()
{
    Shape* shape = LastSelected(*this);
    if (!shape || shape->m_objName == "TITLE")
        return;
    {
        NoteDlg dialog(this, -1);
        if (!shape->m_note.empty())
            dialog.m_note = shape->m_note;
        PlaceDialog(*this, dialog, *shape);
        if (dialog.ShowModal() == wxID_OK && IsStillSelected(*this, shape))
        {
            SaveUndoState();
            shape->m_note = dialog.m_note;
        }
        Deselect(nullptr);
    }
    Refresh();
    m_isModified = true;
}

void VelunarCanvas::EraseNote()
{
    Shape* shape = LastSelected(*this);
    if (!shape || shape->m_note.empty())
        return;
    const int answer =
        wxMessageBox("Do you really want to delete the note or the commentary of the selected shape?\n\n",
                     "Delete Note", wxYES_NO | wxICON_QUESTION);
    if (IsStillSelected(*this, shape))
    {
        if (answer == wxYES)
        {
            SaveUndoState();
            shape->m_note.clear();
        }
        Deselect(shape);
    }
    Refresh();
    m_isModified = true;
}

void VelunarCanvas::BreakLink()
{
    Shape* shape = LastSelected(*this);
    if (!shape || (shape->m_fileName.empty() && shape->m_url.empty()))
        return;
    const wxString shown = shape->m_fileName.empty() ? shape->m_url : shape->m_fileName;
    const int answer = wxMessageBox(
        wxString::Format("Do you really want to delete the following link of the selected shape?\n\n %s",
                         shown),
        "Delete Link", wxYES_NO | wxICON_QUESTION);
    if (IsStillSelected(*this, shape))
    {
        if (answer == wxYES)
        {
            SaveUndoState();
            shape->m_fileName.clear();
            shape->m_url.clear();
        }
        Deselect(shape);
    }
    Refresh();
    m_isModified = true;
}

void VelunarCanvas::OnLeftDoubleClick(wxMouseEvent& event)
{
    wxPoint p = event.GetPosition();
    DeviceToLogical(p);
    m_startPoint = p;
    Shape* shape = HitTest(p);
    if (!shape)
        return;
    if (shape->IsOnLinkIcon(p))
    {
        OpenLink(shape);
        return;
    }
    if (shape->IsOnNoteIcon(p))
    {
        // Last, and only once: the note command acts on the last selected element.
        m_selection.erase(std::remove(m_selection.begin(), m_selection.end(), shape), m_selection.end());
        m_selection.push_back(shape);
        EditNote();
        return;
    }
    EditShapeText(shape);
}

void VelunarCanvas::OpenLink(Shape* shape)
{
    if (!shape)
        return;
    if (!shape->m_url.empty())
    {
        // A browser that fails to start is not reported.
        OpenUrlInBrowser(shape->m_url);
        return;
    }
    const wxString link = shape->m_fileName;
    if (wxFileName(link).GetExt().Lower() != "vlm")
    {
        if (!OpenWithDesktop(link))
            ShowOpenError();
        return;
    }

    auto* canvas =
        (m_frame && m_frame->m_notebook) ? dynamic_cast<VelunarCanvas*>(m_frame->CreateCanvas()) : nullptr;
    if (!canvas)
    {
        ShowOpenError();
        return;
    }
    bool loaded = false;
    {
        wxLogNull quiet;
        wxString path = link;
        loaded = canvas->LoadModel(path, false);
        if (!loaded)
        {
            path = DefaultModelPath(link);
            loaded = canvas->LoadModel(path, false);
        }
        if (loaded)
        {
            canvas->m_fileName = path;
            wxAuiNotebook* notebook = m_frame->m_notebook;
            notebook->AddPage(canvas, wxFileName(link).GetName(), false, VelunarFrame::PagePicture());
            notebook->SetSelection(notebook->FindPage(canvas));
            canvas->SetTool(ID_SELECTION);
        }
    }
    if (!loaded)
    {
        canvas->Destroy();
        ShowOpenError();
    }
}

bool VelunarCanvas::OpenWithDesktop(const wxString& path)
{
    if (path.empty())
        return false;
    // Absolute, so that a name starting with '-' can never be read as an option by the opener.
    wxFileName name(path);
    name.MakeAbsolute();
    const wxString absolute = name.GetFullPath();
    if (!wxFileName::FileExists(absolute) && !wxFileName::DirExists(absolute))
        return false;
    if (IsProgram(absolute))
        return false;
    // A started process is all an asynchronous run reports, even when the program is missing: look first.
    const wxString opener = FindOnPath("xdg-open");
    if (opener.empty())
        return false;

    // One argument per entry: no command line is split, so quotes, backslashes and spaces in the path stay
    // part of the path.
    const std::wstring program = opener.ToStdWstring();
    const std::wstring argument = absolute.ToStdWstring();
    const wchar_t* const argv[] = {program.c_str(), argument.c_str(), nullptr};
    return wxExecute(argv, wxEXEC_ASYNC) != 0;
}
