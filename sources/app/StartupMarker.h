// A probe for start-up measurements: when the environment names VELUNAR_STARTUP_MARKER, the program writes
// the line "painted" to standard output once its main window has been painted for the first time. Without
// that variable nothing is installed.
#pragma once

namespace startup_marker
{

// The line written, without its line end.
constexpr const char* kLine = "painted";

// Call once, before the toolkit's main loop starts.
void InstallIfRequested();

} // namespace startup_marker
