// Printing on a real display: the printed page rendered into a bitmap (the visible part of the model mapped
// onto the paper), the commands' guards, a real print to a PDF file through GTK's file printer, the preview
// window and the page set-up.
#include "app/CommandIds.h"
#include "app/MyPrintout.h"
#include "support/DialogAnswers.h"
#include "support/PixelProbe.h"
#include "support/PrintToFile.h"
#include "support/TestSupport.h"
#include "app/VelunarApp.h"
#include "app/VelunarFrame.h"
#include "canvas/VelunarCanvas.h"
#include "shapes/ElementPaint.h"
#include "shapes/Shape.h"
#include "shapes/Title.h"

#include <gtest/gtest.h>
#include <wx/aui/auibook.h>
#include <wx/cmndata.h>
#include <wx/dcmemory.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/print.h>
#include <wx/testing.h>
#include <wx/utils.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{

using testing_support::ExpectMessageBox;
using testing_support::Near;
using testing_support::Pixel;

const wxColour kMarker(255, 0, 255);

// Renders page 1 of the printout into a bitmap of the page's size, the paper being the whole page, after
// filling the bitmap with the marker colour; ok tells what OnPrintPage returned.
wxImage PrintToImage(MyPrintout& printout, const wxSize& page, bool* ok)
{
    wxBitmap bitmap(page);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(kMarker));
        dc.Clear();
        printout.SetDC(&dc);
        printout.SetPageSizePixels(page.x, page.y);
        printout.SetPaperRectPixels(wxRect(page));
        printout.SetPPIScreen(96, 96);
        printout.SetPPIPrinter(96, 96);
        *ok = printout.OnPrintPage(1);
        printout.SetDC(nullptr);
    }
    return bitmap.ConvertToImage();
}

class PrintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testing_support::Log().Clear();
        VelunarApp::CreatePrintSetup();
        m_frame = new VelunarFrame(nullptr, wxID_ANY);
        ASSERT_NE(m_frame->m_notebook, nullptr);
        m_frame->Show();
        testing_support::Pump(50);
    }

    void TearDown() override
    {
        m_frame->Destroy();
        testing_support::Pump(20);
        VelunarApp::DeletePrintSetup();
    }

    VelunarCanvas* Canvas() const { return m_frame->GetCurrentCanvas(); }

    // A canvas with the given client size, showing the model from a scroll position at a zoom.
    VelunarCanvas* View(const wxSize& client, const wxPoint& scroll, double zoom)
    {
        VelunarCanvas* canvas = Canvas();
        // The scroll bars take their room from the window: grow it until the client area has the size.
        for (int attempt = 0; attempt < 3 && canvas->GetClientSize() != client; ++attempt)
            canvas->SetSize(canvas->GetSize() + client - canvas->GetClientSize());
        canvas->SetZoom(zoom);
        canvas->Scroll(scroll.x, scroll.y);
        EXPECT_EQ(canvas->GetClientSize(), client);
        EXPECT_EQ(canvas->GetViewStart(), scroll);
        return canvas;
    }

    Shape* Box(const wxRect& rect, const wxColour& fill)
    {
        VelunarCanvas* canvas = Canvas();
        auto* shape = new Shape(rect.GetPosition(), 0, canvas);
        shape->m_rect = rect;
        shape->m_fillColor = fill;
        shape->m_text.clear();
        shape->m_fontSize = 12;
        canvas->m_shapes.push_back(shape);
        return shape;
    }

    VelunarFrame* m_frame = nullptr;
};

TEST_F(PrintTest, TheVisiblePartFillsThePaperWidthAndElementsOutsideItAreLeftOut)
{
    // Scroll (3, 2) at 16 pixels per unit and zoom 2: the part starts at model (24, 16) and is 200 x 150.
    VelunarCanvas* canvas = View(wxSize(400, 300), wxPoint(3, 2), 2.0);
    wxRect part;
    ASSERT_TRUE(MyPrintout::VisiblePart(*canvas, part));
    EXPECT_EQ(part, wxRect(24, 16, 200, 150));

    Box(wxRect(24, 16, 50, 25), *wxRED);                  // at the part's corner
    Box(wxRect(124, 66, 20, 20), *wxBLUE);                // inside
    Box(wxRect(60, 160, 20, 20), *wxGREEN);               // partly inside, across the bottom edge
    Box(wxRect(100, 172, 20, 20), wxColour(0, 128, 128)); // just below the part
    Box(wxRect(150, 30, 20, 20), *wxCYAN)->m_isVisible = false;

    // Paper 800 x 800: the part is relatively wider, so it fills the width at scale 4 and the paper below
    // y = 600 stays white.
    MyPrintout printout("test", canvas);
    bool ok = false;
    const wxImage page = PrintToImage(printout, wxSize(800, 800), &ok);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(Near(Pixel(page, 100, 50), *wxRED));
    EXPECT_TRUE(Near(Pixel(page, 210, 50), *wxWHITE)); // right of the red box, which ends at x 200
    EXPECT_TRUE(Near(Pixel(page, 440, 240), *wxBLUE));
    EXPECT_TRUE(Near(Pixel(page, 394, 240), *wxWHITE)); // left of the blue box, which starts at x 400
    EXPECT_TRUE(Near(Pixel(page, 184, 630), *wxGREEN)); // drawn whole, below the part's edge
    EXPECT_TRUE(Near(Pixel(page, 376, 700), *wxWHITE)); // the element outside the part is not drawn
    EXPECT_TRUE(Near(Pixel(page, 560, 120), *wxWHITE)); // nor the hidden one
    EXPECT_TRUE(Near(Pixel(page, 700, 780), *wxWHITE));
}

TEST_F(PrintTest, ATallerVisiblePartFillsThePaperHeight)
{
    VelunarCanvas* canvas = View(wxSize(150, 300), wxPoint(0, 0), 2.0);
    // The part is 75 x 150; on 800 x 600 paper the scale is 4 and the paper right of x = 300 stays white.
    Box(wxRect(65, 140, 10, 10), *wxRED);
    MyPrintout printout("test", canvas);
    bool ok = false;
    const wxImage page = PrintToImage(printout, wxSize(800, 600), &ok);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(Near(Pixel(page, 280, 580), *wxRED));
    EXPECT_TRUE(Near(Pixel(page, 255, 580), *wxWHITE));
    EXPECT_TRUE(Near(Pixel(page, 280, 555), *wxWHITE));
    EXPECT_TRUE(Near(Pixel(page, 500, 300), *wxWHITE));
}

TEST_F(PrintTest, AZoomThatIsNoScalePrintsAtOneAndAPartUnderOnePixelPrintsNothing)
{
    VelunarCanvas* canvas = View(wxSize(400, 300), wxPoint(0, 0), 1.0);
    Box(wxRect(10, 10, 20, 20), *wxRED);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (double zoom : {0.0, -2.0, nan, inf, -inf})
    {
        SCOPED_TRACE(zoom);
        canvas->m_zoom = zoom;
        wxRect part;
        ASSERT_TRUE(MyPrintout::VisiblePart(*canvas, part));
        EXPECT_EQ(part, wxRect(0, 0, 400, 300));
        MyPrintout printout("test", canvas);
        bool ok = false;
        const wxImage page = PrintToImage(printout, wxSize(800, 600), &ok);
        EXPECT_TRUE(ok);
        EXPECT_TRUE(Near(Pixel(page, 40, 40), *wxRED)); // scale 2
        EXPECT_TRUE(Near(Pixel(page, 70, 40), *wxWHITE));
    }

    // At zoom 100 a 50-pixel window shows half a model pixel: nothing is printed and the page fails.
    View(wxSize(50, 50), wxPoint(0, 0), 100.0);
    canvas->m_zoom = 500.0;
    wxRect part;
    EXPECT_FALSE(MyPrintout::VisiblePart(*canvas, part));
    MyPrintout printout("test", canvas);
    bool ok = true;
    wxImage page = PrintToImage(printout, wxSize(800, 600), &ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(Near(Pixel(page, 400, 300), kMarker));
    canvas->SetZoom(1.0);

    // Only page 1 exists; a printout without a canvas or without a device context prints nothing.
    EXPECT_TRUE(printout.HasPage(1));
    EXPECT_FALSE(printout.HasPage(2));
    int minPage = 0, maxPage = 0, from = 0, to = 0;
    printout.GetPageInfo(&minPage, &maxPage, &from, &to);
    EXPECT_EQ(std::vector<int>({minPage, maxPage, from, to}), std::vector<int>({1, 1, 1, 1}));
    EXPECT_FALSE(printout.OnPrintPage(1)); // no device context
    MyPrintout orphan("test", nullptr);
    page = PrintToImage(orphan, wxSize(100, 100), &ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(Near(Pixel(page, 50, 50), kMarker));
    MyPrintout second("test", canvas);
    wxBitmap bitmap(100, 100);
    wxMemoryDC dc(bitmap);
    second.SetDC(&dc);
    EXPECT_FALSE(second.OnPrintPage(2));
    second.SetDC(nullptr);
}

TEST_F(PrintTest, PrintingAndPreviewNeedAPageWithSomethingOnIt)
{
    wxTEST_DIALOG(m_frame->PrintModel(), ExpectMessageBox("Nothing to print !", "Error", wxICON_ERROR));
    wxTEST_DIALOG(m_frame->PreviewModel(), ExpectMessageBox("Nothing to preview !", "Error", wxICON_ERROR));
    m_frame->m_notebook->DeletePage(0);
    wxTEST_DIALOG(m_frame->PrintModel(), ExpectMessageBox("No model to print", "Error", wxICON_ERROR));
    wxTEST_DIALOG(m_frame->PreviewModel(), ExpectMessageBox("No canvas to preview", "Error", wxICON_ERROR));
}

TEST_F(PrintTest, APrintDialogCancelledSaysNothingAndAFailedPrintIsReported)
{
    // A model of a free title only is not empty.
    Canvas()->m_shapes.push_back(new Title("only a title", wxPoint(50, 50), Canvas()));
    wxTEST_DIALOG(m_frame->PrintModel(), wxExpectAny(wxID_CANCEL));
    wxTEST_DIALOG(m_frame->PrintModel(), wxExpectAny(wxID_NO),
                  ExpectMessageBox("Erreur d'impression", "Erreur", wxICON_ERROR));

    // A window showing less than one model pixel has nothing to print.
    View(wxSize(50, 50), wxPoint(0, 0), 100.0);
    Canvas()->m_zoom = 500.0;
    wxTEST_DIALOG(m_frame->PrintModel(), ExpectMessageBox("Erreur d'impression", "Erreur", wxICON_ERROR));
    Canvas()->SetZoom(1.0);
}

TEST_F(PrintTest, PrintingWritesTheVisiblePartToAPdfFile)
{
    ASSERT_TRUE(testing_support::UseOnlyTheFilePrinter());
    const wxString dir = testing_support::MakeTempDir("pdf");
    const wxString path = dir + "/model.pdf";
    View(wxSize(600, 400), wxPoint(0, 0), 1.0);
    Box(wxRect(40, 40, 200, 100), *wxRED)->m_text = "Alpha idea";
    Box(wxRect(300, 200, 200, 100), *wxBLUE)->m_text = "Beta idea";
    Box(wxRect(900, 900, 200, 100), *wxGREEN)->m_text = "Gamma outside";

    ASSERT_TRUE(testing_support::PrintToFile(*g_printData, path));
    testing_support::PrintDialogAnswer answer;
    m_frame->PrintModel();
    ASSERT_TRUE(answer.Answered());
    EXPECT_EQ(wxPrinter::GetLastError(), wxPRINTER_NO_ERROR);
    ASSERT_TRUE(testing_support::WaitFor([&] { return wxFileName::GetSize(path) > 0; }, 10000));

    wxFFile file(path, "rb");
    char magic[5] = {};
    ASSERT_EQ(file.Read(magic, 4), 4u);
    EXPECT_STREQ(magic, "%PDF");
    file.Close();

    wxArrayString output, errors;
    ASSERT_EQ(wxExecute(wxString::Format("pdfinfo %s", path), output, errors, wxEXEC_SYNC), 0);
    EXPECT_TRUE(wxJoin(output, '\n').Matches("*Pages: *1\n*")) << wxJoin(output, '\n');
    output.clear();
    ASSERT_EQ(wxExecute(wxString::Format("pdftotext %s -", path), output, errors, wxEXEC_SYNC), 0);
    const wxString text = wxJoin(output, ' ');
    EXPECT_NE(text.Find("Alpha"), wxNOT_FOUND) << text;
    EXPECT_NE(text.Find("Beta"), wxNOT_FOUND) << text;
    EXPECT_EQ(text.Find("Gamma"), wxNOT_FOUND) << text;

    // Drawn in vectors: a background painted with an operator PDF cannot express would make the page a
    // picture.
    output.clear();
    ASSERT_EQ(wxExecute(wxString::Format("pdfimages -list %s", path), output, errors, wxEXEC_SYNC), 0);
    EXPECT_EQ(output.size(), 2u) << wxJoin(output, '\n'); // the list's two heading lines only
    // The canvas, kept from repainting while the page was drawn, repaints again.
    EXPECT_FALSE(Canvas()->IsFrozen());
}

TEST_F(PrintTest, PrintedLabelsSitWhereTheToolkitsLabelDrawingPutsThem)
{
    // The printed labels are laid out by the program; without the kept layouts they go through the toolkit's
    // own label drawing. Both pages must place every word alike.
    ASSERT_TRUE(testing_support::UseOnlyTheFilePrinter());
    const wxString dir = testing_support::MakeTempDir("pdf");
    View(wxSize(600, 400), wxPoint(0, 0), 1.0);
    Box(wxRect(20, 20, 160, 90), *wxRED)->m_text = "Alpha idea with words enough to wrap";
    Box(wxRect(220, 20, 160, 90), *wxBLUE)->m_text = "one\ntwo longer\nthree";
    Box(wxRect(20, 200, 200, 90), *wxGREEN)->m_text = "blank\n\nline between";
    Box(wxRect(300, 200, 120, 120), *wxCYAN)->m_text = "W";
    Canvas()->m_shapes.push_back(new Title("A printed title", wxPoint(420, 40), Canvas()));

    auto printedWords = [&](bool kept)
    {
        ElementPaint::SetCachesEnabled(kept);
        const wxString path = dir + (kept ? "/kept.pdf" : "/toolkit.pdf");
        EXPECT_TRUE(testing_support::PrintToFile(*g_printData, path));
        testing_support::PrintDialogAnswer answer;
        m_frame->PrintModel();
        EXPECT_TRUE(answer.Answered());
        EXPECT_TRUE(testing_support::WaitFor([&] { return wxFileName::GetSize(path) > 0; }, 10000));
        wxArrayString output, errors;
        EXPECT_EQ(wxExecute(wxString::Format("pdftotext -bbox %s -", path), output, errors, wxEXEC_SYNC), 0);
        wxArrayString words;
        for (const wxString& line : output)
            if (line.Contains("<word "))
                words.push_back(line.Strip(wxString::both));
        return words;
    };
    const wxArrayString toolkit = printedWords(false);
    const wxArrayString kept = printedWords(true);
    ElementPaint::SetCachesEnabled(true);
    ASSERT_GE(toolkit.size(), 15u);
    ASSERT_EQ(kept.size(), toolkit.size());
    for (size_t k = 0; k < kept.size(); ++k)
        EXPECT_EQ(kept[k], toolkit[k]);
}

TEST_F(PrintTest, ThePreviewWindowKeepsTheCanvasProportionsAndHoldsTheOtherWindows)
{
    struct Case
    {
        wxSize canvas, window;
    };
    for (const Case& c : std::vector<Case>{{{1600, 600}, {1000, 375}},
                                           {{800, 1000}, {640, 800}},
                                           {{900, 700}, {900, 700}},
                                           {{1000, 800}, {1000, 800}},
                                           {{0, 0}, {0, 0}}})
        EXPECT_EQ(VelunarFrame::PreviewWindowSize(c.canvas), c.window) << c.canvas.x << "x" << c.canvas.y;

    VelunarCanvas* canvas = View(wxSize(800, 500), wxPoint(0, 0), 1.0);
    Box(wxRect(40, 40, 200, 100), *wxRED);
    {
        testing_support::UnexpectedDialogGuard noDialog;
        m_frame->PreviewModel();
    }
    wxPreviewFrame* preview = nullptr;
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* frame = dynamic_cast<wxPreviewFrame*>(window);
            frame && frame->GetTitle() == "Print Preview")
            preview = frame;
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetParent(), m_frame);
    EXPECT_TRUE(preview->IsShown());
    EXPECT_EQ(preview->GetClientSize(), canvas->GetClientSize())
        << preview->GetSize().x << "x" << preview->GetSize().y << " min " << preview->GetMinSize().x << "x"
        << preview->GetMinSize().y;
    EXPECT_FALSE(m_frame->IsEnabled());
    preview->Close(true);
    testing_support::Pump(50);
    EXPECT_TRUE(m_frame->IsEnabled());
}

TEST_F(PrintTest, PageSetUpHandsItsPrintDataOnEvenWhenCancelled)
{
    g_pageSetupData->GetPrintData().SetOrientation(wxPORTRAIT);
    ASSERT_EQ(g_printData->GetOrientation(), wxLANDSCAPE);
    wxTEST_DIALOG(m_frame->PageSetup(), wxExpectAny(wxID_CANCEL));
    EXPECT_EQ(g_printData->GetOrientation(), wxPORTRAIT);
    EXPECT_EQ(g_pageSetupData->GetMarginTopLeft(), wxPoint(15, 15));

    // Without page set-up data the command makes its own.
    VelunarApp::DeletePrintSetup();
    wxTEST_DIALOG(m_frame->PageSetup(), wxExpectAny(wxID_CANCEL));
    EXPECT_NE(g_pageSetupData, nullptr);
    EXPECT_EQ(g_printData, nullptr);
}

} // namespace
