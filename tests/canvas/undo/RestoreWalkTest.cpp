// Undo and redo visit only the places whose states differ between the model shown and the moment restored.
// Long random runs of every kind of operation, undo and redo among them, are made twice from the same start:
// once visiting only those places and once walking every element. After each step the two models must hold
// the same states, with every arrow wired to the same ends and listed by each element in the same order, and
// the moment the canvas would take must still equal the one comparing every element.
#include "canvas/VelunarCanvas.h"
#include "canvas/undo/ModelSnapshot.h"
#include "support/RandomEdits.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace
{

using random_edits::kOperations;
using random_edits::Operation;
using Walk = ModelSnapshot::Walk;

class RestoreWalkTest : public random_edits::RandomEditFixture
{
public:
    struct Seen
    {
        std::string step;
        ModelSnapshot moment;
        // For each element of the table (shapes, clusters, then each cluster's members), its owning cluster
        // and the places of the arrows it lists, in its order; then the two ends of each arrow.
        std::vector<long> wiring;
    };

    Seen Look(const std::string& step) const
    {
        VelunarCanvas& c = *m_canvas;
        Seen seen{step,
                  ModelSnapshot::Take(c.m_shapes, c.m_clusters, c.m_arrows, nullptr,
                                      ModelSnapshot::Comparison::kWhole),
                  {}};
        std::vector<const Shape*> table(c.m_shapes.begin(), c.m_shapes.end());
        table.insert(table.end(), c.m_clusters.begin(), c.m_clusters.end());
        for (const Cluster* cluster : c.m_clusters)
            table.insert(table.end(), cluster->m_shapes.begin(), cluster->m_shapes.end());
        std::unordered_map<const Shape*, long> place;
        for (std::size_t i = 0; i < table.size(); ++i)
            place.emplace(table[i], long(i));
        std::unordered_map<const Shape*, long> arrowPlace;
        for (std::size_t i = 0; i < c.m_arrows.size(); ++i)
            arrowPlace.emplace(c.m_arrows[i], long(i));
        auto of = [](const std::unordered_map<const Shape*, long>& places, const Shape* element)
        {
            const auto it = places.find(element);
            return it == places.end() ? -1L : it->second;
        };
        for (const Shape* element : table)
        {
            seen.wiring.push_back(-2);
            seen.wiring.push_back(element ? of(place, element->m_parentCluster) : -3);
            if (element)
                for (const Arrow* arrow : element->m_arrows)
                    seen.wiring.push_back(of(arrowPlace, arrow));
        }
        for (const Arrow* arrow : c.m_arrows)
        {
            seen.wiring.push_back(of(place, arrow->m_from));
            seen.wiring.push_back(of(place, arrow->m_to));
            seen.wiring.push_back(long(arrow->m_arrows.size()));
        }
        return seen;
    }

    std::vector<Seen> Run(Walk walk)
    {
        m_canvas->m_restoreWalk = walk;
        std::vector<Seen> seen;
        const std::size_t kinds = sizeof kOperations / sizeof kOperations[0];
        for (int step = 0; step < 300; ++step)
        {
            // Undo and redo are picked as often as every other operation together, so that long chains
            // of them run.
            const bool back = Pick(2) == 0;
            const Operation& operation =
                back ? kOperations[Pick(2) ? kUndo : kRedo] : kOperations[std::size_t(Pick(int(kinds)))];
            operation.run(*this);
            if (Pick(2))
                m_canvas->RenderView();
            seen.push_back(Look(std::to_string(step) + ": " + operation.name));
            VelunarCanvas& c = *m_canvas;
            const ModelSnapshot marked = ModelSnapshot::Take(
                c.m_shapes, c.m_clusters, c.m_arrows, &c.HistoryBase(),
                c.ComparesAllNext() ? ModelSnapshot::Comparison::kWhole : ModelSnapshot::Comparison::kMarked);
            const ModelSnapshot whole = ModelSnapshot::Take(
                c.m_shapes, c.m_clusters, c.m_arrows, &c.HistoryBase(), ModelSnapshot::Comparison::kWhole);
            EXPECT_TRUE(marked.SameStates(whole)) << "after " << seen.back().step;
            if (HasFailure())
                break;
            if (Pick(3) == 0)
                m_canvas->SaveUndoState();
        }
        return seen;
    }

    static std::size_t IndexOf(const char* name)
    {
        for (std::size_t i = 0; i < sizeof kOperations / sizeof kOperations[0]; ++i)
            if (std::string(kOperations[i].name) == name)
                return i;
        return 0;
    }

    const std::size_t kUndo = IndexOf("undo");
    const std::size_t kRedo = IndexOf("redo");
};

TEST_P(RestoreWalkTest, VisitingOnlyTheChangedPlacesRestoresWhatTheWholeWalkRestores)
{
    ASSERT_EQ(std::string(kOperations[kUndo].name), "undo");
    ASSERT_EQ(std::string(kOperations[kRedo].name), "redo");
    const std::vector<Seen> changed = Run(Walk::kChanged);
    ASSERT_FALSE(HasFailure());
    // The same run again from the same start, walking every element.
    TearDown();
    SetUp();
    const std::vector<Seen> whole = Run(Walk::kWhole);
    ASSERT_EQ(changed.size(), whole.size());
    for (std::size_t i = 0; i < changed.size(); ++i)
    {
        ASSERT_EQ(changed[i].step, whole[i].step);
        EXPECT_TRUE(changed[i].moment.SameStates(whole[i].moment)) << "after " << changed[i].step;
        EXPECT_EQ(changed[i].wiring, whole[i].wiring) << "after " << changed[i].step;
        if (HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RestoreWalkTest, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u));

} // namespace
