/*
 * Carries a request's state, its response and error text as a wxEvent whose identifier is the
 * request's.
 */
#include "net/HttpRequestEvent.h"

wxDEFINE_EVENT(EVT_HTTP_REQUEST_STATE, HttpRequestEvent);

HttpRequestEvent::HttpRequestEvent(int requestId, HttpRequestState state,
                                   std::shared_ptr<const HttpResponse> response,
                                   const wxString& errorDescription)
    : wxEvent(requestId, EVT_HTTP_REQUEST_STATE), m_state(state), m_response(std::move(response)),
      m_errorDescription(errorDescription)
{
}

const HttpResponse& HttpRequestEvent::GetResponse() const
{
    // A static empty response keeps the returned reference valid when the event holds none.
    static const HttpResponse none;
    return m_response ? *m_response : none;
}
