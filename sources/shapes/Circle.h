// A circle, 180 pixels across when created: an ellipse inscribed in its rectangle.
#pragma once

#include "shapes/Shape.h"

// Its region, hit test and arrow intersections use a 32-corner polygon inscribed in the rectangle
// grown by one pixel; only drawing uses a true ellipse.
class Circle : public Shape
{
public:
    Circle(const wxPoint& pos, VelunarCanvas* canvas);
    // Copies the arrow list too; Clone empties it on the copy.
    Circle(const Circle& other) = default;
    ~Circle() override;

    Shape* Clone() const override;
    bool AdjustSize(int length) override;
    wxRegion GetRegion() const override;
    bool HitTest(const wxPoint& pt) const override;
    int GetRadius() const override;
    bool FindIntersection(const Segment& segment, wxPoint& pt) const override;
    void Draw(wxDC& dc, wxGraphicsContext* gc) override;
    void DrawPlain(wxDC& dc) override;
    ReachBox OutlineReach() const override;
};
