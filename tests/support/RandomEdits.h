// Random runs of every kind of editing operation, made through the canvas as a user makes them (presses,
// drags and keys through its handlers, commands with their dialogs answered), over a model of every kind of
// element: for tests that check, after each step, that something the canvas keeps up to date by itself
// still agrees with the model.
#pragma once

#include "canvas/VelunarCanvas.h"
#include "commands/CommandIds.h"
#include "dialogs/LinkDlg.h"
#include "dialogs/NoteDlg.h"
#include "shapes/Arrow.h"
#include "shapes/Cluster.h"
#include "shapes/ElementClass.h"
#include "shapes/Line.h"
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
#include <vector>

namespace random_edits
{

using dialog_answers::LinkAnswer;
using dialog_answers::NoteAnswer;

// Answers the cluster title prompt with a title.
class TitleAnswer : public wxExpectModalBase<wxTextEntryDialog, TitleAnswer>
{
protected:
    // Fills the prompt's text before closing, so the dialog ends as if OK were pressed with
    // "titled" entered.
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

// SetUp seeds the generator with the test parameter, so one parameter gives the same sequence of
// picks from the same starting model.
class RandomEditFixture : public testing_support::CanvasFixture,
                          public ::testing::WithParamInterface<unsigned>
{
public:
    // Arrow paths are laid out before the first undo state is saved, so undoing back to the start
    // returns a model with laid-out arrows. The generator is seeded last.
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

    // Uses modulo, so values are only roughly uniform. A count of zero or less gives 0 instead of
    // dividing by zero. Example: Pick(5) with a raw draw of 12 gives 2.
    int Pick(int count) { return count > 0 ? int(m_random() % unsigned(count)) : 0; }

    // Any element shown: a free shape, a cluster, a member or an arrow.
    Shape* AnyElement()
    {
        // Members are gathered from each cluster's own list. Returns null only when every list is
        // empty.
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
        // Only entries of m_shapes that are neither arrows nor lines qualify; clusters in
        // m_clusters are not considered.
        std::vector<Shape*> free;
        for (Shape* shape : m_canvas->m_shapes)
            if (!IsArrow(shape) && !IsLine(shape))
                free.push_back(shape);
        return free.empty() ? nullptr : free[std::size_t(Pick(int(free.size())))];
    }

    // Model points in [0, 2000) by [0, 1400).
    wxPoint AnyPoint() { return wxPoint(Pick(2000), Pick(1400)); }

    // A mouse event at a model point, through the canvas's own handler.
    void Mouse(wxEventType type, const wxPoint& modelPoint, bool leftDown)
    {
        // The model point is converted to device coordinates first, since the event carries a
        // position as a real mouse event would.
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
        // Up to three message boxes, each optional, are answered OK, so the act passes whether it
        // shows none or up to three. A fourth would be an unexpected dialog.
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
        {
            // Example: from (0,0) to (90,30) gives motions at (30,10), (60,20) and (90,30).
            // Multiplying before dividing keeps integer rounding small, and the last motion lands
            // exactly on to.
            Mouse(wxEVT_MOTION, from + (to - from) * step / 3, true);
            // The hook runs with the button still held, between motions and before the release.
            AfterMotion();
        }
        Mouse(wxEVT_LEFT_UP, to, false);
    }

    // Called after each motion of a drag, where the window would repaint.
    virtual void AfterMotion() {}

    // A click is a drag of length zero, so it also sends three motions and may meet the same
    // refusal messages.
    void Click(const wxPoint& at) { Drag(at, at); }

    void Key(int code)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.SetEventObject(m_canvas);
        // Only a key-down event is sent, with the code set directly; no char or key-up event
        // follows.
        event.m_keyCode = code;
        AllowingRefusal([&] { m_canvas->GetEventHandler()->ProcessEvent(event); });
    }

    void WithTool(int tool, const std::function<void()>& act)
    {
        m_canvas->SetTool(tool);
        act();
        // The tool goes back to selection after act, whether or not act did anything, so the next
        // operation starts from the selection tool.
        m_canvas->SetTool(ID_SELECTION);
    }

    Shape* LastSelected() const
    {
        // The back of m_selection; null when nothing is selected.
        return m_canvas->m_selection.empty() ? nullptr : m_canvas->m_selection.back();
    }

    // Default-constructed, and seeded in SetUp before any pick.
    std::mt19937 m_random;
};

// One named step of a random run; run acts on the fixture it is given.
struct Operation
{
    const char* name;
    std::function<void(RandomEditFixture&)> run;
};

// Each entry returns without acting when what it needs is missing, such as any element, a cluster,
// a line or a selection. So any entry can run at any point of a run.
inline const Operation kOperations[] = {
    {"click",
     [](RandomEditFixture& t)
     {
         Shape* e = t.AnyElement();
         if (e)
             t.Click(e->GetCenter());
     }},
    {"click empty", [](RandomEditFixture& t) { t.Click(wxPoint(-300, -300)); }},
    {"rubber band", [](RandomEditFixture& t) { t.Drag(wxPoint(-200, -200), t.AnyPoint()); }},
    {"drag",
     [](RandomEditFixture& t)
     {
         // The offset is in [-100, 99] on each axis, since Pick(200) gives 0 to 199.
         if (Shape* e = t.AnyElement())
             t.Drag(e->GetCenter(), e->GetCenter() + wxPoint(t.Pick(200) - 100, t.Pick(200) - 100));
     }},
    {"drag into a cluster",
     [](RandomEditFixture& t)
     {
         Shape* e = t.AnyFreeShape();
         if (e && !t.m_canvas->m_clusters.empty())
         {
             const Cluster* cluster =
                 t.m_canvas->m_clusters[std::size_t(t.Pick(int(t.m_canvas->m_clusters.size())))];
             // The drop point is 30 units right of and below the chosen cluster's top-left corner.
             t.Drag(e->GetCenter(), cluster->m_rect.GetTopLeft() + wxPoint(30, 30));
         }
     }},
    {"drag a line end",
     [](RandomEditFixture& t)
     {
         // Only the first line in m_shapes is dragged, by its start, 40 right and 30 up; with no
         // line the step does nothing.
         for (Shape* shape : t.m_canvas->m_shapes)
             if (const Line* line = AsLine(shape))
             {
                 t.Drag(line->m_start, line->m_start + wxPoint(40, -30));
                 return;
             }
     }},
    {"arrow keys", [](RandomEditFixture& t) { t.Key(t.Pick(2) ? WXK_RIGHT : WXK_DOWN); }},
    {"place",
     [](RandomEditFixture& t)
     {
         const int tools[] = {ID_CIRCLE, ID_RECTANGLE, ID_HEXAGON, ID_FLATHEXAGON, ID_ROUNDEDRECT};
         // Pick(5) matches the five tools listed.
         t.WithTool(tools[t.Pick(5)], [&t] { t.Click(t.AnyPoint()); });
     }},
    {"line", [](RandomEditFixture& t) { t.WithTool(ID_LINE, [&t] { t.Drag(t.AnyPoint(), t.AnyPoint()); }); }},
    {"arrow",
     [](RandomEditFixture& t)
     {
         const int tools[] = {ID_STRAIGHTARROW, ID_CURVEDARROW, ID_STAIRSARROW};
         // An arrow starts at a free shape but may end at any element, including a cluster, a
         // member or another arrow, and may start and end on the same shape.
         Shape* from = t.AnyFreeShape();
         Shape* to = t.AnyElement();
         if (from && to)
             t.WithTool(tools[t.Pick(3)], [&] { t.Drag(from->GetCenter(), to->GetCenter()); });
     }},
    {"text edit",
     [](RandomEditFixture& t)
     {
         Shape* e = t.AnyElement();
         if (!e || IsArrow(e))
             return;
         t.m_canvas->EditShapeText(e);
         // When no text control was opened, the edit is ended without a change.
         if (t.m_canvas->m_textCtrl)
             t.m_canvas->m_textCtrl->ChangeValue(wxString::Format("edited %d", t.Pick(1000)));
         t.m_canvas->EndTextEdit();
     }},
    {"fill colour tool",
     [](RandomEditFixture& t)
     {
         // The colour is set before the tool click, which comes only when there is an element to
         // click.
         t.m_canvas->m_shapeFillColor = wxColour(t.Pick(256), 10, 20);
         if (Shape* e = t.AnyElement())
             t.WithTool(ID_SHAPECOLOUR, [&] { t.Click(e->GetCenter()); });
     }},
    {"colours of the selection",
     [](RandomEditFixture& t)
     {
         // Each setter gets a colour with one random channel, so repeated steps usually change
         // something.
         t.m_canvas->SetShapeColour(wxColour(t.Pick(256), 99, 1));
         t.m_canvas->SetTextColour(wxColour(1, t.Pick(256), 99));
         t.m_canvas->SetClusterColour(wxColour(99, 1, t.Pick(256)));
     }},
    {"link",
     [](RandomEditFixture& t)
     {
         const Shape* last = t.LastSelected();
         // Clusters and titles are skipped. The link dialog is answered with the web option and a
         // numbered address.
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
     [](RandomEditFixture& t)
     {
         const Shape* last = t.LastSelected();
         // Only an element with a web or file link gets the step, and its question is answered
         // Yes.
         if (last && (!last->m_url.empty() || !last->m_fileName.empty()))
             wxTEST_DIALOG(t.m_canvas->BreakLink(), YesAnswer());
     }},
    {"note",
     [](RandomEditFixture& t)
     {
         const Shape* last = t.LastSelected();
         // Titles are skipped; the note dialog is filled with a numbered note.
         if (!last || IsTitle(last))
             return;
         wxTEST_DIALOG(
             t.m_canvas->EditNote(),
             NoteAnswer([&t](NoteDlg& dialog)
                        { dialog.m_noteCtrl->SetValue(wxString::Format("note %d", t.Pick(100))); }));
     }},
    {"erase note",
     [](RandomEditFixture& t)
     {
         const Shape* last = t.LastSelected();
         // Only an element with a note gets the step, and its question is answered Yes.
         if (last && !last->m_note.empty())
             wxTEST_DIALOG(t.m_canvas->EraseNote(), YesAnswer());
     }},
    {"cluster",
     [](RandomEditFixture& t)
     {
         // Two free circles or rectangles of one kind, selected, become a cluster.
         Shape* first = t.AnyFreeShape();
         if (!first || IsCluster(first) || (first->m_objName != "CIRCLE" && first->m_objName != "RECTANGLE"))
             return;
         Shape* second = nullptr;
         // second is the last other entry of m_shapes with the same m_objName.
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
     [](RandomEditFixture& t)
     {
         if (t.m_canvas->m_clusters.empty())
             return;
         t.m_canvas->Deselect(nullptr);
         // One random cluster is selected alone, unclustered, and the selection tool is set again
         // afterwards.
         t.m_canvas->Select(t.m_canvas->m_clusters[std::size_t(t.Pick(int(t.m_canvas->m_clusters.size())))]);
         t.m_canvas->UnclusterSelection();
         t.m_canvas->SetTool(ID_SELECTION);
     }},
    {"collapse and expand",
     [](RandomEditFixture& t)
     {
         if (t.Pick(2))
             t.m_canvas->CollapseAllClusters();
         else
             t.m_canvas->ExpandAllClusters();
     }},
    {"delete", [](RandomEditFixture& t) { t.Key(WXK_DELETE); }},
    {"delete tool",
     [](RandomEditFixture& t)
     {
         if (Shape* e = t.AnyElement())
             t.WithTool(ID_DELETE, [&] { t.Click(e->GetCenter()); });
     }},
    {"copy and paste",
     [](RandomEditFixture& t)
     {
         // Both calls happen even with nothing selected.
         t.m_canvas->Copy();
         t.m_canvas->Paste();
     }},
    {"cut", [](RandomEditFixture& t) { t.m_canvas->Cut(); }},
    {"undo", [](RandomEditFixture& t) { t.m_canvas->Undo(); }},
    {"redo", [](RandomEditFixture& t) { t.m_canvas->Redo(); }},
    {"whole model",
     [](RandomEditFixture& t)
     {
         if (t.Pick(2))
             t.m_canvas->ApplyColourToAll(wxColour(t.Pick(256), 5, 5));
         else
             t.m_canvas->ApplyFontSizeToAll(8 + t.Pick(10));
     }},
    {"icons", [](RandomEditFixture& t) { t.m_canvas->SetShowIcons(t.Pick(2) != 0); }},
    {"paint", [](RandomEditFixture& t) { t.m_canvas->RenderView(); }},
};

} // namespace random_edits
