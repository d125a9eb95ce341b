// Element commands of the canvas: adding, deleting, colouring, properties and context menus.
#include "canvas/VelunarCanvas.h"

#include "shapes/ElementClass.h"
#include "shapes/Arrow.h"
#include "shapes/Circle.h"
#include "shapes/Cluster.h"
#include "commands/CommandIds.h"
#include "dialogs/DialogLayout.h"
#include "shapes/Hex.h"
#include "dialogs/PropertyDlg.h"
#include "shapes/Shape.h"
#include "shapes/ShapeChoice.h"
#include "shapes/Title.h"

#include <wx/checkbox.h>
#include <wx/menu.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

namespace
{

enum class Kind
{
    Plain,
    Member,
    Cluster,
    Arrow,
};

Kind KindOf(const Shape* shape)
{
    if (IsCluster(shape))
        return Kind::Cluster;
    if (IsArrow(shape))
        return Kind::Arrow;
    if (shape->m_isClustered)
        return Kind::Member;
    return Kind::Plain;
}

template <typename T> bool Holds(const std::vector<T*>& list, const Shape* shape)
{
    return std::find(list.begin(), list.end(), shape) != list.end();
}

// Spots for the elements of a list that found no free room: rows below every element of the model, in a
// block about as wide as it is high and never narrower than the canvas's area. Left where they were made,
// thousands of them would pile up on one spot, hiding each other and each drawn by every paint there.
class OverflowRows
{
public:
    // size: the size every element of the list has; count: how many are still to be placed.
    OverflowRows(const VelunarCanvas& canvas, const wxSize& size, std::size_t count, const Shape* leaveOut)
        : m_width(std::max(1, size.x)), m_height(std::max(1, size.y))
    {
        const auto lower = [&](const Shape* shape)
        {
            if (shape && shape != leaveOut && shape->m_rect.width > 0 && shape->m_rect.height > 0)
                m_top = std::max(m_top, shape->m_rect.GetBottom() + 1);
        };
        for (const Shape* shape : canvas.m_shapes)
            if (shape && !IsLine(shape)) // a line's rectangle is not where the line is
                lower(shape);
        for (const Cluster* cluster : canvas.m_clusters)
            lower(cluster);
        const int areaColumns = canvas.GetVirtualSize().x / m_width;
        const double square = std::ceil(std::sqrt(double(count) * m_height / m_width));
        m_columns = std::max({1, areaColumns, int(std::min(square, double(INT_MAX / m_width)))});
    }

    // The top-left corner of the next free spot.
    wxPoint Next()
    {
        const wxPoint spot(m_column * m_width, m_top);
        if (++m_column == m_columns)
        {
            m_column = 0;
            m_top += m_height;
        }
        return spot;
    }

private:
    int m_width;
    int m_height;
    int m_top = 0;
    int m_columns = 1;
    int m_column = 0;
};

// Numbers a new element and gives it to the canvas.
Shape* AddElement(VelunarCanvas& canvas, Shape* shape)
{
    shape->m_canvas = &canvas;
    // The counter stops short of overflowing; a file can bring it near the limit.
    if (canvas.m_lastNumber < INT_MAX)
        ++canvas.m_lastNumber;
    shape->m_number = canvas.m_lastNumber;
    shape->m_fontSize = canvas.m_shapeFontSize;
    canvas.m_shapes.push_back(shape);
    canvas.Refresh();
    canvas.m_isModified = true;
    return shape;
}

// Deletes an element of the shape list that is neither a cluster, nor an arrow, nor a member.
void DeletePlainElement(VelunarCanvas& canvas, Shape* shape)
{
    canvas.m_shapes.erase(std::remove(canvas.m_shapes.begin(), canvas.m_shapes.end(), shape),
                          canvas.m_shapes.end());
    canvas.ForgetElement(shape);
    shape->m_isDeleted = true;
    // The destructor detaches its arrows and has the canvas delete them.
    delete shape;
}
// Deletes the selected elements, in selection order, up to the first cluster, arrow or member.
void DeleteSelection(VelunarCanvas& canvas)
{
    canvas.SaveUndoState();
    // Refitting a cluster after one of its members went would store a moment of its own.
    const VelunarCanvas::MomentHold oneStep(canvas);

    // Deleting one element can free others that are selected too (its arrows die with it). Every deletion
    // takes the dead out of canvas.m_selection, so an entry is alive exactly while it is still selected; the
    // kind of each entry is read now, while all are alive, because a dead arrow still ends the walk below.
    struct Entry
    {
        Shape* shape;
        Kind kind;
    };
    std::vector<Entry> order;
    order.reserve(canvas.m_selection.size());
    for (Shape* each : canvas.m_selection)
        if (each)
            order.push_back({each, KindOf(each)});

    for (const Entry& entry : order)
    {
        Shape* shape = entry.shape;
        const bool alive = Holds(canvas.m_selection, shape);
        if (!alive)
        {
            if (entry.kind == Kind::Plain)
                continue;
            break;
        }
        bool endsWalk = true;
        switch (entry.kind)
        {
        case Kind::Cluster:
        {
            Cluster* cluster = static_cast<Cluster*>(shape);
            if (!Holds(canvas.m_clusters, cluster))
            {
                endsWalk = false;
                break;
            }
            canvas.m_clusters.erase(std::remove(canvas.m_clusters.begin(), canvas.m_clusters.end(), cluster),
                                    canvas.m_clusters.end());
            ClusterList dying{cluster};
            canvas.DeleteElements(dying);
            break;
        }
        case Kind::Arrow:
        {
            Arrow* arrow = static_cast<Arrow*>(shape);
            if (!Holds(canvas.m_arrows, arrow) && !Holds(canvas.m_shapes, arrow))
            {
                endsWalk = false;
                break;
            }
            canvas.DetachAndDeleteArrow(arrow);
            break;
        }
        case Kind::Member:
        {
            // A member that no cluster of this canvas holds (a file can say so) is left alone.
            Cluster* cluster = shape->m_parentCluster;
            if (!cluster || !Holds(canvas.m_clusters, cluster) || !Holds(cluster->m_shapes, shape))
            {
                endsWalk = false;
                break;
            }
            cluster->DeleteShapes(shape);
            // The refit replaces the selection, so nothing after this entry can be trusted to be selected.
            canvas.FitClusterToMembers(cluster);
            break;
        }
        case Kind::Plain:
            endsWalk = false;
            if (Holds(canvas.m_shapes, shape))
                DeletePlainElement(canvas, shape);
            break;
        }
        if (endsWalk)
            break;
    }

    for (Shape* each : canvas.m_selection)
        if (each)
            each->SetSelected(false);
    canvas.m_selection.clear();
    canvas.Refresh();
    canvas.m_isModified = true;
}

} // namespace

Shape* VelunarCanvas::AddHexagon(int x, int y)
{
    return AddElement(*this, new Hex(wxPoint(x, y), HEX_POINTY, this));
}

Shape* VelunarCanvas::AddFlatHexagon(int x, int y)
{
    return AddElement(*this, new Hex(wxPoint(x, y), HEX_FLAT, this));
}

Shape* VelunarCanvas::AddCircle(int x, int y)
{
    return AddElement(*this, new Circle(wxPoint(x, y), this));
}

Shape* VelunarCanvas::AddShape(int x, int y, int style)
{
    return AddElement(*this, new Shape(wxPoint(x, y), style, this));
}

void VelunarCanvas::AddTitle(const wxString& text)
{
    Title* title = new Title(text, m_startPoint, this);
    title->m_canvas = this;
    title->m_fontSize = m_titleFontSize;
    m_shapes.push_back(title);
    SetTool(ID_SELECTION);
    Refresh();
    m_isModified = true;
}

void VelunarCanvas::AddShapesFromList(const wxArrayString& texts, int kind, bool select)
{
    if (texts.empty())
        return;
    wxCHECK_RET(kind >= CHOICE_HEXAGON && kind <= CHOICE_CIRCLE, "unknown kind of shape");
    SaveUndoState();
    // Every element made here has one size and the obstacles only grow, so once a search has found no place
    // for one, none is left for the rest: thousands of texts would otherwise each scan the whole model.
    std::unique_ptr<OverflowRows> overflow;
    std::size_t left =
        std::count_if(texts.begin(), texts.end(), [](const wxString& text) { return !text.empty(); });
    for (const wxString& text : texts)
    {
        if (text.empty())
            continue;
        Shape* shape = nullptr;
        switch (kind)
        {
        case CHOICE_HEXAGON:
            shape = AddHexagon(50, 150);
            break;
        case CHOICE_FLATHEXAGON:
            shape = AddFlatHexagon(50, 100);
            break;
        case CHOICE_RECTANGLE:
            shape = AddShape(50, 100, STYLE_RECTANGLE);
            break;
        case CHOICE_ROUNDEDRECT:
            shape = AddShape(50, 100, STYLE_ROUNDEDRECT);
            break;
        case CHOICE_CIRCLE:
            shape = AddCircle(50, 100);
            break;
        }
        wxPoint spot = overflow ? wxPoint(-1, -1) : FindFreePlace(shape->m_rect, shape);
        if (spot == wxPoint(-1, -1))
        {
            if (!overflow)
                overflow = std::make_unique<OverflowRows>(*this, shape->m_rect.GetSize(), left, shape);
            spot = overflow->Next();
        }
        --left;
        shape->MoveBy(wxPoint(spot.x + shape->m_rect.width / 2, spot.y));
        shape->m_text = text;
        shape->m_canvas = this;
        if (select)
        {
            shape->SetSelected(true);
            m_selection.push_back(shape);
        }
    }
    Refresh();
}

void VelunarCanvas::DeleteShape(Shape* shape)
{
    if (!shape)
    {
        DeleteSelection(*this);
        return;
    }
    switch (KindOf(shape))
    {
    case Kind::Cluster:
    {
        Cluster* cluster = static_cast<Cluster*>(shape);
        if (!Holds(m_clusters, cluster))
            return;
        SaveUndoState();
        // Deleting the cluster would store a moment of the model without it.
        const MomentHold oneStep(*this);
        ForgetElement(cluster);
        m_clusters.erase(std::remove(m_clusters.begin(), m_clusters.end(), cluster), m_clusters.end());
        DeleteCluster(cluster);
        break;
    }
    case Kind::Arrow:
    {
        Arrow* arrow = static_cast<Arrow*>(shape);
        if (!Holds(m_arrows, arrow) && !Holds(m_shapes, arrow))
            return;
        SaveUndoState();
        DetachAndDeleteArrow(arrow);
        break;
    }
    case Kind::Member:
    {
        Cluster* cluster = shape->m_parentCluster;
        if (!cluster || !Holds(m_clusters, cluster) || !Holds(cluster->m_shapes, shape))
            return;
        SaveUndoState();
        const MomentHold oneStep(*this);
        cluster->DeleteShapes(shape);
        FitClusterToMembers(cluster);
        break;
    }
    case Kind::Plain:
        if (!Holds(m_shapes, shape))
            return;
        SaveUndoState();
        DeletePlainElement(*this, shape);
        break;
    }
    Refresh();
    m_isModified = true;
}

void VelunarCanvas::SetShapeColour(const wxColour& colour)
{
    m_shapeFillColor = colour;
    for (Shape* shape : m_selection)
        if (shape)
            shape->m_fillColor = colour;
    if (!m_selection.empty())
        m_isModified = true;
    Refresh();
}

void VelunarCanvas::SetTextColour(const wxColour& colour)
{
    m_textColor = colour;
    for (Shape* shape : m_selection)
        if (shape)
            shape->m_textColor = colour;
    if (!m_selection.empty())
        m_isModified = true;
    Refresh();
}

void VelunarCanvas::ApplyColourToAll(const wxColour& colour)
{
    SaveUndoState();
    for (Shape* shape : m_shapes)
        if (shape)
            shape->m_fillColor = colour;
    for (Cluster* cluster : m_clusters)
    {
        if (!cluster)
            continue;
        for (Shape* member : cluster->m_shapes)
            if (member)
                member->m_fillColor = colour;
    }
    MarkAllChanged();
    m_isModified = true;
}

void VelunarCanvas::ApplyFontSizeToAll(int size)
{
    SaveUndoState();
    for (Shape* shape : m_shapes)
        if (shape && !IsTitle(shape))
            shape->m_fontSize = size;
    for (Cluster* cluster : m_clusters)
    {
        if (!cluster)
            continue;
        for (Shape* member : cluster->m_shapes)
            if (member)
                member->m_fontSize = size;
    }
    MarkAllChanged();
    m_isModified = true;
}

void VelunarCanvas::EditProperties()
{
    if (m_selection.empty() || !m_selection.front())
        return;
    Shape* shape = m_selection.front();

    // Gone when the command ends: a dialog left among the canvas's children would be walked by every later
    // look for a note window.
    PropertyDlg dialog(this, shape);
    if (dialog.ShowModal() != wxID_OK)
        return;
    // The element may have gone while the dialog was up; a deleted element is never selected.
    if (m_selection.empty() || m_selection.front() != shape)
        return;

    SaveUndoState();
    // Applying to all would store a moment of the element already changed.
    const MomentHold oneStep(*this);
    shape->m_fillColor = dialog.m_fillColor;
    shape->m_textColor = dialog.m_textColor;
    shape->m_text = dialog.m_text;
    // The Link field edits whichever link it showed; the dialog hands back both, the other one unchanged.
    shape->m_fileName = dialog.m_fileName;
    shape->m_url = dialog.m_url;
    shape->m_note = dialog.m_note;
    const int fontSize = dialog.m_fontSizeCtrl ? DialogLayout::ReadText(*dialog.m_fontSizeCtrl) : 0;
    shape->m_fontSize = fontSize;
    shape->m_numberFontSize =
        dialog.m_numberFontSizeCtrl ? DialogLayout::ReadText(*dialog.m_numberFontSizeCtrl) : 0;
    if (dialog.m_applyColourToAll && dialog.m_applyColourToAll->IsChecked())
        ApplyColourToAll(dialog.m_fillColor);
    if (dialog.m_applyFontSizeToAll && dialog.m_applyFontSizeToAll->IsChecked())
        ApplyFontSizeToAll(fontSize);
    Refresh();
    m_isModified = true;
}

wxMenu* VelunarCanvas::CreateShapeMenu()
{
    wxMenu* menu = new wxMenu;
    menu->Append(wxID_COPY, "Copy");
    menu->Append(wxID_CUT, "Cut");
    menu->Append(ID_DELETE, "Delete");
    menu->AppendSeparator();
    menu->Append(ID_LINK, "Add a link");
    menu->Append(ID_BREAKLINK, "Break a link");
    menu->Append(ID_ADDNOTE, "Add a note");
    menu->Append(ID_ERASENOTE, "Erase a note");
    menu->AppendSeparator();
    menu->Append(ID_PROPERTIES, "Edit properties...");
    return menu;
}

wxMenu* VelunarCanvas::CreateCanvasMenu()
{
    wxMenu* menu = new wxMenu;
    menu->Append(wxID_PASTE, "Paste");
    menu->AppendSeparator();
    return menu;
}

void VelunarCanvas::ShowShapeMenu(Shape* shape, const wxPoint& pt)
{
    // Select(null) would select every element.
    if (shape)
        Select(shape);
    const std::unique_ptr<wxMenu> menu(CreateShapeMenu());
    // Modal: a chosen item reaches the main window's command dispatch before this returns.
    PopupMenu(menu.get(), pt);
    SetTool(ID_SELECTION);
}

void VelunarCanvas::ShowCanvasMenu(wxMouseEvent& event)
{
    const std::unique_ptr<wxMenu> menu(CreateCanvasMenu());
    PopupMenu(menu.get(), event.GetPosition());
    SetTool(ID_SELECTION);
}

void VelunarCanvas::PaintFillColour()
{
    if (m_selection.empty())
    {
        SetTool(ID_SHAPECOLOUR);
    }
    else
    {
        SaveUndoState();
        for (Shape* shape : m_selection)
            if (shape)
                shape->m_fillColor = m_shapeFillColor;
        m_isModified = true;
    }
    Refresh();
}

void VelunarCanvas::PaintTextColour()
{
    if (m_selection.empty())
    {
        SetTool(ID_TEXTCOLOUR);
    }
    else
    {
        SaveUndoState();
        for (Shape* shape : m_selection)
            if (shape)
                shape->m_textColor = m_textColor;
        m_isModified = true;
    }
    Refresh();
}
