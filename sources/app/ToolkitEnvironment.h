// The environment GTK starts in. Opening the display, GTK asks the display's OpenGL driver which window
// visuals GL could draw into: it loads the GL libraries and the driver, about a third of the time a bare
// window takes to appear here. This program draws with cairo alone and never with GL, so GTK starts with that
// question turned off; it then picks its visuals the way it does without GL. Once GTK is up the environment
// is put back, so that the programs this one starts (the browser, the desktop's opener) get the one it was
// given.
#pragma once

namespace toolkit_environment
{

// Call in main, before any other thread starts and before the toolkit starts. A GL setting of the user's own
// (GDK_GL set to anything) is left as it is.
void PrepareForStart();

// Call once the toolkit is up. Does nothing when PrepareForStart changed nothing.
void Restore();

} // namespace toolkit_environment
