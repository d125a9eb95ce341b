// A titled group of shapes that owns its members and can be collapsed and expanded.
#pragma once

#include "shapes/ClusterStyle.h"
#include "shapes/Shape.h"

class Cluster : public Shape
{
public:
    // The creator calls Init afterwards to give the cluster its defaults.
    Cluster(const wxPoint& pos, int style, VelunarCanvas* canvas);
    // Deep: the members are cloned and belong to the copy; neither the copy nor its members carry arrows.
    Cluster(const Cluster& other);
    ~Cluster() override;

    Shape* Clone() const override;
    wxRegion GetRegion() const override;
    bool HitTest(const wxPoint& pt) const override;
    void SaveXml(wxXmlNode* node) override;
    void LoadXml(wxXmlNode* node) override;
    void CalcTextRect() override;
    void Draw(wxDC& dc, wxGraphicsContext* gc) override;
    void DrawPlain(wxDC& dc) override;
    void DrawText(wxDC& dc) override;
    void DrawTextPlain(wxDC& dc) override;
    void MoveBy(const wxPoint& offset) override;
    void Init() override;
    ReachBox OutlineReach() const override;
    ReachBox TextReach(const TextBounds& text) const override;
    ReachBox RoughReachAt(bool counted, double zoom) const override;

    // Takes ownership of a free shape (or of a member of another cluster); the cluster itself, arrows and
    // clusters are refused.
    void AddShape(Shape* shape);
    // Gives up a member without putting it anywhere: the caller does that.
    void RemoveShape(Shape* shape);
    // The member under pt, else the cluster itself, or null when the cluster is not hit.
    Shape* FindMemberAt(const wxPoint& pt);
    // Deletes one member, or every member with null (or with a shape already being destroyed).
    void DeleteShapes(Shape* shape = nullptr);
    // Gives up one member, or with null hands every member back to the canvas's shape list.
    void ReleaseShapes(Shape* shape);
    void Expand();
    void Collapse();

    std::vector<Shape*> m_shapes;
    bool m_isExpanded = true;

private:
    bool IsMember(const Shape* shape) const;
    void DeleteMember(Shape* member);
    void UpdateArrowPaths();
    void UpdateMemberArrowPaths();
    void DrawOutline(wxGraphicsContext* gc) const;
    void DrawOutline(wxDC& dc) const;
    void DrawTitle(wxDC& dc, bool setPointSize);
    // The frame of the cluster's own outline, without its members.
    ReachBox OwnOutlineReach() const;
};
