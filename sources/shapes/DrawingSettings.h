// What an element reads of the canvas that shows it: the zoom, the fill style, which marks are drawn, and the
// defaults a new element takes; and where the canvas keeps each element's drawing between paints. The canvas
// is made of these settings, so an element reaches them through its canvas (Shape::Settings) without knowing
// the canvas itself.
#pragma once

#include "shapes/ElementPaintCaches.h"

#include <wx/colour.h>
#include <wx/gdicmn.h>

class Shape;

struct DrawingSettings
{
    // Width and colour of new free lines. They are the main window's at the moment a line is made, so they
    // are asked for, not kept; without a main window they are these built-in ones.
    static constexpr int kFallbackLineWidth = 2;
    virtual int DefaultLineWidth() const { return kFallbackLineWidth; }
    virtual wxColour DefaultLineColour() const { return *wxBLACK; }
    // Told by an element of this canvas when it is given a new revision number (Shape::Revise) and when it
    // dies, so that what the canvas keeps of its elements can follow them.
    virtual void ElementRevised(const Shape&) const {}
    virtual void ElementGone(const Shape*) const {}

    bool m_showIcons = true;
    bool m_showNumbers = false;
    wxColour m_shapeFillColor;
    wxColour m_clusterFillColor;
    wxColour m_textColor;
    int m_shapeFontSize = 0;
    int m_clusterFontSize = 0;
    int m_titleFontSize = 0;
    int m_numberFontSize = 0;
    bool m_solidColor = false;
    double m_zoom = 1.0;
    // Filled by painting and measuring, whatever else the element only reads.
    mutable ElementPaintCaches m_paintCaches;

protected:
    DrawingSettings() = default;
    DrawingSettings(const DrawingSettings&) = default;
    DrawingSettings& operator=(const DrawingSettings&) = default;
    ~DrawingSettings() = default;
};
