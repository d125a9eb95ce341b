// Work the toolkit does on the main thread the first time the main window needs it, started earlier so that
// it runs while the main window is built: the font configuration, read by the text library on a thread of
// its own when its font map is made, and the picture loader for SVG with its library, which the theme loads
// to draw radio buttons. Nothing is drawn or shown differently; the same work is only done sooner.
#pragma once

namespace toolkit_warm_up
{

// Call on the main thread once the toolkit is up and the environment will no longer change. Safe to call more
// than once; a later call does nothing.
void Start();

// Waits for the worker that Start made, if any. Call before the toolkit shuts down.
void Finish();

} // namespace toolkit_warm_up
