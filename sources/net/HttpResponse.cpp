/*
 * Gives a stream over the body, or null when no status was received.
 */
#include "net/HttpResponse.h"

#include <wx/mstream.h>

std::unique_ptr<wxInputStream> HttpResponse::GetStream() const
{
    if (m_status == 0)
        return nullptr;
    return std::make_unique<wxMemoryInputStream>(m_body.data(), m_body.size());
}
