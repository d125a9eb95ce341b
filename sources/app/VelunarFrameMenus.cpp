#include "app/VelunarFrame.h"

#include "app/CommandIds.h"

#include <wx/accel.h>
#include <wx/menu.h>

#include <map>
#include <memory>
#include <set>
#include <utility>

namespace
{

// The keypad zoom items show their keys in the label, but the toolkit reads "NUMPAD \"+\"" as the plain quote
// key, which would then zoom whenever '"' is typed outside a text field. The canvas handles the keypad keys
// itself, so these items carry no accelerator at all. The toolkit drops the label's key part once it finds
// no accelerator, so the item keeps its own copy of the label.
class KeypadZoomItem : public wxMenuItem
{
public:
    KeypadZoomItem(wxMenu* menu, int id, const wxString& label) : wxMenuItem(menu, id, label), m_label(label)
    {
    }

    wxAcceleratorEntry* GetAccel() const override { return nullptr; }
    wxString GetItemLabel() const override { return m_label; }

private:
    wxString m_label;
};

struct MenuEntry
{
    int id; // wxID_SEPARATOR for a separator
    const char* label;
};

constexpr int kSeparator = wxID_SEPARATOR;

const MenuEntry kFileMenu[] = {
    {ID_NEW, "Create a new model\tCtrl-N"},
    {ID_OPEN, "Open a saved model...\tCtrl-O"},
    {ID_OPENTEMPLATE, "Open a template...\tCtrl-T"},
    {kSeparator, ""},
    {ID_IMPORTTEXT, "Import a text file...\tCtrl-I"},
    {kSeparator, ""},
    {ID_SAVE, "Save\tCtrl-S"},
    {ID_SAVEAS, "Save as...\tCtrl+Shift+S"},
    {ID_SAVEASPICTURE, "Save as a picture (*.jpg)"},
    {ID_SAVEASTEXT, "Save as a text file (*.txt)"},
    {kSeparator, ""},
    {wxID_PRINT, "Print the current model...\tCtrl-P"},
    {ID_PAGESETUP, "Printing setup...\tCtrl+Alt-P"},
    {wxID_PREVIEW, "Print preview\tCtrl+Shift-P"},
    {kSeparator, ""},
    {wxID_EXIT, "Quit\tCtrl-Q"},
};

const MenuEntry kEditMenu[] = {
    {wxID_COPY, "Copy\tCtrl-C"},
    {wxID_PASTE, "Paste\tCtrl-V"},
    {ID_UNDO, "Undo\tCtrl-Z"},
    {ID_REDO, "Redo\tCtrl+Shift-Z"},
    {kSeparator, ""},
    {ID_PROPERTIES, "Edit shapes property\tCtrl-E"},
};

const MenuEntry kShapesMenu[] = {
    {ID_SELECTION, "Selection\tAlt-S"},
    {kSeparator, ""},
    {ID_HEXAGON, "Hexagon\tAlt-H"},
    {ID_FLATHEXAGON, "Flat hexagon\tAlt+Shift-H"},
    {ID_RECTANGLE, "Rectangle\tAlt-R"},
    {ID_ROUNDEDRECT, "Rounded rectangle\tAlt+Shift-R"},
    {ID_CIRCLE, "Circle\tAlt-C"},
    {ID_TITLE, "Free title\tAlt-T"},
    {ID_LINE, "Line\tAlt-L"},
    {kSeparator, ""},
    {ID_STRAIGHTARROW, "Straight arrow\tALT-A"},
    {ID_STAIRSARROW, "Stairs arrow\tALT+SHIFT-A"},
    {ID_CURVEDARROW, "Curved arrow\tALT+SHIFT-C"},
};

const MenuEntry kToolsMenu[] = {
    {ID_DELETE, "Delete\tDEL"},
    {kSeparator, ""},
    {ID_LINK, "Link a shape\tCtrl-L"},
    {ID_BREAKLINK, "Break a link\tCtrl+Shift-L"},
    {ID_ADDNOTE, "Add a note to a shape\tCtrl-T"},
    {ID_ERASENOTE, "Erase a note\tCtrl+Shift-T"},
    {kSeparator, ""},
    {ID_CLUSTER, "Create a cluster\tCtrl-K"},
    {ID_UNCLUSTER, "Uncluster\tCTRL+SHIFT+K"},
    {kSeparator, ""},
    {ID_COLLAPSE, "Collapse all the clusters\tAlt+Shift-C"},
    {ID_EXPAND, "Expand the collapsed clusters\tAlt-E"},
    {ID_DISTILL, "Distill into a new model\tCtrl-D"},
    {kSeparator, ""},
    {ID_BRAINSTORMING, "Capture/Branstorming mode\tCtrl-B"},
};

const MenuEntry kDisplayMenu[] = {
    {ID_FULLSCREEN, "Full screen\tCtrl-W"},
    {kSeparator, ""},
    {ID_ZOOMIN, "Zoom in\tNUMPAD \"+\""},
    {ID_ZOOMOUT, "Zoom out\tNUMPAD \"-\""},
    {ID_ZOOMFIT, "Zoom to fit\tCTRL-F"},
    {ID_PANNING, "Drag the model / Panning\tALT-D"},
    {kSeparator, ""},
    {ID_SHAPECOLOUR, "Change the shape's colour"},
    {ID_TEXTCOLOUR, "Change the text colour"},
};

const MenuEntry kHelpMenu[] = {
    {wxID_HELP, "Tutorial\tCtrl-H"},
    {ID_KEYBOARDSHORTCUTS, "Keyboard shortcuts\tAlt-K"},
    {ID_ALLFUNCTIONS, "List of All the functions\tAlt-F"},
    {ID_HOWTO, "How to...\tCTRL+Alt-F"},
    {kSeparator, ""},
    {wxID_PREFERENCES, "Preferences\tAlt-P"},
    {ID_CHECKUPDATES, "Check for updates"},
    {kSeparator, ""},
    {wxID_ABOUT, "About"},
};

template <size_t N> wxMenu* MakeMenu(const MenuEntry (&entries)[N])
{
    wxMenu* menu = new wxMenu;
    for (const MenuEntry& entry : entries)
    {
        if (entry.id == kSeparator)
            menu->AppendSeparator();
        else if (entry.id == ID_ZOOMIN || entry.id == ID_ZOOMOUT)
            menu->Append(new KeypadZoomItem(menu, entry.id, entry.label));
        else
            menu->Append(entry.id, entry.label);
    }
    return menu;
}

// A key as a menu item's accelerator names it: the modifiers (wxACCEL_*, which have the values of the key
// event's wxMOD_*) and the key code.
using MenuKey = std::pair<int, int>;

// The keys that the window itself hands to their menu item, each with the command it runs. GTK lets a menu
// title's mnemonic (Alt+F for "&File") take its key before any item's accelerator, and leaves a key shown on
// two items to whichever it finds first; so these keys are taken before GTK sees them, and a key shown twice
// runs the item that comes first in the menu bar.
std::map<MenuKey, int> KeysToRoute(const wxMenuBar& bar)
{
    std::map<MenuKey, int> firstItem;
    std::set<MenuKey> contested;
    for (size_t m = 0; m < bar.GetMenuCount(); ++m)
    {
        for (const wxMenuItem* item : bar.GetMenu(m)->GetMenuItems())
        {
            const std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
            if (!accel)
                continue;
            const MenuKey key(accel->GetFlags(), accel->GetKeyCode());
            if (!firstItem.emplace(key, item->GetId()).second)
                contested.insert(key);
        }
    }
    for (size_t m = 0; m < bar.GetMenuCount(); ++m)
    {
        const wxString title = bar.GetMenuLabel(m).Upper();
        const size_t amp = title.find('&');
        if (amp != wxString::npos && amp + 1 < title.length() && title[amp + 1] != '&')
            contested.insert(MenuKey(wxACCEL_ALT, static_cast<int>(title[amp + 1].GetValue())));
    }
    // Ctrl+I is the Tab character: the notebook's tab strip, which holds the focus at start and after a click
    // on a tab, takes it as Tab and switches pages, so the menu's shortcut would never see it.
    contested.insert(MenuKey(wxACCEL_CTRL, 'I'));

    std::map<MenuKey, int> routed;
    for (const MenuKey& key : contested)
    {
        const auto found = firstItem.find(key);
        if (found != firstItem.end())
            routed.insert(*found);
    }
    return routed;
}

} // namespace

void VelunarFrame::BuildMenuBar()
{
    wxMenuBar* bar = new wxMenuBar;
    bar->Append(MakeMenu(kFileMenu), "&File");
    bar->Append(MakeMenu(kEditMenu), "&Edit");
    bar->Append(MakeMenu(kShapesMenu), "Shapes");
    bar->Append(MakeMenu(kToolsMenu), "Tools");
    bar->Append(MakeMenu(kDisplayMenu), "Display");
    bar->Append(MakeMenu(kHelpMenu), "Help");
    SetMenuBar(bar);

    // The window's key hook sees every key before GTK offers it to the menu bar.
    Bind(wxEVT_CHAR_HOOK,
         [this, routed = KeysToRoute(*bar)](wxKeyEvent& event)
         {
             const auto found = routed.find(MenuKey(event.GetModifiers(), event.GetKeyCode()));
             if (found == routed.end())
             {
                 event.Skip();
                 return;
             }
             wxCommandEvent command(wxEVT_MENU, found->second);
             command.SetEventObject(this);
             ProcessWindowEvent(command);
         });
}
