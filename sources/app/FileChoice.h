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
    //
    // In a save dialog a name typed without any extension gets the extension of the chosen filter, so that
    // the file is shown again by the dialogs that open it. The dialog's own question about replacing a file
    // would be about the name as typed: for such a name it is not asked, and when the extension makes it a
    // file that exists, that file is asked about here instead, where a No goes back to the dialog.
    static wxString Ask(wxFileDialog& dialog);

    // Makes path the answer of dialog's next Ask, if it ends with OK.
    static void RecordAnswer(const wxFileDialog* dialog, const wxString& path);

    // path with the extension of the filter at filterIndex of wildcard (the toolkit's "text|*.ext|..." form)
    // added when its name has no extension at all; path as it is when it has one, however short, or when the
    // filter names no single extension.
    static wxString WithFilterExtension(const wxString& path, const wxString& wildcard, int filterIndex);
};
