// Widths of lines of text in a DC's font for laying out long texts: each character measured once per font
// and scale, a line as the sum of its characters. Measuring each line, or each candidate line while words
// are wrapped, with the toolkit costs some microseconds a time, far too much for a text of a hundred
// thousand lines or ten megabytes; summing advances costs nanoseconds a character. The sums leave out what
// the toolkit's shaping does across characters (kerning, ligatures), so they serve only texts too long for
// anyone to see the difference: ordinary texts are measured by the toolkit.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <functional>
#include <memory>

class wxDC;
class wxFont;
class wxGraphicsContext;

class LineWidths
{
public:
    // Texts beyond either bound are long.
    static constexpr std::size_t kLongTextChars = 10000;
    static constexpr std::size_t kLongTextLines = 1000;
    static bool IsLong(const wxString& text);

    // The widths of dc's current font at dc's scale, in dc's logical units.
    explicit LineWidths(wxDC& dc);
    // The widths of font, which the caller has set on gc, at gc's scale, in gc's units.
    LineWidths(wxGraphicsContext& gc, const wxFont& font);

    // The width of the characters [begin, end), none of them a line feed.
    double Width(const wxStringCharType* begin, const wxStringCharType* end);
    double Width(const wxString& line) { return Width(line.wx_str(), line.wx_str() + line.length()); }

    // The height the toolkit gives a line in the font.
    int LineHeight() const { return m_lineHeight; }

    struct Table;

private:
    // Finds or makes the table kept under key; lineHeight gives a new table its line height.
    void Attach(const wxString& key, const std::function<int()>& lineHeight);
    double Advance(wxStringCharType c);

    // The width of a text as the toolkit measures it.
    std::function<double(const wxString&)> m_measure;
    std::shared_ptr<Table> m_table;
    int m_lineHeight = 0;
};
