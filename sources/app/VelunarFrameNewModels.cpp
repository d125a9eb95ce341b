// New models filled with shapes, and brainstorming capture.
#include "app/VelunarFrame.h"

#include "app/CommandIds.h"
#include "app/NewModelLayout.h"
#include "canvas/VelunarCanvas.h"
#include "dialogs/AddShapesDlg.h"
#include "dialogs/BrainstormingDlg.h"
#include "dialogs/DialogLayout.h"
#include "shapes/ShapeChoice.h"

#include <wx/aui/auibook.h>

void VelunarFrame::NewModelWithShapes()
{
    new_model_layout::Counts counts{};
    {
        // Destroyed as soon as its answer is read: nothing is kept from one use to the next.
        const wxString caption = "Create a new Model with the following shapes :";
        AddShapesDlg dialog(this, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize, DialogLayout::Style);
        if (dialog.ShowModal() != wxID_OK)
            return;
        for (size_t index = 0; index < counts.size(); ++index)
            counts[index] = dialog.Count(CHOICE_HEXAGON + int(index));
    }

    auto* canvas = static_cast<VelunarCanvas*>(CreateCanvas());
    if (!canvas)
        return;
    const int number = m_modelCounter++;
    m_notebook->AddPage(canvas, wxString::Format("Velunar Model % d", number), false, PagePicture());
    new_model_layout::Fill(*canvas, counts);
    m_notebook->SetSelection(m_notebook->FindPage(canvas));
    canvas->SetTool(ID_SELECTION);
}

void VelunarFrame::StartBrainstorming()
{
    VelunarCanvas* canvas = GetCurrentCanvas();
    // Only a model with nothing in it is reused; lines and titles are in the shape list and count.
    if (!canvas || !canvas->m_shapes.empty() || !canvas->m_clusters.empty())
    {
        NewModel();
        canvas = GetCurrentCanvas();
    }
    if (!canvas)
        return;
    {
        // The dialog's own buttons fill the canvas; it is destroyed when its modal loop ends.
        BrainstormingDlg dialog(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                DialogLayout::Style);
        dialog.m_canvas = canvas;
        dialog.ShowModal();
    }
    canvas->SetTool(ID_SELECTION);
}
