// A free line between two points, with an optional label.
#pragma once

#include "Shape.h"

// A Shape drawn from two endpoints; ModelXml::NewLineFromXml builds one from a "Shape" node of
// kind "LINE".
class Line : public Shape
{
public:
    Line(const wxPoint& start, const wxPoint& end, VelunarCanvas* canvas);
    // Memberwise copy: both endpoints, the width and the base's canvas pointer are all copied.
    Line(const Line& other) = default;
    ~Line() override;

    Shape* Clone() const override;
    wxRect* GetBoundingRect() override;
    wxRegion GetRegion() const override;
    void SaveXml(wxXmlNode* node) override;
    void LoadXml(wxXmlNode* node) override;
    void CalcTextRect() override;
    bool HitTest(const wxPoint& pt) const override;
    void Draw(wxDC& dc, wxGraphicsContext* gc) override;
    void DrawPlain(wxDC& dc) override;
    void MoveBy(const wxPoint& offset) override;

    void SetLineWidth(int width);
    bool HitTestStart(const wxPoint& pt) const;
    bool HitTestEnd(const wxPoint& pt) const;
    bool IsOverStart(const wxPoint& pt) const;
    bool IsOverEnd(const wxPoint& pt) const;

    wxPoint m_start;
    wxPoint m_end;
    // A line built in code starts at 2, while a loaded line without "lineWidth" gets ModelXml's
    // default of 1.
    int m_lineWidth = 2;
};
