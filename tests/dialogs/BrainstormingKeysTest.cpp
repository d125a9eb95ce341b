// The brainstorming command with its dialog really shown, worked with the real pointer and keyboard: Enter in
// the idea field lists the idea and never closes the dialog.
#include "app/CommandIds.h"
#include "app/VelunarFrame.h"
#include "canvas/VelunarCanvas.h"
#include "dialogs/BrainstormingDlg.h"
#include "shapes/Shape.h"
#include "support/RealDialog.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/modalhook.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <functional>
#include <memory>
#include <vector>

using testing_support::Pump;
using testing_support::WaitFor;

namespace
{

// Lets the brainstorming dialog show for real and runs driver inside its modal loop; a dialog left open is
// ended after a while so that a broken test fails instead of hanging. Any other dialog fails the test.
class ShowForReal : public wxModalDialogHook
{
public:
    // Registering in the constructor makes the hook see every dialog shown while this object
    // lives, and the destructor removes it, so the hook has to be created before the command that
    // shows the dialog runs.
    explicit ShowForReal(std::function<void(BrainstormingDlg&)> driver) : m_driver(std::move(driver))
    {
        Register();
    }
    ~ShowForReal() override { Unregister(); }

    int Shown() const { return m_shown; }

protected:
    // wxWidgets calls this before a dialog's modal loop starts. Returning wxID_NONE lets the
    // dialog show normally. Any other value skips showing it and becomes the ShowModal result,
    // which is how a foreign dialog becomes a cancel.
    int Enter(wxDialog* dialog) override
    {
        auto* brainstorming = dynamic_cast<BrainstormingDlg*>(dialog);
        if (!brainstorming)
        {
            ADD_FAILURE() << "unexpected dialog " << dialog->GetTitle().utf8_str().data();
            return wxID_CANCEL;
        }
        ++m_shown;
        m_real = std::make_unique<testing_support::RealDialog>(brainstorming);
        // If the dialog is still modal after 20 seconds, the timer ends it with wxID_ABORT, so a
        // driver stuck waiting cannot hang the run.
        m_watchdog.Bind(wxEVT_TIMER,
                        [brainstorming](wxTimerEvent&)
                        {
                            if (brainstorming->IsModal())
                                brainstorming->EndModal(wxID_ABORT);
                        });
        m_watchdog.StartOnce(20000);
        // CallAfter queues the driver until events are next dispatched, which happens inside the
        // modal loop, so the driver works on a dialog that is already modal.
        brainstorming->CallAfter([this, brainstorming] { m_driver(*brainstorming); });
        return wxID_NONE;
    }
    // Runs once the modal loop has ended; stopping the watchdog keeps it from firing at a dialog
    // that may already be gone.
    void Exit(wxDialog*) override
    {
        m_watchdog.Stop();
        m_real.reset();
    }

private:
    std::function<void(BrainstormingDlg&)> m_driver;
    wxTimer m_watchdog;
    std::unique_ptr<testing_support::RealDialog> m_real;
    // Counts brainstorming dialogs shown, so the test can tell a single run from none or several.
    int m_shown = 0;
};

class BrainstormingKeysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new VelunarFrame(nullptr, wxID_ANY);
        m_frame->Move(0, 0);
        m_frame->Show();
        m_frame->Raise();
        ASSERT_TRUE(WaitFor([this] { return m_frame->IsShownOnScreen(); }, 3000));
        Pump(100);
    }

    void TearDown() override
    {
        // Releases any button a failing test left pressed, so the next test does not start with it
        // held down.
        m_sim.MouseUp();
        Pump(50);
        // Destroy only schedules the deletion; the pump after it lets it happen before the next
        // test.
        m_frame->Destroy();
        Pump(50);
    }

    // A real click in the middle of a control; with no window manager the keyboard follows the pointer.
    void ClickOn(wxWindow* control)
    {
        // Half the size added to the top-left screen corner gives the centre, e.g. a control at
        // (100, 200) sized 80 by 20 is clicked at (140, 210).
        m_sim.MouseMove(control->GetScreenRect().GetPosition() + control->GetSize() / 2);
        Pump(30);
        m_sim.MouseClick();
        Pump(50);
    }

    void Type(const char* text)
    {
        m_sim.Text(text);
        Pump(30);
    }

    VelunarFrame* m_frame = nullptr;
    wxUIActionSimulator m_sim;
};

TEST_F(BrainstormingKeysTest, TypedIdeasBecomeShapesAndEnterNeverClosesTheDialog)
{
    VelunarCanvas* canvas = m_frame->GetCurrentCanvas();
    ASSERT_NE(canvas, nullptr);
    // Each step that could close the dialog ands in its modal state, so a single early close
    // leaves this false.
    bool stayedOpen = true;
    std::vector<wxString> listedAfterEnter;
    ShowForReal hook(
        [&](BrainstormingDlg& dialog)
        {
            if (!WaitFor([&] { return dialog.IsShownOnScreen(); }, 3000))
            {
                ADD_FAILURE() << "the dialog never showed";
                return;
            }
            Pump(100);
            // The topic is asked first.
            EXPECT_EQ(wxWindow::FindFocus(), dialog.m_topicCtrl);

            ClickOn(dialog.m_topicCtrl);
            Type("Weekend");
            // Enter in the topic field must not end the dialog either.
            m_sim.Char(WXK_RETURN);
            Pump(100);
            stayedOpen = stayedOpen && dialog.IsModal();

            ClickOn(dialog.m_ideaCtrl);
            Type("hike");
            m_sim.Char(WXK_RETURN);
            // The result of WaitFor is not asserted here; a missing idea shows up later in
            // listedAfterEnter.
            WaitFor([&] { return dialog.m_ideaList->GetCount() == 1; }, 2000);
            // An Enter with nothing typed lists nothing.
            m_sim.Char(WXK_RETURN);
            Type("read");
            m_sim.Char(WXK_RETURN);
            WaitFor([&] { return dialog.m_ideaList->GetCount() == 2; }, 2000);
            Pump(100);
            stayedOpen = stayedOpen && dialog.IsModal();
            for (unsigned index = 0; index < dialog.m_ideaList->GetCount(); ++index)
                listedAfterEnter.push_back(dialog.m_ideaList->GetString(index));
            EXPECT_TRUE(dialog.m_ideaCtrl->IsEmpty());
            EXPECT_TRUE(canvas->m_shapes.empty());

            // Create shapes turns the listed ideas into shapes while the dialog stays modal.
            ClickOn(dialog.FindWindow(ID_CREATESHAPES));
            WaitFor([&] { return canvas->m_shapes.size() == 2; }, 2000);
            stayedOpen = stayedOpen && dialog.IsModal();

            ClickOn(dialog.m_ideaCtrl);
            Type("cook");
            m_sim.Char(WXK_RETURN);
            // Waiting for a single entry after typing one more idea relies on create shapes having
            // emptied the list.
            WaitFor([&] { return dialog.m_ideaList->GetCount() == 1; }, 2000);
            // OK ends the modal run, so StartBrainstorming returns and the checks below read the
            // outcome.
            ClickOn(dialog.FindWindow(wxID_OK));
        });

    m_frame->StartBrainstorming();

    EXPECT_EQ(hook.Shown(), 1);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(listedAfterEnter, (std::vector<wxString>{"hike", "read"}));
    // Two shapes come from create shapes, and OK adds the remaining idea plus a TITLE shape
    // holding the topic, which comes last.
    ASSERT_EQ(canvas->m_shapes.size(), 4u);
    EXPECT_EQ(canvas->m_shapes[0]->m_text, "hike");
    EXPECT_EQ(canvas->m_shapes[1]->m_text, "read");
    EXPECT_EQ(canvas->m_shapes[2]->m_text, "cook");
    EXPECT_EQ(canvas->m_shapes[3]->m_objName, "TITLE");
    EXPECT_EQ(canvas->m_shapes[3]->m_text, "Weekend");
    EXPECT_EQ(canvas->m_tool, ID_SELECTION);
    // A single notebook page means the run drew on the current canvas without opening another.
    EXPECT_EQ(m_frame->m_notebook->GetPageCount(), 1u);
    for (wxWindow* child : m_frame->GetChildren())
        EXPECT_EQ(dynamic_cast<wxDialog*>(child), nullptr);
}

} // namespace
