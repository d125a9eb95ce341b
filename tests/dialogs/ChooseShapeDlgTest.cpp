// The shape kind dialog, shown modally for real and driven through its own buttons.
#include "dialogs/ChooseShapeDlg.h"
#include "shapes/ShapeChoice.h"
#include "support/DialogAnswers.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/statbmp.h>
#include <wx/toplevel.h>

#include <vector>

using testing_support::Click;
using testing_support::RunModal;

namespace
{

class ChooseShapeDlgTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        m_parent = new wxFrame(nullptr, wxID_ANY, "parent", wxDefaultPosition, wxSize(600, 400));
        m_parent->Show();
        testing_support::Pump(20);
    }
    void TearDown() override
    {
        m_parent->Destroy();
        testing_support::Pump(20);
    }

    wxFrame* m_parent = nullptr;
};

TEST_F(ChooseShapeDlgTest, OffersFivePicturedKindsWithTheHexagonOn)
{
    ChooseShapeDlg dialog(m_parent);
    EXPECT_EQ(dialog.GetName(), "dialog");
    EXPECT_EQ(static_cast<wxTopLevelWindow&>(dialog).GetTitle(), "Choose a shapes :");
    const long style = dialog.GetWindowStyleFlag();
    EXPECT_TRUE(style & wxCAPTION);
    EXPECT_TRUE(style & wxRESIZE_BORDER);
    EXPECT_FALSE(style & wxCLOSE_BOX);
    // No kind is recorded before OK, even though the first radio starts on.
    EXPECT_EQ(dialog.m_shapeChoice, 0);

    // Counts only static bitmap children, one 32 by 32 picture expected per kind.
    int pictures = 0;
    for (wxWindow* child : dialog.GetChildren())
    {
        if (auto* picture = dynamic_cast<wxStaticBitmap*>(child))
        {
            ++pictures;
            EXPECT_EQ(picture->GetBitmap().GetSize(), wxSize(32, 32));
        }
    }
    EXPECT_EQ(pictures, 5);
    // Only the first radio, the hexagon, starts on, and every radio has an empty label because the
    // pictures stand for the kinds.
    for (size_t k = 0; k < dialog.m_kindRadios.size(); ++k)
    {
        ASSERT_NE(dialog.m_kindRadios[k], nullptr);
        EXPECT_EQ(dialog.m_kindRadios[k]->GetValue(), k == 0) << k;
        EXPECT_TRUE(dialog.m_kindRadios[k]->GetLabel().empty());
    }
    auto* ok = dynamic_cast<wxButton*>(dialog.FindWindow(wxID_OK));
    auto* cancel = dynamic_cast<wxButton*>(dialog.FindWindow(wxID_CANCEL));
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(ok->GetLabel(), "Ok");
    EXPECT_EQ(cancel->GetLabel(), "Cancel");
}

TEST_F(ChooseShapeDlgTest, OkGivesTheKindSwitchedOnAndCancelGivesNone)
{
    // 0: Ok without touching anything.
    for (int kind :
         std::vector<int>{0, CHOICE_FLATHEXAGON, CHOICE_RECTANGLE, CHOICE_ROUNDEDRECT, CHOICE_CIRCLE})
    {
        ChooseShapeDlg dialog(m_parent);
        const int result = RunModal(dialog,
                                    [kind](ChooseShapeDlg& d)
                                    {
                                        // The radios are ordered by choice value starting at one,
                                        // so choice k is radio k - 1; kind 0 leaves the default
                                        // hexagon untouched.
                                        if (kind != 0)
                                            d.m_kindRadios[size_t(kind - 1)]->SetValue(true);
                                        Click(d, wxID_OK);
                                    });
        EXPECT_EQ(result, wxID_OK) << kind;
        // With nothing touched, OK reports CHOICE_HEXAGON, the kind that is on by default.
        EXPECT_EQ(dialog.m_shapeChoice, kind == 0 ? CHOICE_HEXAGON : kind);
        // The radio buttons are one group: switching one on switched the hexagon off.
        EXPECT_EQ(dialog.m_kindRadios[0]->GetValue(), kind == 0) << kind;
    }

    ChooseShapeDlg dialog(m_parent);
    const int result = RunModal(dialog,
                                [](ChooseShapeDlg& d)
                                {
                                    // Switching on the fifth kind and then cancelling shows that
                                    // Cancel reads nothing back: m_shapeChoice stays 0.
                                    d.m_kindRadios[4]->SetValue(true);
                                    Click(d, wxID_CANCEL);
                                });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(dialog.m_shapeChoice, 0);
}

TEST_F(ChooseShapeDlgTest, OkWithoutAModalLoopHidesTheDialogWithTheAnswer)
{
    // The dialog is shown without ShowModal, so OK must end it without a modal loop.
    ChooseShapeDlg dialog(m_parent);
    dialog.Show();
    dialog.m_kindRadios[2]->SetValue(true);
    // OK hides the dialog, stores wxID_OK as its return code and still reads the third radio back
    // as CHOICE_RECTANGLE.
    Click(dialog, wxID_OK);
    EXPECT_FALSE(dialog.IsShown());
    EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
    EXPECT_EQ(dialog.m_shapeChoice, CHOICE_RECTANGLE);
}

} // namespace
