// A connector joining a source element to a target element, routed straight, in stairs or curved.
#pragma once

#include "Shape.h"

// The routing styles the constructor accepts into m_arrowStyle, numbered from 1.
enum ArrowStyle
{
    ARROW_STRAIGHT = 1,
    ARROW_STAIRS = 2,
    ARROW_CURVE_CHORD = 3,
    ARROW_CURVE = 4,
};

// Each direction is its own bit (1 to 32), so m_direction can hold a horizontal or vertical sense
// together with a side, e.g. DIR_LEFT | DIR_HORIZONTAL = 17.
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

    void UpdatePath();
    void ComputeEndPoints();
    void ComputeStairsRoute();
    wxPoint FindHeadPt() const;
    wxPoint FindTailPt() const;
    void UpdateHidden();

    void ClassifyDirection();
    wxPoint QuadControlPoint(int offset) const;
    PointD QuadControlPointF(double offset) const;
    static double PointToSegmentDistance(const PointD& p, const PointD& a, const PointD& b);

    wxPoint m_tailPt;
    wxPoint m_headPt;
    wxPoint m_routePts[4];
    int m_direction = 0;
    int m_arrowStyle = ARROW_STRAIGHT;
    // The joined shapes are held but not owned: the defaulted destructor leaves them alone, so
    // they must outlive the arrow.
    Shape* m_from = nullptr;
    Shape* m_to = nullptr;
    double m_headLength = 10.0;
    double m_headAngle = 0.5235987755982988;
    // While set, GetBoundingRect returns null instead of m_rect.
    bool m_isHidden = false;
};
