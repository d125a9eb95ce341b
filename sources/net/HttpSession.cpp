#include "net/HttpSession.h"

#include "net/CurlLibrary.h"
#include "net/HttpTransfer.h"
#include "net/WebAddress.h"

#include <curl/curl.h>
#include <wx/app.h>
#include <wx/utils.h>

namespace
{

constexpr long kConnectTimeoutMs = 10000;
constexpr long kTotalTimeoutMs = 30000;

// Never destroyed: the program joins the workers when it exits, and a static destructor must not wait.
HttpSession* g_defaultSession = nullptr;

} // namespace

HttpSession& HttpSession::Default()
{
    if (!g_defaultSession)
        g_defaultSession = new HttpSession;
    return *g_defaultSession;
}

bool HttpSession::DefaultExists()
{
    return g_defaultSession != nullptr;
}

HttpSession::HttpSession() : m_connectTimeoutMs(kConnectTimeoutMs), m_totalTimeoutMs(kTotalTimeoutMs)
{
    // Not thread-safe in every libcurl: done once, here, before any worker exists, and after the set-up that
    // the program may have started on a worker of its own at start.
    curl_library::FinishPreload();
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

HttpRequest HttpSession::CreateRequest(wxEvtHandler* handler, const wxString& url, int id)
{
    if (!handler || !IsSafeHttpsAddress(url))
        return HttpRequest();

    HttpTransferOptions options;
    options.connectTimeoutMs = m_connectTimeoutMs;
    options.totalTimeoutMs = m_totalTimeoutMs;
    options.bodyLimit = kBodyLimit;
    if (wxTheApp)
        options.userAgent = wxTheApp->GetAppName().utf8_string();
    // Test runs trust only their own certificate; the program trusts the system's authorities.
    wxString caFile;
    if (wxGetEnv("VELUNAR_TEST_CA_FILE", &caFile))
        options.caFile = caFile.utf8_string();
    return HttpRequest(this, std::make_shared<HttpTransfer>(handler, id, url, options));
}

void HttpSession::Launch(const std::shared_ptr<HttpTransfer>& transfer)
{
    if (!transfer->MarkStarted())
        return;
    wxQueueEvent(transfer->GetHandler(), new HttpRequestEvent(transfer->GetId(), HttpRequestState::Active));

    std::lock_guard<std::mutex> lock(m_mutex);
    JoinFinished();
    m_workers.push_back({transfer, std::thread([transfer] { transfer->Run(); })});
}

void HttpSession::JoinFinished()
{
    for (auto it = m_workers.begin(); it != m_workers.end();)
    {
        if (it->transfer->IsFinished())
        {
            it->thread.join();
            it = m_workers.erase(it);
        }
        else
        {
            ++it;
        }
    }
}

void HttpSession::CancelAll()
{
    std::vector<Worker> workers;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        workers.swap(m_workers);
    }
    for (Worker& worker : workers)
        worker.transfer->Cancel();
    for (Worker& worker : workers)
        worker.thread.join();
}

std::size_t HttpSession::RunningCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    JoinFinished();
    return m_workers.size();
}

void HttpSession::SetTimeouts(long connectMs, long totalMs)
{
    m_connectTimeoutMs = connectMs;
    m_totalTimeoutMs = totalMs;
}

void HttpSession::ResetTimeouts()
{
    SetTimeouts(kConnectTimeoutMs, kTotalTimeoutMs);
}
