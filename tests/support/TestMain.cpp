// Test entry point: hosts the real application object without running its start-up, fails the running test on
// any toolkit assertion or modal dialog that nothing answered, and records log messages instead of showing
// them.
#include "support/TestSupport.h"
#include "app/VelunarApp.h"

#include <gtest/gtest.h>
#include <wx/init.h>

namespace
{

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str().data(), line) << "toolkit assertion in " << func.utf8_str().data() << ": "
                                                 << cond.utf8_str().data() << " " << msg.utf8_str().data();
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    wxApp::SetInstance(new VelunarApp);
    if (!wxEntryStart(argc, argv))
    {
        fprintf(stderr, "cannot start the toolkit (is DISPLAY set?)\n");
        return 2;
    }
    wxSetAssertHandler(FailOnAssert);
    testing_support::InstallStrayDialogHook();
    testing_support::CountToolkitCriticals();
    delete wxLog::SetActiveTarget(&testing_support::Log());
    wxLog::SetLogLevel(wxLOG_Info);
    const int result = RUN_ALL_TESTS();
    wxLog::SetActiveTarget(nullptr);
    wxEntryCleanup();
    return result;
}
