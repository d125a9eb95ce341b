// One HTTP transfer run by libcurl on a worker thread: everything it needs is copied in on the main thread
// before it starts, and its outcome goes back to the handler as exactly one final state event.
#pragma once

#include "net/HttpRequestEvent.h"

#include <wx/string.h>

#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class wxEvtHandler;

struct HttpTransferOptions
{
    // Only these schemes are followed, for the first address and for every redirect.
    std::string protocols = "https";
    // A CA bundle that replaces the system's; empty for the system's own.
    std::string caFile;
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 30000;
    std::size_t bodyLimit = 64 * 1024;
    long maxRedirects = 5;
    std::string userAgent = "Velunar";
};

class HttpTransfer
{
public:
    HttpTransfer(wxEvtHandler* handler, int id, const wxString& url, const HttpTransferOptions& options);

    int GetId() const { return m_id; }
    wxEvtHandler* GetHandler() const { return m_handler; }

    // Set up on the main thread before Run starts.
    void AddHeader(const wxString& name, const wxString& value);
    void SetMethod(const wxString& method);

    // Idle until started, Active while running, then the final state.
    HttpRequestState GetState() const { return m_state.load(); }
    // Moves an idle transfer to Active; false when it was started before.
    bool MarkStarted();

    // Runs the whole transfer on the calling (worker) thread and queues the final state event to the handler.
    void Run();
    // Asks a running transfer to stop as soon as it can; callable from any thread, also before Run.
    void Cancel();
    bool IsCancelled() const { return m_cancelled.load(); }
    bool IsFinished() const { return m_finished.load(); }

private:
    // Handles are passed untyped so that this header needs no libcurl header.
    void Configure(void* easy, const void* headerList, char* errorBuffer);
    // Runs the transfer until it ends or is cancelled; true when it ended, with libcurl's result code.
    bool Drive(void* multi, int* result);
    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self);

    wxEvtHandler* m_handler;
    int m_id;
    std::string m_url;
    std::string m_method = "GET";
    std::vector<std::string> m_headers;
    HttpTransferOptions m_options;

    std::string m_body;
    bool m_bodyTooLarge = false;

    std::atomic<HttpRequestState> m_state{HttpRequestState::Idle};
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_finished{false};
    // The multi handle of the running transfer, so that Cancel can wake its wait at once.
    std::mutex m_wakeMutex;
    void* m_multi = nullptr;
};
