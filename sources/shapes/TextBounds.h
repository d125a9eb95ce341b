// Bounds on the size of a text as an element draws it on screen, in model units: measured once per text and
// font, or counted from its characters alone, so that deciding that an element lies far from a repainted
// area need not cost shaping its text. Taken AtZoom, each is at least what the painting DC draws at that
// zoom.
#pragma once

#include <wx/string.h>

class wxFont;

struct TextBounds
{
    long long widestPiece = 0; // widest run between spaces and line breaks
    long long widestLine = 0;  // widest run between line breaks
    long long lineHeight = 0;
    long long lines = 1;     // line breaks + 1
    long long pieces = 1;    // runs between spaces and line breaks
    long long widestRow = 0; // counted bounds only: widest run between line feeds, which alone break a row
    long long allLines = 0;  // all lines' widths together, as a text laid out in one run takes
    // How many glyphs the widest piece and line and all lines together may hold.
    long long pieceGlyphs = 0;
    long long lineGlyphs = 0;
    long long allGlyphs = 0;

    // Text is measured with an unscaled DC, so sizes come out in model units whatever the zoom; the DC that
    // paints may round glyphs differently at other scales, hence a slack on every measure, and this much
    // more around a block centred on a point.
    static constexpr long long kSlackPx = 6;

    // Whether Measured bounds the text as drawn at every zoom. A long text is laid out from its characters'
    // advances, which the counted bounds hold, and measuring it line by line would cost more than drawing it;
    // tab stops are set in the toolkit's own font, so a tab does not grow and shrink with the text's.
    static bool IsMeasurable(const wxString& text);
    // Measured in font, kept by content.
    static TextBounds Measured(const wxString& text, const wxFont& font);
    // At least as large as the measured bounds in any font of the point size, from counting the characters:
    // every glyph GlyphBound wide and every line as high. Every character that starts a new row on screen
    // counts as a line break.
    static TextBounds Counted(const wxString& text, int pointSize);
    // At least as large as Counted's, from the text's length alone.
    static TextBounds Uncounted(const wxString& text, int pointSize);
    // Counted, or Uncounted with counted false.
    static TextBounds Rough(const wxString& text, int pointSize, bool counted);

    // The bounds of the text drawn at a zoom. The text engine puts every glyph on a whole device pixel, both
    // where the text was measured and where it is drawn at the zoom: each glyph may move by up to half a
    // pixel of each, and each line's height by up to a pixel of each.
    TextBounds AtZoom(double zoom) const;

    // The device pixels of an em at the point size, and the largest advance of one glyph and height of one
    // line as the counted bounds assume them.
    static long long Em(int pointSize);
    static long long GlyphBound(int pointSize);

    // Forgets the measured texts (they are kept by content, so this only frees memory).
    static void ClearCache();
};
