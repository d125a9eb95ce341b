/*
 * Routes menu and ribbon commands to the frame's actions and keeps the ribbon buttons in step with
 * the model in front. BindCommands gives each listed id three bindings: menu click and ribbon
 * click both go to HandleCommand, and idle-time update events go to OnUpdateCommandUI.
 * HandleCommand stores the id in m_commandId before it dispatches, because SelectTool reads it.
 * The update handler changes buttons only through EnableRibbonButton and PressRibbonButton, and
 * repaints a bar only when one of them reports a change.
 */
#include "app/VelunarFrame.h"

#include "app/CommandIds.h"
#include "app/VelunarApp.h"
#include "canvas/ShapeClipboard.h"
#include "canvas/VelunarCanvas.h"
#include "shapes/Cluster.h"

#include <wx/anybutton.h>
#include <wx/aui/auibook.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/panel.h>

namespace
{

// The ids that BindCommands passes one by one to BindCommand; each gets the menu, ribbon-click and
// update-UI bindings.
const int kBoundCommands[] = {
    ID_NEW,
    ID_OPEN,
    ID_OPENTEMPLATE,
    ID_SAVE,
    ID_SAVEAS,
    ID_SAVEASTEXT,
    ID_SAVEASPICTURE,
    ID_IMPORTTEXT,
    wxID_PRINT,
    wxID_PREVIEW,
    ID_PAGESETUP,
    wxID_COPY,
    wxID_PASTE,
    wxID_EXIT,
    ID_UNDO,
    ID_REDO,
    ID_PROPERTIES,
    ID_HEXAGON,
    ID_FLATHEXAGON,
    ID_RECTANGLE,
    ID_ROUNDEDRECT,
    ID_CIRCLE,
    ID_TITLE,
    ID_LINE,
    ID_STRAIGHTARROW,
    ID_SELECTION,
    ID_DELETE,
    ID_LINK,
    ID_BREAKLINK,
    ID_ADDNOTE,
    ID_ERASENOTE,
    ID_CLUSTER,
    ID_BRAINSTORMING,
    ID_ZOOMIN,
    ID_ZOOMOUT,
    ID_ZOOMFIT,
    ID_PANNING,
    ID_FULLSCREEN,
    ID_SHAPECOLOUR,
    ID_TEXTCOLOUR,
    ID_COLLAPSE,
    ID_EXPAND,
    ID_DISTILL,
    wxID_ABOUT,
    ID_SNAP,
    wxID_HELP,
    ID_KEYBOARDSHORTCUTS,
    ID_ALLFUNCTIONS,
    wxID_PREFERENCES,
    ID_PARAMETERS,
    wxID_ANY,
    wxID_ABOUT,
    ID_CHECKUPDATES,
    ID_HOWTO,
};

// Maps a "Save as picture" drop-down id to its bitmap type; ID_PICTURE_JPEG and any id not listed
// both give JPEG.
wxBitmapType PictureTypeOf(int id)
{
    switch (id)
    {
    case ID_PICTURE_BMP:
        return wxBITMAP_TYPE_BMP;
    case ID_PICTURE_GIF:
        return wxBITMAP_TYPE_GIF;
    case ID_PICTURE_PNG:
        return wxBITMAP_TYPE_PNG;
    case ID_PICTURE_XPM:
        return wxBITMAP_TYPE_XPM;
    case ID_PICTURE_TIFF:
        return wxBITMAP_TYPE_TIFF;
    default:
        return wxBITMAP_TYPE_JPEG;
    }
}

// Maps a cluster drop-down id to its shape; ID_CLUSTER_ELLIPSE and any other id give
// CLUSTER_ELLIPSE.
int ClusterShapeOf(int id)
{
    switch (id)
    {
    case ID_CLUSTER_RECTANGLE:
        return CLUSTER_RECTANGLE;
    case ID_CLUSTER_ROUNDEDRECT:
        return CLUSTER_ROUNDEDRECT;
    default:
        return CLUSTER_ELLIPSE;
    }
}

// Takes the changed flag returned by the ribbon state setters, so a bar whose buttons all kept
// their state is not repainted; a null bar does nothing.
void RefreshBarIf(wxRibbonButtonBar* bar, bool changed)
{
    if (bar && changed)
        bar->Refresh();
}

// Maps a line-width id to its width in the units m_lineWidth uses; ID_LINEWIDTH_10 and any id not
// listed give 10.
int LineWidthOf(int id)
{
    switch (id)
    {
    case ID_LINEWIDTH_1:
        return 1;
    case ID_LINEWIDTH_2:
        return 2;
    case ID_LINEWIDTH_5:
        return 5;
    default:
        return 10;
    }
}

} // namespace

void VelunarFrame::BindCommands()
{
    for (const int id : kBoundCommands)
        BindCommand(id);
}

void VelunarFrame::BindCommand(int id)
{
    // Menu items and ribbon buttons share ids, so one handler serves both kinds of click.
    Bind(wxEVT_MENU, &VelunarFrame::HandleCommand, this, id);
    Bind(wxEVT_RIBBONBUTTONBAR_CLICKED, &VelunarFrame::HandleCommand, this, id);
    Bind(wxEVT_UPDATE_UI, &VelunarFrame::OnUpdateCommandUI, this, id);
}

void VelunarFrame::HandleCommand(wxCommandEvent& event)
{
    const int id = event.GetId();
    // Kept for SelectTool, which compares it with m_tool and passes it to the canvas as the new
    // tool.
    m_commandId = id;
    VelunarCanvas* canvas = GetCurrentCanvas();
    // An open text edit is ended first, so whatever command follows acts on the model with that
    // edit applied.
    if (canvas)
        canvas->EndTextEdit();

    switch (id)
    {
    case wxID_EXIT:
        // Every modified page is offered for saving; a Yes whose save did not complete keeps the program
        // open.
        if (AskSaveAllPages())
            Close(true);
        break;
    case wxID_HELP:
        ShowTutorial();
        break;
    case wxID_PRINT:
        PrintModel();
        break;
    case wxID_PREVIEW:
        PreviewModel();
        break;
    case wxID_ABOUT:
    // wxID_ANY is dispatched here too, so it opens the About box.
    case wxID_ANY:
        ShowAbout();
        break;
    case wxID_PREFERENCES:
    case ID_PARAMETERS:
        EditPreferences();
        break;
    case wxID_CUT:
        if (canvas)
            canvas->Cut();
        break;
    case wxID_COPY:
        if (canvas)
            canvas->Copy();
        break;
    case wxID_PASTE:
        if (canvas)
            canvas->Paste();
        break;
    // The shape tools and the selection tool all go through SelectTool, which takes the tool from
    // m_commandId.
    case ID_CIRCLE:
    case ID_RECTANGLE:
    case ID_HEXAGON:
    case ID_FLATHEXAGON:
    case ID_ROUNDEDRECT:
    case ID_TITLE:
    case ID_SELECTION:
        SelectTool();
        break;
    case ID_UNDO:
        if (canvas)
            canvas->Undo();
        break;
    case ID_REDO:
        if (canvas)
            canvas->Redo();
        break;
    // SelectTool makes ID_DELETE, held in m_commandId, the canvas's tool before the deletion
    // itself runs.
    case ID_DELETE:
        SelectTool();
        if (canvas)
            canvas->DeleteShape(nullptr);
        break;
    case ID_ZOOMIN:
        if (canvas)
            canvas->ZoomInSmooth();
        break;
    case ID_ZOOMOUT:
        if (canvas)
            canvas->ZoomOutSmooth();
        break;
    case ID_ZOOMFIT:
        if (canvas)
            canvas->ZoomToFit();
        break;
    case ID_PANNING:
        if (canvas)
            canvas->SetPanTool();
        break;
    case ID_LINK:
        SelectTool();
        if (canvas)
            canvas->EditLink();
        break;
    case ID_BREAKLINK:
        SelectTool();
        if (canvas)
            canvas->BreakLink();
        break;
    case ID_ADDNOTE:
        // m_tool records the frame's tool, so a later click on the same button is seen by
        // SelectTool as a repeat.
        m_tool = ID_ADDNOTE;
        if (canvas)
        {
            canvas->SetTool(ID_ADDNOTE);
            canvas->EditNote();
        }
        break;
    case ID_ERASENOTE:
        m_tool = ID_ERASENOTE;
        if (canvas)
        {
            canvas->SetTool(ID_ERASENOTE);
            canvas->EraseNote();
        }
        break;
    case ID_CLUSTER:
        MakeCluster();
        break;
    case ID_UNCLUSTER:
        if (canvas)
        {
            canvas->UnclusterSelection();
            canvas->SetTool(ID_SELECTION);
        }
        break;
    case ID_COLLAPSE:
        if (canvas)
            canvas->CollapseAllClusters();
        break;
    case ID_EXPAND:
        if (canvas)
            canvas->ExpandAllClusters();
        break;
    case ID_DISTILL:
        if (canvas)
            canvas->Distill();
        break;
    case ID_BRAINSTORMING:
        StartBrainstorming();
        break;
    case ID_KEYBOARDSHORTCUTS:
        ShowKeyboardShortcuts();
        break;
    case ID_ALLFUNCTIONS:
        ShowFunctionList();
        break;
    case ID_NEWWITHSHAPES:
        NewModelWithShapes();
        break;
    case ID_NEW:
        NewModel();
        break;
    case ID_SAVE:
        SaveModel();
        break;
    case ID_SAVEAS:
        SaveModelAs();
        break;
    case ID_SAVEASPICTURE:
        // The button itself saves in the last type chosen from its drop-down. m_pictureType starts
        // as JPEG.
        if (canvas)
            canvas->SaveAsPicture(m_pictureType);
        break;
    case ID_PICTURE_BMP:
    case ID_PICTURE_GIF:
    case ID_PICTURE_PNG:
    case ID_PICTURE_JPEG:
    case ID_PICTURE_XPM:
    case ID_PICTURE_TIFF:
        // A drop-down choice is remembered and also saves at once. For example, ID_PICTURE_PNG
        // sets PNG, and later clicks on the main button also save as PNG.
        m_pictureType = PictureTypeOf(id);
        if (canvas)
            canvas->SaveAsPicture(m_pictureType);
        break;
    case ID_SAVEASTEXT:
        SaveModelAsText();
        break;
    case ID_PROPERTIES:
        if (canvas)
            canvas->EditProperties();
        break;
    case ID_OPEN:
        OnOpenCommand();
        break;
    case ID_OPENTEMPLATE:
        OpenTemplate();
        break;
    case ID_SHAPECOLOUR:
        m_tool = ID_SHAPECOLOUR;
        if (canvas)
        {
            canvas->SetTool(ID_SHAPECOLOUR);
            canvas->SetShapeColour(canvas->m_shapeFillColor);
        }
        break;
    case ID_TEXTCOLOUR:
        m_tool = ID_TEXTCOLOUR;
        if (canvas)
        {
            canvas->SetTool(ID_TEXTCOLOUR);
            canvas->SetTextColour(canvas->m_textColor);
        }
        break;
    case ID_CLUSTER_RECTANGLE:
    case ID_CLUSTER_ROUNDEDRECT:
    case ID_CLUSTER_ELLIPSE:
        // The chosen shape is remembered for later ID_CLUSTER commands, which MakeCluster builds
        // with m_clusterShape.
        m_clusterShape = ClusterShapeOf(id);
        if (canvas)
            canvas->CreateCluster(m_clusterShape);
        break;
    case ID_FULLSCREEN:
        ToggleFullScreen();
        break;
    case ID_STAIRSARROW:
    case ID_CURVEDARROW:
    case ID_STRAIGHTARROW:
        if (canvas)
            canvas->SetTool(id);
        break;
    case ID_IMPORTTEXT:
        ImportTextFile();
        break;
    case ID_LINE:
        SelectLineTool();
        break;
    case ID_SNAP:
        ToggleSnap();
        break;
    case ID_ALIGN_LEFT:
        AlignLeft();
        break;
    case ID_ALIGN_CENTRE:
        AlignCentre();
        break;
    case ID_ALIGN_RIGHT:
        AlignRight();
        break;
    case ID_ALIGN_TOP:
        AlignTop();
        break;
    case ID_ALIGN_MIDDLE:
        AlignMiddle();
        break;
    case ID_ALIGN_BOTTOM:
        AlignBottom();
        break;
    case ID_PAGESETUP:
        PageSetup();
        break;
    case ID_CHECKUPDATES:
        wxGetApp().CheckForUpdates(true);
        break;
    case ID_HOWTO:
        ShowHowTo();
        break;
    case ID_LINEWIDTH_1:
    case ID_LINEWIDTH_2:
    case ID_LINEWIDTH_5:
    case ID_LINEWIDTH_10:
        // The width is stored before the line tool is selected, so the next line drawn uses it.
        m_lineWidth = LineWidthOf(id);
        SelectLineTool();
        break;
    default:
        // Ids that reach this handler without a case are only logged, as a warning.
        wxLogWarning("Commande inconnue : ID = %d", id);
        break;
    }
}

void VelunarFrame::OnUpdateCommandUI(wxUpdateUIEvent& event)
{
    // Runs for every window on every idle pass: each rule is a few emptiness tests, and a bar is repainted
    // only when one of its buttons really changed, so a settled window never repaints.
    VelunarCanvas* canvas = GetCurrentCanvas();
    // With no canvas in front, the develop and save buttons and the snap toggle are disabled; the
    // other bars keep their state.
    if (!canvas)
    {
        bool changed = false;
        for (const int id : {ID_EXPAND, ID_COLLAPSE, ID_DISTILL})
            changed |= EnableRibbonButton(m_developBar, id, false);
        RefreshBarIf(m_developBar, changed);
        changed = false;
        for (const int id : {ID_SAVE, ID_SAVEAS, ID_SAVEASPICTURE, ID_SAVEASTEXT})
            changed |= EnableRibbonButton(m_saveBar, id, false);
        RefreshBarIf(m_saveBar, changed);
        RefreshBarIf(m_magnetBar, EnableRibbonButton(m_magnetBar, ID_SNAP, false));
        return;
    }

    // Clusters count as content, so a model with only clusters can still be exported as a picture
    // or as text.
    const bool hasShapes = !canvas->m_shapes.empty();
    const bool hasClusters = !canvas->m_clusters.empty();
    const bool hasContent = hasShapes || hasClusters;

    // The save bar has one state for a given canvas, whichever button asked: saving follows the modified
    // mark, the picture and the text export follow whether there is anything to show.
    bool changed = false;
    changed |= EnableRibbonButton(m_saveBar, ID_SAVE, canvas->m_isModified);
    changed |= EnableRibbonButton(m_saveBar, ID_SAVEAS, canvas->m_isModified);
    changed |= EnableRibbonButton(m_saveBar, ID_SAVEASPICTURE, hasContent);
    changed |= EnableRibbonButton(m_saveBar, ID_SAVEASTEXT, hasContent);
    RefreshBarIf(m_saveBar, changed);
    // Snap is enabled whenever a canvas exists, and its pressed look follows that canvas's m_snap,
    // so switching pages shows each model's own setting.
    changed = EnableRibbonButton(m_magnetBar, ID_SNAP, true);
    changed |= PressRibbonButton(m_magnetBar, ID_SNAP, canvas->m_snap);
    RefreshBarIf(m_magnetBar, changed);

    // The rules from here on apply only to the id whose update event this is; the save and snap
    // rules above run for every id.
    switch (event.GetId())
    {
    case wxID_COPY:
        // Copy needs a selection on this canvas, while Paste follows g_shapeClipboard, which is
        // shared across pages.
        RefreshBarIf(m_actionsBar, EnableRibbonButton(m_actionsBar, wxID_COPY, !canvas->m_selection.empty()));
        break;
    case wxID_PASTE:
        RefreshBarIf(m_actionsBar, EnableRibbonButton(m_actionsBar, wxID_PASTE, !g_shapeClipboard.empty()));
        break;
    // An update for any one of these five ids sets all five together, so the group changes state
    // as one.
    case ID_DELETE:
    case ID_LINK:
    case ID_BREAKLINK:
    case ID_ADDNOTE:
    case ID_ERASENOTE:
        changed = false;
        for (const int id : {ID_DELETE, ID_LINK, ID_BREAKLINK, ID_ADDNOTE, ID_ERASENOTE})
            changed |= EnableRibbonButton(m_actionsBar, id, hasContent);
        RefreshBarIf(m_actionsBar, changed);
        break;
    case ID_ZOOMFIT:
        EnableRibbonButton(m_zoomBar, ID_ZOOMFIT, true);
        break;
    case ID_CLUSTER:
        // Clustering needs at least one shape; clusters alone do not enable it.
        RefreshBarIf(m_clusterBar, EnableRibbonButton(m_clusterBar, ID_CLUSTER, hasShapes));
        break;
    case ID_COLLAPSE:
    case ID_EXPAND:
    case ID_DISTILL:
        changed = false;
        // Collapse, Expand and Distill act on clusters, so all three need at least one cluster.
        for (const int id : {ID_EXPAND, ID_COLLAPSE, ID_DISTILL})
            changed |= EnableRibbonButton(m_developBar, id, hasClusters);
        RefreshBarIf(m_developBar, changed);
        break;
    case ID_PROPERTIES:
        EnableRibbonButton(m_actionsBar, ID_PROPERTIES, hasShapes);
        break;
    default:
        break;
    }
    // Menu items keep their state: the event goes on unchanged.
    event.Skip();
}

void VelunarFrame::OnUpdateAlignButtons(wxUpdateUIEvent&)
{
    VelunarCanvas* canvas = GetCurrentCanvas();
    if (!canvas || !m_alignmentPanel)
        return;
    // Alignment needs at least two selected items: with one selected, every button in the panel is
    // disabled. With no canvas or no panel the handler returns early and leaves the buttons as
    // they are.
    const bool enable = canvas->m_selection.size() > 1;
    for (wxWindow* child : m_alignmentPanel->GetChildren())
    {
        // Enable() on a window already in that state does nothing, so a settled panel is not repainted.
        if (dynamic_cast<wxAnyButton*>(child))
            child->Enable(enable);
    }
}

void VelunarFrame::SelectTool()
{
    // A repeated click on the current tool sends nothing to the canvas; it only puts back the
    // pressed look that the click itself flipped.
    if (m_commandId == m_tool)
    {
        // A ribbon toggle flips itself when clicked; clicking the current tool again must leave it pressed.
        for (wxRibbonButtonBar* bar : {m_shapesBar, m_actionsBar})
            if (bar && IsRibbonButtonPressed(bar, m_tool))
                bar->ToggleButton(m_tool, true);
        return;
    }
    // The canvas switches the ribbon's toggles itself, releasing every tool but the new one. Without a page
    // there is no tool to change, so the buttons stay as they are.
    if (VelunarCanvas* canvas = GetCurrentCanvas())
        canvas->SetTool(m_commandId);
}

void VelunarFrame::SelectLineTool()
{
    // With no page in front the command does nothing.
    if (VelunarCanvas* canvas = GetCurrentCanvas())
        canvas->SetTool(ID_LINE);
}

void VelunarFrame::ToggleSnap()
{
    VelunarCanvas* canvas = GetCurrentCanvas();
    if (!canvas)
        return;
    // Snap is kept per canvas. The toggle's look is updated at once, and the idle-time update then
    // finds it already in that state and does not repaint it.
    canvas->m_snap = !canvas->m_snap;
    PressRibbonButton(m_magnetBar, ID_SNAP, canvas->m_snap);
}

void VelunarFrame::MakeCluster()
{
    VelunarCanvas* canvas = GetCurrentCanvas();
    if (!canvas)
        return;
    // Clusters are built from the selection, using the shape last chosen from the Cluster
    // drop-down; with nothing selected the user gets a message box and no cluster is made.
    if (!canvas->m_selection.empty())
        canvas->CreateCluster(m_clusterShape);
    else
        wxMessageBox("You must select at least one shape to create a cluster", "Message", wxOK | wxCENTRE);
}
