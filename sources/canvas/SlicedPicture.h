// The canvas's pictures between two views: the last exact picture the window showed, and the exact picture of
// the view now shown, made a slice at a time between events.
#pragma once

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/gdicmn.h>
#include <wx/graphics.h>

#include <cstddef>
#include <memory>

// What a window picture shows: the zoom, the window pixel of the model origin's scrolled offset and the
// window's size.
struct PictureView
{
    double zoom = 0.0;
    wxPoint origin; // the view start in window pixels
    wxSize size;

    bool operator==(const PictureView& other) const
    {
        return zoom == other.zoom && origin == other.origin && size == other.size;
    }
    bool operator!=(const PictureView& other) const { return !(*this == other); }
};

// The window's last exact picture, whole, with the view it shows.
struct SettledPicture
{
    bool valid = false;
    PictureView view;
    wxBitmap bitmap;
    // The picture was just made in slices: the next paint of the window shows it as it is.
    bool showNext = false;
};

// The DC a picture is made on and its graphics context, kept from one slice to the next as one paint keeps
// them: preparing a DC, making its context and selecting its fonts anew for every slice adds up over hundreds
// of slices. The context goes before its DC.
struct PictureDrawing
{
    std::unique_ptr<wxMemoryDC> dc;
    std::unique_ptr<wxGraphicsContext> gc;

    PictureDrawing() = default;
    PictureDrawing(const PictureDrawing&) = delete;
    PictureDrawing& operator=(const PictureDrawing&) = delete;
    ~PictureDrawing() { gc.reset(); }
};

// The exact picture of a view being made: the background and the gesture's preview first, then the elements
// in drawing order, a slice at a time.
struct PictureInMaking
{
    bool active = false;
    // Something asked for a repaint while the picture was being made: it starts again.
    bool restart = false;
    PictureView view;
    wxBitmap bitmap;
    std::unique_ptr<PictureDrawing> drawing;
    // Where drawing goes on: a list in drawing order (clusters, shapes, arrows, or shapes first) and an
    // element of it.
    int list = 0;
    std::size_t next = 0;
    // The time spent drawing it so far.
    double workMs = 0.0;
};
