// What painting keeps of one element between two paints, with everything each piece depends on: text
// layouts, and the brush and pen of its outline.
#pragma once

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/graphics.h>
#include <wx/string.h>

#include <cstddef>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

// Everything a text measured on a DC depends on besides the text: the DC's font, its scales and its kind
// (screen, memory and printer DCs measure differently).
struct TextDcKey
{
    bool valid = false;
    // The font object itself: held here, it cannot change under us, so the same object means the same font
    // and the description below need not be read again.
    wxFont font;
    double pointSize = 0.0;
    int family = 0;
    int style = 0;
    int weight = 0;
    bool underlined = false;
    bool strikethrough = false;
    wxString faceName;
    double userScaleX = 0.0;
    double userScaleY = 0.0;
    double logicalScaleX = 0.0;
    double logicalScaleY = 0.0;
    const std::type_info* dcType = nullptr;
};

// What a text's shaping on a graphics context depends on besides the text and the font.
struct ShapingKey
{
    bool valid = false;
    double matrix[4] = {0.0, 0.0, 0.0, 0.0};
    unsigned long options = 0;
    unsigned long surfaceOptions = 0;

    bool operator==(const ShapingKey& other) const
    {
        return valid && other.valid && matrix[0] == other.matrix[0] && matrix[1] == other.matrix[1] &&
               matrix[2] == other.matrix[2] && matrix[3] == other.matrix[3] && options == other.options &&
               surfaceOptions == other.surfaceOptions;
    }
};

// A font as selected on a DC: one object shared by every font of the same description, so that elements
// drawn one after another in equal fonts need not select a font each (selecting one makes the DC's graphics
// context build its font again). Made again when the source font object changes.
struct SelectedFont
{
    wxFont source;
    wxFont shared;
};

// A label as the toolkit's centred label drawing lays it out: its lines and their extents.
struct LabelLayout
{
    bool valid = false;
    wxString text;
    TextDcKey key;
    // False when a line is empty: such a label is left to the toolkit, which measures empty lines its own
    // way.
    bool simple = false;
    // Laid out without the toolkit's label drawing, which cannot take the text at the DC's scale.
    bool byHand = false;
    // A long text, laid out by its characters' advances: its lines are kept as spans of the text (first
    // character and length), not as strings.
    bool quick = false;
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    std::vector<wxString> lines;
    std::vector<wxSize> sizes;
    int widest = 0;
    int totalHeight = 0;
    int lineStep = 0; // the toolkit steps every line by the last line's height
    // Each line shaped for drawing (empty until first drawn): drawing a kept shape again shapes nothing.
    std::vector<std::shared_ptr<void>> shaped;
};

struct ShapeTextCache
{
    // The text broken into lines on a drawing DC, for one width and zoom.
    bool wrapValid = false;
    wxString wrapText;
    int wrapWidth = 0;
    double wrapZoom = 0.0;
    TextDcKey wrapKey;
    wxString wrapped;

    // The text broken into lines on the measuring DC. Breaking compares line extents with the width only, so
    // the lines are the same for every width from the widest line that fitted up to, not including, the
    // narrowest one that did not.
    bool measureWrapValid = false;
    wxString measureText;
    int measureFitsFrom = 0;
    int measureOverflowsAt = 0;
    wxString measureWrapped;

    // The measured size of those lines, for one point size and weight.
    bool measureValid = false;
    int measurePointSize = 0;
    bool measureBold = false;
    wxSize measured;

    // The element's text as drawn in its text rectangle, and the font it is drawn in.
    LabelLayout label;
    SelectedFont textFont;

    // The element's number as drawn, with its font (made from fontSource) and its extent.
    wxFont numberFontSource;
    wxFont numberFont;
    int numberValue = 0;
    wxString numberText;
    TextDcKey numberKey;
    wxSize numberSize;
    std::shared_ptr<void> numberShaped;
    SelectedFont numberSelected;

    // A line's text on a graphics context: the graphics font made from the element's font, and the text's
    // extent there.
    wxGraphicsRenderer* lineFontRenderer = nullptr;
    wxFont lineFontSource;
    wxColour lineFontColour;
    double lineFontDpiX = 0.0;
    double lineFontDpiY = 0.0;
    wxGraphicsFont lineFont;
    bool lineExtentValid = false;
    wxString lineText;
    ShapingKey lineShaping;
    double lineWidth = 0.0;
    double lineHeight = 0.0;
    // The line's text as drawn, kept for one text and font.
    std::shared_ptr<void> lineShaped;
    wxString lineShapedText;

    // The outline's brush and pen on one renderer; graphics brushes and pens do not depend on the context.
    wxGraphicsRenderer* fillRenderer = nullptr;
    bool fillSolid = false;
    wxRect fillRect;
    wxColour fillColour;
    wxGraphicsBrush fill;
    wxGraphicsRenderer* frameRenderer = nullptr;
    wxColour frameColour;
    int frameWidth = 0;
    wxGraphicsPen frame;
};
