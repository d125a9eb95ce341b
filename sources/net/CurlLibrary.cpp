#include "net/CurlLibrary.h"

// This file defines the functions that the type-checking macros of the header would otherwise wrap.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <dlfcn.h>

#include <cstdarg>
#include <mutex>
#include <thread>

namespace
{

// libcurl's binary interface has kept this name since version 7.16.
constexpr const char* kLibraryName = "libcurl.so.4";

struct Functions
{
    CURLcode (*global_init)(long) = nullptr;
    CURL* (*easy_init)() = nullptr;
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
    void (*easy_cleanup)(CURL*) = nullptr;
    const char* (*easy_strerror)(CURLcode) = nullptr;
    CURLM* (*multi_init)() = nullptr;
    CURLMcode (*multi_add_handle)(CURLM*, CURL*) = nullptr;
    CURLMcode (*multi_remove_handle)(CURLM*, CURL*) = nullptr;
    CURLMcode (*multi_perform)(CURLM*, int*) = nullptr;
    CURLMcode (*multi_poll)(CURLM*, curl_waitfd[], unsigned int, int, int*) = nullptr;
    CURLMsg* (*multi_info_read)(CURLM*, int*) = nullptr;
    CURLMcode (*multi_wakeup)(CURLM*) = nullptr;
    CURLMcode (*multi_cleanup)(CURLM*) = nullptr;
    curl_slist* (*slist_append)(curl_slist*, const char*) = nullptr;
    void (*slist_free_all)(curl_slist*) = nullptr;
    CURLU* (*url)() = nullptr;
    CURLUcode (*url_set)(CURLU*, CURLUPart, const char*, unsigned int) = nullptr;
    CURLUcode (*url_get)(CURLU*, CURLUPart, char**, unsigned int) = nullptr;
    void (*url_cleanup)(CURLU*) = nullptr;
    void (*free)(void*) = nullptr;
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
    const bool complete =
        Resolve(library, "curl_global_init", f.global_init) &&
        Resolve(library, "curl_easy_init", f.easy_init) &&
        Resolve(library, "curl_easy_setopt", f.easy_setopt) &&
        Resolve(library, "curl_easy_getinfo", f.easy_getinfo) &&
        Resolve(library, "curl_easy_cleanup", f.easy_cleanup) &&
        Resolve(library, "curl_easy_strerror", f.easy_strerror) &&
        Resolve(library, "curl_multi_init", f.multi_init) &&
        Resolve(library, "curl_multi_add_handle", f.multi_add_handle) &&
        Resolve(library, "curl_multi_remove_handle", f.multi_remove_handle) &&
        Resolve(library, "curl_multi_perform", f.multi_perform) &&
        Resolve(library, "curl_multi_poll", f.multi_poll) &&
        Resolve(library, "curl_multi_info_read", f.multi_info_read) &&
        Resolve(library, "curl_multi_wakeup", f.multi_wakeup) &&
        Resolve(library, "curl_multi_cleanup", f.multi_cleanup) &&
        Resolve(library, "curl_slist_append", f.slist_append) &&
        Resolve(library, "curl_slist_free_all", f.slist_free_all) && Resolve(library, "curl_url", f.url) &&
        Resolve(library, "curl_url_set", f.url_set) && Resolve(library, "curl_url_get", f.url_get) &&
        Resolve(library, "curl_url_cleanup", f.url_cleanup) && Resolve(library, "curl_free", f.free);
    return complete ? f : Functions();
}

// Opened once; a second thread asking while the first opens it waits for the same result.
const Functions& Library()
{
    static const Functions functions = Open();
    return functions;
}

std::mutex g_preloadMutex;
std::thread g_preload;

} // namespace

namespace curl_library
{

void PreloadInBackground()
{
    std::lock_guard<std::mutex> lock(g_preloadMutex);
    if (g_preload.joinable())
        return;
    g_preload = std::thread(
        []
        {
            if (IsAvailable())
                curl_global_init(CURL_GLOBAL_DEFAULT);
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
    return Library().global_init != nullptr;
}

} // namespace curl_library

// The forwarding functions, with the signatures of <curl/curl.h>. Without the library each fails the way
// libcurl itself reports that failure: a null handle or an error code.
extern "C"
{

    CURLcode curl_global_init(long flags)
    {
        const Functions& f = Library();
        return f.global_init ? f.global_init(flags) : CURLE_FAILED_INIT;
    }

    CURL* curl_easy_init()
    {
        const Functions& f = Library();
        return f.easy_init ? f.easy_init() : nullptr;
    }

    // The value's type follows from the option's number, as libcurl itself reads it.
    CURLcode curl_easy_setopt(CURL* easy, CURLoption option, ...)
    {
        const Functions& f = Library();
        if (!f.easy_setopt)
            return CURLE_FAILED_INIT;
        va_list arguments;
        va_start(arguments, option);
        CURLcode result = CURLE_OK;
        if (option < CURLOPTTYPE_OBJECTPOINT)
            result = f.easy_setopt(easy, option, va_arg(arguments, long));
        else if (option < CURLOPTTYPE_FUNCTIONPOINT)
            result = f.easy_setopt(easy, option, va_arg(arguments, void*));
        else if (option < CURLOPTTYPE_OFF_T)
            result = f.easy_setopt(easy, option, va_arg(arguments, void (*)()));
        else if (option < CURLOPTTYPE_BLOB)
            result = f.easy_setopt(easy, option, va_arg(arguments, curl_off_t));
        else
            result = f.easy_setopt(easy, option, va_arg(arguments, void*));
        va_end(arguments);
        return result;
    }

    // Every kind of information is written through a pointer.
    CURLcode curl_easy_getinfo(CURL* easy, CURLINFO info, ...)
    {
        const Functions& f = Library();
        if (!f.easy_getinfo)
            return CURLE_FAILED_INIT;
        va_list arguments;
        va_start(arguments, info);
        void* target = va_arg(arguments, void*);
        va_end(arguments);
        return f.easy_getinfo(easy, info, target);
    }

    void curl_easy_cleanup(CURL* easy)
    {
        if (const Functions& f = Library(); f.easy_cleanup)
            f.easy_cleanup(easy);
    }

    const char* curl_easy_strerror(CURLcode code)
    {
        const Functions& f = Library();
        return f.easy_strerror ? f.easy_strerror(code) : "The network library libcurl could not be loaded.";
    }

    CURLM* curl_multi_init()
    {
        const Functions& f = Library();
        return f.multi_init ? f.multi_init() : nullptr;
    }

    CURLMcode curl_multi_add_handle(CURLM* multi, CURL* easy)
    {
        const Functions& f = Library();
        return f.multi_add_handle ? f.multi_add_handle(multi, easy) : CURLM_INTERNAL_ERROR;
    }

    CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* easy)
    {
        const Functions& f = Library();
        return f.multi_remove_handle ? f.multi_remove_handle(multi, easy) : CURLM_INTERNAL_ERROR;
    }

    CURLMcode curl_multi_perform(CURLM* multi, int* running)
    {
        const Functions& f = Library();
        return f.multi_perform ? f.multi_perform(multi, running) : CURLM_INTERNAL_ERROR;
    }

    CURLMcode curl_multi_poll(CURLM* multi, curl_waitfd extra[], unsigned int count, int timeoutMs,
                              int* ready)
    {
        const Functions& f = Library();
        return f.multi_poll ? f.multi_poll(multi, extra, count, timeoutMs, ready) : CURLM_INTERNAL_ERROR;
    }

    CURLMsg* curl_multi_info_read(CURLM* multi, int* queued)
    {
        const Functions& f = Library();
        return f.multi_info_read ? f.multi_info_read(multi, queued) : nullptr;
    }

    CURLMcode curl_multi_wakeup(CURLM* multi)
    {
        const Functions& f = Library();
        return f.multi_wakeup ? f.multi_wakeup(multi) : CURLM_INTERNAL_ERROR;
    }

    CURLMcode curl_multi_cleanup(CURLM* multi)
    {
        const Functions& f = Library();
        return f.multi_cleanup ? f.multi_cleanup(multi) : CURLM_INTERNAL_ERROR;
    }

    curl_slist* curl_slist_append(curl_slist* list, const char* text)
    {
        const Functions& f = Library();
        return f.slist_append ? f.slist_append(list, text) : nullptr;
    }

    void curl_slist_free_all(curl_slist* list)
    {
        if (const Functions& f = Library(); f.slist_free_all)
            f.slist_free_all(list);
    }

    CURLU* curl_url()
    {
        const Functions& f = Library();
        return f.url ? f.url() : nullptr;
    }

    CURLUcode curl_url_set(CURLU* url, CURLUPart part, const char* content, unsigned int flags)
    {
        const Functions& f = Library();
        return f.url_set ? f.url_set(url, part, content, flags) : CURLUE_OUT_OF_MEMORY;
    }

    CURLUcode curl_url_get(CURLU* url, CURLUPart part, char** content, unsigned int flags)
    {
        const Functions& f = Library();
        return f.url_get ? f.url_get(url, part, content, flags) : CURLUE_OUT_OF_MEMORY;
    }

    void curl_url_cleanup(CURLU* url)
    {
        if (const Functions& f = Library(); f.url_cleanup)
            f.url_cleanup(url);
    }

    void curl_free(void* pointer)
    {
        if (const Functions& f = Library(); f.free)
            f.free(pointer);
    }

} // extern "C"
