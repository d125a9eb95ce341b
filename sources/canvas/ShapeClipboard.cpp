#include "canvas/ShapeClipboard.h"

#include "shapes/ElementClass.h"
#include "shapes/Cluster.h"
#include "shapes/Shape.h"

#include <wx/module.h>

std::vector<Shape*> g_shapeClipboard;

namespace
{

// Defined after the list, so destroyed before it: whatever the toolkit's shutdown left is freed at exit.
struct ClipboardReleaser
{
    ~ClipboardReleaser() { ClearClipboard(); }
} s_clipboardReleaser;

// Frees the copies while the toolkit is still up: their fonts and colours are toolkit objects.
class ShapeClipboardModule : public wxModule
{
public:
    bool OnInit() override { return true; }
    void OnExit() override { ClearClipboard(); }

private:
    wxDECLARE_DYNAMIC_CLASS(ShapeClipboardModule);
};

wxIMPLEMENT_DYNAMIC_CLASS(ShapeClipboardModule, wxModule);

} // namespace

void AdoptCopy(Shape* copy, VelunarCanvas* canvas)
{
    if (!copy)
        return;
    copy->m_canvas = canvas;
    copy->m_isNoteShown = false;
    // A copy of a member must not keep pointing to the member's cluster: that cluster neither owns nor draws
    // the copy, and may be gone by the time the copy is used.
    copy->m_isClustered = false;
    copy->m_parentCluster = nullptr;
    copy->m_isVisible = true;
    Cluster* cluster = AsCluster(copy);
    if (!cluster)
        return;
    for (Shape* member : cluster->m_shapes)
    {
        if (!member)
            continue;
        member->m_canvas = canvas;
        member->m_isNoteShown = false;
        member->m_isClustered = true;
        member->m_parentCluster = cluster;
        member->m_isVisible = cluster->m_isExpanded;
    }
}

void ClearClipboard()
{
    // Swapped out first, so that the list never holds a freed element, even while one is being deleted.
    std::vector<Shape*> dying;
    dying.swap(g_shapeClipboard);
    for (Shape* shape : dying)
        delete shape;
}

void CopyShapesToClipboard(const std::vector<Shape*>& shapes)
{
    ClearClipboard();
    g_shapeClipboard.reserve(shapes.size());
    for (const Shape* shape : shapes)
    {
        if (!shape || IsArrow(shape))
            continue;
        Shape* copy = shape->Clone();
        if (!copy)
            continue;
        AdoptCopy(copy, nullptr);
        g_shapeClipboard.push_back(copy);
    }
}

std::vector<Shape*> CloneClipboardShapes()
{
    std::vector<Shape*> copies;
    copies.reserve(g_shapeClipboard.size());
    for (const Shape* shape : g_shapeClipboard)
    {
        if (!shape)
            continue;
        if (Shape* copy = shape->Clone())
            copies.push_back(copy);
    }
    return copies;
}
