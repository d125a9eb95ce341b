// The update check of the application object: one request for the feed, its answer on the main loop, and the
// offer of a newer version.
#include "app/VelunarApp.h"

#include "app/Browser.h"
#include "net/HttpRequestEvent.h"
#include "net/HttpSession.h"
#include "net/WebAddress.h"

#include <wx/arrstr.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/stream.h>
#include <wx/xml/xml.h>

#include <algorithm>

int VelunarApp::s_updateRequestId = 6089;

namespace
{

constexpr std::size_t kMaxVersionLength = 64;

// One field of a version read the way strtol reads a number (leading blanks, a sign, then digits up to the
// first other character; none counts 0), but kept as text so that no field is too large to compare.
struct VersionField
{
    bool negative = false;
    wxString digits; // without leading zeros; empty for zero
};

VersionField ReadField(const wxString& text)
{
    VersionField field;
    auto it = text.begin();
    while (it != text.end() && wxIsspace(*it))
        ++it;
    if (it != text.end() && (*it == '+' || *it == '-'))
    {
        field.negative = *it == '-';
        ++it;
    }
    for (; it != text.end() && *it >= '0' && *it <= '9'; ++it)
    {
        if (!field.digits.empty() || *it != '0')
            field.digits += *it;
    }
    if (field.digits.empty())
        field.negative = false;
    return field;
}

// Negative, zero or positive as a is smaller than, equal to or greater than b.
int CompareFields(const VersionField& a, const VersionField& b)
{
    if (a.negative != b.negative)
        return a.negative ? -1 : 1;
    int magnitude = 0;
    if (a.digits.length() != b.digits.length())
        magnitude = a.digits.length() < b.digits.length() ? -1 : 1;
    else
        magnitude = a.digits.compare(b.digits);
    magnitude = magnitude < 0 ? -1 : (magnitude > 0 ? 1 : 0);
    return a.negative ? -magnitude : magnitude;
}

wxString Trimmed(wxString text)
{
    return text.Trim(true).Trim(false);
}

} // namespace

void VelunarApp::CheckForUpdates(bool manual)
{
    const wxString address = WebSiteAddress() + "/velunarupdatedebian.xml";
    HttpSession& session = HttpSession::Default();
    const int requestId = ++s_updateRequestId;
    HttpRequest request = session.CreateRequest(this, address, requestId);
    if (!request.IsOk())
    {
        if (manual)
            wxLogError("Unable to create the update query.");
        return;
    }
    request.SetHeader("Cache-Control", "no-cache, no-store, must-revalidate");
    request.SetHeader("Pragma", "no-cache");
    request.SetHeader("Expires", "0");
    request.SetMethod("GET");
    m_pendingUpdateChecks[requestId] = manual;
    request.Start();
}

void VelunarApp::OnUpdateRequestState(HttpRequestEvent& event)
{
    const auto pending = m_pendingUpdateChecks.find(event.GetId());
    if (pending == m_pendingUpdateChecks.end())
    {
        event.Skip();
        return;
    }
    const bool manual = pending->second;
    // A final state ends the check before it is handled: the boxes shown below run the event loop, and no
    // later event under its identifier may be taken for an answer.
    const HttpRequestState state = event.GetState();
    if (state == HttpRequestState::Completed || state == HttpRequestState::Failed ||
        state == HttpRequestState::Cancelled)
        m_pendingUpdateChecks.erase(pending);
    // A silent check speaks only to offer a newer version; its failures stay unseen.
    switch (state)
    {
    case HttpRequestState::Completed:
    {
        const HttpResponse& response = event.GetResponse();
        if (response.GetStatus() != 200)
        {
            if (manual)
                wxLogWarning("Error HTTP: %d", response.GetStatus());
            return;
        }
        const std::unique_ptr<wxInputStream> stream = response.GetStream();
        if (!stream || !stream->IsOk())
            return;
        wxString latest;
        wxString url;
        if (!ReadUpdateFeed(*stream, &latest, &url))
        {
            if (manual)
                wxLogWarning("FetchUpdateInfo: XML parsing failure");
            return;
        }
        HandleUpdateInfo(latest, url, manual);
        break;
    }
    case HttpRequestState::Failed:
        if (manual)
            wxLogWarning("Update request failed : %s", event.GetErrorDescription());
        break;
    case HttpRequestState::Cancelled:
        if (manual)
            wxLogWarning("Request cancelled.");
        break;
    case HttpRequestState::Idle:
    case HttpRequestState::Unauthorized:
    case HttpRequestState::Active:
        break;
    }
}

bool VelunarApp::ReadUpdateFeed(wxInputStream& stream, wxString* latest, wxString* url)
{
    wxXmlDocument document;
    {
        // The caller reports the failure once; the parser's own record would add a second message.
        wxLogNull noLog;
        if (!document.Load(stream, "UTF-8"))
            return false;
    }
    const wxXmlNode* root = document.GetRoot();
    if (!root)
        return false;
    for (const wxXmlNode* child = root->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        if (child->GetName().IsSameAs("latest_version", false))
            *latest = child->GetNodeContent();
        else if (child->GetName().IsSameAs("download_url", false))
            *url = child->GetNodeContent();
    }
    return true;
}

void VelunarApp::HandleUpdateInfo(const wxString& latest, const wxString& url, bool manual)
{
    // An answer that cannot be offered safely is a failed check: it neither says "up to date" nor replaces
    // the last good answer.
    const wxString version = Trimmed(latest);
    if (!IsNumericVersion(version))
    {
        if (manual)
            wxLogWarning("Update request failed : %s", "the update feed gives no version number.");
        return;
    }
    const wxString address = Trimmed(url);
    const bool newer = IsNewerVersion(m_currentVersion, version);
    if (newer && !IsSafeHttpsAddress(address))
    {
        if (manual)
            wxLogWarning("Update request failed : %s", "the update feed gives no valid download address.");
        return;
    }

    m_latestVersion = version;
    m_downloadUrl = address;
    if (newer)
    {
        const int answer = wxMessageBox(
            wxString::Format("A new version  (%s) is available.\nWould you like to download it ?",
                             m_latestVersion),
            "New version available", wxYES_NO | wxICON_INFORMATION);
        if (answer != wxYES)
            return;
        if (!OpenUrlInBrowser(m_downloadUrl))
            return;
        wxMessageBox(
            wxString::Format("The new version has been downloaded. : %s -> %s\nYou can now install it. "
                             "\nYou will need to log out of your current session.",
                             m_currentVersion, m_latestVersion),
            "New version download", wxICON_INFORMATION);
    }
    else if (manual)
    {
        wxMessageBox("The application is up to date.", "Update", wxOK | wxCENTRE);
    }
}

bool VelunarApp::IsNewerVersion(const wxString& current, const wxString& candidate)
{
    const wxArrayString currentFields = wxSplit(current, '.', '\\');
    const wxArrayString candidateFields = wxSplit(candidate, '.', '\\');
    for (std::size_t index = 0; index < 3; ++index)
    {
        const VersionField mine = ReadField(index < currentFields.size() ? currentFields[index] : wxString());
        const VersionField theirs =
            ReadField(index < candidateFields.size() ? candidateFields[index] : wxString());
        const int order = CompareFields(mine, theirs);
        if (order != 0)
            return order < 0;
    }
    return false;
}

bool VelunarApp::IsNumericVersion(const wxString& version)
{
    if (version.empty() || version.length() > kMaxVersionLength)
        return false;
    for (const wxString& field : wxSplit(version, '.', '\0'))
    {
        if (field.empty() ||
            !std::all_of(field.begin(), field.end(), [](wxUniChar c) { return c >= '0' && c <= '9'; }))
            return false;
    }
    return true;
}
