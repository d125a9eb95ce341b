// The undo moment compares only the elements whose revision number the canvas's operations moved. Long
// random runs of every kind of operation, made through the canvas as a user makes them, check after each
// step that such a moment holds exactly what a moment comparing every element holds: an operation that
// changes an element without marking it fails here instead of losing an undo step.
#include "canvas/VelunarCanvas.h"
#include "canvas/undo/ModelSnapshot.h"
#include "support/CanvasFixture.h"
#include "support/ModelFixtures.h"
#include "support/RandomEdits.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using random_edits::kOperations;
using random_edits::Operation;

class MomentTakerTest : public random_edits::RandomEditFixture
{
public:
    // The moment the canvas would take now equals the one comparing every element.
    void ExpectMarkedMomentIsWhole(const std::string& step)
    {
        VelunarCanvas& c = *m_canvas;
        const ModelSnapshot marked = ModelSnapshot::Take(
            c.m_shapes, c.m_clusters, c.m_arrows, &c.HistoryBase(),
            c.ComparesAllNext() ? ModelSnapshot::Comparison::kWhole : ModelSnapshot::Comparison::kMarked);
        const ModelSnapshot whole = ModelSnapshot::Take(c.m_shapes, c.m_clusters, c.m_arrows,
                                                        &c.HistoryBase(), ModelSnapshot::Comparison::kWhole);
        EXPECT_TRUE(marked.SameStates(whole)) << "after " << step;
    }
};

TEST_P(MomentTakerTest, EveryOperationLeavesTheMarkedMomentEqualToTheWholeOne)
{
    const std::size_t kinds = sizeof kOperations / sizeof kOperations[0];
    for (int step = 0; step < 300; ++step)
    {
        const Operation& operation = kOperations[std::size_t(Pick(int(kinds)))];
        operation.run(*this);
        // Most operations are followed by a paint, which works out what it draws.
        if (Pick(2))
            m_canvas->RenderView();
        ExpectMarkedMomentIsWhole(std::to_string(step) + ": " + operation.name);
        if (HasFailure())
            return;
        // Now and then the canvas stores a moment of its own, which the next steps are compared with.
        if (Pick(3) == 0)
            m_canvas->SaveUndoState();
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, MomentTakerTest, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u));

// A change made outside the canvas's operations, without a mark, is taken as it was: the marks, not the
// fields, tell a moment what changed.
class MarkTest : public testing_support::CanvasFixture
{
};

TEST_F(MarkTest, AnUnmarkedChangeIsNotSeenAndAMarkedOneIs)
{
    model_fixtures::BuildEveryKind(m_canvas);
    m_canvas->SaveUndoState();
    Shape* shape = m_canvas->m_shapes.front();
    shape->m_text = "changed quietly";
    auto take = [this](ModelSnapshot::Comparison comparison)
    {
        return ModelSnapshot::Take(m_canvas->m_shapes, m_canvas->m_clusters, m_canvas->m_arrows,
                                   &m_canvas->HistoryBase(), comparison);
    };
    EXPECT_FALSE(
        take(ModelSnapshot::Comparison::kMarked).SameStates(take(ModelSnapshot::Comparison::kWhole)));
    EXPECT_TRUE(take(ModelSnapshot::Comparison::kMarked).SameModel(m_canvas->HistoryBase()));
    m_canvas->MarkChanged(shape);
    EXPECT_TRUE(take(ModelSnapshot::Comparison::kMarked).SameStates(take(ModelSnapshot::Comparison::kWhole)));
    EXPECT_FALSE(take(ModelSnapshot::Comparison::kMarked).SameModel(m_canvas->HistoryBase()));
}

} // namespace
