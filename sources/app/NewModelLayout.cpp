#include "app/NewModelLayout.h"

#include "canvas/VelunarCanvas.h"
#include "shapes/Shape.h"
#include "shapes/ShapeChoice.h"

#include <algorithm>
#include <iterator>
#include <tuple>

namespace new_model_layout
{

namespace
{

// One kind's rows: each row lower by rowStep; the odd rows shifted right for the kinds whose rows interlock.
// The hexagons come first and always start at the top; every other kind starts below the kind before it (the
// running cursor).
struct KindRows
{
    int choice;
    bool belowPrevious;
    int firstRowY;
    int rowStep;
    int evenRowX;
    int oddRowX;
    int xStep;
};

constexpr KindRows kKindRows[] = {
    {CHOICE_HEXAGON, false, 100, 160, 100, 190, 180},  {CHOICE_FLATHEXAGON, true, 100, 180, 100, 200, 200},
    {CHOICE_RECTANGLE, true, 110, 147, 110, 110, 190}, {CHOICE_ROUNDEDRECT, true, 110, 147, 110, 110, 190},
    {CHOICE_CIRCLE, true, 100, 160, 100, 192, 185},
};
static_assert(std::size(kKindRows) == std::tuple_size<Counts>::value, "one row description per kind");

constexpr int kMaxRowLength = 10;
constexpr int kGapBelowKind = 50;

void AddOne(VelunarCanvas& canvas, int choice, int x, int y)
{
    switch (choice)
    {
    case CHOICE_HEXAGON:
        canvas.AddHexagon(x, y);
        break;
    case CHOICE_FLATHEXAGON:
        canvas.AddFlatHexagon(x, y);
        break;
    case CHOICE_RECTANGLE:
        canvas.AddShape(x, y, STYLE_RECTANGLE);
        break;
    case CHOICE_ROUNDEDRECT:
        canvas.AddShape(x, y, STYLE_ROUNDEDRECT);
        break;
    case CHOICE_CIRCLE:
        canvas.AddCircle(x, y);
        break;
    default:
        wxFAIL_MSG("unknown kind of shape");
    }
}

// Places count shapes of one kind from the cursor; returns the cursor for the next kind.
int PlaceKind(VelunarCanvas& canvas, const KindRows& rows, int count, int cursor)
{
    if (count < 1)
        return cursor;
    const int rowLength = std::min(count, kMaxRowLength);
    const int top = (rows.belowPrevious ? cursor : 0) + rows.firstRowY;
    for (int index = 0; index < count; ++index)
    {
        const int row = index / rowLength;
        const int x = (row % 2 == 0 ? rows.evenRowX : rows.oddRowX) + (index % rowLength) * rows.xStep;
        AddOne(canvas, rows.choice, x, top + row * rows.rowStep);
    }
    const int lastRow = (count - 1) / rowLength;
    return top + lastRow * rows.rowStep + kGapBelowKind;
}

} // namespace

void Fill(VelunarCanvas& canvas, const Counts& counts)
{
    int cursor = 0;
    for (const KindRows& rows : kKindRows)
        cursor = PlaceKind(canvas, rows, counts[size_t(rows.choice - CHOICE_HEXAGON)], cursor);
}

} // namespace new_model_layout
