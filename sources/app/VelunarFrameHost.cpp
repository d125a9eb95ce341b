// What the main window does for the canvases it shows as pages: their defaults, the status bar, the tool
// toggles, the fill style and new pages.
#include "app/VelunarFrame.h"

#include "canvas/VelunarCanvas.h"
#include "commands/CommandIds.h"

#include <wx/aui/auibook.h>
#include <wx/statusbr.h>

namespace
{

// Every tool that owns a toggle on one of the two tool bars; a bar ignores the identifiers it does not hold.
const int kToolButtons[] = {
    ID_SELECTION,  ID_CIRCLE,  ID_RECTANGLE, ID_HEXAGON, ID_FLATHEXAGON, ID_ROUNDEDRECT, ID_TITLE,
    ID_LINE,       ID_CLUSTER, ID_UNCLUSTER, ID_LINK,    ID_BREAKLINK,   ID_DELETE,      ID_SHAPECOLOUR,
    ID_TEXTCOLOUR, ID_ADDNOTE, ID_ERASENOTE, ID_PANNING, ID_STAIRSARROW, ID_CURVEDARROW, ID_STRAIGHTARROW,
};

} // namespace

CanvasHost::DefaultParameters VelunarFrame::Defaults() const
{
    DefaultParameters defaults;
    defaults.shapeFillColor = m_shapeFillColor;
    defaults.textColor = m_textColor;
    defaults.clusterFillColor = m_clusterFillColor;
    defaults.lineColor = m_lineColor;
    defaults.shapeFontSize = m_shapeFontSize;
    defaults.clusterFontSize = m_clusterFontSize;
    defaults.titleFontSize = m_titleFontSize;
    defaults.numberFontSize = m_numberFontSize;
    defaults.lineWidth = m_lineWidth;
    defaults.clusterShape = m_clusterShape;
    return defaults;
}

void VelunarFrame::SetDefaultClusterShape(int style)
{
    m_clusterShape = style;
}

void VelunarFrame::ShowCanvasStatus(const wxString& text, int field)
{
    if (m_statusBar && field < m_statusBar->GetFieldsCount())
        m_statusBar->SetStatusText(text, field);
}

void VelunarFrame::ShowCanvasTool(int tool)
{
    m_tool = tool;
    // Every tool toggle is released, not only those of a fixed list, so that exactly one stays pressed.
    for (wxRibbonButtonBar* bar : {m_shapesBar, m_actionsBar})
        for (const int id : kToolButtons)
            PressRibbonButton(bar, id, false);
    for (wxRibbonButtonBar* bar : {m_actionsBar, m_shapesBar})
        PressRibbonButton(bar, tool, true);
}

void VelunarFrame::CanvasFocused(VelunarCanvas* canvas)
{
    m_activeCanvas = canvas;
    SetFillStyle(canvas->m_solidColor);
}

VelunarCanvas* VelunarFrame::NewModelCanvas()
{
    return static_cast<VelunarCanvas*>(CreateCanvas());
}

void VelunarFrame::AddDistilledPage(VelunarCanvas* canvas, const wxString& title)
{
    if (!canvas || !m_notebook)
        return;
    m_notebook->AddPage(canvas, title, false, wxBitmapBundle());
    const int index = m_notebook->GetPageIndex(canvas);
    if (index != wxNOT_FOUND)
        m_notebook->SetSelection(index);
    canvas->SetTool(ID_SELECTION);
}
