// The undo moment compares only the elements whose revision number the canvas's operations moved. Long
// random runs of every kind of operation, made through the canvas as a user makes them, check after each
// step that such a moment holds exactly what a moment comparing every element holds: an operation that
// changes an element without marking it fails here instead of losing an undo step.
#include "canvas/VelunarCanvas.h"
#include "canvas/undo/ModelSnapshot.h"
#include "commands/CommandIds.h"
#include "dialogs/LinkDlg.h"
#include "dialogs/NoteDlg.h"
#include "shapes/Arrow.h"
#include "shapes/Cluster.h"
#include "shapes/ElementClass.h"
#include "shapes/Shape.h"
#include "support/CanvasFixture.h"
#include "support/LinkNoteDialogs.h"
#include "support/ModelFixtures.h"

#include <gtest/gtest.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace
{

using dialog_answers::LinkAnswer;
using dialog_answers::NoteAnswer;

// Answers the cluster title prompt with a title.
class TitleAnswer : public wxExpectModalBase<wxTextEntryDialog, TitleAnswer>
{
protected:
    int OnInvoked(wxTextEntryDialog* dialog) const override
    {
        dialog->SetValue("titled");
        return wxID_OK;
    }
};

// Answers a question box with Yes.
class YesAnswer : public wxExpectModalBase<wxMessageDialog, YesAnswer>
{
protected:
    int OnInvoked(wxMessageDialog*) const override { return wxID_YES; }
};

class MomentTakerTest : public testing_support::CanvasFixture, public ::testing::WithParamInterface<unsigned>
{
public:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        model_fixtures::BuildEveryKind(m_canvas);
        for (Arrow* arrow : m_canvas->m_arrows)
            arrow->UpdatePath();
        m_canvas->SetTool(ID_SELECTION);
        m_canvas->SetZoom(0.4);
        m_canvas->SaveUndoState();
        m_random.seed(GetParam());
    }

    int Pick(int count) { return count > 0 ? int(m_random() % unsigned(count)) : 0; }

    // Any element shown: a free shape, a cluster, a member or an arrow.
    Shape* AnyElement()
    {
        std::vector<Shape*> all;
        for (Shape* shape : m_canvas->m_shapes)
            all.push_back(shape);
        for (Cluster* cluster : m_canvas->m_clusters)
        {
            all.push_back(cluster);
            for (Shape* member : cluster->m_shapes)
                all.push_back(member);
        }
        for (Arrow* arrow : m_canvas->m_arrows)
            all.push_back(arrow);
        return all.empty() ? nullptr : all[std::size_t(Pick(int(all.size())))];
    }

    Shape* AnyFreeShape()
    {
        std::vector<Shape*> free;
        for (Shape* shape : m_canvas->m_shapes)
            if (!IsArrow(shape) && !IsLine(shape))
                free.push_back(shape);
        return free.empty() ? nullptr : free[std::size_t(Pick(int(free.size())))];
    }

    wxPoint AnyPoint() { return wxPoint(Pick(2000), Pick(1400)); }

    // A mouse event at a model point, through the canvas's own handler.
    void Mouse(wxEventType type, const wxPoint& modelPoint, bool leftDown)
    {
        wxPoint at = modelPoint;
        m_canvas->LogicalToDevice(at);
        wxMouseEvent event(type);
        event.SetEventObject(m_canvas);
        event.SetPosition(at);
        event.SetLeftDown(leftDown);
        m_canvas->GetEventHandler()->ProcessEvent(event);
    }

    // Runs act, which may refit a cluster of mixed kinds: that is refused with a message.
    template <typename Act> void AllowingRefusal(Act act)
    {
        wxTEST_DIALOG(act(), wxExpectModal<wxMessageDialog>(wxID_OK).Optional(),
                      wxExpectModal<wxMessageDialog>(wxID_OK).Optional(),
                      wxExpectModal<wxMessageDialog>(wxID_OK).Optional());
    }

    // A press, three motions and a release.
    void Drag(const wxPoint& from, const wxPoint& to)
    {
        AllowingRefusal([&] { PressMoveRelease(from, to); });
    }

    void PressMoveRelease(const wxPoint& from, const wxPoint& to)
    {
        Mouse(wxEVT_LEFT_DOWN, from, true);
        for (int step = 1; step <= 3; ++step)
            Mouse(wxEVT_MOTION, from + (to - from) * step / 3, true);
        Mouse(wxEVT_LEFT_UP, to, false);
    }

    void Click(const wxPoint& at) { Drag(at, at); }

    void Key(int code)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.SetEventObject(m_canvas);
        event.m_keyCode = code;
        AllowingRefusal([&] { m_canvas->GetEventHandler()->ProcessEvent(event); });
    }

    void WithTool(int tool, const std::function<void()>& act)
    {
        m_canvas->SetTool(tool);
        act();
        m_canvas->SetTool(ID_SELECTION);
    }

    Shape* LastSelected() const
    {
        return m_canvas->m_selection.empty() ? nullptr : m_canvas->m_selection.back();
    }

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

    std::mt19937 m_random;
};

struct Operation
{
    const char* name;
    std::function<void(MomentTakerTest&)> run;
};

const Operation kOperations[] = {
    {"click",
     [](MomentTakerTest& t)
     {
         Shape* e = t.AnyElement();
         if (e)
             t.Click(e->GetCenter());
     }},
    {"click empty", [](MomentTakerTest& t) { t.Click(wxPoint(-300, -300)); }},
    {"rubber band", [](MomentTakerTest& t) { t.Drag(wxPoint(-200, -200), t.AnyPoint()); }},
    {"drag",
     [](MomentTakerTest& t)
     {
         if (Shape* e = t.AnyElement())
             t.Drag(e->GetCenter(), e->GetCenter() + wxPoint(t.Pick(200) - 100, t.Pick(200) - 100));
     }},
    {"drag into a cluster",
     [](MomentTakerTest& t)
     {
         Shape* e = t.AnyFreeShape();
         if (e && !t.m_canvas->m_clusters.empty())
         {
             const Cluster* cluster =
                 t.m_canvas->m_clusters[std::size_t(t.Pick(int(t.m_canvas->m_clusters.size())))];
             t.Drag(e->GetCenter(), cluster->m_rect.GetTopLeft() + wxPoint(30, 30));
         }
     }},
    {"drag a line end",
     [](MomentTakerTest& t)
     {
         for (Shape* shape : t.m_canvas->m_shapes)
             if (const Line* line = AsLine(shape))
             {
                 t.Drag(line->m_start, line->m_start + wxPoint(40, -30));
                 return;
             }
     }},
    {"arrow keys", [](MomentTakerTest& t) { t.Key(t.Pick(2) ? WXK_RIGHT : WXK_DOWN); }},
    {"place",
     [](MomentTakerTest& t)
     {
         const int tools[] = {ID_CIRCLE, ID_RECTANGLE, ID_HEXAGON, ID_FLATHEXAGON, ID_ROUNDEDRECT};
         t.WithTool(tools[t.Pick(5)], [&t] { t.Click(t.AnyPoint()); });
     }},
    {"line", [](MomentTakerTest& t) { t.WithTool(ID_LINE, [&t] { t.Drag(t.AnyPoint(), t.AnyPoint()); }); }},
    {"arrow",
     [](MomentTakerTest& t)
     {
         const int tools[] = {ID_STRAIGHTARROW, ID_CURVEDARROW, ID_STAIRSARROW};
         Shape* from = t.AnyFreeShape();
         Shape* to = t.AnyElement();
         if (from && to)
             t.WithTool(tools[t.Pick(3)], [&] { t.Drag(from->GetCenter(), to->GetCenter()); });
     }},
    {"text edit",
     [](MomentTakerTest& t)
     {
         Shape* e = t.AnyElement();
         if (!e || IsArrow(e))
             return;
         t.m_canvas->EditShapeText(e);
         if (t.m_canvas->m_textCtrl)
             t.m_canvas->m_textCtrl->ChangeValue(wxString::Format("edited %d", t.Pick(1000)));
         t.m_canvas->EndTextEdit();
     }},
    {"fill colour tool",
     [](MomentTakerTest& t)
     {
         t.m_canvas->m_shapeFillColor = wxColour(t.Pick(256), 10, 20);
         if (Shape* e = t.AnyElement())
             t.WithTool(ID_SHAPECOLOUR, [&] { t.Click(e->GetCenter()); });
     }},
    {"colours of the selection",
     [](MomentTakerTest& t)
     {
         t.m_canvas->SetShapeColour(wxColour(t.Pick(256), 99, 1));
         t.m_canvas->SetTextColour(wxColour(1, t.Pick(256), 99));
         t.m_canvas->SetClusterColour(wxColour(99, 1, t.Pick(256)));
     }},
    {"link",
     [](MomentTakerTest& t)
     {
         const Shape* last = t.LastSelected();
         if (!last || IsCluster(last) || IsTitle(last))
             return;
         wxTEST_DIALOG(t.m_canvas->EditLink(), LinkAnswer(
                                                   [&t](LinkDlg& dialog)
                                                   {
                                                       dialog.m_webRadio->SetValue(true);
                                                       dialog.m_urlCtrl->SetValue(wxString::Format(
                                                           "https://example.org/%d", t.Pick(100)));
                                                   }));
     }},
    {"break link",
     [](MomentTakerTest& t)
     {
         const Shape* last = t.LastSelected();
         if (last && (!last->m_url.empty() || !last->m_fileName.empty()))
             wxTEST_DIALOG(t.m_canvas->BreakLink(), YesAnswer());
     }},
    {"note",
     [](MomentTakerTest& t)
     {
         const Shape* last = t.LastSelected();
         if (!last || IsTitle(last))
             return;
         wxTEST_DIALOG(
             t.m_canvas->EditNote(),
             NoteAnswer([&t](NoteDlg& dialog)
                        { dialog.m_noteCtrl->SetValue(wxString::Format("note %d", t.Pick(100))); }));
     }},
    {"erase note",
     [](MomentTakerTest& t)
     {
         const Shape* last = t.LastSelected();
         if (last && !last->m_note.empty())
             wxTEST_DIALOG(t.m_canvas->EraseNote(), YesAnswer());
     }},
    {"cluster",
     [](MomentTakerTest& t)
     {
         // Two free circles or rectangles of one kind, selected, become a cluster.
         Shape* first = t.AnyFreeShape();
         if (!first || IsCluster(first) || (first->m_objName != "CIRCLE" && first->m_objName != "RECTANGLE"))
             return;
         Shape* second = nullptr;
         for (Shape* shape : t.m_canvas->m_shapes)
             if (shape != first && shape->m_objName == first->m_objName)
                 second = shape;
         if (!second)
             return;
         t.m_canvas->Deselect(nullptr);
         t.m_canvas->Select(first);
         t.m_canvas->Select(second);
         // The title prompt comes only when the packed shapes make a cluster large enough; shapes of one kind
         // name but different styles are refused with a message.
         wxTEST_DIALOG(t.m_canvas->CreateCluster(CLUSTER_ROUNDEDRECT),
                       wxExpectModal<wxMessageDialog>(wxID_OK).Optional(), TitleAnswer().Optional());
     }},
    {"uncluster",
     [](MomentTakerTest& t)
     {
         if (t.m_canvas->m_clusters.empty())
             return;
         t.m_canvas->Deselect(nullptr);
         t.m_canvas->Select(t.m_canvas->m_clusters[std::size_t(t.Pick(int(t.m_canvas->m_clusters.size())))]);
         t.m_canvas->UnclusterSelection();
         t.m_canvas->SetTool(ID_SELECTION);
     }},
    {"collapse and expand",
     [](MomentTakerTest& t)
     {
         if (t.Pick(2))
             t.m_canvas->CollapseAllClusters();
         else
             t.m_canvas->ExpandAllClusters();
     }},
    {"delete", [](MomentTakerTest& t) { t.Key(WXK_DELETE); }},
    {"delete tool",
     [](MomentTakerTest& t)
     {
         if (Shape* e = t.AnyElement())
             t.WithTool(ID_DELETE, [&] { t.Click(e->GetCenter()); });
     }},
    {"copy and paste",
     [](MomentTakerTest& t)
     {
         t.m_canvas->Copy();
         t.m_canvas->Paste();
     }},
    {"cut", [](MomentTakerTest& t) { t.m_canvas->Cut(); }},
    {"undo", [](MomentTakerTest& t) { t.m_canvas->Undo(); }},
    {"redo", [](MomentTakerTest& t) { t.m_canvas->Redo(); }},
    {"whole model",
     [](MomentTakerTest& t)
     {
         if (t.Pick(2))
             t.m_canvas->ApplyColourToAll(wxColour(t.Pick(256), 5, 5));
         else
             t.m_canvas->ApplyFontSizeToAll(8 + t.Pick(10));
     }},
    {"icons", [](MomentTakerTest& t) { t.m_canvas->SetShowIcons(t.Pick(2) != 0); }},
    {"paint", [](MomentTakerTest& t) { t.m_canvas->RenderView(); }},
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
