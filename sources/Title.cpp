/*
 * A title element: built on a base shape of style 0 at the given point, it takes the text, and its
 * own Init then sets the kind to "TITLE".
 */
#include "Title.h"

Title::Title(const wxPoint& pos, const wxString& text, VelunarCanvas* canvas) : Shape(pos, 0, canvas)
{
    m_text = text;
    Title::Init();
}

Title::~Title() = default;
Shape* Title::Clone() const
{
    return new Title(*this);
}
bool Title::AdjustSize(int)
{
    return true;
}
void Title::CalcTextRect() {}
void Title::Draw(wxDC&, wxGraphicsContext*) {}
void Title::DrawText(wxDC&) {}
void Title::Init()
{
    m_objName = "TITLE";
}
