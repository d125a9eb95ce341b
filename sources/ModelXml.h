// Names of the model file's XML elements, attributes and element kinds, and the one place where the file's
// values are formatted and parsed, with their bounds.
#pragma once

#include <wx/colour.h>
#include <wx/string.h>

class Line;
class VelunarCanvas;
class wxXmlNode;

namespace ModelXml
{

// Format version written on the root.
inline constexpr char kFormatVersion[] = "1.6.10";

// Element names.
inline constexpr char kRootElement[] = "VelunarModel";
inline constexpr char kClusterElement[] = "Cluster";
inline constexpr char kShapeElement[] = "Shape";
inline constexpr char kArrowElement[] = "Arrow";
inline constexpr char kPointElement[] = "Point";

// Kind names ("ObjName" values).
inline constexpr char kKindRectangle[] = "RECTANGLE";
inline constexpr char kKindCircle[] = "CIRCLE";
inline constexpr char kKindTitle[] = "TITLE";
inline constexpr char kKindLine[] = "LINE";
inline constexpr char kKindHex[] = "HEX";
inline constexpr char kKindFlatHex[] = "FLATHEX";
inline constexpr char kKindCluster[] = "CLUSTER";
inline constexpr char kKindArrow[] = "ARROW";

// Root attributes, in writing order.
inline constexpr char kAttrVersion[] = "version";
inline constexpr char kAttrZoom[] = "zoom";
inline constexpr char kAttrScrollPosV[] = "scrollposV";
inline constexpr char kAttrScrollPosH[] = "scrollposH";
inline constexpr char kAttrSolidColor[] = "solidColor";
inline constexpr char kAttrDefaultClusterShape[] = "defaultClusterShape";
inline constexpr char kAttrLastNumber[] = "lastnumber";

// Common element attributes, in writing order.
inline constexpr char kAttrObjName[] = "ObjName";
inline constexpr char kAttrStyle[] = "style";
inline constexpr char kAttrX[] = "x";
inline constexpr char kAttrY[] = "y";
inline constexpr char kAttrWidth[] = "width";
inline constexpr char kAttrHeight[] = "height";
inline constexpr char kAttrText[] = "text";
inline constexpr char kAttrNote[] = "note";
inline constexpr char kAttrPenColor[] = "penColor";
inline constexpr char kAttrFillColor[] = "fillColor";
inline constexpr char kAttrTextColor[] = "textColor";
inline constexpr char kAttrPenWidth[] = "penWidth";
inline constexpr char kAttrIsClustered[] = "IsClustered";
inline constexpr char kAttrIsVisible[] = "IsVisible";
inline constexpr char kAttrFileName[] = "fileName";
inline constexpr char kAttrUrl[] = "URL";
inline constexpr char kAttrFontSize[] = "fontsize";
inline constexpr char kAttrNumberFontSize[] = "numberfontsize";
inline constexpr char kAttrNumber[] = "number";

// Cluster.
inline constexpr char kAttrIsExpanded[] = "IsExpanded";

// Line ("ObjName", "style", then these, "fillColor" and "text").
inline constexpr char kAttrStartX[] = "startX";
inline constexpr char kAttrStartY[] = "startY";
inline constexpr char kAttrEndX[] = "endX";
inline constexpr char kAttrEndY[] = "endY";
inline constexpr char kAttrLineWidth[] = "lineWidth";

// Arrow ("ObjName", "style", then these and "text").
inline constexpr char kAttrHeadX[] = "headX";
inline constexpr char kAttrHeadY[] = "headY";
inline constexpr char kAttrTailX[] = "tailX";
inline constexpr char kAttrTailY[] = "tailY";

// Defaults of attributes that are missing.
inline constexpr int kDefaultFontSize = 12;
inline constexpr int kDefaultLineWidth = 1;
inline constexpr char kDefaultLineColour[] = "#000000";

// Coordinates and sizes a file may hold; a value beyond takes the attribute's default, so that geometry never
// overflows an int.
inline constexpr int kMaxCoordinate = 1000000;

inline constexpr double kMinZoom = 0.01;
inline constexpr double kMaxZoom = 100.0;

// ---- Parsing: each form in one place --------------------------------------------------------------------

// A leading decimal integer as strtol reads it (leading blanks, a sign, digits up to the first other
// character; no digits reads 0), saturated to the range of int.
int ParseInt(const wxString& text);

// A leading floating-point number as strtod reads it, with '.' as the decimal mark whatever the locale; false
// when the text does not start with one. The value may be infinite or not a number.
bool ParseLeadingDouble(const wxString& text, double& value);

// "zoom": missing, unparsable, not finite or not positive gives 1.0; the result is clamped to
// [kMinZoom, kMaxZoom].
double ParseZoom(const wxString& text);

// A colour in one of the forms the file holds: a name of the toolkit's colour table in any case (with the
// table's values), "rgb(...)" or "rgba(...)", or "#" with six hexadecimal digits; false for an empty or
// unrecognised text.
bool ParseColour(const wxString& text, wxColour& colour);

// ---- Reading attributes --------------------------------------------------------------------------------

// Integer form; a missing attribute gives defaultValue.
int ReadInt(const wxXmlNode* node, const wxString& name, int defaultValue);
// Integer form limited to [minValue, maxValue]: a value outside, or a missing attribute, gives defaultValue.
int ReadIntInRange(const wxXmlNode* node, const wxString& name, int defaultValue, int minValue, int maxValue);
// A coordinate or size: integer form within +-kMaxCoordinate, else defaultValue.
int ReadCoordinate(const wxXmlNode* node, const wxString& name, int defaultValue);
// A number read as floating point and truncated toward zero (vertices, scroll positions), within
// +-kMaxCoordinate, else defaultValue.
int ReadTruncatedCoordinate(const wxXmlNode* node, const wxString& name, int defaultValue);
// Flag form: integer form, true when not 0.
bool ReadFlag(const wxXmlNode* node, const wxString& name, bool defaultValue);
// Text form, as it is.
wxString ReadText(const wxXmlNode* node, const wxString& name);
// Colour form: an empty or unrecognised value leaves the colour unset.
wxColour ReadColourOrUnset(const wxXmlNode* node, const wxString& name);
// Colour form: an empty, missing or unrecognised value keeps the colour as it is.
void ReadColourOrKeep(const wxXmlNode* node, const wxString& name, wxColour& colour);
// "zoom" of the root, through ParseZoom.
double ReadZoom(const wxXmlNode* node, const wxString& name);

// ---- Writing attributes --------------------------------------------------------------------------------

// The text with every character that XML 1.0 cannot hold (C0 controls but tab, LF and CR; U+FFFE, U+FFFF;
// lone surrogates) replaced by U+FFFD: the writer copies such characters raw and the file would not load.
wxString XmlSafeText(const wxString& text);

// Colour form: a table name in lower case, else "rgb(r, g, b)" (or the toolkit's "rgba" form); empty when
// unset.
wxString FormatColour(const wxColour& colour);
// Line colour form: "#RRGGBB"; empty when unset.
wxString FormatLineColour(const wxColour& colour);
// "%f" with '.' whatever the locale.
wxString FormatZoom(double zoom);
// Vertex coordinate form: the general "%g" form.
wxString FormatVertexCoordinate(int value);

void AddText(wxXmlNode* node, const wxString& name, const wxString& value);
void AddInt(wxXmlNode* node, const wxString& name, int value);
void AddFlag(wxXmlNode* node, const wxString& name, bool value);
void AddColour(wxXmlNode* node, const wxString& name, const wxColour& colour);
void AddLineColour(wxXmlNode* node, const wxString& name, const wxColour& colour);

// Appends child as the last child of parent. last is the parent's last child as known to the caller (null:
// found once by walking); it is updated to child. AddChild walks the whole sibling list on every append,
// which makes a big model quadratic to save.
void AppendChild(wxXmlNode* parent, wxXmlNode* child, wxXmlNode*& last);

// ---- Elements built from a node ------------------------------------------------------------------------

// A line from a "Shape" node of kind "LINE" (the model file and cluster members): "startX", "startY", "endX",
// "endY", "text", "fillColor" (missing: black; unreadable: the constructor's colour) and "lineWidth"
// (missing: 1). The caller owns the result.
Line* NewLineFromXml(const wxXmlNode* node, VelunarCanvas* canvas);

} // namespace ModelXml
