// A connector joining a source element to a target element, routed straight, in stairs or curved.
#pragma once

#include "shapes/Shape.h"

enum ArrowStyle
{
    ARROW_STRAIGHT = 1,
    ARROW_STAIRS = 2,
    ARROW_CURVE_CHORD = 3,
    ARROW_CURVE = 4,
};

enum ArrowDirection
{
    DIR_LEFT = 1,
    DIR_RIGHT = 2,
    DIR_UP = 4,
    DIR_DOWN = 8,
    DIR_HORIZONTAL = 16,
    DIR_VERTICAL = 32,
};

class Arrow : public Shape
{
public:
    Arrow(Shape* from, Shape* to, int style);
    ~Arrow() override;

    wxRect* GetBoundingRect() override;
    void SaveXml(wxXmlNode* node) override;
    void LoadXml(wxXmlNode* node) override;
    void CalcTextRect() override;
    bool HitTest(const wxPoint& pt) const override;
    void Draw(wxDC& dc, wxGraphicsContext* gc) override;
    void DrawPlain(wxDC& dc) override;
    ReachBox OutlineReach() const override;
    ReachBox TextReach(const TextBounds& text) const override;
    int TextPointSize() const override;

    void UpdatePath();
    void ComputeEndPoints();
    void ComputeStairsRoute();
    wxPoint FindHeadPt() const;
    wxPoint FindTailPt() const;
    void UpdateHidden();

    void ClassifyDirection();
    wxPoint QuadControlPoint(int offset) const;
    PointD QuadControlPointF(double offset) const;
    // How far a curved arrow's control point stands off the middle of its chord, on the left of it.
    static constexpr double kCurveOffset = 100.0;
    static double PointToSegmentDistance(const PointD& p, const PointD& a, const PointD& b);

    // Pieces of the drawing: the graphics-context form serves the screen, the device-context form printing.
    void DrawHead(wxGraphicsContext* gc);
    void DrawHead(wxDC& dc);
    void DrawCurvedHead(wxGraphicsContext* gc, const PointD& head, const PointD& direction);
    void DrawCurvedHead(wxDC& dc, const PointD& head, const PointD& direction);
    void DrawTailMarker(wxGraphicsContext* gc);
    void DrawTailMarker(wxDC& dc);
    void DrawStraightLabel(wxGraphicsContext* gc);
    void DrawStraightLabel(wxDC& dc);
    void DrawStairsLabel(wxGraphicsContext* gc);
    void DrawStairsLabel(wxDC& dc);
    void DrawCurvedLabel(wxGraphicsContext* gc);
    void DrawLongCurvedLabel(wxGraphicsContext& gc);
    void DrawCurvedLabel(wxDC& dc);

    // The point at parameter t of the curve from the tail to the head that styles 3 and 4 follow.
    PointD CurvePoint(double t) const;

    wxPoint m_tailPt;
    wxPoint m_headPt;
    wxPoint m_routePts[4];
    int m_direction = 0;
    int m_arrowStyle = ARROW_STRAIGHT;
    Shape* m_from = nullptr;
    Shape* m_to = nullptr;
    double m_headLength = 10.0;
    double m_headAngle = 0.5235987755982988;
    bool m_isHidden = false;

private:
    // Routes a stairs arrow; returns false when the centres lie too close together to route at all.
    bool RouteStairs();

    enum class End
    {
        Head,
        Tail
    };
    // Where one end meets its element's outline, on the way from the element's centre toward the other end
    // (else toward that end's corner of the arrow's rectangle, else the centre); without the element, the
    // point stored for that end, or the corner while it is unset.
    wxPoint FindEndPt(const Shape* element, const wxPoint& otherEnd, const wxPoint& stored, End end) const;
    // The tip of a straight or stairs arrow's open head and the far ends of its two strokes; false when the
    // arrow has no such head or its last leg has no length.
    bool StraightHeadCorners(wxPoint& tip, PointD& c1, PointD& c2) const;
};
