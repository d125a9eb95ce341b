// The new-model dialog and the shape-kind pictures, built inside a real frame and shown modally under X.
#include "app/CommandIds.h"
#include "dialogs/AddShapesDlg.h"
#include "dialogs/ShapeKindGrid.h"
#include "pictures/ShapeKindPictures.h"
#include "shapes/ShapeChoice.h"
#include "support/DialogAnswers.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/spinctrl.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <gtk/gtk.h>

#include <array>
#include <set>
#include <string>

using testing_support::Click;
using testing_support::RunModal;

namespace
{

const wxString kCaption = "Create a new Model with the following shapes :";

// Puts text into the counter's entry as typing does, without the commit that focus leaving the field or
// Enter would make: the counter's value still holds what it held before.
void TypeWithoutCommitting(wxSpinCtrl& spin, const char* text)
{
    // ASSERT here only returns from this helper, so a caller whose counter is not a GTK entry
    // still goes on to press OK.
    ASSERT_TRUE(GTK_IS_ENTRY(spin.GetHandle()));
    // Writing through GTK instead of SetValue leaves the wxSpinCtrl's stored value as it was, so
    // what OK reads depends on how the dialog takes in the typed text.
    gtk_entry_set_text(GTK_ENTRY(spin.GetHandle()), text);
    // GetTextValue reads the entry's text, which confirms the write reached the field.
    EXPECT_EQ(spin.GetTextValue(), wxString::FromUTF8(text));
}

// Each test gets a fresh, shown frame to parent its dialog.
class AddShapesDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clears the shared support log so entries from earlier tests do not carry over.
        testing_support::Log().Clear();
        // A real top-level frame on screen gives the dialogs a parent for their modal runs and
        // their laid-out positions.
        m_frame = new wxFrame(nullptr, wxID_ANY, "new model", wxPoint(100, 80), wxSize(900, 700));
        m_frame->Show();
    }

    void TearDown() override
    {
        // Destroy only schedules deletion; pumping pending events afterwards lets the frame go
        // before the next test builds its own.
        m_frame->Destroy();
        testing_support::Pump(20);
    }

    wxFrame* m_frame = nullptr;
};

TEST_F(AddShapesDlgTest, FiveCountersInKindOrderWithTheirOwnIdentifiers)
{
    // Built on the stack and never shown here: its controls exist from construction.
    AddShapesDlg dialog(m_frame, wxID_ANY, kCaption);
    EXPECT_EQ(dialog.GetTitle(), kCaption);
    EXPECT_EQ(dialog.GetName(), "dialog");
    EXPECT_EQ(dialog.GetParent(), m_frame);
    // Resizable with a caption and system menu, but the title bar offers no close button.
    for (long flag : {wxCAPTION, wxSYSTEM_MENU, wxRESIZE_BORDER})
        EXPECT_TRUE(dialog.HasFlag(flag)) << flag;
    EXPECT_FALSE(dialog.HasFlag(wxCLOSE_BOX));

    // Kind, member, identifier: a swapped member or identifier would put the wrong shapes on the page.
    struct Counter
    {
        int choice;
        wxSpinCtrl* spin;
        int id;
    };
    // Each row ties a kind to the dialog member and the control id that must serve it.
    const Counter counters[] = {{CHOICE_HEXAGON, dialog.m_hexagonSpin, ID_SPINCTRL},
                                {CHOICE_FLATHEXAGON, dialog.m_flatHexagonSpin, ID_SPINCTRL1},
                                {CHOICE_RECTANGLE, dialog.m_rectangleSpin, ID_SPINCTRL2},
                                {CHOICE_ROUNDEDRECT, dialog.m_roundedRectSpin, ID_SPINCTRL3},
                                {CHOICE_CIRCLE, dialog.m_circleSpin, ID_SPINCTRL4}};
    // Five distinct pointers prove that no two kinds share one counter.
    std::set<const wxSpinCtrl*> distinct;
    int previousX = -1;
    for (const Counter& counter : counters)
    {
        ASSERT_NE(counter.spin, nullptr) << counter.choice;
        distinct.insert(counter.spin);
        EXPECT_EQ(counter.spin->GetId(), counter.id) << counter.choice;
        EXPECT_EQ(dialog.FindWindow(counter.id), counter.spin) << counter.choice;
        // SpinFor and Count are the per-kind lookups callers use; both must agree with the named
        // member.
        EXPECT_EQ(dialog.SpinFor(counter.choice), counter.spin);
        EXPECT_EQ(counter.spin->GetName(), "wxSpinCtrl");
        EXPECT_EQ(counter.spin->GetMin(), 0);
        EXPECT_EQ(counter.spin->GetMax(), 100);
        EXPECT_EQ(counter.spin->GetValue(), 0);
        EXPECT_EQ(dialog.Count(counter.choice), 0);
        // The columns run left to right in kind order.
        const int x = counter.spin->GetPosition().x;
        EXPECT_GT(x, previousX) << counter.choice;
        previousX = x;
    }
    EXPECT_EQ(distinct.size(), 5u);
    // The kinds run from 1 to 5, so 0 and 6 lie just outside: SpinFor gives null and Count gives 0
    // for them.
    EXPECT_EQ(dialog.SpinFor(0), nullptr);
    EXPECT_EQ(dialog.Count(6), 0);

    // Each counter stands under its kind's picture.
    int pictures = 0;
    std::set<wxString> labels;
    // Walks direct children only, so controls nested inside another window would not be counted.
    for (wxWindow* child : dialog.GetChildren())
    {
        if (auto* picture = dynamic_cast<wxStaticBitmap*>(child))
        {
            ++pictures;
            EXPECT_EQ(picture->GetName(), "staticBitmap");
            EXPECT_TRUE(picture->GetBitmap().IsOk());
            EXPECT_EQ(picture->GetBitmap().GetSize(), wxSize(32, 32));
        }
        if (auto* box = dynamic_cast<wxStaticBox*>(child))
            labels.insert(box->GetLabel());
        else if (auto* text = dynamic_cast<wxStaticText*>(child))
            labels.insert(text->GetLabel());
        if (auto* button = dynamic_cast<wxButton*>(child))
            labels.insert(button->GetLabel());
    }
    EXPECT_EQ(pictures, 5);
    // A set comparison ignores order and duplicates, but any extra labelled box, text or button
    // makes it fail.
    const std::set<wxString> expected = {
        "Choose the shapes :", "This will create a new Model allready filled with shapes:", "OK", "Cancel"};
    EXPECT_EQ(labels, expected);
    EXPECT_TRUE(dialog.FindWindow(wxID_OK));
    EXPECT_TRUE(dialog.FindWindow(wxID_CANCEL));
    // No button is made the default one.
    EXPECT_EQ(dynamic_cast<wxTopLevelWindow*>(&dialog)->GetDefaultItem(), nullptr);
}

TEST_F(AddShapesDlgTest, OkGivesEachKindItsOwnCount)
{
    AddShapesDlg dialog(m_frame, wxID_ANY, kCaption);
    // RunModal runs the lambda while the dialog is shown modally and returns the code the dialog
    // ended with.
    const int result = RunModal<AddShapesDlg>(dialog,
                                              [](AddShapesDlg& shown)
                                              {
                                                  // SetValue commits each value, unlike typing; giving
                                                  // every kind a different count reveals any swap
                                                  // between kinds.
                                                  shown.m_hexagonSpin->SetValue(1);
                                                  shown.m_flatHexagonSpin->SetValue(2);
                                                  shown.m_rectangleSpin->SetValue(3);
                                                  shown.m_roundedRectSpin->SetValue(4);
                                                  shown.m_circleSpin->SetValue(5);
                                                  Click(shown, wxID_OK);
                                              });
    EXPECT_EQ(result, wxID_OK);
    // Each kind was given a count equal to its own choice value, hexagon 1 up to circle 5, so
    // Count(choice) must return choice.
    for (int choice = CHOICE_HEXAGON; choice <= CHOICE_CIRCLE; ++choice)
        EXPECT_EQ(dialog.Count(choice), choice);
    EXPECT_EQ(dialog.m_circleSpin->GetValue(), 5);
    // Looking the counter up by id after the dialog closed confirms that ID_SPINCTRL2 is the
    // rectangle's.
    EXPECT_EQ(dynamic_cast<wxSpinCtrl*>(dialog.FindWindow(ID_SPINCTRL2))->GetValue(), 3);
}

TEST_F(AddShapesDlgTest, TypedCountsOutsideTheRangeAreBroughtIntoIt)
{
    // What the user typed, uncommitted when OK is pressed, and the count the caller gets.
    struct Case
    {
        const char* typed;
        int count;
    };
    // Typed text is held to 0 to 100: "150" gives 100, "-3" gives 0, a number too long for an int
    // still gives 100, and empty text gives 0.
    const Case cases[] = {{"150", 100}, {"-3", 0}, {"99999999999999999999", 100}, {"7", 7}, {"", 0}};
    for (const Case& c : cases)
    {
        // A new dialog for each case, so every counter starts at 0.
        AddShapesDlg dialog(m_frame, wxID_ANY, kCaption);
        const int result = RunModal<AddShapesDlg>(dialog,
                                                  [&c](AddShapesDlg& shown)
                                                  {
                                                      TypeWithoutCommitting(*shown.m_circleSpin, c.typed);
                                                      Click(shown, wxID_OK);
                                                  });
        EXPECT_EQ(result, wxID_OK) << c.typed;
        EXPECT_EQ(dialog.Count(CHOICE_CIRCLE), c.count) << c.typed;
        // Typing into the circle counter leaves the other kinds at 0.
        EXPECT_EQ(dialog.Count(CHOICE_HEXAGON), 0) << c.typed;
    }
}

TEST_F(AddShapesDlgTest, CancelEndsTheDialogWithCancel)
{
    AddShapesDlg dialog(m_frame, wxID_ANY, kCaption);
    const int result = RunModal<AddShapesDlg>(dialog,
                                              [](AddShapesDlg& shown)
                                              {
                                                  // The value set before Cancel is never read back;
                                                  // only the return code matters.
                                                  shown.m_hexagonSpin->SetValue(9);
                                                  Click(shown, wxID_CANCEL);
                                              });
    EXPECT_EQ(result, wxID_CANCEL);
}

TEST(ShapeKindPictures, EachKindHasItsOwnTransparentPictureWithItsColourCount)
{
    // Kind and the number of colours its picture uses, the transparent one included.
    const std::array<std::pair<int, int>, 5> kinds = {{{CHOICE_HEXAGON, 19},
                                                       {CHOICE_FLATHEXAGON, 28},
                                                       {CHOICE_RECTANGLE, 5},
                                                       {CHOICE_ROUNDEDRECT, 10},
                                                       {CHOICE_CIRCLE, 53}}};
    std::set<std::string> distinct;
    for (const auto& [choice, colours] : kinds)
    {
        // XpmOf returns the picture's XPM lines: the header, then one line per colour, then the 32
        // pixel rows.
        const char* const* data = shape_kind_pictures::XpmOf(choice);
        ASSERT_NE(data, nullptr) << choice;
        // The XPM header gives width, height, colour count and characters per pixel, here one
        // character per pixel.
        EXPECT_EQ(std::string(data[0]), "32 32 " + std::to_string(colours) + " 1") << choice;
        std::string pixels;
        // Pixel rows start after the header and the colour lines, hence the offset 1 + colours.
        for (int row = 0; row < 32; ++row)
            pixels += data[1 + colours + row];
        // Only the pixel rows are compared, so two kinds drawn alike but coloured differently
        // would count as one.
        distinct.insert(pixels);

        const wxBitmap picture = ShapeKindGrid::Picture(choice);
        ASSERT_TRUE(picture.IsOk()) << choice;
        EXPECT_EQ(picture.GetSize(), wxSize(32, 32));
        const wxImage image = picture.ConvertToImage();
        // The converted image may carry its transparency as a mask or as alpha; the lambda below
        // reads whichever it has.
        ASSERT_TRUE(image.HasMask() || image.HasAlpha()) << choice;
        const auto transparent = [&image](int x, int y)
        { return image.HasAlpha() ? image.GetAlpha(x, y) == 0 : image.IsTransparent(x, y); };
        // The corners are background, the centre is the shape's light fill.
        EXPECT_TRUE(transparent(0, 0)) << choice;
        EXPECT_TRUE(transparent(31, 31)) << choice;
        EXPECT_FALSE(transparent(16, 16)) << choice;
        // Blue above red, with red above 120, makes the centre a light bluish fill rather than a
        // dark one.
        EXPECT_GT(image.GetBlue(16, 16), image.GetRed(16, 16)) << choice;
        EXPECT_GT(image.GetRed(16, 16), 120) << choice;
    }
    EXPECT_EQ(distinct.size(), 5u);
    // Kinds outside 1 to 5 have no picture: XpmOf gives null and Picture gives an invalid bitmap.
    EXPECT_EQ(shape_kind_pictures::XpmOf(0), nullptr);
    EXPECT_FALSE(ShapeKindGrid::Picture(6).IsOk());
}

} // namespace
