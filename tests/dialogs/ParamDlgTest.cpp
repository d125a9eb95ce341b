// The "Default parameters" dialog on its own, shown modally for real inside a real frame.
#include "commands/CommandIds.h"
#include "dialogs/DialogLayout.h"
#include "dialogs/ParamDlg.h"
#include "support/DialogAnswers.h"
#include "support/TestSupport.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/clrpicker.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <string>
#include <vector>

using testing_support::Click;
using testing_support::RunModal;

namespace
{

// Records GTK's critical messages and warnings while it lives: GTK reports a rejected argument that way and
// carries on, so only a log handler sees it.
class GtkMessages
{
public:
    // The handler is registered for the "Gtk" log domain at critical and warning levels. This
    // object's address goes in as user data, which is how the static Record finds the vector to
    // append to.
    GtkMessages()
        : m_id(g_log_set_handler("Gtk", GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING), &Record,
                                 this))
    {
    }
    // The handler is removed on destruction, so glib never calls Record with the address of a dead
    // object.
    ~GtkMessages() { g_log_remove_handler("Gtk", m_id); }
    // Copying is deleted because the registered handler points at this object and owns m_id. A
    // copy would record nothing and would remove the same handler a second time.
    GtkMessages(const GtkMessages&) = delete;
    GtkMessages& operator=(const GtkMessages&) = delete;

    const std::vector<std::string>& Messages() const { return m_messages; }

private:
    // Record is static because glib calls a plain C function pointer. A null message is stored as
    // an empty string, since building a std::string from a null pointer is undefined.
    static void Record(const gchar*, GLogLevelFlags, const gchar* message, gpointer data)
    {
        static_cast<GtkMessages*>(data)->m_messages.push_back(message ? message : "");
    }

    // m_id is the handler id returned by g_log_set_handler, kept only so the destructor can remove
    // the handler.
    unsigned m_id;
    std::vector<std::string> m_messages;
};

// A radio click as the toolkit delivers it: the button is checked, then its event goes to its handlers.
void ClickRadio(wxRadioButton* radio)
{
    // The radio is checked before the event is sent, so any handler reading the radios sees the
    // new state. SetInt(1) gives the event the checked state a real click carries.
    radio->SetValue(true);
    wxCommandEvent event(wxEVT_RADIOBUTTON, radio->GetId());
    event.SetEventObject(radio);
    event.SetInt(1);
    // The event goes through the radio's own handler chain, and command events propagate upward.
    // That is how it reaches handlers bound on the dialog.
    radio->GetEventHandler()->ProcessEvent(event);
}

// The texts of the labels, boxes and radio buttons, in the order the controls were made.
std::vector<std::string> TextsOf(const wxWindow& parent)
{
    // Only direct children are visited, in the order GetChildren keeps, which is creation order.
    // Any other kind of child, such as pickers, spins and buttons, is skipped.
    std::vector<std::string> texts;
    for (wxWindow* child : parent.GetChildren())
    {
        if (dynamic_cast<wxStaticText*>(child) || dynamic_cast<wxRadioButton*>(child) ||
            dynamic_cast<wxStaticBox*>(child))
            texts.push_back(child->GetLabel().utf8_string());
    }
    return texts;
}

// Each test gets a fresh shown frame. TearDown fails the test if any error reached the shared log,
// including errors logged while the frame is destroyed.
class ParamDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testing_support::Log().Clear();
        m_frame = new wxFrame(nullptr, wxID_ANY, "parameters", wxPoint(100, 80), wxSize(800, 600));
        m_frame->Show();
    }

    void TearDown() override
    {
        m_frame->Destroy();
        testing_support::Pump(20);
        // The check runs after the pump, so errors raised while the dialog and frame are torn down
        // also count.
        EXPECT_FALSE(testing_support::Log().ContainsAtLevel(wxLOG_Error, ""));
    }

    // Filled as the main window fills it.
    void Fill(ParamDlg& dialog, int clusterShape)
    {
        dialog.m_shapeFillColor = wxColour(0, 255, 255);
        dialog.m_clusterFillColor = wxColour(147, 112, 219);
        dialog.m_textColor = wxColour(1, 2, 3);
        dialog.m_lineColor = wxColour(4, 5, 6);
        dialog.m_clusterShape = clusterShape;
        dialog.m_shapeFontSizeCtrl->SetValue(12);
        dialog.m_clusterFontSizeCtrl->SetValue(16);
        dialog.m_titleFontSizeCtrl->SetValue(18);
        dialog.m_numberFontSizeCtrl->SetValue(12);
        // Without this call the pickers would still show black and the radios the constructor's
        // choice, whatever the members hold.
        dialog.UpdateControls();
    }

    wxFrame* m_frame = nullptr;
};

TEST_F(ParamDlgTest, BuildsItsControlsWithTheirTextsAndRanges)
{
    // The recorder is created before the dialog, so anything GTK rejects while the controls are
    // built is caught.
    GtkMessages gtk;
    ParamDlg dialog(m_frame);
    // gtest streams the extra message only on failure, when the list is not empty, so front() then
    // names the first complaint.
    EXPECT_TRUE(gtk.Messages().empty()) << gtk.Messages().front();
    EXPECT_EQ(dialog.GetTitle(), "Default parameters");
    EXPECT_EQ(dialog.GetName(), "dialog");
    // Only these four style bits are compared. Caption, system menu and resize border must be on,
    // the close box off, and any other bits are ignored.
    EXPECT_EQ(dialog.GetWindowStyleFlag() & (wxCAPTION | wxSYSTEM_MENU | wxRESIZE_BORDER | wxCLOSE_BOX),
              long(wxCAPTION | wxSYSTEM_MENU | wxRESIZE_BORDER));

    // The comparison is exact, so the trailing spaces padding the radio labels are part of what is
    // expected.
    const std::vector<std::string> expected = {"Default shape colour :",
                                               "Default cluster colour :",
                                               "Default colour text :",
                                               "Default colour line :",
                                               "Default cluster shape :",
                                               "Rectangle        ",
                                               "Rounded rectangle",
                                               "Ellipse          ",
                                               "Default font size :",
                                               "Shape : ",
                                               "Cluster : ",
                                               "Title : ",
                                               "Numbers : "};
    EXPECT_EQ(TextsOf(dialog), expected);
    // The button sizer puts the buttons in the desktop's order.
    ASSERT_NE(dialog.FindWindow(wxID_OK), nullptr);
    ASSERT_NE(dialog.FindWindow(wxID_CANCEL), nullptr);
    EXPECT_EQ(dialog.FindWindow(wxID_OK)->GetLabel(), "OK");
    EXPECT_EQ(dialog.FindWindow(wxID_CANCEL)->GetLabel(), "Cancel");

    // All four spins share ID_SPINCTRL and start at 1 within 1..100, so their events cannot be
    // told apart by id.
    for (wxSpinCtrl* spin : {dialog.m_shapeFontSizeCtrl, dialog.m_clusterFontSizeCtrl,
                             dialog.m_titleFontSizeCtrl, dialog.m_numberFontSizeCtrl})
    {
        ASSERT_NE(spin, nullptr);
        EXPECT_EQ(spin->GetId(), ID_SPINCTRL);
        EXPECT_EQ(spin->GetMin(), 1);
        EXPECT_EQ(spin->GetMax(), 100);
        EXPECT_EQ(spin->GetValue(), 1);
    }
    for (wxColourPickerCtrl* picker : {dialog.m_shapeColourPicker, dialog.m_clusterColourPicker,
                                       dialog.m_textColourPicker, dialog.m_lineColourPicker})
    {
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->GetName(), "colourpicker");
        EXPECT_EQ(picker->GetColour(), *wxBLACK);
    }
    // Built before any caller has set a code: the default shape is checked.
    EXPECT_EQ(dialog.m_clusterShape, 2);
    EXPECT_TRUE(dialog.m_roundedRectRadio->GetValue());
    auto* ok = dynamic_cast<wxButton*>(dialog.FindWindow(wxID_OK));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(dialog.GetDefaultItem(), ok);
}

TEST_F(ParamDlgTest, UnsetColoursAreShownAsBlackWithoutGtkComplaints)
{
    GtkMessages gtk;
    ParamDlg dialog(m_frame);
    dialog.m_shapeFillColor = wxColour(10, 20, 30);
    dialog.m_textColor = wxColour();
    dialog.UpdateControls();
    EXPECT_TRUE(gtk.Messages().empty()) << gtk.Messages().front();
    EXPECT_EQ(dialog.m_shapeColourPicker->GetColour(), wxColour(10, 20, 30));
    EXPECT_EQ(dialog.m_textColourPicker->GetColour(), *wxBLACK);
    EXPECT_EQ(dialog.m_clusterColourPicker->GetColour(), *wxBLACK);
}

TEST_F(ParamDlgTest, ClusterShapeCodesCheckTheirRadioAndOkGivesTheCheckedOne)
{
    // checked is a pointer to the radio member that must be checked once the dialog shows code.
    // afterOk is what m_clusterShape holds after OK.
    struct ShapeCase
    {
        int code;
        wxRadioButton* ParamDlg::*checked;
        int afterOk;
    };
    // 7 is no code the dialog knows: the radios stay as the constructor left them.
    const ShapeCase cases[] = {{3, &ParamDlg::m_rectangleRadio, 3},
                               {2, &ParamDlg::m_roundedRectRadio, 2},
                               {4, &ParamDlg::m_ellipseRadio, 4},
                               {7, &ParamDlg::m_roundedRectRadio, 2}};
    for (const ShapeCase& c : cases)
    {
        SCOPED_TRACE(c.code);
        ParamDlg dialog(m_frame);
        Fill(dialog, c.code);
        // The lambda runs while the dialog is up, which is why IsShown is expected to be true
        // inside it.
        const int result = RunModal(dialog,
                                    [&](ParamDlg& shown)
                                    {
                                        EXPECT_TRUE(shown.IsShown());
                                        // .* applies the pointer to member to the shown dialog to
                                        // fetch the radio for this case.
                                        EXPECT_TRUE((shown.*c.checked)->GetValue());
                                        Click(shown, wxID_OK);
                                    });
        EXPECT_EQ(result, wxID_OK);
        // OK reads the checked radio back into m_clusterShape. Trace for code 7: no radio changes,
        // the rounded rectangle stays checked from the constructor, and OK stores 2 instead of 7.
        EXPECT_EQ(dialog.m_clusterShape, c.afterOk);
    }
}

TEST_F(ParamDlgTest, ARadioClickIsStoredAtOnceAndOkConfirmsIt)
{
    ParamDlg dialog(m_frame);
    Fill(dialog, 4);
    const int result = RunModal(dialog,
                                [](ParamDlg& shown)
                                {
                                    // Going from the ellipse (4) to the rounded rectangle (2), the
                                    // member changes before any OK, and the ellipse radio loses
                                    // its check because the radios form one group.
                                    ClickRadio(shown.m_roundedRectRadio);
                                    EXPECT_EQ(shown.m_clusterShape, 2);
                                    EXPECT_FALSE(shown.m_ellipseRadio->GetValue());
                                    ClickRadio(shown.m_rectangleRadio);
                                    EXPECT_EQ(shown.m_clusterShape, 3);
                                    Click(shown, wxID_OK);
                                });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(dialog.m_clusterShape, 3);
}

// The same four picks are made twice: once closed with Cancel and once with OK. Only the OK run
// may move them into the members.
TEST_F(ParamDlgTest, PickedColoursReachTheMembersOnlyThroughOk)
{
    const wxColour picked[] = {wxColour(11, 12, 13), wxColour(21, 22, 23), wxColour(31, 32, 33),
                               wxColour(41, 42, 43)};
    auto pick = [&](ParamDlg& shown)
    {
        shown.m_shapeColourPicker->SetColour(picked[0]);
        shown.m_clusterColourPicker->SetColour(picked[1]);
        shown.m_textColourPicker->SetColour(picked[2]);
        shown.m_lineColourPicker->SetColour(picked[3]);
    };
    {
        ParamDlg dialog(m_frame);
        Fill(dialog, 2);
        const int result = RunModal(dialog,
                                    [&](ParamDlg& shown)
                                    {
                                        pick(shown);
                                        // While the dialog is still up, a colour set on a picker
                                        // has not yet reached its member.
                                        EXPECT_EQ(shown.m_shapeFillColor, wxColour(0, 255, 255));
                                        Click(shown, wxID_CANCEL);
                                    });
        EXPECT_EQ(result, wxID_CANCEL);
        EXPECT_EQ(dialog.m_shapeFillColor, wxColour(0, 255, 255));
        EXPECT_EQ(dialog.m_clusterFillColor, wxColour(147, 112, 219));
        EXPECT_EQ(dialog.m_textColor, wxColour(1, 2, 3));
        EXPECT_EQ(dialog.m_lineColor, wxColour(4, 5, 6));
    }
    {
        ParamDlg dialog(m_frame);
        Fill(dialog, 2);
        const int result = RunModal(dialog,
                                    [&](ParamDlg& shown)
                                    {
                                        pick(shown);
                                        Click(shown, wxID_OK);
                                    });
        EXPECT_EQ(result, wxID_OK);
        EXPECT_EQ(dialog.m_shapeFillColor, picked[0]);
        EXPECT_EQ(dialog.m_clusterFillColor, picked[1]);
        EXPECT_EQ(dialog.m_textColor, picked[2]);
        EXPECT_EQ(dialog.m_lineColor, picked[3]);
    }
}

TEST_F(ParamDlgTest, CancelAfterARadioClickReturnsCancel)
{
    ParamDlg dialog(m_frame);
    // Starting from the rectangle (3), a radio click and a typed title size come before Cancel.
    // The click alone writes m_clusterShape, as the previous test shows, so only the return code
    // is checked.
    Fill(dialog, 3);
    const int result = RunModal(dialog,
                                [](ParamDlg& shown)
                                {
                                    ClickRadio(shown.m_roundedRectRadio);
                                    // This SetValue overload takes a string, so it sets the spin's
                                    // text as if typed.
                                    shown.m_titleFontSizeCtrl->SetValue("44");
                                    Click(shown, wxID_CANCEL);
                                });
    EXPECT_EQ(result, wxID_CANCEL);
}

// The dialog is shown without a modal loop. OK must still hide it and leave wxID_OK, and the shape
// code stays the ellipse (4) set by Fill.
TEST_F(ParamDlgTest, OkOutsideAModalLoopLeavesOkAsTheReturnCodeAndHides)
{
    ParamDlg dialog(m_frame);
    Fill(dialog, 4);
    dialog.Show();
    Click(dialog, wxID_OK);
    EXPECT_FALSE(dialog.IsShown());
    EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
    EXPECT_EQ(dialog.m_clusterShape, 4);
}

// ReadText brings each spin text into 1..100. "24" gives 24, "150" is capped at 100, "-3" is
// raised to 1, and "x" also reads as 1.
TEST_F(ParamDlgTest, SpinTextsComeBackAsTypedAndReadWithinTheRange)
{
    ParamDlg dialog(m_frame);
    Fill(dialog, 2);
    const int result = RunModal(dialog,
                                [](ParamDlg& shown)
                                {
                                    shown.m_shapeFontSizeCtrl->SetValue("24");
                                    shown.m_clusterFontSizeCtrl->SetValue("150");
                                    shown.m_titleFontSizeCtrl->SetValue("-3");
                                    shown.m_numberFontSizeCtrl->SetValue("x");
                                    Click(shown, wxID_OK);
                                });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(DialogLayout::ReadText(*dialog.m_shapeFontSizeCtrl), 24);
    EXPECT_EQ(DialogLayout::ReadText(*dialog.m_clusterFontSizeCtrl), 100);
    EXPECT_EQ(DialogLayout::ReadText(*dialog.m_titleFontSizeCtrl), 1);
    EXPECT_EQ(DialogLayout::ReadText(*dialog.m_numberFontSizeCtrl), 1);
}

} // namespace
