// Shows a file dialog and gives back the path chosen in it: the one seam through which tests answer file
// dialogs. A dialog answered through the toolkit's modal hook is never shown, and GTK's chooser cannot
// report a path set on it while it is hidden, so the hook records its answer here instead.
#pragma once

#include <wx/string.h>

class wxFileDialog;

class FileChoice
{
public:
    // The path chosen, or empty when the dialog was cancelled.
    static wxString Ask(wxFileDialog& dialog);

    // Makes path the answer of dialog's next Ask, if it ends with OK.
    static void RecordAnswer(const wxFileDialog* dialog, const wxString& path);
};
