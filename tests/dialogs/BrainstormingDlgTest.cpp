// The brainstorming dialog filling a real canvas: its own buttons create the shapes, the cluster and the
// topic title.
#include "commands/CommandIds.h"
#include "dialogs/BrainstormingDlg.h"
#include "shapes/Cluster.h"
#include "shapes/Hex.h"
#include "shapes/Shape.h"
#include "shapes/ShapeChoice.h"
#include "shapes/Title.h"
#include "support/CanvasFixture.h"
#include "support/DialogAnswers.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>

#include <set>
#include <vector>

using testing_support::Click;
using testing_support::ExpectMessageBox;
using testing_support::RunModal;

namespace
{

// Answers the canvas's cluster title prompt with a title.
class TitlePromptAnswer : public wxExpectModalBase<wxTextEntryDialog, TitlePromptAnswer>
{
public:
    // Keeps the title that will be typed into the prompt.
    explicit TitlePromptAnswer(const wxString& title) : m_title(title) {}

protected:
    // wxTEST_DIALOG calls this in place of showing the prompt; the title check fails on any other
    // text entry dialog, and returning wxID_OK lets the canvas read the value set here.
    int OnInvoked(wxTextEntryDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetTitle(), "Cluster Title");
        dialog->SetValue(m_title);
        return wxID_OK;
    }

private:
    wxString m_title;
};

// Tests run against a real canvas from the fixture, in a window of 1000 by 800.
class BrainstormingDlgTest : public testing_support::CanvasFixture
{
public:
    BrainstormingDlgTest() : CanvasFixture("brainstorming test", wxSize(1000, 800)) {}

protected:
    void SetUp() override
    {
        // The base setup runs first because the dialog needs m_window and m_canvas.
        CanvasFixture::SetUp();
        testing_support::Log().Clear();
        // One dialog per test, separate from the dialogs some tests build for themselves.
        m_dialog = new BrainstormingDlg(m_window);
        // Set after construction; with this pointer left null the buttons create nothing, as the
        // last test shows.
        m_dialog->m_canvas = m_canvas;
    }

    void TearDown() override
    {
        // The dialog is destroyed before the fixture tears down its window and canvas.
        m_dialog->Destroy();
        CanvasFixture::TearDown();
    }

    // Types an idea into its field and presses Enter there.
    void EnterIdea(const wxString& idea)
    {
        m_dialog->m_ideaCtrl->SetValue(idea);
        // Builds the event the field sends on Enter, with the idea's id, object and string, and
        // sends it through the field's own handler so the dialog reacts as to a key press.
        wxCommandEvent enter(wxEVT_TEXT_ENTER, ID_IDEATEXT);
        enter.SetEventObject(m_dialog->m_ideaCtrl);
        enter.SetString(idea);
        m_dialog->m_ideaCtrl->GetEventHandler()->ProcessEvent(enter);
    }

    void ChooseKind(int choice)
    {
        // The radios are stored in kind order from the hexagon, so the kind minus CHOICE_HEXAGON
        // is the index: the circle, kind 5, is index 4.
        wxRadioButton* radio = m_dialog->m_kindRadios[size_t(choice - CHOICE_HEXAGON)];
        // SetValue sends no event on its own, so the radio event is built and sent by hand, with
        // SetInt(1) marking it checked.
        radio->SetValue(true);
        wxCommandEvent event(wxEVT_RADIOBUTTON, radio->GetId());
        event.SetEventObject(radio);
        event.SetInt(1);
        radio->GetEventHandler()->ProcessEvent(event);
    }

    // Reads the list box, the list the user sees, rather than m_ideas.
    std::vector<wxString> ListedIdeas() const
    {
        std::vector<wxString> ideas;
        for (unsigned index = 0; index < m_dialog->m_ideaList->GetCount(); ++index)
            ideas.push_back(m_dialog->m_ideaList->GetString(index));
        return ideas;
    }

    std::vector<wxString> Texts(const ShapeList& shapes) const
    {
        std::vector<wxString> texts;
        for (const Shape* shape : shapes)
            texts.push_back(shape->m_text);
        return texts;
    }

    BrainstormingDlg* m_dialog = nullptr;
};

TEST_F(BrainstormingDlgTest, ItsOwnTitleBoxesAndControls)
{
    // The caption passed in does not reach the title.
    BrainstormingDlg named(m_window, wxID_ANY, "ignored caption");
    EXPECT_EQ(named.GetTitle(), "Brainstorming mode");
    EXPECT_EQ(m_dialog->GetTitle(), "Brainstorming mode");
    EXPECT_EQ(m_dialog->GetName(), "dialog");
    for (long flag : {wxCAPTION, wxSYSTEM_MENU, wxRESIZE_BORDER})
        EXPECT_TRUE(m_dialog->HasFlag(flag)) << flag;
    EXPECT_FALSE(m_dialog->HasFlag(wxCLOSE_BOX));

    ASSERT_NE(m_dialog->m_topicCtrl, nullptr);
    ASSERT_NE(m_dialog->m_ideaCtrl, nullptr);
    ASSERT_NE(m_dialog->m_ideaList, nullptr);
    EXPECT_EQ(m_dialog->m_ideaCtrl->GetId(), ID_IDEATEXT);
    EXPECT_EQ(m_dialog->m_ideaList->GetId(), ID_IDEALIST);
    // Both fields send Enter events and start empty.
    for (wxTextCtrl* field : {m_dialog->m_topicCtrl, m_dialog->m_ideaCtrl})
    {
        EXPECT_TRUE(field->HasFlag(wxTE_PROCESS_ENTER));
        EXPECT_TRUE(field->IsEmpty());
        EXPECT_EQ(field->GetName(), "text");
    }
    EXPECT_EQ(m_dialog->m_ideaList->GetCount(), 0u);
    // m_shapeChoice starts at 0, outside the kinds, even though the hexagon radio shows as
    // checked.
    EXPECT_EQ(m_dialog->m_shapeChoice, 0);
    EXPECT_TRUE(m_dialog->m_ideas.empty());
    EXPECT_TRUE(m_dialog->m_topic.empty());

    // The hexagon is chosen at first, and the five radio buttons form one group.
    ASSERT_TRUE(m_dialog->m_kindRadios[0]);
    EXPECT_TRUE(m_dialog->m_kindRadios[0]->GetValue());
    for (size_t index = 1; index < m_dialog->m_kindRadios.size(); ++index)
        EXPECT_FALSE(m_dialog->m_kindRadios[index]->GetValue()) << index;
    // Checking the last radio clears the first, which shows the five form one group.
    m_dialog->m_kindRadios[4]->SetValue(true);
    EXPECT_FALSE(m_dialog->m_kindRadios[0]->GetValue());

    std::set<wxString> labels;
    int pictures = 0;
    for (wxWindow* child : m_dialog->GetChildren())
    {
        if (auto* box = dynamic_cast<wxStaticBox*>(child))
            labels.insert(box->GetLabel());
        if (auto* button = dynamic_cast<wxButton*>(child))
            labels.insert(button->GetLabel());
        if (dynamic_cast<wxStaticBitmap*>(child))
            ++pictures;
    }
    // Labels come from static boxes and buttons only.
    const std::set<wxString> expected = {
        "FIRST : Write down what you want to brainstorm :",
        "SECOND : Choose a shape :",
        "THIRD : Enter your ideas as they come. Press \"Return\" to enter a new idea.",
        "Create shapes now",
        "Create a cluster now",
        "OK (Create shapes)",
        "Cancel"};
    EXPECT_EQ(labels, expected);
    EXPECT_EQ(pictures, 5);
    EXPECT_EQ(m_dialog->FindWindow(ID_CREATESHAPES)->GetLabel(), "Create shapes now");
    EXPECT_EQ(m_dialog->FindWindow(ID_CREATECLUSTER)->GetLabel(), "Create a cluster now");
    EXPECT_EQ(m_dialog->FindWindow(wxID_OK)->GetLabel(), "OK (Create shapes)");
    // With a default button, Enter in the idea field would also confirm the whole dialog.
    EXPECT_EQ(m_dialog->GetDefaultItem(), nullptr);
}

TEST_F(BrainstormingDlgTest, EnterListsANonEmptyIdeaAndEmptiesTheField)
{
    // Empty text adds nothing to the list.
    EnterIdea("");
    EXPECT_TRUE(ListedIdeas().empty());

    EnterIdea("Idea A");
    EXPECT_EQ(ListedIdeas(), std::vector<wxString>{"Idea A"});
    EXPECT_TRUE(m_dialog->m_ideaCtrl->IsEmpty());

    // Blanks are an idea like any other; the list keeps the order of entry.
    EnterIdea("  ");
    EnterIdea("Idea B");
    EXPECT_EQ(ListedIdeas(), (std::vector<wxString>{"Idea A", "  ", "Idea B"}));
    // Listing ideas alone makes no shape and leaves the model unmodified.
    EXPECT_TRUE(m_canvas->m_shapes.empty());
    EXPECT_FALSE(m_canvas->m_isModified);
}

TEST_F(BrainstormingDlgTest, CreateShapesNowTurnsTheListIntoShapesOfTheChosenKind)
{
    // Kind chosen, kind name and style of the shapes it makes.
    struct Case
    {
        int choice;
        const char* kindName;
        int style;
    };
    // The rounded rectangle shares the RECTANGLE kind name with the rectangle and differs only by
    // style; the circle's style is 0.
    const Case cases[] = {{CHOICE_HEXAGON, "HEX", HEX_POINTY},
                          {CHOICE_FLATHEXAGON, "FLATHEX", HEX_FLAT},
                          {CHOICE_RECTANGLE, "RECTANGLE", STYLE_RECTANGLE},
                          {CHOICE_ROUNDEDRECT, "RECTANGLE", STYLE_ROUNDEDRECT},
                          {CHOICE_CIRCLE, "CIRCLE", 0}};
    // Shapes pile up across the cases, so this marks where the current case's two begin.
    size_t before = 0;
    for (const Case& c : cases)
    {
        ChooseKind(c.choice);
        EnterIdea(wxString::Format("first %d", c.choice));
        EnterIdea(wxString::Format("second %d", c.choice));
        // The press uses the kind chosen just before, and afterwards both the list box and m_ideas
        // are empty.
        Click(*m_dialog, ID_CREATESHAPES);

        EXPECT_EQ(m_dialog->m_shapeChoice, c.choice);
        ASSERT_EQ(m_canvas->m_shapes.size(), before + 2) << c.choice;
        for (size_t index = before; index < before + 2; ++index)
        {
            const Shape* shape = m_canvas->m_shapes[index];
            EXPECT_EQ(shape->m_objName, c.kindName) << c.choice;
            EXPECT_EQ(shape->m_style, c.style) << c.choice;
            // New shapes are left unselected.
            EXPECT_FALSE(shape->m_isSelected);
        }
        EXPECT_EQ(m_canvas->m_shapes[before]->m_text, wxString::Format("first %d", c.choice));
        EXPECT_EQ(m_canvas->m_shapes[before + 1]->m_text, wxString::Format("second %d", c.choice));
        EXPECT_TRUE(ListedIdeas().empty());
        EXPECT_TRUE(m_dialog->m_ideas.empty());
        before += 2;
    }
    EXPECT_TRUE(m_canvas->m_selection.empty());
    EXPECT_TRUE(m_canvas->m_isModified);
    // Each new shape went to free room.
    for (size_t a = 0; a < m_canvas->m_shapes.size(); ++a)
        for (size_t b = a + 1; b < m_canvas->m_shapes.size(); ++b)
            EXPECT_FALSE(m_canvas->m_shapes[a]->m_rect.Intersects(m_canvas->m_shapes[b]->m_rect))
                << a << " " << b;

    // A second press finds the list empty: no shape and no undo moment.
    const size_t moments = m_canvas->m_undoHistory.size();
    Click(*m_dialog, ID_CREATESHAPES);
    EXPECT_EQ(m_canvas->m_shapes.size(), before);
    EXPECT_EQ(m_canvas->m_undoHistory.size(), moments);
}

TEST_F(BrainstormingDlgTest, EmptyListItemsNeverBecomeShapes)
{
    // Appending to the list box directly bypasses the Enter handler, which is how an empty item
    // gets into the list.
    m_dialog->m_ideaList->Append("one");
    m_dialog->m_ideaList->Append("");
    m_dialog->m_ideaList->Append("two");
    Click(*m_dialog, ID_CREATESHAPES);
    EXPECT_EQ(Texts(m_canvas->m_shapes), (std::vector<wxString>{"one", "two"}));
    // Only the two shapes created move the last number, to 2 rather than 3.
    EXPECT_EQ(m_canvas->m_lastNumber, 2);
}

TEST_F(BrainstormingDlgTest, CreateAClusterNowGroupsTheListedIdeasUnderOneTitle)
{
    ChooseKind(CHOICE_RECTANGLE);
    EnterIdea("a");
    EnterIdea("b");
    EnterIdea("c");
    // wxTEST_DIALOG answers the title prompt that the click opens, and fails if no such prompt
    // appears.
    wxTEST_DIALOG(Click(*m_dialog, ID_CREATECLUSTER), TitlePromptAnswer("Our cluster"));

    ASSERT_EQ(m_canvas->m_clusters.size(), 1u);
    Cluster* cluster = m_canvas->m_clusters.front();
    EXPECT_EQ(cluster->m_text, "Our cluster");
    // Without a main window the cluster takes the default shape of a fresh one.
    EXPECT_EQ(cluster->m_style, CLUSTER_ELLIPSE);
    // Members keep the order in which the ideas were entered.
    EXPECT_EQ(Texts(cluster->m_shapes), (std::vector<wxString>{"a", "b", "c"}));
    for (const Shape* member : cluster->m_shapes)
    {
        EXPECT_TRUE(member->m_isClustered);
        EXPECT_EQ(member->m_parentCluster, cluster);
        EXPECT_EQ(member->m_objName, "RECTANGLE");
    }
    // The members left the shape list and nothing stays selected.
    EXPECT_TRUE(m_canvas->m_shapes.empty());
    EXPECT_TRUE(m_canvas->m_selection.empty());
    EXPECT_TRUE(ListedIdeas().empty());
    EXPECT_TRUE(m_dialog->m_ideas.empty());
    EXPECT_TRUE(m_canvas->m_isModified);

    // A second cluster from a second batch is a second cluster, not a bigger first one.
    EnterIdea("d");
    // "d" alone forms the second cluster, and the first keeps its three members.
    wxTEST_DIALOG(Click(*m_dialog, ID_CREATECLUSTER), TitlePromptAnswer("Second"));
    ASSERT_EQ(m_canvas->m_clusters.size(), 2u);
    EXPECT_EQ(Texts(m_canvas->m_clusters[1]->m_shapes), std::vector<wxString>{"d"});
    EXPECT_EQ(cluster->m_shapes.size(), 3u);
}

TEST_F(BrainstormingDlgTest, CreateAClusterNowWithAnEmptyListGroupsTheCurrentSelection)
{
    // Nothing listed and nothing selected: the canvas says so and no cluster is made.
    wxTEST_DIALOG(Click(*m_dialog, ID_CREATECLUSTER),
                  ExpectMessageBox("No shapes selected !", "Information"));
    EXPECT_TRUE(m_canvas->m_clusters.empty());
    EXPECT_TRUE(m_canvas->m_shapes.empty());

    // Something already selected on the canvas is what gets grouped.
    Shape* picked = m_canvas->AddCircle(300, 300);
    m_canvas->Select(picked);
    wxTEST_DIALOG(Click(*m_dialog, ID_CREATECLUSTER), TitlePromptAnswer("Picked"));
    ASSERT_EQ(m_canvas->m_clusters.size(), 1u);
    // With the list empty, the button groups what is selected on the canvas.
    EXPECT_EQ(m_canvas->m_clusters.front()->m_shapes, ShapeList{picked});

    // The new ideas join what is selected already: the selection is not emptied first.
    Shape* before = m_canvas->AddHexagon(1500, 1500);
    m_canvas->Select(before);
    EnterIdea("joins");
    wxTEST_DIALOG(Click(*m_dialog, ID_CREATECLUSTER), TitlePromptAnswer("Together"));
    ASSERT_EQ(m_canvas->m_clusters.size(), 2u);
    const Cluster* together = m_canvas->m_clusters.back();
    ASSERT_EQ(together->m_shapes.size(), 2u);
    // The shape already selected comes first and the shape made from the new idea follows it.
    EXPECT_EQ(together->m_shapes[0], before);
    EXPECT_EQ(together->m_shapes[1]->m_text, "joins");
}

TEST_F(BrainstormingDlgTest, OkCreatesTheRestAndTheTopicAsATitleAndMarksTheModel)
{
    // Topic, ideas, whether a title is expected.
    struct Case
    {
        const char* topic;
        std::vector<const char*> ideas;
    };
    // The expected shape count is the number of ideas, plus one title when the topic is not empty:
    // "Holidays" with two ideas gives 3 shapes, and an empty topic with no ideas gives none.
    const Case cases[] = {{"Holidays", {"sea", "mountain"}}, {"Only a topic", {}}, {"", {"idea"}}, {"", {}}};
    for (const Case& c : cases)
    {
        // Each case starts from an empty, unmodified model.
        m_canvas->ClearModel();
        m_canvas->m_isModified = false;
        // A fresh dialog per case, wired to the fixture's canvas.
        BrainstormingDlg dialog(m_window);
        dialog.m_canvas = m_canvas;
        const int result = RunModal<BrainstormingDlg>(dialog,
                                                      [&c](BrainstormingDlg& shown)
                                                      {
                                                          shown.m_topicCtrl->SetValue(c.topic);
                                                          for (const char* idea : c.ideas)
                                                              shown.m_ideaList->Append(idea);
                                                          Click(shown, wxID_OK);
                                                      });
        const wxString topic(c.topic);
        EXPECT_EQ(result, wxID_OK) << topic;
        EXPECT_EQ(dialog.m_topic, topic);
        const size_t ideas = c.ideas.size();
        ASSERT_EQ(m_canvas->m_shapes.size(), ideas + (topic.empty() ? 0 : 1)) << topic;
        for (size_t index = 0; index < ideas; ++index)
            EXPECT_EQ(m_canvas->m_shapes[index]->m_objName, "HEX");
        if (!topic.empty())
        {
            // The title is appended after the shapes made from the ideas.
            auto* title = dynamic_cast<Title*>(m_canvas->m_shapes.back());
            ASSERT_NE(title, nullptr) << topic;
            EXPECT_EQ(title->m_objName, "TITLE");
            EXPECT_EQ(title->m_text, topic);
            // The title sits at 500,10 and takes the canvas's title font size.
            EXPECT_EQ(title->m_rect.GetPosition(), wxPoint(500, 10));
            EXPECT_EQ(title->m_fontSize, m_canvas->m_titleFontSize);
            EXPECT_EQ(title->m_canvas, m_canvas);
            // The title gets number 0.
            EXPECT_EQ(title->m_number, 0);
        }
        // The topic alone is a change to the model too.
        EXPECT_EQ(m_canvas->m_isModified, !topic.empty() || ideas > 0) << topic;
    }
}

TEST_F(BrainstormingDlgTest, CancelKeepsWhatWasCreatedAndAddsNoTitle)
{
    // Runs the fixture's dialog, whose canvas pointer was set in SetUp.
    const int result = RunModal<BrainstormingDlg>(*m_dialog,
                                                  [this](BrainstormingDlg& shown)
                                                  {
                                                      shown.m_topicCtrl->SetValue("Topic");
                                                      EnterIdea("kept");
                                                      Click(shown, ID_CREATESHAPES);
                                                      // Creating shapes leaves the dialog open for more.
                                                      EXPECT_TRUE(shown.IsModal());
                                                      EnterIdea("dropped");
                                                      // "dropped" is listed but never created before
                                                      // Cancel.
                                                      Click(shown, wxID_CANCEL);
                                                  });
    EXPECT_EQ(result, wxID_CANCEL);
    // Shapes created before Cancel stay, and the topic "Topic" gives no title.
    EXPECT_EQ(Texts(m_canvas->m_shapes), std::vector<wxString>{"kept"});
}

TEST_F(BrainstormingDlgTest, WithoutACanvasTheButtonsCreateNothingAndOkCloses)
{
    // No canvas is assigned to this dialog.
    BrainstormingDlg dialog(m_window);
    const int result = RunModal<BrainstormingDlg>(dialog,
                                                  [](BrainstormingDlg& shown)
                                                  {
                                                      shown.m_topicCtrl->SetValue("Topic");
                                                      shown.m_ideaList->Append("idea");
                                                      Click(shown, ID_CREATESHAPES);
                                                      Click(shown, ID_CREATECLUSTER);
                                                      // Nothing was created, so the idea stays listed.
                                                      EXPECT_EQ(shown.m_ideaList->GetCount(), 1u);
                                                      Click(shown, wxID_OK);
                                                  });
    EXPECT_EQ(result, wxID_OK);
    // Nothing reaches the fixture's canvas.
    EXPECT_TRUE(m_canvas->m_shapes.empty());
    EXPECT_TRUE(m_canvas->m_clusters.empty());
}

} // namespace
