// A free title: bold text sized to its content, drawn on screen without fill or outline.
#pragma once

#include "shapes/Shape.h"

class Title : public Shape
{
public:
    Title(const wxString& text, const wxPoint& pos, VelunarCanvas* canvas);
    Title(const Title& other) = default;
    ~Title() override;

    Shape* Clone() const override;
    bool AdjustSize(int length) override;
    void SaveXml(wxXmlNode* node) override;
    void LoadXml(wxXmlNode* node) override;
    void CalcTextRect() override;
    void Draw(wxDC& dc, wxGraphicsContext* gc) override;
    void DrawText(wxDC& dc) override;
    void Init() override;
    ReachBox OutlineReach() const override;
    ReachBox TextReach(const TextBounds& text) const override;
    ReachBox RoughReachAt(bool counted, double zoom) const override;

private:
    // The rectangle the title is drawn in: its text as measured at the rectangle's width of before, and a
    // margin. Measuring keeps the measurement, so drawing finds it again.
    wxRect DrawnRect() const;
};
