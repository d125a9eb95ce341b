#include "net/WebAddress.h"

#include <curl/curl.h>
#include <wx/utils.h>

#include <memory>

namespace
{

constexpr std::size_t kMaxAddressLength = 2048;

struct UrlDeleter
{
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

struct CurlTextDeleter
{
    void operator()(char* text) const { curl_free(text); }
};

} // namespace

wxString WebSiteAddress()
{
    wxString site;
    if (wxGetEnv("VELUNAR_TEST_WEB_SITE", &site) && !site.empty())
        return site;
    return "https://www.velunarsoft.com";
}

bool IsSafeHttpsAddress(const wxString& address)
{
    if (address.empty() || address.length() > kMaxAddressLength)
        return false;
    for (const wxUniChar c : address)
    {
        const wxUint32 code = c.GetValue();
        // Blanks and controls of ASCII and Latin-1, and every other kind of Unicode space or line break.
        if (code <= 0x20 || (code >= 0x7f && code <= 0xa0) || code == 0x1680 ||
            (code >= 0x2000 && code <= 0x200b) || code == 0x2028 || code == 0x2029 || code == 0x202f ||
            code == 0x205f || code == 0x3000 || code == 0xfeff)
            return false;
    }
    wxString rest;
    if (!address.Lower().StartsWith("https://", &rest))
        return false;
    // The host comes right after the two slashes; libcurl alone would skip a third slash and read the path's
    // first part as the host.
    const wxString authority = rest.substr(0, rest.find_first_of("/?#"));
    const wxString hostAndPort = authority.AfterLast('@');
    if (hostAndPort.empty() || hostAndPort.StartsWith(":"))
        return false;

    std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    if (!url)
        return false;
    if (curl_url_set(url.get(), CURLUPART_URL, address.utf8_str().data(), CURLU_NON_SUPPORT_SCHEME) !=
        CURLUE_OK)
        return false;
    char* rawHost = nullptr;
    if (curl_url_get(url.get(), CURLUPART_HOST, &rawHost, 0) != CURLUE_OK || !rawHost)
        return false;
    const std::unique_ptr<char, CurlTextDeleter> host(rawHost);
    return host.get()[0] != '\0';
}
