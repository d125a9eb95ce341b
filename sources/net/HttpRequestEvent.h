// The state changes of an HTTP request, delivered on the main loop to the request's handler with the
// request's identifier as the event's identifier.
#pragma once

#include "net/HttpResponse.h"

#include <wx/event.h>
#include <wx/string.h>

#include <memory>

enum class HttpRequestState
{
    Idle,
    Unauthorized,
    Active,
    Completed,
    Failed,
    Cancelled,
};

class HttpRequestEvent;
wxDECLARE_EVENT(EVT_HTTP_REQUEST_STATE, HttpRequestEvent);

class HttpRequestEvent : public wxEvent
{
public:
    HttpRequestEvent(int requestId, HttpRequestState state,
                     std::shared_ptr<const HttpResponse> response = nullptr,
                     const wxString& errorDescription = wxString());

    HttpRequestState GetState() const { return m_state; }
    // The answer of a completed request; an empty response (status 0, no body) for the other states.
    const HttpResponse& GetResponse() const;
    const wxString& GetErrorDescription() const { return m_errorDescription; }

    wxEvent* Clone() const override { return new HttpRequestEvent(*this); }

private:
    HttpRequestState m_state;
    std::shared_ptr<const HttpResponse> m_response;
    wxString m_errorDescription;
};
