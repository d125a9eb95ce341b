// A titled group of shapes that owns its members and can be collapsed and expanded.
#pragma once

#include "Shape.h"

// Cluster styles start at 2 and go to Shape as its style.
enum ClusterStyle
{
    CLUSTER_ROUNDEDRECT = 2,
    CLUSTER_RECTANGLE = 3,
    CLUSTER_ELLIPSE = 4,
};

class Cluster : public Shape
{
public:
    Cluster(const wxPoint& pos, int style, VelunarCanvas* canvas);
    // Carries the base and m_isExpanded over but leaves the member list empty.
    Cluster(const Cluster& other);
    ~Cluster() override;

    Shape* Clone() const override;
    wxRegion GetRegion() const override;
    void SaveXml(wxXmlNode* node) override;
    void LoadXml(wxXmlNode* node) override;
    void CalcTextRect() override;
    void Draw(wxDC& dc, wxGraphicsContext* gc) override;
    void DrawPlain(wxDC& dc) override;
    void DrawText(wxDC& dc) override;
    void DrawTextPlain(wxDC& dc) override;
    void MoveBy(const wxPoint& offset) override;
    void Init() override;

    void AddShape(Shape* shape);
    void RemoveShape(Shape* shape);
    Shape* FindMemberAt(const wxPoint& pt);
    void DeleteShapes();
    void ReleaseShapes(Shape* shape);
    void Expand();
    void Collapse();

    // Owned members: each is deleted with the cluster, so a shape put here must not be deleted
    // elsewhere or added twice.
    std::vector<Shape*> m_shapes;
    // New clusters start expanded.
    bool m_isExpanded = true;
};
