// Text drawn on a DC exactly as the toolkit draws it, with the measurements kept between paints: the
// toolkit's label drawing measures every line twice and its text drawing once more, on every paint.
#pragma once

#include "shapes/ShapeTextCache.h"

#include <cstddef>

class wxBrush;
class wxColour;
class wxDC;
class wxGraphicsContext;

class TextLabel
{
public:
    // How a text reaches the text engine on a drawing context. The engine makes a text's font at its size
    // times the square of the context's scale, and a font past its limit fails for good, for every later text
    // in its face. So a text too large for that is laid out in the device's own units (the context's scale
    // taken out and the font grown by it), and one whose glyphs are larger than any view is not drawn at all.
    enum class Route
    {
        Context,
        Device,
        None
    };
    static Route RouteOf(wxGraphicsContext& gc, const wxFont& font);
    // For dc's font on dc.
    static Route RouteOf(wxDC& dc);

    // The most characters of a line given to the text engine at once in a font of this size: it sums a line's
    // advances in an int of 1/1024 pixels. Longer lines are measured and drawn in pieces.
    static std::size_t MostShapedChars(double pointSize);

    // dc.DrawRotatedText(text, x, y, degrees) by the route dc's font takes, a line that takes pieces piece by
    // piece.
    static void DrawRotated(wxDC& dc, const wxString& text, int x, int y, double degrees);

    // dc.GetTextExtent(text) by the route dc's font takes; a line that takes pieces by its characters'
    // advances.
    // Short texts' extents are kept by text and the DC's text state (font, scales, context), so nothing
    // has to forget them when a font or the zoom changes.
    static wxSize Extent(wxDC& dc, const wxString& text);
    // The same, measured now and not kept.
    static wxSize MeasureExtent(wxDC& dc, const wxString& text);

    // Whether a line of text in font is measured and drawn in pieces: past what the engine shapes at once, or
    // long enough to be laid out by its characters' advances.
    static bool TakesPieces(const wxFont& font, const wxString& text);

    // gc.GetTextExtent and gc.DrawText of a text in font, which the caller has set on gc, by the route it
    // takes; a line that takes pieces is measured by its characters' advances and drawn piece by piece, only
    // the pieces that reach gc's clip.
    static void LineExtent(wxGraphicsContext& gc, const wxFont& font, const wxString& text, double* width,
                           double* height);
    static void DrawLineOn(wxGraphicsContext& gc, const wxFont& font, const wxColour& colour,
                           const wxString& text, double x, double y);

    // Whether the cached drawing is used on dc: it needs the DC's graphics context and a DC that draws text
    // with a transparent background in the plain copy mode. Otherwise every call below does what the plain
    // toolkit calls do.
    static bool DrawsDirectly(wxDC& dc);

    // Whether key describes dc's current text state, and taking dc's text state into key.
    static bool Matches(TextDcKey& key, wxDC& dc);
    static void Take(TextDcKey& key, wxDC& dc);

    // dc.SetFont, dc.SetTextForeground and dc.SetBrush, passed over when the DC already has what they would
    // set: each of them makes the DC's graphics context build its font or brush again.
    static void SelectFont(wxDC& dc, const wxFont& font);
    // SelectFont of the shared font of font's description, kept in kept while font stays the same object.
    static void SelectFont(wxDC& dc, const wxFont& font, SelectedFont& kept);
    static void SelectTextColour(wxDC& dc, const wxColour& colour);
    static void SelectBrush(wxDC& dc, const wxBrush& brush);

    // dc.DrawLabel(text, wxNullBitmap, rect, wxALIGN_CENTRE, -1), each line measured once. On a DC with a
    // graphics context the lines' extents are kept in layout; on one without (a printer's) they serve this
    // drawing only and layout is left as it was.
    static void DrawCentred(wxDC& dc, const wxString& text, const wxRect& rect, LabelLayout& layout);

    // The size of the block of lines DrawCentred draws for text, with the layout kept in layout as
    // DrawCentred keeps it.
    static wxSize LabelExtent(wxDC& dc, const wxString& text, LabelLayout& layout);

    // What measuring or drawing a text on gc depends on besides the text and the font: the context's scale
    // and rotation and the font options of the context and of its target. Never valid where they cannot be
    // read.
    static ShapingKey ReadShapingKey(wxGraphicsContext& gc);

    // gc.DrawText(text, x, y) where gc's font was made from font in colour, with the text's layout and glyphs
    // kept in `shaped` together with a shaping context of their own for the context's transformation of the
    // moment (a rotated text has its own). The caller empties `shaped` when the text or the font changes.
    // False when it cannot; nothing is drawn then.
    static bool DrawOwnLine(wxGraphicsContext& gc, const wxFont& font, const wxColour& colour,
                            const wxString& text, double x, double y, std::shared_ptr<void>& shaped);

    // dc.GetTextExtent of a single line. Where the line is drawn directly, it is laid out for drawing in
    // `shaped` on the way, as DrawLine would lay it out.
    static wxSize MeasureLine(wxDC& dc, const wxString& text, std::shared_ptr<void>& shaped);

    // dc.DrawText of a single line whose extent on dc is known. With `shaped`, the line's shaped text is
    // kept there for the next drawing; whoever changes the text, the font or the DC's scale empties it.
    static void DrawLine(wxDC& dc, const wxString& text, int x, int y, const wxSize& extent,
                         std::shared_ptr<void>* shaped = nullptr);
};
