// A free line between two points, with an optional label.
#pragma once

#include "shapes/Shape.h"

class Line : public Shape
{
public:
    Line(const wxPoint& start, const wxPoint& end, VelunarCanvas* canvas);
    Line(const Line& other) = default;
    ~Line() override;

    Shape* Clone() const override;
    // A line has no bounds of its own: it takes no part in fitting or in the search for free room.
    wxRect* GetBoundingRect() override;
    wxRegion GetRegion() const override;
    void SaveXml(wxXmlNode* node) override;
    // The model loader reads lines itself.
    void LoadXml(wxXmlNode* node) override;
    void CalcTextRect() override;
    bool HitTest(const wxPoint& pt) const override;
    void Draw(wxDC& dc, wxGraphicsContext* gc) override;
    void DrawPlain(wxDC& dc) override;
    // Moves the two ends only: the fixed rectangle stays and attached arrows are not re-routed.
    void MoveBy(const wxPoint& offset) override;
    ReachBox OutlineReach() const override;
    ReachBox TextReach(const TextBounds& text) const override;
    int TextPointSize() const override;

    void SetLineWidth(int width);

    // The areas that start dragging one end; they grow with the pen width.
    bool HitTestStart(const wxPoint& pt) const;
    bool HitTestEnd(const wxPoint& pt) const;
    // The fixed 12 x 12 areas used for hover hints.
    bool IsOverStart(const wxPoint& pt) const;
    bool IsOverEnd(const wxPoint& pt) const;

    // The label, 20 px above the middle of the line: on screen and in print.
    void DrawLineText(wxGraphicsContext* gc);
    void DrawLineText(wxDC& dc);

    // Half the side of the end-handle area accepted by HitTestStart and HitTestEnd; also the drawn handle's
    // side.
    long long HandleSize() const;

    wxPoint m_start;
    wxPoint m_end;
    int m_lineWidth = 2;
};
