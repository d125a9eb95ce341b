// The canvas's pictures between two views: the last exact picture the window showed, and the exact picture of
// the view now shown, made a slice at a time between events.
#pragma once

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/gdicmn.h>
#include <wx/graphics.h>

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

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
// of slices. Besides them a DC of a pixel, prepared as the picture's, where the elements' texts are laid out
// before anything is drawn: what is drawn there is thrown away, what is laid out is kept for the picture. The
// contexts go before their DCs.
struct PictureDrawing
{
    std::unique_ptr<wxMemoryDC> dc;
    std::unique_ptr<wxGraphicsContext> gc;
    wxBitmap scratchBitmap;
    std::unique_ptr<wxMemoryDC> scratchDc;
    std::unique_ptr<wxGraphicsContext> scratchGc;

    PictureDrawing() = default;
    PictureDrawing(const PictureDrawing&) = delete;
    PictureDrawing& operator=(const PictureDrawing&) = delete;
    ~PictureDrawing()
    {
        scratchGc.reset();
        gc.reset();
    }
};

class Shape;

// The exact picture of a view being made: the background and the gesture's preview first; then the texts of
// the elements in view laid out for the view, nearest its middle first, so that the part the eye goes to is
// ready soonest; then the elements in drawing order, a slice at a time.
struct PictureInMaking
{
    enum class Stage
    {
        Finding,   // the elements in view, found by a pass over the lists
        Preparing, // their texts laid out, nearest first
        Drawing
    };
    Stage stage = Stage::Finding;
    // The elements found in view with their squared distances from the middle of the view; once all are
    // found, in rings of distance, nearest ring first, each ring sorted when the preparation reaches it.
    std::vector<std::pair<double, Shape*>> nearest;
    double farthest = 0.0;
    std::vector<std::size_t> ringEnds;
    std::size_t ringsSorted = 0;
    std::size_t prepared = 0;

    bool active = false;
    // Something asked for a repaint while the picture was being made: it starts again.
    bool restart = false;
    PictureView view;
    wxBitmap bitmap;
    std::unique_ptr<PictureDrawing> drawing;
    // Where finding and then drawing go on: a list in drawing order (clusters, shapes, arrows, or shapes
    // first) and an element of it.
    int list = 0;
    std::size_t next = 0;
    // The time spent drawing it so far.
    double workMs = 0.0;
};
