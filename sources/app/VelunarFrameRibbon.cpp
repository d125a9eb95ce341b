/*
 * Builds the frame's ribbon and handles its clicks. Tables of button descriptions become bitmaps
 * through ribbon_bitmap::Make and are added to button bars. Wrapper classes ask GTK once for
 * default attributes and keep panels as wide as their labels. BuildRibbon always makes the
 * "Shapes" page. It either builds the "Model" and "Display" pages at once or stores them in
 * m_pendingModelPage and m_pendingDisplayPage for BuildHiddenRibbonPages, which clears those
 * pointers so later calls do nothing. The handlers pass colour, cluster, arrow and toggle actions
 * on to the current canvas, and some keep the frame's own tool and fill state.
 */
#include "app/VelunarFrame.h"

#include "commands/CommandIds.h"
#include "app/FirstPaint.h"
#include "app/RibbonBitmap.h"
#include "canvas/VelunarCanvas.h"
#include "pictures/RibbonPictures.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/clrpicker.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/ribbon/art.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/page.h>
#include <wx/ribbon/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/tglbtn.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace
{

using ribbon_pictures::Picture;

// One button of a ribbon button bar.
struct RibbonButton
{
    // Command id of the button, which is also the id its click events carry.
    int id;
    // Text shown under the button's picture.
    const char* label;
    Picture picture;
    // Normal, toggle or split (hybrid: a main part plus a dropdown part).
    wxRibbonButtonKind kind;
    // Help string given to the bar with the button; empty where the button has none.
    const char* help;
};

// How long the pages built after the window's first picture wait at most for it.
constexpr int kLatestHiddenPagesMs = 1000;

// Short aliases so the tables below fit one entry per line.
constexpr wxRibbonButtonKind kNormal = wxRIBBON_BUTTON_NORMAL;
constexpr wxRibbonButtonKind kToggle = wxRIBBON_BUTTON_TOGGLE;
constexpr wxRibbonButtonKind kSplit = wxRIBBON_BUTTON_HYBRID;

// Added with AddAllOrNone, so if one picture fails none is added and BuildRibbon returns false;
// entries appear on the bar in this order.
const RibbonButton kShapesButtons[] = {
    {ID_HEXAGON, "Hexagon", ribbon_pictures::HEXAGON, kToggle, ""},
    {ID_FLATHEXAGON, "Flat Hexagon", ribbon_pictures::FLAT_HEXAGON, kToggle, ""},
    {ID_RECTANGLE, "Rectangle", ribbon_pictures::RECTANGLE, kToggle, ""},
    {ID_ROUNDEDRECT, "Rounded Rect", ribbon_pictures::ROUNDED_RECT, kToggle, ""},
    {ID_CIRCLE, "Circle", ribbon_pictures::CIRCLE, kToggle, ""},
    {ID_TITLE, "Title", ribbon_pictures::TITLE, kToggle, ""},
    {ID_LINE, "Line", ribbon_pictures::LINE, kSplit, ""},
};

// Single buttons that BuildRibbon adds alone or in pairs, so a missing picture drops only that
// button or pair.
const RibbonButton kCluster = {ID_CLUSTER, "Cluster", ribbon_pictures::CLUSTER, kSplit, ""};
const RibbonButton kCopy = {wxID_COPY, "Copy", ribbon_pictures::COPY, kNormal, ""};
const RibbonButton kPaste = {wxID_PASTE, "Paste", ribbon_pictures::PASTE, kNormal, ""};
const RibbonButton kUndo = {ID_UNDO, "Undo", ribbon_pictures::UNDO, kNormal, ""};
const RibbonButton kRedo = {ID_REDO, "Redo", ribbon_pictures::REDO, kNormal, ""};
const RibbonButton kSelection = {ID_SELECTION, "Selection", ribbon_pictures::SELECTION, kToggle, ""};
const RibbonButton kDelete = {ID_DELETE, "Delete", ribbon_pictures::DELETE, kToggle, ""};
const RibbonButton kLink = {ID_LINK, "Link", ribbon_pictures::LINK, kToggle, ""};
const RibbonButton kBreakLink = {ID_BREAKLINK, "Break link", ribbon_pictures::BREAK_LINK, kToggle, ""};
const RibbonButton kAddNote = {ID_ADDNOTE, "Add a note", ribbon_pictures::ADD_NOTE, kToggle, ""};
const RibbonButton kEraseNote = {ID_ERASENOTE, "Delete a note", ribbon_pictures::ERASE_NOTE, kToggle, ""};
const RibbonButton kProperties = {ID_PROPERTIES, "Shape properties", ribbon_pictures::PROPERTIES, kNormal,
                                  ""};

// This table and the Model and Display ones below are added with AddEachValid, where a button
// whose picture cannot be made is simply left out.
const RibbonButton kNewButtons[] = {
    {ID_NEW, "New", ribbon_pictures::NEW, kNormal, "Create a new empty model"},
    {ID_NEWWITHSHAPES, "New with shapes", ribbon_pictures::NEW_WITH_SHAPES, kNormal,
     "Create a new model allready filled with shapes"},
};
const RibbonButton kOpenButtons[] = {
    {ID_OPEN, "Open", ribbon_pictures::OPEN, kNormal, "Open an existing model"},
    {ID_OPENTEMPLATE, "Open a template", ribbon_pictures::OPEN, kNormal, "Open an existing template"},
    {ID_IMPORTTEXT, "Import a text file", ribbon_pictures::IMPORT_TEXT, kNormal,
     "Creates a model from a text file"},
};
const RibbonButton kSaveButtons[] = {
    {ID_SAVE, "Save", ribbon_pictures::SAVE, kNormal, "Save the current model"},
    {ID_SAVEAS, "Save as", ribbon_pictures::SAVE_AS, kNormal, "Save the current model under one other name"},
    {ID_SAVEASPICTURE, "Save as picture", ribbon_pictures::SAVE_AS_PICTURE, kSplit,
     "Save the current model as an image"},
    {ID_SAVEASTEXT, "Save as text", ribbon_pictures::IMPORT_TEXT, kNormal,
     "Save the current model as a text file"},
};
const RibbonButton kMagnetButtons[] = {
    {ID_SNAP, "Snap", ribbon_pictures::SNAP, kToggle, "Toggle the magnet or snap to hexagon function."},
};
const RibbonButton kPrintButtons[] = {
    {wxID_PRINT, "Print", ribbon_pictures::PRINT, kNormal, "Print the current model"},
    {wxID_PREVIEW, "Print preview", ribbon_pictures::PREVIEW, kNormal, "Preview the current model"},
    {ID_PAGESETUP, "Page set up", ribbon_pictures::PAGE_SETUP, kNormal, "Set up the page for printing"},
};
const RibbonButton kDevelopButtons[] = {
    {ID_COLLAPSE, "Collapse", ribbon_pictures::COLLAPSE, kNormal,
     "Will simplify the current model, hiding shapes inside cluster"},
    {ID_EXPAND, "Expand", ribbon_pictures::EXPAND, kNormal, "Will show every shapes inside their cluster"},
    {ID_DISTILL, "Distill", ribbon_pictures::DISTILL, kNormal,
     "Will create a new model where every cluster is represented by one shape"},
    {ID_BRAINSTORMING, "Brainstorming mode", ribbon_pictures::BRAINSTORMING, kNormal,
     "Begin a cession of Brainstorming"},
};
const RibbonButton kIconsButtons[] = {
    {ID_SHOWICONS, "Show link and note Icons", ribbon_pictures::SHOW_ICONS, kToggle, ""},
    {ID_SHOWNUMBERS, "Show numbers", ribbon_pictures::SHOW_NUMBERS, kToggle, ""},
};
const RibbonButton kParametersButtons[] = {
    {ID_PARAMETERS, "Parameters", ribbon_pictures::PARAMETERS, kNormal,
     "Change the default parameters of Velunar"},
};
const RibbonButton kZoomButtons[] = {
    {ID_FULLSCREEN, "Full screen", ribbon_pictures::FULL_SCREEN, kNormal, ""},
    {ID_ZOOMIN, "Zoom in", ribbon_pictures::ZOOM_IN, kNormal, ""},
    {ID_ZOOMOUT, "Zoom out", ribbon_pictures::ZOOM_OUT, kNormal, ""},
    {ID_ZOOMFIT, "Zoom to fit", ribbon_pictures::ZOOM_FIT, kNormal, ""},
    {ID_PANNING, "Panning", ribbon_pictures::PANNING, kNormal, ""},
};

// The bitmap buttons of the panel "Cluster", in the order they are made.
struct ClusterButton
{
    // Command id, also sent with the button's wxEVT_BUTTON to OnClusterButton.
    int id;
    Picture picture;
    const char* tooltip;
    // When true the button is created hidden, and a sizer gives it no space.
    bool hidden;
};
// BuildRibbon takes these by index 0 to 3, so the order here must match the names it gives them.
const ClusterButton kClusterButtons[] = {
    {ID_GROUP, ribbon_pictures::GROUP, "Group the selected shapes", true},
    {ID_UNCLUSTER, ribbon_pictures::UNCLUSTER, "Uncluster the selected cluster", false},
    {ID_UNGROUP, ribbon_pictures::UNGROUP, "Ungroup the selected group", true},
    {ID_REORGANISE, ribbon_pictures::REORGANISE, "Reorganise the shapes inside the selected cluster", false},
};

// Laid row by row into a 2 by 3 grid: left, centre and right on the first row, then top, middle
// and bottom; a skipped picture shifts the later buttons one cell back.
const std::pair<int, Picture> kAlignmentButtons[] = {
    {ID_ALIGN_LEFT, ribbon_pictures::ALIGN_LEFT},     {ID_ALIGN_CENTRE, ribbon_pictures::ALIGN_CENTRE},
    {ID_ALIGN_RIGHT, ribbon_pictures::ALIGN_RIGHT},   {ID_ALIGN_TOP, ribbon_pictures::ALIGN_TOP},
    {ID_ALIGN_MIDDLE, ribbon_pictures::ALIGN_MIDDLE}, {ID_ALIGN_BOTTOM, ribbon_pictures::ALIGN_BOTTOM},
};

// Every ribbon button that stays pressed.
const int kToggleIds[] = {ID_HEXAGON, ID_FLATHEXAGON, ID_RECTANGLE, ID_ROUNDEDRECT, ID_CIRCLE,
                          ID_TITLE,   ID_SELECTION,   ID_DELETE,    ID_LINK,        ID_BREAKLINK,
                          ID_ADDNOTE, ID_ERASENOTE,   ID_SNAP,      ID_SHOWICONS,   ID_SHOWNUMBERS};

// Linear search over the 15 ids above; Copy, Paste and the split buttons such as Line are not in
// it, so clicks on them are not re-toggled.
bool IsToggle(int id)
{
    return std::find(std::begin(kToggleIds), std::end(kToggleIds), id) != std::end(kToggleIds);
}

// The picture serves as the large bitmap, and the small bitmaps are left null.
void AddButton(wxRibbonButtonBar* bar, const RibbonButton& button, const wxBitmap& bitmap)
{
    // The bar's own disabled picture is the picture in grey, and a dark picture in grey looks as available as
    // ever; a faded copy shows at a glance which commands cannot be used now.
    bar->AddButton(button.id, button.label, bitmap, wxNullBitmap, bitmap.ConvertToDisabled(), wxNullBitmap,
                   button.kind, button.help);
}

// Adds the buttons whose pictures can be made and leaves the others out.
template <size_t N> void AddEachValid(wxRibbonButtonBar* bar, const RibbonButton (&buttons)[N])
{
    // The array size is a template parameter, so only real arrays such as the tables above can be
    // passed.
    for (const RibbonButton& button : buttons)
    {
        const wxBitmap bitmap = ribbon_bitmap::Make(button.picture);
        if (bitmap.IsOk())
            AddButton(bar, button, bitmap);
    }
}

// Adds the buttons only if every one of their pictures can be made.
bool AddAllOrNone(wxRibbonButtonBar* bar, const std::vector<const RibbonButton*>& buttons)
{
    // Every bitmap is made before any button is added, so a failure returns false with the bar
    // untouched; an empty list adds nothing and returns true.
    std::vector<wxBitmap> bitmaps;
    for (const RibbonButton* button : buttons)
    {
        bitmaps.push_back(ribbon_bitmap::Make(button->picture));
        if (!bitmaps.back().IsOk())
            return false;
    }
    // Reached only when all bitmaps are valid; bitmaps[i] belongs to buttons[i].
    for (size_t i = 0; i < buttons.size(); ++i)
        AddButton(bar, *buttons[i], bitmaps[i]);
    return true;
}

// The toolkit asks GTK afresh for a window's default font and colours whenever a DC is made on it, and the
// ribbon makes one for every button it adds and on every layout pass: most of the ribbon's building time went
// there. Its windows are all of one GTK kind and share one answer, asked once.
template <typename Base> class SharedAttributes : public Base
{
public:
    using Base::Base;

    // The static is per template instantiation, so the bar, page, button bar and panel types each
    // ask once, on their first call, and then share that answer.
    wxVisualAttributes GetDefaultAttributes() const override
    {
        static const wxVisualAttributes attributes = Base::GetDefaultAttributes();
        return attributes;
    }
};

using RibbonBar = SharedAttributes<wxRibbonBar>;
using RibbonPage = SharedAttributes<wxRibbonPage>;
using RibbonButtonBar = SharedAttributes<wxRibbonButtonBar>;

// A panel never narrower than its label. The ribbon's art draws the label from 5 pixels inside the panel's
// left edge, inside a border 2 pixels from its right edge, and never shortens it; a panel sized to its
// buttons alone ("Magnet" over its one button) showed "Magne".
class RibbonPanel : public SharedAttributes<wxRibbonPanel>
{
public:
    using SharedAttributes<wxRibbonPanel>::SharedAttributes;

    // Ten pixels added to the measured label text: the 5 and 2 described above plus 3 more.
    static constexpr int kLabelInsets = 5 + 2 + 3;

    // Min, best, next smaller and next larger sizes all pass through Widened, so no ribbon layout
    // path can shrink the panel below its label.
    wxSize GetMinSize() const override { return Widened(SharedAttributes<wxRibbonPanel>::GetMinSize()); }

protected:
    wxSize DoGetBestSize() const override
    {
        return Widened(SharedAttributes<wxRibbonPanel>::DoGetBestSize());
    }
    wxSize DoGetNextSmallerSize(wxOrientation direction, wxSize relative_to) const override
    {
        return Widened(SharedAttributes<wxRibbonPanel>::DoGetNextSmallerSize(direction, relative_to));
    }
    wxSize DoGetNextLargerSize(wxOrientation direction, wxSize relative_to) const override
    {
        return Widened(SharedAttributes<wxRibbonPanel>::DoGetNextLargerSize(direction, relative_to));
    }

private:
    // A negative width is passed back unchanged; otherwise it is raised to the label width, e.g. a
    // 32 pixel button bar under a label 40 pixels wide gives 40 + 10 = 50.
    wxSize Widened(wxSize size) const
    {
        if (size.x >= 0)
            size.x = std::max(size.x, LabelWidth());
        return size;
    }

    // Measured once: the label and the art's label font do not change, and the ribbon asks for sizes on
    // every layout pass.
    int LabelWidth() const
    {
        // -1 means not measured yet.
        if (m_labelWidth < 0)
        {
            wxRibbonArtProvider* art = GetArtProvider();
            // Without an art provider 0 is returned and nothing is cached, so a later call
            // measures once the art exists.
            if (!art)
                return 0;
            // A memory DC with no bitmap is enough to measure text in the art's label font.
            wxMemoryDC dc;
            dc.SetFont(art->GetFont(wxRIBBON_ART_PANEL_LABEL_FONT));
            m_labelWidth = dc.GetTextExtent(GetLabel()).x + kLabelInsets;
        }
        return m_labelWidth;
    }

    mutable int m_labelWidth = -1;
};

// NO_AUTO_MINIMISE keeps the panel from collapsing into a single minimised button when the ribbon
// is narrow.
wxRibbonPanel* NewPanel(wxRibbonPage* page, const wxString& label, const wxSize& size = wxDefaultSize)
{
    return new RibbonPanel(page, wxID_ANY, label, wxNullBitmap, wxDefaultPosition, size,
                           wxRIBBON_PANEL_NO_AUTO_MINIMISE);
}

wxRibbonButtonBar* NewBar(wxRibbonPanel* panel)
{
    return new RibbonButtonBar(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0);
}

// The bitmap must be valid; callers check IsOk before calling.
wxBitmapButton* NewBitmapButton(wxWindow* parent, int id, const wxBitmap& bitmap)
{
    return new wxBitmapButton(parent, id, bitmap, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                              "button");
}

wxRibbonPage* NewPage(wxRibbonBar* ribbon, const wxString& label)
{
    return new RibbonPage(ribbon, wxID_ANY, label, wxNullBitmap, 0);
}

// Each item gets an empty help string; the ids are handled elsewhere through the menu events.
void AppendItems(wxMenu* menu, std::initializer_list<std::pair<int, const char*>> items)
{
    for (const auto& [id, text] : items)
        menu->Append(id, text, wxEmptyString);
}

// The panel "Colours": a colour toggle and its picker for shapes and for texts, and the fill style.
void BuildColoursPanel(VelunarFrame& frame, wxRibbonPanel* panel)
{
    // Without an art provider the background falls back to a default-constructed colour.
    wxRibbonArtProvider* art = frame.m_ribbon->GetArtProvider();
    const wxColour background =
        art ? art->GetColour(wxRIBBON_ART_TOOL_BACKGROUND_GRADIENT_COLOUR) : wxColour();
    panel->SetBackgroundColour(background);
    // Paint style stops the panel from erasing its background before it is painted.
    panel->SetBackgroundStyle(wxBG_STYLE_PAINT);

    // Makes one row of a 32 by 32 toggle and a colour picker, binds both to the given frame
    // members and stores the new toggle in the frame field passed by reference.
    const auto colourRow = [&frame, panel, &background](
                               int id, Picture picture, const wxColour& colour, const wxString& tooltip,
                               void (VelunarFrame::*onButton)(wxCommandEvent&),
                               void (VelunarFrame::*onPicked)(wxColourPickerEvent&), wxToggleButton*& button)
    {
        button = new wxToggleButton(panel, id, wxEmptyString, wxDefaultPosition, wxSize(32, 32), 0,
                                    wxDefaultValidator, "check");
        const wxBitmap bitmap = ribbon_bitmap::Make(picture);
        if (bitmap.IsOk())
            button->SetBitmap(bitmap, wxLEFT);
        button->Bind(wxEVT_TOGGLEBUTTON, onButton, &frame);
        // The picker starts black and keeps black if the frame's colour is not valid.
        auto* picker = new wxColourPickerCtrl(panel, wxID_ANY, *wxBLACK, wxDefaultPosition, wxDefaultSize, 0,
                                              wxDefaultValidator, "colourpicker");
        if (colour.IsOk())
            picker->SetColour(colour);
        picker->SetToolTip(tooltip);
        picker->SetBackgroundColour(background);
        picker->Bind(wxEVT_COLOURPICKER_CHANGED, onPicked, &frame);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(button, 0, wxEXPAND | wxBOTTOM, 5);
        row->Add(picker, 0, wxEXPAND | wxBOTTOM, 5);
        return row;
    };
    auto* colourColumn = new wxBoxSizer(wxVERTICAL);
    // The shape row starts from the frame's m_shapeFillColor and fills m_shapeColourButton; the
    // text row below does the same with m_textColor and m_textColourButton.
    colourColumn->Add(colourRow(ID_SHAPECOLOUR, ribbon_pictures::SHAPE_COLOUR, frame.m_shapeFillColor,
                                "Change default shape colour", &VelunarFrame::OnShapeColourButton,
                                &VelunarFrame::OnShapeColourPicked, frame.m_shapeColourButton),
                      0, wxALL | wxALIGN_CENTER_HORIZONTAL, 1);
    colourColumn->Add(colourRow(ID_TEXTCOLOUR, ribbon_pictures::TEXT_COLOUR, frame.m_textColor,
                                "Change text colour", &VelunarFrame::OnTextColourButton,
                                &VelunarFrame::OnTextColourPicked, frame.m_textColourButton),
                      0, wxALL | wxALIGN_CENTER_HORIZONTAL, 1);

    auto* radioPanel = new wxPanel(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                   wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
    // wxRB_GROUP starts a radio group, and the next radio joins it, so choosing one clears the
    // other.
    frame.m_gradientRadio = new wxRadioButton(radioPanel, wxID_ANY, "Gradiant Colour", wxDefaultPosition,
                                              wxDefaultSize, wxRB_GROUP, wxDefaultValidator, "radioButton");
    frame.m_solidRadio = new wxRadioButton(radioPanel, wxID_ANY, "Solid Colour", wxDefaultPosition,
                                           wxDefaultSize, 0, wxDefaultValidator, "radioButton");
    // Both radios share one handler, which tells them apart by the event's object.
    for (wxRadioButton* radio : {frame.m_gradientRadio, frame.m_solidRadio})
        radio->Bind(wxEVT_RADIOBUTTON, &VelunarFrame::OnFillStyleRadio, &frame);
    auto* radioSizer = new wxBoxSizer(wxVERTICAL);
    radioSizer->Add(frame.m_gradientRadio, 0, wxALL, 2);
    radioSizer->Add(frame.m_solidRadio, 0, wxALL, 2);
    radioPanel->SetSizer(radioSizer);

    auto* box = new wxStaticBox(panel, wxID_ANY, "Fill Colour Style :", wxDefaultPosition, wxDefaultSize, 0,
                                "groupBox");
    auto* boxSizer = new wxStaticBoxSizer(box, wxVERTICAL);
    boxSizer->Add(radioPanel, 0, wxEXPAND | wxALL, 2);

    auto* panelSizer = new wxBoxSizer(wxHORIZONTAL);
    // Both halves have proportion 1, so they split the panel's width evenly.
    panelSizer->Add(colourColumn, 1, wxEXPAND | wxALL, 5);
    panelSizer->Add(boxSizer, 1, wxEXPAND | wxALL, 5);
    panel->SetSizer(panelSizer);
}

} // namespace

// Returns false as soon as a Shapes, cluster or arrow picture cannot be made; m_ribbon and the
// pages already made are kept. Otherwise it ends by realizing the ribbon and selecting
// ID_SELECTION as the frame's tool.
bool VelunarFrame::BuildRibbon(RibbonPages pages)
{
    m_ribbon = new RibbonBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxRIBBON_BAR_DEFAULT_STYLE);

    // Page "Shapes".
    wxRibbonPage* shapesPage = NewPage(m_ribbon, "Shapes");

    wxRibbonPanel* shapesPanel = NewPanel(shapesPage, "Shapes");
    m_shapesBar = NewBar(shapesPanel);
    std::vector<const RibbonButton*> shapes;
    for (const RibbonButton& button : kShapesButtons)
        shapes.push_back(&button);
    // All shape tools come together or not at all, and the ribbon is not finished without them.
    if (!AddAllOrNone(m_shapesBar, shapes))
        return false;

    wxRibbonPanel* actionsPanel = NewPanel(shapesPage, "Actions");
    m_actionsBar = NewBar(actionsPanel);
    // Each is added on its own, so a missing picture drops only that button, and a failed one is
    // skipped before sizing.
    for (const RibbonButton* button : {&kCopy, &kPaste, &kUndo, &kRedo})
    {
        if (!AddAllOrNone(m_actionsBar, {button}))
            continue;
        // Undo and Redo are capped at medium size, so they do not take the full height next to
        // Copy and Paste.
        if (button == &kUndo || button == &kRedo)
            m_actionsBar->SetButtonMaxSizeClass(button->id, wxRIBBON_BUTTONBAR_BUTTON_MEDIUM);
    }
    // Each pair comes together or not at all; a failure here does not stop the build.
    AddAllOrNone(m_actionsBar, {&kSelection, &kDelete});
    AddAllOrNone(m_actionsBar, {&kLink, &kBreakLink});
    for (const RibbonButton* button : {&kAddNote, &kEraseNote, &kProperties})
        AddAllOrNone(m_actionsBar, {button});

    BuildColoursPanel(*this, NewPanel(shapesPage, "Colours"));

    wxRibbonPanel* clusterPanel = NewPanel(shapesPage, "Cluster");
    m_clusterBar = NewBar(clusterPanel);
    // The split Cluster button is optional, while the four small buttons below are required.
    const wxBitmap cloud = ribbon_bitmap::Make(ribbon_pictures::CLUSTER);
    if (cloud.IsOk())
        AddButton(m_clusterBar, kCluster, cloud);
    // All four pictures are made first, so a failure returns before any cluster button exists.
    wxBitmap clusterBitmaps[std::size(kClusterButtons)];
    for (size_t i = 0; i < std::size(kClusterButtons); ++i)
    {
        clusterBitmaps[i] = ribbon_bitmap::Make(kClusterButtons[i].picture);
        if (!clusterBitmaps[i].IsOk())
            return false;
    }
    wxBitmapButton* clusterButtons[std::size(kClusterButtons)];
    for (size_t i = 0; i < std::size(kClusterButtons); ++i)
    {
        const ClusterButton& button = kClusterButtons[i];
        clusterButtons[i] = NewBitmapButton(clusterPanel, button.id, clusterBitmaps[i]);
        clusterButtons[i]->SetToolTip(button.tooltip);
        clusterButtons[i]->Bind(wxEVT_BUTTON, &VelunarFrame::OnClusterButton, this);
        if (button.hidden)
            clusterButtons[i]->Hide();
    }
    // Made in the order group, uncluster, ungroup, reorganise.
    wxBitmapButton* group = clusterButtons[0];
    // The hidden group and ungroup buttons still get their sizer slots, ready to take space when
    // shown.
    wxBitmapButton* uncluster = clusterButtons[1];
    wxBitmapButton* ungroup = clusterButtons[2];
    wxBitmapButton* reorganise = clusterButtons[3];
    auto* clusterSizer = new wxBoxSizer(wxHORIZONTAL);
    // The bar has proportion 2 against 1 for each column, so it gets half of the spare width.
    clusterSizer->Add(m_clusterBar, 2, wxEXPAND, 0);
    auto* firstColumn = new wxBoxSizer(wxVERTICAL);
    // Reorganise sits above uncluster, and group above ungroup in the second column.
    firstColumn->Add(reorganise, 0, wxEXPAND | wxALL, 2);
    firstColumn->Add(uncluster, 0, wxEXPAND | wxALL, 2);
    clusterSizer->Add(firstColumn, 1, 0, 0);
    auto* secondColumn = new wxBoxSizer(wxVERTICAL);
    secondColumn->Add(group, 0, wxEXPAND | wxALL, 2);
    secondColumn->Add(ungroup, 0, wxEXPAND | wxALL, 2);
    clusterSizer->Add(secondColumn, 1, 0, 0);
    clusterSizer->Layout();
    clusterPanel->SetSizer(clusterSizer);

    // A width hint of 50 for the panel; RibbonPanel still widens it to its label if needed.
    wxRibbonPanel* connectionPanel = NewPanel(shapesPage, "Connection", wxSize(50, -1));
    const std::pair<int, Picture> arrows[] = {{ID_STRAIGHTARROW, ribbon_pictures::STRAIGHT_ARROW},
                                              {ID_STAIRSARROW, ribbon_pictures::STAIRS_ARROW},
                                              {ID_CURVEDARROW, ribbon_pictures::CURVED_ARROW}};
    wxBitmap arrowBitmaps[std::size(arrows)];
    for (size_t i = 0; i < std::size(arrows); ++i)
    {
        arrowBitmaps[i] = ribbon_bitmap::Make(arrows[i].second);
        if (!arrowBitmaps[i].IsOk())
            return false;
    }
    // A 2 by 2 grid with 10 pixel gaps for three arrows, so the last cell stays empty.
    auto* arrowGrid = new wxGridSizer(2, 2, 10, 10);
    // Parallel to arrows: handler i is bound to arrow button i.
    void (VelunarFrame::*arrowHandlers[])(wxCommandEvent&) = {&VelunarFrame::OnStraightArrowButton,
                                                              &VelunarFrame::OnStairsArrowButton,
                                                              &VelunarFrame::OnCurvedArrowButton};
    for (size_t i = 0; i < std::size(arrows); ++i)
    {
        wxBitmapButton* button = NewBitmapButton(connectionPanel, arrows[i].first, arrowBitmaps[i]);
        button->Bind(wxEVT_BUTTON, arrowHandlers[i], this);
        arrowGrid->Add(button, 0, wxALIGN_CENTER, 0);
    }
    auto* connectionSizer = new wxBoxSizer(wxHORIZONTAL);
    connectionSizer->AddSpacer(10);
    connectionSizer->Add(arrowGrid, 0, wxALIGN_CENTER, 0);
    connectionSizer->AddSpacer(10);
    connectionPanel->SetSizer(connectionSizer);

    // Bound after the frame's catch-all for ribbon clicks, so these are found first and keep the clicks.
    Bind(wxEVT_RIBBONBUTTONBAR_CLICKED, &VelunarFrame::OnToggleLinkIcons, this, ID_SHOWICONS);
    // Same as above for the numbers toggle.
    Bind(wxEVT_RIBBONBUTTONBAR_CLICKED, &VelunarFrame::OnToggleNumbers, this, ID_SHOWNUMBERS);

    wxRibbonPage* modelPage = NewPage(m_ribbon, "Model");
    wxRibbonPage* displayPage = NewPage(m_ribbon, "Display");
    // The Model and Display pages stay empty for now and are filled later by
    // BuildHiddenRibbonPages.
    if (pages == RibbonPages::HiddenOnesLater)
    {
        m_pendingModelPage = modelPage;
        m_pendingDisplayPage = displayPage;
        // A tab chosen before then finds its page whole: the bar shows the page after this event.
        m_ribbon->Bind(wxEVT_RIBBONBAR_PAGE_CHANGING,
                       [this](wxRibbonBarEvent& event)
                       {
                           BuildHiddenRibbonPages();
                           event.Skip();
                       });
        // The latest of the two triggers finds no pending page, because the first one cleared
        // them, and returns at once.
        first_paint::WhenPaintedOrAfter(this, kLatestHiddenPagesMs, [this] { BuildHiddenRibbonPages(); });
    }
    else
    {
        // Immediate build: both pages are complete before the single Realize below.
        BuildModelPage(modelPage);
        BuildDisplayPage(displayPage);
    }

    // Every toggle's look follows the recorded state, whichever bar it is on.
    for (wxRibbonButtonBar* bar : {m_shapesBar, m_actionsBar})
        bar->Bind(wxEVT_RIBBONBUTTONBAR_CLICKED, &VelunarFrame::OnRibbonToggleClicked, this);

    // Lays out all pages built so far; the deferred pages are realized again after they are
    // filled.
    m_ribbon->Realize();
    // The frame's starting tool is selection.
    m_tool = ID_SELECTION;
    return true;
}

// Called exactly once per page, from BuildRibbon or from BuildHiddenRibbonPages; each bar is kept
// in a frame field except the "Parameters" one.
void VelunarFrame::BuildModelPage(wxRibbonPage* modelPage)
{
    m_newBar = NewBar(NewPanel(modelPage, "New"));
    AddEachValid(m_newBar, kNewButtons);
    m_openBar = NewBar(NewPanel(modelPage, "Open"));
    AddEachValid(m_openBar, kOpenButtons);
    m_saveBar = NewBar(NewPanel(modelPage, "Save"));
    AddEachValid(m_saveBar, kSaveButtons);
    m_magnetBar = NewBar(NewPanel(modelPage, "Magnet"));
    AddEachValid(m_magnetBar, kMagnetButtons);
    m_printBar = NewBar(NewPanel(modelPage, "Print"));
    AddEachValid(m_printBar, kPrintButtons);
    m_developBar = NewBar(NewPanel(modelPage, "Develop/simplify"));
    AddEachValid(m_developBar, kDevelopButtons);
    m_iconsBar = NewBar(NewPanel(modelPage, "Link and Note Icons"));
    AddEachValid(m_iconsBar, kIconsButtons);
    // The parameters bar is not stored, as nothing needs to reach it later.
    AddEachValid(NewBar(NewPanel(modelPage, "Parameters")), kParametersButtons);
    // These two bars hold toggles (Snap, Show icons, Show numbers), so they get the same
    // look-keeping handler as the Shapes page bars.
    for (wxRibbonButtonBar* bar : {m_magnetBar, m_iconsBar})
        bar->Bind(wxEVT_RIBBONBUTTONBAR_CLICKED, &VelunarFrame::OnRibbonToggleClicked, this);
    // Link and note icons show on a new page until the user hides them.
    PressRibbonButton(m_iconsBar, ID_SHOWICONS, true);
}

void VelunarFrame::BuildDisplayPage(wxRibbonPage* displayPage)
{
    // Like the Model page, this is built only once, either at once or deferred.
    m_zoomBar = NewBar(NewPanel(displayPage, "Zoom"));
    AddEachValid(m_zoomBar, kZoomButtons);

    m_alignmentPanel = NewPanel(displayPage, "Alignment");
    // Two rows of three cells with 5 pixel gaps, filled in kAlignmentButtons order.
    auto* alignmentGrid = new wxGridSizer(2, 3, 5, 5);
    for (const auto& [id, picture] : kAlignmentButtons)
    {
        const wxBitmap bitmap = ribbon_bitmap::Make(picture);
        if (!bitmap.IsOk())
            continue;
        auto* button = new wxButton(m_alignmentPanel, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                    wxDefaultValidator, "button");
        button->SetBitmap(bitmap, wxLEFT);
        // The picture plus 4 pixels each way, e.g. a 24 by 24 picture gives a 28 by 28 button;
        // equal min and max sizes fix its size.
        const wxSize size(bitmap.GetWidth() + 4, bitmap.GetHeight() + 4);
        button->SetMinSize(size);
        button->SetMaxSize(size);
        alignmentGrid->Add(button, 1, wxALIGN_CENTER | wxLEFT | wxRIGHT, 3);
        // Alignment clicks go to the frame's general command handler, which reads the button id.
        button->Bind(wxEVT_BUTTON, &VelunarFrame::HandleCommand, this);
    }
    m_alignmentPanel->SetSizer(alignmentGrid);
}

void VelunarFrame::BuildHiddenRibbonPages()
{
    // Both pages are already built, for instance after the first trigger fired.
    if (!m_pendingModelPage && !m_pendingDisplayPage)
        return;
    std::vector<wxRibbonPage*> built;
    if (m_pendingModelPage)
    {
        BuildModelPage(m_pendingModelPage);
        built.push_back(m_pendingModelPage);
        // Cleared right after building so a second trigger cannot build the page twice.
        m_pendingModelPage = nullptr;
    }
    if (m_pendingDisplayPage)
    {
        BuildDisplayPage(m_pendingDisplayPage);
        built.push_back(m_pendingDisplayPage);
        m_pendingDisplayPage = nullptr;
    }
    // The ribbon must be realized again to lay out the panels just added to the pages.
    m_ribbon->Realize();
    // Realizing the bar makes its smallest width that of its widest page again.
    KeepRibbonNarrowable();
    // The buttons take their state at once, not on the first idle pass after the page is shown, which may
    // come after its first picture.
    for (wxRibbonPage* page : built)
        page->UpdateWindowUI(wxUPDATE_UI_RECURSE);
}

// The ribbon's help button opens the tutorial.
void VelunarFrame::OnRibbonHelp(wxRibbonBarEvent&)
{
    ShowTutorial();
}

void VelunarFrame::OnRibbonToggleClicked(wxRibbonButtonBarEvent& event)
{
    // Skipped so the click still reaches the frame's own handlers, such as OnToggleLinkIcons,
    // after this one.
    event.Skip();
    wxRibbonButtonBar* bar = event.GetBar();
    // Falls back to the event object when the event carries no bar.
    if (!bar)
        bar = dynamic_cast<wxRibbonButtonBar*>(event.GetEventObject());
    if (bar && IsToggle(event.GetId()))
        bar->ToggleButton(event.GetId(), IsRibbonButtonPressed(bar, event.GetId()));
}

void VelunarFrame::OnShapeColourButton(wxCommandEvent&)
{
    // Both the frame and the canvas switch to the shape colour tool, and the canvas re-applies its
    // own current fill colour.
    m_tool = ID_SHAPECOLOUR;
    if (VelunarCanvas* canvas = GetCurrentCanvas())
    {
        canvas->SetTool(ID_SHAPECOLOUR);
        canvas->SetShapeColour(canvas->m_shapeFillColor);
    }
}

void VelunarFrame::OnTextColourButton(wxCommandEvent&)
{
    // Same as the shape colour button, using the canvas's text colour.
    m_tool = ID_TEXTCOLOUR;
    if (VelunarCanvas* canvas = GetCurrentCanvas())
    {
        canvas->SetTool(ID_TEXTCOLOUR);
        canvas->SetTextColour(canvas->m_textColor);
    }
}

void VelunarFrame::OnShapeColourPicked(wxColourPickerEvent& event)
{
    // The default parameter stays: the picker recolours only the current page and its selected shapes.
    const wxColour colour = event.GetColour();
    VelunarCanvas* canvas = GetCurrentCanvas();
    // Nothing changes without a canvas or with an invalid colour.
    if (!canvas || !colour.IsOk())
        return;
    // Stored on the canvas, so each canvas keeps its own colour and the frame's value is
    // untouched.
    canvas->m_shapeFillColor = colour;
    canvas->SetShapeColour(colour);
}

void VelunarFrame::OnTextColourPicked(wxColourPickerEvent& event)
{
    const wxColour colour = event.GetColour();
    VelunarCanvas* canvas = GetCurrentCanvas();
    if (!canvas || !colour.IsOk())
        return;
    canvas->m_textColor = colour;
    canvas->SetTextColour(colour);
}

void VelunarFrame::OnFillStyleRadio(wxCommandEvent& event)
{
    wxObject* source = event.GetEventObject();
    // Events not sent by a radio button are ignored.
    if (!source || !dynamic_cast<wxRadioButton*>(source))
        return;
    if (source == m_gradientRadio)
        m_solidColor = false;
    else if (source == m_solidRadio)
        m_solidColor = true;
    // A source that is neither radio leaves m_solidColor as it was, but it is still copied to the
    // canvas and redrawn.
    if (VelunarCanvas* canvas = GetCurrentCanvas())
    {
        canvas->m_solidColor = m_solidColor;
        canvas->Refresh();
    }
}

void VelunarFrame::OnClusterButton(wxCommandEvent& event)
{
    if (VelunarCanvas* canvas = GetCurrentCanvas())
    {
        // Each button id picks one canvas action; any other id does nothing but still resets the
        // tool.
        switch (event.GetId())
        {
        case ID_UNCLUSTER:
            canvas->UnclusterSelection();
            break;
        case ID_GROUP:
            canvas->GroupSelection();
            break;
        case ID_UNGROUP:
            canvas->UngroupSelection();
            break;
        case ID_REORGANISE:
            canvas->FitClusterToMembers(nullptr);
            break;
        default:
            break;
        }
        // After any cluster action the canvas returns to the selection tool.
        canvas->SetTool(ID_SELECTION);
    }
    // Skipped so the click goes on to any other handler of the button.
    event.Skip();
}

// Only the canvas tool changes here; the frame's m_tool stays as it was, unlike with the colour
// buttons.
void VelunarFrame::OnStraightArrowButton(wxCommandEvent&)
{
    if (VelunarCanvas* canvas = GetCurrentCanvas())
        canvas->SetTool(ID_STRAIGHTARROW);
}

void VelunarFrame::OnStairsArrowButton(wxCommandEvent&)
{
    if (VelunarCanvas* canvas = GetCurrentCanvas())
        canvas->SetTool(ID_STAIRSARROW);
}

void VelunarFrame::OnCurvedArrowButton(wxCommandEvent&)
{
    if (VelunarCanvas* canvas = GetCurrentCanvas())
        canvas->SetTool(ID_CURVEDARROW);
}

void VelunarFrame::OnToggleLinkIcons(wxRibbonButtonBarEvent&)
{
    VelunarCanvas* canvas = GetCurrentCanvas();
    if (!canvas)
        return;
    // The new state comes from the canvas, not from the button, so each canvas keeps its own
    // choice and the button follows it.
    const bool show = !canvas->m_showIcons;
    canvas->m_showIcons = show;
    // The button look is set before the canvas is updated and redrawn.
    PressRibbonButton(m_iconsBar, ID_SHOWICONS, show);
    canvas->SetShowIcons(show);
    canvas->Refresh();
}

void VelunarFrame::OnToggleNumbers(wxRibbonButtonBarEvent&)
{
    VelunarCanvas* canvas = GetCurrentCanvas();
    if (!canvas)
        return;
    // Numbers have no canvas setter here: the field is flipped and the canvas redrawn.
    const bool show = !canvas->m_showNumbers;
    canvas->m_showNumbers = show;
    PressRibbonButton(m_iconsBar, ID_SHOWNUMBERS, show);
    canvas->Refresh();
}

// The caller owns the returned menu; the dropdown handlers free it after showing it.
wxMenu* VelunarFrame::CreateClusterMenu()
{
    auto* menu = new wxMenu;
    AppendItems(menu, {{ID_CLUSTER_RECTANGLE, "Rectangle"},
                       {ID_CLUSTER_ROUNDEDRECT, "Rounded rectangle"},
                       {ID_CLUSTER_ELLIPSE, "Ellipse"}});
    return menu;
}

// One item per image format offered by the Save as picture dropdown.
wxMenu* VelunarFrame::CreatePictureMenu()
{
    auto* menu = new wxMenu;
    AppendItems(menu, {{ID_PICTURE_BMP, "Save as BMP picture"},
                       {ID_PICTURE_GIF, "Save as GIF picture"},
                       {ID_PICTURE_JPEG, "Save as JPEG picture"},
                       {ID_PICTURE_XPM, "Save as XPM picture"},
                       {ID_PICTURE_TIFF, "Save as TIFF picture"}});
    return menu;
}

// Line width choices offered by the Line dropdown.
wxMenu* VelunarFrame::CreateLineMenu()
{
    auto* menu = new wxMenu;
    AppendItems(menu, {{ID_LINEWIDTH_1, "1px"},
                       {ID_LINEWIDTH_2, "2px"},
                       {ID_LINEWIDTH_5, "5px"},
                       {ID_LINEWIDTH_10, "10px"}});
    return menu;
}

void VelunarFrame::OnClusterDropdown(wxRibbonButtonBarEvent& event)
{
    // PopupMenu returns once the menu closes, so the unique_ptr can delete it when this handler
    // ends.
    const std::unique_ptr<wxMenu> menu(CreateClusterMenu());
    event.PopupMenu(menu.get());
}

void VelunarFrame::OnPictureDropdown(wxRibbonButtonBarEvent& event)
{
    const std::unique_ptr<wxMenu> menu(CreatePictureMenu());
    // Same pattern as the cluster dropdown, for the picture formats.
    event.PopupMenu(menu.get());
}

void VelunarFrame::OnLineDropdown(wxRibbonButtonBarEvent& event)
{
    const std::unique_ptr<wxMenu> menu(CreateLineMenu());
    // Same pattern for the line widths.
    event.PopupMenu(menu.get());
}
