/*
 * Forwards each call to the handle's transfer and session; a handle without a transfer reports
 * wxID_NONE and Idle and ignores every call.
 */
#include "net/HttpRequest.h"

#include "net/HttpSession.h"
#include "net/HttpTransfer.h"

HttpRequest::HttpRequest(HttpSession* session, std::shared_ptr<HttpTransfer> transfer)
    : m_session(session), m_transfer(std::move(transfer))
{
}

int HttpRequest::GetId() const
{
    return m_transfer ? m_transfer->GetId() : wxID_NONE;
}

HttpRequestState HttpRequest::GetState() const
{
    return m_transfer ? m_transfer->GetState() : HttpRequestState::Idle;
}

void HttpRequest::SetHeader(const wxString& name, const wxString& value)
{
    // The worker reads the headers and method once the request starts, so changes are accepted
    // only while the transfer is still Idle.
    if (m_transfer && m_transfer->GetState() == HttpRequestState::Idle)
        m_transfer->AddHeader(name, value);
}

void HttpRequest::SetMethod(const wxString& method)
{
    if (m_transfer && m_transfer->GetState() == HttpRequestState::Idle)
        m_transfer->SetMethod(method);
}

void HttpRequest::Start()
{
    if (m_transfer && m_session)
        m_session->Launch(m_transfer);
}

void HttpRequest::Cancel()
{
    if (m_transfer)
        m_transfer->Cancel();
}
