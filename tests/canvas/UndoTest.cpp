// Undo and redo on a real canvas inside a real frame: whole-model moments, arrows kept attached among the
// restored elements, the history's limit and what undo and redo leave alone.
#include "shapes/Arrow.h"
#include "support/CanvasFixture.h"
#include "shapes/Cluster.h"
#include "commands/CommandIds.h"
#include "shapes/Hex.h"
#include "support/ModelFixtures.h"
#include "shapes/Shape.h"
#include "support/TestSupport.h"
#include "canvas/VelunarCanvas.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using model_fixtures::AddFree;
using model_fixtures::Describe;
using model_fixtures::Join;
using model_fixtures::MakeCluster;

namespace
{

// The edits here write the elements' fields directly, outside the canvas's operations, which mark what they
// change: each moment is taken comparing every element, as after an operation over the whole model. Moments
// taken through the marks are checked against whole comparisons in MomentTakerTest.
void Store(VelunarCanvas& canvas)
{
    canvas.MarkAllChanged();
    canvas.SaveUndoState();
}

void Undo(VelunarCanvas& canvas)
{
    canvas.MarkAllChanged();
    canvas.Undo();
}

void Redo(VelunarCanvas& canvas)
{
    canvas.MarkAllChanged();
    canvas.Redo();
}

bool Holds(const std::vector<Arrow*>& arrows, const Arrow* arrow)
{
    return std::find(arrows.begin(), arrows.end(), arrow) != arrows.end();
}

// Every element the canvas shows, members included.
std::vector<Shape*> AllElements(const VelunarCanvas& canvas)
{
    std::vector<Shape*> all(canvas.m_shapes.begin(), canvas.m_shapes.end());
    for (Cluster* cluster : canvas.m_clusters)
    {
        all.push_back(cluster);
        all.insert(all.end(), cluster->m_shapes.begin(), cluster->m_shapes.end());
    }
    return all;
}

// The model as described for the file, plus where every arrow is drawn.
std::vector<std::string> DescribeWithRoutes(const VelunarCanvas& canvas)
{
    std::vector<std::string> out = Describe(canvas);
    for (const Arrow* arrow : canvas.m_arrows)
    {
        out.push_back(wxString::Format("route %d,%d -> %d,%d %s", arrow->m_tailPt.x, arrow->m_tailPt.y,
                                       arrow->m_headPt.x, arrow->m_headPt.y,
                                       arrow->m_isHidden ? "hidden" : "shown")
                          .utf8_string());
    }
    return out;
}

// Each arrow of the canvas is in both of its ends' lists, its ends are shown by this canvas, and no element
// lists an arrow the canvas does not hold.
void ExpectWired(const VelunarCanvas& canvas)
{
    const std::vector<Shape*> all = AllElements(canvas);
    const auto shown = [&all](const Shape* s) { return std::find(all.begin(), all.end(), s) != all.end(); };
    for (const Arrow* arrow : canvas.m_arrows)
    {
        ASSERT_TRUE(arrow->m_from && arrow->m_to);
        EXPECT_TRUE(shown(arrow->m_from));
        EXPECT_TRUE(shown(arrow->m_to));
        EXPECT_TRUE(Holds(arrow->m_from->m_arrows, arrow));
        EXPECT_TRUE(Holds(arrow->m_to->m_arrows, arrow));
        EXPECT_EQ(arrow->m_canvas, &canvas);
    }
    for (const Shape* element : all)
    {
        EXPECT_EQ(element->m_canvas, &canvas);
        EXPECT_FALSE(element->m_isDeleted);
        for (const Arrow* arrow : element->m_arrows)
            EXPECT_TRUE(Holds(canvas.m_arrows, arrow)) << element->m_objName;
    }
    for (const Cluster* cluster : canvas.m_clusters)
        for (const Shape* member : cluster->m_shapes)
            EXPECT_EQ(member->m_parentCluster, cluster);
}

// The fixture's teardown deletes the canvas with its histories full, which is part of every test: the
// sanitizer build reports a double free or a leak there.
class UndoTest : public testing_support::CanvasFixture
{
public:
    UndoTest() : CanvasFixture("undo test", wxSize(800, 600)) {}

    Shape* Free(const wxPoint& pos, const wxString& text)
    {
        Shape* shape = AddFree(m_canvas, new Shape(pos, STYLE_RECTANGLE, m_canvas), 0);
        shape->m_text = text;
        return shape;
    }

    Cluster* Group(const wxRect& rect, const std::vector<Shape*>& members, const wxString& title)
    {
        Cluster* cluster = MakeCluster(m_canvas, CLUSTER_RECTANGLE, rect, members);
        cluster->m_text = title;
        return cluster;
    }
};

// ----------------------------------------------------------------------------------------------------------
// Arrows survive undo and redo, whatever their ends are.

struct ArrowCase
{
    const char* name;
    // Builds the model and returns the arrow's two ends.
    std::function<std::pair<Shape*, Shape*>(UndoTest&)> build;
};

class UndoArrowTest : public UndoTest, public ::testing::WithParamInterface<ArrowCase>
{
};

TEST_P(UndoArrowTest, ArrowComesBackAttachedToTheRestoredEnds)
{
    const auto ends = GetParam().build(*this);
    Arrow* arrow = Join(m_canvas, ends.first, ends.second, ARROW_STRAIGHT, "label");
    arrow->m_fillColor = wxColour(12, 34, 56);
    arrow->m_textColor = wxColour(65, 43, 21);
    const std::vector<std::string> before = DescribeWithRoutes(*m_canvas);
    const wxString fromText = ends.first->m_text;

    Store(*m_canvas);
    // The step being undone: the arrow deleted and its source renamed.
    m_canvas->DetachAndDeleteArrow(arrow);
    ends.first->m_text = "renamed";
    const std::vector<std::string> after = DescribeWithRoutes(*m_canvas);
    ASSERT_TRUE(m_canvas->m_arrows.empty());

    Undo(*m_canvas);
    EXPECT_EQ(DescribeWithRoutes(*m_canvas), before);
    ExpectWired(*m_canvas);
    ASSERT_EQ(m_canvas->m_arrows.size(), 1u);
    Arrow* restored = m_canvas->m_arrows.front();
    EXPECT_EQ(restored->m_text, "label");
    EXPECT_EQ(restored->m_fillColor, wxColour(12, 34, 56));
    EXPECT_EQ(restored->m_textColor, wxColour(65, 43, 21));
    EXPECT_EQ(restored->m_from->m_text, fromText);

    // The restored arrow follows its restored source, and comes back to its route when the source does.
    const wxPoint tail = restored->m_tailPt;
    restored->m_from->MoveBy(wxPoint(0, 40));
    EXPECT_NE(restored->m_tailPt, tail);
    restored->m_from->MoveBy(wxPoint(0, -40));
    EXPECT_EQ(restored->m_tailPt, tail);

    Redo(*m_canvas);
    EXPECT_EQ(DescribeWithRoutes(*m_canvas), after);
    EXPECT_TRUE(m_canvas->m_arrows.empty());
    ExpectWired(*m_canvas);

    // Any number of round trips.
    for (int i = 0; i < 3; ++i)
    {
        Undo(*m_canvas);
        EXPECT_EQ(DescribeWithRoutes(*m_canvas), before);
        ExpectWired(*m_canvas);
        Redo(*m_canvas);
        EXPECT_EQ(DescribeWithRoutes(*m_canvas), after);
    }
    Undo(*m_canvas);
}

const ArrowCase kArrowCases[] = {
    ArrowCase{"TwoFreeShapes", [](UndoTest& t)
              { return std::make_pair(t.Free(wxPoint(200, 200), "a"), t.Free(wxPoint(700, 200), "b")); }},
    ArrowCase{"TwoMembersOfOneCluster",
              [](UndoTest& t)
              {
                  Shape* a = t.Free(wxPoint(300, 700), "a");
                  Shape* b = t.Free(wxPoint(700, 700), "b");
                  t.Group(wxRect(150, 550, 750, 300), {a, b}, "group");
                  return std::make_pair(a, b);
              }},
    ArrowCase{"MemberAndFreeShape",
              [](UndoTest& t)
              {
                  Shape* member = t.Free(wxPoint(300, 700), "member");
                  Shape* other = t.Free(wxPoint(1200, 700), "other member");
                  t.Group(wxRect(150, 550, 1200, 300), {member, other}, "group");
                  Shape* free = t.Free(wxPoint(300, 200), "free");
                  return std::make_pair(member, free);
              }},
    ArrowCase{"FreeShapeAndMemberOfACollapsedCluster",
              [](UndoTest& t)
              {
                  Shape* free = t.Free(wxPoint(300, 200), "free");
                  Shape* member = t.Free(wxPoint(1300, 800), "hidden member");
                  Cluster* c = t.Group(wxRect(1100, 600, 500, 400), {member}, "closed");
                  c->Collapse();
                  return std::make_pair(free, member);
              }},
    ArrowCase{"ClusterAndShape",
              [](UndoTest& t)
              {
                  Shape* member = t.Free(wxPoint(400, 800), "member");
                  Cluster* c = t.Group(wxRect(200, 600, 500, 400), {member}, "group");
                  return std::make_pair(static_cast<Shape*>(c), t.Free(wxPoint(1200, 200), "shape"));
              }},
    ArrowCase{"MemberAndItsOwnCluster",
              [](UndoTest& t)
              {
                  Shape* member = t.Free(wxPoint(400, 800), "member");
                  Cluster* c = t.Group(wxRect(200, 600, 500, 400), {member}, "group");
                  return std::make_pair(member, static_cast<Shape*>(c));
              }},
    ArrowCase{"ShapeAndLine", [](UndoTest& t)
              {
                  Shape* shape = t.Free(wxPoint(300, 200), "shape");
                  Line* line = new Line(wxPoint(800, 100), wxPoint(1100, 400), t.m_canvas);
                  line->m_text = "line";
                  AddFree(t.m_canvas, line, 0);
                  return std::make_pair(shape, static_cast<Shape*>(line));
              }}};

std::string ArrowCaseName(const ::testing::TestParamInfo<ArrowCase>& param)
{
    return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Ends, UndoArrowTest, ::testing::ValuesIn(kArrowCases), ArrowCaseName);

TEST_F(UndoTest, EveryKindOfElementComesBackAsItWas)
{
    model_fixtures::BuildEveryKind(m_canvas);
    for (Arrow* arrow : m_canvas->m_arrows)
        arrow->UpdatePath();
    m_canvas->m_clusters.back()->m_shapes.front()->m_note = "member note";
    m_canvas->m_shapes.front()->SetSelected(true);
    const std::vector<std::string> before = DescribeWithRoutes(*m_canvas);
    const std::size_t arrows = m_canvas->m_arrows.size();

    Store(*m_canvas);
    m_canvas->ClearModel(); // keeps the history
    ASSERT_TRUE(m_canvas->m_shapes.empty());

    Undo(*m_canvas);
    EXPECT_EQ(DescribeWithRoutes(*m_canvas), before);
    EXPECT_EQ(m_canvas->m_arrows.size(), arrows);
    ExpectWired(*m_canvas);
    // The selected mark comes back as stored, with its pen width; the selection itself is empty.
    EXPECT_TRUE(m_canvas->m_shapes.front()->m_isSelected);
    EXPECT_EQ(m_canvas->m_shapes.front()->m_penWidth, 4);
    EXPECT_TRUE(m_canvas->m_selection.empty());

    // Redo goes back to the empty model, and undo brings everything back once more.
    Redo(*m_canvas);
    EXPECT_TRUE(m_canvas->m_shapes.empty());
    EXPECT_TRUE(m_canvas->m_clusters.empty());
    EXPECT_TRUE(m_canvas->m_arrows.empty());
    Undo(*m_canvas);
    EXPECT_EQ(DescribeWithRoutes(*m_canvas), before);
    ExpectWired(*m_canvas);
}

TEST_F(UndoTest, AMomentSharesTheStatesOfWhatDidNotChange)
{
    model_fixtures::BuildEveryKind(m_canvas);
    for (Arrow* arrow : m_canvas->m_arrows)
        arrow->UpdatePath();
    Shape* loose = Free(wxPoint(1500, 1500), "loose"); // no arrow follows it
    Store(*m_canvas);
    const std::vector<std::string> first = DescribeWithRoutes(*m_canvas);
    const std::size_t states = m_canvas->m_undoHistory.back().StateCount();

    loose->MoveBy(wxPoint(40, 0));
    Store(*m_canvas);
    const std::vector<std::string> second = DescribeWithRoutes(*m_canvas);
    ASSERT_EQ(m_canvas->m_undoHistory.size(), 2u);
    EXPECT_EQ(m_canvas->m_undoHistory[1].SharedStateCount(m_canvas->m_undoHistory[0]), states - 1);

    // A member's text changes: the member and its cluster are stored anew, the fellow members are shared.
    Cluster* group = m_canvas->m_clusters.front();
    ASSERT_GE(group->m_shapes.size(), 2u);
    group->m_shapes.front()->m_text = "changed member";
    Store(*m_canvas);
    const std::vector<std::string> third = DescribeWithRoutes(*m_canvas);
    EXPECT_EQ(m_canvas->m_undoHistory[2].SharedStateCount(m_canvas->m_undoHistory[1]), states - 2);

    // A colour, a font and a selection mark are changes too.
    m_canvas->m_shapes.front()->m_fillColor = wxColour(1, 2, 4);
    m_canvas->m_shapes[1]->m_font.SetWeight(wxFONTWEIGHT_BOLD);
    m_canvas->m_shapes[2]->SetSelected(true);
    Store(*m_canvas);
    const std::vector<std::string> fourth = DescribeWithRoutes(*m_canvas);
    EXPECT_EQ(m_canvas->m_undoHistory[3].SharedStateCount(m_canvas->m_undoHistory[2]), states - 3);

    // Every moment comes back whole, and so do the later ones. The newest holds the model as shown: undo
    // passes over it.
    const std::vector<std::string>* moments[] = {&first, &second, &third, &fourth};
    for (int i = 2; i >= 0; --i)
    {
        Undo(*m_canvas);
        EXPECT_EQ(DescribeWithRoutes(*m_canvas), *moments[i]) << i;
        ExpectWired(*m_canvas);
    }
    EXPECT_EQ(m_canvas->m_shapes[1]->m_font.GetWeight(), wxFONTWEIGHT_NORMAL);
    for (int i = 1; i < 4; ++i)
    {
        Redo(*m_canvas);
        EXPECT_EQ(DescribeWithRoutes(*m_canvas), *moments[i]) << i;
        ExpectWired(*m_canvas);
    }
    EXPECT_EQ(m_canvas->m_shapes[1]->m_font.GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_TRUE(m_canvas->m_shapes[2]->m_isSelected);

    // A moment taken right after an undo shares everything with the moment restored.
    Undo(*m_canvas);
    Store(*m_canvas);
    EXPECT_EQ(m_canvas->m_undoHistory.back().SharedStateCount(m_canvas->HistoryBase()), states);
}

// ----------------------------------------------------------------------------------------------------------
// Shapes, clusters and arrows come from the same moment: nothing appears twice, nothing goes missing.

TEST_F(UndoTest, UndoingAGroupingShowsEachShapeOnce)
{
    Shape* a = Free(wxPoint(200, 200), "a");
    Shape* b = Free(wxPoint(500, 200), "b");
    Shape* c = Free(wxPoint(800, 200), "c");
    Join(m_canvas, a, b, ARROW_STRAIGHT, "");
    Store(*m_canvas); // no cluster yet: the cluster list is empty at this moment
    Group(wxRect(50, 50, 1000, 300), {a, b, c}, "group");
    ASSERT_TRUE(m_canvas->m_shapes.empty());

    Undo(*m_canvas);
    EXPECT_TRUE(m_canvas->m_clusters.empty());
    ASSERT_EQ(m_canvas->m_shapes.size(), 3u);
    for (const char* text : {"a", "b", "c"})
    {
        const auto all = AllElements(*m_canvas);
        EXPECT_EQ(std::count_if(all.begin(), all.end(), [&](const Shape* s) { return s->m_text == text; }), 1)
            << text;
    }
    for (Shape* shape : m_canvas->m_shapes)
    {
        EXPECT_FALSE(shape->m_isClustered);
        EXPECT_EQ(shape->m_parentCluster, nullptr);
    }
    ExpectWired(*m_canvas);
    EXPECT_EQ(m_canvas->m_arrows.size(), 1u);

    Redo(*m_canvas);
    EXPECT_TRUE(m_canvas->m_shapes.empty());
    ASSERT_EQ(m_canvas->m_clusters.size(), 1u);
    EXPECT_EQ(m_canvas->m_clusters[0]->m_shapes.size(), 3u);
    ExpectWired(*m_canvas);
    EXPECT_EQ(m_canvas->m_arrows.size(), 1u);
}

TEST_F(UndoTest, UndoingAnUngroupingShowsEachShapeOnce)
{
    Shape* a = Free(wxPoint(200, 200), "a");
    Shape* b = Free(wxPoint(500, 200), "b");
    Cluster* cluster = Group(wxRect(50, 50, 700, 300), {a, b}, "group");
    Store(*m_canvas); // no free shape at this moment
    cluster->ReleaseShapes(nullptr);
    m_canvas->DeleteElements(m_canvas->m_clusters);
    ASSERT_EQ(m_canvas->m_shapes.size(), 2u);

    Undo(*m_canvas);
    EXPECT_TRUE(m_canvas->m_shapes.empty());
    ASSERT_EQ(m_canvas->m_clusters.size(), 1u);
    ASSERT_EQ(m_canvas->m_clusters[0]->m_shapes.size(), 2u);
    ExpectWired(*m_canvas);
}

// ----------------------------------------------------------------------------------------------------------
// The history.

TEST_F(UndoTest, TheOldestMomentGivesWayAtTen)
{
    // With an arrow, so that every moment that gives way deletes arrow copies too.
    Join(m_canvas, Free(wxPoint(200, 200), ""), Free(wxPoint(700, 200), "target"), ARROW_CURVE, "");
    for (int i = 0; i < 12; ++i)
    {
        m_canvas->m_shapes[0]->m_text = wxString::Format("%d", i);
        Store(*m_canvas);
        EXPECT_LE(m_canvas->m_undoHistory.size(), 10u);
    }
    m_canvas->m_shapes[0]->m_text = "now";
    EXPECT_EQ(m_canvas->m_undoHistory.size(), 10u);

    // Each undo goes one step back, to the newest ten moments stored: 11, 10, ... 2.
    for (int expected = 11; expected >= 2; --expected)
    {
        Undo(*m_canvas);
        ASSERT_EQ(m_canvas->m_shapes.size(), 2u);
        EXPECT_EQ(m_canvas->m_shapes[0]->m_text, wxString::Format("%d", expected));
        EXPECT_EQ(m_canvas->m_arrows.size(), 1u);
        EXPECT_LE(m_canvas->m_undoHistory.size() + m_canvas->m_redoHistory.size(), 10u);
    }
    Undo(*m_canvas); // nothing older is kept
    EXPECT_EQ(m_canvas->m_shapes[0]->m_text, "2");

    for (int expected = 3; expected <= 11; ++expected)
    {
        Redo(*m_canvas);
        EXPECT_EQ(m_canvas->m_shapes[0]->m_text, wxString::Format("%d", expected));
    }
    Redo(*m_canvas);
    EXPECT_EQ(m_canvas->m_shapes[0]->m_text, "now");
    Redo(*m_canvas);
    EXPECT_EQ(m_canvas->m_shapes[0]->m_text, "now");
}

TEST_F(UndoTest, ANewMomentClearsRedo)
{
    Shape* shape = Free(wxPoint(200, 200), "old");
    Join(m_canvas, shape, Free(wxPoint(700, 200), "target"), ARROW_STAIRS, "");
    Store(*m_canvas);
    shape->m_text = "new";
    Undo(*m_canvas);
    ASSERT_EQ(m_canvas->m_redoHistory.size(), 1u);

    m_canvas->m_shapes[0]->m_text = "other";
    Store(*m_canvas);
    EXPECT_TRUE(m_canvas->m_redoHistory.empty());
    Redo(*m_canvas);
    EXPECT_EQ(m_canvas->m_shapes[0]->m_text, "other");
}

// Neither the selected marks nor the order in which free shapes and clusters are stacked make two moments
// differ (a click changes both); anything else does, an arrow's end included.
TEST_F(UndoTest, MomentsCompareWithoutMarksOrStackingOrder)
{
    model_fixtures::BuildEveryKind(m_canvas);
    for (Arrow* arrow : m_canvas->m_arrows)
        arrow->UpdatePath();
    const auto take = [this](const ModelSnapshot* base)
    {
        return ModelSnapshot::Take(m_canvas->m_shapes, m_canvas->m_clusters, m_canvas->m_arrows, base,
                                   ModelSnapshot::Comparison::kWhole);
    };
    const ModelSnapshot first = take(nullptr);

    m_canvas->m_shapes[1]->SetSelected(true);
    m_canvas->m_clusters[0]->m_shapes[1]->SetSelected(true);
    m_canvas->m_arrows[2]->SetSelected(true);
    m_canvas->BringToFront(m_canvas->m_shapes[0]);
    m_canvas->BringToFront(m_canvas->m_shapes[2]);
    m_canvas->BringToFront(m_canvas->m_clusters[0]);
    // Compared both through the states a moment shares with the one it was taken against and element by
    // element.
    const ModelSnapshot shared = take(&first);
    const ModelSnapshot apart = take(nullptr);
    EXPECT_TRUE(shared.SameModel(first));
    EXPECT_TRUE(first.SameModel(shared));
    EXPECT_TRUE(apart.SameModel(first));

    // The arrow between two members now leaves from a free shape whose state is unchanged.
    Arrow* inside = nullptr;
    for (Arrow* arrow : m_canvas->m_arrows)
        if (arrow->m_text == "inside")
            inside = arrow;
    ASSERT_NE(inside, nullptr);
    Shape* free = m_canvas->m_shapes.front();
    inside->m_from->RemoveArrow(inside);
    inside->m_from = free;
    free->AddArrow(inside);
    EXPECT_FALSE(take(&first).SameModel(first));
    EXPECT_FALSE(take(nullptr).SameModel(first));

    const ModelSnapshot rewired = take(nullptr);
    m_canvas->m_clusters[1]->m_shapes[0]->MoveBy(wxPoint(0, 1));
    EXPECT_FALSE(take(&rewired).SameModel(rewired));
}

// One undo per step: a moment that holds what the newest one holds is not stored again, and undo and redo
// pass over a moment that holds the model as shown.
TEST_F(UndoTest, NoPressIsSpentOnAMomentLikeTheModelShown)
{
    Shape* a = Free(wxPoint(200, 200), "a");
    Free(wxPoint(600, 200), "b");
    Store(*m_canvas);
    a->SetSelected(true);
    m_canvas->BringToFront(a);
    Store(*m_canvas);
    EXPECT_EQ(m_canvas->m_undoHistory.size(), 1u);

    a->m_text = "a2";
    Store(*m_canvas); // the moment after the change, as a release stores it
    ASSERT_EQ(m_canvas->m_undoHistory.size(), 2u);
    m_canvas->m_isModified = false;
    Undo(*m_canvas);
    EXPECT_TRUE(m_canvas->m_isModified);
    ASSERT_EQ(m_canvas->m_shapes.size(), 2u);
    // The first moment, as it was stored: before the click that selected and raised a.
    EXPECT_EQ(m_canvas->m_shapes[0]->m_text + m_canvas->m_shapes[1]->m_text, "ab");
    EXPECT_TRUE(m_canvas->m_undoHistory.empty());
    Redo(*m_canvas);
    EXPECT_EQ(m_canvas->m_shapes[0]->m_text + m_canvas->m_shapes[1]->m_text, "ba2");
    EXPECT_TRUE(m_canvas->m_redoHistory.empty());

    // Nothing changed since the only moment: undo finds nothing to show and changes nothing.
    m_canvas->ClearHistory(m_canvas->m_undoHistory);
    Shape* shown = m_canvas->m_shapes[0];
    m_canvas->Select(shown);
    Store(*m_canvas);
    m_canvas->m_isModified = false;
    Undo(*m_canvas);
    EXPECT_EQ(m_canvas->m_shapes[0], shown);
    EXPECT_EQ(m_canvas->m_selection, ShapeList{shown});
    EXPECT_FALSE(m_canvas->m_isModified);
    EXPECT_TRUE(m_canvas->m_redoHistory.empty());
}

TEST_F(UndoTest, AnEmptyModelStoresNothingAndKeepsRedo)
{
    Store(*m_canvas);
    EXPECT_TRUE(m_canvas->m_undoHistory.empty());
    EXPECT_TRUE(m_canvas->m_redoHistory.empty());

    Free(wxPoint(200, 200), "kept");
    Store(*m_canvas);
    m_canvas->m_shapes[0]->m_text = "changed";
    Undo(*m_canvas);
    ASSERT_EQ(m_canvas->m_redoHistory.size(), 1u);

    m_canvas->ClearModel();
    Store(*m_canvas);
    EXPECT_TRUE(m_canvas->m_undoHistory.empty());
    EXPECT_EQ(m_canvas->m_redoHistory.size(), 1u);
    Redo(*m_canvas);
    ASSERT_EQ(m_canvas->m_shapes.size(), 1u);
    EXPECT_EQ(m_canvas->m_shapes[0]->m_text, "changed");
}

TEST_F(UndoTest, NothingToUndoOrRedoChangesNothing)
{
    Shape* a = Free(wxPoint(200, 200), "a");
    Shape* b = Free(wxPoint(600, 200), "b");
    Arrow* arrow = Join(m_canvas, a, b, ARROW_STRAIGHT, "");
    m_canvas->Select(a);
    m_canvas->Select(arrow);
    m_canvas->m_isModified = true;

    Undo(*m_canvas);
    Redo(*m_canvas);
    EXPECT_EQ(m_canvas->m_shapes, (ShapeList{a, b}));
    EXPECT_EQ(m_canvas->m_arrows, ArrowList{arrow});
    EXPECT_EQ(m_canvas->m_selection, (ShapeList{a, arrow}));
    EXPECT_TRUE(a->m_isSelected);
    EXPECT_TRUE(m_canvas->m_isModified);
}

TEST_F(UndoTest, AStoredMomentIsACopy)
{
    Shape* shape = Free(wxPoint(200, 200), "stored");
    Shape* member = Free(wxPoint(700, 700), "member");
    Group(wxRect(500, 500, 400, 400), {member}, "group");
    Store(*m_canvas);
    ASSERT_EQ(m_canvas->m_undoHistory.size(), 1u);
    const ModelSnapshot& moment = m_canvas->m_undoHistory.back();
    ASSERT_EQ(moment.ShapeCount(), 1u);
    ASSERT_EQ(moment.ClusterCount(), 1u);
    EXPECT_EQ(moment.StateCount(), 3u);

    const wxRect stored = shape->m_rect;
    shape->m_text = "changed later";
    shape->MoveBy(wxPoint(300, 0));

    // Two undos after one moment: the first restores it, the second has nothing left.
    Undo(*m_canvas);
    ASSERT_EQ(m_canvas->m_shapes.size(), 1u);
    ASSERT_EQ(m_canvas->m_clusters.size(), 1u);
    // Fresh elements, not the ones shown before nor any the history keeps.
    const Cluster* group = m_canvas->m_clusters[0];
    ASSERT_EQ(group->m_shapes.size(), 1u);
    EXPECT_EQ(group->m_shapes[0]->m_parentCluster, group);
    EXPECT_EQ(group->m_shapes[0]->m_text, "member");
    EXPECT_EQ(m_canvas->m_shapes[0]->m_text, "stored");
    EXPECT_EQ(m_canvas->m_shapes[0]->m_rect, stored);
    m_canvas->m_shapes[0]->m_text = "edited after undo";
    Undo(*m_canvas);
    EXPECT_EQ(m_canvas->m_shapes[0]->m_text, "edited after undo");
}

// ----------------------------------------------------------------------------------------------------------
// What undo and redo leave alone, and what they clear.

TEST_F(UndoTest, UndoAndRedoMarkTheModelModifiedNumberToolAndViewStay)
{
    Free(wxPoint(200, 200), "a");
    Store(*m_canvas);
    m_canvas->m_shapes[0]->m_text = "b";
    m_canvas->m_lastNumber = 42;
    m_canvas->SetTool(ID_HEXAGON);
    m_canvas->SetZoom(2.0);

    for (const bool modified : {false, true})
    {
        // As just after a save: the model shown after a step is not the one on disk.
        m_canvas->m_isModified = modified;
        Undo(*m_canvas);
        EXPECT_TRUE(m_canvas->m_isModified);
        EXPECT_EQ(m_canvas->m_shapes[0]->m_text, "a");
        m_canvas->m_isModified = modified;
        Redo(*m_canvas);
        EXPECT_TRUE(m_canvas->m_isModified);
        EXPECT_EQ(m_canvas->m_shapes[0]->m_text, "b");
    }
    // With no step to take, the mark stays as it was.
    m_canvas->ClearHistory(m_canvas->m_undoHistory);
    m_canvas->ClearHistory(m_canvas->m_redoHistory);
    m_canvas->m_isModified = false;
    Undo(*m_canvas);
    Redo(*m_canvas);
    EXPECT_FALSE(m_canvas->m_isModified);
    EXPECT_EQ(m_canvas->m_lastNumber, 42);
    EXPECT_EQ(m_canvas->m_tool, ID_HEXAGON);
    EXPECT_DOUBLE_EQ(m_canvas->m_zoom, 2.0);
}

TEST_F(UndoTest, ReplacedElementsAreForgotten)
{
    Shape* a = Free(wxPoint(200, 200), "a");
    Shape* member = Free(wxPoint(700, 700), "member");
    Group(wxRect(500, 500, 400, 400), {member}, "group");
    Arrow* arrow = Join(m_canvas, a, member, ARROW_STRAIGHT, "");
    Store(*m_canvas);

    for (const bool redo : {false, true})
    {
        SCOPED_TRACE(redo ? "redo" : "undo");
        Shape* shown = m_canvas->m_shapes[0];
        // A change since the moment stored, or undo would have nothing to show; redo then brings it back.
        if (!redo)
            shown->m_note = "changed since";
        Shape* shownMember = m_canvas->m_clusters[0]->m_shapes[0];
        m_canvas->Select(shown);
        m_canvas->Select(shownMember);
        m_canvas->Select(m_canvas->m_arrows[0]);
        m_canvas->m_draggedShape = shown;
        m_canvas->m_isDragging = true;
        m_canvas->m_isEditingText = true;
        m_canvas->m_textCtrl = new wxTextCtrl(m_canvas, wxID_ANY, "typed");
        m_canvas->m_editedShape = shownMember;
        shown->m_isNoteShown = true;
        shownMember->m_isNoteShown = true;

        if (redo)
            Redo(*m_canvas);
        else
            Undo(*m_canvas);

        EXPECT_TRUE(m_canvas->m_selection.empty());
        EXPECT_EQ(m_canvas->m_draggedShape, nullptr);
        EXPECT_FALSE(m_canvas->m_isDragging);
        EXPECT_EQ(m_canvas->m_editedShape, nullptr);
        EXPECT_EQ(m_canvas->m_textCtrl, nullptr);
        EXPECT_FALSE(m_canvas->m_isEditingText);
        for (Shape* s : AllElements(*m_canvas))
        {
            EXPECT_NE(s, shown);
            EXPECT_NE(s, shownMember);
            EXPECT_FALSE(s->m_isNoteShown) << s->m_text;
        }
        EXPECT_FALSE(Holds(m_canvas->m_arrows, arrow));
        arrow = m_canvas->m_arrows.empty() ? nullptr : m_canvas->m_arrows[0];
        ExpectWired(*m_canvas);
    }
    testing_support::Pump(20); // the discarded editors are destroyed
}

// Undo keeps the elements that the moment restored holds as they are and rebuilds only the others; the kept
// ones are wired to the restored arrows alone, and nothing replaced stays reachable.
TEST_F(UndoTest, UndoKeepsTheElementsItDoesNotChange)
{
    model_fixtures::BuildEveryKind(m_canvas);
    for (Arrow* arrow : m_canvas->m_arrows)
        arrow->UpdatePath();
    const std::vector<std::string> first = DescribeWithRoutes(*m_canvas);
    Store(*m_canvas);
    const std::vector<Shape*> before = AllElements(*m_canvas);
    const std::vector<Arrow*> arrowsBefore = m_canvas->m_arrows;

    // The first shape moves, a member is renamed and the last arrow goes.
    Shape* moved = m_canvas->m_shapes[0];
    moved->MoveBy(wxPoint(50, 0));
    Shape* renamed = m_canvas->m_clusters[0]->m_shapes[0];
    renamed->m_text = "renamed";
    ArrowList dying{m_canvas->m_arrows.back()};
    m_canvas->DeleteElements(dying);
    for (Arrow* arrow : m_canvas->m_arrows)
        arrow->UpdatePath();
    const std::vector<std::string> second = DescribeWithRoutes(*m_canvas);

    // The moved shape and the renamed member's cluster, members included, are rebuilt; the rest is kept.
    const Cluster* group = renamed->m_parentCluster;
    std::vector<bool> rebuilt;
    for (const Shape* element : before)
        rebuilt.push_back(element == moved || element == group || element->m_parentCluster == group);

    Undo(*m_canvas);
    EXPECT_EQ(DescribeWithRoutes(*m_canvas), first);
    ExpectWired(*m_canvas);
    const std::vector<Shape*> after = AllElements(*m_canvas);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i)
    {
        if (rebuilt[i])
            EXPECT_NE(after[i], before[i]) << i;
        else
            EXPECT_EQ(after[i], before[i]) << i;
    }
    // An arrow whose state did not change is kept too, wired to its ends as a rebuilt one would be.
    EXPECT_EQ(m_canvas->m_arrows[1], arrowsBefore[1]);

    Redo(*m_canvas);
    EXPECT_EQ(DescribeWithRoutes(*m_canvas), second);
    ExpectWired(*m_canvas);
    Undo(*m_canvas);
    EXPECT_EQ(DescribeWithRoutes(*m_canvas), first);
    ExpectWired(*m_canvas);
}

TEST_F(UndoTest, AnArrowListedAmongTheShapesComesBackOnceAsAnArrow)
{
    Shape* a = Free(wxPoint(200, 200), "a");
    Shape* b = Free(wxPoint(700, 200), "b");
    Arrow* arrow = Join(m_canvas, a, b, ARROW_STAIRS, "stairs");
    m_canvas->m_shapes.push_back(arrow);
    Store(*m_canvas);
    ASSERT_EQ(m_canvas->m_undoHistory.back().ArrowCount(), 1u);
    EXPECT_EQ(m_canvas->m_undoHistory.back().ShapeCount(), 2u);
    a->m_text = "changed since";

    Undo(*m_canvas); // the model shown, arrow twice listed, moves to redo
    EXPECT_EQ(m_canvas->m_shapes.size(), 2u);
    ASSERT_EQ(m_canvas->m_arrows.size(), 1u);
    EXPECT_EQ(m_canvas->m_arrows[0]->m_arrowStyle, ARROW_STAIRS);
    ExpectWired(*m_canvas);
    Redo(*m_canvas);
    EXPECT_EQ(m_canvas->m_shapes.size(), 2u);
    EXPECT_EQ(m_canvas->m_arrows.size(), 1u);
    ExpectWired(*m_canvas);
}

TEST_F(UndoTest, CloneShapesCopiesDeeplyAndSkipsNulls)
{
    Shape* a = Free(wxPoint(200, 200), "a");
    a->m_isNoteShown = true;
    Shape* member = Free(wxPoint(700, 700), "member");
    member->m_isNoteShown = true;
    Cluster* cluster = Group(wxRect(500, 500, 400, 400), {member}, "group");

    ShapeList shapes = m_canvas->CloneShapes(ShapeList{nullptr, a, nullptr});
    ClusterList clusters = m_canvas->CloneShapes(ClusterList{cluster, nullptr});
    ASSERT_EQ(shapes.size(), 1u);
    ASSERT_EQ(clusters.size(), 1u);
    EXPECT_NE(shapes[0], a);
    EXPECT_EQ(shapes[0]->m_text, "a");
    EXPECT_FALSE(shapes[0]->m_isNoteShown);
    ASSERT_EQ(clusters[0]->m_shapes.size(), 1u);
    EXPECT_NE(clusters[0]->m_shapes[0], member);
    EXPECT_EQ(clusters[0]->m_shapes[0]->m_parentCluster, clusters[0]);
    EXPECT_FALSE(clusters[0]->m_shapes[0]->m_isNoteShown);
    m_canvas->DeleteElements(shapes);
    m_canvas->DeleteElements(clusters);
}

} // namespace

// ----------------------------------------------------------------------------------------------------------
// Every kind of edit is noticed by the next moment: undo shows exactly what the model was when each moment
// was stored, across several moments and after the limit dropped the oldest ones.

namespace
{

std::string Point(const wxPoint& p)
{
    return wxString::Format("%d,%d", p.x, p.y).utf8_string();
}

// Everything an element keeps besides what Describe says: its font, marks, anchor, text area, arrow
// fields and the arrows it lists. An arrow's hidden mark is left to the arrow's ends, which decide it
// whenever its path is laid out.
std::string DescribeFully(const VelunarCanvas& canvas, const Shape* s)
{
    std::string d = model_fixtures::DescribeElement(s, &canvas);
    d += " font[" + s->m_font.GetNativeFontInfoDesc().utf8_string() + "]";
    d += wxString::Format(" sel%d icons%d anchor%s text%d,%d,%d,%d", s->m_isSelected, s->m_showIcons,
                          Point(s->m_anchor), s->m_textRect.x, s->m_textRect.y, s->m_textRect.width,
                          s->m_textRect.height)
             .utf8_string();
    // The arrows an element lists, in no particular order: a restored element lists them in the canvas's.
    std::vector<long> listed;
    for (const Arrow* arrow : s->m_arrows)
        listed.push_back(std::find(canvas.m_arrows.begin(), canvas.m_arrows.end(), arrow) -
                         canvas.m_arrows.begin());
    std::sort(listed.begin(), listed.end());
    for (long at : listed)
        d += " arrow#" + std::to_string(at);
    if (const Arrow* arrow = dynamic_cast<const Arrow*>(s))
    {
        d += " " + Point(arrow->m_tailPt) + ">" + Point(arrow->m_headPt);
        for (const wxPoint& p : arrow->m_routePts)
            d += " " + Point(p);
        d += wxString::Format(" dir%d style%d head%g/%g hidden%d", arrow->m_direction, arrow->m_arrowStyle,
                              arrow->m_headLength, arrow->m_headAngle, arrow->m_isHidden)
                 .utf8_string();
        d += " " + model_fixtures::Locate(canvas, arrow->m_from) + " -> " +
             model_fixtures::Locate(canvas, arrow->m_to);
    }
    return d;
}

std::vector<std::string> DescribeFully(const VelunarCanvas& canvas)
{
    std::vector<std::string> out;
    for (const Cluster* cluster : canvas.m_clusters)
    {
        out.push_back(DescribeFully(canvas, cluster));
        for (const Shape* member : cluster->m_shapes)
            out.push_back("  member " + DescribeFully(canvas, member) +
                          (member->m_parentCluster == cluster ? "" : " WRONG-PARENT"));
    }
    for (const Shape* shape : canvas.m_shapes)
        out.push_back(DescribeFully(canvas, shape));
    for (const Arrow* arrow : canvas.m_arrows)
        out.push_back(DescribeFully(canvas, arrow));
    return out;
}

// Elements are found afresh for every edit: undo replaces the ones it does not take over.
Shape* ShapeAt(VelunarCanvas& canvas, std::size_t i)
{
    return i < canvas.m_shapes.size() ? canvas.m_shapes[i] : nullptr;
}

Shape* MemberAt(VelunarCanvas& canvas, std::size_t cluster, std::size_t i)
{
    if (cluster >= canvas.m_clusters.size() || i >= canvas.m_clusters[cluster]->m_shapes.size())
        return nullptr;
    return canvas.m_clusters[cluster]->m_shapes[i];
}

Arrow* ArrowAt(VelunarCanvas& canvas, std::size_t i)
{
    return i < canvas.m_arrows.size() ? canvas.m_arrows[i] : nullptr;
}

template <typename T> T* KindAmongShapes(VelunarCanvas& canvas)
{
    for (Shape* shape : canvas.m_shapes)
        if (T* found = dynamic_cast<T*>(shape))
            return found;
    return nullptr;
}

struct EditCase
{
    const char* name;
    std::function<void(VelunarCanvas&)> edit;
};

template <typename T, typename F> void With(T* element, F change)
{
    if (element)
        change(*element);
}

const EditCase kEdits[] = {
    {"Move", [](VelunarCanvas& c) { With(ShapeAt(c, 0), [](Shape& s) { s.MoveBy(wxPoint(30, 10)); }); }},
    {"Resize", [](VelunarCanvas& c)
     { With(ShapeAt(c, 1), [](Shape& s) { s.SetRect(s.m_rect.x, s.m_rect.y, s.m_rect.width + 40, 90); }); }},
    {"Text", [](VelunarCanvas& c) { With(ShapeAt(c, 2), [](Shape& s) { s.m_text = "new text"; }); }},
    {"TextOfSameLength", [](VelunarCanvas& c) { With(ShapeAt(c, 0), [](Shape& s) { s.m_text[0] = 'Z'; }); }},
    {"FillColour",
     [](VelunarCanvas& c) { With(ShapeAt(c, 3), [](Shape& s) { s.m_fillColor = wxColour(9, 8, 7); }); }},
    {"PenColour",
     [](VelunarCanvas& c) { With(ShapeAt(c, 4), [](Shape& s) { s.m_penColor.Set(1, 200, 3); }); }},
    {"TextColour", [](VelunarCanvas& c) { With(ShapeAt(c, 0), [](Shape& s) { s.m_textColor = *wxBLUE; }); }},
    {"Font",
     [](VelunarCanvas& c)
     {
         With(ShapeAt(c, 4),
              [](Shape& s)
              {
                  s.m_font = wxFont(wxFontInfo(17).Bold().Italic());
                  s.m_fontSize = 17;
              });
     }},
    {"FontChangedInPlace",
     [](VelunarCanvas& c) { With(ShapeAt(c, 1), [](Shape& s) { s.m_font.SetPointSize(23); }); }},
    {"Style", [](VelunarCanvas& c) { With(ShapeAt(c, 1), [](Shape& s) { s.m_style = STYLE_RECTANGLE; }); }},
    {"Note", [](VelunarCanvas& c) { With(ShapeAt(c, 2), [](Shape& s) { s.m_note = "a new note"; }); }},
    {"Link",
     [](VelunarCanvas& c)
     {
         With(ShapeAt(c, 3),
              [](Shape& s)
              {
                  s.m_url = "https://example.org/other";
                  s.m_fileName = "/tmp/other.vlm";
              });
     }},
    {"Number", [](VelunarCanvas& c) { With(ShapeAt(c, 4), [](Shape& s) { s.m_number = 42; }); }},
    // A selected mark or an order alone is no step (see below); with a change beside it, the moment keeps it.
    {"SelectionMarkAndNote",
     [](VelunarCanvas& c)
     {
         With(ShapeAt(c, 2), [](Shape& s) { s.SetSelected(!s.m_isSelected); });
         With(ShapeAt(c, 3), [](Shape& s) { s.m_note += " marked"; });
     }},
    {"Hidden", [](VelunarCanvas& c) { With(ShapeAt(c, 3), [](Shape& s) { s.m_isVisible = false; }); }},
    {"Icons", [](VelunarCanvas& c) { With(ShapeAt(c, 0), [](Shape& s) { s.m_showIcons = false; }); }},
    {"LineEnd",
     [](VelunarCanvas& c)
     {
         With(KindAmongShapes<Line>(c),
              [](Line& line)
              {
                  line.m_end += wxPoint(25, -5);
                  line.SetLineWidth(line.m_lineWidth + 2);
              });
     }},
    {"HexCorners", [](VelunarCanvas& c)
     { With(KindAmongShapes<Hex>(c), [](Hex& hex) { hex.m_points.front() += wxPoint(3, 4); }); }},
    {"MemberText", [](VelunarCanvas& c) { With(MemberAt(c, 0, 1), [](Shape& s) { s.m_text = "member"; }); }},
    {"MemberMoved",
     [](VelunarCanvas& c) { With(MemberAt(c, 0, 0), [](Shape& s) { s.MoveBy(wxPoint(-12, 7)); }); }},
    {"JoinsACluster",
     [](VelunarCanvas& c)
     {
         if (!c.m_clusters.empty())
             With(ShapeAt(c, 0), [&c](Shape& s) { c.m_clusters.front()->AddShape(&s); });
     }},
    {"LeavesACluster",
     [](VelunarCanvas& c)
     {
         With(MemberAt(c, 0, 0),
              [&c](Shape& s)
              {
                  c.m_clusters.front()->RemoveShape(&s);
                  c.m_shapes.push_back(&s);
              });
     }},
    {"Collapse",
     [](VelunarCanvas& c)
     {
         if (!c.m_clusters.empty())
             c.m_clusters.front()->Collapse();
     }},
    {"Expand",
     [](VelunarCanvas& c)
     {
         if (!c.m_clusters.empty())
             c.m_clusters.back()->Expand();
     }},
    {"ClusterTitle",
     [](VelunarCanvas& c)
     {
         if (!c.m_clusters.empty())
             c.m_clusters.back()->m_text = "renamed";
     }},
    {"ArrowEnd",
     [](VelunarCanvas& c)
     {
         Arrow* arrow = ArrowAt(c, 0);
         Shape* target = ShapeAt(c, 4);
         if (!arrow || !target || arrow->m_to == target || arrow->m_from == target)
             return;
         arrow->m_to->RemoveArrow(arrow);
         arrow->m_to = target;
         target->AddArrow(arrow);
         arrow->UpdatePath();
     }},
    {"ArrowStyle",
     [](VelunarCanvas& c)
     {
         With(ArrowAt(c, 1),
              [](Arrow& a)
              {
                  a.m_arrowStyle = ARROW_CURVE;
                  a.UpdatePath();
              });
     }},
    {"ArrowHead", [](VelunarCanvas& c) { With(ArrowAt(c, 2), [](Arrow& a) { a.m_headLength = 25; }); }},
    {"ArrowLabel", [](VelunarCanvas& c) { With(ArrowAt(c, 3), [](Arrow& a) { a.m_text = "relabelled"; }); }},
    {"NewArrow",
     [](VelunarCanvas& c)
     {
         Shape* from = ShapeAt(c, 3);
         Shape* to = ShapeAt(c, 5);
         if (from && to && from != to)
             Join(&c, from, to, ARROW_STAIRS, "new")->UpdatePath();
     }},
    {"DeleteShape",
     [](VelunarCanvas& c)
     {
         if (Shape* shape = ShapeAt(c, 2))
         {
             c.m_shapes.erase(c.m_shapes.begin() + 2);
             ShapeList dying{shape};
             c.DeleteElements(dying);
         }
     }},
    {"DeleteCluster",
     [](VelunarCanvas& c)
     {
         if (c.m_clusters.empty())
             return;
         ClusterList dying{c.m_clusters.back()};
         c.m_clusters.pop_back();
         c.DeleteElements(dying);
     }},
    {"DeleteArrow",
     [](VelunarCanvas& c)
     {
         if (Arrow* arrow = ArrowAt(c, 3))
         {
             ArrowList dying{arrow};
             c.DeleteElements(dying);
         }
     }},
    {"Paste",
     [](VelunarCanvas& c)
     {
         With(ShapeAt(c, 1),
              [&c](Shape& s)
              {
                  Shape* copy = s.Clone();
                  copy->MoveBy(wxPoint(60, 60));
                  copy->m_text = "pasted";
                  c.m_shapes.push_back(copy);
              });
     }},
    {"SwapOrderAndMove",
     [](VelunarCanvas& c)
     {
         if (c.m_shapes.size() >= 2)
             std::swap(c.m_shapes.front(), c.m_shapes.back());
         With(ShapeAt(c, 0), [](Shape& s) { s.MoveBy(wxPoint(5, 5)); });
     }},
};

// An edit as the canvas makes it: every arrow then follows its ends, as after any edit of the canvas.
void Apply(const EditCase& each, VelunarCanvas& canvas)
{
    each.edit(canvas);
    for (Arrow* arrow : canvas.m_arrows)
        arrow->UpdatePath();
}

class UndoEditTest : public UndoTest, public ::testing::WithParamInterface<EditCase>
{
public:
    void BuildModel()
    {
        model_fixtures::BuildEveryKind(m_canvas);
        for (Arrow* arrow : m_canvas->m_arrows)
            arrow->UpdatePath();
    }

    // Undo and redo walk back and forth over the moments stored, each showing exactly what was stored.
    void ExpectHistory(const std::vector<std::vector<std::string>>& stored,
                       const std::vector<std::string>& shown)
    {
        const std::size_t kept = std::min<std::size_t>(stored.size(), 10);
        ASSERT_EQ(m_canvas->m_undoHistory.size(), kept);
        for (std::size_t k = 1; k <= kept; ++k)
        {
            Undo(*m_canvas);
            ASSERT_EQ(DescribeFully(*m_canvas), stored[stored.size() - k]) << "undo " << k;
            ExpectWired(*m_canvas);
            EXPECT_LE(m_canvas->m_undoHistory.size() + m_canvas->m_redoHistory.size(), 10u);
        }
        // Beyond the oldest moment kept, undo changes nothing.
        Undo(*m_canvas);
        EXPECT_EQ(DescribeFully(*m_canvas), stored[stored.size() - kept]);
        for (std::size_t k = kept - 1; k >= 1; --k)
        {
            Redo(*m_canvas);
            ASSERT_EQ(DescribeFully(*m_canvas), stored[stored.size() - k]) << "redo " << k;
            ExpectWired(*m_canvas);
        }
        Redo(*m_canvas);
        EXPECT_EQ(DescribeFully(*m_canvas), shown);
        ExpectWired(*m_canvas);
    }
};

TEST_P(UndoEditTest, TheNextMomentKeepsTheEdit)
{
    BuildModel();
    std::vector<std::vector<std::string>> stored;
    stored.push_back(DescribeFully(*m_canvas));
    Store(*m_canvas);
    Apply(GetParam(), *m_canvas);
    stored.push_back(DescribeFully(*m_canvas));
    ASSERT_NE(stored[1], stored[0]) << "the edit changes the model";
    Store(*m_canvas);
    // A later edit elsewhere, not stored: redo comes back to it at the end.
    With(ShapeAt(*m_canvas, m_canvas->m_shapes.size() - 1), [](Shape& s) { s.m_note += " later"; });
    ExpectHistory(stored, DescribeFully(*m_canvas));

    // The same edit made again on the restored model is noticed again; the moment after it holds the model
    // as shown, which undo passes over. An edit already made changes nothing and stores nothing.
    Store(*m_canvas);
    const std::vector<std::string> again = DescribeFully(*m_canvas);
    Apply(GetParam(), *m_canvas);
    const bool changed = DescribeFully(*m_canvas) != again;
    Store(*m_canvas);
    Undo(*m_canvas);
    EXPECT_EQ(DescribeFully(*m_canvas), changed ? again : stored[1]);
    ExpectWired(*m_canvas);
}

std::string EditCaseName(const ::testing::TestParamInfo<EditCase>& param)
{
    return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Edits, UndoEditTest, ::testing::ValuesIn(kEdits), EditCaseName);

// Every kind of edit in turn, one moment each, more than the history keeps: each of the last ten comes
// back exactly, through undo and redo, whether its elements were taken over or rebuilt.
TEST_F(UndoEditTest, EveryEditInTurnAcrossTheLimit)
{
    BuildModel();
    std::vector<std::vector<std::string>> stored;
    for (const EditCase& each : kEdits)
    {
        stored.push_back(DescribeFully(*m_canvas));
        Store(*m_canvas);
        ASSERT_LE(m_canvas->m_undoHistory.size(), 10u);
        Apply(each, *m_canvas);
    }
    ASSERT_GT(stored.size(), 10u);
    ExpectHistory(stored, DescribeFully(*m_canvas));

    // Walking the history again after a full round trip changes nothing.
    ExpectHistory(stored, DescribeFully(*m_canvas));
}

// Edits, undos and redos in a long mixed order, each step checked against a plain record of what undo and
// redo must show: moments taken after undos, redos cut off by new edits and moments dropped at the limit all
// meet elements that were kept, rebuilt or both.
TEST_F(UndoEditTest, AMixedWalkShowsWhatEachMomentHeld)
{
    BuildModel();
    std::vector<std::vector<std::string>> undo, redo;
    std::vector<std::string> shown = DescribeFully(*m_canvas);
    std::uint32_t seed = 12345;
    auto next = [&seed](std::uint32_t range)
    {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % range;
    };
    const std::size_t edits = sizeof kEdits / sizeof kEdits[0];
    for (int step = 0; step < 240; ++step)
    {
        const std::uint32_t roll = next(10);
        if (roll < 5)
        {
            const EditCase& each = kEdits[next(std::uint32_t(edits))];
            SCOPED_TRACE(each.name);
            const bool empty =
                m_canvas->m_shapes.empty() && m_canvas->m_clusters.empty() && m_canvas->m_arrows.empty();
            Store(*m_canvas);
            // A moment that holds what the newest one holds is not stored again.
            if (!empty && (undo.empty() || undo.back() != shown))
            {
                undo.push_back(shown);
                if (undo.size() > 10)
                    undo.erase(undo.begin());
                redo.clear();
            }
            Apply(each, *m_canvas);
        }
        else
        {
            // Undo and redo pass over moments that hold the model as shown.
            auto& from = roll < 8 ? undo : redo;
            auto& to = roll < 8 ? redo : undo;
            if (roll < 8)
                Undo(*m_canvas);
            else
                Redo(*m_canvas);
            while (!from.empty() && from.back() == shown)
                from.pop_back();
            if (!from.empty())
            {
                if (to.empty() || to.back() != shown)
                    to.push_back(shown);
                shown = from.back();
                from.pop_back();
            }
        }
        if (roll < 5)
            shown = DescribeFully(*m_canvas);
        else
            ASSERT_EQ(DescribeFully(*m_canvas), shown) << "step " << step;
        ExpectWired(*m_canvas);
        ASSERT_EQ(m_canvas->m_undoHistory.size(), undo.size()) << "step " << step;
        ASSERT_EQ(m_canvas->m_redoHistory.size(), redo.size()) << "step " << step;
    }
}

} // namespace
