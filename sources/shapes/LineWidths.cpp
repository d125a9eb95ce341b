/*
 * Keeps, per font and scale, a table of character advances that every LineWidths for that key
 * shares through a static map. A constructor supplies a measuring function from a DC or a graphics
 * context, then Attach finds or makes the table. Advance measures a character once, the first time
 * it is asked for, and Width sums advances over a line. The map is emptied once it holds 64
 * tables; a table stops taking new non-ASCII characters at 4096.
 */
#include "shapes/LineWidths.h"

#include "shapes/TextLabel.h"

#include <wx/dc.h>
#include <wx/graphics.h>
#include <wx/hashmap.h>

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <unordered_map>

namespace
{

// A character is measured repeated this many times, for its advance to a sixteenth of a pixel.
constexpr int kRepeats = 16;
// Past this many measured characters a font's other characters count as wide as a line is high: a text of
// every character there is must not cost a measurement for each.
constexpr std::size_t kMostMeasuredChars = 4096;
// Past this many fonts and scales the tables start again.
constexpr std::size_t kMostTables = 64;

using Tables = std::unordered_map<wxString, std::shared_ptr<LineWidths::Table>, wxStringHash, wxStringEqual>;

Tables& AllTables()
{
    // Emptying this map does not free a table that a LineWidths still holds: each holds its own
    // shared_ptr to it.
    static Tables tables;
    return tables;
}

wxString KeyOf(wxDC& dc)
{
    double userX = 0.0, userY = 0.0, logicalX = 0.0, logicalY = 0.0;
    dc.GetUserScale(&userX, &userY);
    dc.GetLogicalScale(&logicalX, &logicalY);
    // The font description, both scale pairs and the DC implementation's type name together, so a
    // change of zoom or of DC kind gets a table of its own.
    wxString key = dc.GetFont().IsOk() ? dc.GetFont().GetNativeFontInfoDesc() : wxString();
    key << wxUniChar(0x1F) << wxString::FromCDouble(userX) << ',' << wxString::FromCDouble(userY) << ','
        << wxString::FromCDouble(logicalX) << ',' << wxString::FromCDouble(logicalY) << ','
        << (dc.GetImpl() ? typeid(*dc.GetImpl()).name() : "");
    return key;
}

} // namespace

struct LineWidths::Table
{
    int lineHeight = 0;
    // An entry is valid only where asciiKnown at the same index is set.
    double ascii[128];
    bool asciiKnown[128] = {};
    std::unordered_map<wxStringCharType, double> others;
};

bool LineWidths::IsLong(const wxString& text)
{
    if (text.length() > kLongTextChars)
        return true;
    // Stops at the first line feed that makes the count pass kLongTextLines: 1000 line feeds give
    // 1001 lines, which is long.
    std::size_t lines = 1;
    for (const wxStringCharType *c = text.wx_str(), *end = c + text.length(); c != end; ++c)
        if (*c == '\n' && ++lines > kLongTextLines)
            return true;
    return false;
}

LineWidths::LineWidths(wxDC& dc)
    : m_measure([&dc](const wxString& text) { return double(TextLabel::Extent(dc, text).x); })
{
    // Both lambdas hold dc by reference, so dc must outlive this object.
    Attach(KeyOf(dc), [&dc] { return TextLabel::Extent(dc, "W").y; });
}

LineWidths::LineWidths(wxGraphicsContext& gc, const wxFont& font)
    : m_measure(
          [&gc, &font](const wxString& text)
          {
              double width = 0.0;
              TextLabel::LineExtent(gc, font, text, &width, nullptr);
              return width;
          })
{
    double a = 1.0, b = 0.0, c = 0.0, d = 1.0;
    gc.GetTransform().Get(&a, &b, &c, &d);
    wxString key = font.IsOk() ? font.GetNativeFontInfoDesc() : wxString();
    // The square root of the transform's determinant: scaling by 2 on both axes gives a
    // determinant of 4 and a key of 2. The ",gc" ending keeps these keys apart from DC keys.
    key << wxUniChar(0x1F) << wxString::FromCDouble(std::sqrt(std::fabs(a * d - b * c))) << ",gc";
    Attach(key,
           [&gc, &font]
           {
               double height = 0.0;
               TextLabel::LineExtent(gc, font, "W", nullptr, &height);
               return int(std::ceil(height));
           });
}

void LineWidths::Attach(const wxString& key, const std::function<int()>& lineHeight)
{
    Tables& tables = AllTables();
    auto found = tables.find(key);
    if (found == tables.end())
    {
        // Every table is dropped at once, not only the least used.
        if (tables.size() >= kMostTables)
            tables.clear();
        auto table = std::make_shared<Table>();
        // At least 1, since the line height also stands in for the width of characters past the
        // cap.
        table->lineHeight = std::max(1, lineHeight());
        found = tables.emplace(key, table).first;
    }
    m_table = found->second;
    m_lineHeight = m_table->lineHeight;
}

double LineWidths::Advance(wxStringCharType c)
{
    // Sixteen copies measured together keep the fractional part: if they measure 120 px, the
    // advance is 7.5.
    const auto measure = [this, c] { return m_measure(wxString(wxUniChar(c), kRepeats)) / kRepeats; };
    if (c >= 0 && c < 128)
    {
        if (!m_table->asciiKnown[c])
        {
            m_table->ascii[c] = measure();
            m_table->asciiKnown[c] = true;
        }
        return m_table->ascii[c];
    }
    const auto found = m_table->others.find(c);
    if (found != m_table->others.end())
        return found->second;
    // Past the cap, a character is neither measured nor stored.
    if (m_table->others.size() >= kMostMeasuredChars)
        return m_lineHeight;
    return m_table->others.emplace(c, measure()).first->second;
}

double LineWidths::Width(const wxStringCharType* begin, const wxStringCharType* end)
{
    double width = 0.0;
    for (const wxStringCharType* c = begin; c != end; ++c)
        width += Advance(*c);
    return width;
}
