// Drawing of elements on screen and in print, and the layout of their texts.
#include "Shape.h"

#include "VelunarCanvas.h"

#include <wx/dc.h>
#include <wx/graphics.h>

void Shape::CalcTextRect() {}
void Shape::Draw(wxDC&, wxGraphicsContext*) {}
void Shape::DrawPlain(wxDC&) {}
void Shape::DrawText(wxDC&) {}
void Shape::DrawNumber(wxDC&) {}
void Shape::DrawTextPlain(wxDC&) {}
wxString Shape::WrapText(wxDC&, const wxString& text, int)
{
    return text;
}
void Shape::DrawLinkIcon(wxDC&) {}
void Shape::DrawNoteIcon(wxDC&) {}
wxSize Shape::MeasureText(const wxString&, int)
{
    return wxSize();
}
bool Shape::IsOnLinkIcon(const wxPoint&) const
{
    return false;
}
bool Shape::IsOnNoteIcon(const wxPoint&) const
{
    return false;
}
