/*
 * Lays out the shape kinds as a single row of columns, each the kind's picture over a caller-made
 * control. BuildRadios supplies radio buttons as those controls, and ChosenKind maps whichever
 * radio button is on back to a kind code. Kind codes are taken as consecutive values starting at
 * CHOICE_HEXAGON.
 */
#include "dialogs/ShapeKindGrid.h"

#include "pictures/ShapeKindPictures.h"
#include "shapes/ShapeChoice.h"

#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>

wxBitmap ShapeKindGrid::Picture(int choice)
{
    const char* const* data = shape_kind_pictures::XpmOf(choice);
    // A null pointer from XpmOf, for a code with no picture, yields a default-constructed, invalid
    // bitmap.
    return data ? wxBitmap(data) : wxBitmap();
}

wxFlexGridSizer* ShapeKindGrid::Build(wxWindow* parent,
                                      const std::function<wxWindow*(int choice)>& makeControl,
                                      std::array<wxWindow*, KindCount>& controls)
{
    // With KindCount columns and five columns added, the grid fills exactly one row; the gaps are
    // 5 pixels.
    auto* grid = new wxFlexGridSizer(2, KindCount, 5, 5);
    for (int index = 0; index < KindCount; ++index)
    {
        // The kind codes must be consecutive; for example, index 2 gives CHOICE_HEXAGON + 2, the
        // rectangle.
        const int choice = CHOICE_HEXAGON + index;
        auto* column = new wxBoxSizer(wxVERTICAL);
        auto* picture = new wxStaticBitmap(parent, wxID_ANY, Picture(choice), wxDefaultPosition,
                                           wxDefaultSize, 0, "staticBitmap");
        column->Add(picture, 0, wxALIGN_CENTER | wxBOTTOM, 5);
        wxWindow* control = makeControl(choice);
        controls[index] = control;
        // A null control is stored as null, and its column holds only the picture.
        if (control)
            column->Add(control, 0, wxALIGN_CENTER | wxTOP, 5);
        grid->Add(column, 1, wxEXPAND | wxALL, 5);
    }
    for (int column = 0; column < KindCount; ++column)
        grid->AddGrowableCol(column, 0);
    return grid;
}

wxFlexGridSizer* ShapeKindGrid::BuildRadios(wxWindow* parent, Radios& radios)
{
    std::array<wxWindow*, KindCount> controls{};
    wxFlexGridSizer* grid = Build(
        parent,
        [parent](int) -> wxWindow*
        {
            return new wxRadioButton(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                     wxDefaultValidator, "radioButton");
        },
        controls);
    for (std::size_t index = 0; index < radios.size(); ++index)
        radios[index] = static_cast<wxRadioButton*>(controls[index]);
    // The first entry is the hexagon, so that kind is chosen until the user picks another.
    radios[0]->SetValue(true);
    return grid;
}

int ShapeKindGrid::ChosenKind(const Radios& radios, int current)
{
    int chosen = current;
    // Later buttons overwrite earlier ones. For example, if buttons 1 and 3 are both on, the
    // result is CHOICE_HEXAGON + 3; null entries are skipped.
    for (std::size_t index = 0; index < radios.size(); ++index)
        if (radios[index] && radios[index]->GetValue())
            chosen = CHOICE_HEXAGON + int(index);
    return chosen;
}
