#include "app/FileChoice.h"

#include <wx/arrstr.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>

#include <gtk/gtk.h>

#include <memory>

namespace
{

struct RecordedAnswer
{
    const wxFileDialog* dialog = nullptr;
    wxString path;
};

RecordedAnswer& Recorded()
{
    static RecordedAnswer answer;
    return answer;
}

// Shows the dialog once; the path chosen, or empty when it was cancelled.
wxString ShowOnce(wxFileDialog& dialog)
{
    const int result = dialog.ShowModal();
    RecordedAnswer answer;
    std::swap(answer, Recorded());
    if (result != wxID_OK)
        return wxString();
    if (answer.dialog == &dialog)
        return answer.path;
    const wxString path = dialog.GetPath();
    if (!path.empty() || dialog.GetFilename().empty())
        return path;
    return wxFileName(dialog.GetDirectory(), dialog.GetFilename()).GetFullPath();
}

// The extension of a filter pattern such as "*.vlm" (the first of several, "*.jpg;*.jpeg"); empty for a
// pattern that names no single extension ("*", "*.*", "*.v?m").
wxString PatternExtension(const wxString& patterns)
{
    const wxString pattern = patterns.BeforeFirst(';').Strip(wxString::both);
    wxString extension;
    if (!pattern.StartsWith("*.", &extension) || extension.empty())
        return wxString();
    if (extension.find_first_of("*?[]/") != wxString::npos)
        return wxString();
    return extension;
}

// GTK's chooser asks about replacing the file of the name as typed. A name that takes the chosen filter's
// extension is written under another name, which Ask asks about itself: GTK is told to accept it unasked.
GtkFileChooserConfirmation ConfirmOverwrite(GtkFileChooser* chooser, gpointer data)
{
    const auto* dialog = static_cast<const wxFileDialog*>(data);
    const std::unique_ptr<gchar, decltype(&g_free)> name(gtk_file_chooser_get_filename(chooser), &g_free);
    const wxString typed = name ? wxString(name.get(), *wxConvFileName) : wxString();
    if (FileChoice::WithFilterExtension(typed, dialog->GetWildcard(), dialog->GetFilterIndex()) != typed)
        return GTK_FILE_CHOOSER_CONFIRMATION_ACCEPT_FILENAME;
    return GTK_FILE_CHOOSER_CONFIRMATION_CONFIRM;
}

// Lets ConfirmOverwrite answer the chooser of a save dialog that asks before replacing a file, while it
// lives.
class OverwriteConfirmation
{
public:
    explicit OverwriteConfirmation(wxFileDialog& dialog)
    {
        GtkWidget* widget = dialog.GetHandle();
        if (!dialog.HasFlag(wxFD_SAVE) || !dialog.HasFlag(wxFD_OVERWRITE_PROMPT) || !widget ||
            !GTK_IS_FILE_CHOOSER(widget))
            return;
        m_chooser = widget;
        m_handler = g_signal_connect(widget, "confirm-overwrite", G_CALLBACK(ConfirmOverwrite), &dialog);
    }
    OverwriteConfirmation(const OverwriteConfirmation&) = delete;
    OverwriteConfirmation& operator=(const OverwriteConfirmation&) = delete;
    ~OverwriteConfirmation()
    {
        if (m_handler)
            g_signal_handler_disconnect(m_chooser, m_handler);
    }

private:
    GtkWidget* m_chooser = nullptr;
    gulong m_handler = 0;
};

} // namespace

wxString FileChoice::WithFilterExtension(const wxString& path, const wxString& wildcard, int filterIndex)
{
    const wxFileName name(path);
    if (path.empty() || name.GetFullName().empty() || name.HasExt())
        return path;
    wxArrayString descriptions, filters;
    const int count = int(wxParseCommonDialogsFilter(wildcard, descriptions, filters));
    if (filterIndex < 0 || filterIndex >= count)
        return path;
    const wxString extension = PatternExtension(filters[size_t(filterIndex)]);
    if (extension.empty())
        return path;
    return path + "." + extension;
}

wxString FileChoice::Ask(wxFileDialog& dialog)
{
    dialog.SetName("filedlg");
    const bool saving = dialog.HasFlag(wxFD_SAVE);
    const OverwriteConfirmation confirmation(dialog);
    for (;;)
    {
        const wxString chosen = ShowOnce(dialog);
        if (!saving || chosen.empty())
            return chosen;
        const wxString path = WithFilterExtension(chosen, dialog.GetWildcard(), dialog.GetFilterIndex());
        if (path == chosen || !dialog.HasFlag(wxFD_OVERWRITE_PROMPT) ||
            !wxFileName::Exists(path, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW))
            return path;
        // The toolkit's own question, as its dialogs ask it where the system's chooser does not.
        wxMessageDialog question(
            dialog.GetParent(),
            wxString::Format(_("File '%s' already exists, do you really want to overwrite it?"), path),
            _("Confirm"), wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
        if (question.ShowModal() == wxID_YES)
            return path;
        // Back to the dialog, which now shows the name the file would have had.
        const wxFileName amended(path);
        dialog.SetDirectory(amended.GetPath());
        dialog.SetFilename(amended.GetFullName());
    }
}

void FileChoice::RecordAnswer(const wxFileDialog* dialog, const wxString& path)
{
    Recorded() = RecordedAnswer{dialog, path};
}
