// Shows a file dialog and gives back the path chosen in it: the one way every file dialog of the program is
// shown, and the seam through which tests answer them. A dialog answered through the toolkit's modal hook is
// never shown, and GTK's chooser cannot report a path set on it while it is hidden: the hook either records
// its answer here, or the path is put together from the folder and the name the dialog still knows.
#pragma once

#include <wx/string.h>

class wxFileDialog;

class FileChoice
{
public:
    // The path chosen, or empty when the dialog was cancelled. Also gives the dialog its window name, which
    // GTK's dialog does not take from its constructor.
    static wxString Ask(wxFileDialog& dialog);

    // Makes path the answer of dialog's next Ask, if it ends with OK.
    static void RecordAnswer(const wxFileDialog* dialog, const wxString& path);
};
