// The main window: ribbon, menu bar, a notebook with one canvas per open model, and the status bar.
#pragma once

#include <wx/bmpbndl.h>
#include <wx/colour.h>
#include <wx/frame.h>

class SettingsManager;
class VelunarCanvas;
class wxAuiNotebook;
class wxAuiNotebookEvent;
class wxBoxSizer;
class wxRadioButton;
class wxRibbonBar;
class wxRibbonBarEvent;
class wxRibbonButtonBar;
class wxRibbonButtonBarEvent;
class wxRibbonPanel;
class wxStatusBar;
class wxToggleButton;
class wxUpdateUIEvent;

// This is declared extern here, so exactly one translation unit must define it.
extern const long ID_STATUSBAR;

class VelunarFrame : public wxFrame
{
public:
    VelunarFrame(wxWindow* parent, wxWindowID id);
    ~VelunarFrame() override;

    bool BuildStatusBar();
    void OnSize(wxSizeEvent& event);
    void OnPageChanged(wxAuiNotebookEvent& event);
    void OnPageClose(wxAuiNotebookEvent& event);
    // This can be null, and callers check for that before use.
    VelunarCanvas* GetCurrentCanvas() const;
    // Callers cast the result to VelunarCanvas, and NewModel treats null as no page to add.
    wxWindow* CreateCanvas();
    // True shows solid fill and false shows gradient fill.
    void SetFillStyle(bool solid);
    void DisableButtons(wxWindow* window);

    // Opens a model file in a new page; returns the new canvas.
    VelunarCanvas* OpenModelFile(const wxString& path);

    // The picture that every model page carries in its tab.
    static wxBitmapBundle PagePicture();

    // Built by the command, ribbon, menu and settings code.
    void BindCommands();
    // Sets the colours, cluster shape, font sizes and line width below to fixed starting values.
    void LoadPreferences();
    bool BuildRibbon();
    void BuildMenuBar();
    void OnRibbonHelp(wxRibbonBarEvent& event);
    void OnClusterDropdown(wxRibbonButtonBarEvent& event);
    void OnPictureDropdown(wxRibbonButtonBarEvent& event);
    void OnLineDropdown(wxRibbonButtonBarEvent& event);
    void OnUpdateAlignButtons(wxUpdateUIEvent& event);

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
    // All four colours are left unset until LoadPreferences assigns them.
    wxColour m_shapeFillColor;
    wxColour m_clusterFillColor;
    wxColour m_textColor;
    wxColour m_lineColor;
    // The initial value is 4, which LoadPreferences replaces with 2.
    int m_clusterShape = 4;
    int m_pictureType = 17;
    // These point sizes match the values LoadPreferences assigns again.
    int m_shapeFontSize = 12;
    int m_clusterFontSize = 16;
    int m_titleFontSize = 18;
    int m_numberFontSize = 12;
    int m_lineWidth = 2;
    // The notebook holds one page per open model, and NewModel adds pages to it.
    wxAuiNotebook* m_notebook = nullptr;
    SettingsManager* m_settings = nullptr;
    // This is the number of the next new model. NewModel reads it and then increments it, so the
    // titles are numbered 1, 2, 3 and on.
    int m_modelCounter = 1;
};
