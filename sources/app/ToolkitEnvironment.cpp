/*
 * Sets GDK_GL to disable only when it is unset, and remembers success so that Restore removes just
 * its own setting.
 */
#include "app/ToolkitEnvironment.h"

#include <cstdlib>

namespace toolkit_environment
{

namespace
{

constexpr const char* kGlVariable = "GDK_GL";
bool g_glTurnedOff = false;

} // namespace

void PrepareForStart()
{
    if (std::getenv(kGlVariable))
        return;
    // A failed setenv leaves the flag false, so Restore then does nothing.
    g_glTurnedOff = setenv(kGlVariable, "disable", 0) == 0;
}

void Restore()
{
    if (!g_glTurnedOff)
        return;
    unsetenv(kGlVariable);
    g_glTurnedOff = false;
}

} // namespace toolkit_environment
