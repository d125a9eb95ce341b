#include "shapes/TextLabel.h"

#include "shapes/ElementPaint.h"

#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/graphics.h>

#include <algorithm>

namespace
{

void ReadScales(wxDC& dc, double& userX, double& userY, double& logicalX, double& logicalY)
{
    dc.GetUserScale(&userX, &userY);
    dc.GetLogicalScale(&logicalX, &logicalY);
}

const std::type_info* KindOf(wxDC& dc)
{
    return dc.GetImpl() ? &typeid(*dc.GetImpl()) : nullptr;
}

void ReadFont(TextDcKey& key, const wxFont& font)
{
    key.font = font;
    const bool ok = font.IsOk();
    key.pointSize = ok ? font.GetFractionalPointSize() : 0.0;
    key.family = ok ? font.GetFamily() : 0;
    key.style = ok ? font.GetStyle() : 0;
    key.weight = ok ? font.GetNumericWeight() : 0;
    key.underlined = ok && font.GetUnderlined();
    key.strikethrough = ok && font.GetStrikethrough();
    key.faceName = ok ? font.GetFaceName() : wxString();
}

bool SameFont(const TextDcKey& key, const wxFont& font)
{
    TextDcKey other;
    ReadFont(other, font);
    return key.pointSize == other.pointSize && key.family == other.family && key.style == other.style &&
           key.weight == other.weight && key.underlined == other.underlined &&
           key.strikethrough == other.strikethrough && key.faceName == other.faceName;
}

void Measure(LabelLayout& layout, wxDC& dc, const wxString& text)
{
    layout.text = text;
    TextLabel::Take(layout.key, dc);
    layout.lines.clear();
    layout.sizes.clear();
    layout.simple = !text.empty();
    layout.widest = layout.totalHeight = layout.lineStep = 0;
    wxString line;
    for (wxString::const_iterator pc = text.begin();; ++pc)
    {
        if (pc == text.end() || *pc == '\n')
        {
            if (line.empty())
                layout.simple = false;
            layout.lines.push_back(line);
            if (pc == text.end())
                break;
            line.clear();
        }
        else
        {
            line += *pc;
        }
    }
    if (!layout.simple)
    {
        layout.valid = true;
        return;
    }
    for (const wxString& each : layout.lines)
    {
        wxCoord width = 0, height = 0;
        dc.GetTextExtent(each, &width, &height);
        layout.sizes.emplace_back(width, height);
        layout.widest = std::max(layout.widest, int(width));
        layout.totalHeight += height;
        layout.lineStep = height;
    }
    layout.valid = true;
}

// Whether DrawCentred lays the label out itself: it then measures each line once, where the toolkit's label
// drawing measures it twice more. Without a graphics context (a printer's DC) the lines are drawn by the DC's
// own text drawing, at the toolkit's placement.
bool LaysOutItself(wxDC& dc)
{
    return ElementPaint::CachesEnabled() && dc.GetBackgroundMode() == wxBRUSHSTYLE_TRANSPARENT &&
           dc.GetLogicalFunction() == wxCOPY;
}

} // namespace

bool TextLabel::DrawsDirectly(wxDC& dc)
{
    return ElementPaint::CachesEnabled() && dc.GetGraphicsContext() &&
           dc.GetBackgroundMode() == wxBRUSHSTYLE_TRANSPARENT && dc.GetLogicalFunction() == wxCOPY;
}

bool TextLabel::Matches(TextDcKey& key, wxDC& dc)
{
    if (!key.valid || key.dcType != KindOf(dc))
        return false;
    double userX = 0.0, userY = 0.0, logicalX = 0.0, logicalY = 0.0;
    ReadScales(dc, userX, userY, logicalX, logicalY);
    if (userX != key.userScaleX || userY != key.userScaleY || logicalX != key.logicalScaleX ||
        logicalY != key.logicalScaleY)
        return false;
    const wxFont& font = dc.GetFont();
    if (font.IsSameAs(key.font))
        return true;
    if (!SameFont(key, font))
        return false;
    key.font = font; // the next look-up with this object is quick
    return true;
}

void TextLabel::Take(TextDcKey& key, wxDC& dc)
{
    ReadFont(key, dc.GetFont());
    ReadScales(dc, key.userScaleX, key.userScaleY, key.logicalScaleX, key.logicalScaleY);
    key.dcType = KindOf(dc);
    key.valid = true;
}

void TextLabel::SelectFont(wxDC& dc, const wxFont& font)
{
    // The same font object on a graphics-context DC: its context holds that font in the current colour.
    if (DrawsDirectly(dc) && dc.GetFont().IsSameAs(font))
        return;
    dc.SetFont(font);
}

void TextLabel::SelectTextColour(wxDC& dc, const wxColour& colour)
{
    if (DrawsDirectly(dc) && colour.IsOk() && dc.GetTextForeground() == colour)
        return;
    dc.SetTextForeground(colour);
}

void TextLabel::SelectBrush(wxDC& dc, const wxBrush& brush)
{
    if (DrawsDirectly(dc) && dc.GetBrush().IsSameAs(brush))
        return;
    dc.SetBrush(brush);
}

void TextLabel::DrawCentred(wxDC& dc, const wxString& text, const wxRect& rect, LabelLayout& kept)
{
    if (!LaysOutItself(dc))
    {
        dc.DrawLabel(text, wxNullBitmap, rect, wxALIGN_CENTRE, -1);
        return;
    }
    // A printed page is drawn once: its layout is not kept, so the one kept for the screen stays valid.
    LabelLayout once;
    LabelLayout& layout = dc.GetGraphicsContext() ? kept : once;
    if (!layout.valid || !Matches(layout.key, dc) || layout.text != text)
        Measure(layout, dc, text);
    if (!layout.simple)
    {
        dc.DrawLabel(text, wxNullBitmap, rect, wxALIGN_CENTRE, -1);
        return;
    }
    // The toolkit's placement: the block centred in the rectangle, each line centred in the block.
    const int x = (rect.GetLeft() + rect.GetRight() + 1 - layout.widest) / 2;
    int y = (rect.GetTop() + rect.GetBottom() + 1 - layout.totalHeight) / 2;
    const int top = y;
    for (size_t k = 0; k < layout.lines.size(); ++k)
    {
        DrawLine(dc, layout.lines[k], x + (layout.widest - layout.sizes[k].x) / 2, y, layout.sizes[k]);
        y += layout.lineStep;
    }
    dc.CalcBoundingBox(x, top);
    dc.CalcBoundingBox(x + layout.widest, top + layout.totalHeight);
}

void TextLabel::DrawLine(wxDC& dc, const wxString& text, int x, int y, const wxSize& extent)
{
    wxGraphicsContext* gc = DrawsDirectly(dc) ? dc.GetGraphicsContext() : nullptr;
    if (!gc || text.empty() || text.find('\n') != wxString::npos)
    {
        dc.DrawText(text, x, y);
        return;
    }
    // What the DC's own text drawing does, less measuring the text again for its bounding box.
    gc->DrawText(text, x, y);
    dc.CalcBoundingBox(x, y);
    dc.CalcBoundingBox(x + extent.x, y + extent.y);
}
