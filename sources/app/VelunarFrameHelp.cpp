#include "app/VelunarFrame.h"

#include "app/Browser.h"
#include "app/VelunarApp.h"
#include "canvas/VelunarCanvas.h"
#include "net/WebAddress.h"
#include "shapes/Shape.h"

#include <wx/msgdlg.h>
#include <wx/utils.h>
#include <wx/versioninfo.h>

namespace
{

void OpenHelpPage(const char* path)
{
    // A browser that cannot be started is reported by the toolkit itself.
    OpenUrlInBrowser(WebSiteAddress() + path);
}

// The offset that brings an element's rectangle onto the reference rectangle of the first selected element.
using AlignRule = wxPoint (*)(const wxRect& reference, const wxRect& rect);

// Moves every selected element after the first by its rule's offset, as one undoable edit.
void AlignSelection(VelunarCanvas* canvas, AlignRule rule)
{
    if (!canvas || canvas->m_selection.empty())
        return;
    const Shape* first = canvas->m_selection.front();
    if (!first)
        return;
    const wxRect reference = first->m_rect;

    // Offsets are taken as each element comes, so an element moved with an earlier one (a member with its
    // cluster) is placed from where it now is.
    bool moved = false;
    for (size_t i = 1; i < canvas->m_selection.size(); ++i)
    {
        Shape* shape = canvas->m_selection[i];
        if (!shape)
            continue;
        const wxPoint offset = rule(reference, shape->m_rect);
        if (offset == wxPoint(0, 0))
            continue;
        if (!moved)
            canvas->SaveUndoState();
        moved = true;
        shape->MoveBy(offset);
    }
    if (moved)
        canvas->m_isModified = true;
    canvas->Refresh();
}

} // namespace

void VelunarFrame::ShowTutorial()
{
    OpenHelpPage("/usingVelunar.html");
}

void VelunarFrame::ShowKeyboardShortcuts()
{
    OpenHelpPage("/keyboardshortcutsWIN.html");
}

void VelunarFrame::ShowFunctionList()
{
    OpenHelpPage("/allfunctionsWIN.html");
}

void VelunarFrame::ShowHowTo()
{
    OpenHelpPage("/howtowin.html");
}

void VelunarFrame::ShowAbout()
{
    const wxString text = wxString::Format("Velunar version: %s", wxGetApp().m_currentVersion) + "\n" +
                          wxGetLibraryVersionInfo().GetVersionString();
    wxMessageBox(text, "Velunar info", wxOK | wxICON_INFORMATION);
}

void VelunarFrame::AlignLeft()
{
    AlignSelection(GetCurrentCanvas(),
                   [](const wxRect& r0, const wxRect& r) { return wxPoint(r0.x - r.x, 0); });
}

void VelunarFrame::AlignCentre()
{
    AlignSelection(GetCurrentCanvas(), [](const wxRect& r0, const wxRect& r)
                   { return wxPoint((2 * r0.x + r0.width - 1) / 2 - r.width / 2 - r.x, 0); });
}

void VelunarFrame::AlignRight()
{
    AlignSelection(GetCurrentCanvas(), [](const wxRect& r0, const wxRect& r)
                   { return wxPoint(r0.x + r0.width - r.width - r.x, 0); });
}

void VelunarFrame::AlignTop()
{
    AlignSelection(GetCurrentCanvas(),
                   [](const wxRect& r0, const wxRect& r) { return wxPoint(0, r0.y - r.y); });
}

void VelunarFrame::AlignMiddle()
{
    AlignSelection(GetCurrentCanvas(), [](const wxRect& r0, const wxRect& r)
                   { return wxPoint(0, (2 * r0.y + r0.height - 1) / 2 - r.height / 2 - r.y); });
}

void VelunarFrame::AlignBottom()
{
    AlignSelection(GetCurrentCanvas(), [](const wxRect& r0, const wxRect& r)
                   { return wxPoint(0, r0.y + r0.height - r.height - r.y); });
}

void VelunarFrame::ToggleFullScreen()
{
    ShowFullScreen(!IsFullScreen(), wxFULLSCREEN_ALL);
}
