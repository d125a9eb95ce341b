// The ribbon of the main window on a real display: its pages, panels, buttons and controls as the user sees
// them, their handlers, real clicks through the X server, and a ribbon that stays quiet while nothing
// changes.
#include "commands/CommandIds.h"
#include "app/RibbonBitmap.h"
#include "app/VelunarFrame.h"
#include "canvas/VelunarCanvas.h"
#include "pictures/RibbonPictures.h"
#include "shapes/Cluster.h"
#include "shapes/Shape.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/app.h>
#include <wx/aui/auibook.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/clrpicker.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/ribbon/art.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/page.h>
#include <wx/ribbon/panel.h>
#include <wx/statbox.h>
#include <wx/tglbtn.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace
{

using testing_support::Pump;
using testing_support::WaitFor;

// What the ribbon's art provider was asked to draw for one button: the toolkit keeps labels, kinds and
// states to itself, but hands them to the art provider on every paint.
using DrawnKey = std::tuple<wxWindow*, int, int, int, int>;

// Builds the map key from the window and the button's rectangle. A record is found again by asking
// the bar for GetItemRect of the id, so it only matches while the bar's layout stays as it was
// when the button was painted.
DrawnKey KeyOf(wxWindow* window, const wxRect& rect)
{
    return {window, rect.x, rect.y, rect.width, rect.height};
}

// One entry per drawn button. A later paint of the same key overwrites the earlier entry, so the
// map holds the last look of each button. bitmapSize stays an empty wxSize when no valid large
// bitmap was handed over, which the tests catch by checking bitmapSize.x > 0.
struct DrawnButton
{
    wxRibbonButtonKind kind;
    long state;
    wxString label;
    wxSize bitmapSize;
    wxBitmap bitmap;
};

// Art provider that writes down every button-bar button it is asked to paint, then paints it
// exactly as the default provider would, so the ribbon looks the same on screen.
class RecordingArtProvider : public wxRibbonDefaultArtProvider
{
public:
    // The map is not owned. It is the fixture's m_drawn, which must outlive this provider and
    // every clone of it.
    explicit RecordingArtProvider(std::map<DrawnKey, DrawnButton>* drawn) : m_drawn(drawn) {}

    // A clone gets the same map pointer, so whichever copy ends up painting a bar records into the
    // same m_drawn. A clone built without it would paint without recording anything.
    wxRibbonArtProvider* Clone() const override { return new RecordingArtProvider(m_drawn); }

    // Records the button first, keyed by the bar window and the rectangle, and keeps only the
    // large bitmap. The small one is passed on for drawing but not looked at by the tests.
    void DrawButtonBarButton(wxDC& dc, wxWindow* wnd, const wxRect& rect, wxRibbonButtonKind kind, long state,
                             const wxString& label, const wxBitmap& bitmapLarge,
                             const wxBitmap& bitmapSmall) override
    {
        (*m_drawn)[KeyOf(wnd, rect)] = {kind, state, label,
                                        bitmapLarge.IsOk() ? bitmapLarge.GetSize() : wxSize(), bitmapLarge};
        // Delegates the actual drawing, so recording changes nothing that is shown.
        wxRibbonDefaultArtProvider::DrawButtonBarButton(dc, wnd, rect, kind, state, label, bitmapLarge,
                                                        bitmapSmall);
    }

private:
    // Shared destination of all records. Keys compare window pointer first, then x, y, width and
    // height.
    std::map<DrawnKey, DrawnButton>* m_drawn;
};

// One expected ribbon button. help is the exact tooltip text the bar must show while the pointer
// rests on it; rows with "" expect no tooltip text at all.
struct ExpectedButton
{
    // Command id, which is also the button's id in its bar.
    int id;
    const char* label;
    // Kind handed to the art provider, compared against one of N, T or S.
    wxRibbonButtonKind kind;
    const char* help;
};

// One panel that holds a single button bar. page is the ribbon page index, 0 to 2. panel is the
// exact label used by Panel() to find it. buttons is in the order the bar holds them.
struct ExpectedBar
{
    int page;
    const char* panel;
    std::vector<ExpectedButton> buttons;
};

// Short aliases that keep the table rows on one line each. S is the hybrid kind, a button with a
// command part and a drop-down arrow part.
constexpr wxRibbonButtonKind N = wxRIBBON_BUTTON_NORMAL;
constexpr wxRibbonButtonKind T = wxRIBBON_BUTTON_TOGGLE;
constexpr wxRibbonButtonKind S = wxRIBBON_BUTTON_HYBRID;

// Panels with a button bar only. "Colours", "Connection" and "Alignment" hold plain controls and
// appear only in kExpectedPanels. The button counts of this table are summed in the build test.
const std::vector<ExpectedBar> kExpectedBars = {
    {0,
     "Shapes",
     {{ID_HEXAGON, "Hexagon", T, ""},
      {ID_FLATHEXAGON, "Flat Hexagon", T, ""},
      {ID_RECTANGLE, "Rectangle", T, ""},
      {ID_ROUNDEDRECT, "Rounded Rect", T, ""},
      {ID_CIRCLE, "Circle", T, ""},
      {ID_TITLE, "Title", T, ""},
      {ID_LINE, "Line", S, ""}}},
    {0,
     "Actions",
     {{wxID_COPY, "Copy", N, ""},
      {wxID_PASTE, "Paste", N, ""},
      {ID_UNDO, "Undo", N, ""},
      {ID_REDO, "Redo", N, ""},
      {ID_SELECTION, "Selection", T, ""},
      {ID_DELETE, "Delete", T, ""},
      {ID_LINK, "Link", T, ""},
      {ID_BREAKLINK, "Break link", T, ""},
      {ID_ADDNOTE, "Add a note", T, ""},
      {ID_ERASENOTE, "Delete a note", T, ""},
      {ID_PROPERTIES, "Shape properties", N, ""}}},
    {0, "Cluster", {{ID_CLUSTER, "Cluster", S, ""}}},
    {1,
     "New",
     {{ID_NEW, "New", N, "Create a new empty model"},
      {ID_NEWWITHSHAPES, "New with shapes", N, "Create a new model allready filled with shapes"}}},
    {1,
     "Open",
     {{ID_OPEN, "Open", N, "Open an existing model"},
      {ID_OPENTEMPLATE, "Open a template", N, "Open an existing template"},
      {ID_IMPORTTEXT, "Import a text file", N, "Creates a model from a text file"}}},
    {1,
     "Save",
     {{ID_SAVE, "Save", N, "Save the current model"},
      {ID_SAVEAS, "Save as", N, "Save the current model under one other name"},
      {ID_SAVEASPICTURE, "Save as picture", S, "Save the current model as an image"},
      {ID_SAVEASTEXT, "Save as text", N, "Save the current model as a text file"}}},
    {1, "Magnet", {{ID_SNAP, "Snap", T, "Toggle the magnet or snap to hexagon function."}}},
    {1,
     "Print",
     {{wxID_PRINT, "Print", N, "Print the current model"},
      {wxID_PREVIEW, "Print preview", N, "Preview the current model"},
      {ID_PAGESETUP, "Page set up", N, "Set up the page for printing"}}},
    {1,
     "Develop/simplify",
     {{ID_COLLAPSE, "Collapse", N, "Will simplify the current model, hiding shapes inside cluster"},
      {ID_EXPAND, "Expand", N, "Will show every shapes inside their cluster"},
      {ID_DISTILL, "Distill", N, "Will create a new model where every cluster is represented by one shape"},
      {ID_BRAINSTORMING, "Brainstorming mode", N, "Begin a cession of Brainstorming"}}},
    {1,
     "Link and Note Icons",
     {{ID_SHOWICONS, "Show link and note Icons", T, ""}, {ID_SHOWNUMBERS, "Show numbers", T, ""}}},
    {1, "Parameters", {{ID_PARAMETERS, "Parameters", N, "Change the default parameters of Velunar"}}},
    {2,
     "Zoom",
     {{ID_FULLSCREEN, "Full screen", N, ""},
      {ID_ZOOMIN, "Zoom in", N, ""},
      {ID_ZOOMOUT, "Zoom out", N, ""},
      {ID_ZOOMFIT, "Zoom to fit", N, ""},
      {ID_PANNING, "Panning", N, ""}}},
};

// Every panel label of each page, in child order, including those without a button bar. 5 + 8 + 2
// = 15 panels, the count checked by the label-width test.
const std::vector<std::vector<const char*>> kExpectedPanels = {
    {"Shapes", "Actions", "Colours", "Cluster", "Connection"},
    {"New", "Open", "Save", "Magnet", "Print", "Develop/simplify", "Link and Note Icons", "Parameters"},
    {"Zoom", "Alignment"},
};

// Direct children of the page that are ribbon panels, in the order the page's child list holds
// them. Other children, such as scroll buttons, are skipped by the dynamic_cast.
std::vector<wxRibbonPanel*> PanelsOf(wxRibbonPage* page)
{
    std::vector<wxRibbonPanel*> panels;
    for (wxWindow* child : page->GetChildren())
        if (auto* panel = dynamic_cast<wxRibbonPanel*>(child))
            panels.push_back(panel);
    return panels;
}

// Same as PanelsOf for any window type, but one level only. Controls nested deeper, such as the
// bitmap buttons reached through FindDescendant, are not found this way.
template <typename T> std::vector<T*> ChildrenOf(wxWindow* parent)
{
    std::vector<T*> found;
    for (wxWindow* child : parent->GetChildren())
        if (auto* typed = dynamic_cast<T*>(child))
            found.push_back(typed);
    return found;
}

// Depth-first and pre-order: each child is tested before its own descendants, and the first match
// ends the search. Returns nullptr when nothing in the whole subtree matches.
template <typename T> T* FindDescendant(wxWindow* parent, const std::function<bool(T*)>& match)
{
    for (wxWindow* child : parent->GetChildren())
    {
        // A child of the wrong type is not tested, but its descendants still are, on the next
        // line.
        if (auto* typed = dynamic_cast<T*>(child); typed && match(typed))
            return typed;
        if (T* deeper = FindDescendant<T>(child, match))
            return deeper;
    }
    return nullptr;
}

class RibbonTest : public ::testing::Test
{
protected:
    // Builds a fresh frame for every test, hidden until ShowFrame. The log is cleared first, so
    // Contains checks only see lines written during this test.
    void SetUp() override
    {
        testing_support::Log().Clear();
        m_frame = new VelunarFrame(nullptr, wxID_ANY);
        // An ASSERT failing in SetUp skips the test body, so the tests may use m_ribbon,
        // m_notebook and m_canvas without checking them again.
        ASSERT_NE(m_frame->m_ribbon, nullptr);
        ASSERT_NE(m_frame->m_notebook, nullptr);
        m_canvas = m_frame->GetCurrentCanvas();
        ASSERT_NE(m_canvas, nullptr);
    }

    // Releases the simulated mouse button before anything else, so a click left half done by a
    // failed test cannot carry over into the next test's frame.
    void TearDown() override
    {
        m_sim.MouseUp();
        Pump(30);
        if (m_frame)
        {
            m_frame->m_activeCanvas = nullptr;
            // Destroy on a top-level window defers deletion to idle time. The pump that follows
            // lets it happen before the next test builds its own frame.
            m_frame->Destroy();
        }
        Pump(30);
    }

    // Puts the frame at the screen origin and brings it to the front, so simulated pointer moves
    // land on it. Waits, with a limit of 3000, until the canvas is really on screen, then pumps
    // once more so layout and the first paints are done.
    void ShowFrame()
    {
        m_frame->Move(0, 0);
        m_frame->Show();
        m_frame->Raise();
        ASSERT_TRUE(WaitFor([this] { return m_canvas->IsShownOnScreen(); }, 3000));
        Pump(200);
    }

    // Puts the recording art provider in and paints every page once, so that m_drawn holds what each bar
    // draws; ends on the page "Shapes".
    void PaintAllPages()
    {
        // Realize lays the bars out again with the new provider, so rectangles and paints from
        // here on come from the recording art.
        m_frame->m_ribbon->SetArtProvider(new RecordingArtProvider(&m_drawn));
        m_frame->m_ribbon->Realize();
        // Pages are painted from last to first. Records of pages 1 and 2 stay in m_drawn after the
        // ribbon moves on, because nothing clears the map here.
        for (int page = 2; page >= 0; --page)
            PaintPage(page);
    }

    // Makes one page active and paints it synchronously. The ribbon is painted first, then each
    // bar on its own, because the bars are child windows with their own paint.
    void PaintPage(int page)
    {
        m_frame->m_ribbon->SetActivePage(page);
        // Buttons of a hidden page take their state only once it is shown, on an idle pass that may come
        // after the paint on a slow run: let them take it before they are drawn.
        for (wxRibbonPanel* panel : PanelsOf(m_frame->m_ribbon->GetPage(page)))
            for (wxRibbonButtonBar* bar : ChildrenOf<wxRibbonButtonBar>(panel))
                static_cast<wxWindow*>(bar)->UpdateWindowUI(wxUPDATE_UI_NONE);
        // Refresh marks the ribbon dirty and Update paints it at once, instead of waiting for the
        // event loop.
        m_frame->m_ribbon->Refresh();
        m_frame->m_ribbon->Update();
        for (wxRibbonPanel* panel : PanelsOf(m_frame->m_ribbon->GetPage(page)))
            for (wxRibbonButtonBar* bar : ChildrenOf<wxRibbonButtonBar>(panel))
            {
                bar->Refresh();
                bar->Update();
            }
        // Pumps so that paints queued by the updates are also delivered before the caller reads
        // m_drawn.
        Pump(50);
    }

    // Looks up the record by the button's current rectangle. Returns nullptr when the button was
    // not drawn since m_drawn was last cleared, or when its rectangle has moved since.
    const DrawnButton* Drawn(wxRibbonButtonBar* bar, int id)
    {
        const auto found = m_drawn.find(KeyOf(bar, bar->GetItemRect(id)));
        return found == m_drawn.end() ? nullptr : &found->second;
    }

    // The button as the bar draws it now.
    const DrawnButton* DrawnAfterRepaint(wxRibbonButtonBar* bar, int id)
    {
        // Clearing first means any record found can only come from this repaint, never from an
        // earlier look of the button.
        m_drawn.clear();
        bar->Refresh();
        bar->Update();
        Pump(30);
        return Drawn(bar, id);
    }

    // First panel on the page whose label matches exactly, or nullptr. Callers that hand the
    // result straight to ChildrenOf rely on the label being in kExpectedPanels.
    wxRibbonPanel* Panel(int page, const wxString& label)
    {
        for (wxRibbonPanel* panel : PanelsOf(m_frame->m_ribbon->GetPage(page)))
            if (panel->GetLabel() == label)
                return panel;
        return nullptr;
    }

    // The shape colour picker is the first of the two, the text colour picker the second.
    wxColourPickerCtrl* Picker(const wxString& tooltip)
    {
        // Anything but exactly two pickers in the "Colours" panel gives nullptr, so a changed
        // panel fails the test instead of picking the wrong control.
        const std::vector<wxColourPickerCtrl*> pickers = ChildrenOf<wxColourPickerCtrl>(Panel(0, "Colours"));
        if (pickers.size() != 2)
            return nullptr;
        // Any tooltip other than "Change text colour" picks the first picker. The check below then
        // gives nullptr unless that picker's tooltip really matches, so a misspelt tooltip never
        // returns the wrong picker.
        wxColourPickerCtrl* picker = tooltip == "Change text colour" ? pickers[1] : pickers[0];
        // The picker hands its tooltip to the control inside it.
        return picker->GetPickerCtrl()->GetToolTipText() == tooltip ? picker : nullptr;
    }

    // Appends a rectangle-style shape straight to the current canvas's shape list, with no tool or
    // ribbon command involved, to give the handlers something to act on.
    Shape* AddShape(const wxPoint& at)
    {
        Shape* shape = new Shape(at, STYLE_RECTANGLE, m_canvas);
        m_canvas->m_shapes.push_back(shape);
        return shape;
    }

    // The simulator moves the real pointer in screen coordinates, hence ClientToScreen. Pumping
    // between the move and the click lets the window see the pointer arrive before the button goes
    // down.
    void ClickAt(wxWindow* window, const wxPoint& clientPoint)
    {
        m_sim.MouseMove(window->ClientToScreen(clientPoint));
        Pump(40);
        m_sim.MouseClick();
        Pump(80);
    }

    // Aims at the horizontal middle and a third of the way down. For a rect of x=0, y=0, 40 wide,
    // 60 high, that gives the point (20, 20).
    void ClickButton(wxRibbonButtonBar* bar, int id)
    {
        const wxRect rect = bar->GetItemRect(id);
        // The upper part of a button: on a split button that is the part that sends the command.
        ClickAt(bar, wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 3));
    }

    // Sends a click event through the bar's handler, so it travels on to the frame as a real click
    // would, but without the bar's mouse handling. The bar therefore does not flip a toggle's look
    // itself; only the receiving handlers change anything.
    void SendRibbonClick(wxRibbonButtonBar* bar, int id)
    {
        wxRibbonButtonBarEvent event(wxEVT_RIBBONBUTTONBAR_CLICKED, id, bar);
        event.SetEventObject(bar);
        bar->GetEventHandler()->ProcessEvent(event);
    }

    // Deletes page 0 until the notebook is empty. m_canvas was one of those pages, so it is
    // cleared, and the frame must then report no current canvas.
    void CloseAllPages()
    {
        while (m_frame->m_notebook->GetPageCount() > 0)
            m_frame->m_notebook->DeletePage(0);
        m_canvas = nullptr;
        ASSERT_EQ(m_frame->GetCurrentCanvas(), nullptr);
    }

    // Drives the real pointer and keyboard of the display. TearDown releases its mouse button
    // after every test.
    wxUIActionSimulator m_sim;
    // Created in SetUp and destroyed in TearDown through Destroy, never with delete.
    VelunarFrame* m_frame = nullptr;
    // The first notebook page's canvas. It is null after CloseAllPages, and tests must not use it
    // after that.
    VelunarCanvas* m_canvas = nullptr;
    // Filled by RecordingArtProvider once PaintAllPages has installed it; empty before that.
    std::map<DrawnKey, DrawnButton> m_drawn;
};

TEST_F(RibbonTest, PagesPanelsAndButtonsAreThoseOfTheTable)
{
    // Once built, before any idle pass: every button enabled, and only the selection tool and "Show link and
    // note Icons" pressed.
    for (const ExpectedBar& expected : kExpectedBars)
    {
        // at(0) instead of [0], so a panel without a bar ends the test with an exception instead
        // of reading past the vector.
        wxRibbonButtonBar* bar = ChildrenOf<wxRibbonButtonBar>(Panel(expected.page, expected.panel)).at(0);
        for (const ExpectedButton& button : expected.buttons)
        {
            // These read the frame's own record of each button, because nothing has been painted
            // at this point.
            EXPECT_TRUE(m_frame->IsRibbonButtonEnabled(bar, button.id)) << button.label;
            EXPECT_EQ(m_frame->IsRibbonButtonPressed(bar, button.id),
                      button.id == ID_SHOWICONS || button.id == ID_SELECTION)
                << button.label;
        }
    }

    ShowFrame();
    wxRibbonBar* ribbon = m_frame->m_ribbon;
    // The ribbon keeps the default style exactly, with no extra flags.
    EXPECT_EQ(ribbon->GetWindowStyleFlag(), static_cast<long>(wxRIBBON_BAR_DEFAULT_STYLE));
    ASSERT_EQ(ribbon->GetPageCount(), 3u);
    const char* pageLabels[] = {"Shapes", "Model", "Display"};
    for (size_t page = 0; page < 3; ++page)
    {
        EXPECT_EQ(ribbon->GetPage(page)->GetLabel(), pageLabels[page]);
        std::vector<wxString> labels;
        for (wxRibbonPanel* panel : PanelsOf(ribbon->GetPage(page)))
        {
            labels.push_back(panel->GetLabel());
            // Every panel must carry NO_AUTO_MINIMISE, so it keeps its full size instead of
            // folding into a single icon when the ribbon is narrow.
            EXPECT_TRUE(panel->GetFlags() & wxRIBBON_PANEL_NO_AUTO_MINIMISE) << panel->GetLabel();
        }
        EXPECT_EQ(labels, std::vector<wxString>(kExpectedPanels[page].begin(), kExpectedPanels[page].end()));
    }

    // Frame members that must be the very bars found on the pages. Panels missing from this map
    // only have their ids and looks checked.
    const std::map<wxString, wxRibbonButtonBar*> namedBars = {
        {"Shapes", m_frame->m_shapesBar},
        {"Actions", m_frame->m_actionsBar},
        {"Cluster", m_frame->m_clusterBar},
        {"New", m_frame->m_newBar},
        {"Open", m_frame->m_openBar},
        {"Save", m_frame->m_saveBar},
        {"Magnet", m_frame->m_magnetBar},
        {"Print", m_frame->m_printBar},
        {"Develop/simplify", m_frame->m_developBar},
        {"Link and Note Icons", m_frame->m_iconsBar},
        {"Zoom", m_frame->m_zoomBar},
    };

    PaintAllPages();
    for (const ExpectedBar& expected : kExpectedBars)
    {
        SCOPED_TRACE(expected.panel);
        wxRibbonPanel* panel = Panel(expected.page, expected.panel);
        ASSERT_NE(panel, nullptr);
        const std::vector<wxRibbonButtonBar*> bars = ChildrenOf<wxRibbonButtonBar>(panel);
        ASSERT_EQ(bars.size(), 1u);
        wxRibbonButtonBar* bar = bars[0];
        // Looked up by panel label. A panel without a named member skips the identity check.
        const auto named = namedBars.find(expected.panel);
        if (named != namedBars.end())
        {
            EXPECT_EQ(named->second, bar);
        }

        std::vector<int> ids;
        // Ids in the bar's own order, compared as a whole sequence, so a missing, extra or moved
        // button all fail.
        for (size_t n = 0; n < bar->GetButtonCount(); ++n)
            ids.push_back(bar->GetItemId(bar->GetItem(n)));
        std::vector<int> expectedIds;
        for (const ExpectedButton& button : expected.buttons)
            expectedIds.push_back(button.id);
        EXPECT_EQ(ids, expectedIds);

        for (const ExpectedButton& button : expected.buttons)
        {
            SCOPED_TRACE(button.label);
            // Found by the rectangle the bar reports now, so this relies on the layout not moving
            // since PaintAllPages.
            const DrawnButton* drawn = Drawn(bar, button.id);
            ASSERT_NE(drawn, nullptr);
            EXPECT_EQ(drawn->label, button.label);
            EXPECT_EQ(drawn->kind, button.kind);
            // A width above zero proves a valid large bitmap was handed to the art for this
            // button.
            EXPECT_TRUE(drawn->bitmapSize.x > 0);
            // What the bar shows is what the program recorded.
            EXPECT_EQ((drawn->state & wxRIBBON_BUTTONBAR_BUTTON_DISABLED) == 0,
                      m_frame->IsRibbonButtonEnabled(bar, button.id));
            EXPECT_EQ((drawn->state & wxRIBBON_BUTTONBAR_BUTTON_TOGGLED) != 0,
                      m_frame->IsRibbonButtonPressed(bar, button.id));
        }
    }
    // "Undo" and "Redo" never grow to the large size class.
    for (int id : {ID_UNDO, ID_REDO})
    {
        // Read from the last paint made by PaintAllPages; the Actions bar is on page 0, which was
        // painted last.
        const DrawnButton* drawn = Drawn(m_frame->m_actionsBar, id);
        ASSERT_NE(drawn, nullptr);
        // Only the size bits of the state are compared. Any size class other than large passes.
        EXPECT_NE(drawn->state & wxRIBBON_BUTTONBAR_BUTTON_SIZE_MASK, wxRIBBON_BUTTONBAR_BUTTON_LARGE);
    }
    // A freshly built frame starts on the selection tool.
    EXPECT_EQ(m_frame->m_tool, ID_SELECTION);
}

// Every panel's label shows whole: the art draws it from 5 pixels inside the panel's left edge, within the
// border 2 pixels from its right edge, and never shortens it ("Magnet" showed "Magne").
TEST_F(RibbonTest, EveryPanelIsWideEnoughForItsLabel)
{
    ShowFrame();
    wxRibbonBar* ribbon = m_frame->m_ribbon;
    wxMemoryDC dc;
    // Measures with the same font the art uses for panel labels, so the extent matches what is
    // drawn.
    dc.SetFont(ribbon->GetArtProvider()->GetFont(wxRIBBON_ART_PANEL_LABEL_FONT));
    int panels = 0;
    for (size_t p = 0; p < ribbon->GetPageCount(); ++p)
    {
        wxRibbonPage* page = ribbon->GetPage(p);
        // Activating each page in turn gives its panels their real sizes before they are measured.
        ribbon->SetActivePage(page);
        Pump(100);
        for (wxRibbonPanel* panel : ChildrenOf<wxRibbonPanel>(page))
        {
            ++panels;
            const int label = dc.GetTextExtent(panel->GetLabel()).x;
            // For example, a label 40 pixels wide needs a panel at least 47 pixels wide.
            EXPECT_GE(panel->GetSize().x, label + 5 + 2) << panel->GetLabel().utf8_str().data();
        }
    }
    EXPECT_EQ(panels, 15);
    // Leaves the first page active for the rest of the test and TearDown.
    ribbon->SetActivePage(size_t(0));
}

TEST_F(RibbonTest, HelpStringsShowAsTooltipsWhenThePointerRestsOnAButton)
{
    ShowFrame();
    for (const ExpectedBar& expected : kExpectedBars)
    {
        // Only the active page's bars are on screen, so each row's page is shown before its
        // buttons are hovered.
        m_frame->m_ribbon->SetActivePage(expected.page);
        Pump(50);
        // [0] is unchecked here; the table test above proves each of these panels has exactly one
        // bar.
        wxRibbonButtonBar* bar = ChildrenOf<wxRibbonButtonBar>(Panel(expected.page, expected.panel))[0];
        // Buttons that the empty page disables keep their help text too.
        bar->SetShowToolTipsForDisabled(true);
        for (const ExpectedButton& button : expected.buttons)
        {
            const wxRect rect = bar->GetItemRect(button.id);
            // Cross the bar's edge first, so every button gets a fresh hover.
            m_sim.MouseMove(bar->ClientToScreen(wxPoint(rect.x + 2, rect.y + 2)));
            Pump(20);
            // The same point that ClickButton aims at.
            m_sim.MouseMove(bar->ClientToScreen(wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 3)));
            // The bar puts the hovered button's help string into its own tooltip. WaitFor allows
            // for the hover being handled some time after the move; for rows with help "" the text
            // must stay empty.
            EXPECT_TRUE(WaitFor([&] { return bar->GetToolTipText() == button.help; }, 2000))
                << button.label << ": \"" << bar->GetToolTipText() << "\"";
        }
    }
    // Leaves the first page active again, since the loop ended on the last page of the table.
    m_frame->m_ribbon->SetActivePage(static_cast<size_t>(0));
}

TEST_F(RibbonTest, ControlsOfTheShapesAndDisplayPagesAreThoseOfTheTable)
{
    // The colour toggles are built with the frame, so no ShowFrame is needed for this test.
    ASSERT_NE(m_frame->m_shapeColourButton, nullptr);
    ASSERT_NE(m_frame->m_textColourButton, nullptr);
    // Both colour toggles share the same name, an empty label, no tooltip, a 24 by 24 picture and
    // the "Colours" panel as parent.
    for (wxToggleButton* toggle : {m_frame->m_shapeColourButton, m_frame->m_textColourButton})
    {
        EXPECT_EQ(toggle->GetName(), "check");
        EXPECT_EQ(toggle->GetLabel(), "");
        EXPECT_EQ(toggle->GetToolTipText(), "");
        EXPECT_EQ(toggle->GetBitmap().GetSize(), wxSize(24, 24));
        EXPECT_EQ(toggle->GetParent(), Panel(0, "Colours"));
    }
    EXPECT_EQ(m_frame->m_shapeColourButton->GetId(), ID_SHAPECOLOUR);
    EXPECT_EQ(m_frame->m_textColourButton->GetId(), ID_TEXTCOLOUR);

    // Each picker is looked up by tooltip, which also checks that text.
    wxColourPickerCtrl* shapePicker = Picker("Change default shape colour");
    wxColourPickerCtrl* textPicker = Picker("Change text colour");
    ASSERT_NE(shapePicker, nullptr);
    ASSERT_NE(textPicker, nullptr);
    EXPECT_EQ(shapePicker->GetName(), "colourpicker");
    // The pickers start from the frame's default colours.
    EXPECT_EQ(shapePicker->GetColour(), m_frame->m_shapeFillColor);
    EXPECT_EQ(textPicker->GetColour(), m_frame->m_textColor);

    ASSERT_NE(m_frame->m_gradientRadio, nullptr);
    ASSERT_NE(m_frame->m_solidRadio, nullptr);
    EXPECT_EQ(m_frame->m_gradientRadio->GetLabel(), "Gradiant Colour");
    EXPECT_EQ(m_frame->m_solidRadio->GetLabel(), "Solid Colour");
    // wxRB_GROUP on the gradient button starts the radio group, so choosing one of the two
    // releases the other.
    EXPECT_TRUE(m_frame->m_gradientRadio->HasFlag(wxRB_GROUP));
    EXPECT_EQ(m_frame->m_solidRadio->GetName(), "radioButton");
    // The first page's gradient fill shows once the page is selected.
    EXPECT_TRUE(m_frame->m_gradientRadio->GetValue());
    // at(0) fails with an exception if the panel holds no static box.
    wxStaticBox* box = ChildrenOf<wxStaticBox>(Panel(0, "Colours")).at(0);
    EXPECT_EQ(box->GetLabel(), "Fill Colour Style :");
    EXPECT_EQ(box->GetName(), "groupBox");

    // One expected bitmap button. shown is false for the group and ungroup buttons, which exist in
    // the panel but are hidden; icon is the bitmap size.
    struct BitmapButtonRow
    {
        int id;
        const char* tooltip;
        bool shown;
        wxSize icon;
    };
    const std::vector<BitmapButtonRow> clusterRows = {
        {ID_GROUP, "Group the selected shapes", false, wxSize(24, 24)},
        {ID_UNCLUSTER, "Uncluster the selected cluster", true, wxSize(24, 24)},
        {ID_UNGROUP, "Ungroup the selected group", false, wxSize(24, 24)},
        {ID_REORGANISE, "Reorganise the shapes inside the selected cluster", true, wxSize(16, 16)},
    };
    const std::vector<BitmapButtonRow> connectionRows = {
        {ID_STRAIGHTARROW, "", true, wxSize(24, 24)},
        {ID_STAIRSARROW, "", true, wxSize(24, 24)},
        {ID_CURVEDARROW, "", true, wxSize(24, 24)},
    };
    // Rows must match the panel's bitmap buttons one to one and in child order.
    for (const auto& [panelLabel, rows] :
         {std::pair{"Cluster", clusterRows}, std::pair{"Connection", connectionRows}})
    {
        const std::vector<wxBitmapButton*> buttons = ChildrenOf<wxBitmapButton>(Panel(0, panelLabel));
        ASSERT_EQ(buttons.size(), rows.size()) << panelLabel;
        for (size_t i = 0; i < rows.size(); ++i)
        {
            SCOPED_TRACE(rows[i].tooltip);
            EXPECT_EQ(buttons[i]->GetId(), rows[i].id);
            EXPECT_EQ(buttons[i]->GetToolTipText(), rows[i].tooltip);
            EXPECT_EQ(buttons[i]->IsShown(), rows[i].shown);
            EXPECT_EQ(buttons[i]->GetName(), "button");
            EXPECT_EQ(buttons[i]->GetBitmap().GetSize(), rows[i].icon);
        }
    }

    ASSERT_NE(m_frame->m_alignmentPanel, nullptr);
    EXPECT_EQ(m_frame->m_alignmentPanel, Panel(2, "Alignment"));
    const std::vector<wxButton*> alignment = ChildrenOf<wxButton>(m_frame->m_alignmentPanel);
    ASSERT_EQ(alignment.size(), 6u);
    for (size_t i = 0; i < 6; ++i)
    {
        // The first three alignment buttons carry 24 by 22 pictures, the last three 22 by 24,
        // matching the picture sizes checked in the next test.
        const wxSize icon = i < 3 ? wxSize(24, 22) : wxSize(22, 24);
        // The six ids must be consecutive from ID_ALIGN_LEFT, in the panel's child order.
        EXPECT_EQ(alignment[i]->GetId(), ID_ALIGN_LEFT + static_cast<int>(i));
        EXPECT_EQ(alignment[i]->GetLabel(), "");
        EXPECT_EQ(alignment[i]->GetName(), "button");
        EXPECT_EQ(alignment[i]->GetBitmap().GetSize(), icon);
        // Minimum and maximum are both the picture plus 4, so each button is fixed, for example 28
        // by 26 for the first three.
        EXPECT_EQ(alignment[i]->GetMinSize(), icon + wxSize(4, 4));
        EXPECT_EQ(alignment[i]->GetMaxSize(), icon + wxSize(4, 4));
    }
}

TEST_F(RibbonTest, EveryPictureDecodesAtItsSize)
{
    // Every picture defaults to 32 by 32. Later loops overwrite the size per picture in the map,
    // so the last assignment wins.
    std::map<int, wxSize> sizes;
    for (int picture = 0; picture < ribbon_pictures::kPictureCount; ++picture)
        sizes[picture] = wxSize(32, 32);
    for (int picture : {ribbon_pictures::UNDO, ribbon_pictures::REDO, ribbon_pictures::REORGANISE,
                        ribbon_pictures::SHOW_ICONS, ribbon_pictures::SHOW_NUMBERS})
        sizes[picture] = wxSize(16, 16);
    for (int picture : {ribbon_pictures::SHAPE_COLOUR, ribbon_pictures::TEXT_COLOUR, ribbon_pictures::GROUP,
                        ribbon_pictures::UNCLUSTER, ribbon_pictures::UNGROUP, ribbon_pictures::STRAIGHT_ARROW,
                        ribbon_pictures::STAIRS_ARROW, ribbon_pictures::CURVED_ARROW})
        sizes[picture] = wxSize(24, 24);
    sizes[ribbon_pictures::FULL_SCREEN] = wxSize(30, 30);
    for (int picture :
         {ribbon_pictures::ALIGN_LEFT, ribbon_pictures::ALIGN_CENTRE, ribbon_pictures::ALIGN_RIGHT})
        sizes[picture] = wxSize(24, 22);
    for (int picture :
         {ribbon_pictures::ALIGN_TOP, ribbon_pictures::ALIGN_MIDDLE, ribbon_pictures::ALIGN_BOTTOM})
        sizes[picture] = wxSize(22, 24);

    for (const auto& [picture, size] : sizes)
    {
        // The map iterates in picture order, so a failure names the lowest failing index first.
        const wxBitmap bitmap = ribbon_bitmap::Make(static_cast<ribbon_pictures::Picture>(picture));
        ASSERT_TRUE(bitmap.IsOk()) << picture;
        EXPECT_EQ(bitmap.GetSize(), size) << picture;
        // A transparent background, and something drawn on it.
        const wxImage image = bitmap.ConvertToImage();
        // Either a mask or an alpha channel counts as a transparent background.
        EXPECT_TRUE(image.HasMask() || image.HasAlpha()) << picture;
    }
    // XpmOf gives nullptr just outside both ends of the valid range, at -1 and at kPictureCount.
    EXPECT_EQ(ribbon_pictures::XpmOf(-1), nullptr);
    EXPECT_EQ(ribbon_pictures::XpmOf(ribbon_pictures::kPictureCount), nullptr);
}

// A picture that cannot be made: the panels that cannot do without it stop the build, the others leave the
// button out and go on. Whatever stopped, the frame survives idle passes and clicks on what was built.
TEST(RibbonBuildTest, AMissingPictureLeavesOutItsButtonOrStopsTheBuild)
{
    // buildStops means the build ends before the notebook is made. missing lists ids that must
    // then be absent from the ribbon and alignment panel.
    struct Case
    {
        ribbon_pictures::Picture picture;
        bool buildStops;
        std::vector<int> missing; // ribbon or alignment buttons left out when the build goes on
    };
    // The first four pictures stop the build; each of the others drops only the buttons listed
    // with it.
    const Case cases[] = {
        {ribbon_pictures::HEXAGON, true, {}},
        {ribbon_pictures::LINE, true, {}},
        {ribbon_pictures::REORGANISE, true, {}},
        {ribbon_pictures::CURVED_ARROW, true, {}},
        {ribbon_pictures::DELETE, false, {ID_SELECTION, ID_DELETE}},
        {ribbon_pictures::LINK, false, {ID_LINK, ID_BREAKLINK}},
        {ribbon_pictures::UNDO, false, {ID_UNDO}},
        {ribbon_pictures::CLUSTER, false, {ID_CLUSTER}},
        {ribbon_pictures::OPEN, false, {ID_OPEN, ID_OPENTEMPLATE}},
        {ribbon_pictures::SAVE_AS_PICTURE, false, {ID_SAVEASPICTURE}},
        {ribbon_pictures::SHOW_NUMBERS, false, {ID_SHOWNUMBERS}},
        {ribbon_pictures::ALIGN_MIDDLE, false, {ID_ALIGN_MIDDLE}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.picture);
        // Makes the named picture fail only while this one frame is built. It is reset to -1 right
        // after construction, before any ASSERT can leave the test, so later frames are
        // unaffected.
        ribbon_bitmap::SetFailingPicture(c.picture);
        auto* frame = new VelunarFrame(nullptr, wxID_ANY);
        ribbon_bitmap::SetFailingPicture(-1);
        ASSERT_NE(frame->m_ribbon, nullptr);
        // The notebook is null exactly when the build stopped.
        EXPECT_EQ(frame->m_notebook == nullptr, c.buildStops);

        std::vector<int> present;
        // Bars the build never reached are null and are skipped.
        for (wxRibbonButtonBar* bar : {frame->m_shapesBar, frame->m_actionsBar, frame->m_clusterBar,
                                       frame->m_openBar, frame->m_saveBar, frame->m_iconsBar})
            if (bar)
                for (size_t n = 0; n < bar->GetButtonCount(); ++n)
                    present.push_back(bar->GetItemId(bar->GetItem(n)));
        if (frame->m_alignmentPanel)
            for (wxButton* button : ChildrenOf<wxButton>(frame->m_alignmentPanel))
                present.push_back(button->GetId());
        for (int id : c.missing)
            EXPECT_EQ(std::count(present.begin(), present.end(), id), 0) << id;
        if (!c.buildStops)
        {
            // 7 + 11 + 1 + 3 + 4 + 2 button-bar buttons plus 6 alignment buttons makes 34. With
            // DELETE failing, for example, 32 are present and 2 missing, adding to 34, so nothing
            // else may be dropped.
            EXPECT_EQ(present.size() + c.missing.size(), 7u + 11u + 1u + 3u + 4u + 2u + 6u);
            EXPECT_NE(frame->GetCurrentCanvas(), nullptr);
        }

        // Idle passes and the ribbon's own handlers on whatever was built.
        frame->Show();
        for (int pass = 0; pass < 5; ++pass)
        {
            // Runs idle handlers directly, such as UI updates, over whatever part of the ribbon
            // exists, without needing the window on screen.
            wxTheApp->ProcessIdle();
            Pump(10);
        }
        // No event object and no bar: the event goes straight to the frame's handler.
        wxRibbonButtonBarEvent numbers(wxEVT_RIBBONBUTTONBAR_CLICKED, ID_SHOWNUMBERS);
        frame->GetEventHandler()->ProcessEvent(numbers);
        wxCommandEvent arrow(wxEVT_BUTTON, ID_STRAIGHTARROW);
        // The frame's handlers are called directly, so they run even where the matching control
        // was never built.
        frame->OnStraightArrowButton(arrow);
        wxCommandEvent colour(wxEVT_TOGGLEBUTTON, ID_SHAPECOLOUR);
        frame->OnShapeColourButton(colour);
        EXPECT_EQ(frame->m_tool, ID_SHAPECOLOUR);
        // A canvas of this frame switches tools over whichever bars exist.
        auto* canvas = new VelunarCanvas(frame);
        // Links the canvas to this frame, so SetTool reaches the frame's tool and ribbon state.
        canvas->m_frame = frame;
        canvas->SetTool(ID_HEXAGON);
        canvas->SetTool(ID_SELECTION);
        EXPECT_EQ(frame->m_tool, ID_SELECTION);
        // After switching away from the hexagon, its button must no longer read as pressed.
        EXPECT_FALSE(frame->IsRibbonButtonPressed(frame->m_shapesBar, ID_HEXAGON));
        // The canvas goes first, then the frame; the pump lets both deferred deletions happen
        // before the next case builds a frame.
        canvas->Destroy();
        frame->Destroy();
        Pump(20);
    }
}

TEST_F(RibbonTest, ShowNumbersAndIconsFlipTheCurrentCanvasAndKeepTheirClicks)
{
    // One shape stands free and one inside a cluster, so the icon flag is checked on both kinds.
    Shape* free = AddShape(wxPoint(200, 200));
    Shape* member = AddShape(wxPoint(500, 200));
    Cluster* cluster = new Cluster(wxPoint(450, 150), CLUSTER_RECTANGLE, m_canvas);
    cluster->Init();
    cluster->AddShape(member);
    m_canvas->m_clusters.push_back(cluster);
    // Zeroed so the test can see whether the general command dispatcher was reached.
    m_frame->m_commandId = 0;

    ASSERT_FALSE(m_canvas->m_showNumbers);
    // Each click flips the canvas flag and the button's recorded state together.
    SendRibbonClick(m_frame->m_iconsBar, ID_SHOWNUMBERS);
    EXPECT_TRUE(m_canvas->m_showNumbers);
    EXPECT_TRUE(m_frame->IsRibbonButtonPressed(m_frame->m_iconsBar, ID_SHOWNUMBERS));
    SendRibbonClick(m_frame->m_iconsBar, ID_SHOWNUMBERS);
    EXPECT_FALSE(m_canvas->m_showNumbers);
    EXPECT_FALSE(m_frame->IsRibbonButtonPressed(m_frame->m_iconsBar, ID_SHOWNUMBERS));

    ASSERT_TRUE(m_frame->IsRibbonButtonPressed(m_frame->m_iconsBar, ID_SHOWICONS));
    SendRibbonClick(m_frame->m_iconsBar, ID_SHOWICONS);
    EXPECT_FALSE(m_canvas->m_showIcons);
    // Turning icons off reaches every shape, the cluster member included.
    EXPECT_FALSE(free->m_showIcons);
    EXPECT_FALSE(member->m_showIcons);
    EXPECT_FALSE(m_frame->IsRibbonButtonPressed(m_frame->m_iconsBar, ID_SHOWICONS));

    // The dispatcher never saw these clicks.
    EXPECT_EQ(m_frame->m_commandId, 0);

    // Another page keeps its own flags, and the toggle stays as it was.
    m_frame->NewModel();
    ASSERT_EQ(m_frame->m_notebook->GetPageCount(), 2u);
    EXPECT_TRUE(m_frame->GetCurrentCanvas()->m_showIcons);
    EXPECT_FALSE(m_frame->IsRibbonButtonPressed(m_frame->m_iconsBar, ID_SHOWICONS));

    CloseAllPages();
    testing_support::Log().Clear();
    // With no page, both clicks must pass quietly.
    SendRibbonClick(m_frame->m_iconsBar, ID_SHOWNUMBERS);
    SendRibbonClick(m_frame->m_iconsBar, ID_SHOWICONS);
    EXPECT_FALSE(m_frame->IsRibbonButtonPressed(m_frame->m_iconsBar, ID_SHOWNUMBERS));
    // The log must not contain the dispatcher's message for a command it does not recognise, which
    // shows the clicks stayed in their own handlers.
    EXPECT_FALSE(testing_support::Log().Contains("Commande inconnue"));
}

TEST_F(RibbonTest, ColourPickersRecolourOnlyTheCurrentPage)
{
    // Kept to check that picking never changes the frame's defaults.
    const wxColour defaultFill = m_frame->m_shapeFillColor;
    const wxColour defaultText = m_frame->m_textColor;
    // A second page, left behind: the pickers work on the current page only.
    m_frame->NewModel();
    ASSERT_EQ(m_frame->m_notebook->GetPageCount(), 2u);
    auto* otherPage = dynamic_cast<VelunarCanvas*>(m_frame->m_notebook->GetPage(1));
    ASSERT_NE(otherPage, nullptr);
    // Back to the first page, so the second page is the one left behind.
    m_frame->m_notebook->SetSelection(0);
    ASSERT_EQ(m_frame->GetCurrentCanvas(), m_canvas);
    Shape* selected = AddShape(wxPoint(200, 200));
    Shape* other = AddShape(wxPoint(400, 200));
    m_canvas->Select(selected);
    // Cleared so the picker's own effect on the modified flag can be seen.
    m_canvas->m_isModified = false;

    // One row per picker. The three accessors read the matching colour from a shape, a canvas and
    // the frame, so one loop tests both pickers.
    struct Case
    {
        const char* tooltip;
        wxColour colour;
        std::function<wxColour(const Shape*)> ofShape;
        std::function<wxColour(const VelunarCanvas*)> ofCanvas;
        wxColour frameDefault;
        std::function<wxColour(const VelunarFrame*)> ofFrame;
    };
    const Case cases[] = {
        {"Change default shape colour", wxColour(200, 10, 30), [](const Shape* s) { return s->m_fillColor; },
         [](const VelunarCanvas* c) { return c->m_shapeFillColor; }, defaultFill,
         [](const VelunarFrame* f) { return f->m_shapeFillColor; }},
        {"Change text colour", wxColour(20, 130, 40), [](const Shape* s) { return s->m_textColor; },
         [](const VelunarCanvas* c) { return c->m_textColor; }, defaultText,
         [](const VelunarFrame* f) { return f->m_textColor; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tooltip);
        // Reset in each round, so the second picker must set the flag again by itself.
        m_canvas->m_isModified = false;
        const wxColour otherBefore = c.ofShape(other);
        wxColourPickerCtrl* picker = Picker(c.tooltip);
        ASSERT_NE(picker, nullptr);
        // GTK's colour chooser cannot be driven: set the value and send the event the chooser would.
        picker->SetColour(c.colour);
        // The event carries the picker's id and the new colour, as the chooser's own event would.
        wxColourPickerEvent event(picker, picker->GetId(), c.colour);
        picker->GetEventHandler()->ProcessEvent(event);

        EXPECT_EQ(c.ofShape(selected), c.colour);
        // Only the selected shape is recoloured.
        EXPECT_EQ(c.ofShape(other), otherBefore);
        EXPECT_EQ(c.ofCanvas(m_canvas), c.colour);
        EXPECT_TRUE(m_canvas->m_isModified);
        // The frame's default and the other page stay as they were, as does that page's modified
        // flag.
        EXPECT_EQ(c.ofFrame(m_frame), c.frameDefault);
        EXPECT_EQ(c.ofCanvas(otherPage), c.frameDefault);
        EXPECT_FALSE(otherPage->m_isModified);
        // A new page still starts from the default parameter.
        VelunarCanvas* fresh = static_cast<VelunarCanvas*>(m_frame->CreateCanvas());
        EXPECT_EQ(c.ofCanvas(fresh), c.frameDefault);
        fresh->Destroy();
    }

    // With no page, picking changes nothing and nothing breaks.
    CloseAllPages();
    // The picker is still there with no page; the event goes to the same handler.
    wxColourPickerCtrl* picker = Picker("Change default shape colour");
    wxColourPickerEvent event(picker, picker->GetId(), *wxRED);
    picker->GetEventHandler()->ProcessEvent(event);
    EXPECT_EQ(m_frame->m_shapeFillColor, defaultFill);
}

TEST_F(RibbonTest, ColourTogglesSelectTheirToolEvenWithoutAPage)
{
    Shape* selected = AddShape(wxPoint(200, 200));
    m_canvas->Select(selected);
    // Odd colours on the canvas, so any change to the selected shape would show.
    m_canvas->m_shapeFillColor = wxColour(1, 2, 3);
    m_canvas->m_textColor = wxColour(4, 5, 6);

    wxCommandEvent shapeClick(wxEVT_TOGGLEBUTTON, ID_SHAPECOLOUR);
    shapeClick.SetEventObject(m_frame->m_shapeColourButton);
    m_frame->m_shapeColourButton->GetEventHandler()->ProcessEvent(shapeClick);
    EXPECT_EQ(m_frame->m_tool, ID_SHAPECOLOUR);
    EXPECT_EQ(m_canvas->m_tool, ID_SHAPECOLOUR);
    // Choosing the colour tool only selects the tool; the selected shape keeps its own colour.
    EXPECT_EQ(selected->m_fillColor, wxColour(1, 2, 3));

    wxCommandEvent textClick(wxEVT_TOGGLEBUTTON, ID_TEXTCOLOUR);
    textClick.SetEventObject(m_frame->m_textColourButton);
    m_frame->m_textColourButton->GetEventHandler()->ProcessEvent(textClick);
    EXPECT_EQ(m_frame->m_tool, ID_TEXTCOLOUR);
    EXPECT_EQ(m_canvas->m_tool, ID_TEXTCOLOUR);
    EXPECT_EQ(selected->m_textColor, wxColour(4, 5, 6));

    // With no page the same event, still carrying the button as object, must set the frame's tool.
    CloseAllPages();
    m_frame->m_shapeColourButton->GetEventHandler()->ProcessEvent(shapeClick);
    EXPECT_EQ(m_frame->m_tool, ID_SHAPECOLOUR);
}

TEST_F(RibbonTest, FillStyleRadioButtonsRepaintInTheirStyleWithoutMarkingTheModel)
{
    ShowFrame();
    AddShape(wxPoint(200, 200));
    m_canvas->m_isModified = false;
    // Gradient fill is the starting state.
    ASSERT_FALSE(m_frame->m_solidColor);

    // Clicks 8 pixels from the left, halfway down, where the radio indicator sits, so the click
    // lands on the control itself.
    ClickAt(m_frame->m_solidRadio, wxPoint(8, m_frame->m_solidRadio->GetClientSize().y / 2));
    ASSERT_TRUE(WaitFor([&] { return m_frame->m_solidColor; }, 2000));
    EXPECT_TRUE(m_canvas->m_solidColor);
    EXPECT_TRUE(m_frame->m_solidRadio->GetValue());
    // Changing the fill style repaints only; the model stays unmodified.
    EXPECT_FALSE(m_canvas->m_isModified);

    ClickAt(m_frame->m_gradientRadio, wxPoint(8, m_frame->m_gradientRadio->GetClientSize().y / 2));
    ASSERT_TRUE(WaitFor([&] { return !m_frame->m_solidColor; }, 2000));
    EXPECT_FALSE(m_canvas->m_solidColor);
    EXPECT_FALSE(m_canvas->m_isModified);

    // An event from anything but a radio button is ignored; with no page the frame still takes the style.
    wxCommandEvent stray(wxEVT_RADIOBUTTON);
    // The ribbon is not a radio button, so the handler must ignore the event and leave the style
    // alone.
    stray.SetEventObject(m_frame->m_ribbon);
    m_frame->OnFillStyleRadio(stray);
    EXPECT_FALSE(m_frame->m_solidColor);
    CloseAllPages();
    // With no page the frame still records the chosen style.
    wxCommandEvent solid(wxEVT_RADIOBUTTON, m_frame->m_solidRadio->GetId());
    solid.SetEventObject(m_frame->m_solidRadio);
    m_frame->OnFillStyleRadio(solid);
    EXPECT_TRUE(m_frame->m_solidColor);
}

TEST_F(RibbonTest, ClusterAndConnectionButtonsActOnTheCurrentCanvas)
{
    ShowFrame();
    Shape* member = AddShape(wxPoint(300, 300));
    Cluster* cluster = new Cluster(wxPoint(250, 250), CLUSTER_RECTANGLE, m_canvas);
    cluster->Init();
    cluster->AddShape(member);
    // A rectangle wider than the single member, so a refit round it shows up as a changed
    // rectangle.
    cluster->SetRect(250, 250, 300, 300);
    m_canvas->m_clusters.push_back(cluster);

    // Reorganise refits the selected cluster round its members and marks the model.
    m_canvas->Select(cluster);
    m_canvas->m_isModified = false;
    // The cluster buttons sit inside the ribbon's panels, deeper than one level, hence the
    // recursive search.
    wxBitmapButton* reorganise = FindDescendant<wxBitmapButton>(m_frame->m_ribbon, [](wxBitmapButton* b)
                                                                { return b->GetId() == ID_REORGANISE; });
    ASSERT_NE(reorganise, nullptr);
    ClickAt(reorganise, wxPoint(reorganise->GetClientSize().x / 2, reorganise->GetClientSize().y / 2));
    ASSERT_TRUE(WaitFor([&] { return m_canvas->m_isModified; }, 2000));
    // Any change of the rectangle counts as a refit; the exact result is not checked here.
    EXPECT_NE(cluster->m_rect, wxRect(250, 250, 300, 300));
    EXPECT_EQ(m_canvas->m_tool, ID_SELECTION);

    // Uncluster, by a real click, dissolves it and leaves the selection tool.
    m_canvas->SetTool(ID_HEXAGON);
    m_canvas->Deselect(nullptr);
    m_canvas->Select(cluster);
    wxBitmapButton* uncluster = FindDescendant<wxBitmapButton>(m_frame->m_ribbon, [](wxBitmapButton* b)
                                                               { return b->GetId() == ID_UNCLUSTER; });
    ClickAt(uncluster, wxPoint(uncluster->GetClientSize().x / 2, uncluster->GetClientSize().y / 2));
    ASSERT_TRUE(WaitFor([&] { return m_canvas->m_clusters.empty(); }, 2000));
    EXPECT_EQ(m_canvas->m_tool, ID_SELECTION);
    EXPECT_EQ(m_frame->m_tool, ID_SELECTION);

    // Each arrow button sets its tool on both the canvas and the frame.
    for (int id : {ID_STRAIGHTARROW, ID_STAIRSARROW, ID_CURVEDARROW})
    {
        wxBitmapButton* button = FindDescendant<wxBitmapButton>(m_frame->m_ribbon, [id](wxBitmapButton* b)
                                                                { return b->GetId() == id; });
        ASSERT_NE(button, nullptr);
        ClickAt(button, wxPoint(button->GetClientSize().x / 2, button->GetClientSize().y / 2));
        EXPECT_TRUE(WaitFor([&] { return m_canvas->m_tool == id; }, 2000)) << id;
        EXPECT_EQ(m_frame->m_tool, id);
    }

    // Without a page these buttons do nothing.
    CloseAllPages();
    // Recorded before the no-page clicks, which must leave it as it is.
    const int toolBefore = m_frame->m_tool;
    for (int id : {ID_STRAIGHTARROW, ID_UNCLUSTER, ID_REORGANISE})
    {
        wxBitmapButton* button = FindDescendant<wxBitmapButton>(m_frame->m_ribbon, [id](wxBitmapButton* b)
                                                                { return b->GetId() == id; });
        // Sent directly, because a real click would need a page in front of the ribbon.
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }
    EXPECT_EQ(m_frame->m_tool, toolBefore);
}

TEST_F(RibbonTest, AlignmentButtonsSendTheirCommandToTheDispatcher)
{
    for (wxButton* button : ChildrenOf<wxButton>(m_frame->m_alignmentPanel))
    {
        int seen = 0;
        // Skip lets the event go on to the frame's own handler after the spy has seen it.
        const auto spy = [&seen](wxCommandEvent& event)
        {
            seen = event.GetId();
            event.Skip();
        };
        // Handlers bound later run first, so the spy sees the event before the dispatcher.
        button->Bind(wxEVT_BUTTON, spy);
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        // Handled on the button itself: the dispatcher bound there keeps the event.
        EXPECT_TRUE(button->GetEventHandler()->ProcessEvent(click)) << button->GetId();
        EXPECT_EQ(seen, button->GetId());
        // Unbound at once, so each button is checked with its own spy only.
        button->Unbind(wxEVT_BUTTON, spy);
    }
}

TEST_F(RibbonTest, DropDownMenusOfferTheirItemsInOrder)
{
    struct Item
    {
        int id;
        const char* text;
    };
    // Built in a lambda because an initializer list holds its elements as const, and a unique_ptr
    // cannot be copied out of one.
    const std::vector<std::pair<std::unique_ptr<wxMenu>, std::vector<Item>>> menus = []
    {
        std::vector<std::pair<std::unique_ptr<wxMenu>, std::vector<Item>>> all;
        // Each menu is owned by a unique_ptr and deleted when the vector goes.
        all.emplace_back(VelunarFrame::CreateClusterMenu(),
                         std::vector<Item>{{ID_CLUSTER_RECTANGLE, "Rectangle"},
                                           {ID_CLUSTER_ROUNDEDRECT, "Rounded rectangle"},
                                           {ID_CLUSTER_ELLIPSE, "Ellipse"}});
        all.emplace_back(VelunarFrame::CreatePictureMenu(),
                         std::vector<Item>{{ID_PICTURE_BMP, "Save as BMP picture"},
                                           {ID_PICTURE_GIF, "Save as GIF picture"},
                                           {ID_PICTURE_JPEG, "Save as JPEG picture"},
                                           {ID_PICTURE_XPM, "Save as XPM picture"},
                                           {ID_PICTURE_TIFF, "Save as TIFF picture"}});
        all.emplace_back(VelunarFrame::CreateLineMenu(), std::vector<Item>{{ID_LINEWIDTH_1, "1px"},
                                                                           {ID_LINEWIDTH_2, "2px"},
                                                                           {ID_LINEWIDTH_5, "5px"},
                                                                           {ID_LINEWIDTH_10, "10px"}});
        return all;
    }();
    for (const auto& [menu, items] : menus)
    {
        // Exact item count, then position, id, label, kind and an empty help string for every
        // item.
        ASSERT_EQ(menu->GetMenuItemCount(), items.size());
        for (size_t i = 0; i < items.size(); ++i)
        {
            const wxMenuItem* item = menu->FindItemByPosition(i);
            EXPECT_EQ(item->GetId(), items[i].id);
            EXPECT_EQ(item->GetItemLabel(), items[i].text);
            EXPECT_EQ(item->GetKind(), wxITEM_NORMAL);
            EXPECT_EQ(item->GetHelp(), "");
        }
    }
}

// The real road of a drop-down: a click on the arrow part of "Line" opens the menu, and choosing "10px" sends
// its command to the frame.
TEST_F(RibbonTest, ChoosingFromTheLineDropDownSendsItsCommand)
{
    ShowFrame();
    // Stays 0 until a line-width command reaches the frame.
    int chosen = 0;
    // Bound last, so it runs before the dispatcher; the dispatcher's own work is not looked at here.
    const auto spy = [&chosen](wxCommandEvent& event)
    {
        chosen = event.GetId();
        event.Skip();
    };
    // Only the four line-width ids are caught.
    m_frame->Bind(wxEVT_MENU, spy, ID_LINEWIDTH_1, ID_LINEWIDTH_10);

    // Keys for the menu once it is up: the fourth item, then Enter. The menu tells when it is shown; keys
    // sent before that would go to the main window.
    bool menuShown = false;
    const auto onOpen = [&menuShown](wxMenuEvent& event)
    {
        menuShown = true;
        event.Skip();
    };
    // Bound on both the frame and the bar, so the flag is set whichever of them is told the menu
    // opened.
    m_frame->Bind(wxEVT_MENU_OPEN, onOpen);
    m_frame->m_shapesBar->Bind(wxEVT_MENU_OPEN, onOpen);
    wxTimer keys;
    int step = 0;
    keys.Bind(wxEVT_TIMER,
              [&](wxTimerEvent&)
              {
                  // Ticks before the menu is up send nothing and do not count.
                  if (!menuShown)
                      return;
                  // Steps 0 to 3 send Down, step 4 sends Enter. The increment then makes step 5,
                  // above 4, which stops the timer.
                  if (step < 4)
                      m_sim.Char(WXK_DOWN);
                  else
                      m_sim.Char(WXK_RETURN);
                  if (++step > 4)
                      keys.Stop();
              });
    // A key every 150, giving the menu time to take each one.
    keys.Start(150);
    const wxRect rect = m_frame->m_shapesBar->GetItemRect(ID_LINE);
    // Three pixels inside the bottom-right corner is the arrow part of the split button, not the
    // command part that ClickButton aims at.
    ClickAt(m_frame->m_shapesBar, wxPoint(rect.GetRight() - 3, rect.GetBottom() - 3));
    EXPECT_TRUE(WaitFor([&] { return chosen != 0; }, 5000));
    // Stopped again in case the wait ran out with the timer still going.
    keys.Stop();
    EXPECT_EQ(chosen, ID_LINEWIDTH_10);
    EXPECT_TRUE(menuShown);
    m_frame->Unbind(wxEVT_MENU, spy, ID_LINEWIDTH_1, ID_LINEWIDTH_10);
    m_frame->Unbind(wxEVT_MENU_OPEN, onOpen);
    m_frame->m_shapesBar->Unbind(wxEVT_MENU_OPEN, onOpen);
}

// The main road of an edit: a real click on "Hexagon", then a click on the canvas makes a hexagon there.
TEST_F(RibbonTest, HexagonButtonThenACanvasClickMakesAHexagon)
{
    ShowFrame();
    int clicked = 0;
    // Records the id of a click coming from the real mouse and lets it go on.
    const auto spy = [&clicked](wxRibbonButtonBarEvent& event)
    {
        clicked = event.GetId();
        event.Skip();
    };
    m_frame->Bind(wxEVT_RIBBONBUTTONBAR_CLICKED, spy);
    ClickButton(m_frame->m_shapesBar, ID_HEXAGON);
    ASSERT_TRUE(WaitFor([&] { return clicked == ID_HEXAGON; }, 2000));
    m_frame->Unbind(wxEVT_RIBBONBUTTONBAR_CLICKED, spy);
    // The frame's handler must have given the tool to the canvas.
    ASSERT_EQ(m_canvas->m_tool, ID_HEXAGON);
    EXPECT_TRUE(m_frame->IsRibbonButtonPressed(m_frame->m_shapesBar, ID_HEXAGON));
    // Choosing the hexagon releases the selection tool on the other bar.
    EXPECT_FALSE(m_frame->IsRibbonButtonPressed(m_frame->m_actionsBar, ID_SELECTION));

    ClickAt(m_canvas, wxPoint(300, 250));
    ASSERT_TRUE(WaitFor([&] { return m_canvas->m_shapes.size() == 1u; }, 2000));
    // The new shape is a hexagon, and its rectangle covers the clicked point.
    EXPECT_EQ(m_canvas->m_shapes[0]->m_objName, "HEX");
    EXPECT_TRUE(m_canvas->m_shapes[0]->m_rect.Contains(wxPoint(300, 250)));
}

// A toggle flips its own look when clicked; the look must follow what the program holds.
TEST_F(RibbonTest, ToggleLooksFollowTheProgramsStateAfterRealClicks)
{
    ShowFrame();
    PaintAllPages();
    // The icons bar is on page 1, which must be on screen for real clicks.
    m_frame->m_ribbon->SetActivePage(1);
    Pump(100);
    // True only when a fresh paint draws the button as toggled; a button that was not drawn counts
    // as not pressed.
    const auto pressedOnScreen = [&](wxRibbonButtonBar* bar, int id)
    {
        const DrawnButton* drawn = DrawnAfterRepaint(bar, id);
        return drawn && (drawn->state & wxRIBBON_BUTTONBAR_BUTTON_TOGGLED) != 0;
    };

    ClickButton(m_frame->m_iconsBar, ID_SHOWNUMBERS);
    ASSERT_TRUE(WaitFor([&] { return m_canvas->m_showNumbers; }, 2000));
    EXPECT_TRUE(pressedOnScreen(m_frame->m_iconsBar, ID_SHOWNUMBERS));
    EXPECT_TRUE(m_frame->IsRibbonButtonPressed(m_frame->m_iconsBar, ID_SHOWNUMBERS));
    ClickButton(m_frame->m_iconsBar, ID_SHOWNUMBERS);
    ASSERT_TRUE(WaitFor([&] { return !m_canvas->m_showNumbers; }, 2000));
    EXPECT_FALSE(pressedOnScreen(m_frame->m_iconsBar, ID_SHOWNUMBERS));

    // With no page the click changes nothing, and the button does not look pressed either.
    CloseAllPages();
    Pump(100);
    // The pumps before and after let any repaint settle, so a look flipped by the bar itself would
    // be seen.
    ClickButton(m_frame->m_iconsBar, ID_SHOWNUMBERS);
    Pump(100);
    EXPECT_FALSE(pressedOnScreen(m_frame->m_iconsBar, ID_SHOWNUMBERS));
    EXPECT_FALSE(m_frame->IsRibbonButtonPressed(m_frame->m_iconsBar, ID_SHOWNUMBERS));
}

// The mean brightness of a picture's opaque pixels, from 0 (black) to 255 (white).
double MeanBrightness(const wxBitmap& bitmap)
{
    // Pixels with alpha under 128, or in the mask colour, are skipped. Each remaining pixel adds
    // the mean of its three channels; a pixel of (90, 120, 150) adds 120. A picture with no opaque
    // pixel gives 0.
    const wxImage image = bitmap.ConvertToImage();
    double sum = 0.0;
    int counted = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
        {
            if (image.HasAlpha() && image.GetAlpha(x, y) < 128)
                continue;
            if (image.HasMask() && image.GetRed(x, y) == image.GetMaskRed() &&
                image.GetGreen(x, y) == image.GetMaskGreen() && image.GetBlue(x, y) == image.GetMaskBlue())
                continue;
            sum += (image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y)) / 3.0;
            ++counted;
        }
    // Guards against dividing by zero on a picture with no opaque pixel.
    return counted ? sum / counted : 0.0;
}

// A button that cannot be used shows a clearly lighter picture than when it can, also where the picture is
// dark grey already (greying it alone would leave it looking the same).
TEST_F(RibbonTest, DisabledButtonsShowAFadedPicture)
{
    ShowFrame();
    PaintAllPages();
    m_frame->m_ribbon->SetActivePage(static_cast<size_t>(0));
    Pump(100);
    // A button that was not drawn yields an empty record with an invalid bitmap, which the IsOk
    // assertions below catch.
    const auto drawnNow = [&](wxRibbonButtonBar* bar, int id)
    {
        const DrawnButton* drawn = DrawnAfterRepaint(bar, id);
        return drawn ? *drawn : DrawnButton{};
    };

    // An empty model: nothing to delete.
    const DrawnButton disabled = drawnNow(m_frame->m_actionsBar, ID_DELETE);
    ASSERT_TRUE(disabled.bitmap.IsOk());
    EXPECT_NE(disabled.state & wxRIBBON_BUTTONBAR_BUTTON_DISABLED, 0);

    // The shape makes deleting possible. The button is enabled by a later UI update, hence the
    // wait.
    AddShape(wxPoint(200, 200));
    ASSERT_TRUE(
        WaitFor([&] { return m_frame->IsRibbonButtonEnabled(m_frame->m_actionsBar, ID_DELETE); }, 3000));
    const DrawnButton enabled = drawnNow(m_frame->m_actionsBar, ID_DELETE);
    ASSERT_TRUE(enabled.bitmap.IsOk());
    EXPECT_EQ(enabled.state & wxRIBBON_BUTTONBAR_BUTTON_DISABLED, 0);

    // The disabled picture must be at least 40 brighter, on the 0 to 255 scale.
    EXPECT_GT(MeanBrightness(disabled.bitmap), MeanBrightness(enabled.bitmap) + 40.0);
}

// Whatever tool was pressed before, choosing a tool leaves exactly that one pressed on the two tool bars, and
// the bars show it so.
TEST_F(RibbonTest, ChoosingAToolReleasesEveryOtherToolButton)
{
    ShowFrame();
    PaintAllPages();
    // All twelve toggle tools of the two bars, each checked after every tool change.
    const std::vector<int> toggles = {ID_HEXAGON, ID_FLATHEXAGON, ID_RECTANGLE, ID_ROUNDEDRECT,
                                      ID_CIRCLE,  ID_TITLE,       ID_SELECTION, ID_DELETE,
                                      ID_LINK,    ID_BREAKLINK,   ID_ADDNOTE,   ID_ERASENOTE};
    // Shape tools are found in the shapes bar; every other id is taken to be in the actions bar.
    const auto barOf = [this](int id)
    { return m_frame->m_shapesBar->GetItemById(id) ? m_frame->m_shapesBar : m_frame->m_actionsBar; };
    // The tools without a toggle of their own (line, arrows, colours, panning) release them all.
    std::vector<int> tools = toggles;
    // Hexagon and erase-note come again at the end, so a pressed toggle is also followed by one on
    // the other bar.
    for (int id : {ID_LINE, ID_STRAIGHTARROW, ID_SHAPECOLOUR, ID_PANNING, ID_HEXAGON, ID_ERASENOTE})
        tools.push_back(id);
    for (int tool : tools)
    {
        SCOPED_TRACE(tool);
        m_canvas->SetTool(tool);
        // Cleared and then both bars repainted, so every check below reads this round's look.
        m_drawn.clear();
        for (wxRibbonButtonBar* bar : {m_frame->m_shapesBar, m_frame->m_actionsBar})
        {
            bar->Refresh();
            bar->Update();
        }
        Pump(20);
        for (int id : toggles)
        {
            // Exactly the chosen tool reads as pressed. Tools without a toggle leave all twelve
            // released.
            EXPECT_EQ(m_frame->IsRibbonButtonPressed(barOf(id), id), id == tool) << id;
            const DrawnButton* drawn = Drawn(barOf(id), id);
            ASSERT_NE(drawn, nullptr) << id;
            EXPECT_EQ((drawn->state & wxRIBBON_BUTTONBAR_BUTTON_TOGGLED) != 0, id == tool) << id;
        }
        EXPECT_EQ(m_frame->m_tool, tool);
    }
}

// With nothing happening, idle passes must not repaint the ribbon: a repaint that asks for another idle pass
// would keep the program busy for ever.
TEST_F(RibbonTest, TheRibbonStaysUnpaintedOverIdlePassesWhenNothingChanges)
{
    ShowFrame();
    // A model with a shape, so UI updates have buttons to enable.
    AddShape(wxPoint(200, 200));
    std::map<wxRibbonButtonBar*, int> paints;
    std::vector<wxRibbonButtonBar*> bars;
    for (size_t page = 0; page < 3; ++page)
        for (wxRibbonPanel* panel : PanelsOf(m_frame->m_ribbon->GetPage(page)))
            for (wxRibbonButtonBar* bar : ChildrenOf<wxRibbonButtonBar>(panel))
                bars.push_back(bar);
    // Counts every paint of every bar; Skip lets the normal paint still happen.
    for (wxRibbonButtonBar* bar : bars)
        bar->Bind(wxEVT_PAINT,
                  [&paints, bar](wxPaintEvent& event)
                  {
                      ++paints[bar];
                      event.Skip();
                  });

    // Page 1 first, ending on page 0, so every page is checked while it is the active one.
    for (size_t page : {1u, 2u, 0u})
    {
        m_frame->m_ribbon->SetActivePage(page);
        // Let the page settle: the first passes may enable or disable buttons once.
        for (int pass = 0; pass < 10; ++pass)
        {
            wxTheApp->ProcessIdle();
            Pump(10);
        }
        // Counting starts only after the settling passes.
        paints.clear();
        for (int pass = 0; pass < 60; ++pass)
        {
            wxTheApp->ProcessIdle();
            Pump(5);
        }
        // Only bars that painted have an entry, and each of those holds at least 1, so any entry
        // at all fails.
        for (const auto& [bar, count] : paints)
            EXPECT_EQ(count, 0) << "page " << page << ", bar of \"" << bar->GetParent()->GetLabel() << "\"";
    }
}

// A main window made as the program starts: the pages not shown at first get only their tabs, and are filled
// after the window's first picture or when one is chosen before that.
class HiddenRibbonPagesTest : public RibbonTest
{
protected:
    // Built with the hidden pages left for later. The notebook is not asserted here, unlike the
    // base SetUp.
    void SetUp() override
    {
        testing_support::Log().Clear();
        m_frame = new VelunarFrame(nullptr, wxID_ANY, VelunarFrame::RibbonPages::HiddenOnesLater);
        ASSERT_NE(m_frame->m_ribbon, nullptr);
        m_canvas = m_frame->GetCurrentCanvas();
        ASSERT_NE(m_canvas, nullptr);
    }

    // Every page has the panels and buttons of the tables, and the named bars are those on the pages.
    void ExpectWholePages()
    {
        // Checks the same tables as the first test, for ribbons whose hidden pages were filled
        // later.
        wxRibbonBar* ribbon = m_frame->m_ribbon;
        ASSERT_EQ(ribbon->GetPageCount(), 3u);
        for (size_t page = 0; page < 3; ++page)
        {
            std::vector<wxString> labels;
            for (wxRibbonPanel* panel : PanelsOf(ribbon->GetPage(page)))
                labels.push_back(panel->GetLabel());
            EXPECT_EQ(labels,
                      std::vector<wxString>(kExpectedPanels[page].begin(), kExpectedPanels[page].end()));
        }
        for (const ExpectedBar& expected : kExpectedBars)
        {
            wxRibbonPanel* panel = Panel(expected.page, expected.panel);
            ASSERT_NE(panel, nullptr) << expected.panel;
            const std::vector<wxRibbonButtonBar*> bars = ChildrenOf<wxRibbonButtonBar>(panel);
            ASSERT_EQ(bars.size(), 1u) << expected.panel;
            std::vector<int> ids, expectedIds;
            for (size_t n = 0; n < bars[0]->GetButtonCount(); ++n)
                ids.push_back(bars[0]->GetItemId(bars[0]->GetItem(n)));
            for (const ExpectedButton& button : expected.buttons)
                expectedIds.push_back(button.id);
            EXPECT_EQ(ids, expectedIds) << expected.panel;
        }
        // The frame's members must point at the bars that were built later, not at none.
        EXPECT_EQ(ChildrenOf<wxRibbonButtonBar>(Panel(1, "Save")).at(0), m_frame->m_saveBar);
        EXPECT_EQ(ChildrenOf<wxRibbonButtonBar>(Panel(1, "Link and Note Icons")).at(0), m_frame->m_iconsBar);
        EXPECT_EQ(ChildrenOf<wxRibbonButtonBar>(Panel(2, "Zoom")).at(0), m_frame->m_zoomBar);
        EXPECT_EQ(Panel(2, "Alignment"), m_frame->m_alignmentPanel);
        EXPECT_EQ(ChildrenOf<wxButton>(m_frame->m_alignmentPanel).size(), 6u);
    }

    // What the ribbon does when its tab is clicked: asks whether the page may change, then shows it.
    void ChooseTab(size_t page)
    {
        wxRibbonBar* ribbon = m_frame->m_ribbon;
        // The event names the page to be shown and carries the ribbon as object.
        wxRibbonBarEvent query(wxEVT_RIBBONBAR_PAGE_CHANGING, ribbon->GetId(), ribbon->GetPage(page));
        query.SetEventObject(ribbon);
        // ProcessWindowEvent lets handlers on the ribbon and its parents, the frame included, see
        // the request.
        ribbon->ProcessWindowEvent(query);
        ASSERT_TRUE(query.IsAllowed());
        // Shows the page the event holds after its handlers have run.
        ribbon->SetActivePage(query.GetPage());
    }
};

TEST_F(HiddenRibbonPagesTest, PagesAreFilledOnceTheWindowIsPaintedWithTheirButtonsState)
{
    // Only the tabs at first; the first page is whole.
    EXPECT_EQ(m_frame->m_ribbon->GetPageCount(), 3u);
    // Pages 1 and 2 have no panels before the first paint, and their bars do not exist yet.
    EXPECT_TRUE(PanelsOf(m_frame->m_ribbon->GetPage(1)).empty());
    EXPECT_TRUE(PanelsOf(m_frame->m_ribbon->GetPage(2)).empty());
    EXPECT_EQ(m_frame->m_saveBar, nullptr);
    EXPECT_NE(m_frame->m_shapesBar, nullptr);

    // An unmodified model with a shape and no cluster: nothing to save, nothing to collapse, but a picture
    // to export; the magnet on.
    AddShape(wxPoint(200, 200));
    // State set before the frame is shown, so the pages built after the first paint must take it
    // up.
    m_canvas->m_isModified = false;
    m_canvas->m_snap = true;
    ShowFrame();
    // Pages are filled once the window has first been painted, which ShowFrame brings about.
    ASSERT_TRUE(WaitFor([this] { return m_frame->m_saveBar != nullptr; }, 3000));
    ExpectWholePages();

    // The hidden page's buttons have their state before it is first shown.
    EXPECT_FALSE(m_frame->IsRibbonButtonEnabled(m_frame->m_saveBar, ID_SAVE));
    EXPECT_TRUE(m_frame->IsRibbonButtonEnabled(m_frame->m_saveBar, ID_SAVEASPICTURE));
    EXPECT_FALSE(m_frame->IsRibbonButtonEnabled(m_frame->m_developBar, ID_COLLAPSE));
    EXPECT_TRUE(m_frame->IsRibbonButtonPressed(m_frame->m_magnetBar, ID_SNAP));
    EXPECT_TRUE(m_frame->IsRibbonButtonPressed(m_frame->m_iconsBar, ID_SHOWICONS));
    EXPECT_FALSE(m_frame->IsRibbonButtonPressed(m_frame->m_iconsBar, ID_SHOWNUMBERS));

    // Shown and drawn as recorded.
    PaintAllPages();
    m_frame->m_ribbon->SetActivePage(1);
    Pump(100);
    for (const auto& [bar, id] :
         {std::pair{m_frame->m_saveBar, ID_SAVE}, std::pair{m_frame->m_magnetBar, ID_SNAP},
          std::pair{m_frame->m_iconsBar, ID_SHOWICONS}})
    {
        // What the bar draws must match what the frame recorded for each button.
        const DrawnButton* drawn = DrawnAfterRepaint(bar, id);
        ASSERT_NE(drawn, nullptr) << id;
        EXPECT_EQ((drawn->state & wxRIBBON_BUTTONBAR_BUTTON_DISABLED) == 0,
                  m_frame->IsRibbonButtonEnabled(bar, id));
        EXPECT_EQ((drawn->state & wxRIBBON_BUTTONBAR_BUTTON_TOGGLED) != 0,
                  m_frame->IsRibbonButtonPressed(bar, id));
    }

    // Its buttons work: a real click on "Show numbers".
    ClickButton(m_frame->m_iconsBar, ID_SHOWNUMBERS);
    EXPECT_TRUE(WaitFor([this] { return m_canvas->m_showNumbers; }, 2000));
    EXPECT_TRUE(m_frame->IsRibbonButtonPressed(m_frame->m_iconsBar, ID_SHOWNUMBERS));
}

TEST_F(HiddenRibbonPagesTest, ATabChosenBeforeTheFirstPictureShowsItsWholePage)
{
    // Set before the tab is chosen, so the page built then must show the magnet pressed.
    m_canvas->m_snap = true;
    // Choosing a tab builds the hidden pages at once, before any paint.
    ChooseTab(2);
    ExpectWholePages();
    EXPECT_EQ(m_frame->m_ribbon->GetActivePage(), 2);
    EXPECT_TRUE(m_frame->IsRibbonButtonPressed(m_frame->m_magnetBar, ID_SNAP));
    EXPECT_TRUE(m_frame->IsRibbonButtonPressed(m_frame->m_iconsBar, ID_SHOWICONS));
    // Built once: the first picture adds nothing more.
    wxRibbonButtonBar* zoom = m_frame->m_zoomBar;
    ShowFrame();
    // The same bar pointer after the first paint means the pages were not built a second time.
    EXPECT_EQ(m_frame->m_zoomBar, zoom);
    EXPECT_EQ(PanelsOf(m_frame->m_ribbon->GetPage(1)).size(), kExpectedPanels[1].size());
    EXPECT_EQ(m_frame->m_ribbon->GetActivePage(), 2);

    // A real click on "Zoom in" zooms the canvas in.
    const double zoomBefore = m_canvas->m_zoom;
    // The zoom page is still the active one, so its button can be clicked for real.
    ClickButton(m_frame->m_zoomBar, ID_ZOOMIN);
    EXPECT_TRUE(WaitFor([&] { return m_canvas->m_zoom > zoomBefore; }, 2000));
}

} // namespace
