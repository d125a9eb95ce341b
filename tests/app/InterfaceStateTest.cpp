// Ribbon button states driven by idle-time update events, the alignment buttons, tool toggles, and a settled
// window that paints nothing while nothing changes.
#include "support/DialogAnswers.h"
#include "support/MainFrameFixture.h"

#include "canvas/ShapeClipboard.h"
#include "shapes/Cluster.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/menu.h>
#include <wx/ribbon/art.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/page.h>
#include <wx/ribbon/panel.h>
#include <wx/uiaction.h>

#include <map>
#include <vector>

namespace
{

using testing_support::Pump;

class InterfaceStateTest : public testing_support::MainFrameFixture
{
public:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        ClearClipboard();
        ASSERT_NE(m_frame->m_saveBar, nullptr);
        Settle();
    }

    void TearDown() override
    {
        ClearClipboard();
        MainFrameFixture::TearDown();
    }

    // Runs idle passes, which send the update events, and lets the toolkit deliver what they caused.
    static void Settle(int passes = 5)
    {
        for (int i = 0; i < passes; ++i)
        {
            wxTheApp->ProcessIdle();
            Pump(10);
        }
    }

    // Controls on a ribbon page that is not in front are hidden and get no update events, as for the user:
    // their state catches up when the page is shown.
    void ShowRibbonPageOf(wxWindow* control) const
    {
        for (wxWindow* window = control; window; window = window->GetParent())
            if (auto* page = dynamic_cast<wxRibbonPage*>(window))
            {
                m_frame->m_ribbon->SetActivePage(page);
                Settle();
                return;
            }
    }

    bool Enabled(wxRibbonButtonBar* bar, int id) const { return m_frame->IsRibbonButtonEnabled(bar, id); }
    bool Pressed(wxRibbonButtonBar* bar, int id) const { return m_frame->IsRibbonButtonPressed(bar, id); }

    std::vector<wxButton*> AlignButtons() const
    {
        std::vector<wxButton*> buttons;
        for (wxWindow* child : m_frame->m_alignmentPanel->GetChildren())
            if (auto* button = dynamic_cast<wxButton*>(child))
                buttons.push_back(button);
        return buttons;
    }

    // Every menu item keeps the state it was made with.
    void ExpectEveryMenuItemEnabled() const
    {
        wxMenuBar* bar = m_frame->GetMenuBar();
        for (size_t m = 0; m < bar->GetMenuCount(); ++m)
            for (const wxMenuItem* item : bar->GetMenu(m)->GetMenuItems())
                EXPECT_TRUE(item->IsSeparator() || item->IsEnabled()) << item->GetItemLabel();
    }
};

TEST_F(InterfaceStateTest, ElementButtonsFollowTheModelWhileMenuItemsStayEnabled)
{
    VelunarCanvas* canvas = Current();
    wxRibbonButtonBar* actions = m_frame->m_actionsBar;
    const int elementButtons[] = {ID_DELETE, ID_LINK, ID_BREAKLINK, ID_ADDNOTE, ID_ERASENOTE};

    for (const int id : elementButtons)
        EXPECT_FALSE(Enabled(actions, id)) << id;
    EXPECT_FALSE(Enabled(actions, ID_PROPERTIES));
    EXPECT_FALSE(Enabled(m_frame->m_clusterBar, ID_CLUSTER));
    EXPECT_FALSE(Enabled(actions, wxID_COPY));
    EXPECT_FALSE(Enabled(actions, wxID_PASTE));
    ExpectEveryMenuItemEnabled();

    Shape* shape = AddRectangle(canvas, wxRect(100, 100, 160, 120));
    Settle();
    for (const int id : elementButtons)
        EXPECT_TRUE(Enabled(actions, id)) << id;
    EXPECT_TRUE(Enabled(actions, ID_PROPERTIES));
    EXPECT_TRUE(Enabled(m_frame->m_clusterBar, ID_CLUSTER));
    EXPECT_FALSE(Enabled(actions, wxID_COPY));

    canvas->Select(shape);
    Settle();
    EXPECT_TRUE(Enabled(actions, wxID_COPY));
    canvas->Copy();
    Settle();
    EXPECT_TRUE(Enabled(actions, wxID_PASTE));
    ExpectEveryMenuItemEnabled();
}

TEST_F(InterfaceStateTest, SaveAndClusterButtonsFollowTheModifiedMarkAndTheContent)
{
    VelunarCanvas* canvas = Current();
    wxRibbonButtonBar* save = m_frame->m_saveBar;
    wxRibbonButtonBar* develop = m_frame->m_developBar;
    ShowRibbonPageOf(develop);

    // An untouched empty model: nothing to save or show.
    for (const int id : {ID_SAVE, ID_SAVEAS, ID_SAVEASPICTURE, ID_SAVEASTEXT})
        EXPECT_FALSE(Enabled(save, id)) << id;

    Shape* a = AddRectangle(canvas, wxRect(100, 100, 160, 120));
    Shape* b = AddRectangle(canvas, wxRect(400, 100, 160, 120));
    canvas->m_isModified = true;
    Settle();
    for (const int id : {ID_SAVE, ID_SAVEAS, ID_SAVEASPICTURE, ID_SAVEASTEXT})
        EXPECT_TRUE(Enabled(save, id)) << id;
    for (const int id : {ID_COLLAPSE, ID_EXPAND, ID_DISTILL})
        EXPECT_FALSE(Enabled(develop, id)) << id;

    // Saved: the model is unchanged, but it can still be exported.
    canvas->m_isModified = false;
    Settle();
    EXPECT_FALSE(Enabled(save, ID_SAVE));
    EXPECT_FALSE(Enabled(save, ID_SAVEAS));
    EXPECT_TRUE(Enabled(save, ID_SAVEASPICTURE));
    EXPECT_TRUE(Enabled(save, ID_SAVEASTEXT));

    Cluster* cluster = new Cluster(a->GetCenter(), CLUSTER_ROUNDEDRECT, canvas);
    cluster->Init();
    cluster->SetRect(50, 50, 600, 250);
    cluster->AddShape(a);
    cluster->AddShape(b);
    canvas->m_clusters.push_back(cluster);
    Settle();
    for (const int id : {ID_COLLAPSE, ID_EXPAND, ID_DISTILL})
        EXPECT_TRUE(Enabled(develop, id)) << id;

    // With every page closed the page-bound buttons go off.
    CloseAllPages();
    Settle();
    for (const int id : {ID_SAVE, ID_SAVEAS, ID_SAVEASPICTURE, ID_SAVEASTEXT})
        EXPECT_FALSE(Enabled(save, id)) << id;
    for (const int id : {ID_COLLAPSE, ID_EXPAND, ID_DISTILL})
        EXPECT_FALSE(Enabled(develop, id)) << id;
    EXPECT_FALSE(Enabled(m_frame->m_magnetBar, ID_SNAP));
    ExpectEveryMenuItemEnabled();
}

TEST_F(InterfaceStateTest, MagnetToggleFollowsTheCurrentPage)
{
    wxRibbonButtonBar* magnet = m_frame->m_magnetBar;
    EXPECT_TRUE(Enabled(magnet, ID_SNAP));
    EXPECT_FALSE(Pressed(magnet, ID_SNAP));

    Command(ID_SNAP);
    EXPECT_TRUE(Current()->m_snap);
    EXPECT_TRUE(Pressed(magnet, ID_SNAP));

    // A second page has its own magnet; the toggle shows the page in front.
    VelunarCanvas* first = Current();
    Command(ID_NEW);
    Settle();
    EXPECT_FALSE(Pressed(magnet, ID_SNAP));
    m_frame->m_notebook->SetSelection(m_frame->m_notebook->GetPageIndex(first));
    Settle();
    EXPECT_TRUE(Pressed(magnet, ID_SNAP));
}

TEST_F(InterfaceStateTest, AlignmentButtonsNeedTwoSelectedElements)
{
    VelunarCanvas* canvas = Current();
    Shape* a = AddRectangle(canvas, wxRect(100, 100, 160, 120));
    Shape* b = AddRectangle(canvas, wxRect(400, 300, 160, 120));
    const auto buttons = AlignButtons();
    ASSERT_EQ(buttons.size(), 6u);
    ShowRibbonPageOf(m_frame->m_alignmentPanel);

    canvas->Select(a);
    Settle();
    for (wxButton* button : buttons)
        EXPECT_FALSE(button->IsEnabled()) << button->GetId();

    canvas->Select(b);
    Settle();
    for (wxButton* button : buttons)
        EXPECT_TRUE(button->IsEnabled()) << button->GetId();
}

TEST_F(InterfaceStateTest, ChoosingAToolReleasesEveryOtherToolButton)
{
    wxRibbonButtonBar* shapes = m_frame->m_shapesBar;
    // A button left pressed by some earlier path is released too, not only the previous tool's.
    m_frame->PressRibbonButton(shapes, ID_LINE, true);
    m_frame->PressRibbonButton(shapes, ID_CIRCLE, true);

    Command(ID_HEXAGON);
    for (const int id :
         {ID_SELECTION, ID_FLATHEXAGON, ID_RECTANGLE, ID_ROUNDEDRECT, ID_CIRCLE, ID_TITLE, ID_LINE})
        EXPECT_FALSE(Pressed(shapes, id)) << id;
    EXPECT_TRUE(Pressed(shapes, ID_HEXAGON));

    // Without bars nothing is touched and nothing fails.
    wxRibbonButtonBar* actions = m_frame->m_actionsBar;
    m_frame->m_shapesBar = nullptr;
    m_frame->m_actionsBar = nullptr;
    Command(ID_RECTANGLE);
    EXPECT_EQ(Current()->m_tool, ID_RECTANGLE);
    m_frame->m_shapesBar = shapes;
    m_frame->m_actionsBar = actions;
}

TEST_F(InterfaceStateTest, RibbonClicksReachTheDispatch)
{
    wxRibbonButtonBar* shapes = m_frame->m_shapesBar;
    wxRibbonButtonBarEvent click(wxEVT_RIBBONBUTTONBAR_CLICKED, ID_FLATHEXAGON, shapes);
    click.SetEventObject(shapes);
    shapes->ProcessWindowEvent(click);
    EXPECT_EQ(m_frame->m_commandId, ID_FLATHEXAGON);
    EXPECT_EQ(Current()->m_tool, ID_FLATHEXAGON);
    EXPECT_TRUE(Pressed(shapes, ID_FLATHEXAGON));
}

// A model of clusters alone: the element buttons act on clusters, but "Shape properties" and "Cluster" need a
// free shape.
TEST_F(InterfaceStateTest, AModelOfClustersAloneEnablesTheElementButtonsButNotShapeProperties)
{
    VelunarCanvas* canvas = Current();
    auto* cluster = new Cluster(wxPoint(300, 200), CLUSTER_ROUNDEDRECT, canvas);
    cluster->Init();
    cluster->SetRect(50, 50, 600, 250);
    cluster->AddShape(AddRectangle(canvas, wxRect(100, 100, 160, 120)));
    canvas->m_clusters.push_back(cluster);
    ASSERT_TRUE(canvas->m_shapes.empty());
    Settle();

    wxRibbonButtonBar* actions = m_frame->m_actionsBar;
    for (const int id : {ID_DELETE, ID_LINK, ID_BREAKLINK, ID_ADDNOTE, ID_ERASENOTE})
        EXPECT_TRUE(Enabled(actions, id)) << id;
    EXPECT_FALSE(Enabled(actions, ID_PROPERTIES));
    EXPECT_FALSE(Enabled(m_frame->m_clusterBar, ID_CLUSTER));
    ExpectEveryMenuItemEnabled();
}

// What was copied can be pasted when nothing is selected any more.
TEST_F(InterfaceStateTest, AFullClipboardEnablesPasteWithNothingSelected)
{
    VelunarCanvas* canvas = Current();
    Shape* shape = AddRectangle(canvas, wxRect(100, 100, 160, 120));
    canvas->Select(shape);
    canvas->Copy();
    canvas->Deselect(nullptr);
    ASSERT_TRUE(canvas->m_selection.empty());
    Settle();
    EXPECT_TRUE(Enabled(m_frame->m_actionsBar, wxID_PASTE));
    EXPECT_FALSE(Enabled(m_frame->m_actionsBar, wxID_COPY));

    // On another page too: the clipboard is shared.
    Command(ID_NEW);
    Settle();
    EXPECT_TRUE(Enabled(m_frame->m_actionsBar, wxID_PASTE));
}

// Records the state each ribbon button was last drawn in, by its label.
class ButtonLooks : public wxRibbonDefaultArtProvider
{
public:
    explicit ButtonLooks(std::map<wxString, long>* drawn) : m_drawn(drawn) {}

    wxRibbonArtProvider* Clone() const override { return new ButtonLooks(m_drawn); }

    void DrawButtonBarButton(wxDC& dc, wxWindow* wnd, const wxRect& rect, wxRibbonButtonKind kind, long state,
                             const wxString& label, const wxBitmap& bitmapLarge,
                             const wxBitmap& bitmapSmall) override
    {
        (*m_drawn)[label] = state;
        wxRibbonDefaultArtProvider::DrawButtonBarButton(dc, wnd, rect, kind, state, label, bitmapLarge,
                                                        bitmapSmall);
    }

private:
    std::map<wxString, long>* m_drawn;
};

// Clicking the current tool's toggle again, with the real pointer, leaves the tool chosen and the toggle
// pressed on screen: the ribbon's own flip of the toggle is undone.
TEST_F(InterfaceStateTest, ASecondClickOnTheCurrentToolKeepsItsTogglePressed)
{
    std::map<wxString, long> drawn;
    m_frame->m_ribbon->SetArtProvider(new ButtonLooks(&drawn));
    m_frame->m_ribbon->Realize();
    m_frame->Raise();
    Settle();
    wxUIActionSimulator sim;
    const auto click = [&](wxRibbonButtonBar* bar, int id)
    {
        const wxRect rect = bar->GetItemRect(id);
        sim.MouseMove(bar->ClientToScreen(wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 3)));
        Pump(50);
        sim.MouseClick();
        Pump(100);
        // Away from the bar, so that the look drawn next is not the hovered one.
        sim.MouseMove(m_frame->ClientToScreen(wxPoint(600, 600)));
        Pump(50);
        bar->Refresh();
        bar->Update();
        Pump(50);
    };
    const auto pressedOnScreen = [&](const wxString& label)
    { return drawn.count(label) && (drawn[label] & wxRIBBON_BUTTONBAR_BUTTON_TOGGLED) != 0; };

    struct Row
    {
        wxRibbonButtonBar* bar;
        int id;
        const char* label;
    };
    const Row rows[] = {{m_frame->m_actionsBar, ID_SELECTION, "Selection"},
                        {m_frame->m_shapesBar, ID_HEXAGON, "Hexagon"},
                        {m_frame->m_shapesBar, ID_CIRCLE, "Circle"}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        for (int time = 1; time <= 2; ++time)
        {
            click(row.bar, row.id);
            EXPECT_EQ(Current()->m_tool, row.id) << "click " << time;
            EXPECT_TRUE(Pressed(row.bar, row.id)) << "click " << time;
            EXPECT_TRUE(pressedOnScreen(row.label)) << "click " << time;
        }
    }
}

// A window whose builders failed has no notebook, bars or alignment panel; its idle handlers and commands
// must cope with that.
TEST_F(InterfaceStateTest, AWindowWithoutItsControlsSurvivesIdleTimeAndCommands)
{
    VelunarFrame* frame = m_frame;
    wxAuiNotebook* notebook = frame->m_notebook;
    wxRibbonButtonBar* bars[] = {frame->m_shapesBar,  frame->m_actionsBar, frame->m_zoomBar,
                                 frame->m_clusterBar, frame->m_developBar, frame->m_saveBar,
                                 frame->m_magnetBar};
    wxRibbonPanel* alignment = frame->m_alignmentPanel;
    frame->m_notebook = nullptr;
    frame->m_shapesBar = frame->m_actionsBar = frame->m_zoomBar = frame->m_clusterBar = nullptr;
    frame->m_developBar = frame->m_saveBar = frame->m_magnetBar = nullptr;
    frame->m_alignmentPanel = nullptr;

    testing_support::UnexpectedDialogGuard guard;
    Settle();
    const int commands[] = {ID_HEXAGON, ID_SNAP,        ID_ZOOMIN, ID_ALIGN_LEFT,
                            ID_CLUSTER, ID_PICTURE_PNG, wxID_CUT};
    for (const int id : commands)
        Command(id);
    Settle();
    EXPECT_EQ(frame->m_pictureType, wxBITMAP_TYPE_PNG);

    frame->m_notebook = notebook;
    frame->m_shapesBar = bars[0];
    frame->m_actionsBar = bars[1];
    frame->m_zoomBar = bars[2];
    frame->m_clusterBar = bars[3];
    frame->m_developBar = bars[4];
    frame->m_saveBar = bars[5];
    frame->m_magnetBar = bars[6];
    frame->m_alignmentPanel = alignment;
}

// Idle-time update events come many times a second; while nothing changes, the window must settle and paint
// nothing, or the program keeps a processor busy for as long as it is open.
TEST_F(InterfaceStateTest, ASettledWindowPaintsNothingWhileIdle)
{
    VelunarCanvas* first = Current();
    AddRectangle(first, wxRect(100, 100, 160, 120));
    first->m_isModified = true;
    Command(ID_NEW);
    VelunarCanvas* second = Current();
    AddRectangle(second, wxRect(300, 200, 160, 120));

    std::map<wxWindow*, int> paints;
    std::vector<wxWindow*> watched = {first, second};
    for (wxRibbonButtonBar* bar :
         {m_frame->m_shapesBar, m_frame->m_actionsBar, m_frame->m_zoomBar, m_frame->m_clusterBar,
          m_frame->m_developBar, m_frame->m_saveBar, m_frame->m_magnetBar, m_frame->m_newBar,
          m_frame->m_openBar, m_frame->m_iconsBar, m_frame->m_printBar})
        if (bar)
            watched.push_back(bar);
    for (wxWindow* window : watched)
        window->Bind(wxEVT_PAINT,
                     [&paints, window](wxPaintEvent& event)
                     {
                         ++paints[window];
                         event.Skip();
                     });

    m_frame->Refresh();
    Settle(20);
    // The counting sees paints: the page in front was just repainted.
    ASSERT_GT(paints[second], 0);
    paints.clear();

    Settle(60);
    for (wxWindow* window : watched)
        EXPECT_EQ(paints[window], 0) << window->GetClassInfo()->GetClassName() << " " << window;
}

} // namespace
