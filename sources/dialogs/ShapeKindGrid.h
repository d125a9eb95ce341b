// The five kinds of shape as the dialogs show them: a row of columns, each a kind's 32 x 32 picture over the
// control that stands for that kind.
#pragma once

#include <wx/bitmap.h>

#include <array>
#include <functional>

class wxFlexGridSizer;
class wxRadioButton;
class wxWindow;

class ShapeKindGrid
{
public:
    static constexpr int KindCount = 5;
    // One radio button per kind, in ShapeChoice order: hexagon, flat hexagon, rectangle, rounded rectangle,
    // circle.
    using Radios = std::array<wxRadioButton*, KindCount>;

    // The kind's picture, decoded from its XPM data (no image handler needed); not valid for an unknown code.
    static wxBitmap Picture(int choice);

    // Builds the five columns in ShapeChoice order, each the kind's picture over the control that
    // makeControl creates for it (called once per kind, in that order, after the kind's picture is made, so
    // that the controls follow one another in tab order). Returns the grid, whose columns all grow; the
    // controls are returned in order through controls.
    static wxFlexGridSizer* Build(wxWindow* parent, const std::function<wxWindow*(int choice)>& makeControl,
                                  std::array<wxWindow*, KindCount>& controls);

    // The grid with an unlabelled radio button under each picture, the hexagon's switched on. None starts a
    // group, so the five form one group only in a window that has no other radio button.
    static wxFlexGridSizer* BuildRadios(wxWindow* parent, Radios& radios);
    // The kind of the last radio button that is on; current when none is.
    static int ChosenKind(const Radios& radios, int current);
};
