// libcurl is opened when the program first needs it rather than when the program is loaded: the library and
// the twenty-odd libraries it depends on took about a third of the time from exec to main, and most runs only
// make one request, after the main window is up. This file defines the libcurl functions the program calls;
// each forwards to the real one, opening the library on first use. Callers include <curl/curl.h> as usual.
#pragma once

namespace curl_library
{

// Opens libcurl and runs its global set-up on a worker thread, so that the first real call finds it ready
// instead of paying for it on the main thread. Calls made meanwhile wait for it. Safe to call more than once.
void PreloadInBackground();

// Waits for the worker started by PreloadInBackground, if any. Call before the process exits normally.
void FinishPreload();

// Whether libcurl could be opened; when not, every forwarded call fails the way libcurl reports failure.
bool IsAvailable();

} // namespace curl_library
