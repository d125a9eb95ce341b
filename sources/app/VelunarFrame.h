// The main window: ribbon, menu bar, a notebook with one canvas per open model, and the status bar.
#pragma once

#include "canvas/CanvasHost.h"
#include "shapes/ClusterStyle.h"

#include <wx/bmpbndl.h>
#include <wx/colour.h>
#include <wx/frame.h>

#include <map>
#include <utility>

class SettingsManager;
typedef struct _GdkPixbuf GdkPixbuf;
class wxColourPickerEvent;
class wxMenu;
class VelunarCanvas;
class wxAuiNotebook;
class wxAuiNotebookEvent;
class wxBoxSizer;
class wxCloseEvent;
class wxCommandEvent;
class wxRadioButton;
class wxRibbonBar;
class wxRibbonBarEvent;
class wxRibbonButtonBar;
class wxRibbonButtonBarEvent;
class wxRibbonPage;
class wxRibbonPanel;
class wxStatusBar;
class wxToggleButton;
class wxUpdateUIEvent;

extern const long ID_STATUSBAR;

class VelunarFrame : public wxFrame, public CanvasHost
{
public:
    // When the ribbon's pages after the first are filled.
    enum class RibbonPages
    {
        AllAtOnce,
        // At first only their tabs: their panels are built once the window has first been painted, or when
        // one of them is chosen before that, so that the window shows sooner.
        HiddenOnesLater,
    };

    VelunarFrame(wxWindow* parent, wxWindowID id, RibbonPages pages = RibbonPages::AllAtOnce);
    ~VelunarFrame() override;

    bool Show(bool show = true) override;

    bool BuildStatusBar();
    void OnSize(wxSizeEvent& event);
    void OnPageChanged(wxAuiNotebookEvent& event);
    void OnPageClose(wxAuiNotebookEvent& event);
    VelunarCanvas* GetCurrentCanvas() const;
    wxWindow* CreateCanvas();
    void SetFillStyle(bool solid) override;
    void DisableButtons(wxWindow* window);
    // Makes the window's smallest size what the ribbon needs over a small page, and fits its first size and
    // place into the display's work area.
    void FitToDisplay();

    // Offers every modified page for saving, each shown as it is asked about. True when the program may
    // close; false at the first page whose Yes did not end in a completed save.
    bool AskSaveAllPages();
    // Closing by the title bar asks as Quit does, unless the close cannot be refused.
    void OnCloseWindow(wxCloseEvent& event);

    // Opens a model file in a new page; returns the new canvas.
    VelunarCanvas* OpenModelFile(const wxString& path);
    // Adds the canvas as a new page, selects it and gives it the selection tool; returns the canvas.
    VelunarCanvas* AddModelPage(VelunarCanvas* canvas, const wxString& title) override;
    // Titles the canvas's page with its file's name, as opening that file would.
    void NamePageAfterFile(VelunarCanvas* canvas) override;

    // What the canvases ask of the main window that shows them (VelunarFrameHost.cpp).
    DefaultParameters Defaults() const override;
    void SetDefaultClusterShape(int style) override;
    void ShowCanvasStatus(const wxString& text, int field) override;
    void ShowCanvasTool(int tool) override;
    void CanvasFocused(VelunarCanvas* canvas) override;
    VelunarCanvas* NewModelCanvas() override;
    void AddDistilledPage(VelunarCanvas* canvas, const wxString& title) override;

    // The picture that every model page carries in its tab.
    static wxBitmapBundle PagePicture();
    // The page picture made anew from the art provider's icon for a plain file looked up already at the tabs'
    // size (taken over; may be null): that icon at its size, the art provider's at any other.
    static wxBitmapBundle MakePagePicture(GdkPixbuf* icon);

    // Commands and interface state (VelunarFrameCommands.cpp).
    void BindCommands();
    void BindCommand(int id);
    void HandleCommand(wxCommandEvent& event);
    void OnUpdateCommandUI(wxUpdateUIEvent& event);
    void OnUpdateAlignButtons(wxUpdateUIEvent& event);
    void SelectTool();
    void SelectLineTool();
    void ToggleSnap();
    void MakeCluster();

    // The menu bar (VelunarFrameMenus.cpp).
    void BuildMenuBar();

    // Help pages, About, alignment and full screen (VelunarFrameHelp.cpp).
    void ShowTutorial();
    void ShowKeyboardShortcuts();
    void ShowFunctionList();
    void ShowHowTo();
    void ShowAbout();
    void AlignLeft();
    void AlignCentre();
    void AlignRight();
    void AlignTop();
    void AlignMiddle();
    void AlignBottom();
    void ToggleFullScreen();

    // Ribbon button state. A button bar cannot report whether a button is enabled or pressed, so every change
    // goes through these, which keep a mirror, touch the bar only on a change and return whether it changed.
    // A button never set reads as enabled and released.
    bool EnableRibbonButton(wxRibbonButtonBar* bar, int id, bool enable);
    bool PressRibbonButton(wxRibbonButtonBar* bar, int id, bool pressed);
    bool IsRibbonButtonEnabled(const wxRibbonButtonBar* bar, int id) const;
    bool IsRibbonButtonPressed(const wxRibbonButtonBar* bar, int id) const;

    // The ribbon (VelunarFrameRibbon.cpp).
    bool BuildRibbon(RibbonPages pages);
    void BuildModelPage(wxRibbonPage* page);
    void BuildDisplayPage(wxRibbonPage* page);
    // Fills the pages left empty by RibbonPages::HiddenOnesLater; does nothing once they are filled.
    void BuildHiddenRibbonPages();
    // The ribbon asks for its full height but no width: it scrolls its panels when narrower than they are.
    void KeepRibbonNarrowable();
    void OnRibbonHelp(wxRibbonBarEvent& event);
    void OnClusterDropdown(wxRibbonButtonBarEvent& event);
    void OnPictureDropdown(wxRibbonButtonBarEvent& event);
    void OnLineDropdown(wxRibbonButtonBarEvent& event);
    void OnShapeColourButton(wxCommandEvent& event);
    void OnTextColourButton(wxCommandEvent& event);
    void OnShapeColourPicked(wxColourPickerEvent& event);
    void OnTextColourPicked(wxColourPickerEvent& event);
    void OnFillStyleRadio(wxCommandEvent& event);
    void OnClusterButton(wxCommandEvent& event);
    void OnStraightArrowButton(wxCommandEvent& event);
    void OnStairsArrowButton(wxCommandEvent& event);
    void OnCurvedArrowButton(wxCommandEvent& event);
    void OnToggleLinkIcons(wxRibbonButtonBarEvent& event);
    void OnToggleNumbers(wxRibbonButtonBarEvent& event);
    // A ribbon toggle flips its own look when clicked; this puts the look back to the recorded state, which
    // the command then changes through PressRibbonButton when it really changes something.
    void OnRibbonToggleClicked(wxRibbonButtonBarEvent& event);
    // The drop-down menus of the split buttons "Cluster", "Save as picture" and "Line", made for one pop-up
    // each; the caller owns the menu.
    static wxMenu* CreateClusterMenu();
    static wxMenu* CreatePictureMenu();
    static wxMenu* CreateLineMenu();

    // Document commands (VelunarFrameDocuments.cpp). The save commands return whether the model was written.
    void NewModel();
    void OnOpenCommand();
    void OpenTemplate();
    bool SaveModel();
    bool SaveModelAs();

    // New models filled with shapes and brainstorming (VelunarFrameNewModels.cpp).
    void NewModelWithShapes();
    void StartBrainstorming();

    // Printing (VelunarFramePrint.cpp).
    void PrintModel();
    void PreviewModel();
    void PageSetup();
    // The preview window's size: the canvas's, scaled down with its proportions kept to fit 1000 x 800.
    static wxSize PreviewWindowSize(const wxSize& canvasSize);

    // Text import and export (VelunarFrameText.cpp).
    void SaveModelAsText();
    void ImportTextFile();

    // Default parameters (VelunarFramePreferences.cpp).
    void LoadPreferences();
    // Writes the default parameters; a failure is shown in a box over the main window, or, once the window is
    // going (atExit), on standard error.
    void SavePreferences(bool atExit = false);
    void EditPreferences();

    wxRibbonButtonBar* m_shapesBar = nullptr;
    wxRibbonButtonBar* m_actionsBar = nullptr;
    wxRibbonButtonBar* m_newBar = nullptr;
    wxRibbonButtonBar* m_openBar = nullptr;
    wxRibbonButtonBar* m_zoomBar = nullptr;
    wxRibbonButtonBar* m_iconsBar = nullptr;
    wxRibbonButtonBar* m_clusterBar = nullptr;
    wxRibbonButtonBar* m_developBar = nullptr;
    wxRibbonButtonBar* m_saveBar = nullptr;
    wxRibbonButtonBar* m_printBar = nullptr;
    wxRibbonButtonBar* m_magnetBar = nullptr;
    wxRibbonPanel* m_alignmentPanel = nullptr;
    // Pages whose panels are still to be built (RibbonPages::HiddenOnesLater).
    wxRibbonPage* m_pendingModelPage = nullptr;
    wxRibbonPage* m_pendingDisplayPage = nullptr;
    wxToggleButton* m_shapeColourButton = nullptr;
    wxToggleButton* m_textColourButton = nullptr;
    wxRadioButton* m_gradientRadio = nullptr;
    wxRadioButton* m_solidRadio = nullptr;
    wxStatusBar* m_statusBar = nullptr;
    wxRibbonBar* m_ribbon = nullptr;
    wxBoxSizer* m_sizer = nullptr;
    int m_tool = 0;
    int m_commandId = 0;
    bool m_solidColor = false;
    VelunarCanvas* m_activeCanvas = nullptr;
    wxColour m_shapeFillColor;
    wxColour m_clusterFillColor;
    wxColour m_textColor;
    wxColour m_lineColor;
    int m_clusterShape = CLUSTER_ELLIPSE;
    wxBitmapType m_pictureType = wxBITMAP_TYPE_JPEG;
    int m_shapeFontSize = 12;
    int m_clusterFontSize = 16;
    int m_titleFontSize = 18;
    int m_numberFontSize = 12;
    int m_lineWidth = 2;
    wxAuiNotebook* m_notebook = nullptr;
    SettingsManager* m_settings = nullptr;
    int m_modelCounter = 1;

private:
    struct RibbonButtonState
    {
        bool enabled = true;
        bool pressed = false;
    };
    std::map<std::pair<const wxRibbonButtonBar*, int>, RibbonButtonState> m_ribbonButtonStates;
};
