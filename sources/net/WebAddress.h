// The product's web site (update feed, help pages) and the check that every https address passes before the
// program fetches it or hands it to the browser.
#pragma once

#include <wx/string.h>

// "https://" and the site's host, without a trailing slash. Test runs replace it through the environment
// variable VELUNAR_TEST_WEB_SITE, so that they reach a server of their own.
wxString WebSiteAddress();

// True for an https address with a host, without blanks or control characters, of at most 2048 characters.
bool IsSafeHttpsAddress(const wxString& address);
