// The picture shown while the program starts: XPM data, 225 x 223 pixels.
#pragma once

extern const char* const* const g_splashXpm;
