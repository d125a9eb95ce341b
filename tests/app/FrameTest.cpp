// The main window on a real display: its first page, status bar, page events, fill style, size handling and
// the opening of model files.
#include "app/CommandIds.h"
#include "support/DialogAnswers.h"
#include "support/TestSupport.h"
#include "app/VelunarApp.h"
#include "canvas/VelunarCanvas.h"
#include "app/VelunarFrame.h"

#include <gtest/gtest.h>
#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/page.h>
#include <wx/statusbr.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <sys/stat.h>
#include <sys/types.h>

#include <vector>

namespace
{

using testing_support::ExpectMessageBox;

// Tests here replace member pointers with nullptr to reach the frame's fallback paths, and put the
// notebook and ribbon pointers back before they end.
class FrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the frame is constructed, so that whatever the constructor derives from the
        // application and vendor names is the same in every test.
        wxTheApp->SetVendorName("VelunarSoft");
        wxTheApp->SetAppName("Velunar");
        // Clears the shared support log so that each test starts with no entries left by an
        // earlier one.
        testing_support::Log().Clear();
        m_frame = new VelunarFrame(nullptr, wxID_ANY);
        // A fatal assertion in SetUp makes gtest skip the test body, so no test runs against a
        // frame whose notebook was never built.
        ASSERT_NE(m_frame->m_notebook, nullptr);
    }

    void TearDown() override
    {
        // Destroy only schedules a top-level window for deletion at idle time; pumping the event
        // loop lets that deletion and any pending events run before the next test builds its own
        // frame.
        m_frame->Destroy();
        testing_support::Pump(20);
    }

    VelunarCanvas* Page(size_t index) const
    {
        // dynamic_cast yields nullptr for a page that is not a VelunarCanvas, such as the wxPanel
        // added in CurrentCanvasIsNullWithoutACanvasPage.
        return dynamic_cast<VelunarCanvas*>(m_frame->m_notebook->GetPage(index));
    }

    // The ribbon the frame built, or a stand-in with one page while the frame has none, so that the handlers'
    // effect on a real ribbon can be seen.
    wxRibbonBar* Ribbon()
    {
        // The ribbon is made only when the frame has none and is stored in the frame's member, so
        // later calls return the same bar; its single page sits at index 0, and Realize lays it
        // out before any handler touches it.
        if (!m_frame->m_ribbon)
        {
            m_frame->m_ribbon = new wxRibbonBar(m_frame, wxID_ANY);
            new wxRibbonPage(m_frame->m_ribbon, wxID_ANY, "Shapes");
            m_frame->m_ribbon->Realize();
        }
        return m_frame->m_ribbon;
    }

    void SendPageChanged(int selection)
    {
        // The event goes through the frame's own handler rather than through the notebook, so the
        // notebook's selection is left as it was; -1 stands for no selected page, as wxNOT_FOUND
        // does.
        wxAuiNotebookEvent event(wxEVT_AUINOTEBOOK_PAGE_CHANGED, m_frame->m_notebook->GetId());
        event.SetEventObject(m_frame->m_notebook);
        event.SetSelection(selection);
        m_frame->GetEventHandler()->ProcessEvent(event);
    }

    VelunarFrame* m_frame = nullptr;
};

TEST_F(FrameTest, FreshWindowHasOneUntitledPageAndItsStatusBar)
{
    EXPECT_EQ(m_frame->GetTitle(), "Velunar");
    EXPECT_EQ(m_frame->GetName(), "id");

    wxAuiNotebook* notebook = m_frame->m_notebook;
    ASSERT_EQ(notebook->GetPageCount(), 1u);
    EXPECT_EQ(notebook->GetPageText(0), "Velunar Model  1");
    EXPECT_EQ(notebook->GetPageToolTip(0), "New Velunar Model");
    EXPECT_TRUE(notebook->GetPageBitmap(0).IsOk());
    EXPECT_EQ(notebook->GetSelection(), 0);
    // The counter stands one past the number in the first tab's title.
    EXPECT_EQ(m_frame->m_modelCounter, 2);
    EXPECT_TRUE(notebook->HasFlag(wxAUI_NB_SCROLL_BUTTONS));
    EXPECT_TRUE(notebook->HasFlag(wxAUI_NB_CLOSE_ON_ACTIVE_TAB));

    VelunarCanvas* canvas = Page(0);
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(m_frame->GetCurrentCanvas(), canvas);
    EXPECT_EQ(m_frame->m_activeCanvas, canvas);
    EXPECT_EQ(canvas->m_frame, m_frame);
    EXPECT_EQ(canvas->GetParent(), notebook);
    EXPECT_EQ(canvas->m_tool, ID_SELECTION);

    wxStatusBar* status = m_frame->m_statusBar;
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(m_frame->GetStatusBar(), status);
    EXPECT_EQ(status->GetId(), ID_STATUSBAR);
    EXPECT_EQ(status->GetName(), "ID_STATUSBAR");
    ASSERT_EQ(status->GetFieldsCount(), 3);
    const wxString texts[] = {"Ready", "State : OK", "Zoom level : 100%"};
    // Width -1 makes the first field variable, taking what the two fixed 200-pixel fields leave;
    // GetStatusWidth returns the widths as set, not the pixels drawn.
    const int widths[] = {-1, 200, 200};
    for (int field = 0; field < 3; ++field)
    {
        EXPECT_EQ(status->GetStatusText(field), texts[field]) << "field " << field;
        EXPECT_EQ(status->GetStatusWidth(field), widths[field]) << "field " << field;
    }

    // On a screen that holds it, the window starts at its fitted size; it can be made smaller, down to the
    // ribbon's height over a small page, with the ribbon kept whole in height.
    EXPECT_GE(notebook->GetSize().x, 1200);
    EXPECT_GE(notebook->GetSize().y, 1000);
    EXPECT_EQ(m_frame->GetSizer(), m_frame->m_sizer);
    const wxSize least = m_frame->GetMinSize();
    EXPECT_LE(least.x, m_frame->m_ribbon->GetBestSize().x);
    // The least height must stay under 384 pixels.
    EXPECT_LT(least.y, 768 / 2);
    m_frame->SetSize(least);
    // Pumping lets the resize and the sizer layout it triggers be delivered before any size is
    // read.
    testing_support::Pump(100);
    EXPECT_EQ(m_frame->GetSize(), least);
    EXPECT_GE(m_frame->m_ribbon->GetSize().y, m_frame->m_ribbon->GetBestSize().y);
    EXPECT_GT(notebook->GetSize().y, 0);
}

TEST_F(FrameTest, DefaultParametersAreLoadedBeforeTheFirstPage)
{
    // Compares against the values the frame holds once constructed; the picture type is checked as
    // a plain number.
    EXPECT_EQ(m_frame->m_shapeFillColor, *wxCYAN);
    EXPECT_EQ(m_frame->m_clusterFillColor, wxColour(147, 112, 219));
    EXPECT_EQ(m_frame->m_textColor, *wxBLACK);
    EXPECT_EQ(m_frame->m_lineColor, *wxBLACK);
    EXPECT_EQ(m_frame->m_clusterShape, 2);
    EXPECT_EQ(m_frame->m_shapeFontSize, 12);
    EXPECT_EQ(m_frame->m_clusterFontSize, 16);
    EXPECT_EQ(m_frame->m_titleFontSize, 18);
    EXPECT_EQ(m_frame->m_numberFontSize, 12);
    EXPECT_EQ(m_frame->m_lineWidth, 2);
    EXPECT_EQ(m_frame->m_pictureType, 17);

    // The first page took the loaded parameters, not the construction values.
    EXPECT_EQ(Page(0)->m_clusterFillColor, wxColour(147, 112, 219));
    EXPECT_EQ(Page(0)->m_titleFontSize, 18);
}

TEST_F(FrameTest, CreateCanvasMakesAnUnaddedCanvasWithTheFramesParameters)
{
    // Every parameter gets a value unlike the defaults and unlike the others, so a field copied
    // from the wrong source or left at its default fails its own check.
    m_frame->m_shapeFillColor = wxColour(10, 20, 30);
    m_frame->m_clusterFillColor = wxColour(40, 50, 60);
    m_frame->m_textColor = wxColour(70, 80, 90);
    m_frame->m_shapeFontSize = 21;
    m_frame->m_clusterFontSize = 22;
    m_frame->m_titleFontSize = 23;
    m_frame->m_numberFontSize = 24;

    VelunarCanvas* canvas = dynamic_cast<VelunarCanvas*>(m_frame->CreateCanvas());
    ASSERT_NE(canvas, nullptr);
    // The canvas is a child window of the notebook even though it is not yet one of its pages.
    EXPECT_EQ(canvas->GetParent(), m_frame->m_notebook);
    EXPECT_EQ(canvas->m_frame, m_frame);
    EXPECT_EQ(canvas->m_shapeFillColor, wxColour(10, 20, 30));
    EXPECT_EQ(canvas->m_clusterFillColor, wxColour(40, 50, 60));
    EXPECT_EQ(canvas->m_textColor, wxColour(70, 80, 90));
    EXPECT_EQ(canvas->m_shapeFontSize, 21);
    EXPECT_EQ(canvas->m_clusterFontSize, 22);
    EXPECT_EQ(canvas->m_titleFontSize, 23);
    EXPECT_EQ(canvas->m_numberFontSize, 24);
    // The caller adds the page.
    EXPECT_EQ(m_frame->m_notebook->GetPageCount(), 1u);
    // GetPageIndex gives wxNOT_FOUND because the canvas is only a child window, not a listed page.
    EXPECT_EQ(m_frame->m_notebook->GetPageIndex(canvas), wxNOT_FOUND);
    canvas->Destroy();
}

TEST_F(FrameTest, CurrentCanvasIsNullWithoutACanvasPage)
{
    wxAuiNotebook* notebook = m_frame->m_notebook;

    // Adding with select set to true moves the selection to the new non-canvas page at index 1.
    notebook->AddPage(new wxPanel(notebook), "not a model", true);
    EXPECT_EQ(notebook->GetSelection(), 1);
    EXPECT_EQ(m_frame->GetCurrentCanvas(), nullptr);

    notebook->DeleteAllPages();
    EXPECT_EQ(notebook->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(m_frame->GetCurrentCanvas(), nullptr);

    // A frame whose builders failed has no notebook; idle handlers still ask for the current canvas.
    m_frame->m_notebook = nullptr;
    // With no notebook, CreateCanvas must also return nullptr instead of reaching through it.
    EXPECT_EQ(m_frame->GetCurrentCanvas(), nullptr);
    EXPECT_EQ(m_frame->CreateCanvas(), nullptr);
    // Restored so TearDown destroys a frame whose member still points at its own notebook.
    m_frame->m_notebook = notebook;
}

TEST_F(FrameTest, PageChangedWithoutSelectionDisablesTheShapesPage)
{
    wxRibbonPage* shapesPage = Ribbon()->GetPage(0);
    ASSERT_NE(shapesPage, nullptr);

    SendPageChanged(-1);
    EXPECT_FALSE(shapesPage->IsEnabled());

    // The page's flag is set before the event, so m_solidColor can only turn true by being copied
    // from the selected page.
    Page(0)->m_solidColor = true;
    SendPageChanged(0);
    EXPECT_TRUE(shapesPage->IsEnabled());
    EXPECT_TRUE(m_frame->m_solidColor);
    EXPECT_EQ(m_frame->m_notebook->GetSelection(), 0);

    // An index the notebook does not hold changes nothing and raises no toolkit assertion.
    SendPageChanged(7);
    EXPECT_EQ(m_frame->m_notebook->GetSelection(), 0);

    // Without a ribbon the handler still follows the page.
    wxRibbonBar* ribbon = m_frame->m_ribbon;
    // m_ribbon is cleared while the ribbon window stays a child of the frame, and it is put back
    // afterwards.
    m_frame->m_ribbon = nullptr;
    SendPageChanged(-1);
    // Flipped to false between events so that m_solidColor, true from the earlier case, can only
    // become false by being read from page 0.
    Page(0)->m_solidColor = false;
    SendPageChanged(0);
    EXPECT_FALSE(m_frame->m_solidColor);
    m_frame->m_ribbon = ribbon;
}

TEST_F(FrameTest, SelectingAPageShowsItsFillStyle)
{
    wxAuiNotebook* notebook = m_frame->m_notebook;
    VelunarCanvas* solid = static_cast<VelunarCanvas*>(m_frame->CreateCanvas());
    solid->m_solidColor = true;
    // Added unselected, so page 0 stays in front until SetSelection; PagePicture supplies the tab
    // bitmap.
    notebook->AddPage(solid, "solid", false, VelunarFrame::PagePicture());

    // wxAuiNotebook::SetSelection sends the page-changed event, so the frame's handler, not the
    // test, copies the page's fill style into m_solidColor.
    notebook->SetSelection(1);
    EXPECT_EQ(m_frame->GetCurrentCanvas(), solid);
    EXPECT_TRUE(m_frame->m_solidColor);

    notebook->SetSelection(0);
    EXPECT_EQ(m_frame->GetCurrentCanvas(), Page(0));
    // Page 0 was never made solid, so going back must clear the flag set by the other page.
    EXPECT_FALSE(m_frame->m_solidColor);
}

TEST_F(FrameTest, RibbonIsShownOnlyWhenTheWindowIsWiderThan199Pixels)
{
    struct Case
    {
        int width;
        bool shown;
    };
    // 199 and 200 straddle the threshold, 0 and 150 sit below it, and the last case leaves the
    // ribbon shown, which the nullptr check below relies on.
    const Case cases[] = {{199, false}, {200, true}, {0, false}, {150, false}, {1200, true}};

    wxRibbonBar* ribbon = Ribbon();
    for (const Case& c : cases)
    {
        // The size event is processed directly, so only the handler's reading of the width is
        // tested; the frame's real size is unchanged.
        wxSizeEvent event(wxSize(c.width, 700), m_frame->GetId());
        event.SetEventObject(m_frame);
        m_frame->GetEventHandler()->ProcessEvent(event);
        EXPECT_EQ(ribbon->IsShown(), c.shown) << "width " << c.width;
    }

    // With no ribbon member the handler must not fail; the ribbon, shown by the 1200 case, stays
    // shown because the handler cannot reach it.
    m_frame->m_ribbon = nullptr;
    wxSizeEvent event(wxSize(100, 700), m_frame->GetId());
    m_frame->GetEventHandler()->ProcessEvent(event);
    m_frame->m_ribbon = ribbon;
    EXPECT_TRUE(ribbon->IsShown());
}

TEST_F(FrameTest, FillStyleDrivesTheRadioButtons)
{
    // Radio buttons are made only if the frame has none; wxRB_GROUP on the first starts a group,
    // so the toolkit keeps one of the pair selected.
    if (!m_frame->m_gradientRadio)
    {
        m_frame->m_gradientRadio = new wxRadioButton(m_frame, wxID_ANY, "Gradiant Colour", wxDefaultPosition,
                                                     wxDefaultSize, wxRB_GROUP);
        m_frame->m_solidRadio = new wxRadioButton(m_frame, wxID_ANY, "Solid Colour");
    }
    // The sequence true, false, true switches the style in both directions, so a setter that only
    // ever updates one button fails.
    for (bool solid : {true, false, true})
    {
        m_frame->SetFillStyle(solid);
        EXPECT_EQ(m_frame->m_solidColor, solid);
        EXPECT_EQ(m_frame->m_solidRadio->GetValue(), solid);
        EXPECT_EQ(m_frame->m_gradientRadio->GetValue(), !solid);
    }

    // Without radio buttons, SetFillStyle must still record the flag.
    m_frame->m_gradientRadio = nullptr;
    m_frame->m_solidRadio = nullptr;
    m_frame->SetFillStyle(false);
    EXPECT_FALSE(m_frame->m_solidColor);
}

TEST_F(FrameTest, DisableButtonsDisablesOnlyButtons)
{
    // A panel holding one of each kind of control shows which kinds DisableButtons turns off, and
    // that it leaves the parent enabled.
    wxPanel* panel = new wxPanel(m_frame);
    wxButton* button = new wxButton(panel, wxID_ANY, "b");
    wxToggleButton* toggle = new wxToggleButton(panel, wxID_ANY, "t");
    wxTextCtrl* text = new wxTextCtrl(panel, wxID_ANY, "x");

    m_frame->DisableButtons(panel);
    EXPECT_FALSE(button->IsEnabled());
    EXPECT_FALSE(toggle->IsEnabled());
    EXPECT_TRUE(text->IsEnabled());
    EXPECT_TRUE(panel->IsEnabled());

    // A null parent must be accepted without failing.
    m_frame->DisableButtons(nullptr);
}

TEST_F(FrameTest, ClosingAPageIsAllowed)
{
    wxAuiNotebookEvent event(wxEVT_AUINOTEBOOK_PAGE_CLOSE, m_frame->m_notebook->GetId());
    event.SetEventObject(m_frame->m_notebook);
    event.SetSelection(0);
    // IsAllowed shows the close was not vetoed, and GetSkipped that the handler passed the event
    // on so the notebook's own closing can proceed.
    m_frame->GetEventHandler()->ProcessEvent(event);
    EXPECT_TRUE(event.IsAllowed());
    EXPECT_TRUE(event.GetSkipped());
}

TEST_F(FrameTest, OpeningAnExistingFileAddsASelectedPageNamedAfterIt)
{
    const wxString dir = testing_support::MakeTempDir("open");
    // A name with two dots: the tab later reads "my.model", so only the last extension is dropped.
    const wxString path = dir + "/my.model.vlm";
    {
        // The inner scope closes the file before the frame opens it, so the written content is
        // flushed.
        wxFFile file(path, "w");
        ASSERT_TRUE(file.IsOpened());
        file.Write("<VelunarModel/>");
    }

    VelunarCanvas* canvas = nullptr;
    // Any box shown here fails on its text.
    wxTEST_DIALOG(canvas = m_frame->OpenModelFile(path), ExpectMessageBox("(no box)", "").Optional());
    ASSERT_NE(canvas, nullptr);

    wxAuiNotebook* notebook = m_frame->m_notebook;
    ASSERT_EQ(notebook->GetPageCount(), 2u);
    EXPECT_EQ(notebook->GetPage(1), canvas);
    EXPECT_EQ(notebook->GetPageText(1), "my.model");
    EXPECT_TRUE(notebook->GetPageBitmap(1).IsOk());
    EXPECT_EQ(notebook->GetSelection(), 1);
    EXPECT_EQ(m_frame->GetCurrentCanvas(), canvas);
    EXPECT_EQ(canvas->m_fileName, path);
    EXPECT_EQ(canvas->m_frame, m_frame);
    EXPECT_EQ(canvas->m_tool, ID_SELECTION);
    // Opening a file never takes a number from the untitled pages.
    EXPECT_EQ(m_frame->m_modelCounter, 2);
}

TEST_F(FrameTest, OpeningWhatIsNotARegularFileShowsTheReadingErrorAndKeepsNoFileName)
{
    const wxString dir = testing_support::MakeTempDir("notfile");
    const wxString fifo = dir + "/pipe.vlm";
    // Mode 0600 gives the owner read and write access to the FIFO.
    ASSERT_EQ(mkfifo(fifo.fn_str(), 0600), 0);
    const wxString folder = dir + "/folder.vlm";
    ASSERT_TRUE(wxFileName::Mkdir(folder));

    struct Case
    {
        wxString path;
        wxString title;
    };
    // The FIFO must not block: nothing ever writes to it.
    const std::vector<Case> cases = {{dir + "/missing.vlm", "missing"}, {folder, "folder"}, {fifo, "pipe"}};

    // Counted from the current total, since each case adds one page even though reading fails.
    size_t pages = m_frame->m_notebook->GetPageCount();
    for (const Case& c : cases)
    {
        VelunarCanvas* canvas = nullptr;
        wxTEST_DIALOG(canvas = m_frame->OpenModelFile(c.path),
                      ExpectMessageBox("Error opening : " + c.path, "Error"));
        ASSERT_NE(canvas, nullptr) << c.path;
        ++pages;
        ASSERT_EQ(m_frame->m_notebook->GetPageCount(), pages);
        const int index = m_frame->m_notebook->GetPageIndex(canvas);
        EXPECT_EQ(m_frame->m_notebook->GetSelection(), index);
        // Titles drop the directory and the .vlm extension, as they do for a readable file.
        EXPECT_EQ(m_frame->m_notebook->GetPageText(index), c.title);
        EXPECT_TRUE(canvas->m_fileName.empty()) << c.path;
        EXPECT_EQ(canvas->m_tool, ID_SELECTION);
    }
}

} // namespace
