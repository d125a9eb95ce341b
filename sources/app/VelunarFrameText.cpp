// Text import and export: a text file becomes a new page with one element per line; a model is written as
// an indented outline.
#include "app/VelunarFrame.h"

#include "app/FileChoice.h"
#include "app/TextOutline.h"
#include "canvas/FileReplacement.h"
#include "canvas/VelunarCanvas.h"
#include "dialogs/ChooseShapeDlg.h"
#include "shapes/ShapeChoice.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>

namespace
{

// This filter is shared by the save dialog and the open dialog, so only .txt files are listed.
const char* const kTextWildcard = "Text files (*.txt)|*.txt";

} // namespace

// Nothing happens when there is no current page or the dialog is cancelled. A model with no shapes
// and no clusters is refused with a message.
void VelunarFrame::SaveModelAsText()
{
    VelunarCanvas* canvas = GetCurrentCanvas();
    if (!canvas)
        return;
    if (canvas->m_shapes.empty() && canvas->m_clusters.empty())
    {
        wxMessageBox("Nothing to write", "Error", wxOK | wxICON_ERROR, this);
        return;
    }
    wxFileDialog dialog(this, "Save the current model as a text file", wxEmptyString, wxEmptyString,
                        kTextWildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize,
                        "filedlg");
    const wxString path = FileChoice::Ask(dialog);
    if (path.empty())
        return;
    // The text being typed into an element belongs to the outline.
    canvas->EndTextEdit();
    // Write fills this with the system's error number, and WithSystemReason adds that number's
    // text as a second line of the message.
    int errorCode = 0;
    switch (TextOutline::Write(path, TextOutline::Format(*canvas), &errorCode))
    {
    // A successful write shows nothing.
    case TextOutline::WriteResult::Written:
        break;
    case TextOutline::WriteResult::CannotCreate:
        wxMessageBox(WithSystemReason("Failed to create the text file", errorCode), "Error",
                     wxOK | wxICON_ERROR, this);
        break;
    case TextOutline::WriteResult::CannotWrite:
        wxMessageBox(WithSystemReason("Failed to write to the text file", errorCode), "Error",
                     wxOK | wxICON_ERROR, this);
        break;
    }
}

// The page is added before the shape is asked for and the file is read, so a cancelled chooser or
// an unreadable file still leaves an empty new page.
void VelunarFrame::ImportTextFile()
{
    wxFileDialog dialog(this, "Open a text file", wxEmptyString, wxEmptyString, kTextWildcard,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST, wxDefaultPosition, wxDefaultSize, "filedlg");
    const wxString path = FileChoice::Ask(dialog);
    if (path.empty())
        return;
    auto* canvas = static_cast<VelunarCanvas*>(CreateCanvas());
    // The page is titled with the file's name, without its folder or extension.
    if (!AddModelPage(canvas, wxFileName(path).GetName()))
        return;

    // The hexagon is kept when the chooser is cancelled or returns a choice outside CHOICE_HEXAGON
    // to CHOICE_CIRCLE.
    int kind = CHOICE_HEXAGON;
    {
        ChooseShapeDlg chooser(this);
        if (chooser.ShowModal() == wxID_OK && chooser.m_shapeChoice >= CHOICE_HEXAGON &&
            chooser.m_shapeChoice <= CHOICE_CIRCLE)
            kind = chooser.m_shapeChoice;
    }

    wxArrayString lines;
    if (!TextOutline::ReadLines(path, lines))
    {
        wxMessageBox("Failed opening file", "Message", wxOK, this);
        return;
    }
    // Each line of the file becomes one element of the chosen kind.
    canvas->AddShapesFromList(lines, kind, false);
    canvas->Refresh();
}
