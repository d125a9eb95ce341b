// What an element keeps of its text layout between two drawings, with everything the layout depends on.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <typeinfo>

struct ShapeTextCache
{
    // The text broken into lines on a drawing DC. Line breaks depend on the DC's font and scale and on the
    // kind of DC (screen, memory, printer measure differently), so all of them are part of the key.
    bool wrapValid = false;
    wxString wrapText;
    int wrapWidth = 0;
    double wrapPointSize = 0.0;
    int wrapFamily = 0;
    int wrapStyle = 0;
    int wrapWeight = 0;
    bool wrapUnderlined = false;
    wxString wrapFaceName;
    double wrapUserScaleX = 0.0;
    double wrapUserScaleY = 0.0;
    double wrapLogicalScaleX = 0.0;
    double wrapLogicalScaleY = 0.0;
    double wrapZoom = 0.0;
    const std::type_info* wrapDcType = nullptr;
    wxString wrapped;

    // The measured size of the text at the element's width, for one point size and weight.
    bool measureValid = false;
    wxString measureText;
    int measureWidth = 0;
    int measurePointSize = 0;
    bool measureBold = false;
    wxSize measured;
};
