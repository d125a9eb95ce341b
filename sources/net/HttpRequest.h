// A handle to one HTTP request of an HttpSession: set its headers and method, then Start it; its state
// changes arrive later as EVT_HTTP_REQUEST_STATE events carrying the request's identifier. A default-made
// handle is not valid (IsOk is false).
#pragma once

#include "net/HttpRequestEvent.h"

#include <wx/string.h>

#include <memory>

class HttpSession;
class HttpTransfer;

class HttpRequest
{
public:
    HttpRequest() = default;

    bool IsOk() const { return m_transfer != nullptr; }
    int GetId() const;
    HttpRequestState GetState() const;

    // Before Start only.
    void SetHeader(const wxString& name, const wxString& value);
    void SetMethod(const wxString& method);

    // Returns at once: the transfer runs on a worker thread. Starting twice does nothing.
    void Start();
    // The request ends with a Cancelled event as soon as the transfer notices.
    void Cancel();

private:
    friend class HttpSession;
    HttpRequest(HttpSession* session, std::shared_ptr<HttpTransfer> transfer);

    HttpSession* m_session = nullptr;
    std::shared_ptr<HttpTransfer> m_transfer;
};
