/*
 * Runs one HTTP transfer on a worker thread, with a libcurl easy handle inside a multi handle of
 * its own so that its wait can be woken. Run builds the header list and both handles, Configure
 * sets the options, and Drive loops until the transfer ends or is cancelled. Run then turns the
 * outcome into one final state event. The main thread calls AddHeader and SetMethod only before
 * MarkStarted. After that, the worker shares only Cancel, the atomic flags and the multi handle,
 * which m_wakeMutex guards.
 */
#include "net/HttpTransfer.h"

#include "net/CurlLibrary.h"
#include "net/HttpRequestEvent.h"

#include <curl/curl.h>
#include <wx/event.h>

#include <memory>

namespace
{

struct EasyDeleter
{
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};

struct MultiDeleter
{
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};

struct HeaderListDeleter
{
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// Headers are written as "Name: value"; a line break inside either would start a header of its own.
std::string HeaderText(const wxString& text)
{
    // The UTF-8 text is read up to its first NUL byte, so nothing after one reaches the header.
    std::string line(text.utf8_str().data());
    for (char& c : line)
    {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    return line;
}

// Also called while libcurl waits inside one step of the transfer: a non-zero result aborts it there.
int OnProgress(void* transfer, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // libcurl calls this only because Configure turns NOPROGRESS off; a non-zero return ends the
    // transfer with CURLE_ABORTED_BY_CALLBACK.
    return static_cast<HttpTransfer*>(transfer)->IsCancelled() ? 1 : 0;
}

} // namespace

HttpTransfer::HttpTransfer(wxEvtHandler* handler, int id, const wxString& url,
                           const HttpTransferOptions& options)
    : m_handler(handler), m_id(id), m_url(url.utf8_str().data()), m_options(options)
{
}

void HttpTransfer::AddHeader(const wxString& name, const wxString& value)
{
    // Each header is kept as one finished line; Run hands the lines to libcurl in the order they
    // were added.
    m_headers.push_back(HeaderText(name) + ": " + HeaderText(value));
}

void HttpTransfer::SetMethod(const wxString& method)
{
    // Line breaks are blanked here too, since any text other than GET is sent as the request's
    // method as it stands.
    m_method = HeaderText(method);
}

std::size_t HttpTransfer::OnBody(char* data, std::size_t size, std::size_t count, void* self)
{
    auto* transfer = static_cast<HttpTransfer*>(self);
    const std::size_t bytes = size * count;
    // A chunk that would pass the limit is refused whole: with 65536 allowed and 65000 kept, a
    // 1000-byte chunk makes 66000 and is refused, while a body of exactly the limit is accepted.
    if (transfer->m_body.size() + bytes > transfer->m_options.bodyLimit)
    {
        // Lets Run tell this write error apart from other failures.
        transfer->m_bodyTooLarge = true;
        return 0; // makes libcurl stop with a write error
    }
    transfer->m_body.append(data, bytes);
    return bytes;
}

bool HttpTransfer::MarkStarted()
{
    HttpRequestState idle = HttpRequestState::Idle;
    // Only one caller can move the state away from Idle, so a second start gets false and launches
    // nothing.
    return m_state.compare_exchange_strong(idle, HttpRequestState::Active);
}

void HttpTransfer::Cancel()
{
    // Set before the lock, so a Drive that has not stored its handle yet still stops at its next
    // check.
    m_cancelled = true;
    // The lock keeps Drive from clearing the handle, and Run from freeing it, while it is being
    // woken.
    std::lock_guard<std::mutex> lock(m_wakeMutex);
    if (m_multi)
        curl_multi_wakeup(static_cast<CURLM*>(m_multi));
}

void HttpTransfer::Configure(void* easyHandle, const void* headerList, char* errorBuffer)
{
    CURL* easy = static_cast<CURL*>(easyHandle);
    curl_library::SetOption(easy, CURLOPT_URL, m_url.c_str());
    // Restricting both the first address and every redirect keeps the transfer on the listed
    // schemes.
    curl_library::SetOption(easy, CURLOPT_PROTOCOLS_STR, m_options.protocols.c_str());
    curl_library::SetOption(easy, CURLOPT_REDIR_PROTOCOLS_STR, m_options.protocols.c_str());
    curl_library::SetOption(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_library::SetOption(easy, CURLOPT_MAXREDIRS, m_options.maxRedirects);
    // Certificate and host checks stay on whatever else is set.
    curl_library::SetOption(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_library::SetOption(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!m_options.caFile.empty())
        curl_library::SetOption(easy, CURLOPT_CAINFO, m_options.caFile.c_str());
    // Keeps libcurl from using signals, which would reach other threads of the program.
    curl_library::SetOption(easy, CURLOPT_NOSIGNAL, 1L);
    // Never wait for a name lookup still running when the transfer is dropped: quitting must not hang.
    curl_library::SetOption(easy, CURLOPT_QUICK_EXIT, 1L);
    curl_library::SetOption(easy, CURLOPT_CONNECTTIMEOUT_MS, m_options.connectTimeoutMs);
    curl_library::SetOption(easy, CURLOPT_TIMEOUT_MS, m_options.totalTimeoutMs);
    // When the server announces a larger size, libcurl refuses the body before receiving it;
    // OnBody enforces the limit when no size is announced.
    curl_library::SetOption(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_options.bodyLimit));
    // An empty string makes libcurl offer every encoding it supports and decode the answer, so the
    // limit counts decoded bytes.
    curl_library::SetOption(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_library::SetOption(easy, CURLOPT_USERAGENT, m_options.userAgent.c_str());
    // The buffer lives in Run's frame, which outlasts every use of the easy handle.
    curl_library::SetOption(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_library::SetOption(easy, CURLOPT_WRITEFUNCTION, &HttpTransfer::OnBody);
    curl_library::SetOption(easy, CURLOPT_WRITEDATA, this);
    curl_library::SetOption(easy, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_library::SetOption(easy, CURLOPT_XFERINFODATA, this);
    curl_library::SetOption(easy, CURLOPT_NOPROGRESS, 0L);
    // The list is null when no header was added, which leaves libcurl's own headers unchanged.
    curl_library::SetOption(easy, CURLOPT_HTTPHEADER, headerList);
    if (m_method == "GET")
        curl_library::SetOption(easy, CURLOPT_HTTPGET, 1L);
    else
        curl_library::SetOption(easy, CURLOPT_CUSTOMREQUEST, m_method.c_str());
}

bool HttpTransfer::Drive(void* multiHandle, int* result)
{
    CURLM* multi = static_cast<CURLM*>(multiHandle);
    {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        // Stored before the loop, so that Cancel can wake the poll from here on.
        m_multi = multi;
    }
    // The wait is bounded, but Cancel wakes it at once; a cancel that comes between the check and the wait
    // still ends that wait.
    int running = 1;
    while (running && !IsCancelled())
    {
        // On a multi-handle error the loop stops with running still non-zero, so Drive reports
        // that the transfer did not end.
        if (curl_multi_perform(multi, &running) != CURLM_OK)
            break;
        if (running)
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        // Cleared before Run detaches and frees the handle, so a later Cancel finds nothing to
        // wake.
        m_multi = nullptr;
    }
    *result = CURLE_OK;
    int queued = 0;
    // Only a DONE message carries the transfer's result; without one, the result stays CURLE_OK.
    while (CURLMsg* message = curl_multi_info_read(multi, &queued))
    {
        if (message->msg == CURLMSG_DONE)
            *result = message->data.result;
    }
    // True only when libcurl had nothing left running, not after a cancel or a multi-handle error.
    return running == 0;
}

void HttpTransfer::Run()
{
    // libcurl writes its detailed failure message here; it stays empty when none was written.
    char errorBuffer[CURL_ERROR_SIZE] = "";
    // Declared first so that it goes last: the easy handle points to it until it is cleaned up.
    std::unique_ptr<curl_slist, HeaderListDeleter> headers;
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    for (const std::string& header : m_headers)
    {
        curl_slist* list = curl_slist_append(headers.get(), header.c_str());
        if (!list)
            break;
        // curl_slist_append returns the same head after the first append, so the owner is released
        // before reset, which would otherwise free the list it is given back. A failed append
        // keeps the lines added so far.
        headers.release();
        headers.reset(list);
    }

    HttpRequestState state = HttpRequestState::Failed;
    std::shared_ptr<const HttpResponse> response;
    // Failed with this message is the outcome whenever either handle could not be made.
    wxString error = "Cannot start the network transfer.";
    if (easy && multi)
    {
        Configure(easy.get(), headers.get(), errorBuffer);
        curl_multi_add_handle(multi.get(), easy.get());
        int code = CURLE_OK;
        const bool ended = Drive(multi.get(), &code);
        // Detached here, since the multi handle is freed before the easy handle when Run returns.
        curl_multi_remove_handle(multi.get(), easy.get());

        const auto result = static_cast<CURLcode>(code);
        error.clear();
        // Cancellation is checked first, so a transfer cancelled as it ended is still reported
        // Cancelled, with no response.
        if (IsCancelled())
        {
            state = HttpRequestState::Cancelled;
        }
        else if (!ended)
        {
            // Not ended and not cancelled means the multi handle failed, so the result code does
            // not apply.
            error = "The network transfer stopped unexpectedly.";
        }
        else if (result == CURLE_OK)
        {
            long status = 0;
            curl_library::GetInfo(easy.get(), CURLINFO_RESPONSE_CODE, &status);
            // Any answer counts as Completed, whatever its status; status stays 0 if libcurl
            // reports none.
            state = HttpRequestState::Completed;
            response = std::make_shared<HttpResponse>(int(status), std::move(m_body));
        }
        else if (m_bodyTooLarge || result == CURLE_FILESIZE_EXCEEDED)
        {
            // Either OnBody refused a chunk or libcurl rejected the announced size.
            error = wxString::Format("The answer is larger than %zu bytes.", m_options.bodyLimit);
        }
        else
        {
            // libcurl's own message is preferred, with the general text for the code as a
            // fallback.
            error = wxString::FromUTF8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(result));
        }
    }

    // Set before the event is queued, so a handler that reads GetState on receiving it sees the
    // final state.
    m_state = state;
    // Queued before the finished mark, so that whoever waits for the mark finds the event already queued.
    wxQueueEvent(m_handler, new HttpRequestEvent(m_id, state, std::move(response), error));
    m_finished = true;
}
