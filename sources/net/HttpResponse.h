// The answer to an HTTP request: its status code and its body as received (already bounded by the transfer).
#pragma once

#include <memory>
#include <string>

class wxInputStream;

class HttpResponse
{
public:
    HttpResponse() = default;
    HttpResponse(int status, std::string body) : m_status(status), m_body(std::move(body)) {}

    // The HTTP status code; 0 when no answer was received.
    int GetStatus() const { return m_status; }
    const std::string& GetBody() const { return m_body; }
    // A stream over the body; null when no answer was received. The stream reads this response's own bytes,
    // so the response must outlive it.
    std::unique_ptr<wxInputStream> GetStream() const;

private:
    int m_status = 0;
    std::string m_body;
};
