// Work the toolkit does on the main thread the first time the main window needs it, started earlier so that
// it runs while the main window is built: the font configuration, read by the text library on a thread of
// its own when its font map is made, the picture loader for SVG with its library, which the theme loads
// to draw radio buttons, and the page tabs' picture from the icon theme. Nothing is drawn or shown
// differently; the same work is only done sooner.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

namespace toolkit_warm_up
{

// The icon the page tabs show, at the size they show it: the one the toolkit's art provider gives for a
// plain file.
constexpr const char* kPageIconName = "text-x-generic";
constexpr int kPageIconSize = 16;

// Call on the main thread once the toolkit is up and the environment will no longer change. Safe to call more
// than once; a later call does nothing.
void Start();

// The page icon looked up on the worker, in an icon theme of its own with the name of the toolkit's current
// one; null when Start was not called, the theme has no such icon, or it was taken already. Waits for the
// worker. The caller owns the picture.
GdkPixbuf* TakePageIcon();

// Waits for the worker that Start made, if any. Call before the toolkit shuts down.
void Finish();

} // namespace toolkit_warm_up
