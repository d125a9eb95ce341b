// The base of every diagram element, and itself the rectangle (style 0) and rounded rectangle (style 2).
#pragma once

#include "shapes/ReachBox.h"
#include "shapes/Segment.h"

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/object.h>
#include <wx/region.h>
#include <wx/string.h>

#include <cstdint>
#include <vector>

class Arrow;
class Cluster;
struct DrawingSettings;
struct ShapeTextCache;
class VelunarCanvas;
class wxDC;
class wxGraphicsContext;
class wxXmlNode;
struct TextBounds;

// The two styles of the rectangle element (Shape::m_style).
enum RectStyle
{
    STYLE_RECTANGLE = 0,
    STYLE_ROUNDEDRECT = 2,
};

class Shape : public wxObject
{
public:
    Shape(const wxPoint& pos, int style, VelunarCanvas* canvas);
    Shape(const Shape& other);
    Shape& operator=(const Shape&) = delete;
    ~Shape() override;

    // Virtual operations, in the order every kind overrides them.
    virtual Shape* Clone() const;
    virtual wxRect* GetBoundingRect();
    virtual bool AdjustSize(int length);
    virtual wxRegion GetRegion() const;
    virtual wxPoint GetCenter() const;
    virtual int GetRadius() const;
    virtual void SaveXml(wxXmlNode* node);
    virtual void LoadXml(wxXmlNode* node);
    virtual void CalcTextRect();
    virtual bool HitTest(const wxPoint& pt) const;
    virtual bool FindIntersection(const Segment& segment, wxPoint& pt) const;
    virtual void Draw(wxDC& dc, wxGraphicsContext* gc);
    virtual void DrawPlain(wxDC& dc);
    virtual void DrawText(wxDC& dc);
    virtual void DrawNumber(wxDC& dc);
    virtual void DrawTextPlain(wxDC& dc);
    virtual wxString WrapText(wxDC& dc, const wxString& text, int width);
    virtual void DrawLinkIcon(wxDC& dc);
    virtual void DrawNoteIcon(wxDC& dc);
    virtual void MoveBy(const wxPoint& offset);
    virtual void Init();

    // How far the element's drawing on screen reaches, in model units, worked out beside each kind's
    // drawing: its outline with the pen, the selection marks, icons and number (a cluster's with its
    // members' outlines); its text, for bounds on the text's size; and a box holding both, and a cluster's
    // members' rough reaches, from the text's counted bounds (its length alone with counted false), so that
    // no text is measured.
    virtual ReachBox OutlineReach() const;
    virtual ReachBox TextReach(const TextBounds& text) const;
    ReachBox RoughReach(bool counted) const { return RoughReachAt(counted, GetDrawingZoom()); }
    // RoughReach with the text laid out for another zoom. A text reaches further the further out the view
    // is zoomed, so the box also holds the element drawn at any zoom above this one.
    virtual ReachBox RoughReachAt(bool counted, double zoom) const;
    // The point size the element's text is drawn at.
    virtual int TextPointSize() const;

    void AddArrow(Arrow* arrow);
    void RemoveArrow(Arrow* arrow);
    void SetSelected(bool selected);
    // Gives the element a new revision number (Revision.h) and tells its canvas, which keeps track of what
    // moved since it last looked.
    void Revise();
    void SetRect(int x, int y, int width, int height);
    static void NormalizeRect(wxRect& rect);
    // The point size to make a font with: a stored size may be anything a file holds (0, negative, huge),
    // while the stored value itself is kept as it was.
    static int FontPointSize(int size);

    wxSize MeasureText(const wxString& text, int pointSize);
    // Gives the element's font (which must be valid) the point size of a stored font size and selects it on
    // dc. A font that has the size already is left alone, so that the DC and the kept layouts recognise it.
    void SelectTextFont(wxDC& dc, int size);
    bool IsOnLinkIcon(const wxPoint& pt) const;
    bool IsOnNoteIcon(const wxPoint& pt) const;
    // The reach of the link and note pictures and the number, which the elements that draw them (rectangles,
    // hexagons and circles) draw alike.
    ReachBox DecorationsReach() const;
    // What the element reads of its canvas (zoom, fill style, marks shown, defaults of new elements); null
    // for an element without a canvas.
    const DrawingSettings* Settings() const;
    // The zoom the text is laid out for: the canvas's, or 1 for an element drawn without a canvas.
    double GetDrawingZoom() const;
    // WrapText's result for this element's text, kept until the text, the width, the DC's font or scale or
    // the zoom changes.
    wxString WrapTextCached(wxDC& dc, const wxString& text, int width);
    // What painting keeps of this element between paints: its canvas's cache of it. An element without a
    // canvas is drawn with one cache that all such elements share; everything kept there is checked against
    // what it was made from before it is used, so another element's leftovers are made again, never drawn.
    ShapeTextCache& PaintCache();
    // Drops the canvas's cache of this element (done by the destructor too): for an element about to be
    // deleted after it was taken from its canvas.
    void ForgetPaintCache();

    wxRect GetTextRect() const { return m_textRect; }
    static wxPoint FindBoundaryPoint(const wxRegion& region, const wxPoint& from, const wxPoint& to,
                                     int steps);

    // The rectangle and the flags come first: a hit test over thousands of elements reads only these, and
    // together they fit in the element's first cache line.
    wxRect m_rect;
    std::vector<Arrow*> m_arrows;
    bool m_isSelected = false;
    bool m_isDeleted = false;
    bool m_isClustered = false;
    bool m_isVisible = true;
    bool m_showIcons = true;
    bool m_isNoteShown = false;
    int m_style = 0;
    wxColour m_fillColor;
    wxColour m_penColor;
    wxColour m_textColor;
    wxString m_objName;
    wxString m_fileName;
    wxString m_url;
    wxRect m_textRect;
    wxFont m_font;
    int m_fontSize = 0;
    int m_numberFontSize = 0;
    int m_number = 0;
    VelunarCanvas* m_canvas = nullptr;
    Cluster* m_parentCluster = nullptr;
    wxPoint m_anchor;
    std::uint64_t m_revision = 0; // moved by the canvas's operations that change the element (Revision.h)
    int m_penWidth = 1;
    wxString m_text;
    wxString m_note;
};
