// Copy, cut and paste through the process-wide shape clipboard, between real canvases in real frames.
#include "shapes/Arrow.h"
#include "shapes/Circle.h"
#include "shapes/Cluster.h"
#include "commands/CommandIds.h"
#include "shapes/Hex.h"
#include "shapes/Line.h"
#include "shapes/Shape.h"
#include "canvas/ShapeClipboard.h"
#include "support/TestSupport.h"
#include "shapes/Title.h"
#include "canvas/VelunarCanvas.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <typeinfo>

namespace
{

// A canvas in a frame of its own, so that one of them can be closed while the other lives on.
struct Page
{
    explicit Page(const wxString& title)
    {
        frame = new wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(800, 600));
        canvas = new VelunarCanvas(frame);
        canvas->ApplyPreferences();
        frame->Show();
    }
    ~Page() { Close(); }

    void Close()
    {
        if (!frame)
            return;
        delete canvas;
        frame->Destroy();
        canvas = nullptr;
        frame = nullptr;
        testing_support::Pump(20);
    }

    Shape* AddRect(const wxRect& rect, const wxString& text = wxString())
    {
        Shape* shape = new Shape(wxPoint(0, 0), STYLE_RECTANGLE, canvas);
        shape->m_rect = rect;
        shape->m_text = text;
        shape->m_number = ++canvas->m_lastNumber;
        canvas->m_shapes.push_back(shape);
        return shape;
    }

    Cluster* AddCluster(const wxRect& rect, int members)
    {
        Cluster* cluster = new Cluster(rect.GetPosition(), CLUSTER_RECTANGLE, canvas);
        cluster->Init();
        cluster->m_rect = rect;
        cluster->m_text = "group";
        canvas->m_clusters.push_back(cluster);
        for (int i = 0; i < members; ++i)
        {
            Shape* member = AddRect(wxRect(rect.x + 20 + 200 * i, rect.y + 40, 180, 135),
                                    wxString::Format("member %d", i + 1));
            cluster->AddShape(member);
        }
        return cluster;
    }

    Arrow* Connect(Shape* from, Shape* to)
    {
        Arrow* arrow = new Arrow(from, to, ARROW_STRAIGHT);
        from->AddArrow(arrow);
        to->AddArrow(arrow);
        canvas->m_arrows.push_back(arrow);
        return arrow;
    }

    void SelectAll(std::initializer_list<Shape*> shapes)
    {
        canvas->Deselect(nullptr);
        for (Shape* shape : shapes)
            canvas->Select(shape);
    }

    // The elements appended to the shape list since it held `before` elements.
    ShapeList AddedSince(size_t before) const
    {
        return ShapeList(canvas->m_shapes.begin() + long(before), canvas->m_shapes.end());
    }

    wxFrame* frame = nullptr;
    VelunarCanvas* canvas = nullptr;
};

template <typename List, typename T> bool Holds(const List& list, const T* item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

class ClipboardTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        ClearClipboard();
        m_source = std::make_unique<Page>("source");
        m_target = std::make_unique<Page>("target");
        testing_support::Pump(20);
    }

    void TearDown() override
    {
        m_target.reset();
        m_source.reset();
    }

    VelunarCanvas* Source() { return m_source->canvas; }
    VelunarCanvas* Target() { return m_target->canvas; }

    std::unique_ptr<Page> m_source;
    std::unique_ptr<Page> m_target;
};

TEST_F(ClipboardTest, CopyStoresDetachedCopiesOfEverythingButArrows)
{
    Shape* a = m_source->AddRect(wxRect(0, 0, 180, 135), "a");
    Shape* b = m_source->AddRect(wxRect(400, 0, 180, 135), "b");
    Arrow* x = m_source->Connect(a, b);
    a->m_note = "a note";
    a->m_url = "https://example.org/";
    m_source->SelectAll({a, x, b});
    const size_t snapshots = Source()->m_undoHistory.size();

    Source()->Copy();

    EXPECT_EQ(Source()->m_undoHistory.size(), snapshots + 1);
    ASSERT_EQ(g_shapeClipboard.size(), 2u);
    const Shape* copies[] = {g_shapeClipboard[0], g_shapeClipboard[1]};
    const Shape* originals[] = {a, b};
    for (size_t i = 0; i < 2; ++i)
    {
        const Shape* copy = copies[i];
        SCOPED_TRACE(i);
        EXPECT_NE(copy, originals[i]);
        EXPECT_EQ(copy->m_objName, "RECTANGLE");
        EXPECT_EQ(copy->m_text, originals[i]->m_text);
        EXPECT_EQ(copy->m_rect, originals[i]->m_rect);
        EXPECT_EQ(copy->m_number, originals[i]->m_number);
        EXPECT_TRUE(copy->m_isSelected); // copied while selected
        EXPECT_TRUE(copy->m_arrows.empty());
        // Belongs to no canvas: the canvas it came from may be closed long before the copy is used.
        EXPECT_EQ(copy->m_canvas, nullptr);
    }
    EXPECT_EQ(copies[0]->m_note, "a note");
    EXPECT_EQ(copies[0]->m_url, "https://example.org/");

    // The source is left as it was: the arrow still joins the originals, the selection is unchanged.
    EXPECT_EQ(x->m_from, a);
    EXPECT_EQ(x->m_to, b);
    EXPECT_TRUE(Holds(a->m_arrows, x));
    EXPECT_EQ(Source()->m_selection, (ShapeList{a, x, b}));
}

TEST_F(ClipboardTest, CopyPassesOverNullEntriesAndEmptySelectionEmptiesTheClipboard)
{
    Shape* a = m_source->AddRect(wxRect(0, 0, 180, 135), "a");
    CopyShapesToClipboard({nullptr, a, nullptr});
    ASSERT_EQ(g_shapeClipboard.size(), 1u);
    EXPECT_EQ(g_shapeClipboard[0]->m_text, "a");

    Source()->Deselect(nullptr);
    Source()->Copy();
    EXPECT_TRUE(g_shapeClipboard.empty());
}

TEST_F(ClipboardTest, NewCopyReplacesTheOldCopies)
{
    Shape* a = m_source->AddRect(wxRect(0, 0, 180, 135), "a");
    Shape* b = m_source->AddRect(wxRect(400, 0, 180, 135), "b");
    Cluster* cluster = m_source->AddCluster(wxRect(0, 300, 460, 275), 2);
    m_source->SelectAll({a, cluster});
    Source()->Copy();
    ASSERT_EQ(g_shapeClipboard.size(), 2u);

    // The old copies, the cluster's member copies among them, are freed here; the leak checker sees any left.
    m_source->SelectAll({b});
    Source()->Copy();
    ASSERT_EQ(g_shapeClipboard.size(), 1u);
    EXPECT_EQ(g_shapeClipboard[0]->m_text, "b");

    ClearClipboard();
    EXPECT_TRUE(g_shapeClipboard.empty());
}

TEST_F(ClipboardTest, PasteIntoAnotherCanvasNumbersAndPlacesTheCopies)
{
    Shape* a = m_source->AddRect(wxRect(500, 500, 180, 135), "a");
    Shape* b = m_source->AddRect(wxRect(900, 500, 180, 135), "b");
    Arrow* x = m_source->Connect(a, b);
    m_source->SelectAll({a, x, b});
    Source()->Copy();

    Target()->m_lastNumber = 7;
    Target()->SetTool(ID_HEXAGON);
    Target()->Paste();

    ASSERT_EQ(Target()->m_shapes.size(), 2u);
    Shape* first = Target()->m_shapes[0];
    Shape* second = Target()->m_shapes[1];
    EXPECT_EQ(first->m_text, "a");
    EXPECT_EQ(second->m_text, "b");
    EXPECT_EQ(first->m_number, 8);
    EXPECT_EQ(second->m_number, 9);
    EXPECT_EQ(Target()->m_lastNumber, 9);
    for (Shape* pasted : {first, second})
    {
        EXPECT_EQ(pasted->m_canvas, Target());
        EXPECT_TRUE(pasted->m_arrows.empty());
        EXPECT_FALSE(Holds(g_shapeClipboard, pasted));
    }
    EXPECT_TRUE(Target()->m_arrows.empty());
    // The first free spot (0, 0) plus half the size; the second spot is searched with the first in the list.
    EXPECT_EQ(first->m_rect, wxRect(90, 67, 180, 135));
    EXPECT_EQ(second->m_rect, wxRect(360, 67, 180, 135));
    EXPECT_FALSE(first->m_rect.Intersects(second->m_rect));

    // Pasting does not touch the selection; the copies keep the mark of the elements they came from.
    EXPECT_TRUE(Target()->m_selection.empty());
    EXPECT_TRUE(first->m_isSelected);
    Target()->Deselect(nullptr);
    EXPECT_FALSE(first->m_isSelected);

    EXPECT_TRUE(Target()->m_isModified);
    EXPECT_EQ(Target()->m_tool, ID_SELECTION);
    // The source is untouched and the clipboard keeps its copies for further pastes.
    EXPECT_FALSE(Source()->m_isModified);
    EXPECT_EQ(Source()->m_shapes.size(), 2u);
    EXPECT_EQ(g_shapeClipboard.size(), 2u);
}

TEST_F(ClipboardTest, PasteIntoTheSameCanvasAddsNewNumberedCopies)
{
    Shape* a = m_source->AddRect(wxRect(0, 0, 180, 135), "a");
    m_source->SelectAll({a});
    Source()->Copy();
    const int lastNumber = Source()->m_lastNumber;
    const size_t snapshots = Source()->m_undoHistory.size();

    Source()->Paste();

    ASSERT_EQ(Source()->m_shapes.size(), 2u);
    Shape* pasted = Source()->m_shapes[1];
    EXPECT_NE(pasted, a);
    EXPECT_EQ(pasted->m_canvas, Source());
    EXPECT_EQ(pasted->m_number, lastNumber + 1);
    EXPECT_EQ(pasted->m_text, "a");
    // The original occupies the first free spot, so the copy lands beside it.
    EXPECT_EQ(pasted->m_rect, wxRect(270, 67, 180, 135));
    EXPECT_EQ(Source()->m_selection, (ShapeList{a}));

    // The paste is one step to undo. The moment before it is the one the copy stored: the model did not
    // change in between, and the same moment is not stored twice.
    EXPECT_EQ(Source()->m_undoHistory.size(), snapshots);
    Source()->Undo();
    ASSERT_EQ(Source()->m_shapes.size(), 1u);
    EXPECT_EQ(Source()->m_shapes[0]->m_text, "a");
}

TEST_F(ClipboardTest, PastingTwiceGivesIndependentCopies)
{
    Shape* a = m_source->AddRect(wxRect(0, 0, 180, 135), "a");
    Shape* b = m_source->AddRect(wxRect(300, 0, 180, 135), "b");
    m_source->SelectAll({a, b});
    Source()->Copy();

    Target()->Paste();
    const ShapeList firstSet = Target()->m_shapes;
    Target()->Paste();
    ASSERT_EQ(Target()->m_shapes.size(), 4u);
    const ShapeList secondSet = m_target->AddedSince(2);

    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_NE(firstSet[i], secondSet[i]);
        EXPECT_EQ(firstSet[i]->m_text, secondSet[i]->m_text);
        EXPECT_NE(firstSet[i]->m_number, secondSet[i]->m_number);
        for (const Shape* earlier : firstSet)
            EXPECT_FALSE(secondSet[i]->m_rect.Intersects(earlier->m_rect));
    }
    EXPECT_EQ(secondSet[0]->m_number, 3);
    EXPECT_EQ(secondSet[1]->m_number, 4);

    // Changing or deleting one set leaves the other and the clipboard alone.
    secondSet[0]->m_text = "changed";
    EXPECT_EQ(firstSet[0]->m_text, "a");
    EXPECT_EQ(g_shapeClipboard[0]->m_text, "a");
    Target()->DeleteShape(firstSet[0]);
    Target()->DeleteShape(firstSet[1]);
    EXPECT_EQ(Target()->m_shapes, secondSet);
    EXPECT_EQ(g_shapeClipboard.size(), 2u);
}

TEST_F(ClipboardTest, PastingAnEmptyClipboardDoesNothing)
{
    Shape* existing = m_target->AddRect(wxRect(0, 0, 180, 135));
    Target()->SetTool(ID_CIRCLE);
    const int lastNumber = Target()->m_lastNumber;
    const size_t snapshots = Target()->m_undoHistory.size();

    Target()->Paste();

    EXPECT_EQ(Target()->m_undoHistory.size(), snapshots);
    EXPECT_EQ(Target()->m_shapes, (ShapeList{existing}));
    EXPECT_FALSE(Target()->m_isModified);
    EXPECT_EQ(Target()->m_tool, ID_CIRCLE);
    EXPECT_EQ(Target()->m_lastNumber, lastNumber);
}

TEST_F(ClipboardTest, EveryShapeKindIsPastedAndNumberedWhileLinesAreDropped)
{
    struct Case
    {
        const char* name;
        std::function<Shape*(VelunarCanvas*)> make;
        bool pasted;
    };
    const Case cases[] = {
        {"RECTANGLE", [](VelunarCanvas* c) { return new Shape(wxPoint(700, 700), STYLE_RECTANGLE, c); },
         true},
        {"RECTANGLE", [](VelunarCanvas* c) { return new Shape(wxPoint(700, 700), STYLE_ROUNDEDRECT, c); },
         true},
        {"HEX", [](VelunarCanvas* c) { return new Hex(wxPoint(700, 700), HEX_POINTY, c); }, true},
        {"FLATHEX", [](VelunarCanvas* c) { return new Hex(wxPoint(700, 700), HEX_FLAT, c); }, true},
        {"CIRCLE", [](VelunarCanvas* c) { return new Circle(wxPoint(700, 700), c); }, true},
        {"TITLE", [](VelunarCanvas* c) { return new Title("heading", wxPoint(700, 700), c); }, true},
        {"LINE", [](VelunarCanvas* c) { return new Line(wxPoint(700, 700), wxPoint(900, 800), c); }, false},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        Shape* original = test.make(Source());
        ASSERT_EQ(original->m_objName, test.name);
        Source()->m_shapes.push_back(original);
        m_source->SelectAll({original});
        Source()->Copy();
        ASSERT_EQ(g_shapeClipboard.size(), 1u);

        Target()->ClearModel();
        // Far from the first free place, and a model for the paste's snapshot to hold.
        Shape* existing = m_target->AddRect(wxRect(1500, 1500, 180, 135));
        Target()->m_lastNumber = 41;
        Target()->m_isModified = false;
        Target()->SetTool(ID_HEXAGON);
        const ModelSnapshot before =
            ModelSnapshot::Take(Target()->m_shapes, Target()->m_clusters, Target()->m_arrows, nullptr);
        Target()->Paste();

        // Even when nothing is pasted, the paste happened: the newest moment holds the model before it,
        // modified, back to the selection tool.
        ASSERT_FALSE(Target()->m_undoHistory.empty());
        EXPECT_TRUE(Target()->m_undoHistory.back().SameModel(before));
        EXPECT_TRUE(Target()->m_isModified);
        EXPECT_EQ(Target()->m_tool, ID_SELECTION);
        if (!test.pasted)
        {
            EXPECT_EQ(Target()->m_shapes, (ShapeList{existing}));
            EXPECT_EQ(Target()->m_lastNumber, 41);
            continue;
        }
        ASSERT_EQ(Target()->m_shapes.size(), 2u);
        Shape* pasted = Target()->m_shapes[1];
        EXPECT_EQ(typeid(*pasted), typeid(*original));
        EXPECT_EQ(pasted->m_objName, test.name);
        EXPECT_EQ(pasted->m_style, original->m_style);
        EXPECT_EQ(pasted->m_number, 42);
        EXPECT_EQ(pasted->m_canvas, Target());
        const wxRect& r = pasted->m_rect;
        EXPECT_EQ(r.GetPosition(), wxPoint(r.width / 2, r.height / 2));
        // A hexagon's corners travel with its rectangle.
        if (const Hex* hex = dynamic_cast<const Hex*>(pasted))
        {
            const Hex* source = static_cast<const Hex*>(original);
            ASSERT_EQ(hex->m_points.size(), source->m_points.size());
            const wxPoint shift = r.GetPosition() - original->m_rect.GetPosition();
            for (size_t k = 0; k < hex->m_points.size(); ++k)
                EXPECT_EQ(hex->m_points[k], source->m_points[k] + shift);
        }
    }
}

TEST_F(ClipboardTest, PasteWithoutRoomKeepsThePositionOfTheOriginal)
{
    // Larger than the canvas's whole area: no free place can hold it.
    const wxSize area = Target()->GetVirtualSize();
    Shape* big = m_source->AddRect(wxRect(30, 40, area.x + 10, 135));
    m_source->SelectAll({big});
    Source()->Copy();

    Target()->Paste();

    ASSERT_EQ(Target()->m_shapes.size(), 1u);
    EXPECT_EQ(Target()->m_shapes[0]->m_rect, wxRect(30, 40, area.x + 10, 135));
}

TEST_F(ClipboardTest, PastedCopiesHaveNoNoteWindowOpen)
{
    Shape* a = m_source->AddRect(wxRect(0, 0, 180, 135), "a");
    a->m_note = "remember";
    Cluster* cluster = m_source->AddCluster(wxRect(0, 300, 460, 275), 1);
    Shape* member = cluster->m_shapes[0];
    member->m_note = "inside";
    // As while their note windows are showing.
    a->m_isNoteShown = true;
    member->m_isNoteShown = true;
    m_source->SelectAll({a, cluster});
    Source()->Copy();

    Target()->Paste();

    ASSERT_EQ(Target()->m_shapes.size(), 1u);
    ASSERT_EQ(Target()->m_clusters.size(), 1u);
    EXPECT_FALSE(Target()->m_shapes[0]->m_isNoteShown);
    ASSERT_EQ(Target()->m_clusters[0]->m_shapes.size(), 1u);
    EXPECT_FALSE(Target()->m_clusters[0]->m_shapes[0]->m_isNoteShown);
    EXPECT_EQ(Target()->m_clusters[0]->m_shapes[0]->m_note, "inside");
}

// Paints the canvas as the window shows it and reads back one model pixel (zoom 1, not scrolled).
wxColour PixelAt(VelunarCanvas* canvas, const wxPoint& pt)
{
    wxBitmap bitmap(800, 600, 24);
    {
        wxMemoryDC dc(bitmap);
        canvas->PaintTo(dc);
    }
    const wxImage image = bitmap.ConvertToImage();
    return wxColour(image.GetRed(pt.x, pt.y), image.GetGreen(pt.x, pt.y), image.GetBlue(pt.x, pt.y));
}

class ClusterStateTest : public ClipboardTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(ClusterStateTest, CopiedMemberIsPastedAsAFreeVisibleShape)
{
    const bool expanded = GetParam();
    Cluster* cluster = m_source->AddCluster(wxRect(0, 0, 700, 300), 2);
    Shape* member = cluster->m_shapes[1];
    member->m_fillColor = wxColour(255, 0, 0);
    m_source->SelectAll({member});
    if (!expanded)
        cluster->Collapse();
    ASSERT_EQ(member->m_isVisible, expanded);
    Source()->Copy();

    ASSERT_EQ(g_shapeClipboard.size(), 1u);
    EXPECT_FALSE(g_shapeClipboard[0]->m_isClustered);
    EXPECT_EQ(g_shapeClipboard[0]->m_parentCluster, nullptr);

    Target()->m_solidColor = true;
    Target()->Paste();

    ASSERT_EQ(Target()->m_shapes.size(), 1u);
    EXPECT_TRUE(Target()->m_clusters.empty());
    Shape* pasted = Target()->m_shapes[0];
    EXPECT_FALSE(pasted->m_isClustered);
    EXPECT_EQ(pasted->m_parentCluster, nullptr);
    EXPECT_TRUE(pasted->m_isVisible);
    EXPECT_EQ(pasted->m_canvas, Target());
    EXPECT_EQ(pasted->m_number, 1);
    EXPECT_EQ(pasted->m_text, "member 2");
    // A free shape of the target: it is hit and drawn there.
    const wxPoint inside = pasted->m_rect.GetPosition() + wxPoint(30, 30);
    EXPECT_EQ(Target()->HitTest(inside), pasted);
    EXPECT_EQ(PixelAt(Target(), inside), wxColour(255, 0, 0));

    // The cluster it came from goes; the copy lives on, can be moved and deleted on its own.
    m_source->Close();
    pasted->MoveBy(wxPoint(50, 50));
    Target()->DeleteShape(pasted);
    EXPECT_TRUE(Target()->m_shapes.empty());
    EXPECT_TRUE(Target()->m_selection.empty());
}

TEST_P(ClusterStateTest, CopiedClusterIsPastedWithItsOwnMembers)
{
    const bool expanded = GetParam();
    Cluster* cluster = m_source->AddCluster(wxRect(40, 30, 700, 300), 2);
    if (!expanded)
        cluster->Collapse();
    const wxPoint memberOffset = cluster->m_shapes[0]->m_rect.GetPosition() - cluster->m_rect.GetPosition();
    const wxSize size = cluster->m_rect.GetSize();
    m_source->SelectAll({cluster});
    Source()->Copy();

    // In the clipboard the member copies belong to the cluster copy, and nothing points to a canvas.
    ASSERT_EQ(g_shapeClipboard.size(), 1u);
    const Cluster* stored = dynamic_cast<const Cluster*>(g_shapeClipboard[0]);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->m_canvas, nullptr);
    ASSERT_EQ(stored->m_shapes.size(), 2u);
    for (const Shape* member : stored->m_shapes)
    {
        EXPECT_EQ(member->m_parentCluster, stored);
        EXPECT_EQ(member->m_canvas, nullptr);
        EXPECT_FALSE(Holds(cluster->m_shapes, member));
    }

    Target()->m_lastNumber = 20;
    Target()->Paste();

    EXPECT_TRUE(Target()->m_shapes.empty()); // the members are not free shapes
    ASSERT_EQ(Target()->m_clusters.size(), 1u);
    Cluster* pasted = Target()->m_clusters[0];
    EXPECT_NE(pasted, cluster);
    EXPECT_EQ(pasted->m_canvas, Target());
    EXPECT_EQ(pasted->m_isExpanded, expanded);
    EXPECT_EQ(pasted->m_rect.GetSize(), size);
    EXPECT_EQ(pasted->m_rect.GetPosition(), wxPoint(size.x / 2, size.y / 2));
    EXPECT_EQ(pasted->m_number, cluster->m_number); // a cluster gets no new number
    EXPECT_EQ(Target()->m_lastNumber, 20);
    ASSERT_EQ(pasted->m_shapes.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        Shape* member = pasted->m_shapes[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(member->m_parentCluster, pasted);
        EXPECT_TRUE(member->m_isClustered);
        EXPECT_EQ(member->m_canvas, Target());
        EXPECT_EQ(member->m_isVisible, expanded);
        EXPECT_EQ(member->m_number, cluster->m_shapes[i]->m_number);
        EXPECT_FALSE(Holds(cluster->m_shapes, member));
        EXPECT_FALSE(Holds(stored->m_shapes, member));
    }
    // The members moved along with their cluster.
    EXPECT_EQ(pasted->m_shapes[0]->m_rect.GetPosition() - pasted->m_rect.GetPosition(), memberOffset);

    // The pasted cluster belongs to the target alone: deleting it frees it and its members once.
    m_source->Close();
    Target()->DeleteShape(pasted);
    EXPECT_TRUE(Target()->m_clusters.empty());
}

INSTANTIATE_TEST_SUITE_P(ExpandedAndCollapsed, ClusterStateTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& state)
                         { return state.param ? "Expanded" : "Collapsed"; });

TEST_F(ClipboardTest, CopiesOutliveTheCanvasTheyCameFrom)
{
    Shape* a = m_source->AddRect(wxRect(0, 0, 180, 135), "a");
    Cluster* cluster = m_source->AddCluster(wxRect(0, 300, 460, 275), 2);
    Shape* member = cluster->m_shapes[0];
    m_source->SelectAll({a, cluster, member});
    Source()->Copy();
    ASSERT_EQ(g_shapeClipboard.size(), 3u);

    m_source->Close();

    Target()->Paste();
    EXPECT_EQ(Target()->m_shapes.size(), 2u);
    EXPECT_EQ(Target()->m_clusters.size(), 1u);
    for (const Shape* pasted : Target()->m_shapes)
        EXPECT_EQ(pasted->m_canvas, Target());

    // Replacing the copies frees the cluster copy and its members, which would reach a dead canvas if they
    // still pointed to one.
    Shape* b = m_target->AddRect(wxRect(1000, 1000, 180, 135), "b");
    m_target->SelectAll({b});
    Target()->Copy();
    ASSERT_EQ(g_shapeClipboard.size(), 1u);
    EXPECT_EQ(g_shapeClipboard[0]->m_text, "b");
}

TEST_F(ClipboardTest, CutCopiesTheSelectionAndDeletesItsFreeShapes)
{
    Shape* a = m_source->AddRect(wxRect(0, 0, 180, 135), "a");
    Shape* c = m_source->AddRect(wxRect(400, 0, 180, 135), "c");
    Shape* d = m_source->AddRect(wxRect(800, 0, 180, 135), "d");
    Arrow* x = m_source->Connect(a, c);
    m_source->Connect(c, d);
    Cluster* cluster = m_source->AddCluster(wxRect(0, 400, 700, 300), 2);
    Shape* member = cluster->m_shapes[0];
    // The arrow comes first, and dies with `a` before the walk could reach it.
    m_source->SelectAll({x, a, member, cluster, d});
    const size_t snapshots = Source()->m_undoHistory.size();

    Source()->Cut();

    // Every selected element but the arrow was copied.
    ASSERT_EQ(g_shapeClipboard.size(), 4u);
    EXPECT_EQ(g_shapeClipboard[0]->m_text, "a");
    EXPECT_EQ(g_shapeClipboard[1]->m_text, "member 1");
    EXPECT_EQ(g_shapeClipboard[2]->m_objName, "CLUSTER");
    EXPECT_EQ(g_shapeClipboard[3]->m_text, "d");

    // The free shapes are gone with their arrows; the unselected neighbour, the cluster and its member stay.
    EXPECT_EQ(Source()->m_shapes, (ShapeList{c}));
    EXPECT_TRUE(Source()->m_arrows.empty());
    EXPECT_TRUE(c->m_arrows.empty());
    EXPECT_EQ(Source()->m_clusters, (ClusterList{cluster}));
    EXPECT_TRUE(Holds(cluster->m_shapes, member));
    EXPECT_TRUE(Source()->m_selection.empty());
    EXPECT_FALSE(member->m_isSelected);
    EXPECT_FALSE(cluster->m_isSelected);
    EXPECT_TRUE(Source()->m_isModified);

    // What was cut pastes elsewhere, and comes back, arrows included, with one undo.
    Target()->Paste();
    EXPECT_EQ(Target()->m_shapes.size(), 3u);
    EXPECT_EQ(Target()->m_clusters.size(), 1u);
    EXPECT_EQ(Source()->m_undoHistory.size(), snapshots + 1);
    Source()->Undo();
    EXPECT_EQ(Source()->m_shapes.size(), 3u);
    EXPECT_EQ(Source()->m_arrows.size(), 2u);
    EXPECT_EQ(Source()->m_clusters.size(), 1u);
}

TEST_F(ClipboardTest, CutWithNothingSelectedKeepsTheClipboard)
{
    Shape* a = m_source->AddRect(wxRect(0, 0, 180, 135), "a");
    CopyShapesToClipboard({a});
    Source()->Deselect(nullptr);
    const size_t snapshots = Source()->m_undoHistory.size();

    Source()->Cut();

    EXPECT_EQ(Source()->m_undoHistory.size(), snapshots);
    EXPECT_EQ(Source()->m_shapes, (ShapeList{a}));
    ASSERT_EQ(g_shapeClipboard.size(), 1u);
    EXPECT_FALSE(Source()->m_isModified);
}

// Runs after every test: the program then ends with copies of a cluster and its members in the clipboard,
// which must be freed at exit for the leak checker to stay quiet.
class ExitWithCopies : public ::testing::Environment
{
public:
    void TearDown() override
    {
        Cluster original(wxPoint(0, 0), CLUSTER_ROUNDEDRECT, nullptr);
        original.Init();
        original.AddShape(new Shape(wxPoint(100, 100), STYLE_RECTANGLE, nullptr));
        CopyShapesToClipboard({&original, original.m_shapes[0]});
        EXPECT_EQ(g_shapeClipboard.size(), 2u);
    }
};

const ::testing::Environment* const s_exitWithCopies =
    ::testing::AddGlobalTestEnvironment(new ExitWithCopies);

} // namespace
