// The two pictures drawn over elements: the link picture and the note picture, decoded once per process.
#pragma once

class wxBitmap;

class ShapeIcons
{
public:
    // Both are drawn with their masks; a picture that could not be decoded is not valid (IsOk() false).
    static const wxBitmap& LinkPicture();
    static const wxBitmap& NotePicture();

    // Frees both pictures; called when the toolkit shuts down, while the display still exists.
    static void Release();
};
