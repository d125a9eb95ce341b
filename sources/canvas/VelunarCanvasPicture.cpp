// Pictures of the view, and the offer to save a changed model before its page goes.
#include "canvas/VelunarCanvas.h"

#include "app/FileChoice.h"
#include "app/VelunarApp.h"
#include "canvas/FileReplacement.h"

#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/quantize.h>

#include <algorithm>

namespace
{

wxString PictureWildcard(wxBitmapType type)
{
    switch (type)
    {
    case wxBITMAP_TYPE_BMP:
        return "BMP files (*.bmp)|*.bmp";
    case wxBITMAP_TYPE_XPM:
        return "XPM files (*.xpm)|*.xpm";
    case wxBITMAP_TYPE_TIFF:
        return "TIFF files (*.tif)|*.tif";
    case wxBITMAP_TYPE_GIF:
        return "GIF files (*.gif)|*.gif";
    case wxBITMAP_TYPE_PNG:
        return "PNG files (*.png)|*.png";
    case wxBITMAP_TYPE_JPEG:
        return "JPEG files (*.jpg)|*.jpg";
    default:
        return wxEmptyString;
    }
}

} // namespace

void VelunarCanvas::SaveAsPicture(wxBitmapType type)
{
    wxFileDialog dialog(this, "Save as a Picture", wxEmptyString, wxEmptyString, PictureWildcard(type),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize, "filedlg");
    const wxString path = FileChoice::Ask(dialog);
    if (path.empty())
        return;
    int errorCode = 0;
    if (!SavePictureTo(path, type, &errorCode))
        wxMessageBox(WithSystemReason(wxString::Format("Error writing : %s", path), errorCode), "Error",
                     wxOK | wxICON_ERROR, this);
}

wxImage VelunarCanvas::RenderView()
{
    // Drawn from the model, not read back from the screen: the screen may still show the file dialog, or
    // nothing at all for a window that is covered or not yet painted.
    const wxSize client = GetClientSize();
    wxBitmap bitmap(std::max(client.x, 1), std::max(client.y, 1));
    {
        wxMemoryDC dc(bitmap);
        PaintTo(dc);
    }
    return bitmap.ConvertToImage();
}

bool VelunarCanvas::SavePictureTo(const wxString& path, wxBitmapType type, int* errorCode)
{
    if (errorCode)
        *errorCode = 0;
    wxImage picture = RenderView();
    if (type == wxBITMAP_TYPE_GIF)
    {
        // The GIF writer takes only an image with a palette of at most 256 colours; given the view's own
        // colours it writes an empty file.
        wxImage reduced;
        if (!wxQuantize::Quantize(picture, reduced, 256, nullptr, wxQUANTIZE_FILL_DESTINATION_IMAGE))
            return false;
        picture = reduced;
    }
    // The one message the user sees is the caller's.
    wxLogNull quiet;
    return ReplaceFileContents(
               path, [&picture, type](wxOutputStream& out) { return picture.SaveFile(out, type); },
               errorCode) == FileReplacement::Written;
}

bool VelunarCanvas::AskSaveChanges()
{
    // What is being typed belongs to the model the user is asked about.
    EndTextEdit();
    if (!m_isModified)
        return true;
    // Without Cancel the box turns Escape and its close button into No, and the changes would be lost.
    const int answer = wxMessageBox("Do you want to save your modifications ?", "Model has changed",
                                    wxYES_NO | wxCANCEL | wxICON_QUESTION);
    if (answer == wxCANCEL)
        return false;
    if (answer != wxYES)
        return true;
    if (!m_fileName.empty())
        return SaveModel(m_fileName);

    wxFileDialog dialog(this, "Save the current model", VelunarApp::ModelsFolder(), wxEmptyString,
                        "Velunar Model (*.vlm)|*.vlm", wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition,
                        wxDefaultSize, "filedlg");
    const wxString path = FileChoice::Ask(dialog);
    if (path.empty())
        return false;
    return SaveModel(path);
}
