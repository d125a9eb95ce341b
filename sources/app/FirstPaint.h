// Work that waits for the main window's first picture. What the window does not need in order to show itself
// is done once it is on screen, so that the user sees it sooner.
#pragma once

#include <functional>

class wxWindow;

namespace first_paint
{

// Runs then on the main loop one turn after the first paint of a window inside top (the toolkit paints every
// window of one picture in one turn, so the whole first picture is on screen by then). With top null, the
// window watched is whatever the application's top window is when a paint comes. Splash and message windows
// are top-level windows of their own and do not count. When top is destroyed first, then never runs. Work
// that falls due in the same turn runs in the order it was set up to wait.
void WhenPainted(const wxWindow* top, std::function<void()> then);

// The same, or after latestMs when nothing inside top has been painted by then: a window that is never
// painted (started minimised) still gets what waits for it.
void WhenPaintedOrAfter(const wxWindow* top, int latestMs, std::function<void()> then);

} // namespace first_paint
