// libcurl is opened when the program first needs it rather than when the program is loaded: the library and
// the twenty-odd libraries it depends on took about a third of the time from exec to main, and most runs only
// make one request, after the main window is up. So the program is not linked to libcurl: CurlLibrary.cpp
// defines the libcurl functions the program calls, each forwarding to the real one and opening the library on
// first use, and callers include <curl/curl.h> as usual. The two functions that take their value through
// "..." are the exception: call SetOption and GetInfo below instead (a direct call fails to link).
#pragma once

#include <curl/curl.h>

#include <functional>
#include <type_traits>

namespace curl_library
{

// Opens libcurl and runs its global set-up on a worker thread, so that the first real call finds it ready
// instead of paying for it on the main thread. Calls made meanwhile wait for it. whenLoaded, if given, then
// runs on that worker (whether or not the library could be opened). Done once in a process: a later call does
// nothing, and its whenLoaded is not run.
void PreloadInBackground(std::function<void()> whenLoaded = {});

// Waits for the worker started by PreloadInBackground, if any. Call before the process exits normally.
void FinishPreload();

// Whether libcurl could be opened; when not, every forwarded call fails the way libcurl reports failure.
bool IsAvailable();

// libcurl's own curl_easy_setopt and curl_easy_getinfo from the opened library; without it, stand-ins that
// fail with CURLE_FAILED_INIT.
decltype(&curl_easy_setopt) EasySetOption();
decltype(&curl_easy_getinfo) EasyGetInfo();

// In place of curl_easy_setopt and curl_easy_getinfo. A definition of those here would have to read their
// value with va_start after an enum parameter, which C++ leaves undefined; these take the value with its type
// and pass it on to libcurl's own function unchanged. libcurl reads an option's value, by the option's
// number, as a long, a curl_off_t or a pointer (text, data, list or callback); nothing else is accepted.
template <typename Value> CURLcode SetOption(CURL* easy, CURLoption option, Value value)
{
    static_assert(std::is_same_v<Value, long> || std::is_same_v<Value, curl_off_t> ||
                      std::is_pointer_v<Value>,
                  "libcurl reads an option's value as a long, a curl_off_t or a pointer");
    return EasySetOption()(easy, option, value);
}

// Every kind of information is written through a pointer.
template <typename Value> CURLcode GetInfo(CURL* easy, CURLINFO info, Value* value)
{
    return EasyGetInfo()(easy, info, value);
}

} // namespace curl_library
