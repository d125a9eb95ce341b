// The element states of the first moment after a model is opened are frozen a few at a time between events,
// and then the moment of the model as it stands is taken, a few elements at a time, for the first moment to
// be compared with. Whatever was done ahead, and whatever changed after, the moments taken, and so every undo
// and redo, must be exactly those of the same run with nothing done ahead: each run here opens the same
// model, works a fixed number of slices (none, part of the model, all of it, or every state and half the
// moment), then selects and drags an element and makes random edits, undo and redo among them, then undoes
// and redoes everything. After each step the models of the runs must hold the same states.
#include "canvas/VelunarCanvas.h"
#include "canvas/undo/ModelSnapshot.h"
#include "support/ModelFixtures.h"
#include "support/RandomEdits.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

using random_edits::kOperations;

// Elements a slice freezes here: small, so that a few slices leave most of the model to the first moment.
constexpr std::size_t kFew = 3;
constexpr std::size_t kAll = std::size_t(-1);
// Every state frozen and half the moment of the model taken after opening; all of it after each step.
constexpr std::size_t kHalf = std::size_t(-2);

class FirstMomentTest : public random_edits::RandomEditFixture
{
public:
    struct Seen
    {
        std::string step;
        ModelSnapshot moment;
    };

    // Saves the model that build makes and opens it again, with nothing to undo.
    void Open(const std::function<void(VelunarCanvas*)>& build)
    {
        VelunarCanvas& c = *m_canvas;
        c.ClearModel();
        build(m_canvas);
        const wxString path = wxFileName::CreateTempFileName("velunar-firstmoment");
        ASSERT_TRUE(c.SaveModel(path));
        ASSERT_TRUE(c.LoadModel(path, false));
        wxRemoveFile(path);
        c.ClearHistory(c.m_undoHistory);
        c.ClearHistory(c.m_redoHistory);
        ASSERT_TRUE(c.HistoryBase().IsEmpty());
    }

    void Look(std::vector<Seen>& seen, const std::string& step) const
    {
        const VelunarCanvas& c = *m_canvas;
        seen.push_back({step, ModelSnapshot::Take(c.m_shapes, c.m_clusters, c.m_arrows, nullptr,
                                                  ModelSnapshot::Comparison::kWhole)});
    }

    // Works slices of kFew elements until the moment of the model is being taken, then about half of it.
    void HalfTakeTheModelsMoment()
    {
        VelunarCanvas& c = *m_canvas;
        for (int i = 0; i < 100000 && !c.TakesBaseInSteps(); ++i)
            if (!c.MakeMomentSlice(kFew))
                return;
        const std::size_t elements = c.m_shapes.size() + c.m_clusters.size() + c.m_arrows.size();
        for (std::size_t i = 0; i < elements / (2 * kFew); ++i)
            c.MakeMomentSlice(kFew);
    }

    // slices: how many slices of kFew elements are worked after opening, and again after each step (as idle
    // time would, while nothing can be undone yet); kAll works everything each time, kHalf works half the
    // moment of the model after opening. m_during, if any, runs just after opening.
    std::vector<Seen> Run(const std::function<void(VelunarCanvas*)>& build, std::size_t slices)
    {
        std::vector<Seen> seen;
        Open(build);
        if (HasFatalFailure())
            return seen;
        const auto idle = [this, slices]
        {
            if (slices == kAll || slices == kHalf)
                m_canvas->MakeMomentSlice(kAll);
            else
                for (std::size_t i = 0; i < slices; ++i)
                    m_canvas->MakeMomentSlice(kFew);
        };
        if (slices == kHalf)
            HalfTakeTheModelsMoment();
        else
            idle();
        Look(seen, "opened");
        if (m_during)
        {
            if (slices == kHalf && m_canvas->m_shapes.size() > 2 * kFew)
                EXPECT_TRUE(m_canvas->TakesBaseInSteps());
            m_during->run(*this);
            idle();
            Look(seen, std::string("during the model's moment: ") + m_during->name);
        }
        // An element frozen ahead is selected (a change without a moment), then dragged.
        if (!m_canvas->m_shapes.empty())
        {
            Shape* first = m_canvas->m_shapes.front();
            Click(first->GetCenter());
            idle();
            Look(seen, "selected");
            Drag(first->GetCenter(), first->GetCenter() + wxPoint(40, 25));
            Look(seen, "dragged");
            m_canvas->Undo();
            Look(seen, "drag undone");
            m_canvas->Redo();
            Look(seen, "drag redone");
            m_canvas->Undo();
            idle();
        }
        const std::size_t kinds = sizeof kOperations / sizeof kOperations[0];
        for (int step = 0; step < m_steps; ++step)
        {
            const Operation& operation = kOperations[std::size_t(Pick(int(kinds)))];
            operation.run(*this);
            idle();
            Look(seen, std::to_string(step) + ": " + operation.name);
        }
        for (int step = 0; m_canvas->m_undoHistory.size() > 0 && step < 20; ++step)
        {
            m_canvas->Undo();
            Look(seen, "undo " + std::to_string(step));
        }
        for (int step = 0; m_canvas->m_redoHistory.size() > 0 && step < 20; ++step)
        {
            m_canvas->Redo();
            Look(seen, "redo " + std::to_string(step));
        }
        return seen;
    }

    using Operation = random_edits::Operation;

    void Compare(const std::function<void(VelunarCanvas*)>& build,
                 const std::vector<std::size_t>& runSlices = {0, 2, kAll, kHalf})
    {
        std::vector<std::vector<Seen>> runs;
        for (const std::size_t slices : runSlices)
        {
            if (!runs.empty())
            {
                TearDown();
                SetUp();
            }
            runs.push_back(Run(build, slices));
            ASSERT_FALSE(HasFailure());
        }
        for (std::size_t r = 1; r < runs.size(); ++r)
        {
            ASSERT_EQ(runs[0].size(), runs[r].size()) << "run " << r;
            for (std::size_t i = 0; i < runs[0].size(); ++i)
            {
                ASSERT_EQ(runs[0][i].step, runs[r][i].step);
                ASSERT_TRUE(runs[0][i].moment.SameStates(runs[r][i].moment))
                    << "run " << r << ", after " << runs[0][i].step;
            }
        }
    }

    const Operation* m_during = nullptr;
    int m_steps = 60;
};

TEST_P(FirstMomentTest, AModelOfEveryKindIsUndoneAsWithNothingFrozenAhead)
{
    Compare([](VelunarCanvas* canvas) { model_fixtures::BuildEveryKind(canvas); });
}

TEST_P(FirstMomentTest, TwoElementsAreUndoneAsWithNothingFrozenAhead)
{
    Compare(
        [](VelunarCanvas* canvas)
        {
            model_fixtures::AddFree(canvas, model_fixtures::MakeShapeOfKind(0, wxPoint(200, 200), canvas), 1);
            model_fixtures::AddFree(canvas, model_fixtures::MakeShapeOfKind(4, wxPoint(500, 300), canvas), 2);
        });
}

TEST_P(FirstMomentTest, AnEmptyModelIsUndoneAsWithNothingFrozenAhead)
{
    Compare([](VelunarCanvas*) {});
}

// Each kind of edit made while the moment of the model is half taken, before the first moment: added,
// deleted, moved, retyped, clustered and linked elements, and changes that store no moment at all (selecting,
// bringing to front), which the moment taken on must not pass for unchanged.
TEST_P(FirstMomentTest, AnEditWhileTheModelsMomentIsTakenIsUndoneAsWithNothingTakenAhead)
{
    m_steps = 12;
    bool first = true;
    for (const Operation& operation : kOperations)
    {
        SCOPED_TRACE(operation.name);
        if (!first)
        {
            TearDown();
            SetUp();
            m_steps = 12;
        }
        first = false;
        m_during = &operation;
        Compare([](VelunarCanvas* canvas) { model_fixtures::BuildEveryKind(canvas); }, {0, kHalf});
        if (HasFatalFailure())
            return;
    }
}

// A change that stores no moment, made to an element the moment of the model has already taken while the
// rest is still to take, must be seen by the first moment: undoing the first edit gives back the model as it
// stood just before the edit, the change included.
TEST_P(FirstMomentTest, AChangeToAnElementAlreadyTakenIsSeenByTheFirstMoment)
{
    if (GetParam() != 1u)
        GTEST_SKIP() << "one model is enough";
    const struct
    {
        const char* name;
        std::function<void(FirstMomentTest&, Shape&)> change;
    } cases[] = {
        {"selected by a click",
         [](FirstMomentTest& t, Shape& shape)
         {
             t.Mouse(wxEVT_LEFT_DOWN, shape.GetCenter(), true);
             t.Mouse(wxEVT_LEFT_UP, shape.GetCenter(), false);
         }},
        {"selected by a band",
         [](FirstMomentTest& t, Shape& shape)
         {
             const wxRect box = shape.m_rect;
             t.Drag(box.GetTopLeft() - wxPoint(6, 6), box.GetBottomRight() + wxPoint(6, 6));
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Open([](VelunarCanvas* canvas) { model_fixtures::BuildEveryKind(canvas); });
        ASSERT_FALSE(HasFatalFailure());
        VelunarCanvas& canvas = *m_canvas;
        HalfTakeTheModelsMoment();
        ASSERT_TRUE(canvas.TakesBaseInSteps());
        // The shapes are taken first: the first is in the moment already.
        Shape& shape = *canvas.m_shapes.front();
        ASSERT_FALSE(shape.m_isSelected);
        c.change(*this, shape);
        ASSERT_TRUE(shape.m_isSelected);
        // No moment was stored: the moment of the model is still being taken.
        ASSERT_TRUE(canvas.TakesBaseInSteps());
        while (canvas.MakeMomentSlice(kFew))
        {
        }
        ASSERT_FALSE(canvas.HistoryBase().IsEmpty());
        const ModelSnapshot before = ModelSnapshot::Take(canvas.m_shapes, canvas.m_clusters, canvas.m_arrows,
                                                         nullptr, ModelSnapshot::Comparison::kWhole);
        // An edit that does not touch the selection before its moment.
        canvas.ApplyColourToAll(wxColour(200, 10, 10));
        ASSERT_EQ(canvas.m_undoHistory.size(), 1u);
        canvas.Undo();
        EXPECT_TRUE(before.SameStates(ModelSnapshot::Take(canvas.m_shapes, canvas.m_clusters, canvas.m_arrows,
                                                          nullptr, ModelSnapshot::Comparison::kWhole)));
        canvas.Deselect(nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, FirstMomentTest, ::testing::Values(1u, 2u, 3u, 4u));

// Freezing ahead walks the whole model in slices, then the moment of the model is taken in slices and becomes
// the one the first moment is compared with: with nothing marked since, the first moment shares every state.
TEST_P(FirstMomentTest, SlicesFreezeTheModelOnceAndTheFirstMomentSharesTheirMoment)
{
    if (GetParam() != 1u)
        GTEST_SKIP() << "one model is enough";
    Open([](VelunarCanvas* canvas) { model_fixtures::BuildEveryKind(canvas); });
    VelunarCanvas& c = *m_canvas;
    const std::size_t elements = c.m_shapes.size() + c.m_clusters.size() + c.m_arrows.size();
    ASSERT_GT(elements, 2 * kFew);
    EXPECT_TRUE(c.MakeMomentSlice(kFew));
    EXPECT_EQ(c.ElementsFrozenAhead(), kFew);
    int slices = 1;
    while (!c.TakesBaseInSteps() && c.MakeMomentSlice(kFew) && slices < 1000)
        ++slices;
    EXPECT_EQ(c.ElementsFrozenAhead(), elements);
    EXPECT_TRUE(c.HistoryBase().IsEmpty());
    while (c.MakeMomentSlice(kFew) && slices < 2000)
        ++slices;
    EXPECT_FALSE(c.MakeMomentSlice(kFew));
    EXPECT_EQ(c.ElementsFrozenAhead(), 0u);
    EXPECT_FALSE(c.TakesBaseInSteps());
    ASSERT_FALSE(c.HistoryBase().IsEmpty());
    const ModelSnapshot opened = c.HistoryBase().Share();
    EXPECT_TRUE(opened.SameStates(ModelSnapshot::Take(c.m_shapes, c.m_clusters, c.m_arrows, nullptr,
                                                      ModelSnapshot::Comparison::kWhole)));

    c.SaveUndoState();
    EXPECT_EQ(c.m_undoHistory.size(), 1u);
    EXPECT_EQ(c.HistoryBase().SharedStateCount(opened), opened.StateCount());
    // With a moment to share with, nothing is frozen ahead.
    EXPECT_FALSE(c.MakeMomentSlice(kFew));
    EXPECT_EQ(c.ElementsFrozenAhead(), 0u);
}

} // namespace
