// Opening a web address in the user's default browser, shared by every place that shows a page on the web.
#pragma once

#include <wx/string.h>

// Hands url to the desktop's default browser as it stands (no scheme is added or checked). Returns whether a
// browser could be started; a browser that fails later is not seen.
bool OpenUrlInBrowser(const wxString& url);
