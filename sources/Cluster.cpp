/*
 * A cluster named "CLUSTER" keeps its members in m_shapes and owns them, so the destructor deletes
 * each one. AddShape appends without checking, and FindMemberAt answers with the cluster itself
 * whenever the point hits it.
 */
#include "Cluster.h"

Cluster::Cluster(const wxPoint& pos, int style, VelunarCanvas* canvas) : Shape(pos, style, canvas)
{
    m_objName = "CLUSTER";
}

// Copies the base and the expanded flag but not m_shapes, so a clone starts with no members and
// never deletes the members of the cluster it came from.
Cluster::Cluster(const Cluster& other) : Shape(other), m_isExpanded(other.m_isExpanded) {}

Cluster::~Cluster()
{
    // Every member is deleted here, so a shape added twice would be deleted twice.
    for (Shape* member : m_shapes)
        delete member;
}

Shape* Cluster::Clone() const
{
    return new Cluster(*this);
}
wxRegion Cluster::GetRegion() const
{
    return wxRegion(m_rect);
}
void Cluster::SaveXml(wxXmlNode*) {}
void Cluster::LoadXml(wxXmlNode*) {}
void Cluster::CalcTextRect() {}
void Cluster::Draw(wxDC&, wxGraphicsContext*) {}
void Cluster::DrawPlain(wxDC&) {}
void Cluster::DrawText(wxDC&) {}
void Cluster::DrawTextPlain(wxDC&) {}
void Cluster::MoveBy(const wxPoint& offset)
{
    Shape::MoveBy(offset);
}
void Cluster::Init() {}
void Cluster::AddShape(Shape* shape)
{
    m_shapes.push_back(shape);
}
void Cluster::RemoveShape(Shape*) {}
Shape* Cluster::FindMemberAt(const wxPoint& pt)
{
    return HitTest(pt) ? this : nullptr;
}
void Cluster::DeleteShapes() {}
void Cluster::ReleaseShapes(Shape*) {}
void Cluster::Expand() {}
void Cluster::Collapse() {}
