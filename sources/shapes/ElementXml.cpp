// Every element kind's attributes in the model file: SaveXml writes them in a fixed order, LoadXml reads them
// back. The forms and bounds of the values live in ModelXml.
#include "shapes/Arrow.h"
#include "shapes/ElementClass.h"
#include "shapes/Circle.h"
#include "shapes/Cluster.h"
#include "shapes/Hex.h"
#include "shapes/IntMath.h"
#include "shapes/Line.h"
#include "shapes/ModelXml.h"
#include "shapes/Shape.h"
#include "shapes/Title.h"

#include <wx/xml/xml.h>

#include <algorithm>
#include <cstdint>
#include <limits>

using namespace ModelXml;

namespace
{

int CentreCoordinate(int origin, int size)
{
    return SaturateToInt(std::int64_t(origin) + size / 2);
}

// The centre an arrow stores for one of its ends, the one the reader finds the element by again. A line keeps
// the rectangle it was made with wherever it is moved or reshaped, and the reader makes that rectangle anew
// around the line's start: for a line the stored centre is its start.
wxPoint StoredCentre(const Shape& end)
{
    if (const Line* line = AsLine(&end))
        return line->m_start;
    return wxPoint(CentreCoordinate(end.m_rect.x, end.m_rect.width),
                   CentreCoordinate(end.m_rect.y, end.m_rect.height));
}

// The hexagon's vertices around its centre, as the constructor lays them out for the style.
void RebuildHexVertices(Hex& hex)
{
    const wxPoint centre(CentreCoordinate(hex.m_rect.x, hex.m_rect.width),
                         CentreCoordinate(hex.m_rect.y, hex.m_rect.height));
    const Hex fresh(centre, hex.m_style == HEX_FLAT ? HEX_FLAT : HEX_POINTY, nullptr);
    hex.m_points = fresh.m_points;
}

// A member node of a cluster turned into the element of its kind; null for kinds that cannot be members.
Shape* NewMember(const wxXmlNode* node, VelunarCanvas* canvas)
{
    const wxString kind = ReadText(node, kAttrObjName);
    const wxPoint origin(0, 0);
    if (kind == kKindHex)
        return new Hex(origin, HEX_POINTY, canvas);
    if (kind == kKindFlatHex)
        return new Hex(origin, HEX_FLAT, canvas);
    if (kind == kKindCircle)
        return new Circle(origin, canvas);
    // Arrows and clusters live only in the canvas's own lists: as members they would have two owners.
    if (kind == kKindArrow || kind == kKindCluster)
        return nullptr;
    return new Shape(origin, 0, nullptr);
}

} // namespace

Line* ModelXml::NewLineFromXml(const wxXmlNode* node, VelunarCanvas* canvas)
{
    const wxPoint start(ReadCoordinate(node, kAttrStartX, 0), ReadCoordinate(node, kAttrStartY, 0));
    const wxPoint end(ReadCoordinate(node, kAttrEndX, 0), ReadCoordinate(node, kAttrEndY, 0));
    Line* line = new Line(start, end, canvas);
    line->m_text = ReadText(node, kAttrText);
    // A line is drawn in its colour alone: without one it takes the default instead of vanishing.
    if (!ReadText(node, kAttrFillColor).empty())
        ReadColourOrKeep(node, kAttrFillColor, line->m_fillColor);
    else
        ParseColour(kDefaultLineColour, line->m_fillColor);
    line->SetLineWidth(ReadCoordinate(node, kAttrLineWidth, kDefaultLineWidth));
    return line;
}

void Shape::SaveXml(wxXmlNode* node)
{
    wxCHECK_RET(node, "no node to save into");
    AddText(node, kAttrObjName, m_objName);
    AddInt(node, kAttrStyle, m_style);
    AddInt(node, kAttrX, m_rect.x);
    AddInt(node, kAttrY, m_rect.y);
    AddInt(node, kAttrWidth, m_rect.width);
    AddInt(node, kAttrHeight, m_rect.height);
    AddText(node, kAttrText, m_text);
    AddText(node, kAttrNote, m_note);
    AddColour(node, kAttrPenColor, m_penColor);
    AddColour(node, kAttrFillColor, m_fillColor);
    AddColour(node, kAttrTextColor, m_textColor);
    AddInt(node, kAttrPenWidth, m_penWidth);
    AddFlag(node, kAttrIsClustered, m_isClustered);
    AddFlag(node, kAttrIsVisible, m_isVisible);
    AddText(node, kAttrFileName, m_fileName);
    AddText(node, kAttrUrl, m_url);
    AddInt(node, kAttrFontSize, m_fontSize);
    AddInt(node, kAttrNumberFontSize, m_numberFontSize);
    AddInt(node, kAttrNumber, m_number);
}

void Shape::LoadXml(wxXmlNode* node)
{
    wxCHECK_RET(node, "no node to load from");
    m_objName = ReadText(node, kAttrObjName);
    m_style = ReadInt(node, kAttrStyle, 0);
    // Field by field and not normalised: the stored rectangle is the element's own.
    m_rect.x = ReadCoordinate(node, kAttrX, 0);
    m_rect.y = ReadCoordinate(node, kAttrY, 0);
    m_rect.width = ReadCoordinate(node, kAttrWidth, 0);
    m_rect.height = ReadCoordinate(node, kAttrHeight, 0);
    m_text = ReadText(node, kAttrText);
    m_note = ReadText(node, kAttrNote);
    m_penColor = ReadColourOrUnset(node, kAttrPenColor);
    // An unreadable fill or text colour would leave the element without fill or with invisible text; an
    // empty one is the unset colour that an element without a fill is saved with.
    ReadColourOrKeep(node, kAttrFillColor, m_fillColor);
    ReadColourOrKeep(node, kAttrTextColor, m_textColor);
    m_penWidth = ReadCoordinate(node, kAttrPenWidth, 0);
    m_isClustered = ReadFlag(node, kAttrIsClustered, false);
    m_isVisible = ReadFlag(node, kAttrIsVisible, false);
    m_fileName = ReadText(node, kAttrFileName);
    m_url = ReadText(node, kAttrUrl);
    // Stored as read (0 included); a font is made with a clamped size when drawn.
    m_fontSize = ReadInt(node, kAttrFontSize, kDefaultFontSize);
    m_numberFontSize = ReadInt(node, kAttrNumberFontSize, kDefaultFontSize);
    m_number = ReadInt(node, kAttrNumber, 0);
}

void Title::SaveXml(wxXmlNode* node)
{
    Shape::SaveXml(node);
}

void Title::LoadXml(wxXmlNode* node)
{
    Shape::LoadXml(node);
}

void Hex::SaveXml(wxXmlNode* node)
{
    wxCHECK_RET(node, "no node to save into");
    Shape::SaveXml(node);
    wxXmlNode* last = nullptr;
    for (const wxPoint& p : m_points)
    {
        auto* point = new wxXmlNode(wxXML_ELEMENT_NODE, kPointElement);
        point->AddAttribute(kAttrX, FormatVertexCoordinate(p.x));
        point->AddAttribute(kAttrY, FormatVertexCoordinate(p.y));
        AppendChild(node, point, last);
    }
}

void Hex::LoadXml(wxXmlNode* node)
{
    wxCHECK_RET(node, "no node to load from");
    Shape::LoadXml(node);
    m_points.clear();
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE || child->GetName() != kPointElement)
            continue;
        m_points.emplace_back(ReadTruncatedCoordinate(child, kAttrX, 0),
                              ReadTruncatedCoordinate(child, kAttrY, 0));
        // Every hexagon operation walks exactly six vertices; more than that is a damaged node anyway.
        if (m_points.size() > 6)
            break;
    }
    if (m_points.size() != 6)
        RebuildHexVertices(*this);
}

void Line::SaveXml(wxXmlNode* node)
{
    wxCHECK_RET(node, "no node to save into");
    AddText(node, kAttrObjName, m_objName);
    AddInt(node, kAttrStyle, m_style);
    AddInt(node, kAttrStartX, m_start.x);
    AddInt(node, kAttrStartY, m_start.y);
    AddInt(node, kAttrEndX, m_end.x);
    AddInt(node, kAttrEndY, m_end.y);
    AddInt(node, kAttrLineWidth, m_lineWidth);
    AddLineColour(node, kAttrFillColor, m_fillColor);
    AddText(node, kAttrText, m_text);
}

void Line::LoadXml(wxXmlNode*) {}

void Arrow::SaveXml(wxXmlNode* node)
{
    wxCHECK_RET(node, "no node to save into");
    // Left empty, the node carries no kind name and the loader passes it over instead of attaching the arrow
    // to whatever lies at (0, 0).
    wxCHECK_RET(m_from && m_to, "an arrow is saved only with both ends");
    AddText(node, kAttrObjName, m_objName);
    AddInt(node, kAttrStyle, m_arrowStyle);
    const wxPoint head = StoredCentre(*m_to);
    const wxPoint tail = StoredCentre(*m_from);
    AddInt(node, kAttrHeadX, head.x);
    AddInt(node, kAttrHeadY, head.y);
    AddInt(node, kAttrTailX, tail.x);
    AddInt(node, kAttrTailY, tail.y);
    AddText(node, kAttrText, m_text);
}

void Arrow::LoadXml(wxXmlNode*) {}

void Cluster::SaveXml(wxXmlNode* node)
{
    wxCHECK_RET(node, "no node to save into");
    Shape::SaveXml(node);
    AddFlag(node, kAttrIsExpanded, m_isExpanded);
    wxXmlNode* last = nullptr;
    for (Shape* member : m_shapes)
    {
        if (!member)
            continue;
        auto* child = new wxXmlNode(wxXML_ELEMENT_NODE, kShapeElement);
        member->SaveXml(child);
        AppendChild(node, child, last);
    }
}

void Cluster::LoadXml(wxXmlNode* node)
{
    wxCHECK_RET(node, "no node to load from");
    Shape::LoadXml(node);
    m_isExpanded = ReadFlag(node, kAttrIsExpanded, false);
    if (!m_canvas)
        return;
    for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE || child->GetName() != kShapeElement)
            continue;
        Shape* member = nullptr;
        if (ReadText(child, kAttrObjName) == kKindLine)
        {
            // A line keeps its own attributes; it has no visibility of its own in the file.
            member = NewLineFromXml(child, m_canvas);
            member->m_isVisible = m_isExpanded;
        }
        else
        {
            member = NewMember(child, m_canvas);
            if (!member)
                continue;
            member->m_canvas = m_canvas;
            member->LoadXml(child);
        }
        member->m_canvas = m_canvas;
        member->m_isClustered = true;
        member->m_parentCluster = this;
        m_shapes.push_back(member);
    }
}
