#include "app/FileChoice.h"

#include <wx/filedlg.h>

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

} // namespace

wxString FileChoice::Ask(wxFileDialog& dialog)
{
    const int result = dialog.ShowModal();
    RecordedAnswer answer;
    std::swap(answer, Recorded());
    if (result != wxID_OK)
        return wxString();
    if (answer.dialog == &dialog)
        return answer.path;
    return dialog.GetPath();
}

void FileChoice::RecordAnswer(const wxFileDialog* dialog, const wxString& path)
{
    Recorded() = RecordedAnswer{dialog, path};
}
