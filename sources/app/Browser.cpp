#include "app/Browser.h"

#include <wx/utils.h>

bool OpenUrlInBrowser(const wxString& url)
{
    // The toolkit tries the desktop's own handler first and then xdg-open, which takes the address as one
    // argument.
    return wxLaunchDefaultBrowser(url, 0);
}
