// Models of every element kind for the model-file tests, and a description of a model that two models can be
// compared by.
#pragma once

#include "shapes/Arrow.h"
#include "shapes/Circle.h"
#include "shapes/Cluster.h"
#include "shapes/Hex.h"
#include "shapes/Line.h"
#include "shapes/Shape.h"
#include "shapes/Title.h"
#include "canvas/VelunarCanvas.h"

#include <wx/ffile.h>
#include <wx/string.h>

#include <string>
#include <vector>

namespace model_fixtures
{

// A new free-standing shape of the kind that index picks in turn: rectangle, rounded rectangle, pointy
// hexagon, flat hexagon, circle.
inline Shape* MakeShapeOfKind(int index, const wxPoint& centre, VelunarCanvas* canvas)
{
    // Picks the kind from index modulo 5, so index 7 gives 2, a pointy hexagon, and 10 starts
    // again at a rectangle; a negative index such as -1 gives -1 and falls to the default, a
    // circle.
    switch (index % 5)
    {
    case 0:
        return new Shape(centre, 0, canvas);
    case 1:
        return new Shape(centre, 2, canvas);
    case 2:
        return new Hex(centre, HEX_POINTY, canvas);
    case 3:
        return new Hex(centre, HEX_FLAT, canvas);
    default:
        return new Circle(centre, canvas);
    }
}

// Appends the shape to the canvas's top-level list with the given number but leaves m_lastNumber
// alone, so the caller must keep that counter in step, as BuildEveryKind does at its end.
inline Shape* AddFree(VelunarCanvas* canvas, Shape* shape, int number)
{
    shape->m_number = number;
    canvas->m_shapes.push_back(shape);
    return shape;
}

// The arrow is given its canvas by hand and added to m_arrows; the label may be empty, as for the
// arrow to the line below.
inline Arrow* Join(VelunarCanvas* canvas, Shape* from, Shape* to, int style, const wxString& text)
{
    Arrow* arrow = new Arrow(from, to, style);
    arrow->m_text = text;
    arrow->m_canvas = canvas;
    canvas->m_arrows.push_back(arrow);
    return arrow;
}

inline Cluster* MakeCluster(VelunarCanvas* canvas, int style, const wxRect& rect,
                            const std::vector<Shape*>& members)
{
    // Init runs before SetRect and the members are added only after the rectangle is set, so each
    // AddShape sees the cluster's final bounds.
    Cluster* cluster = new Cluster(rect.GetPosition(), style, canvas);
    cluster->Init();
    cluster->SetRect(rect.x, rect.y, rect.width, rect.height);
    for (Shape* member : members)
        cluster->AddShape(member);
    canvas->m_clusters.push_back(cluster);
    return cluster;
}

// Every kind of element with texts that need escaping, lines, arrows of the three drawn styles with labels,
// an expanded and a collapsed cluster, an arrow between two members of one cluster and one to a member of the
// collapsed cluster.
inline void BuildEveryKind(VelunarCanvas* canvas)
{
    // The texts carry &, <, >, double quotes, a tab, a newline and a carriage return, so that
    // writing and reading a model must escape and restore each of them.
    Shape* rect = AddFree(canvas, new Shape(wxPoint(200, 150), 0, canvas), 1);
    rect->m_text = "a & b < c > d \"q\"\tTab\nLine2\rCR";
    rect->m_note = wxString::FromUTF8("note with é, 漢字 and \"quotes\"");
    rect->m_url = "https://example.org/?a=1&b=2";
    rect->m_fileName = "/tmp/some file.vlm";
    rect->m_penColor = wxColour(1, 2, 3);
    Shape* rounded = AddFree(canvas, new Shape(wxPoint(500, 150), 2, canvas), 2);
    rounded->m_text = "rounded";
    rounded->m_fillColor = wxColour(250, 128, 114);
    rounded->m_fontSize = 20;
    Shape* hex = AddFree(canvas, new Hex(wxPoint(800, 150), HEX_POINTY, canvas), 3);
    hex->m_text = "pointy";
    Shape* flat = AddFree(canvas, new Hex(wxPoint(1100, 150), HEX_FLAT, canvas), 4);
    flat->m_text = "flat";
    flat->m_textColor = *wxRED;
    Shape* circle = AddFree(canvas, new Circle(wxPoint(200, 450), canvas), 5);
    circle->m_text = "circle";
    circle->m_numberFontSize = 9;
    // The title and the line are numbered 0, apart from the numbered shapes 1 to 10.
    Shape* title = AddFree(canvas, new Title("A title", wxPoint(500, 450), canvas), 0);
    Line* line = new Line(wxPoint(700, 400), wxPoint(900, 500), canvas);
    line->SetLineWidth(5);
    line->m_fillColor = wxColour(10, 20, 30);
    line->m_text = "line label";
    AddFree(canvas, line, 0);

    // These three hexagon and rounded members are first added as free shapes and then handed to
    // the open cluster below.
    Shape* m1 = AddFree(canvas, new Hex(wxPoint(300, 800), HEX_POINTY, canvas), 6);
    Shape* m2 = AddFree(canvas, new Hex(wxPoint(600, 800), HEX_POINTY, canvas), 7);
    Shape* m3 = AddFree(canvas, new Shape(wxPoint(900, 800), 2, canvas), 8);
    m1->m_text = "member one";
    m3->m_text = "rounded member";
    Cluster* open = MakeCluster(canvas, CLUSTER_ROUNDEDRECT, wxRect(150, 640, 920, 330), {m1, m2, m3});
    open->m_text = "Open cluster";

    Shape* m4 = AddFree(canvas, new Circle(wxPoint(1300, 800), canvas), 9);
    Shape* m5 = AddFree(canvas, new Shape(wxPoint(1700, 800), 0, canvas), 10);
    Cluster* closed = MakeCluster(canvas, CLUSTER_ELLIPSE, wxRect(1150, 650, 660, 300), {m4, m5});
    closed->m_text = "Closed cluster";
    // The collapsed cluster takes number 11, the highest here, which is why m_lastNumber is set to
    // 11 at the end; AddRectangle in the main-window fixture would then number its next shape 12.
    closed->m_number = 11;
    closed->Collapse();

    Join(canvas, rect, rounded, ARROW_STRAIGHT, "straight & <label>");
    Join(canvas, rounded, hex, ARROW_STAIRS, "stairs");
    Join(canvas, flat, circle, ARROW_CURVE, "curved \"q\"");
    Join(canvas, circle, open, ARROW_STRAIGHT, "to the cluster");
    Join(canvas, m1, m2, ARROW_STRAIGHT, "inside");
    // This arrow ends at m5, a member of the cluster collapsed above, so a file must keep an arrow
    // whose end is hidden.
    Join(canvas, title, m5, ARROW_STAIRS, "to a hidden member");
    Join(canvas, rect, line, ARROW_STRAIGHT, "");
    canvas->m_lastNumber = 11;
}

inline std::string Colour(const wxColour& colour)
{
    // A colour that was never set reads "unset", so it can't be confused with any HTML colour such
    // as "#010203".
    return colour.IsOk() ? std::string(colour.GetAsString(wxC2S_HTML_SYNTAX).utf8_str()) : "unset";
}

inline std::string KindOf(const Shape* shape)
{
    // The first cast that succeeds names the kind, so a class that derives from more than one of
    // these reports the one tested earliest.
    if (dynamic_cast<const Cluster*>(shape))
        return "Cluster";
    if (dynamic_cast<const Line*>(shape))
        return "Line";
    if (dynamic_cast<const Hex*>(shape))
        return "Hex";
    if (dynamic_cast<const Circle*>(shape))
        return "Circle";
    if (dynamic_cast<const Title*>(shape))
        return "Title";
    if (dynamic_cast<const Arrow*>(shape))
        return "Arrow";
    return "Shape";
}

// What the file keeps of one element (a line keeps only its own attributes).
inline std::string DescribeElement(const Shape* s, const VelunarCanvas* canvas)
{
    std::string d = KindOf(s) + " " + std::string(s->m_objName.utf8_str());
    // The element's own canvas pointer is compared with the canvas it was listed in; a mismatch is
    // flagged so a model that loads without linking elements back shows up in the comparison.
    d += s->m_canvas == canvas ? " on-canvas" : " CANVAS-MISSING";
    // A line returns early with its ends, width, fill colour, label and clustering only; its
    // style, rectangle and other colours take no part in the comparison.
    if (const Line* line = dynamic_cast<const Line*>(s))
    {
        return d +
               wxString::Format(" %d,%d-%d,%d w%d ", line->m_start.x, line->m_start.y, line->m_end.x,
                                line->m_end.y, line->m_lineWidth)
                   .utf8_string() +
               Colour(line->m_fillColor) + " [" + std::string(line->m_text.utf8_str()) + "]" +
               (line->m_isClustered ? " clustered" : " free");
    }
    d += wxString::Format(" style%d %d,%d %dx%d pen%d font%d/%d n%d %s %s", s->m_style, s->m_rect.x,
                          s->m_rect.y, s->m_rect.width, s->m_rect.height, s->m_penWidth, s->m_fontSize,
                          s->m_numberFontSize, s->m_number, s->m_isClustered ? "clustered" : "free",
                          s->m_isVisible ? "visible" : "hidden")
             .utf8_string();
    d += " pen:" + Colour(s->m_penColor) + " fill:" + Colour(s->m_fillColor) +
         " text:" + Colour(s->m_textColor);
    d += " [" + std::string(s->m_text.utf8_str()) + "] note[" + std::string(s->m_note.utf8_str()) +
         "] file[" + std::string(s->m_fileName.utf8_str()) + "] url[" + std::string(s->m_url.utf8_str()) +
         "]";
    // A hexagon also lists its computed corner points, so a change in how the corners are derived
    // from the rectangle shows up.
    if (const Hex* hex = dynamic_cast<const Hex*>(s))
        for (const wxPoint& p : hex->m_points)
            d += wxString::Format(" (%d,%d)", p.x, p.y).utf8_string();
    if (const Cluster* cluster = dynamic_cast<const Cluster*>(s))
        d += cluster->m_isExpanded ? " expanded" : " collapsed";
    return d;
}

// Where an arrow's end lives in the canvas: "shape 3", "cluster 1", "cluster 0 member 2".
inline std::string Locate(const VelunarCanvas& canvas, const Shape* end)
{
    // Top-level shapes are searched before clusters and their members, so a pointer held in both
    // places reads as "shape i"; a pointer found nowhere reads "elsewhere", and a null one reads
    // "none".
    for (size_t i = 0; i < canvas.m_shapes.size(); ++i)
        if (canvas.m_shapes[i] == end)
            return "shape " + std::to_string(i);
    for (size_t i = 0; i < canvas.m_clusters.size(); ++i)
    {
        if (canvas.m_clusters[i] == end)
            return "cluster " + std::to_string(i);
        const auto& members = canvas.m_clusters[i]->m_shapes;
        for (size_t j = 0; j < members.size(); ++j)
            if (members[j] == end)
                return "cluster " + std::to_string(i) + " member " + std::to_string(j);
    }
    return end ? "elsewhere" : "none";
}

// The whole model as the file keeps it, one entry per element, members after their cluster, arrows by the
// places of their ends.
inline std::vector<std::string> Describe(const VelunarCanvas& canvas)
{
    // Each cluster comes with its members indented under it, then the top-level shapes, then the
    // arrows; a member whose parent pointer is not that cluster is flagged WRONG-PARENT.
    std::vector<std::string> out;
    for (const Cluster* cluster : canvas.m_clusters)
    {
        out.push_back(DescribeElement(cluster, &canvas));
        for (const Shape* member : cluster->m_shapes)
        {
            out.push_back("  member " + DescribeElement(member, &canvas) +
                          (member->m_parentCluster == cluster ? "" : " WRONG-PARENT"));
        }
    }
    for (const Shape* shape : canvas.m_shapes)
        out.push_back(DescribeElement(shape, &canvas));
    for (const Arrow* arrow : canvas.m_arrows)
    {
        // Arrow ends are written as places in the lists, for example "shape 0 -> cluster 1 member
        // 1", not as pointers, so two models built or loaded apart compare equal.
        out.push_back(
            wxString::Format("Arrow style%d [%s] ", arrow->m_arrowStyle, arrow->m_text).utf8_string() +
            Locate(canvas, arrow->m_from) + " -> " + Locate(canvas, arrow->m_to) +
            (arrow->m_canvas == &canvas ? "" : " CANVAS-MISSING"));
    }
    return out;
}

inline std::string ReadBytes(const wxString& path)
{
    // A file that can't be opened gives an empty string, the same as an empty file; otherwise
    // reading goes on in 64 KiB chunks until Read returns 0.
    wxFFile file(path, "rb");
    std::string bytes;
    if (!file.IsOpened())
        return bytes;
    char buffer[65536];
    size_t got = 0;
    while ((got = file.Read(buffer, sizeof buffer)) > 0)
        bytes.append(buffer, got);
    return bytes;
}

inline bool WriteBytes(const wxString& path, const std::string& bytes)
{
    wxFFile file(path, "wb");
    // The short-circuit order gives true only when the file opened, every byte was written and
    // closing succeeded; a failed open skips both the write and the close.
    return file.IsOpened() && file.Write(bytes.data(), bytes.size()) == bytes.size() && file.Close();
}

} // namespace model_fixtures
