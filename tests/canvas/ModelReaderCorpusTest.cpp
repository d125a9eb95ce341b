// Replays every file of the model reader's fuzz corpus through the canvas's loader: each is a model saved by
// the program, so each reads, saves and reads back the same. Inputs the fuzzer once failed on belong here
// too.
#include "support/ModelFixtures.h"
#include "support/TestSupport.h"
#include "canvas/VelunarCanvas.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

using namespace model_fixtures;

namespace
{

wxString CorpusDir()
{
    return wxFileName(__FILE__).GetPath() + "/../fuzz/corpus";
}

// Fails the test on any box: a model of the corpus must read without complaint.
class NoBox : public wxModalDialogHook
{
protected:
    int Enter(wxDialog* dialog) override
    {
        const auto* box = dynamic_cast<wxMessageDialog*>(dialog);
        ADD_FAILURE() << "unexpected box: " << (box ? box->GetMessage() : wxString("(dialog)"));
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
};

class ModelReaderCorpus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_host = new wxFrame(nullptr, wxID_ANY, "corpus", wxDefaultPosition, wxSize(800, 600));
        m_canvas = new VelunarCanvas(m_host);
        m_canvas->ApplyPreferences();
        m_hook.Register();
    }

    void TearDown() override
    {
        m_hook.Unregister();
        delete m_canvas;
        m_host->Destroy();
        testing_support::Pump(20);
    }

    NoBox m_hook;
    wxFrame* m_host = nullptr;
    VelunarCanvas* m_canvas = nullptr;
};

TEST_F(ModelReaderCorpus, EveryFileReadsAndSavesBackTheSameModel)
{
    wxArrayString files;
    wxDir::GetAllFiles(CorpusDir(), &files, wxString(), wxDIR_FILES);
    files.Sort();
    ASSERT_GE(files.size(), 3u) << CorpusDir();
    const wxString out = testing_support::MakeTempDir("corpus") + "/again.vlm";
    for (const wxString& file : files)
    {
        SCOPED_TRACE(file);
        ASSERT_TRUE(m_canvas->LoadModel(file, true));
        const std::vector<std::string> read = Describe(*m_canvas);
        ASSERT_TRUE(m_canvas->SaveModel(out));
        ASSERT_TRUE(m_canvas->LoadModel(out, true));
        EXPECT_EQ(Describe(*m_canvas), read);
        m_canvas->ClearModel();
    }
}

// Writes the seed models into the corpus folder. Run by hand after the file format or the fixtures change:
//   ModelReaderCorpusTest --gtest_also_run_disabled_tests --gtest_filter='*WriteSeeds*'
TEST_F(ModelReaderCorpus, DISABLED_WriteSeeds)
{
    const wxString dir = CorpusDir();
    const auto save = [&](const char* name)
    {
        EXPECT_TRUE(m_canvas->SaveModel(dir + "/" + name)) << name;
        m_canvas->ClearModel();
    };

    save("empty.vlm");

    AddFree(m_canvas, new Shape(wxPoint(190, 167), 0, m_canvas), 1);
    m_canvas->m_lastNumber = 1;
    save("one-rectangle.vlm");

    BuildEveryKind(m_canvas);
    m_canvas->SetZoom(0.8);
    m_canvas->m_solidColor = true;
    save("every-kind.vlm");

    // A grid of every kind joined in chains, with a line member and a collapsed cluster whose hidden members
    // carry arrows.
    std::vector<Shape*> made;
    for (int i = 0; i < 24; ++i)
    {
        const wxPoint centre(150 + (i % 6) * 230, 120 + (i / 6) * 210);
        Shape* shape = nullptr;
        switch (i % 5)
        {
        case 0:
            shape = new Hex(centre, i % 2 ? HEX_FLAT : HEX_POINTY, m_canvas);
            break;
        case 1:
            shape = new Circle(centre, m_canvas);
            break;
        case 2:
            shape = new Title(wxString::Format("Title %d", i), centre, m_canvas);
            break;
        default:
            shape = new Shape(centre, i % 2 ? 2 : 0, m_canvas);
            break;
        }
        shape->m_text = wxString::Format("Idea %d\nsecond line", i);
        made.push_back(AddFree(m_canvas, shape, i + 1));
    }
    const int styles[] = {ARROW_STRAIGHT, ARROW_STAIRS, ARROW_CURVE};
    for (int i = 0; i + 1 < 24; i += 2)
        Join(m_canvas, made[i], made[i + 1], styles[i % 3], wxString::Format("link %d", i));
    Line* line = new Line(wxPoint(20, 20), wxPoint(140, 60), m_canvas);
    m_canvas->m_shapes.push_back(line);
    Cluster* open =
        MakeCluster(m_canvas, CLUSTER_RECTANGLE, wxRect(0, 0, 730, 330), {made[0], made[1], line});
    open->m_text = "open";
    Cluster* closed = MakeCluster(m_canvas, CLUSTER_ROUNDEDRECT, wxRect(0, 600, 1400, 300),
                                  {made[18], made[19], made[20], made[21]});
    closed->Collapse();
    Join(m_canvas, made[5], made[20], ARROW_STAIRS, "to hidden");
    Join(m_canvas, made[18], made[19], ARROW_CURVE, "hidden pair");
    Join(m_canvas, made[7], open, ARROW_STRAIGHT, "to cluster");
    m_canvas->m_lastNumber = 24;
    m_canvas->Scroll(2, 3);
    save("mixed-grid.vlm");
}

} // namespace
