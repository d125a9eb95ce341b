// Printing, print preview and page set-up of the current model, one page each, with the process-wide print
// and page set-up data.
#include "app/VelunarFrame.h"

#include "app/MyPrintout.h"
#include "app/VelunarApp.h"
#include "canvas/VelunarCanvas.h"

#include <wx/cmndata.h>
#include <wx/msgdlg.h>
#include <wx/printdlg.h>
#include <wx/wupdlock.h>
#include <wx/print.h>

#include <algorithm>

namespace
{

// The print dialog data that printing and preview start from: the shared print data, one page, one copy.
void SetUpDialogData(wxPrintDialogData& data)
{
    data.SetMinPage(1);
    data.SetMaxPage(10);
    data.SetNoCopies(1);
    data.SetCollate(true);
    data.SetPrintToFile(false);
    data.SetSelection(true);
}

bool IsEmptyModel(const VelunarCanvas& canvas)
{
    return canvas.m_shapes.empty() && canvas.m_clusters.empty();
}

} // namespace

wxSize VelunarFrame::PreviewWindowSize(const wxSize& canvasSize)
{
    int w = canvasSize.x, h = canvasSize.y;
    if (w > 1000 || h > 800)
    {
        const double factor = std::min(1000.0 / w, 800.0 / h);
        w = int(w * factor);
        h = int(h * factor);
    }
    return wxSize(w, h);
}

void VelunarFrame::PrintModel()
{
    VelunarCanvas* canvas = GetCurrentCanvas();
    if (!canvas)
    {
        wxMessageBox("No model to print", "Error", wxOK | wxICON_ERROR, this);
        return;
    }
    if (IsEmptyModel(*canvas))
    {
        wxMessageBox("Nothing to print !", "Error", wxOK | wxICON_ERROR, this);
        return;
    }
    // A window showing less than one model pixel has nothing to print: say so rather than print a blank page.
    wxRect part;
    if (!MyPrintout::VisiblePart(*canvas, part))
    {
        wxMessageBox("Erreur d'impression", "Erreur", wxOK | wxICON_ERROR, this);
        return;
    }
    wxPrintDialogData data;
    if (g_printData)
        data.SetPrintData(*g_printData);
    SetUpDialogData(data);
    MyPrintout printout("Velunar Model Print", canvas);
    wxPrinter printer(&data);
    bool printed = false;
    {
        wxLogNull quiet; // the toolkit's own "Error while printing" would come before ours
        // The print runs in the toolkit's loop, which repaints what the closing print dialog uncovered before
        // it draws the page: with a large model the canvas's repaint would delay the print by as much as the
        // page takes. The canvas repaints once the file is written. A repaint still due runs first: painting
        // sizes the cluster titles' fonts, which their printed titles keep.
        canvas->Update();
        wxWindowUpdateLocker noRepaint(canvas);
        printed = printer.Print(this, &printout, true);
    }
    if (!printed && wxPrinter::GetLastError() == wxPRINTER_ERROR)
        wxMessageBox("Erreur d'impression", "Erreur", wxOK | wxICON_ERROR, this);
}

void VelunarFrame::PreviewModel()
{
    VelunarCanvas* canvas = GetCurrentCanvas();
    if (!canvas)
    {
        wxMessageBox("No canvas to preview", "Error", wxOK | wxICON_ERROR, this);
        return;
    }
    if (IsEmptyModel(*canvas))
    {
        wxMessageBox("Nothing to preview !", "Error", wxOK | wxICON_ERROR, this);
        return;
    }
    wxPrintDialogData data(g_printData ? *g_printData : wxPrintData());
    SetUpDialogData(data);
    auto* preview = new wxPrintPreview(new MyPrintout("print preview", canvas),
                                       new MyPrintout("Printing Velunar model", canvas), &data);
    if (!preview->IsOk())
    {
        delete preview;
        wxMessageBox("Failed to create print preview\nPerhaps your current printer is not set correctly?",
                     "Error", wxOK | wxICON_ERROR, this);
        return;
    }
    const wxSize size = PreviewWindowSize(canvas->GetClientSize());
    auto* frame = new wxPreviewFrame(preview, this, "Print Preview", wxDefaultPosition, wxDefaultSize,
                                     wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT, "frame");
    frame->SetSize(size);
    frame->SetMinSize(size);
    frame->SetClientSize(size);
    frame->Layout();
    frame->Initialize();
    // Initialize lays the window out around its control bar and changes the sizes just given.
    frame->SetMinSize(size);
    frame->SetClientSize(size);
    frame->Centre(wxBOTH);
    frame->Show();
}

void VelunarFrame::PageSetup()
{
    if (!g_pageSetupData)
        g_pageSetupData = new wxPageSetupDialogData;
    wxPageSetupDialog dialog(this, g_pageSetupData);
    if (dialog.ShowModal() == wxID_OK)
        *g_pageSetupData = dialog.GetPageSetupDialogData();
    if (g_printData)
        *g_printData = g_pageSetupData->GetPrintData();
}
