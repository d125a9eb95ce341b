// The canvas's pictures between two views: the last exact picture the window showed, and the exact picture of
// the view now shown, made a slice at a time between events.
#pragma once

#include <wx/bitmap.h>
#include <wx/gdicmn.h>

#include <cstddef>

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

// The exact picture of a view being made: the background and the gesture's preview first, then the elements
// in drawing order, a slice at a time.
struct PictureInMaking
{
    bool active = false;
    // Something asked for a repaint while the picture was being made: it starts again.
    bool restart = false;
    bool begun = false;
    PictureView view;
    wxBitmap bitmap;
    // Where drawing goes on: a list in drawing order (clusters, shapes, arrows, or shapes first) and an
    // element of it.
    int list = 0;
    std::size_t next = 0;
    // The time spent drawing it so far.
    double workMs = 0.0;
};
