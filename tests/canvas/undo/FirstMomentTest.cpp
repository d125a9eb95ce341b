// The element states of the first moment after a model is opened are frozen a few at a time between events.
// Whatever was frozen ahead, and whatever changed after, the moments taken, and so every undo and redo, must
// be exactly those of the same run with nothing frozen ahead: each run here opens the same model, freezes a
// fixed number of slices (none, part of the model, all of it), then selects and drags an element and makes
// random edits, undo and redo among them, then undoes and redoes everything. After each step the models of
// the runs must hold the same states.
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

    // slices: how many slices of kFew elements are frozen after opening, and again after each step (as idle
    // time would, while nothing can be undone yet); kAll freezes everything each time.
    std::vector<Seen> Run(const std::function<void(VelunarCanvas*)>& build, std::size_t slices)
    {
        std::vector<Seen> seen;
        Open(build);
        if (HasFatalFailure())
            return seen;
        const auto idle = [this, slices]
        {
            if (slices == kAll)
                m_canvas->MakeMomentSlice(kAll);
            else
                for (std::size_t i = 0; i < slices; ++i)
                    m_canvas->MakeMomentSlice(kFew);
        };
        idle();
        Look(seen, "opened");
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
        for (int step = 0; step < 60; ++step)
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

    void Compare(const std::function<void(VelunarCanvas*)>& build)
    {
        std::vector<std::vector<Seen>> runs;
        for (const std::size_t slices : {std::size_t(0), std::size_t(2), kAll})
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

INSTANTIATE_TEST_SUITE_P(Seeds, FirstMomentTest, ::testing::Values(1u, 2u, 3u, 4u));

// Freezing ahead walks the whole model in slices and stops; the first moment takes what was frozen.
TEST_P(FirstMomentTest, SlicesFreezeTheModelOnceAndTheFirstMomentTakesThem)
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
    while (c.MakeMomentSlice(kFew) && slices < 1000)
        ++slices;
    EXPECT_EQ(c.ElementsFrozenAhead(), elements);
    EXPECT_FALSE(c.MakeMomentSlice(kFew));
    c.SaveUndoState();
    EXPECT_EQ(c.ElementsFrozenAhead(), 0u);
    EXPECT_FALSE(c.HistoryBase().IsEmpty());
    // With a moment to share with, nothing is frozen ahead.
    EXPECT_FALSE(c.MakeMomentSlice(kFew));
    EXPECT_EQ(c.ElementsFrozenAhead(), 0u);
}

} // namespace
