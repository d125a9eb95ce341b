// The canvas looks elements up in its spatial index instead of passing over its lists. Long random runs of
// every kind of operation, made through the canvas as a user makes them, check after each step that the index
// answers as the pass over the lists does: a hit test finds the same element, and an area finds, in the
// order of the lists, every element that may draw there or whose box meets it. An operation that changes an
// element without the index boxing it again fails here instead of leaving it undrawn or out of reach.
#include "canvas/PaintExtent.h"
#include "canvas/SpatialIndex.h"
#include "canvas/VelunarCanvas.h"
#include "shapes/Arrow.h"
#include "shapes/Cluster.h"
#include "shapes/ElementClass.h"
#include "shapes/Shape.h"
#include "support/CanvasFixture.h"
#include "support/RandomEdits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

namespace
{

using random_edits::kOperations;
using random_edits::Operation;

std::string Describe(const Shape* element)
{
    return element ? std::string(element->m_objName.utf8_str()) + " at " + std::to_string(element->m_rect.x) +
                         "," + std::to_string(element->m_rect.y)
                   : std::string("nothing");
}

// Whether every element of `expected` stands in `found`, in the same order.
template <typename T> bool InOrderWithin(const std::vector<T*>& expected, const std::vector<T*>& found)
{
    auto at = found.begin();
    for (T* element : expected)
    {
        at = std::find(at, found.end(), element);
        if (at == found.end())
            return false;
        ++at;
    }
    return true;
}

class SpatialIndexTest : public random_edits::RandomEditFixture
{
public:
    // The window repaints after each motion, which brings the index up to the model halfway through a drag.
    void AfterMotion() override
    {
        if (Pick(2))
            m_canvas->UpdatedIndex();
    }

    // The hit test as a pass over the lists makes it.
    Shape* HitByPass(const wxPoint& pt) const
    {
        VelunarCanvas& c = *m_canvas;
        for (Shape* shape : c.m_shapes)
        {
            if (!shape || (shape == c.m_draggedShape && !IsLine(shape)))
                continue;
            if (shape->HitTest(pt))
                return shape;
        }
        for (Cluster* cluster : c.m_clusters)
            if (cluster)
                if (Shape* hit = cluster->FindMemberAt(pt))
                    return hit;
        for (Arrow* arrow : c.m_arrows)
            if (arrow && arrow->HitTest(pt))
                return arrow;
        return nullptr;
    }

    // The elements of a list that a pass over it would take for area: those that may draw there, and those
    // whose box, made now, meets it.
    template <typename T> std::vector<T*> ByPass(const std::vector<T*>& list, const ReachBox& area) const
    {
        std::vector<T*> taken;
        for (T* element : list)
            if (element && (PaintExtent::MayReach(*element, area) ||
                            SpatialIndex::BoxOf(*element, m_canvas->m_zoom).Meets(area)))
                taken.push_back(element);
        return taken;
    }

    void ExpectAreaAgrees(const ReachBox& area, const std::string& step)
    {
        VelunarCanvas& c = *m_canvas;
        SpatialIndex::Found found;
        c.FindNear(area, found);
        const std::string where = " in " + std::to_string(area.left) + "," + std::to_string(area.top) +
                                  " to " + std::to_string(area.right) + "," + std::to_string(area.bottom);
        EXPECT_TRUE(InOrderWithin(ByPass(c.m_shapes, area), found.shapes)) << step << ": shapes" << where;
        EXPECT_TRUE(InOrderWithin(ByPass(c.m_clusters, area), found.clusters))
            << step << ": clusters" << where;
        EXPECT_TRUE(InOrderWithin(ByPass(c.m_arrows, area), found.arrows)) << step << ": arrows" << where;
    }

    void ExpectIndexAgrees(const std::string& step)
    {
        VelunarCanvas& c = *m_canvas;
        std::vector<wxPoint> points;
        for (int i = 0; i < 30; ++i)
            points.push_back(wxPoint(Pick(2600) - 300, Pick(2000) - 300));
        std::vector<Shape*> all(c.m_shapes.begin(), c.m_shapes.end());
        for (Cluster* cluster : c.m_clusters)
        {
            all.push_back(cluster);
            all.insert(all.end(), cluster->m_shapes.begin(), cluster->m_shapes.end());
        }
        all.insert(all.end(), c.m_arrows.begin(), c.m_arrows.end());
        for (const Shape* element : all)
        {
            points.push_back(element->GetCenter());
            points.push_back(element->m_rect.GetTopLeft());
            points.push_back(element->m_rect.GetBottomRight());
        }
        for (const wxPoint& pt : points)
        {
            Shape* expected = HitByPass(pt);
            Shape* hit = c.HitTest(pt);
            EXPECT_EQ(hit, expected) << step << ": at " << pt.x << "," << pt.y << " found " << Describe(hit)
                                     << " instead of " << Describe(expected);
        }
        // Every corner of each element's box as it is now finds the element.
        for (const Shape* element : all)
        {
            const ReachBox box = SpatialIndex::BoxOf(*element, c.m_zoom);
            for (const auto& [x, y] : {std::pair{box.left, box.top}, std::pair{box.right, box.bottom},
                                       std::pair{box.left, box.bottom}, std::pair{box.right, box.top}})
                ExpectAreaAgrees(ReachBox{x, y, x, y}, step);
        }
        for (int i = 0; i < 10; ++i)
        {
            const long long x = Pick(2600) - 300, y = Pick(2000) - 300;
            ExpectAreaAgrees(ReachBox{x, y, x + Pick(600), y + Pick(600)}, step);
        }
    }
};

// Zooming changes how far a text reaches.
const Operation kZoom = {"zoom", [](random_edits::RandomEditFixture& t)
                         {
                             const double zooms[] = {0.05, 0.2, 0.4, 0.7, 1.0, 2.5, 9.0};
                             t.m_canvas->SetZoom(zooms[t.Pick(7)]);
                         }};

TEST_P(SpatialIndexTest, EveryOperationLeavesTheIndexAnsweringAsAPassOverTheLists)
{
    const int kinds = int(sizeof kOperations / sizeof kOperations[0]);
    for (int step = 0; step < 250; ++step)
    {
        const int pick = Pick(kinds + 1);
        const Operation& operation = pick == kinds ? kZoom : kOperations[std::size_t(pick)];
        operation.run(*this);
        if (Pick(2))
            m_canvas->RenderView();
        ExpectIndexAgrees(std::to_string(step) + ": " + operation.name);
        if (HasFailure())
            return;
        if (Pick(3) == 0)
            m_canvas->SaveUndoState();
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, SpatialIndexTest, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u));

// A model's elements taken into the index a few at a time between operations, as idle time takes an opened
// model's: until it holds them all, every question is answered by a pass over the lists; then by the index,
// which must have followed every change made meanwhile, to the elements it had taken and to those it had not.
class IndexTakenInSlicesTest : public SpatialIndexTest
{
public:
    void SetUp() override
    {
        SpatialIndexTest::SetUp();
        m_canvas->m_indexedAtOnce = 0;
        m_canvas->m_pictureSliceMs = 0.0;
        m_canvas->m_indexPart = 2;
    }
    void AfterMotion() override
    {
        if (Pick(2))
            m_canvas->MakeIndexSlice();
    }
};

TEST_P(IndexTakenInSlicesTest, QuestionsAreAnsweredAsByAPassOverTheListsWhileTheIndexIsTakingTheModel)
{
    const int kinds = int(sizeof kOperations / sizeof kOperations[0]);
    ASSERT_GT(m_canvas->ElementsNotIndexed(), 2u);
    int whole = 0;
    for (int step = 0; step < 250; ++step)
    {
        const int pick = Pick(kinds + 1);
        const Operation& operation = pick == kinds ? kZoom : kOperations[std::size_t(pick)];
        operation.run(*this);
        for (int slices = Pick(3); slices > 0; --slices)
            m_canvas->MakeIndexSlice();
        whole += m_canvas->ElementsNotIndexed() == 0;
        ExpectIndexAgrees(std::to_string(step) + ": " + operation.name);
        if (HasFailure())
            return;
        if (Pick(3) == 0)
            m_canvas->SaveUndoState();
    }
    EXPECT_GT(whole, 10) << "the index came to hold the whole model now and then";
}

// A drag marks what it moves once, at the press, and then moves it at every motion: an element the index
// takes between two motions is followed from there on.
TEST_P(IndexTakenInSlicesTest, AnElementDraggedWhileTheIndexTakesItIsFoundWhereItIsDragged)
{
    VelunarCanvas& c = *m_canvas;
    Shape* dragged = nullptr;
    for (Shape* shape : c.m_shapes)
        if (!IsLine(shape) && !IsArrow(shape) && c.HitTest(shape->GetCenter()) == shape)
            dragged = shape;
    ASSERT_NE(dragged, nullptr);
    // Last in its list: the index takes it last.
    c.m_shapes.erase(std::find(c.m_shapes.begin(), c.m_shapes.end(), dragged));
    c.m_shapes.push_back(dragged);
    const wxPoint from = dragged->GetCenter();
    Mouse(wxEVT_LEFT_DOWN, from, true);
    Mouse(wxEVT_MOTION, from + wxPoint(40, 30), true);
    ASSERT_GT(c.ElementsNotIndexed(), 0u);
    while (c.MakeIndexSlice())
    {
    }
    for (int step = 1; step <= 3; ++step)
    {
        Mouse(wxEVT_MOTION, from + wxPoint(40 + 300 * step, 30 + 200 * step), true);
        const wxPoint centre = dragged->GetCenter();
        ASSERT_NE(centre, from);
        ExpectAreaAgrees(ReachBox{centre.x, centre.y, centre.x, centre.y}, "motion " + std::to_string(step));
    }
    Mouse(wxEVT_LEFT_UP, dragged->GetCenter(), false);
}

INSTANTIATE_TEST_SUITE_P(Seeds, IndexTakenInSlicesTest, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u));

// An element made where one just died is another element: the index must not keep the dead one's place for
// it, whichever order the lists come to hold the new ones in.
class ReusedAddressTest : public testing_support::CanvasFixture
{
};

TEST_F(ReusedAddressTest, ANewElementAtADeadOnesAddressIsFoundWhereItIs)
{
    struct Case
    {
        const char* name;
        bool swap;   // the two new elements listed the other way round
        int moreOld; // elements before them that stay
    };
    const Case cases[] = {{"same order", false, 0}, {"other order", true, 0}, {"after others", true, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VelunarCanvas& canvas = *m_canvas;
        canvas.DeleteElements(canvas.m_shapes);
        for (int i = 0; i < c.moreOld; ++i)
            canvas.m_shapes.push_back(new Shape(wxPoint(100 + 250 * i, 900), STYLE_RECTANGLE, &canvas));
        Shape* first = new Shape(wxPoint(200, 200), STYLE_RECTANGLE, &canvas);
        Shape* second = new Shape(wxPoint(600, 200), STYLE_RECTANGLE, &canvas);
        canvas.m_shapes.push_back(first);
        canvas.m_shapes.push_back(second);
        ASSERT_EQ(canvas.HitTest(wxPoint(200, 200)), first);

        // Both die and new ones are made in their storage, far from where they were.
        canvas.m_shapes.resize(std::size_t(c.moreOld));
        first->~Shape();
        second->~Shape();
        Shape* madeFirst = new (first) Shape(wxPoint(200, 600), STYLE_RECTANGLE, &canvas);
        Shape* madeSecond = new (second) Shape(wxPoint(600, 600), STYLE_RECTANGLE, &canvas);
        canvas.m_shapes.push_back(c.swap ? madeSecond : madeFirst);
        canvas.m_shapes.push_back(c.swap ? madeFirst : madeSecond);

        EXPECT_EQ(canvas.HitTest(wxPoint(200, 600)), madeFirst);
        EXPECT_EQ(canvas.HitTest(wxPoint(600, 600)), madeSecond);
        EXPECT_EQ(canvas.HitTest(wxPoint(200, 200)), nullptr);
        EXPECT_EQ(canvas.HitTest(wxPoint(600, 200)), nullptr);
    }
}

} // namespace
