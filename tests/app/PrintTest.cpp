// Printing on a real display: the printed page rendered into a bitmap (the visible part of the model mapped
// onto the paper), the commands' guards, real prints to PDF files through GTK's file printer (where the model
// lands on each paper and orientation, a model of one cluster, the printouts' titles), the preview window
// and the page set-up.
#include "app/CommandIds.h"
#include "app/MyPrintout.h"
#include "dialogs/BrainstormingDlg.h"
#include "shapes/Cluster.h"
#include "support/DialogAnswers.h"
#include "support/FileDialogAnswers.h"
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
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/textdlg.h>
#include <wx/print.h>
#include <wx/testing.h>
#include <wx/utils.h>

#include <algorithm>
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

// GTK's printing as the toolkit sets it up, but with printers that note the title of every printout they
// print: GTK never receives a printout's title, so no printed file shows it.
class TitleRecordingPrintFactory : public wxPrintFactory
{
public:
    static std::vector<wxString>& Printed()
    {
        static std::vector<wxString> titles;
        return titles;
    }

    wxPrinterBase* CreatePrinter(wxPrintDialogData* data) override { return new Printer(data); }
    wxPrintPreviewBase* CreatePrintPreview(wxPrintout* preview, wxPrintout* printout,
                                           wxPrintDialogData* data) override
    {
        return new wxGtkPrintPreview(preview, printout, data);
    }
    wxPrintPreviewBase* CreatePrintPreview(wxPrintout* preview, wxPrintout* printout,
                                           wxPrintData* data) override
    {
        return new wxGtkPrintPreview(preview, printout, data);
    }
    wxPrintDialogBase* CreatePrintDialog(wxWindow* parent, wxPrintDialogData* data) override
    {
        return new wxGtkPrintDialog(parent, data);
    }
    wxPrintDialogBase* CreatePrintDialog(wxWindow* parent, wxPrintData* data) override
    {
        return new wxGtkPrintDialog(parent, data);
    }
    wxPageSetupDialogBase* CreatePageSetupDialog(wxWindow* parent, wxPageSetupDialogData* data) override
    {
        return new wxGtkPageSetupDialog(parent, data);
    }
    wxDCImpl* CreatePrinterDCImpl(wxPrinterDC* owner, const wxPrintData& data) override
    {
        return new wxGtkPrinterDCImpl(owner, data);
    }
    bool HasPrintSetupDialog() override { return false; }
    wxDialog* CreatePrintSetupDialog(wxWindow*, wxPrintData*) override { return nullptr; }
    bool HasOwnPrintToFile() override { return true; }
    bool HasPrinterLine() override { return true; }
    wxString CreatePrinterLine() override { return wxString(); }
    bool HasStatusLine() override { return true; }
    wxString CreateStatusLine() override { return wxString(); }
    wxPrintNativeDataBase* CreatePrintNativeData() override { return new wxGtkPrintNativeData; }

private:
    class Printer : public wxGtkPrinter
    {
    public:
        explicit Printer(wxPrintDialogData* data) : wxGtkPrinter(data) {}
        bool Print(wxWindow* parent, wxPrintout* printout, bool prompt) override
        {
            Printed().push_back(printout ? printout->GetTitle() : wxString("(none)"));
            return wxGtkPrinter::Print(parent, printout, prompt);
        }
    };
};

// The brainstorming dialog as a user fills it: two ideas, "Create a cluster now", then OK with no topic.
class BrainstormACluster : public wxExpectModalBase<BrainstormingDlg, BrainstormACluster>
{
protected:
    int OnInvoked(BrainstormingDlg* dialog) const override
    {
        dialog->m_ideaList->Append("Alpha idea");
        dialog->m_ideaList->Append("Beta idea");
        testing_support::Click(*dialog, ID_CREATECLUSTER);
        testing_support::Click(*dialog, wxID_OK);
        return dialog->GetReturnCode();
    }
};

// Answers the canvas's cluster title prompt.
class ClusterTitle : public wxExpectModalBase<wxTextEntryDialog, ClusterTitle>
{
public:
    explicit ClusterTitle(const wxString& title) : m_title(title) {}

protected:
    int OnInvoked(wxTextEntryDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetTitle(), "Cluster Title");
        dialog->SetValue(m_title);
        return wxID_OK;
    }

private:
    wxString m_title;
};

// The words pdftotext finds in a file.
wxString PrintedText(const wxString& pdf)
{
    wxArrayString output, errors;
    if (wxExecute(wxString::Format("pdftotext %s -", pdf), output, errors, wxEXEC_SYNC) != 0)
        return wxString();
    return wxJoin(output, ' ');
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

// A number attribute of one of pdftotext's word lines, such as xMin="56.25"; -1 when it has none.
double WordAttribute(const wxString& line, const wxString& name)
{
    const wxString key = " " + name + "=\"";
    const size_t at = line.find(key);
    double value = -1;
    if (at == wxString::npos || !line.substr(at + key.length()).BeforeFirst('"').ToCDouble(&value))
        return -1;
    return value;
}

TEST_F(PrintTest, TheVisiblePartFillsThePaperFromItsLeftEdgeInEveryOrientation)
{
    // GTK's print context starts landscape pages in from the paper's left edge; the page must still show
    // the visible part from the paper's edge to its width, nothing shifted and nothing cut off.
    ASSERT_TRUE(testing_support::UseOnlyTheFilePrinter());
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    const wxString dir = testing_support::MakeTempDir("pdf");
    View(wxSize(600, 400), wxPoint(0, 0), 1.0);
    const wxRect west(20, 100, 100, 100);
    const wxRect east(480, 250, 118, 100); // ends two model pixels short of the visible part's right edge
    Box(west, *wxRED)->m_text = "Westmost";
    Box(east, *wxBLUE)->m_text = "Eastmost";

    struct Case
    {
        const char* name;
        wxPaperSize paper;
        wxPrintOrientation orientation;
        double width;  // the paper's width in points
        wxSize pixels; // the paper rendered at one pixel a point, rounded up
    };
    const Case cases[] = {{"A4 portrait", wxPAPER_A4, wxPORTRAIT, 595.276, {596, 842}},
                          {"A4 landscape", wxPAPER_A4, wxLANDSCAPE, 841.89, {842, 596}},
                          {"Letter landscape", wxPAPER_LETTER, wxLANDSCAPE, 792.0, {792, 612}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_printData->SetPaperId(c.paper);
        g_printData->SetOrientation(c.orientation);
        const wxString pdf = wxString::Format("%s/%d-%d.pdf", dir, int(c.paper), int(c.orientation));
        ASSERT_TRUE(testing_support::PrintToFile(*g_printData, pdf));
        testing_support::PrintDialogAnswer answer;
        m_frame->PrintModel();
        ASSERT_TRUE(answer.Answered());
        ASSERT_TRUE(testing_support::WaitFor([&] { return wxFileName::GetSize(pdf) > 0; }, 10000));

        // The page at 72 pixels per inch, one pixel a point, and its words with their boxes in points.
        wxImage picture;
        wxArrayString words;
        const wxString png = pdf.BeforeLast('.');
        wxArrayString output, errors;
        ASSERT_EQ(wxExecute(wxString::Format("pdftoppm -r 72 -png -singlefile %s %s", pdf, png), output,
                            errors, wxEXEC_SYNC),
                  0);
        ASSERT_TRUE(picture.LoadFile(png + ".png", wxBITMAP_TYPE_PNG));
        ASSERT_EQ(picture.GetSize(), c.pixels);
        ASSERT_EQ(wxExecute(wxString::Format("pdftotext -bbox %s -", pdf), output, errors, wxEXEC_SYNC), 0);
        for (const wxString& line : output)
            if (line.Contains("<word "))
                words.push_back(line.Strip(wxString::both));

        // The part is relatively wider than each paper: it fills the paper's width from its left edge.
        const double scale = c.width / 600.0;
        // The first and last columns of a box's row that are not white, and its first row that is not.
        const auto inked = [&](int row)
        {
            std::pair<int, int> span(-1, -1);
            for (int x = 0; x < picture.GetWidth(); ++x)
                if (!Near(Pixel(picture, x, row), *wxWHITE))
                {
                    if (span.first < 0)
                        span.first = x;
                    span.second = x;
                }
            return span;
        };
        const auto top = [&](int column)
        {
            for (int y = 0; y < picture.GetHeight(); ++y)
                if (!Near(Pixel(picture, column, y), *wxWHITE))
                    return y;
            return -1;
        };
        const std::pair<int, int> westRow = inked(int((west.y + west.height / 2) * scale));
        EXPECT_NEAR(westRow.first, west.x * scale, 2.0);
        EXPECT_NEAR(westRow.second, west.GetRight() * scale, 2.0);
        EXPECT_NEAR(top(int((west.x + west.width / 2) * scale)), west.y * scale, 2.0);
        const std::pair<int, int> eastRow = inked(int((east.y + east.height / 2) * scale));
        EXPECT_NEAR(eastRow.first, east.x * scale, 2.0);
        EXPECT_NEAR(eastRow.second, east.GetRight() * scale, 2.0);
        EXPECT_LT(eastRow.second, c.width - 1); // the box's right outline is on the paper

        // Each box's word sits within its box.
        for (const auto& [word, box] : {std::make_pair("Westmost", west), std::make_pair("Eastmost", east)})
        {
            const auto found = std::find_if(words.begin(), words.end(),
                                            [&](const wxString& line) { return line.Contains(word); });
            ASSERT_NE(found, words.end()) << word;
            EXPECT_GT(WordAttribute(*found, "xMin"), box.x * scale) << *found;
            EXPECT_LT(WordAttribute(*found, "xMax"), box.GetRight() * scale) << *found;
        }
    }
}

TEST_F(PrintTest, AModelThatIsOneClusterPrintsPreviewsAndIsWrittenAsText)
{
    // Brainstorming with "Create a cluster now" and no other idea leaves a cluster as the model's only
    // element: its members belong to it, so the page's shape list is empty.
    // The toolkit's factory gives way to an equal one that also notes the titles; it stays for the rest of
    // the run.
    if (!dynamic_cast<TitleRecordingPrintFactory*>(wxPrintFactory::GetFactory()))
        wxPrintFactory::SetPrintFactory(new TitleRecordingPrintFactory);
    std::vector<wxString>& titles = TitleRecordingPrintFactory::Printed();
    titles.clear();

    wxTEST_DIALOG(m_frame->StartBrainstorming(), BrainstormACluster(), ClusterTitle("Plan"));
    VelunarCanvas* canvas = Canvas();
    ASSERT_EQ(canvas->m_clusters.size(), 1u);
    ASSERT_TRUE(canvas->m_shapes.empty());
    ASSERT_EQ(canvas->m_clusters.front()->m_shapes.size(), 2u);

    ASSERT_TRUE(testing_support::UseOnlyTheFilePrinter());
    const wxString dir = testing_support::MakeTempDir("pdf");
    const wxString printed = dir + "/printed.pdf";
    ASSERT_TRUE(testing_support::PrintToFile(*g_printData, printed));
    {
        testing_support::PrintDialogAnswer answer;
        m_frame->PrintModel();
        ASSERT_TRUE(answer.Answered());
    }
    EXPECT_EQ(wxPrinter::GetLastError(), wxPRINTER_NO_ERROR);
    ASSERT_TRUE(testing_support::WaitFor([&] { return wxFileName::GetSize(printed) > 0; }, 10000));
    for (const char* word : {"Plan", "Alpha", "Beta"})
        EXPECT_TRUE(PrintedText(printed).Contains(word)) << word;
    EXPECT_EQ(titles, std::vector<wxString>{"Velunar Model Print"});

    // The preview shows the page with one printout and prints it from its own button with the other.
    {
        testing_support::UnexpectedDialogGuard noDialog;
        m_frame->PreviewModel();
    }
    wxPreviewControlBar* bar = nullptr;
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* frame = dynamic_cast<wxPreviewFrame*>(window);
            frame && frame->GetTitle() == "Print Preview")
            for (wxWindow* child : frame->GetChildren())
                if (auto* found = dynamic_cast<wxPreviewControlBar*>(child))
                    bar = found;
    ASSERT_NE(bar, nullptr);
    wxPrintPreviewBase* preview = bar->GetPrintPreview();
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(preview->IsOk());
    EXPECT_EQ(preview->GetPrintout()->GetTitle(), "print preview");
    EXPECT_EQ(preview->GetPrintoutForPrinting()->GetTitle(), "Printing Velunar model");
    EXPECT_EQ(preview->GetMaxPage(), 1);
    const wxString fromPreview = dir + "/from-preview.pdf";
    ASSERT_TRUE(testing_support::PrintToFile(preview->GetPrintDialogData().GetPrintData(), fromPreview));
    {
        testing_support::PrintDialogAnswer answer;
        EXPECT_TRUE(preview->Print(true));
        EXPECT_TRUE(answer.Answered());
    }
    ASSERT_TRUE(testing_support::WaitFor([&] { return wxFileName::GetSize(fromPreview) > 0; }, 10000));
    for (const char* word : {"Plan", "Alpha", "Beta"})
        EXPECT_TRUE(PrintedText(fromPreview).Contains(word)) << word;
    EXPECT_EQ(titles, (std::vector<wxString>{"Velunar Model Print", "Printing Velunar model"}));
    bar->GetParent()->Close(true);
    testing_support::Pump(50);

    // Written as text: the cluster's title, then its members one tab further in.
    const wxString text = dir + "/outline.txt";
    wxTEST_DIALOG(
        m_frame->SaveModelAsText(),
        testing_support::ExpectFileDialog({"Save the current model as a text file", "",
                                           "Text files (*.txt)|*.txt", wxFD_SAVE | wxFD_OVERWRITE_PROMPT},
                                          text));
    wxString written;
    ASSERT_TRUE(wxFFile(text, "rb").ReadAll(&written, wxConvUTF8));
    EXPECT_EQ(written, "\tPlan\n\t\tAlpha idea\n\t\tBeta idea\n");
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
