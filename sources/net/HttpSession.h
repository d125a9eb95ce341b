// The program's HTTP client over libcurl, for the few small HTTPS documents it fetches (the update feed).
// Each started request runs on a worker thread of its own; its state events are queued to its handler on the
// main loop. Only https addresses are accepted, certificates are always checked, and every transfer is
// bounded in time and size.
#pragma once

#include "net/HttpRequest.h"

#include <wx/string.h>

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class HttpTransfer;
class wxEvtHandler;

class HttpSession
{
public:
    // The one session of the process, made on first use on the main thread.
    static HttpSession& Default();
    // Whether Default has made the session yet (so that shutting down never makes one).
    static bool DefaultExists();

    // A request for url whose events go to handler with the given identifier; not valid (IsOk false) when the
    // address is not an https address with a host. The handler must outlive the request, or the caller must
    // CancelAll before it goes.
    HttpRequest CreateRequest(wxEvtHandler* handler, const wxString& url, int id);

    // Cancels every running request and waits for their workers to end (bounded by the transfer time-outs,
    // but a cancelled transfer ends at once). Their final events stay queued to their handlers.
    void CancelAll();
    // The number of requests started whose workers have not been joined yet.
    std::size_t RunningCount();

    // Test seams: shorter time-outs make a stalled server fail quickly.
    void SetTimeouts(long connectMs, long totalMs);
    void ResetTimeouts();

    static constexpr std::size_t kBodyLimit = 64 * 1024;

private:
    friend class HttpRequest;

    HttpSession();
    void Launch(const std::shared_ptr<HttpTransfer>& transfer);
    // Joins the workers that have ended; called with the mutex held.
    void JoinFinished();

    struct Worker
    {
        std::shared_ptr<HttpTransfer> transfer;
        std::thread thread;
    };

    std::mutex m_mutex;
    std::vector<Worker> m_workers;
    long m_connectTimeoutMs;
    long m_totalTimeoutMs;
};
