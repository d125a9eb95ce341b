#include "net/CurlLibrary.h"

#include <dlfcn.h>

#include <mutex>
#include <thread>

namespace
{

// libcurl's binary interface has kept this name since version 7.16.
constexpr const char* kLibraryName = "libcurl.so.4";

// The functions of the opened library, each typed from its declaration in <curl/curl.h> and named after it.
struct Functions
{
    decltype(&::curl_global_init) curl_global_init = nullptr;
    decltype(&::curl_easy_init) curl_easy_init = nullptr;
    decltype(&::curl_easy_setopt) curl_easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) curl_easy_getinfo = nullptr;
    decltype(&::curl_easy_cleanup) curl_easy_cleanup = nullptr;
    decltype(&::curl_easy_strerror) curl_easy_strerror = nullptr;
    decltype(&::curl_multi_init) curl_multi_init = nullptr;
    decltype(&::curl_multi_add_handle) curl_multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) curl_multi_remove_handle = nullptr;
    decltype(&::curl_multi_perform) curl_multi_perform = nullptr;
    decltype(&::curl_multi_poll) curl_multi_poll = nullptr;
    decltype(&::curl_multi_info_read) curl_multi_info_read = nullptr;
    decltype(&::curl_multi_wakeup) curl_multi_wakeup = nullptr;
    decltype(&::curl_multi_cleanup) curl_multi_cleanup = nullptr;
    decltype(&::curl_slist_append) curl_slist_append = nullptr;
    decltype(&::curl_slist_free_all) curl_slist_free_all = nullptr;
    decltype(&::curl_url) curl_url = nullptr;
    decltype(&::curl_url_set) curl_url_set = nullptr;
    decltype(&::curl_url_get) curl_url_get = nullptr;
    decltype(&::curl_url_cleanup) curl_url_cleanup = nullptr;
    decltype(&::curl_free) curl_free = nullptr;
};

template <typename Function> bool Resolve(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

// All or nothing: a library without one of the functions is treated as missing. The library stays open for
// the rest of the process, as a linked one would.
Functions Open()
{
    Functions f;
    void* library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return f;
#define VELUNAR_RESOLVE(name) Resolve(library, #name, f.name)
    const bool complete = VELUNAR_RESOLVE(curl_global_init) && VELUNAR_RESOLVE(curl_easy_init) &&
                          VELUNAR_RESOLVE(curl_easy_setopt) && VELUNAR_RESOLVE(curl_easy_getinfo) &&
                          VELUNAR_RESOLVE(curl_easy_cleanup) && VELUNAR_RESOLVE(curl_easy_strerror) &&
                          VELUNAR_RESOLVE(curl_multi_init) && VELUNAR_RESOLVE(curl_multi_add_handle) &&
                          VELUNAR_RESOLVE(curl_multi_remove_handle) && VELUNAR_RESOLVE(curl_multi_perform) &&
                          VELUNAR_RESOLVE(curl_multi_poll) && VELUNAR_RESOLVE(curl_multi_info_read) &&
                          VELUNAR_RESOLVE(curl_multi_wakeup) && VELUNAR_RESOLVE(curl_multi_cleanup) &&
                          VELUNAR_RESOLVE(curl_slist_append) && VELUNAR_RESOLVE(curl_slist_free_all) &&
                          VELUNAR_RESOLVE(curl_url) && VELUNAR_RESOLVE(curl_url_set) &&
                          VELUNAR_RESOLVE(curl_url_get) && VELUNAR_RESOLVE(curl_url_cleanup) &&
                          VELUNAR_RESOLVE(curl_free);
#undef VELUNAR_RESOLVE
    return complete ? f : Functions();
}

// Opened once; a second thread asking while the first opens it waits for the same result.
const Functions& Library()
{
    static const Functions functions = Open();
    return functions;
}

// The stand-ins without the library. They never read their value, so they need no va_start.
CURLcode FailedSetOption(CURL*, CURLoption, ...)
{
    return CURLE_FAILED_INIT;
}

CURLcode FailedGetInfo(CURL*, CURLINFO, ...)
{
    return CURLE_FAILED_INIT;
}

std::mutex g_preloadMutex;
std::thread g_preload;
bool g_preloadStarted = false;

} // namespace

namespace curl_library
{

void PreloadInBackground(std::function<void()> whenLoaded)
{
    std::lock_guard<std::mutex> lock(g_preloadMutex);
    if (g_preloadStarted)
        return;
    g_preloadStarted = true;
    g_preload = std::thread(
        [whenLoaded = std::move(whenLoaded)]
        {
            if (IsAvailable())
                curl_global_init(CURL_GLOBAL_DEFAULT);
            if (whenLoaded)
                whenLoaded();
        });
}

void FinishPreload()
{
    std::lock_guard<std::mutex> lock(g_preloadMutex);
    if (g_preload.joinable())
        g_preload.join();
}

bool IsAvailable()
{
    return Library().curl_global_init != nullptr;
}

decltype(&curl_easy_setopt) EasySetOption()
{
    const Functions& f = Library();
    return f.curl_easy_setopt ? f.curl_easy_setopt : &FailedSetOption;
}

decltype(&curl_easy_getinfo) EasyGetInfo()
{
    const Functions& f = Library();
    return f.curl_easy_getinfo ? f.curl_easy_getinfo : &FailedGetInfo;
}

} // namespace curl_library

// The program's definitions of the libcurl functions it calls. They exist for start-up time: the program is
// not linked to libcurl, which is opened on the first call (see CurlLibrary.h). Each forwards to the function
// of its name in the opened library; the compiler holds each to its declaration in <curl/curl.h>. Without the
// library each fails the way libcurl itself reports that failure: a null handle or an error code.
extern "C"
{

    CURLcode curl_global_init(long flags)
    {
        const Functions& f = Library();
        return f.curl_global_init ? f.curl_global_init(flags) : CURLE_FAILED_INIT;
    }

    CURL* curl_easy_init()
    {
        const Functions& f = Library();
        return f.curl_easy_init ? f.curl_easy_init() : nullptr;
    }

    void curl_easy_cleanup(CURL* easy)
    {
        if (const Functions& f = Library(); f.curl_easy_cleanup)
            f.curl_easy_cleanup(easy);
    }

    const char* curl_easy_strerror(CURLcode code)
    {
        const Functions& f = Library();
        return f.curl_easy_strerror ? f.curl_easy_strerror(code)
                                    : "The network library libcurl could not be loaded.";
    }

    CURLM* curl_multi_init()
    {
        const Functions& f = Library();
        return f.curl_multi_init ? f.curl_multi_init() : nullptr;
    }

    CURLMcode curl_multi_add_handle(CURLM* multi, CURL* easy)
    {
        const Functions& f = Library();
        return f.curl_multi_add_handle ? f.curl_multi_add_handle(multi, easy) : CURLM_INTERNAL_ERROR;
    }

    CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* easy)
    {
        const Functions& f = Library();
        return f.curl_multi_remove_handle ? f.curl_multi_remove_handle(multi, easy) : CURLM_INTERNAL_ERROR;
    }

    CURLMcode curl_multi_perform(CURLM* multi, int* running)
    {
        const Functions& f = Library();
        return f.curl_multi_perform ? f.curl_multi_perform(multi, running) : CURLM_INTERNAL_ERROR;
    }

    CURLMcode curl_multi_poll(CURLM* multi, curl_waitfd extra[], unsigned int count, int timeoutMs,
                              int* ready)
    {
        const Functions& f = Library();
        return f.curl_multi_poll ? f.curl_multi_poll(multi, extra, count, timeoutMs, ready)
                                 : CURLM_INTERNAL_ERROR;
    }

    CURLMsg* curl_multi_info_read(CURLM* multi, int* queued)
    {
        const Functions& f = Library();
        return f.curl_multi_info_read ? f.curl_multi_info_read(multi, queued) : nullptr;
    }

    CURLMcode curl_multi_wakeup(CURLM* multi)
    {
        const Functions& f = Library();
        return f.curl_multi_wakeup ? f.curl_multi_wakeup(multi) : CURLM_INTERNAL_ERROR;
    }

    CURLMcode curl_multi_cleanup(CURLM* multi)
    {
        const Functions& f = Library();
        return f.curl_multi_cleanup ? f.curl_multi_cleanup(multi) : CURLM_INTERNAL_ERROR;
    }

    curl_slist* curl_slist_append(curl_slist* list, const char* text)
    {
        const Functions& f = Library();
        return f.curl_slist_append ? f.curl_slist_append(list, text) : nullptr;
    }

    void curl_slist_free_all(curl_slist* list)
    {
        if (const Functions& f = Library(); f.curl_slist_free_all)
            f.curl_slist_free_all(list);
    }

    CURLU* curl_url()
    {
        const Functions& f = Library();
        return f.curl_url ? f.curl_url() : nullptr;
    }

    CURLUcode curl_url_set(CURLU* url, CURLUPart part, const char* content, unsigned int flags)
    {
        const Functions& f = Library();
        return f.curl_url_set ? f.curl_url_set(url, part, content, flags) : CURLUE_OUT_OF_MEMORY;
    }

    CURLUcode curl_url_get(CURLU* url, CURLUPart part, char** content, unsigned int flags)
    {
        const Functions& f = Library();
        return f.curl_url_get ? f.curl_url_get(url, part, content, flags) : CURLUE_OUT_OF_MEMORY;
    }

    void curl_url_cleanup(CURLU* url)
    {
        if (const Functions& f = Library(); f.curl_url_cleanup)
            f.curl_url_cleanup(url);
    }

    void curl_free(void* pointer)
    {
        if (const Functions& f = Library(); f.curl_free)
            f.curl_free(pointer);
    }

} // extern "C"
