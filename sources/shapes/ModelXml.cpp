#include "shapes/ModelXml.h"

#include "shapes/IntMath.h"

#include <wx/gdicmn.h>
#include <wx/hashmap.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>

#include <locale.h>
#include <stdio.h>
#include <stdlib.h>

namespace ModelXml
{

namespace
{

// The blanks strtol and strtod skip in the "C" locale.
bool IsBlank(wxUniChar c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(wxUniChar c)
{
    return c >= '0' && c <= '9';
}

bool IsHexDigit(wxUniChar c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool IsAllowedInXml(wxUniChar::value_type c)
{
    if (c < 0x20)
        return c == 0x09 || c == 0x0A || c == 0x0D;
    if (c >= 0xD800 && c <= 0xDFFF)
        return false;
    if (c == 0xFFFE || c == 0xFFFF)
        return false;
    return c <= 0x10FFFF;
}

constexpr wxUniChar::value_type kReplacementCharacter = 0xFFFD;

// The value of the node's attribute of that name, or null; what GetAttribute finds, without a copy. Every
// element of a model has a score of attributes, each looked up by name: names are compared length first.
const wxString* FindValue(const wxXmlNode* node, const wxString& name)
{
    if (!node)
        return nullptr;
    const size_t length = name.length();
    const wxStringCharType* wanted = name.wx_str();
    for (const wxXmlAttribute* attribute = node->GetAttributes(); attribute; attribute = attribute->GetNext())
    {
        const wxString& candidate = attribute->GetName();
        if (candidate.length() != length)
            continue;
        const wxStringCharType* given = candidate.wx_str();
        size_t i = 0;
        while (i < length && given[i] == wanted[i])
            ++i;
        if (i == length)
            return &attribute->GetValue();
    }
    return nullptr;
}

} // namespace

int ParseInt(const wxString& text)
{
    auto it = text.begin();
    const auto end = text.end();
    while (it != end && IsBlank(*it))
        ++it;
    bool negative = false;
    if (it != end && (*it == '+' || *it == '-'))
    {
        negative = *it == '-';
        ++it;
    }
    // Accumulated in 64 bits and stopped once beyond int, so that any run of digits saturates.
    constexpr std::int64_t limit = std::int64_t(std::numeric_limits<int>::max()) + 1;
    std::int64_t magnitude = 0;
    for (; it != end && IsDigit(*it); ++it)
    {
        if (magnitude <= limit)
            magnitude = magnitude * 10 + (static_cast<wxUniChar::value_type>(*it) - '0');
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    return SaturateToInt(value);
}

bool ParseLeadingDouble(const wxString& text, double& value)
{
    // Only ASCII can belong to a number: the first other character ends it, as it ends strtod. The length cap
    // keeps the copy small; digits beyond it change nothing a caller keeps.
    std::string chars;
    for (auto it = text.begin(); it != text.end() && chars.size() < 512; ++it)
    {
        const wxUniChar::value_type c = *it;
        if (c == 0 || c > 0x7F)
            break;
        chars.push_back(static_cast<char>(c));
    }
    // The "C" locale, so that '.' is the decimal mark whatever locale the program runs in.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    if (!cLocale)
        return false;
    char* stop = nullptr;
    const double parsed = strtod_l(chars.c_str(), &stop, cLocale);
    if (stop == chars.c_str())
        return false;
    value = parsed;
    return true;
}

double ParseZoom(const wxString& text)
{
    double zoom = 0.0;
    if (!ParseLeadingDouble(text, zoom) || !std::isfinite(zoom) || zoom <= 0.0)
        return 1.0;
    return std::clamp(zoom, kMinZoom, kMaxZoom);
}

namespace
{

bool ParseColourText(const wxString& text, wxColour& parsed)
{
    if (text.StartsWith("#"))
    {
        if (text.length() != 7 || !std::all_of(text.begin() + 1, text.end(), IsHexDigit))
            return false;
        unsigned long rgb = 0;
        if (!text.Mid(1).ToULong(&rgb, 16))
            return false;
        parsed.Set((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    }
    else if (text.Lower().StartsWith("rgb"))
    {
        if (!parsed.Set(text))
            return false;
    }
    else
    {
        // Names go to the toolkit's own table, the one the writer takes them from: the GTK parser behind
        // wxColour::Set knows the same names with other values ("green" is 0, 128, 0 there), so a saved
        // colour would change on every load.
        parsed = wxTheColourDatabase->Find(text);
    }
    return parsed.IsOk();
}

} // namespace

bool ParseColour(const wxString& text, wxColour& colour)
{
    // A model holds few distinct colours, each on thousands of elements: each text is parsed once. The cache
    // is bounded, for files made of nothing but distinct colours.
    constexpr size_t kMaxRemembered = 1024;
    struct Parsed
    {
        bool ok;
        wxColour colour;
    };
    static std::unordered_map<wxString, Parsed, wxStringHash, wxStringEqual> remembered;
    auto found = remembered.find(text);
    if (found == remembered.end())
    {
        if (remembered.size() >= kMaxRemembered)
            remembered.clear();
        wxColour parsed;
        const bool ok = ParseColourText(text, parsed);
        found = remembered.emplace(text, Parsed{ok, parsed}).first;
    }
    if (!found->second.ok)
        return false;
    colour = found->second.colour;
    return true;
}

int ReadInt(const wxXmlNode* node, const wxString& name, int defaultValue)
{
    const wxString* value = FindValue(node, name);
    return value ? ParseInt(*value) : defaultValue;
}

int ReadIntInRange(const wxXmlNode* node, const wxString& name, int defaultValue, int minValue, int maxValue)
{
    const int value = ReadInt(node, name, defaultValue);
    return value < minValue || value > maxValue ? defaultValue : value;
}

int ReadCoordinate(const wxXmlNode* node, const wxString& name, int defaultValue)
{
    return ReadIntInRange(node, name, defaultValue, -kMaxCoordinate, kMaxCoordinate);
}

int ReadTruncatedCoordinate(const wxXmlNode* node, const wxString& name, int defaultValue)
{
    const wxString* text = FindValue(node, name);
    if (!text)
        return defaultValue;
    double value = 0.0;
    if (!ParseLeadingDouble(*text, value))
        return 0;
    if (!std::isfinite(value) || std::fabs(value) > kMaxCoordinate)
        return defaultValue;
    return static_cast<int>(std::trunc(value));
}

bool ReadFlag(const wxXmlNode* node, const wxString& name, bool defaultValue)
{
    return ReadInt(node, name, defaultValue ? 1 : 0) != 0;
}

wxString ReadText(const wxXmlNode* node, const wxString& name)
{
    const wxString* value = FindValue(node, name);
    return value ? *value : wxString();
}

wxColour ReadColourOrUnset(const wxXmlNode* node, const wxString& name)
{
    wxColour colour;
    const wxString* text = FindValue(node, name);
    ParseColour(text ? *text : wxString(), colour);
    return colour;
}

void ReadColourOrKeep(const wxXmlNode* node, const wxString& name, wxColour& colour)
{
    const wxString* text = FindValue(node, name);
    if (!text)
        return;
    if (text->empty())
        colour = wxColour();
    else
        ParseColour(*text, colour);
}

double ReadZoom(const wxXmlNode* node, const wxString& name)
{
    return ParseZoom(ReadText(node, name));
}

wxString XmlSafeText(const wxString& text)
{
    const auto bad = std::find_if(text.begin(), text.end(), [](wxUniChar c) { return !IsAllowedInXml(c); });
    if (bad == text.end())
        return text;
    wxString safe;
    safe.reserve(text.length());
    for (const wxUniChar c : text)
        safe += IsAllowedInXml(c) ? c : wxUniChar(kReplacementCharacter);
    return safe;
}

wxString FormatColour(const wxColour& colour)
{
    if (!colour.IsOk())
        return wxString();
    return colour.GetAsString(wxC2S_NAME | wxC2S_CSS_SYNTAX);
}

wxString FormatLineColour(const wxColour& colour)
{
    if (!colour.IsOk())
        return wxString();
    return colour.GetAsString(wxC2S_HTML_SYNTAX);
}

// printf of one double in the "C" locale. wxString::FromCDouble follows LC_NUMERIC in this toolkit build
// ("1,500000" under a German locale), so the thread's locale is switched around the call instead.
static wxString FormatDoubleInCLocale(const char* format, double value)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    const locale_t previous = cLocale ? uselocale(cLocale) : locale_t(0);
    char text[512];
    snprintf(text, sizeof text, format, value);
    if (cLocale)
        uselocale(previous);
    return wxString::FromAscii(text);
}

wxString FormatZoom(double zoom)
{
    return FormatDoubleInCLocale("%f", zoom);
}

wxString FormatVertexCoordinate(int value)
{
    return FormatDoubleInCLocale("%g", static_cast<double>(value));
}

void AddText(wxXmlNode* node, const wxString& name, const wxString& value)
{
    node->AddAttribute(name, XmlSafeText(value));
}

void AddInt(wxXmlNode* node, const wxString& name, int value)
{
    node->AddAttribute(name, wxString::Format("%d", value));
}

void AddFlag(wxXmlNode* node, const wxString& name, bool value)
{
    AddInt(node, name, value ? 1 : 0);
}

void AddColour(wxXmlNode* node, const wxString& name, const wxColour& colour)
{
    node->AddAttribute(name, FormatColour(colour));
}

void AddLineColour(wxXmlNode* node, const wxString& name, const wxColour& colour)
{
    node->AddAttribute(name, FormatLineColour(colour));
}

void AppendChild(wxXmlNode* parent, wxXmlNode* child, wxXmlNode*& last)
{
    if (!last)
    {
        last = parent->GetChildren();
        while (last && last->GetNext())
            last = last->GetNext();
    }
    if (last)
        parent->InsertChildAfter(child, last);
    else
        parent->AddChild(child);
    last = child;
}

} // namespace ModelXml
