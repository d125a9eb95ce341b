// The five kinds of shape as the dialogs (and the ribbon's shape buttons) show them: one 32 x 32 picture per
// kind, and a row of columns, each a kind's picture over the control that stands for that kind.
#pragma once

#include <wx/bitmap.h>

#include <array>
#include <functional>

class wxFlexGridSizer;
class wxWindow;

class ShapeKindGrid
{
public:
    static constexpr int KindCount = 5;

    // The XPM data of a kind's picture, by ShapeChoice (1 hexagon .. 5 circle); null for any other code.
    static const char* const* PictureData(int choice);
    // The kind's picture, decoded from its XPM data (no image handler needed); not valid for an unknown code.
    static wxBitmap Picture(int choice);

    // Builds the five columns in ShapeChoice order, each the kind's picture over the control that
    // makeControl creates for it (called once per kind, in that order, after the kind's picture is made, so
    // that the controls follow one another in tab order). Returns the grid, whose columns all grow; the
    // controls are returned in order through controls.
    static wxFlexGridSizer* Build(wxWindow* parent, const std::function<wxWindow*(int choice)>& makeControl,
                                  std::array<wxWindow*, KindCount>& controls);
};
