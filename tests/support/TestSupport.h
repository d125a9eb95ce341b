// Helpers shared by the test programs: the recorded log, temporary folders and event pumping.
#pragma once

#include <wx/log.h>
#include <wx/string.h>

#include <functional>
#include <vector>

namespace testing_support
{

struct LoggedMessage
{
    wxLogLevel level;
    wxString text;
};

// Records every log message so that tests can check what the program reported.
class LogRecorder : public wxLog
{
public:
    const std::vector<LoggedMessage>& Records() const { return m_records; }
    void Clear() { m_records.clear(); }
    bool Contains(const wxString& part) const;
    bool ContainsAtLevel(wxLogLevel level, const wxString& part) const;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override;

private:
    std::vector<LoggedMessage> m_records;
};

LogRecorder& Log();

// A new empty folder below the test program's own temporary folder.
wxString MakeTempDir(const wxString& prefix = "dir");

// Runs the event loop until the condition holds or the time runs out; returns the condition's last value.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 5000);

// Runs the event loop for the given time.
void Pump(int ms = 50);

// Installed by the test main for the whole run: a modal dialog that no test expected (nothing answered it
// through wxTEST_DIALOG or a hook of its own, and it was not let through as a RealDialog of RealDialog.h)
// fails the running test and is ended at once with wxID_CANCEL, never shown; a test does not sit waiting for
// a user until its time limit. A wxTEST_DIALOG whose expectations are used up reports the extra dialog itself
// and lets it go on to this hook, which ends it.
void InstallStrayDialogHook();

// Counts every critical warning of the toolkit's libraries (GTK, GDK, GLib), which otherwise only reach
// standard error; they still go there too.
void CountToolkitCriticals();
// How many such warnings the process has seen: a test that must raise none compares the count before and
// after.
int ToolkitCriticals();

} // namespace testing_support
