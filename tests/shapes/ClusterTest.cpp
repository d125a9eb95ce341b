// Clusters: membership and ownership, collapse and expand, hit tests, deletion with arrows, copies, drawing.
#include "shapes/Arrow.h"
#include "shapes/Cluster.h"
#include "shapes/Line.h"
#include "support/PixelProbe.h"
#include "support/TestSupport.h"
#include "canvas/VelunarCanvas.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>

using testing_support::Near;
using testing_support::PaintToImage;
using testing_support::Pixel;

namespace
{

// Fixture that builds a fresh frame and canvas for each test. Its helpers append every object they
// make to the canvas's own lists, so the TearDown rule covers them. A test that deletes an object
// itself first takes it out of the list it is in.
class ClusterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The canvas is a child window of this frame, so deleting the frame in TearDown destroys
        // the canvas and all it owns. The frame is never shown; drawing tests paint into images
        // instead.
        m_frame = new wxFrame(nullptr, wxID_ANY, "clusters", wxDefaultPosition, wxSize(800, 600));
        m_canvas = new VelunarCanvas(m_frame);
        // Done once per test so each test starts from the same canvas settings. Tests that need
        // other colours or sizes overwrite the canvas fields after this call.
        m_canvas->ApplyPreferences();
    }
    // The canvas owns and deletes whatever a test left in its lists.
    void TearDown() override { delete m_frame; }

    // A cluster on the canvas, as the canvas makes one: built, given its defaults, listed.
    Cluster* AddCluster(const wxRect& rect, int style = CLUSTER_RECTANGLE)
    {
        // Init places the rect around the given point (500, 400 becomes 410, 333, 180, 135 in the
        // defaults test). SetRect therefore has to come after Init, or Init would overwrite the
        // requested rect.
        Cluster* cluster = new Cluster(wxPoint(0, 0), style, m_canvas);
        cluster->Init();
        cluster->SetRect(rect.x, rect.y, rect.width, rect.height);
        // Clusters go in m_clusters, not m_shapes; the canvas deletes them from there unless a
        // test removes them first.
        m_canvas->m_clusters.push_back(cluster);
        return cluster;
    }

    Shape* AddShape(const wxPoint& pos)
    {
        // A plain shape is 180 x 135, centred on pos. For example, (200, 200) gives (110, 133,
        // 180, 135). This is the rect several tests below check after a move.
        Shape* shape = new Shape(pos, 0, m_canvas);
        m_canvas->m_shapes.push_back(shape);
        return shape;
    }

    Arrow* Connect(Shape* from, Shape* to)
    {
        // The arrow's constructor takes no canvas, so it is set by hand. Building the arrow
        // already registers it with both ends and computes its head point; tests read m_headPt
        // right after Connect.
        Arrow* arrow = new Arrow(from, to, ARROW_STRAIGHT);
        arrow->m_canvas = m_canvas;
        m_canvas->m_arrows.push_back(arrow);
        return arrow;
    }

    bool InCanvasShapes(const Shape* shape) const
    {
        // Tells whether the shape is still owned at the top level of the canvas. AddShape takes a
        // member out of this list.
        return std::count(m_canvas->m_shapes.begin(), m_canvas->m_shapes.end(), shape) > 0;
    }

    wxFrame* m_frame = nullptr;
    VelunarCanvas* m_canvas = nullptr;
};

bool Contains(const std::vector<Arrow*>& arrows, const Arrow* arrow)
{
    return std::find(arrows.begin(), arrows.end(), arrow) != arrows.end();
}

// Returns the smallest box holding every pixel the predicate accepts, with both corners inclusive.
// A single match at (5, 7) gives wxRect(5, 7, 1, 1). With no match at all it returns an empty
// rect, which callers test with IsEmpty.
wxRect FindPixels(const wxImage& image, const std::function<bool(const wxColour&)>& match)
{
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        for (int x = 0; x < image.GetWidth(); ++x)
        {
            if (!match(Pixel(image, x, y)))
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // left only stays at INT_MAX when no pixel matched, because any match lowers it to a real
    // column.
    if (left == INT_MAX)
        return wxRect();
    return wxRect(wxPoint(left, top), wxPoint(right, bottom));
}

// Init copies fill, text colour and both font sizes from the canvas when there is one. Without a
// canvas it falls back to fixed values. The rect is 180 x 135 centred on the point: 500 - 90 = 410
// and 400 - 135/2 = 333.
TEST_F(ClusterTest, DefaultsWithAndWithoutCanvas)
{
    m_canvas->m_clusterFillColor = wxColour(1, 2, 3);
    m_canvas->m_textColor = wxColour(4, 5, 6);
    m_canvas->m_clusterFontSize = 21;
    m_canvas->m_numberFontSize = 9;
    Cluster onCanvas(wxPoint(500, 400), CLUSTER_ELLIPSE, m_canvas);
    onCanvas.Init();
    EXPECT_EQ(onCanvas.m_rect, wxRect(410, 333, 180, 135));
    EXPECT_EQ(onCanvas.m_objName, "CLUSTER");
    EXPECT_EQ(onCanvas.m_style, CLUSTER_ELLIPSE);
    EXPECT_TRUE(onCanvas.m_isExpanded);
    EXPECT_TRUE(onCanvas.m_shapes.empty());
    EXPECT_TRUE(onCanvas.m_text.empty());
    EXPECT_EQ(onCanvas.m_font.GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(onCanvas.m_font.GetFamily(), wxFONTFAMILY_SWISS);
    EXPECT_EQ(onCanvas.m_fillColor, wxColour(1, 2, 3));
    EXPECT_EQ(onCanvas.m_textColor, wxColour(4, 5, 6));
    EXPECT_EQ(onCanvas.m_fontSize, 21);
    EXPECT_EQ(onCanvas.m_numberFontSize, 9);

    // With a null canvas, Init must still complete and give a usable cluster.
    Cluster alone(wxPoint(500, 400), CLUSTER_ROUNDEDRECT, nullptr);
    alone.Init();
    EXPECT_EQ(alone.m_fillColor, wxColour(147, 112, 219));
    EXPECT_EQ(alone.m_textColor, *wxBLUE);
    EXPECT_EQ(alone.m_fontSize, 16);
    EXPECT_EQ(alone.m_numberFontSize, 12);
    // The stock font itself is not made bold.
    EXPECT_NE(wxSWISS_FONT->GetWeight(), wxFONTWEIGHT_BOLD);
}

// A shape can be added once. The second add and the null are ignored. Joining a cluster takes the
// shape out of the canvas list, clears its selection, resets its pen width to 1, and links it to
// its parent. The other shape stays untouched.
TEST_F(ClusterTest, AddShapeTakesAFreeShapeOnce)
{
    Cluster* cluster = AddCluster(wxRect(0, 0, 600, 400));
    Shape* shape = AddShape(wxPoint(200, 200));
    Shape* other = AddShape(wxPoint(400, 200));
    shape->SetSelected(true);

    cluster->AddShape(shape);
    cluster->AddShape(shape);
    cluster->AddShape(nullptr);

    ASSERT_EQ(cluster->m_shapes, std::vector<Shape*>{shape});
    EXPECT_FALSE(InCanvasShapes(shape));
    EXPECT_TRUE(InCanvasShapes(other));
    EXPECT_FALSE(shape->m_isSelected);
    EXPECT_EQ(shape->m_penWidth, 1);
    EXPECT_TRUE(shape->m_isClustered);
    EXPECT_EQ(shape->m_parentCluster, cluster);
}

// A cluster takes neither itself, another cluster nor an arrow. Each refused object keeps its
// place and ownership on the canvas, and no flag or parent pointer changes.
TEST_F(ClusterTest, AddShapeRefusesArrowsClustersAndItself)
{
    Cluster* cluster = AddCluster(wxRect(0, 0, 600, 400));
    Cluster* inner = AddCluster(wxRect(50, 50, 100, 100));
    Shape* a = AddShape(wxPoint(800, 200));
    Shape* b = AddShape(wxPoint(800, 600));
    Arrow* arrow = Connect(a, b);

    cluster->AddShape(cluster);
    cluster->AddShape(inner);
    cluster->AddShape(arrow);

    EXPECT_TRUE(cluster->m_shapes.empty());
    for (Shape* refused :
         {static_cast<Shape*>(cluster), static_cast<Shape*>(inner), static_cast<Shape*>(arrow)})
    {
        EXPECT_FALSE(refused->m_isClustered) << refused->m_objName;
        EXPECT_EQ(refused->m_parentCluster, nullptr) << refused->m_objName;
    }
    EXPECT_EQ(m_canvas->m_clusters.size(), 2u);
    EXPECT_EQ(m_canvas->m_arrows, std::vector<Arrow*>{arrow});
    // Each still has one owner: the canvas deletes all of them once, which the sanitizer build checks.
}

// Adding a member of one cluster to another moves it: the first cluster drops it and the second
// becomes its parent. The shape does not pass back through the canvas list in between.
TEST_F(ClusterTest, MemberOfAnotherClusterMovesOver)
{
    Cluster* first = AddCluster(wxRect(0, 0, 400, 400));
    Cluster* second = AddCluster(wxRect(300, 0, 400, 400));
    Shape* shape = AddShape(wxPoint(350, 200));
    Shape* stays = AddShape(wxPoint(100, 200));
    first->AddShape(shape);
    first->AddShape(stays);

    second->AddShape(shape);

    EXPECT_EQ(first->m_shapes, std::vector<Shape*>{stays});
    EXPECT_EQ(second->m_shapes, std::vector<Shape*>{shape});
    EXPECT_EQ(shape->m_parentCluster, second);
    EXPECT_TRUE(shape->m_isClustered);
    EXPECT_FALSE(InCanvasShapes(shape));

    // Deleting the first cluster must not take the member that moved away.
    m_canvas->m_clusters.erase(std::find(m_canvas->m_clusters.begin(), m_canvas->m_clusters.end(), first));
    // Marked as deleted before the delete, as the canvas does when it removes a cluster.
    first->m_isDeleted = true;
    // The first cluster no longer lists the moved shape, so its destructor must leave it, and its
    // parent pointer, alone.
    delete first;
    EXPECT_EQ(second->m_shapes, std::vector<Shape*>{shape});
    EXPECT_EQ(shape->m_parentCluster, second);
}

// RemoveShape hands a member back to the caller and puts it nowhere. ReleaseShapes hands members
// back to the canvas's top-level list.
TEST_F(ClusterTest, RemoveAndReleaseGiveMembersUp)
{
    Cluster* cluster = AddCluster(wxRect(0, 0, 600, 400));
    Shape* a = AddShape(wxPoint(150, 150));
    Shape* b = AddShape(wxPoint(300, 150));
    Shape* c = AddShape(wxPoint(450, 150));
    for (Shape* s : {a, b, c})
        cluster->AddShape(s);
    ASSERT_TRUE(m_canvas->m_shapes.empty());

    cluster->RemoveShape(a);
    // Removing a shape twice, or removing null, changes nothing.
    cluster->RemoveShape(a);
    cluster->RemoveShape(nullptr);
    EXPECT_EQ(cluster->m_shapes, (std::vector<Shape*>{b, c}));
    EXPECT_FALSE(a->m_isClustered);
    EXPECT_EQ(a->m_parentCluster, nullptr);
    EXPECT_FALSE(InCanvasShapes(a)) << "the caller puts a removed member somewhere";
    // The test takes ownership of the removed shape by listing it on the canvas; otherwise it
    // would leak.
    m_canvas->m_shapes.push_back(a);

    // Collapsed first, so the members are hidden, to show that releasing does not make them
    // visible again.
    cluster->Collapse();
    // Null releases every member. They are appended after a, in member order, giving a, b, c.
    cluster->ReleaseShapes(nullptr);
    EXPECT_TRUE(cluster->m_shapes.empty());
    EXPECT_EQ(m_canvas->m_shapes, (std::vector<Shape*>{a, b, c}));
    for (Shape* s : {b, c})
    {
        EXPECT_FALSE(s->m_isClustered);
        EXPECT_EQ(s->m_parentCluster, nullptr) << "no pointer to a cluster that may be deleted next";
        EXPECT_FALSE(s->m_isVisible) << "released members keep their visibility";
    }
    // Ungrouping deletes the emptied cluster; the released shapes live on.
    m_canvas->m_clusters.clear();
    cluster->m_isDeleted = true;
    // Deleting the emptied cluster must not touch the released shapes, which the canvas now owns.
    delete cluster;
    EXPECT_EQ(m_canvas->m_shapes.size(), 3u);

    // A cluster with no canvas on the stack. Its member is not owned by anything, so the test
    // deletes it itself.
    Cluster alone(wxPoint(0, 0), CLUSTER_RECTANGLE, nullptr);
    Shape* member = new Shape(wxPoint(0, 0), 0, nullptr);
    alone.AddShape(member);
    // With no canvas to receive them, releasing all leaves the members in place.
    alone.ReleaseShapes(nullptr);
    EXPECT_EQ(alone.m_shapes, std::vector<Shape*>{member})
        << "without a canvas there is nowhere to release to";
    // Releasing a named member still drops it from the list without a canvas. After that the test
    // is its only owner.
    alone.ReleaseShapes(member);
    EXPECT_TRUE(alone.m_shapes.empty());
    delete member;
}

// One collapse and expand case: the starting rect, the rect after Collapse, and the rect after
// Expand.
struct SizeCase
{
    wxRect start;
    wxRect collapsed;
    wxRect expanded;
};

class ClusterSizeTest : public ClusterTest, public ::testing::WithParamInterface<SizeCase>
{
};

TEST_P(ClusterSizeTest, CollapseAndExpand)
{
    const SizeCase c = GetParam();
    Cluster* cluster = AddCluster(c.start);
    // The member sits inside the starting rect, so it lies in the cluster's area.
    Shape* member = AddShape(c.start.GetPosition() + wxPoint(60, 60));
    cluster->AddShape(member);

    cluster->Collapse();
    EXPECT_EQ(cluster->m_rect, c.collapsed);
    EXPECT_FALSE(cluster->m_isExpanded);
    EXPECT_FALSE(member->m_isVisible);
    cluster->Collapse();
    EXPECT_EQ(cluster->m_rect, c.collapsed) << "collapsing twice changes nothing";

    cluster->Expand();
    EXPECT_EQ(cluster->m_rect, c.expanded);
    EXPECT_TRUE(cluster->m_isExpanded);
    EXPECT_TRUE(member->m_isVisible);
    cluster->Expand();
    EXPECT_EQ(cluster->m_rect, c.expanded) << "expanding twice changes nothing";
}

// Collapse pulls each side in by 100 and keeps the centre; Expand pushes each side out by 100.
// Case one: 300 x 250 at (100, 100) collapses to 100 x 50 at (200, 200) and expands back. Case
// two: 150 x 150 cannot lose 200 in width or height, so it collapses to 0 x 0 at its centre (175,
// 175). It then expands to 200 x 200 at (75, 75), not to its start.
INSTANTIATE_TEST_SUITE_P(Sizes, ClusterSizeTest,
                         ::testing::Values(SizeCase{wxRect(100, 100, 300, 250), wxRect(200, 200, 100, 50),
                                                    wxRect(100, 100, 300, 250)},
                                           SizeCase{wxRect(100, 100, 150, 150), wxRect(175, 175, 0, 0),
                                                    wxRect(75, 75, 200, 200)}));

// An arrow joined to the cluster follows the cluster's outline. An arrow joined to a member ends
// on the collapsed outline while the member is hidden, and goes back to the member on Expand.
TEST_F(ClusterTest, ArrowsOfTheClusterFollowCollapseExpandAndMove)
{
    Cluster* cluster = AddCluster(wxRect(400, 100, 300, 300));
    Shape* inside = AddShape(wxPoint(550, 250));
    cluster->AddShape(inside);
    Shape* source = AddShape(wxPoint(100, 250));
    Arrow* toCluster = Connect(source, cluster);
    Shape* far = AddShape(wxPoint(100, 700));
    Arrow* toMember = Connect(far, inside);

    ASSERT_EQ(toCluster->m_headPt.x, 400) << "the head ends on the cluster's left edge";
    const wxPoint memberHead = toMember->m_headPt;

    // 300 x 300 at (400, 100) collapses to (500, 200, 100, 100). The head coming from the left
    // therefore moves to x = 500.
    cluster->Collapse();
    EXPECT_EQ(toCluster->m_headPt.x, 500);
    // The collapsed cluster is (500, 200, 100, 100): the member's arrow comes in through its bottom edge.
    EXPECT_EQ(toMember->m_headPt.y, 299) << "an arrow of a hidden member ends on the collapsed outline";
    EXPECT_GE(toMember->m_headPt.x, 500);
    EXPECT_LE(toMember->m_headPt.x, 599);
    // On screen the head moved, but the arrow's end is still the member.
    EXPECT_EQ(toMember->m_to, inside);
    cluster->Expand();
    EXPECT_EQ(toCluster->m_headPt.x, 400);
    EXPECT_EQ(toMember->m_headPt, memberHead);

    // MoveBy shifts the members with the cluster. The member's (460, 183) becomes (510, 193).
    cluster->MoveBy(wxPoint(50, 10));
    EXPECT_EQ(cluster->m_rect, wxRect(450, 110, 300, 300));
    EXPECT_EQ(inside->m_rect, wxRect(510, 193, 180, 135));
    EXPECT_EQ(toCluster->m_headPt.x, 450);
    EXPECT_NE(toMember->m_headPt, memberHead) << "a moved member re-routes its own arrows";
    // The cluster lists only arrows joined to itself. The member's arrow stays with the member.
    EXPECT_EQ(cluster->m_arrows, std::vector<Arrow*>{toCluster});
}

// An arrow to a member of a collapsed cluster ends on the cluster's outline, on screen; it still joins the
// member, in the model and in the file, and goes back to the member when the cluster is expanded.
class CollapsedMemberArrowTest : public ClusterTest
{
protected:
    // Arrow from a free shape at the right to a member at the left. The member lies outside the
    // collapsed outline's x range (200 to 500), so the horizontal arrow at y = 250 must stop at
    // the collapsed right edge.
    void SetUp() override
    {
        ClusterTest::SetUp();
        m_cluster = AddCluster(wxRect(100, 100, 500, 300)); // collapsed: (200, 200, 300, 100)
        m_cluster->m_fillColor = wxColour(240, 220, 120);
        m_member = AddShape(wxPoint(0, 0));
        m_member->SetRect(110, 230, 60, 40); // centre (140, 250), left of the collapsed outline
        m_cluster->AddShape(m_member);
        m_free = AddShape(wxPoint(0, 0));
        m_free->SetRect(650, 230, 60, 40); // centre (680, 250)
        m_arrow = Connect(m_free, m_member);
        // A solid fill gives flat colours, so single pixels can be compared with the fill colour.
        m_canvas->m_solidColor = true;
    }

    // The canvas's order: clusters (with their members), free shapes, then arrows.
    wxImage Paint() const
    {
        return PaintToImage(wxSize(800, 500),
                            [&](wxDC& dc, wxGraphicsContext* gc)
                            {
                                for (Cluster* cluster : m_canvas->m_clusters)
                                    cluster->Draw(dc, gc);
                                for (Shape* shape : m_canvas->m_shapes)
                                    shape->Draw(dc, gc);
                                for (Arrow* arrow : m_canvas->m_arrows)
                                    arrow->Draw(dc, gc);
                            });
    }

    // Loose threshold for the arrow's dark line, which is antialiased.
    static bool IsDark(const wxColour& c) { return c.Red() < 90 && c.Green() < 90 && c.Blue() < 90; }

    Cluster* m_cluster = nullptr;
    Shape* m_member = nullptr;
    Shape* m_free = nullptr;
    Arrow* m_arrow = nullptr;
};

// Expanded, the head sits at the member's right edge, 110 + 60 = 170, with one pixel of slack.
// Collapsed, it sits at the outline's right edge, 200 + 300 = 500.
TEST_F(CollapsedMemberArrowTest, IsDrawnToTheCollapsedOutlineAndBackToTheMember)
{
    ASSERT_EQ(m_arrow->m_headPt.y, 250);
    ASSERT_LE(m_arrow->m_headPt.x, 171);
    wxImage image = Paint();
    // x = 185 lies between the member and the collapsed outline, so the arrow passes there only
    // while the cluster is expanded.
    EXPECT_TRUE(IsDark(Pixel(image, 185, 250))) << "expanded: the arrow runs on to the member";

    m_cluster->Collapse();
    EXPECT_EQ(m_arrow->m_to, m_member);
    EXPECT_FALSE(m_arrow->m_isHidden);
    EXPECT_EQ(m_arrow->m_headPt.y, 250);
    EXPECT_GE(m_arrow->m_headPt.x, 499);
    EXPECT_LE(m_arrow->m_headPt.x, 500);
    image = Paint();
    // Short of the outline the arrow is drawn; inside the collapsed cluster and in the empty space where the
    // member was, nothing of it.
    EXPECT_TRUE(IsDark(Pixel(image, 575, 250)));
    // The arrow must not be painted over the collapsed body. Its fill shows through there, within
    // a tolerance of 10.
    EXPECT_TRUE(Near(Pixel(image, 350, 250), m_cluster->m_fillColor, 10))
        << Pixel(image, 350, 250).GetAsString();
    // The member is hidden and the arrow stops at the outline, so only the white background
    // remains.
    EXPECT_TRUE(Near(Pixel(image, 185, 250), *wxWHITE)) << Pixel(image, 185, 250).GetAsString();

    // Moved while collapsed, the arrow follows the outline.
    m_cluster->MoveBy(wxPoint(0, 20));
    EXPECT_GE(m_arrow->m_headPt.x, 499);
    EXPECT_LE(m_arrow->m_headPt.x, 500);

    // Moving back first restores the starting geometry, so the expanded head matches the first
    // checks.
    m_cluster->MoveBy(wxPoint(0, -20));
    m_cluster->Expand();
    EXPECT_EQ(m_arrow->m_headPt.y, 250);
    EXPECT_LE(m_arrow->m_headPt.x, 171);
    image = Paint();
    EXPECT_TRUE(IsDark(Pixel(image, 185, 250)));
}

// Saving a collapsed cluster keeps the member as the arrow's end. Loading it gives the head on the
// collapsed outline again.
TEST_F(CollapsedMemberArrowTest, TheFileKeepsTheMemberAsTheEnd)
{
    m_cluster->Collapse();
    const wxString path = testing_support::MakeTempDir("collapsed") + "/model.vlm";
    ASSERT_TRUE(m_canvas->SaveModel(path));

    wxXmlDocument document;
    ASSERT_TRUE(document.Load(path));
    const wxXmlNode* stored = nullptr;
    for (const wxXmlNode* node = document.GetRoot()->GetChildren(); node; node = node->GetNext())
        if (node->GetAttribute("ObjName") == "ARROW")
            stored = node;
    ASSERT_NE(stored, nullptr);
    // The stored head is the member's centre (140, 250), not the point on the collapsed outline
    // drawn on screen.
    EXPECT_EQ(stored->GetAttribute("headX"), "140");
    EXPECT_EQ(stored->GetAttribute("headY"), "250");

    // A second canvas on the same frame. It is deleted here before the frame, so TearDown does not
    // reach it through the frame.
    VelunarCanvas* loaded = new VelunarCanvas(m_frame);
    loaded->ApplyPreferences();
    ASSERT_TRUE(loaded->LoadModel(path, true));
    ASSERT_EQ(loaded->m_clusters.size(), 1u);
    ASSERT_EQ(loaded->m_arrows.size(), 1u);
    Cluster* cluster = loaded->m_clusters.front();
    Arrow* arrow = loaded->m_arrows.front();
    // The collapsed state is read back, so the arrow is routed to the outline again after loading.
    ASSERT_FALSE(cluster->m_isExpanded);
    ASSERT_EQ(cluster->m_shapes.size(), 1u);
    // After loading, the arrow joins the member object the loaded cluster owns.
    EXPECT_EQ(arrow->m_to, cluster->m_shapes.front());
    EXPECT_EQ(arrow->m_headPt.y, 250);
    EXPECT_GE(arrow->m_headPt.x, 499);
    EXPECT_LE(arrow->m_headPt.x, 500);

    cluster->Expand();
    EXPECT_LE(arrow->m_headPt.x, 171);
    delete loaded;
}

// An ellipse cluster is hit only inside its ellipse. A rectangle cluster is hit anywhere in its
// rect.
TEST_F(ClusterTest, EllipseClusterIsHitInsideItsOutlineOnly)
{
    Cluster* ellipse = AddCluster(wxRect(0, 0, 300, 200), CLUSTER_ELLIPSE);
    Cluster* box = AddCluster(wxRect(400, 0, 300, 200), CLUSTER_RECTANGLE);

    // The ellipse has centre (150, 100) and radii 150 and 100. (3, 3) gives (147/150)^2 +
    // (97/100)^2, about 0.96 + 0.94, which is above 1, so it misses.
    EXPECT_FALSE(ellipse->HitTest(wxPoint(3, 3))) << "inside the rectangle, outside the ellipse";
    EXPECT_FALSE(ellipse->HitTest(wxPoint(296, 196)));
    EXPECT_TRUE(ellipse->HitTest(wxPoint(150, 100)));
    EXPECT_TRUE(ellipse->HitTest(wxPoint(150, 1)));
    EXPECT_TRUE(ellipse->HitTest(wxPoint(2, 100)));
    // y = 200 is one past the last row of a 200-high rect starting at 0, so it misses.
    EXPECT_FALSE(ellipse->HitTest(wxPoint(150, 200)));
    EXPECT_TRUE(box->HitTest(wxPoint(403, 3)));

    // A collapsed 0 x 0 ellipse answers without trouble.
    Cluster* tiny = AddCluster(wxRect(800, 0, 150, 150), CLUSTER_ELLIPSE);
    // 150 x 150 collapses to 0 x 0 at (875, 75). A zero-size ellipse is not hit even at its own
    // centre.
    tiny->Collapse();
    EXPECT_FALSE(tiny->HitTest(wxPoint(875, 75)));
}

// FindMemberAt returns the visible member under the point first, then the cluster itself if the
// point is inside it, else null.
TEST_F(ClusterTest, FindMemberAt)
{
    Cluster* cluster = AddCluster(wxRect(0, 0, 700, 500));
    Shape* shape = AddShape(wxPoint(350, 250)); // (260, 183, 180, 135)
    Line* line = new Line(wxPoint(100, 450), wxPoint(600, 450), m_canvas);
    m_canvas->m_shapes.push_back(line);
    cluster->AddShape(shape);
    cluster->AddShape(line);

    EXPECT_EQ(cluster->FindMemberAt(wxPoint(350, 250)), shape);
    // Two pixels off the line at y = 450 still hits the line.
    EXPECT_EQ(cluster->FindMemberAt(wxPoint(350, 452)), line);
    EXPECT_EQ(cluster->FindMemberAt(wxPoint(50, 50)), cluster);
    EXPECT_EQ(cluster->FindMemberAt(wxPoint(800, 50)), nullptr);

    cluster->Collapse(); // (100, 100, 500, 300)
    EXPECT_EQ(cluster->FindMemberAt(wxPoint(350, 250)), cluster) << "hidden members are not hit";
    // y = 396 is inside the collapsed rect (which ends at y 399). The hidden line at y = 450 is
    // not considered.
    EXPECT_EQ(cluster->FindMemberAt(wxPoint(350, 396)), cluster);
    EXPECT_EQ(cluster->FindMemberAt(wxPoint(50, 50)), nullptr);

    // An invisible cluster returns null even where it would hit.
    cluster->m_isVisible = false;
    EXPECT_EQ(cluster->FindMemberAt(wxPoint(350, 250)), nullptr);
}

// How a deleted cluster is reached: through the canvas (marked first) or directly.
class ClusterDeletionTest : public ClusterTest, public ::testing::WithParamInterface<bool>
{
};

// Deleting a cluster deletes its members with it. It also deletes every arrow joined to the
// cluster or to any member, and unlinks those arrows from free shapes at their other end. Only
// arrows between free shapes survive.
TEST_P(ClusterDeletionTest, DeletingAClusterTakesTheArrowsOfItsMembers)
{
    const bool markedFirst = GetParam();
    Cluster* cluster = AddCluster(wxRect(0, 0, 800, 400));
    Shape* m1 = AddShape(wxPoint(150, 200));
    Shape* m2 = AddShape(wxPoint(400, 200));
    Shape* m3 = AddShape(wxPoint(650, 200));
    for (Shape* s : {m1, m2, m3})
        cluster->AddShape(s);
    Shape* free1 = AddShape(wxPoint(150, 700));
    Shape* free2 = AddShape(wxPoint(650, 700));

    Connect(m1, m2);                          // member to member
    Connect(m2, m1);                          // and back, so the second member to die still holds one
    Connect(m3, cluster);                     // member to its own cluster
    Connect(cluster, m1);                     // cluster to member
    Arrow* memberToFree = Connect(m2, free1); // member to a free shape
    Arrow* clusterToFree = Connect(cluster, free2);
    Arrow* unrelated = Connect(free1, free2);
    ASSERT_EQ(m_canvas->m_arrows.size(), 7u);
    (void)memberToFree;
    (void)clusterToFree;

    // Taken out of the canvas list so the canvas does not delete it a second time in TearDown.
    m_canvas->m_clusters.clear();
    if (markedFirst)
        cluster->m_isDeleted = true;
    delete cluster;

    EXPECT_EQ(m_canvas->m_arrows, std::vector<Arrow*>{unrelated});
    EXPECT_EQ(free1->m_arrows, std::vector<Arrow*>{unrelated});
    EXPECT_EQ(free2->m_arrows, std::vector<Arrow*>{unrelated});
    // Members are deleted, not released, so only the two free shapes stay on the canvas.
    EXPECT_EQ(m_canvas->m_shapes, (std::vector<Shape*>{free1, free2}));
}

// Runs the deletion test both with m_isDeleted set first and without it.
INSTANTIATE_TEST_SUITE_P(Marking, ClusterDeletionTest, ::testing::Bool());

// DeleteShapes deletes one named member, or every member when given null. Each deleted member
// takes its arrows and its entry in the canvas selection with it.
TEST_F(ClusterTest, DeleteShapesOneOrAll)
{
    Cluster* cluster = AddCluster(wxRect(0, 0, 800, 400));
    Shape* m1 = AddShape(wxPoint(150, 200));
    Shape* m2 = AddShape(wxPoint(400, 200));
    Shape* m3 = AddShape(wxPoint(650, 200));
    for (Shape* s : {m1, m2, m3})
        cluster->AddShape(s);
    Shape* outsider = AddShape(wxPoint(400, 700));
    Arrow* m1m2 = Connect(m1, m2);
    Arrow* m1c = Connect(m1, cluster);
    Arrow* m3c = Connect(cluster, m3);
    Arrow* m2o = Connect(m2, outsider);

    // Two members are selected, to check that a deleted member is dropped from the selection.
    m_canvas->m_selection = {m1, m3};

    cluster->DeleteShapes(outsider); // not a member: nothing
    EXPECT_EQ(cluster->m_shapes.size(), 3u);

    // m1's arrows m1m2 and m1c go. They are also unlinked from m2 and from the cluster, which
    // leaves m3c and m2o.
    cluster->DeleteShapes(m1);
    EXPECT_EQ(cluster->m_shapes, (std::vector<Shape*>{m2, m3}));
    EXPECT_FALSE(Contains(m2->m_arrows, m1m2));
    EXPECT_FALSE(Contains(cluster->m_arrows, m1c));
    EXPECT_EQ(m_canvas->m_arrows, (std::vector<Arrow*>{m3c, m2o}));
    EXPECT_EQ(m_canvas->m_selection, std::vector<Shape*>{m3}) << "the canvas forgets a deleted member";

    // Deleting all members also empties the cluster's own arrows; m3c goes even though it joins
    // the cluster. m2o goes with m2 and is unlinked from the outsider.
    cluster->DeleteShapes(nullptr);
    EXPECT_TRUE(cluster->m_shapes.empty());
    EXPECT_TRUE(cluster->m_arrows.empty());
    EXPECT_TRUE(outsider->m_arrows.empty());
    EXPECT_TRUE(m_canvas->m_arrows.empty());
    EXPECT_EQ(m_canvas->m_shapes, std::vector<Shape*>{outsider});
    EXPECT_TRUE(m_canvas->m_selection.empty());
}

// Clone copies the cluster and each member as new objects owned by the copy. No arrow is copied.
TEST_F(ClusterTest, CloneIsDeepAndCarriesNoArrows)
{
    Cluster* cluster = AddCluster(wxRect(0, 0, 800, 400), CLUSTER_ELLIPSE);
    cluster->m_text = "Group";
    Shape* m1 = AddShape(wxPoint(200, 200));
    Line* line = new Line(wxPoint(400, 100), wxPoint(600, 300), m_canvas);
    m_canvas->m_shapes.push_back(line);
    cluster->AddShape(m1);
    cluster->AddShape(line);
    Shape* outsider = AddShape(wxPoint(400, 700));
    Connect(m1, line);
    Connect(outsider, cluster);
    Connect(m1, outsider);
    // Collapsed before cloning, so the copy has to carry the collapsed state and the hidden
    // members.
    cluster->Collapse();

    // The copy is not listed on the canvas, so the unique_ptr is its only owner.
    std::unique_ptr<Cluster> copy(static_cast<Cluster*>(cluster->Clone()));
    EXPECT_EQ(copy->m_objName, "CLUSTER");
    EXPECT_EQ(copy->m_rect, cluster->m_rect);
    EXPECT_EQ(copy->m_text, "Group");
    EXPECT_EQ(copy->m_style, CLUSTER_ELLIPSE);
    EXPECT_FALSE(copy->m_isExpanded);
    EXPECT_TRUE(copy->m_arrows.empty());
    ASSERT_EQ(copy->m_shapes.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        Shape* member = copy->m_shapes[i];
        EXPECT_NE(member, cluster->m_shapes[i]);
        EXPECT_EQ(member->m_objName, cluster->m_shapes[i]->m_objName);
        EXPECT_EQ(member->m_parentCluster, copy.get());
        EXPECT_TRUE(member->m_isClustered);
        EXPECT_FALSE(member->m_isVisible);
        EXPECT_TRUE(member->m_arrows.empty());
    }
    // The Line member is copied as a Line with its own end point, not as a plain Shape.
    EXPECT_EQ(static_cast<Line*>(copy->m_shapes[1])->m_end, wxPoint(600, 300));

    copy->MoveBy(wxPoint(10, 10));
    // m1 started at (110, 133) and stays there. Moving the copy moves only the copy's members.
    EXPECT_EQ(m1->m_rect, wxRect(110, 133, 180, 135)) << "the original's members stay";

    // Destroying the copy touches neither the original's members nor any arrow.
    copy.reset();
    EXPECT_EQ(cluster->m_shapes.size(), 2u);
    EXPECT_EQ(m_canvas->m_arrows.size(), 3u);
    EXPECT_EQ(m1->m_arrows.size(), 2u);
    EXPECT_EQ(cluster->m_arrows.size(), 1u);
}

TEST_F(ClusterTest, TitleRectangleAtTheTopOrCentred)
{
    Cluster* cluster = AddCluster(wxRect(100, 100, 300, 250));
    cluster->m_text = "Some title";
    const wxSize size = cluster->MeasureText("Some title", cluster->m_fontSize);
    cluster->CalcTextRect();
    // Expanded, the title sits at the top: inset 5 on the left, half a text height down from the
    // top edge, and 5 taller than the text. For (100, 100, 300, 250) this gives (105, 100 + h/2,
    // 295, h + 5).
    EXPECT_EQ(cluster->GetTextRect(), wxRect(105, 100 + size.y / 2, 295, size.y + 5));
    cluster->Collapse();
    cluster->CalcTextRect();
    // Collapsed to (200, 200, 100, 50), the title is centred vertically on y = 225. It keeps the 5
    // inset, so the width is 95.
    EXPECT_EQ(cluster->GetTextRect(), wxRect(205, 200 + 25 - size.y / 2, 95, size.y + 5));
}

// Drawing fixture with a solid fill, and members filled green so member pixels can be told apart
// from the cluster fill.
class ClusterDrawingTest : public ClusterTest
{
protected:
    void SetUp() override
    {
        ClusterTest::SetUp();
        m_canvas->m_solidColor = true;
        m_canvas->m_shapeFillColor = m_memberFill;
    }

    // A titled cluster of 360 x 260 at (20, 20), inside the 400 x 300 image. Collapsed, it becomes
    // (120, 120, 160, 60).
    Cluster* MakeTitled(int style)
    {
        Cluster* cluster = AddCluster(wxRect(20, 20, 360, 260), style);
        cluster->m_fillColor = m_fill;
        cluster->m_textColor = *wxBLUE;
        cluster->m_text = "Title";
        return cluster;
    }

    // Matches the blue title text, allowing for antialiasing.
    static bool IsBlue(const wxColour& c) { return c.Blue() > 150 && c.Red() < 120 && c.Green() < 120; }

    wxImage DrawScreen(Cluster* cluster)
    {
        return PaintToImage(wxSize(400, 300),
                            [&](wxDC& dc, wxGraphicsContext* gc) { cluster->Draw(dc, gc); });
    }

    const wxColour m_fill{240, 220, 120};
    const wxColour m_memberFill{0, 200, 0};
};

TEST_F(ClusterDrawingTest, MembersAndTitleOnScreen)
{
    Cluster* cluster = MakeTitled(CLUSTER_RECTANGLE);
    Shape* member = AddShape(wxPoint(200, 200)); // (110, 133, 180, 135)
    cluster->AddShape(member);

    wxImage image = DrawScreen(cluster);
    EXPECT_TRUE(Near(Pixel(image, 40, 250), m_fill));
    EXPECT_TRUE(Near(Pixel(image, 20, 150), *wxBLACK, 40)) << "black outline with a solid fill";
    EXPECT_TRUE(Near(Pixel(image, 200, 260), m_memberFill)) << "members are drawn";
    EXPECT_TRUE(Near(Pixel(image, 10, 10), *wxWHITE));
    const wxSize size = cluster->MeasureText("Title", cluster->m_fontSize);
    wxRect title = FindPixels(image, IsBlue);
    ASSERT_FALSE(title.IsEmpty());
    // The expected title centre is the middle of the text rect: x = 20 + 5 + 355/2, about 202.5.
    EXPECT_NEAR(title.x + title.width / 2.0, 20 + 5 + 355 / 2.0, 4);
    EXPECT_NEAR(title.y + title.height / 2.0, 20 + size.y / 2 + (size.y + 5) / 2.0, 5) << "title at the top";

    cluster->Collapse(); // (120, 120, 160, 60)
    image = DrawScreen(cluster);
    EXPECT_FALSE(Near(Pixel(image, 200, 260), m_memberFill, 40)) << "hidden members are not drawn";
    EXPECT_TRUE(Near(Pixel(image, 40, 250), *wxWHITE));
    title = FindPixels(image, IsBlue);
    ASSERT_FALSE(title.IsEmpty());
    // The collapsed rect (120, 120, 160, 60) has its middle at y = 150.
    EXPECT_NEAR(title.y + title.height / 2.0, 150, 5) << "title centred";
    EXPECT_NEAR(title.x + title.width / 2.0, 125 + 155 / 2.0, 4);

    cluster->Expand();
    cluster->SetSelected(true);
    image = DrawScreen(cluster);
    // With Expand and SetSelected, the outline at x = 20 turns red.
    EXPECT_TRUE(Near(Pixel(image, 20, 150), *wxRED, 40)) << "selected: red outline";

    cluster->m_isVisible = false;
    image = DrawScreen(cluster);
    EXPECT_TRUE(Near(Pixel(image, 40, 250), *wxWHITE)) << "an invisible cluster draws nothing";
    EXPECT_TRUE(Near(Pixel(image, 200, 260), *wxWHITE));
}

// Each style is drawn and checked at the centre, on the left edge and near the top-left corner.
// The plain numbers 0, 1 and 5 are expected to fill right up to the edge with no outline.
// Rectangle gets a black outline and a filled corner. Rounded rect and ellipse leave (23, 23)
// outside their shape.
TEST_F(ClusterDrawingTest, OutlineFollowsTheStyle)
{
    struct Case
    {
        int style;
        bool outline;
        bool cornerFilled;
    };
    const Case cases[] = {
        {0, false, true},
        {1, false, true},
        {5, false, true},
        {CLUSTER_RECTANGLE, true, true},
        {CLUSTER_ROUNDEDRECT, true, false},
        {CLUSTER_ELLIPSE, true, false},
    };
    for (const Case& c : cases)
    {
        Cluster* cluster = MakeTitled(c.style);
        const wxImage image = DrawScreen(cluster);
        EXPECT_TRUE(Near(Pixel(image, 200, 150), m_fill)) << "style " << c.style;
        EXPECT_EQ(Near(Pixel(image, 20, 150), *wxBLACK, 40), c.outline) << "style " << c.style;
        if (!c.outline)
        {
            EXPECT_TRUE(Near(Pixel(image, 20, 150), m_fill))
                << "style " << c.style << ": fill up to the edge";
        }
        EXPECT_EQ(Near(Pixel(image, 23, 23), m_fill), c.cornerFilled) << "style " << c.style;
        EXPECT_FALSE(FindPixels(image, IsBlue).IsEmpty()) << "style " << c.style << ": title drawn";
    }
}

TEST_F(ClusterDrawingTest, GradientFillRunsFromLightToDark)
{
    m_canvas->m_solidColor = false;
    Cluster* cluster = MakeTitled(CLUSTER_RECTANGLE);
    cluster->m_text.clear();
    const wxImage image = DrawScreen(cluster);
    const wxColour topLeft = Pixel(image, 30, 30);
    const wxColour bottomRight = Pixel(image, 370, 270);
    // Summed over RGB, the top-left is more than 100 brighter than the bottom-right.
    EXPECT_GT(topLeft.Red() + topLeft.Green() + topLeft.Blue(),
              bottomRight.Red() + bottomRight.Green() + bottomRight.Blue() + 100);
    EXPECT_FALSE(Near(Pixel(image, 20, 150), *wxBLACK, 40)) << "the outline takes the darker fill, not black";

    // Without a canvas the gradient is used as well, and nothing fails.
    Cluster alone(wxPoint(200, 150), CLUSTER_ELLIPSE, nullptr);
    alone.Init();
    alone.m_text = "Alone";
    const wxImage aloneImage =
        PaintToImage(wxSize(400, 300), [&](wxDC& dc, wxGraphicsContext* gc) { alone.Draw(dc, gc); });
    EXPECT_FALSE(Near(Pixel(aloneImage, 200, 180), *wxWHITE, 10));
}

// Unset colours, a zero or huge font size, and repeated collapses down to 0 x 0 must all draw
// without failing. Drawing must also leave the stored font size as it was.
TEST_F(ClusterDrawingTest, UnsetColoursAndOddFontSizesDrawSafely)
{
    Cluster* cluster = MakeTitled(CLUSTER_ROUNDEDRECT);
    cluster->m_fillColor = wxColour();
    cluster->m_textColor = wxColour();
    cluster->m_fontSize = 0;
    for (bool solid : {true, false})
    {
        m_canvas->m_solidColor = solid;
        const wxImage image = DrawScreen(cluster);
        // An unset fill colour leaves the body unpainted, in both solid and gradient mode.
        EXPECT_TRUE(Near(Pixel(image, 200, 200), *wxWHITE)) << "no fill";
        EXPECT_EQ(cluster->m_fontSize, 0) << "the stored size is kept";
        const wxImage printed =
            PaintToImage(wxSize(400, 300), [&](wxDC& dc, wxGraphicsContext*) { cluster->DrawPlain(dc); });
        EXPECT_TRUE(Near(Pixel(printed, 200, 200), *wxWHITE));
    }
    // A very large font size, drawn only to check that drawing completes.
    cluster->m_fontSize = 100000;
    DrawScreen(cluster);
    cluster->Collapse();
    cluster->Collapse();
    // 150 x 150 collapses to 0 x 0, so a rounded rect and its title are drawn with no area.
    Cluster* tiny = AddCluster(wxRect(50, 50, 150, 150), CLUSTER_ROUNDEDRECT);
    tiny->m_text = "tiny";
    tiny->Collapse();
    DrawScreen(tiny);
    PaintToImage(wxSize(400, 300), [&](wxDC& dc, wxGraphicsContext*) { tiny->DrawPlain(dc); });
}

// DrawPlain prints a solid fill and a black outline even when the canvas uses gradients and the
// cluster is selected. It still draws the members and the title.
TEST_F(ClusterDrawingTest, PrintedPlainWithMembersAndTitle)
{
    Cluster* cluster = MakeTitled(CLUSTER_RECTANGLE);
    Shape* member = AddShape(wxPoint(200, 200));
    cluster->AddShape(member);
    cluster->SetSelected(true);
    m_canvas->m_solidColor = false;

    wxImage image =
        PaintToImage(wxSize(400, 300), [&](wxDC& dc, wxGraphicsContext*) { cluster->DrawPlain(dc); });
    EXPECT_TRUE(Near(Pixel(image, 40, 250), m_fill)) << "solid fill in print";
    EXPECT_TRUE(Near(Pixel(image, 20, 150), *wxBLACK, 40)) << "black outline, not red";
    EXPECT_TRUE(Near(Pixel(image, 200, 260), m_memberFill)) << "members printed";
    EXPECT_FALSE(FindPixels(image, IsBlue).IsEmpty()) << "title printed";

    cluster->Collapse();
    image = PaintToImage(wxSize(400, 300), [&](wxDC& dc, wxGraphicsContext*) { cluster->DrawPlain(dc); });
    EXPECT_TRUE(Near(Pixel(image, 200, 260), *wxWHITE)) << "hidden members are not printed";

    Cluster alone(wxPoint(200, 150), CLUSTER_RECTANGLE, nullptr);
    alone.Init();
    image = PaintToImage(wxSize(400, 300), [&](wxDC& dc, wxGraphicsContext*) { alone.DrawPlain(dc); });
    // With no canvas, DrawPlain leaves the image blank.
    EXPECT_TRUE(Near(Pixel(image, 200, 150), *wxWHITE)) << "nothing is printed without a canvas";
}

} // namespace
