/*
 * Implements the shared test helpers: a wxLog target that keeps each message with its level for
 * later substring checks, unique temporary folders, polling of conditions while events are
 * processed, a modal-dialog hook that fails and cancels unexpected dialogs, and a GLib default log
 * handler that counts critical warnings. The test main makes the recorder the active log target
 * and calls InstallStrayDialogHook and CountToolkitCriticals once before any test runs.
 */
#include "support/TestSupport.h"

#include "support/RealDialog.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/filename.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <glib.h>

#include <algorithm>
#include <cstdlib>

namespace testing_support
{

bool LogRecorder::Contains(const wxString& part) const
{
    for (const LoggedMessage& record : m_records)
    {
        if (record.text.Contains(part))
            return true;
    }
    return false;
}

// Unlike Contains, the level must match exactly, so a warning is not found when asking at the
// error level.
bool LogRecorder::ContainsAtLevel(wxLogLevel level, const wxString& part) const
{
    for (const LoggedMessage& record : m_records)
    {
        if (record.level == level && record.text.Contains(part))
            return true;
    }
    return false;
}

void LogRecorder::DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&)
{
    m_records.push_back({level, msg});
}

LogRecorder& Log()
{
    static LogRecorder* recorder = new LogRecorder;
    return *recorder;
}

wxString MakeTempDir(const wxString& prefix)
{
    // Shared by all calls, so each attempt gets a new suffix; with prefix "dir" and process 4242
    // the first call tries root/dir-4242-1.
    static int counter = 0;
    const char* base = std::getenv("VELUNAR_TEST_TMP");
    wxString root = base ? wxString::FromUTF8(base) : wxFileName::GetTempDir();
    wxString dir;
    do
    {
        dir = wxString::Format("%s/%s-%d-%d", root, prefix, static_cast<int>(wxGetProcessId()), ++counter);
    } while (wxFileName::DirExists(dir));
    wxFileName::Mkdir(dir, 0700, wxPATH_MKDIR_FULL);
    return dir;
}

bool WaitFor(const std::function<bool()>& condition, int timeoutMs)
{
    wxStopWatch watch;
    while (!condition())
    {
        // Checks once more after the deadline so a condition that turned true during the last
        // sleep still counts as met.
        if (watch.Time() > timeoutMs)
            return condition();
        if (wxTheApp)
        {
            wxTheApp->ProcessPendingEvents();
            wxTheApp->Yield(true);
        }
        wxMilliSleep(5);
    }
    return true;
}

void Pump(int ms)
{
    // The condition never holds, so this always runs for the full time and ignores the false
    // result.
    WaitFor([] { return false; }, ms);
}

namespace
{

class StrayDialogHook : public wxModalDialogHook
{
protected:
    // Returning wxID_NONE lets the dialog show normally; any other value ends it at once with that
    // code.
    int Enter(wxDialog* dialog) override
    {
        if (IsShownForReal(dialog))
            return wxID_NONE;
        wxString what = dialog->GetTitle();
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog))
            what = box->GetCaption() + " / " + box->GetMessage();
        ADD_FAILURE() << "unexpected dialog, cancelled: " << dialog->GetClassInfo()->GetClassName() << " "
                      << what.utf8_str().data();
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

} // namespace

void InstallStrayDialogHook()
{
    // Registered first, so every hook of a test, wxTEST_DIALOG's included, is asked before it.
    static StrayDialogHook* hook = nullptr;
    if (!hook)
    {
        hook = new StrayDialogHook;
        hook->Register();
    }
}

namespace
{

int g_toolkitCriticals = 0;

void RecordToolkitMessage(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer)
{
    // Forwarded first so the message still reaches standard error; only criticals are then
    // counted.
    g_log_default_handler(domain, level, message, nullptr);
    if (level & G_LOG_LEVEL_CRITICAL)
        ++g_toolkitCriticals;
}

} // namespace

void CountToolkitCriticals()
{
    g_log_set_default_handler(RecordToolkitMessage, nullptr);
}

int ToolkitCriticals()
{
    return g_toolkitCriticals;
}

} // namespace testing_support
