// A free title: bold text sized to its content, drawn without an outline.
#pragma once

#include "Shape.h"

class Title : public Shape
{
public:
    Title(const wxPoint& pos, const wxString& text, VelunarCanvas* canvas);
    Title(const Title& other) = default;
    ~Title() override;

    Shape* Clone() const override;
    bool AdjustSize(int length) override;
    void CalcTextRect() override;
    void Draw(wxDC& dc, wxGraphicsContext* gc) override;
    void DrawText(wxDC& dc) override;
    void Init() override;
};
