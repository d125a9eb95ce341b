// A hexagon of radius 100 with its point (style 0) or a flat side (style 1) at the top; its outline, region
// and crossings follow its six vertices.
#pragma once

#include "shapes/Shape.h"

enum HexStyle
{
    HEX_POINTY = 0,
    HEX_FLAT = 1,
};

class Hex : public Shape
{
public:
    Hex(const wxPoint& center, int style, VelunarCanvas* canvas);
    Hex(const Hex& other) = default;
    ~Hex() override;

    Shape* Clone() const override;
    wxRect* GetBoundingRect() override;
    bool AdjustSize(int length) override;
    wxRegion GetRegion() const override;
    bool HitTest(const wxPoint& pt) const override;
    wxPoint GetCenter() const override;
    int GetRadius() const override;
    void SaveXml(wxXmlNode* node) override;
    void LoadXml(wxXmlNode* node) override;
    void CalcTextRect() override;
    bool FindIntersection(const Segment& segment, wxPoint& pt) const override;
    void Draw(wxDC& dc, wxGraphicsContext* gc) override;
    void DrawPlain(wxDC& dc) override;
    void MoveBy(const wxPoint& offset) override;
    ReachBox OutlineReach() const override;
    void Init() override;

    // The six vertices in drawing order, model coordinates.
    std::vector<wxPoint> m_points;
};
