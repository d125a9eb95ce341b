// The menu bar of the main window: every menu, item, separator and keyboard shortcut, and real keys typed on
// a shown window.
#include "support/MainFrameFixture.h"

#include "shapes/Cluster.h"

#include <gtest/gtest.h>
#include <wx/accel.h>
#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/menu.h>
#include <wx/filedlg.h>
#include <wx/stockitem.h>
#include <wx/testing.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{

using testing_support::Pump;
using testing_support::WaitFor;

struct Entry
{
    int id; // wxID_SEPARATOR for a separator
    const char* label;
    int flags;   // accelerator modifiers
    int keyCode; // 0: no accelerator
};

constexpr int kSep = wxID_SEPARATOR;
constexpr int kCtrl = wxACCEL_CTRL;
constexpr int kAlt = wxACCEL_ALT;
constexpr int kShift = wxACCEL_SHIFT;

struct Menu
{
    const char* title;
    std::vector<Entry> entries;
};

const std::vector<Menu>& ExpectedMenus()
{
    static const std::vector<Menu> menus = {
        {"&File",
         {
             {ID_NEW, "Create a new model\tCtrl-N", kCtrl, 'N'},
             {ID_OPEN, "Open a saved model...\tCtrl-O", kCtrl, 'O'},
             {ID_OPENTEMPLATE, "Open a template...\tCtrl-T", kCtrl, 'T'},
             {kSep, "", 0, 0},
             {ID_IMPORTTEXT, "Import a text file...\tCtrl-I", kCtrl, 'I'},
             {kSep, "", 0, 0},
             {ID_SAVE, "Save\tCtrl-S", kCtrl, 'S'},
             {ID_SAVEAS, "Save as...\tCtrl+Shift+S", kCtrl | kShift, 'S'},
             {ID_SAVEASPICTURE, "Save as a picture (*.jpg)", 0, 0},
             {ID_SAVEASTEXT, "Save as a text file (*.txt)", 0, 0},
             {kSep, "", 0, 0},
             {wxID_PRINT, "Print the current model...\tCtrl-P", kCtrl, 'P'},
             {ID_PAGESETUP, "Printing setup...\tCtrl+Alt-P", kCtrl | kAlt, 'P'},
             {wxID_PREVIEW, "Print preview\tCtrl+Shift-P", kCtrl | kShift, 'P'},
             {kSep, "", 0, 0},
             {wxID_EXIT, "Quit\tCtrl-Q", kCtrl, 'Q'},
         }},
        {"&Edit",
         {
             {wxID_COPY, "Copy\tCtrl-C", kCtrl, 'C'},
             {wxID_PASTE, "Paste\tCtrl-V", kCtrl, 'V'},
             {ID_UNDO, "Undo\tCtrl-Z", kCtrl, 'Z'},
             {ID_REDO, "Redo\tCtrl+Shift-Z", kCtrl | kShift, 'Z'},
             {kSep, "", 0, 0},
             {ID_PROPERTIES, "Edit shapes property\tCtrl-E", kCtrl, 'E'},
         }},
        {"Shapes",
         {
             {ID_SELECTION, "Selection\tAlt-S", kAlt, 'S'},
             {kSep, "", 0, 0},
             {ID_HEXAGON, "Hexagon\tAlt-H", kAlt, 'H'},
             {ID_FLATHEXAGON, "Flat hexagon\tAlt+Shift-H", kAlt | kShift, 'H'},
             {ID_RECTANGLE, "Rectangle\tAlt-R", kAlt, 'R'},
             {ID_ROUNDEDRECT, "Rounded rectangle\tAlt+Shift-R", kAlt | kShift, 'R'},
             {ID_CIRCLE, "Circle\tAlt-C", kAlt, 'C'},
             {ID_TITLE, "Free title\tAlt-T", kAlt, 'T'},
             {ID_LINE, "Line\tAlt-L", kAlt, 'L'},
             {kSep, "", 0, 0},
             {ID_STRAIGHTARROW, "Straight arrow\tALT-A", kAlt, 'A'},
             {ID_STAIRSARROW, "Stairs arrow\tALT+SHIFT-A", kAlt | kShift, 'A'},
             {ID_CURVEDARROW, "Curved arrow\tALT+SHIFT-C", kAlt | kShift, 'C'},
         }},
        {"Tools",
         {
             {ID_DELETE, "Delete\tDEL", 0, WXK_DELETE},
             {kSep, "", 0, 0},
             {ID_LINK, "Link a shape\tCtrl-L", kCtrl, 'L'},
             {ID_BREAKLINK, "Break a link\tCtrl+Shift-L", kCtrl | kShift, 'L'},
             {ID_ADDNOTE, "Add a note to a shape\tCtrl-T", kCtrl, 'T'},
             {ID_ERASENOTE, "Erase a note\tCtrl+Shift-T", kCtrl | kShift, 'T'},
             {kSep, "", 0, 0},
             {ID_CLUSTER, "Create a cluster\tCtrl-K", kCtrl, 'K'},
             {ID_UNCLUSTER, "Uncluster\tCTRL+SHIFT+K", kCtrl | kShift, 'K'},
             {kSep, "", 0, 0},
             {ID_COLLAPSE, "Collapse all the clusters\tAlt+Shift-C", kAlt | kShift, 'C'},
             {ID_EXPAND, "Expand the collapsed clusters\tAlt-E", kAlt, 'E'},
             {ID_DISTILL, "Distill into a new model\tCtrl-D", kCtrl, 'D'},
             {kSep, "", 0, 0},
             {ID_BRAINSTORMING, "Capture/Branstorming mode\tCtrl-B", kCtrl, 'B'},
         }},
        {"Display",
         {
             {ID_FULLSCREEN, "Full screen\tCtrl-W", kCtrl, 'W'},
             {kSep, "", 0, 0},
             // The keypad zooms through the canvas's own keys; these two labels carry no accelerator.
             {ID_ZOOMIN, "Zoom in\tNUMPAD \"+\"", 0, 0},
             {ID_ZOOMOUT, "Zoom out\tNUMPAD \"-\"", 0, 0},
             {ID_ZOOMFIT, "Zoom to fit\tCTRL-F", kCtrl, 'F'},
             {ID_PANNING, "Drag the model / Panning\tALT-D", kAlt, 'D'},
             {kSep, "", 0, 0},
             {ID_SHAPECOLOUR, "Change the shape's colour", 0, 0},
             {ID_TEXTCOLOUR, "Change the text colour", 0, 0},
         }},
        {"Help",
         {
             {wxID_HELP, "Tutorial\tCtrl-H", kCtrl, 'H'},
             {ID_KEYBOARDSHORTCUTS, "Keyboard shortcuts\tAlt-K", kAlt, 'K'},
             {ID_ALLFUNCTIONS, "List of All the functions\tAlt-F", kAlt, 'F'},
             {ID_HOWTO, "How to...\tCTRL+Alt-F", kCtrl | kAlt, 'F'},
             {kSep, "", 0, 0},
             {wxID_PREFERENCES, "Preferences\tAlt-P", kAlt, 'P'},
             {ID_CHECKUPDATES, "Check for updates", 0, 0},
             {kSep, "", 0, 0},
             {wxID_ABOUT, "About", 0, 0},
         }},
    };
    return menus;
}

class MenuBarTest : public testing_support::MainFrameFixture
{
};

TEST_F(MenuBarTest, EveryMenuItemSeparatorAndShortcutIsAsListed)
{
    wxMenuBar* bar = m_frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    const auto& menus = ExpectedMenus();
    ASSERT_EQ(bar->GetMenuCount(), menus.size());

    int items = 0;
    int separators = 0;
    for (size_t m = 0; m < menus.size(); ++m)
    {
        SCOPED_TRACE(menus[m].title);
        EXPECT_EQ(bar->GetMenuLabel(m), menus[m].title);
        const wxMenu* menu = bar->GetMenu(m);
        ASSERT_EQ(menu->GetMenuItemCount(), menus[m].entries.size());
        for (size_t i = 0; i < menus[m].entries.size(); ++i)
        {
            const Entry& want = menus[m].entries[i];
            const wxMenuItem* item = menu->FindItemByPosition(i);
            SCOPED_TRACE(testing::Message() << "position " << i << " " << want.label);
            if (want.id == kSep)
            {
                EXPECT_TRUE(item->IsSeparator());
                ++separators;
                continue;
            }
            ++items;
            EXPECT_FALSE(item->IsSeparator());
            EXPECT_EQ(item->GetId(), want.id);
            EXPECT_EQ(item->GetItemLabel(), wxString::FromUTF8(want.label));
            EXPECT_EQ(item->GetKind(), wxITEM_NORMAL);
            // The toolkit gives its stock items a help text of its own when none is given.
            EXPECT_EQ(item->GetHelp(), wxIsStockID(want.id) ? wxGetStockHelpString(want.id) : wxString());
            EXPECT_TRUE(item->IsEnabled());
            EXPECT_EQ(item->GetSubMenu(), nullptr);

            const std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
            if (want.keyCode == 0)
            {
                EXPECT_EQ(accel, nullptr);
                continue;
            }
            ASSERT_NE(accel, nullptr);
            EXPECT_EQ(accel->GetFlags(), want.flags);
            EXPECT_EQ(accel->GetKeyCode(), want.keyCode);
        }
    }
    EXPECT_EQ(items, 53);
    EXPECT_EQ(separators, 15);
}

TEST_F(MenuBarTest, NoMenuItemFiresOnAPlainPrintableKey)
{
    // A plain key that some item took as its accelerator would act whenever it is typed outside a text field;
    // only Delete is meant to be one.
    wxMenuBar* bar = m_frame->GetMenuBar();
    for (size_t m = 0; m < bar->GetMenuCount(); ++m)
    {
        for (const wxMenuItem* item : bar->GetMenu(m)->GetMenuItems())
        {
            const std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
            if (!accel || accel->GetFlags() != wxACCEL_NORMAL)
                continue;
            EXPECT_EQ(accel->GetKeyCode(), WXK_DELETE) << item->GetItemLabel();
        }
    }
}

// Keys typed for real on the shown window: shortcuts with modifiers reach their commands, and the quote key,
// which the keypad zoom labels spell, leaves the zoom alone.
TEST_F(MenuBarTest, RealKeysReachTheirCommandsAndTheQuoteKeyDoesNotZoom)
{
    m_frame->Raise();
    VelunarCanvas* canvas = Current();
    canvas->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return m_frame->IsActive() || wxWindow::FindFocus() == canvas; }, 3000));
    Pump(100);

    wxUIActionSimulator sim;
    const size_t pages = m_frame->m_notebook->GetPageCount();
    sim.Char('N', wxMOD_CONTROL);
    EXPECT_TRUE(WaitFor([&] { return m_frame->m_notebook->GetPageCount() == pages + 1; }, 3000))
        << "Ctrl+N did not reach the new-model command";

    // The quote key is typed where nothing takes it as text: on a plain button of the window.
    canvas = Current();
    wxButton* elsewhere = new wxButton(m_frame, wxID_ANY, "elsewhere", wxPoint(0, 0));
    elsewhere->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == elsewhere; }, 3000));
    const double zoom = canvas->m_zoom;
    sim.Char('"');
    sim.Char('\'', wxMOD_SHIFT);
    Pump(300);
    EXPECT_DOUBLE_EQ(canvas->m_zoom, zoom);
    EXPECT_DOUBLE_EQ(canvas->m_zoomTarget, zoom);
    EXPECT_FALSE(canvas->m_timer.IsRunning());
}

// The page in front has the keys without a click on it: at start, and after a new page or a closed page.
TEST_F(MenuBarTest, TheCanvasInFrontTakesTheKeysWithoutAClick)
{
    m_frame->Raise();
    Pump(200);
    wxUIActionSimulator sim;
    const auto arrowMoves = [&](VelunarCanvas* canvas)
    {
        Shape* shape = AddRectangle(canvas, wxRect(200, 200, 160, 120));
        canvas->Select(shape);
        const wxPoint at = shape->m_rect.GetPosition();
        sim.Char(WXK_RIGHT);
        return WaitFor([&] { return shape->m_rect.GetPosition() == at + wxPoint(2, 0); }, 3000);
    };
    EXPECT_TRUE(arrowMoves(Current())) << "at start";

    const size_t pages = m_frame->m_notebook->GetPageCount();
    sim.Char('N', wxMOD_CONTROL);
    ASSERT_TRUE(WaitFor([&] { return m_frame->m_notebook->GetPageCount() == pages + 1; }, 3000));
    Pump(100);
    EXPECT_TRUE(arrowMoves(Current())) << "on a new page";

    m_frame->m_notebook->DeletePage(m_frame->m_notebook->GetSelection());
    Pump(100);
    ASSERT_NE(Current(), nullptr);
    EXPECT_TRUE(arrowMoves(Current())) << "after a page was closed";
}

// Every command that a menu item sends to the main window, kept from the command itself while it lives, so
// that a key can be typed without its command opening dialogs, closing the window or going full screen.
class MenuCommandRecorder
{
public:
    explicit MenuCommandRecorder(wxWindow* window) : m_window(window)
    {
        // Bound after the window's own handlers, so it is asked first.
        m_window->Bind(wxEVT_MENU, &MenuCommandRecorder::OnMenu, this);
    }
    ~MenuCommandRecorder() { m_window->Unbind(wxEVT_MENU, &MenuCommandRecorder::OnMenu, this); }

    std::vector<int> m_commands;

private:
    void OnMenu(wxCommandEvent& event) { m_commands.push_back(event.GetId()); }

    wxWindow* m_window;
};

struct MenuKey
{
    int flags;
    int keyCode;
    int command;
    const char* label;
};

// Every key shown in the menus with the command it must run: a key shown on two items ("Open a template..."
// and "Add a note to a shape" show Ctrl-T, "Curved arrow" and "Collapse all the clusters" Alt+Shift-C) runs
// the item that comes first in the menu bar.
std::vector<MenuKey> EveryMenuKey()
{
    std::vector<MenuKey> keys;
    for (const Menu& menu : ExpectedMenus())
        for (const Entry& entry : menu.entries)
        {
            if (entry.keyCode == 0)
                continue;
            const bool taken = std::any_of(
                keys.begin(), keys.end(),
                [&](const MenuKey& key) { return key.flags == entry.flags && key.keyCode == entry.keyCode; });
            if (!taken)
                keys.push_back({entry.flags, entry.keyCode, entry.id, entry.label});
        }
    return keys;
}

int ModifiersOf(int accelFlags)
{
    int modifiers = wxMOD_NONE;
    if (accelFlags & wxACCEL_CTRL)
        modifiers |= wxMOD_CONTROL;
    if (accelFlags & wxACCEL_ALT)
        modifiers |= wxMOD_ALT;
    if (accelFlags & wxACCEL_SHIFT)
        modifiers |= wxMOD_SHIFT;
    return modifiers;
}

enum class KeysOn
{
    Canvas,
    Button,
};

class EveryMenuKeyTest : public MenuBarTest, public ::testing::WithParamInterface<KeysOn>
{
};

// Each key typed for real into the main window sends exactly its own item's command, wherever the focus is in
// the window: the Alt keys that are also menu-title mnemonics ("&File", "&Edit") too.
TEST_P(EveryMenuKeyTest, RunsTheCommandOfTheItemThatShowsIt)
{
    const std::vector<MenuKey> keys = EveryMenuKey();
    ASSERT_EQ(keys.size(), 43u);
    EXPECT_EQ(std::count_if(keys.begin(), keys.end(),
                            [](const MenuKey& key) { return key.command == ID_OPENTEMPLATE; }),
              1);

    m_frame->Raise();
    wxWindow* focused = Current();
    if (GetParam() == KeysOn::Button)
        focused = new wxButton(m_frame, wxID_ANY, "elsewhere", wxPoint(0, 0));
    focused->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == focused; }, 3000));
    Pump(100);

    MenuCommandRecorder recorder(m_frame);
    wxUIActionSimulator sim;
    for (const MenuKey& key : keys)
    {
        // The canvas serves Delete, Ctrl+C and Ctrl+V itself; what they do there is the canvas's own tests'.
        if (GetParam() == KeysOn::Canvas &&
            (key.command == ID_DELETE || key.command == wxID_COPY || key.command == wxID_PASTE))
            continue;
        SCOPED_TRACE(key.label);
        recorder.m_commands.clear();
        sim.Char(key.keyCode, ModifiersOf(key.flags));
        WaitFor([&] { return !recorder.m_commands.empty(); }, 3000);
        Pump(50);
        EXPECT_EQ(recorder.m_commands, std::vector<int>{key.command});
        EXPECT_EQ(wxWindow::FindFocus(), focused);
    }
}

INSTANTIATE_TEST_SUITE_P(Focus, EveryMenuKeyTest, ::testing::Values(KeysOn::Canvas, KeysOn::Button));

// Records the message of the file dialog the program asks for, and cancels it.
class FileDialogRecorder : public wxExpectModalBase<wxFileDialog, FileDialogRecorder>
{
public:
    explicit FileDialogRecorder(wxString& message) : m_message(&message) {}

protected:
    int OnInvoked(wxFileDialog* dialog) const override
    {
        *m_message = dialog->GetMessage();
        return wxID_CANCEL;
    }

private:
    wxString* m_message;
};

// The keys that GTK would give to the menu bar or to the other item with the same key do their items' work.
TEST_F(MenuBarTest, ContestedKeysDoTheirItemsWork)
{
    m_frame->Raise();
    VelunarCanvas* canvas = Current();
    canvas->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == canvas; }, 3000));
    Pump(100);
    wxUIActionSimulator sim;

    // Alt+E expands the collapsed clusters instead of opening the "&Edit" menu.
    Shape* a = AddRectangle(canvas, wxRect(100, 100, 160, 120));
    Shape* b = AddRectangle(canvas, wxRect(400, 100, 160, 120));
    auto* cluster = new Cluster(a->GetCenter(), CLUSTER_RECTANGLE, canvas);
    cluster->Init();
    cluster->SetRect(50, 50, 600, 250);
    cluster->AddShape(a);
    cluster->AddShape(b);
    canvas->m_clusters.push_back(cluster);
    canvas->CollapseAllClusters();
    ASSERT_FALSE(cluster->m_isExpanded);
    sim.Char('E', wxMOD_ALT);
    EXPECT_TRUE(WaitFor([&] { return cluster->m_isExpanded; }, 3000)) << "Alt+E did not expand";

    // Alt+Shift+C picks the curved arrow, not "Collapse all the clusters".
    sim.Char('C', wxMOD_ALT | wxMOD_SHIFT);
    EXPECT_TRUE(WaitFor([&] { return canvas->m_tool == ID_CURVEDARROW; }, 3000));
    Pump(100);
    EXPECT_TRUE(cluster->m_isExpanded);

    // Ctrl+T asks for a template, and the note tool stays unused.
    wxString message;
    wxTEST_DIALOG(
        {
            sim.Char('T', wxMOD_CONTROL);
            WaitFor([&] { return !message.empty(); }, 3000);
        },
        FileDialogRecorder(message));
    EXPECT_EQ(message, "Open a Velunar Template");
    EXPECT_EQ(canvas->m_tool, ID_CURVEDARROW);
}

// Ctrl+I, the Tab character's control key, typed for real on the canvas, on another control of the window or
// on the page tabs, where it would be taken as Tab, reaches the import command of the File menu.
enum class FocusOn
{
    Canvas,
    Button,
    TabStrip
};

class CtrlIKeyTest : public MenuBarTest, public ::testing::WithParamInterface<FocusOn>
{
};

TEST_P(CtrlIKeyTest, AsksForTheTextFileToImport)
{
    m_frame->Raise();
    wxWindow* focused = Current();
    if (GetParam() == FocusOn::Button)
        focused = new wxButton(m_frame, wxID_ANY, "elsewhere", wxPoint(0, 0));
    if (GetParam() == FocusOn::TabStrip)
        for (wxWindow* child : m_frame->m_notebook->GetChildren())
            if (dynamic_cast<wxAuiTabCtrl*>(child))
                focused = child;
    ASSERT_NE(focused, nullptr);
    focused->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == focused; }, 3000));
    Pump(100);
    const size_t pages = m_frame->m_notebook->GetPageCount();
    const int selection = m_frame->m_notebook->GetSelection();

    wxString message;
    wxUIActionSimulator sim;
    wxTEST_DIALOG(
        {
            sim.Char('I', wxMOD_CONTROL);
            WaitFor([&] { return !message.empty(); }, 3000);
        },
        FileDialogRecorder(message));
    EXPECT_EQ(message, "Open a text file");
    EXPECT_EQ(m_frame->m_notebook->GetPageCount(), pages);
    EXPECT_EQ(m_frame->m_notebook->GetSelection(), selection);
}

INSTANTIATE_TEST_SUITE_P(Focus, CtrlIKeyTest,
                         ::testing::Values(FocusOn::Canvas, FocusOn::Button, FocusOn::TabStrip));

} // namespace
