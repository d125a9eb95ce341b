// The one way a canvas reaches beyond itself. A canvas is shown as a page of the main window, which keeps
// what the pages share (the default parameters, the current tool, the fill style shown in the ribbon, the
// status bar and the notebook of pages); the canvas asks for these through CanvasHost, which the main window
// implements, so the canvas needs nothing of the main window's own code. The application's services that a
// canvas uses with or without a main window (file dialogs, the browser, the models folder) are reached
// through application_services: CanvasHost.cpp is the one file of the canvas that includes the application's
// headers.
#pragma once

#include <wx/colour.h>
#include <wx/string.h>

class VelunarCanvas;
class wxFileDialog;

class CanvasHost
{
public:
    // The default parameters: what new elements, clusters and free lines take.
    struct DefaultParameters
    {
        wxColour shapeFillColor;
        wxColour textColor;
        wxColour clusterFillColor;
        wxColour lineColor;
        int shapeFontSize = 0;
        int clusterFontSize = 0;
        int titleFontSize = 0;
        int numberFontSize = 0;
        int lineWidth = 0;
        // The outline of new clusters (a ClusterStyle), which a model file also stores and sets.
        int clusterShape = 0;
    };
    virtual DefaultParameters Defaults() const = 0;
    virtual void SetDefaultClusterShape(int style) = 0;

    // Writes into a field of the status bar; a field the bar does not have is left alone.
    virtual void ShowCanvasStatus(const wxString& text, int field) = 0;
    // The canvas's tool became the main window's: its ribbon toggle alone is pressed.
    virtual void ShowCanvasTool(int tool) = 0;
    // Shows the fill style of the current model in the ribbon (true solid, false gradient).
    virtual void SetFillStyle(bool solid) = 0;
    // The canvas got the keyboard focus: it becomes the active one and the ribbon shows its fill style.
    virtual void CanvasFocused(VelunarCanvas* canvas) = 0;

    // A new canvas with the default parameters, ready to become a page; null when no page can be added.
    virtual VelunarCanvas* NewModelCanvas() = 0;
    // Adds the canvas as a new page with the model picture, selects it and gives it the selection tool.
    virtual VelunarCanvas* AddModelPage(VelunarCanvas* canvas, const wxString& title) = 0;
    // The same for a distilled model, whose page carries no picture.
    virtual void AddDistilledPage(VelunarCanvas* canvas, const wxString& title) = 0;
    // Titles the canvas's page with its file's name.
    virtual void NamePageAfterFile(VelunarCanvas* canvas) = 0;

protected:
    CanvasHost() = default;
    CanvasHost(const CanvasHost&) = default;
    CanvasHost& operator=(const CanvasHost&) = default;
    ~CanvasHost() = default;
};

namespace application_services
{

// Shows a file dialog; the path chosen, or empty when it was cancelled.
wxString AskFileName(wxFileDialog& dialog);
// Hands a web address to the desktop's browser; false when no browser could be started.
bool OpenWebAddress(const wxString& url);
// The models folder the application made at start-up; empty when it made none.
wxString ModelsFolder();

} // namespace application_services
