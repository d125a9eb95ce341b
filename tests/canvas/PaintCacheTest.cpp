// Painting with the brushes, pens and text measurements kept between paints gives the very same picture as
// building all of them afresh: whole canvases are painted both ways and compared pixel for pixel, cold and
// warm, at several zooms and scroll positions, and after the model changes.
#include "shapes/Arrow.h"
#include "shapes/Circle.h"
#include "shapes/Cluster.h"
#include "shapes/ElementPaint.h"
#include "shapes/Hex.h"
#include "shapes/Line.h"
#include "shapes/Shape.h"
#include "shapes/Title.h"
#include "canvas/VelunarCanvas.h"

#include "support/ModelFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/graphics.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace
{

constexpr int kWidth = 900;
constexpr int kHeight = 700;

// The element drawn by itself onto white in a bitmap of the size.
wxImage DrawnAlone(Shape& shape, const wxSize& size)
{
    wxBitmap bitmap(size, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        shape.Draw(dc, gc.get());
        dc.SelectObject(wxNullBitmap);
    }
    return bitmap.ConvertToImage();
}

class PaintCache : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "paint", wxPoint(0, 0), wxSize(1000, 800));
        m_canvas = new VelunarCanvas(m_frame);
        m_canvas->ApplyPreferences();
        m_canvas->SetSize(0, 0, kWidth, kHeight);
        m_canvas->m_showNumbers = true;
        BuildModel();
    }
    void TearDown() override
    {
        ElementPaint::SetCachesEnabled(true);
        delete m_frame;
    }

    Shape* Add(Shape* shape, const wxString& text, int number)
    {
        shape->m_text = text;
        shape->m_number = number;
        m_canvas->m_shapes.push_back(shape);
        return shape;
    }

    // Every kind, texts that wrap, texts with empty lines and explicit breaks, numbers of one and more
    // digits, links and notes, selected elements, a text size different from the number size, arrows of
    // every style with labels, and clusters of every style.
    void BuildModel()
    {
        const wxString texts[] = {"Idea 1\nsecond line",
                                  "a longer text that has to wrap over several lines of the element",
                                  "first\n\nthird after an empty line",
                                  "\nstarts with a break",
                                  "ends with a break\n",
                                  "x",
                                  "unbreakablewordwiderthantheelementitself"};
        std::vector<Shape*> made;
        for (int i = 0; i < 28; ++i)
        {
            const wxPoint centre(130 + (i % 7) * 230, 120 + (i / 7) * 220);
            Shape* shape = model_fixtures::MakeShapeOfKind(i, centre, m_canvas);
            Add(shape, texts[i % 7], i * 7 + 1);
            if (i % 6 == 1)
                shape->m_url = "https://example.org";
            if (i % 4 == 2)
                shape->m_note = "a note";
            if (i % 9 == 4)
                shape->m_isSelected = true;
            if (i % 8 == 5)
                shape->m_fontSize = 15; // drawn in a size other than its number's
            if (i % 10 == 7)
                shape->m_fillColor = wxColour(250, 120, 30);
            made.push_back(shape);
        }
        Add(new Title("A title\nover two lines", wxPoint(40, 900), m_canvas), "A title\nover two lines", 0);
        Title* selected = new Title("Selected title", wxPoint(400, 900), m_canvas);
        selected->m_isSelected = true;
        Add(selected, "Selected title", 0);
        Line* line = new Line(wxPoint(30, 980), wxPoint(600, 1040), m_canvas);
        Add(line, "a line", 0);
        const int styles[] = {ARROW_STRAIGHT, ARROW_STAIRS, ARROW_CURVE, ARROW_CURVE_CHORD};
        for (int i = 0; i < 8; ++i)
        {
            Arrow* arrow = new Arrow(made[i], made[i + 8], styles[i % 4]);
            arrow->m_canvas = m_canvas;
            arrow->m_text = i % 2 ? "label" : "";
            m_canvas->m_arrows.push_back(arrow);
        }
        const int clusterStyles[] = {CLUSTER_ROUNDEDRECT, CLUSTER_RECTANGLE, CLUSTER_ELLIPSE};
        for (int k = 0; k < 3; ++k)
        {
            Shape* member = made[20 + k * 2];
            Cluster* cluster = new Cluster(member->GetCenter(), clusterStyles[k], m_canvas);
            cluster->Init();
            cluster->m_text = wxString::Format("Cluster %d", k);
            cluster->AddShape(member);
            cluster->m_rect = wxRect(member->m_rect).Inflate(15, 40);
            m_canvas->m_clusters.push_back(cluster);
        }
    }

    wxImage Paint()
    {
        wxBitmap bitmap(kWidth, kHeight, 24);
        {
            wxMemoryDC dc(bitmap);
            m_canvas->PaintTo(dc);
            dc.SelectObject(wxNullBitmap);
        }
        return bitmap.ConvertToImage();
    }

    // The picture with nothing kept, then with the caches cold (a copy of every element has empty caches) and
    // warm.
    void ExpectSameBothWays(const char* what)
    {
        ElementPaint::SetCachesEnabled(false);
        const wxImage reference = Paint();
        ElementPaint::SetCachesEnabled(true);
        const wxImage first = Paint();
        const wxImage second = Paint();
        ExpectSame(reference, first, what, "first cached paint");
        ExpectSame(reference, second, what, "warm paint");
    }

    static void ExpectSame(const wxImage& expected, const wxImage& actual, const char* what,
                           const char* which)
    {
        ASSERT_EQ(expected.GetSize(), actual.GetSize());
        const unsigned char* a = expected.GetData();
        const unsigned char* b = actual.GetData();
        const int pixels = expected.GetWidth() * expected.GetHeight();
        int differing = 0, firstAt = -1;
        for (int i = 0; i < pixels; ++i)
            if (a[3 * i] != b[3 * i] || a[3 * i + 1] != b[3 * i + 1] || a[3 * i + 2] != b[3 * i + 2])
            {
                if (firstAt < 0)
                    firstAt = i;
                ++differing;
            }
        EXPECT_EQ(differing, 0) << what << ", " << which << ": first at " << firstAt % expected.GetWidth()
                                << "," << firstAt / expected.GetWidth();
    }

    wxFrame* m_frame = nullptr;
    VelunarCanvas* m_canvas = nullptr;
};

TEST_F(PaintCache, SamePictureAtEveryZoomAndScroll)
{
    // The whole model is painted: the frame is smaller than the model only at the larger zooms.
    const struct
    {
        double zoom;
        int scrollX, scrollY;
    } views[] = {{1.0, 0, 0},    {1.0, 7, 3}, {0.5, 0, 0},   {0.3, 1, 2}, {0.0464, 0, 0},
                 {0.1447, 0, 0}, {1.7, 5, 9}, {2.5, 21, 13}, {0.83, 2, 0}};
    for (const auto& view : views)
    {
        m_canvas->SetZoom(view.zoom);
        m_canvas->Scroll(view.scrollX, view.scrollY);
        const std::string what = "zoom " + std::to_string(view.zoom) + " scroll " +
                                 std::to_string(view.scrollX) + "," + std::to_string(view.scrollY);
        ExpectSameBothWays(what.c_str());
    }
}

TEST_F(PaintCache, SamePictureAfterTheModelChanges)
{
    m_canvas->SetZoom(0.7);
    ExpectSameBothWays("before the changes");
    // Each change touches something a kept brush, pen or layout depends on.
    Shape* first = m_canvas->m_shapes[0];
    first->MoveBy(wxPoint(13, -7));
    m_canvas->m_shapes[2]->MoveBy(wxPoint(-31, 17));
    m_canvas->m_shapes[3]->m_fillColor = wxColour(10, 200, 90);
    m_canvas->m_shapes[4]->m_isSelected = !m_canvas->m_shapes[4]->m_isSelected;
    m_canvas->m_shapes[5]->m_text = "a new text\nof two lines";
    m_canvas->m_shapes[6]->m_number = 12345;
    m_canvas->m_shapes[7]->m_fontSize = 21;
    m_canvas->m_shapes[8]->m_textColor = *wxRED;
    m_canvas->m_shapes[9]->SetRect(m_canvas->m_shapes[9]->m_rect.x, m_canvas->m_shapes[9]->m_rect.y, 90, 250);
    m_canvas->m_shapes[10]->m_numberFontSize = 26; // the same number in another font
    m_canvas->m_clusters[0]->m_fillColor = wxColour(200, 30, 160);
    m_canvas->m_clusters[1]->m_isSelected = true;
    m_canvas->m_clusters[2]->m_rect.Inflate(23, 11);
    Line* line = static_cast<Line*>(m_canvas->m_shapes[30]);
    line->m_text = "another line text";
    line->m_start = wxPoint(120, 500); // in view, at another angle
    line->m_end = wxPoint(700, 380);
    ElementPaint::SetCachesEnabled(true);
    const wxImage warm = Paint(); // the kept state of before the changes is looked at here
    ElementPaint::SetCachesEnabled(false);
    const wxImage reference = Paint();
    ElementPaint::SetCachesEnabled(true);
    ExpectSame(reference, warm, "after the changes", "paint with the caches of before");

    m_canvas->m_solidColor = true;
    ExpectSameBothWays("solid fill");
    m_canvas->m_solidColor = false;
    m_canvas->SetShowIcons(false);
    m_canvas->m_showNumbers = false;
    ExpectSameBothWays("no icons, no numbers");
}

TEST_F(PaintCache, SamePictureOnAPartOfTheWindowAndOnAnotherDc)
{
    // A repaint of a part of the window meets the kept state made by a whole paint, and a second canvas of
    // another size paints the same elements' caches on another DC.
    m_canvas->SetZoom(1.0);
    Paint();
    for (bool cached : {false, true})
    {
        ElementPaint::SetCachesEnabled(cached);
        wxBitmap bitmap(kWidth, kHeight, 24);
        wxMemoryDC dc(bitmap);
        m_canvas->PaintTo(dc, wxRect(100, 50, 300, 200));
        dc.SelectObject(wxNullBitmap);
        static wxImage reference;
        if (!cached)
            reference = bitmap.ConvertToImage();
        else
            ExpectSame(reference, bitmap.ConvertToImage(), "part of the window", "cached");
    }
    ElementPaint::SetCachesEnabled(true);
    wxBitmap small(300, 200, 24);
    wxImage images[2];
    for (bool cached : {false, true})
    {
        ElementPaint::SetCachesEnabled(cached);
        wxMemoryDC dc(small);
        m_canvas->PaintTo(dc);
        dc.SelectObject(wxNullBitmap);
        images[cached] = small.ConvertToImage();
    }
    ExpectSame(images[0], images[1], "small bitmap", "cached");
}

TEST_F(PaintCache, SameTextsWhenTheContextScaleChangesUnderTheDc)
{
    // Texts drawn on a DC whose graphics context is scaled behind the DC's back: the DC's own state says
    // nothing changed, so the kept glyphs must notice the context's new scale themselves.
    Shape* shape = m_canvas->m_shapes[0];
    const double scales[] = {1.0, 1.37, 0.61, 2.2, 1.0};
    for (double scale : scales)
    {
        wxImage images[2];
        for (bool cached : {false, true})
        {
            ElementPaint::SetCachesEnabled(cached);
            wxBitmap bitmap(kWidth, kHeight, 24);
            {
                wxMemoryDC dc(bitmap);
                dc.SetBackground(*wxWHITE_BRUSH);
                dc.Clear();
                wxGraphicsContext* gc = dc.GetGraphicsContext();
                ASSERT_NE(gc, nullptr);
                gc->Scale(scale, scale);
                shape->Draw(dc, nullptr);
                dc.SelectObject(wxNullBitmap);
            }
            images[cached] = bitmap.ConvertToImage();
        }
        ExpectSame(images[0], images[1], "context scaled", std::to_string(scale).c_str());
    }
}

TEST_F(PaintCache, SameMeasurementsAtEveryWidthTextAndSize)
{
    // Two copies of each element, one measured with nothing kept and one with the kept lines and extents,
    // through widths that cross where the lines break, back and forth, with the text and size changing on
    // the way.
    Shape* fresh[] = {new Shape(wxPoint(0, 0), 0, m_canvas), new Title("t", wxPoint(0, 0), m_canvas)};
    Shape* kept[] = {new Shape(wxPoint(0, 0), 0, m_canvas), new Title("t", wxPoint(0, 0), m_canvas)};
    const wxString texts[] = {"a longer text that has to wrap over several lines of the element",
                              "Idea 5\nsecond line",
                              "first\n\nthird after an empty line",
                              "",
                              "  spaces  around  ",
                              "unbreakablewordwiderthantheelementitself"};
    const int widths[] = {300, 120, 121, 119, 40, 1, 0, -20, 75, 74, 73, 200, 199, 600, 64, 65, 66, 300, 90};
    const int sizes[] = {12, 30, 7};
    int step = 0;
    for (const wxString& text : texts)
        for (int size : sizes)
            for (int width : widths)
            {
                for (int k = 0; k < 2; ++k)
                {
                    fresh[k]->m_rect.width = kept[k]->m_rect.width = width;
                    ElementPaint::SetCachesEnabled(false);
                    const wxSize expected = fresh[k]->MeasureText(text, size);
                    ElementPaint::SetCachesEnabled(true);
                    EXPECT_EQ(expected, kept[k]->MeasureText(text, size))
                        << "kind " << k << " step " << step << " width " << width << " size " << size
                        << " text " << text.ToStdString();
                }
                ++step;
            }
    for (int k = 0; k < 2; ++k)
    {
        delete fresh[k];
        delete kept[k];
    }
}

TEST_F(PaintCache, SamePicturesWhileTitlesSettle)
{
    // A title takes the size of its text measured at its width of before, so after its text changes it
    // grows over its next paints; each of those pictures is the same with the kept measurements.
    const wxString texts[] = {"Idea 5\nsecond line", "a longer text that has to wrap over several lines",
                              "first\n\nthird after an empty line"};
    m_canvas->SetZoom(0.6);
    std::vector<wxImage> pictures[2];
    for (bool cached : {false, true})
    {
        ElementPaint::SetCachesEnabled(cached);
        std::vector<Title*> titles;
        for (int k = 0; k < 3; ++k)
        {
            titles.push_back(new Title("Title", wxPoint(60 + 400 * k, 1060), m_canvas));
            titles.back()->m_text = texts[k];
            m_canvas->m_shapes.push_back(titles.back());
        }
        for (int paint = 0; paint < 4; ++paint)
            pictures[cached].push_back(Paint());
        for (Title* title : titles)
        {
            m_canvas->m_shapes.erase(std::find(m_canvas->m_shapes.begin(), m_canvas->m_shapes.end(), title));
            delete title;
        }
    }
    EXPECT_NE(memcmp(pictures[0][0].GetData(), pictures[0][1].GetData(), std::size_t(kWidth) * kHeight * 3),
              0)
        << "the titles do not grow after their first paint";
    for (std::size_t paint = 0; paint < pictures[0].size(); ++paint)
        ExpectSame(pictures[0][paint], pictures[1][paint], "settling titles", std::to_string(paint).c_str());
}

TEST_F(PaintCache, SamePictureWithManyRepeatedTextsInSeveralFonts)
{
    // Many elements showing a few texts again and again in several sizes, weights and faces, among texts of
    // their own: measured extents and shaped lines met on one element serve the others with the same text
    // only where the font and the scale are the same too. Each element's own kept layout is emptied before
    // the cached paints, so that every element measures and shapes through what the others left; painted at
    // several zooms, and again after fonts change in the elements' properties, against a paint with nothing
    // kept.
    const wxString repeated[] = {"Idea", "a shared text that wraps over lines", "two words", "Idea\nbelow",
                                 "a shared"};
    const int sizes[] = {12, 9, 15, 12, 21};
    std::vector<Shape*> added;
    for (int i = 0; i < 60; ++i)
    {
        // Below the model of the fixture, side by side.
        const wxPoint centre(100 + (i % 10) * 190, 1180 + (i / 10) * 140);
        Shape* shape = model_fixtures::MakeShapeOfKind(i, centre, m_canvas);
        const wxString text = i % 4 == 3 ? wxString::Format("own text %d of element", i) : repeated[i % 5];
        Add(shape, text, 0);
        shape->m_fontSize = sizes[(i / 5) % 5];
        if (i % 7 == 2)
            shape->m_font = wxFont(wxFontInfo(12).Bold());
        added.push_back(shape);
    }
    const auto expectSame = [this](const std::string& what)
    {
        ElementPaint::SetCachesEnabled(true);
        m_canvas->m_paintCaches.Clear();
        const wxImage cold = Paint();
        const wxImage warm = Paint();
        ElementPaint::SetCachesEnabled(false);
        m_canvas->m_paintCaches.Clear();
        const wxImage reference = Paint();
        ElementPaint::SetCachesEnabled(true);
        ExpectSame(reference, cold, what.c_str(), "elements' own caches emptied");
        ExpectSame(reference, warm, what.c_str(), "warm paint");
    };
    // At these zooms the whole model is in view.
    const double zooms[] = {0.34, 0.25, 0.3, 0.34, 0.112, 0.2};
    for (double zoom : zooms)
    {
        m_canvas->SetZoom(zoom);
        expectSame("zoom " + std::to_string(zoom));
    }

    // The fonts change: sizes, weight and face.
    for (std::size_t k = 0; k < added.size(); k += 3)
        added[k]->m_fontSize = added[k]->m_fontSize == 12 ? 15 : 12;
    for (std::size_t k = 1; k < added.size(); k += 4)
        added[k]->m_font = wxFont(wxFontInfo(12).Bold());
    for (std::size_t k = 2; k < added.size(); k += 5)
        added[k]->m_font = wxFont(wxFontInfo(12).Family(wxFONTFAMILY_ROMAN));
    expectSame("fonts changed");
    m_canvas->SetZoom(0.27);
    expectSame("fonts changed, then the zoom");
    m_canvas->SetZoom(0.34);
    expectSame("back at the first zoom");
}

// The canvas keeps the elements' paint caches; each element's goes when the element dies, however it dies,
// so that no cache is left naming freed memory and none is found by an element made later at its address.
class PaintCacheLifetime : public PaintCache
{
protected:
    // Every element that has a cache is one the canvas shows: free, clustered, a cluster or an arrow.
    void ExpectOnlyLiveElementsCached(const char* step)
    {
        std::set<const Shape*> live(m_canvas->m_shapes.begin(), m_canvas->m_shapes.end());
        live.insert(m_canvas->m_arrows.begin(), m_canvas->m_arrows.end());
        for (const Cluster* cluster : m_canvas->m_clusters)
        {
            live.insert(cluster);
            live.insert(cluster->m_shapes.begin(), cluster->m_shapes.end());
        }
        int strays = 0;
        m_canvas->m_paintCaches.ForEachElement([&](const Shape* element)
                                               { strays += live.count(element) == 0; });
        EXPECT_EQ(strays, 0) << step;
        EXPECT_GT(m_canvas->m_paintCaches.Size(), 0u) << step << ": painting keeps nothing";
    }

    // Selects the elements and runs a step on them, then paints so that the survivors have caches again.
    template <typename Step> void Run(const char* what, std::vector<Shape*> selection, const Step& step)
    {
        m_canvas->m_selection.clear();
        for (Shape* shape : selection)
            m_canvas->Select(shape);
        step();
        Paint();
        ExpectOnlyLiveElementsCached(what);
    }
};

TEST_F(PaintCacheLifetime, NoCacheOutlivesItsElement)
{
    m_canvas->SetZoom(0.5);
    Paint();
    ExpectOnlyLiveElementsCached("first paint");
    const wxString file = testing_support::MakeTempDir("lifetime") + "/model.vlm";
    ASSERT_TRUE(m_canvas->SaveModel(file));

    Shape* deleted = m_canvas->m_shapes[1];
    Run("delete", {deleted}, [&] { m_canvas->DeleteShape(nullptr); });
    EXPECT_FALSE(m_canvas->m_paintCaches.Holds(deleted));
    // Deleting an arrow's end deletes the arrow.
    Run("delete an arrow's end", {m_canvas->m_shapes[0]}, [&] { m_canvas->DeleteShape(nullptr); });
    Run("cut", {m_canvas->m_shapes[2], m_canvas->m_shapes[3]}, [&] { m_canvas->Cut(); });
    Run("paste", {}, [&] { m_canvas->Paste(); });
    // Undo and redo build new elements for those that changed and delete the ones shown.
    Run("undo", {}, [&] { m_canvas->Undo(); });
    Run("undo again", {}, [&] { m_canvas->Undo(); });
    Run("redo", {}, [&] { m_canvas->Redo(); });
    Run("collapse", {}, [&] { m_canvas->CollapseAllClusters(); });
    Run("expand", {}, [&] { m_canvas->ExpandAllClusters(); });
    Run("ungroup", {m_canvas->m_clusters[0]}, [&] { m_canvas->UnclusterSelection(); });
    Run("delete a cluster", {}, [&] { m_canvas->DeleteCluster(m_canvas->m_clusters[0]); });
    Run("undo the cluster's deletion", {}, [&] { m_canvas->Undo(); });
    Run("open a model", {}, [&] { ASSERT_TRUE(m_canvas->LoadModel(file, true)); });

    m_canvas->m_selection.clear();
    m_canvas->ClearModel();
    EXPECT_EQ(m_canvas->m_paintCaches.Size(), 0u) << "a new model keeps nothing of the old one";
}

TEST_F(PaintCacheLifetime, AnElementMadeWhereADeletedOneWasDrawsItsOwnText)
{
    // Built in the same memory one after the other: the second element has the first one's address.
    alignas(Shape) unsigned char place[sizeof(Shape)];
    const auto draw = [](Shape& shape) { return DrawnAlone(shape, wxSize(400, 300)); };
    const auto make = [this, &place](const wxString& text)
    {
        Shape* shape = new (place) Shape(wxPoint(200, 150), 0, m_canvas);
        shape->m_text = text;
        shape->m_number = 7;
        return shape;
    };

    Shape* first = make("the first element's words");
    draw(*first);
    draw(*first);
    EXPECT_TRUE(m_canvas->m_paintCaches.Holds(first));
    first->~Shape();
    EXPECT_FALSE(m_canvas->m_paintCaches.Holds(first));

    Shape* second = make("another text");
    ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(first));
    const wxImage drawn = draw(*second);
    EXPECT_EQ(second->PaintCache().label.text.Find("first"), wxNOT_FOUND);
    Shape twin(wxPoint(200, 150), 0, m_canvas);
    twin.m_text = "another text";
    twin.m_number = 7;
    ExpectSame(draw(twin), drawn, "element at a freed element's address", "against a twin");
    second->~Shape();
}

TEST_F(PaintCacheLifetime, ElementsWithoutACanvasDrawAsWithNothingKept)
{
    // Printing a lone element, a picture of a copy: elements of no canvas share one cache, drawn one after
    // another and again in turn.
    std::vector<std::unique_ptr<Shape>> alone;
    const wxString texts[] = {"Idea 1\nsecond line", "a longer text that has to wrap over several lines", "x",
                              "first\n\nthird after an empty line"};
    for (int i = 0; i < 10; ++i)
    {
        alone.emplace_back(model_fixtures::MakeShapeOfKind(i, wxPoint(150, 120), nullptr));
        alone.back()->m_text = texts[i % 4];
        alone.back()->m_number = i + 1;
    }
    alone.emplace_back(new Title("A title", wxPoint(40, 60), nullptr));
    alone.emplace_back(new Line(wxPoint(20, 200), wxPoint(280, 140), nullptr));
    alone.back()->m_text = "a line";
    const auto draw = [](Shape& shape) { return DrawnAlone(shape, wxSize(320, 260)); };
    const std::size_t kept = m_canvas->m_paintCaches.Size();
    std::vector<wxImage> reference;
    ElementPaint::SetCachesEnabled(false);
    for (auto& shape : alone)
        reference.push_back(draw(*shape));
    ElementPaint::SetCachesEnabled(true);
    for (int round = 0; round < 2; ++round)
        for (std::size_t k = 0; k < alone.size(); ++k)
            ExpectSame(reference[k], draw(*alone[k]), "element without a canvas", std::to_string(k).c_str());
    EXPECT_EQ(m_canvas->m_paintCaches.Size(), kept) << "nothing was drawn on the canvas";
}

// A repaint passes over the elements whose reach does not meet the repainted area. Whatever an element is
// (any kind, sizes of any sign, long texts, unlabelled curves, selected, in clusters) and wherever the view
// is, the repainted area must show exactly what drawing every element shows there.
class PaintReach : public ::testing::Test
{
protected:
    static constexpr int kW = 420;
    static constexpr int kH = 320;

    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "reach", wxPoint(0, 0), wxSize(600, 500));
        m_canvas = new VelunarCanvas(m_frame);
        m_canvas->ApplyPreferences();
        m_canvas->SetSize(0, 0, kW, kH);
        m_canvas->m_showNumbers = true;
    }
    void TearDown() override { delete m_frame; }

    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    bool Chance(int percent) { return Pick(0, 99) < percent; }

    wxString Text()
    {
        static const wxString texts[] = {"",
                                         "",
                                         "x",
                                         "Idea 7\nsecond line",
                                         "a longer text that has to wrap over several lines of the element",
                                         "unbreakablewordwiderthantheelementitselfandthensomemoreofit",
                                         "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14",
                                         "\n\nempty lines\n\n",
                                         wxString('w', 300)};
        return texts[Pick(0, int(std::size(texts)) - 1)];
    }

    wxRect Rect()
    {
        static const int sizes[] = {-260, -90, -1, 0, 1, 2, 40, 180, 420};
        return wxRect(Pick(-500, 1100), Pick(-500, 900), sizes[Pick(0, 8)] + Pick(0, 5),
                      sizes[Pick(0, 8)] + Pick(0, 5));
    }

    void Decorate(Shape* shape)
    {
        shape->m_text = Text();
        if (Chance(40))
            shape->m_number = Pick(1, 999999);
        if (Chance(25))
            shape->m_url = "https://example.org";
        if (Chance(25))
            shape->m_note = "a note";
        if (Chance(30))
            shape->SetSelected(true);
        if (Chance(30))
        {
            static const int points[] = {1, 6, 12, 30, 72};
            shape->m_fontSize = points[Pick(0, 4)];
            shape->m_numberFontSize = points[Pick(0, 4)];
        }
    }

    Shape* RandomShape()
    {
        const wxPoint centre(Pick(-400, 1000), Pick(-400, 800));
        Shape* shape = nullptr;
        switch (Pick(0, 6))
        {
        case 0:
            shape = new Shape(centre, 0, m_canvas);
            break;
        case 1:
            shape = new Shape(centre, 2, m_canvas);
            break;
        case 2:
            shape = new Hex(centre, HEX_POINTY, m_canvas);
            break;
        case 3:
            shape = new Hex(centre, HEX_FLAT, m_canvas);
            break;
        case 4:
            shape = new Circle(centre, m_canvas);
            break;
        case 5:
            shape = new Title(Text(), centre, m_canvas);
            break;
        default:
        {
            Line* line = new Line(centre, wxPoint(Pick(-400, 1000), Pick(-400, 800)), m_canvas);
            line->SetLineWidth(Pick(0, 12));
            shape = line;
            break;
        }
        }
        if (Chance(50) && shape->m_objName != "LINE")
            shape->m_rect = Rect();
        Decorate(shape);
        return shape;
    }

    void BuildModel()
    {
        std::vector<Shape*> shapes;
        const int count = Pick(1, 7);
        for (int i = 0; i < count; ++i)
        {
            shapes.push_back(RandomShape());
            m_canvas->m_shapes.push_back(shapes.back());
        }
        if (Chance(40) && shapes.size() >= 2)
        {
            static const int styles[] = {CLUSTER_ROUNDEDRECT, CLUSTER_RECTANGLE, CLUSTER_ELLIPSE};
            Cluster* cluster = new Cluster(shapes[0]->GetCenter(), styles[Pick(0, 2)], m_canvas);
            cluster->Init();
            cluster->m_text = Text();
            for (std::size_t k = 0; k < shapes.size() && k < 2; ++k)
                if (shapes[k]->m_objName != "LINE")
                    cluster->AddShape(shapes[k]);
            cluster->m_rect = Chance(50) ? Rect() : wxRect(shapes[0]->m_rect).Inflate(15, 40);
            if (Chance(30))
                cluster->Collapse();
            if (Chance(30))
                cluster->SetSelected(true);
            m_canvas->m_clusters.push_back(cluster);
        }
        const int arrows = Pick(0, 3);
        for (int i = 0; i < arrows && shapes.size() >= 2; ++i)
        {
            Shape* from = shapes[Pick(0, int(shapes.size()) - 1)];
            Shape* to = shapes[Pick(0, int(shapes.size()) - 1)];
            if (from == to || from->m_objName == "LINE" || to->m_objName == "LINE")
                continue;
            static const int styles[] = {ARROW_STRAIGHT, ARROW_STAIRS, ARROW_CURVE, ARROW_CURVE_CHORD};
            Arrow* arrow = new Arrow(from, to, styles[Pick(0, 3)]);
            arrow->m_canvas = m_canvas;
            arrow->m_text = Chance(50) ? wxString() : Text();
            if (Chance(30))
                arrow->SetSelected(true);
            arrow->UpdatePath();
            m_canvas->m_arrows.push_back(arrow);
        }
    }

    void ClearModel()
    {
        m_canvas->m_selection.clear();
        m_canvas->ClearModel();
    }

    wxImage Paint(const wxRect& area)
    {
        wxBitmap bitmap(kW, kH, 24);
        {
            wxMemoryDC dc(bitmap);
            m_canvas->PaintTo(dc, area);
            dc.SelectObject(wxNullBitmap);
        }
        return bitmap.ConvertToImage();
    }

    std::mt19937 m_random{20261212};
    wxFrame* m_frame = nullptr;
    VelunarCanvas* m_canvas = nullptr;
};

TEST_F(PaintReach, ALeftwardRectangleAndABulgingCurveAreDrawnWhereTheyReach)
{
    // A rectangle stored with a negative width, drawn leftwards from its x into the area.
    Shape* leftward = new Shape(wxPoint(0, 0), 0, m_canvas);
    leftward->m_rect = wxRect(360, 40, -150, 80);
    m_canvas->m_shapes.push_back(leftward);
    // An unlabelled curve whose ends and chord lie below the area while its bulge rises into it.
    Shape* a = new Shape(wxPoint(0, 0), 0, m_canvas);
    a->m_rect = wxRect(20, 300, 20, 20);
    Shape* b = new Shape(wxPoint(0, 0), 0, m_canvas);
    b->m_rect = wxRect(380, 300, 20, 20);
    m_canvas->m_shapes.push_back(a);
    m_canvas->m_shapes.push_back(b);
    Arrow* curve = new Arrow(a, b, ARROW_CURVE);
    curve->m_canvas = m_canvas;
    curve->UpdatePath();
    m_canvas->m_arrows.push_back(curve);
    m_canvas->SetZoom(1.0);
    m_canvas->Scroll(0, 0);

    const wxImage full = Paint(wxRect(-1000000, -1000000, 2000000, 2000000));
    for (const wxRect& area : {wxRect(220, 60, 40, 40), wxRect(150, 230, 120, 40)})
    {
        const wxImage repainted = Paint(area);
        int differing = 0, drawn = 0;
        for (int y = area.y; y <= area.GetBottom(); ++y)
            for (int x = area.x; x <= area.GetRight(); ++x)
            {
                differing += full.GetRed(x, y) != repainted.GetRed(x, y) ||
                             full.GetGreen(x, y) != repainted.GetGreen(x, y) ||
                             full.GetBlue(x, y) != repainted.GetBlue(x, y);
                drawn += full.GetRed(x, y) != 255 || full.GetGreen(x, y) != 255 || full.GetBlue(x, y) != 255;
            }
        EXPECT_GT(drawn, 0) << "nothing reaches area " << area.x << "," << area.y;
        EXPECT_EQ(differing, 0) << "area " << area.x << "," << area.y;
    }
}

TEST_F(PaintReach, RepaintedAreasShowWhatDrawingEveryElementShows)
{
    static const double zooms[] = {0.04, 0.1, 0.33, 0.7, 1.0, 1.0, 1.6, 3.2};
    const wxRect everywhere(-1000000, -1000000, 2000000, 2000000);
    int failures = 0;
    for (int model = 0; model < 250 && failures < 5; ++model)
    {
        BuildModel();
        for (int view = 0; view < 3; ++view)
        {
            m_canvas->SetZoom(zooms[Pick(0, 7)]);
            m_canvas->Scroll(Pick(0, 40), Pick(0, 40));
            // A title takes the size of its text measured at its size of before, so it settles over its first
            // paints (or keeps changing between two sizes, when the picture cannot be compared at all); the
            // comparison starts from the settled picture.
            wxImage full = Paint(everywhere);
            bool settled = false;
            for (int settle = 0; settle < 8 && !settled; ++settle)
            {
                wxImage again = Paint(everywhere);
                settled = memcmp(again.GetData(), full.GetData(), std::size_t(kW) * kH * 3) == 0;
                full = again;
            }
            if (!settled)
                continue;
            for (int part = 0; part < 4; ++part)
            {
                wxRect area(Pick(0, kW - 1), Pick(0, kH - 1), Pick(1, 120), Pick(1, 120));
                if (part == 0)
                    area = wxRect(0, 0, kW, kH);
                area.Intersect(wxRect(0, 0, kW, kH));
                const wxImage repainted = Paint(area);
                int differing = 0;
                for (int y = area.y; y < area.GetBottom() + 1; ++y)
                    for (int x = area.x; x < area.GetRight() + 1; ++x)
                        if (full.GetRed(x, y) != repainted.GetRed(x, y) ||
                            full.GetGreen(x, y) != repainted.GetGreen(x, y) ||
                            full.GetBlue(x, y) != repainted.GetBlue(x, y))
                            ++differing;
                failures += differing != 0;
                EXPECT_EQ(differing, 0) << "model " << model << " zoom " << m_canvas->m_zoom << " area "
                                        << area.x << "," << area.y << " " << area.width << "x" << area.height;
            }
        }
        ClearModel();
    }
}

} // namespace
