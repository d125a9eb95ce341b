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
inline const wxString kFormatVersion = wxString::FromAscii("1.6.10");

// Element names.
inline const wxString kRootElement = wxString::FromAscii("VelunarModel");
inline const wxString kClusterElement = wxString::FromAscii("Cluster");
inline const wxString kShapeElement = wxString::FromAscii("Shape");
inline const wxString kArrowElement = wxString::FromAscii("Arrow");
inline const wxString kPointElement = wxString::FromAscii("Point");

// Kind names ("ObjName" values).
inline const wxString kKindRectangle = wxString::FromAscii("RECTANGLE");
inline const wxString kKindCircle = wxString::FromAscii("CIRCLE");
inline const wxString kKindTitle = wxString::FromAscii("TITLE");
inline const wxString kKindLine = wxString::FromAscii("LINE");
inline const wxString kKindHex = wxString::FromAscii("HEX");
inline const wxString kKindFlatHex = wxString::FromAscii("FLATHEX");
inline const wxString kKindCluster = wxString::FromAscii("CLUSTER");
inline const wxString kKindArrow = wxString::FromAscii("ARROW");

// Root attributes, in writing order.
inline const wxString kAttrVersion = wxString::FromAscii("version");
inline const wxString kAttrZoom = wxString::FromAscii("zoom");
inline const wxString kAttrScrollPosV = wxString::FromAscii("scrollposV");
inline const wxString kAttrScrollPosH = wxString::FromAscii("scrollposH");
inline const wxString kAttrSolidColor = wxString::FromAscii("solidColor");
inline const wxString kAttrDefaultClusterShape = wxString::FromAscii("defaultClusterShape");
inline const wxString kAttrLastNumber = wxString::FromAscii("lastnumber");

// Common element attributes, in writing order.
inline const wxString kAttrObjName = wxString::FromAscii("ObjName");
inline const wxString kAttrStyle = wxString::FromAscii("style");
inline const wxString kAttrX = wxString::FromAscii("x");
inline const wxString kAttrY = wxString::FromAscii("y");
inline const wxString kAttrWidth = wxString::FromAscii("width");
inline const wxString kAttrHeight = wxString::FromAscii("height");
inline const wxString kAttrText = wxString::FromAscii("text");
inline const wxString kAttrNote = wxString::FromAscii("note");
inline const wxString kAttrPenColor = wxString::FromAscii("penColor");
inline const wxString kAttrFillColor = wxString::FromAscii("fillColor");
inline const wxString kAttrTextColor = wxString::FromAscii("textColor");
inline const wxString kAttrPenWidth = wxString::FromAscii("penWidth");
inline const wxString kAttrIsClustered = wxString::FromAscii("IsClustered");
inline const wxString kAttrIsVisible = wxString::FromAscii("IsVisible");
inline const wxString kAttrFileName = wxString::FromAscii("fileName");
inline const wxString kAttrUrl = wxString::FromAscii("URL");
inline const wxString kAttrFontSize = wxString::FromAscii("fontsize");
inline const wxString kAttrNumberFontSize = wxString::FromAscii("numberfontsize");
inline const wxString kAttrNumber = wxString::FromAscii("number");

// Cluster.
inline const wxString kAttrIsExpanded = wxString::FromAscii("IsExpanded");

// Line ("ObjName", "style", then these, "fillColor" and "text").
inline const wxString kAttrStartX = wxString::FromAscii("startX");
inline const wxString kAttrStartY = wxString::FromAscii("startY");
inline const wxString kAttrEndX = wxString::FromAscii("endX");
inline const wxString kAttrEndY = wxString::FromAscii("endY");
inline const wxString kAttrLineWidth = wxString::FromAscii("lineWidth");

// Arrow ("ObjName", "style", then these and "text").
inline const wxString kAttrHeadX = wxString::FromAscii("headX");
inline const wxString kAttrHeadY = wxString::FromAscii("headY");
inline const wxString kAttrTailX = wxString::FromAscii("tailX");
inline const wxString kAttrTailY = wxString::FromAscii("tailY");

// Defaults of attributes that are missing.
inline constexpr int kDefaultFontSize = 12;
inline constexpr int kDefaultLineWidth = 1;
inline const wxString kDefaultLineColour = wxString::FromAscii("#000000");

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
// Colour form: an empty value leaves the colour unset; a missing or unrecognised one keeps it as it is.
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
