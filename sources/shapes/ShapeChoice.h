// The kinds of shape that can be made from a list of texts, in the order the dialogs offer them.
#pragma once

enum ShapeChoice
{
    CHOICE_HEXAGON = 1,
    CHOICE_FLATHEXAGON = 2,
    CHOICE_RECTANGLE = 3,
    CHOICE_ROUNDEDRECT = 4,
    CHOICE_CIRCLE = 5,
};
