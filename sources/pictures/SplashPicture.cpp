// The start-up splash picture: the product logo, a green hexagon holding a "V" of three joined nodes. The
// data is the XPM file pictures/splash.xpm, compiled in.
#include "pictures/SplashPicture.h"

namespace
{

#include "pictures/splash.xpm"

} // namespace

const char* const* const g_splashXpm = splash_xpm;
