/*
 * Registers, only when the environment variable is present, a callback that prints kLine when
 * first_paint reports the paint; without the variable nothing is registered.
 */
#include "app/StartupMarker.h"

#include "app/FirstPaint.h"

#include <wx/utils.h>

#include <cstdio>

namespace startup_marker
{

void InstallIfRequested()
{
    if (!wxGetenv("VELUNAR_STARTUP_MARKER"))
        return;
    first_paint::WhenPainted(nullptr,
                             []
                             {
                                 std::fputs(kLine, stdout);
                                 std::fputc('\n', stdout);
                                 // Flushed at once, so a reader on a pipe sees the line without
                                 // waiting for more output.
                                 std::fflush(stdout);
                             });
}

} // namespace startup_marker
