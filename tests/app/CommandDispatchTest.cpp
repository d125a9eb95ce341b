// The command dispatch of the main window: each command reaches its operation, with and without an open page
// and from the canvas's context menus; commands end in-place editing first; an unknown command is logged.
#include "support/DialogAnswers.h"
#include "support/FileDialogAnswer.h"
#include "support/LinkNoteDialogs.h"
#include "support/MainFrameFixture.h"

#include "canvas/ShapeClipboard.h"
#include "dialogs/PropertyDlg.h"
#include "shapes/Cluster.h"

#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace
{

using dialog_answers::MessageAnswer;
using dialog_answers::NoteAnswer;
using testing_support::Log;
using testing_support::SaveDialogAnswer;

// The two rectangles don't overlap: A spans x 100 to 260 and y 100 to 220, and B starts at x 400
// and y 300. Together they span 100 to 560 by 100 to 420.
const wxRect kRectA(100, 100, 160, 120);
const wxRect kRectB(400, 300, 160, 120);

class CommandDispatchTest : public testing_support::MainFrameFixture
{
public:
    // The base set-up runs first so that Current() has a page to return. The shared shape
    // clipboard is emptied because the cut and copy checks expect exactly one entry in it.
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        ClearClipboard();
        m_canvas = Current();
        m_a = AddRectangle(m_canvas, kRectA);
        m_b = AddRectangle(m_canvas, kRectB);
        m_a->m_text = "A";
        m_b->m_text = "B";
    }

    void TearDown() override
    {
        // The global clipboard is emptied before the base tear-down, so no copied shape is left
        // over for the next test.
        ClearClipboard();
        MainFrameFixture::TearDown();
    }

    // A command sent as the menu bar sends it, or as the canvas's context menu does (from the canvas, up
    // through the notebook to the main window).
    void Send(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        // A menu event is a command event, so when it is processed by the canvas it travels up
        // through the parents to the main window. Processing it on the frame skips the canvas and
        // the notebook entirely.
        if (m_fromCanvas)
        {
            event.SetEventObject(m_canvas);
            m_canvas->ProcessWindowEvent(event);
        }
        else
        {
            event.SetEventObject(m_frame);
            m_frame->ProcessWindowEvent(event);
        }
    }

    Cluster* MakeCluster(std::vector<Shape*> members, const wxString& title)
    {
        // Builds a cluster directly, without the ID_CLUSTER command and its title dialog. Members
        // must not be empty, because front() gives both the centre and the first bounds.
        Cluster* cluster = new Cluster(members.front()->GetCenter(), CLUSTER_ROUNDEDRECT, m_canvas);
        cluster->Init();
        wxRect bounds = members.front()->m_rect;
        for (Shape* member : members)
        {
            bounds.Union(member->m_rect);
            cluster->AddShape(member);
        }
        // The cluster gets a margin of 20 on each side and 40 above and below the union of its
        // members. For {A} that gives 80, 60, 200, 200. For {A, B} the union is 100, 100, 460,
        // 320, so the cluster rect is 80, 60, 500, 400.
        cluster->SetRect(bounds.x - 20, bounds.y - 40, bounds.width + 40, bounds.height + 80);
        cluster->m_text = title;
        m_canvas->m_clusters.push_back(cluster);
        return cluster;
    }

    bool Has(const Shape* shape) const
    {
        // Compares pointers only and never dereferences the shape, so it can be asked about a
        // shape the command has just removed.
        return std::find(m_canvas->m_shapes.begin(), m_canvas->m_shapes.end(), shape) !=
               m_canvas->m_shapes.end();
    }

    // These are reassigned for every fresh page the tests open. The shape pointers belong to the
    // canvas, not to the fixture.
    VelunarCanvas* m_canvas = nullptr;
    Shape* m_a = nullptr;
    Shape* m_b = nullptr;
    // Chooses the route Send takes: through the canvas, as a context menu sends it, or straight to
    // the frame.
    bool m_fromCanvas = false;
};

// What each command does to a page holding the rectangles A and B; each entry selects what it needs, sends
// the command and checks the result.
struct Case
{
    // The context-menu test looks entries up by this id alone. A command checked inside another
    // entry, such as ID_REDO in the undo entry or ID_EXPAND in the collapse entry, has no entry of
    // its own.
    int id;
    const char* name;
    std::function<void(CommandDispatchTest&)> run;
};

std::vector<Case> PageCases();

} // namespace

namespace
{

std::vector<Case> PageCases()
{
    // A new list is built on each call. Every lambda created in the loops below captures its loop
    // value by copy, so it stays valid after the loop ends.
    std::vector<Case> cases = {
        {wxID_CUT, "cut",
         [](CommandDispatchTest& t)
         {
             VelunarCanvas* c = t.m_canvas;
             Shape* a = t.m_a;
             // Only A is selected, so the cut must leave B alone on the page and put a copy
             // holding the text "A" on the clipboard.
             c->Select(a);
             t.Send(wxID_CUT);
             EXPECT_FALSE(t.Has(a));
             EXPECT_EQ(c->m_shapes.size(), 1u);
             ASSERT_EQ(g_shapeClipboard.size(), 1u);
             EXPECT_EQ(g_shapeClipboard.front()->m_text, "A");
             EXPECT_TRUE(c->m_isModified);
         }},
        {wxID_COPY, "copy",
         [](CommandDispatchTest& t)
         {
             VelunarCanvas* c = t.m_canvas;
             c->Select(t.m_a);
             t.Send(wxID_COPY);
             ASSERT_EQ(g_shapeClipboard.size(), 1u);
             EXPECT_EQ(g_shapeClipboard.front()->m_text, "A");
             EXPECT_EQ(c->m_shapes.size(), 2u);
         }},
        {wxID_PASTE, "paste",
         [](CommandDispatchTest& t)
         {
             VelunarCanvas* c = t.m_canvas;
             c->Select(t.m_a);
             // The copy is made by calling the canvas directly, so only the paste goes through the
             // dispatch. The pasted shape is expected at the back of the shape list.
             c->Copy();
             t.Send(wxID_PASTE);
             ASSERT_EQ(c->m_shapes.size(), 3u);
             EXPECT_EQ(c->m_shapes.back()->m_text, "A");
             EXPECT_TRUE(c->m_isModified);
         }},
        {ID_UNDO, "undo and redo",
         [](CommandDispatchTest& t)
         {
             VelunarCanvas* c = t.m_canvas;
             // The undo state is saved while the page still holds two shapes. Undo must then drop
             // the circle (3 to 2), and redo must bring it back (2 to 3).
             c->SaveUndoState();
             c->AddCircle(700, 500);
             ASSERT_EQ(c->m_shapes.size(), 3u);
             t.Send(ID_UNDO);
             EXPECT_EQ(c->m_shapes.size(), 2u);
             t.Send(ID_REDO);
             EXPECT_EQ(c->m_shapes.size(), 3u);
         }},
        {ID_DELETE, "delete",
         [](CommandDispatchTest& t)
         {
             VelunarCanvas* c = t.m_canvas;
             Shape* a = t.m_a;
             c->Select(a);
             t.Send(ID_DELETE);
             EXPECT_FALSE(t.Has(a));
             EXPECT_EQ(c->m_shapes.size(), 1u);
             // The delete command also becomes the current tool, on both the canvas and the frame.
             EXPECT_EQ(c->m_tool, ID_DELETE);
             EXPECT_EQ(t.m_frame->m_tool, ID_DELETE);
         }},
        {ID_ZOOMIN, "zoom in",
         [](CommandDispatchTest& t)
         {
             t.Send(ID_ZOOMIN);
             // A fresh page's zoom target is expected to be above 1.0 after a single zoom in.
             EXPECT_GT(t.m_canvas->m_zoomTarget, 1.0);
         }},
        {ID_ZOOMOUT, "zoom out",
         [](CommandDispatchTest& t)
         {
             t.Send(ID_ZOOMOUT);
             EXPECT_LT(t.m_canvas->m_zoomTarget, 1.0);
         }},
        {ID_ZOOMFIT, "zoom to fit",
         [](CommandDispatchTest& t)
         {
             VelunarCanvas* c = t.m_canvas;
             // A circle at 3800, 3000 puts content far outside the view, so fitting has to zoom
             // out. The change may still be animating on the timer, so either the timer is running
             // or the zoom has already dropped below 1.0; the target must be below 1.0 in both
             // cases.
             c->AddCircle(3800, 3000);
             t.Send(ID_ZOOMFIT);
             EXPECT_TRUE(c->m_timer.IsRunning() || c->m_zoom < 1.0);
             EXPECT_LT(c->m_zoomTarget, 1.0);
         }},
        {ID_PANNING, "panning",
         [](CommandDispatchTest& t)
         {
             t.Send(ID_PANNING);
             EXPECT_EQ(t.m_canvas->m_tool, ID_PANNING);
         }},
        {ID_LINK, "link",
         [](CommandDispatchTest& t)
         {
             VelunarCanvas* c = t.m_canvas;
             c->Select(t.m_a);
             // The link dialog is cancelled, so the only effect checked is the tool change.
             wxTEST_DIALOG(t.Send(ID_LINK), dialog_answers::LinkAnswer(nullptr, wxID_CANCEL));
             EXPECT_EQ(c->m_tool, ID_LINK);
         }},
        {ID_BREAKLINK, "break a link",
         [](CommandDispatchTest& t)
         {
             VelunarCanvas* c = t.m_canvas;
             Shape* a = t.m_a;
             a->m_url = "https://example.org/";
             c->Select(a);
             // The confirmation must show exactly this text, with the shape's address after a
             // blank line. Answering yes must empty the address.
             wxTEST_DIALOG(t.Send(ID_BREAKLINK),
                           MessageAnswer("Do you really want to delete the following link of the selected "
                                         "shape?\n\n https://example.org/",
                                         "Delete Link", wxID_YES));
             EXPECT_TRUE(a->m_url.empty());
             EXPECT_EQ(c->m_tool, ID_BREAKLINK);
         }},
        {ID_ADDNOTE, "add a note",
         [](CommandDispatchTest& t)
         {
             VelunarCanvas* c = t.m_canvas;
             Shape* a = t.m_a;
             c->Select(a);
             // The answer fills the note control before the dialog closes, and that text is what
             // the shape must end up holding.
             wxTEST_DIALOG(t.Send(ID_ADDNOTE),
                           NoteAnswer([](NoteDlg& d) { d.m_noteCtrl->SetValue("a note"); }));
             EXPECT_EQ(a->m_note, "a note");
             EXPECT_EQ(c->m_tool, ID_ADDNOTE);
             EXPECT_EQ(t.m_frame->m_tool, ID_ADDNOTE);
         }},
        {ID_ERASENOTE, "erase a note",
         [](CommandDispatchTest& t)
         {
             VelunarCanvas* c = t.m_canvas;
             Shape* a = t.m_a;
             a->m_note = "old";
             c->Select(a);
             // The expected text ends with the blank line and does not show the old note.
             wxTEST_DIALOG(t.Send(ID_ERASENOTE),
                           MessageAnswer("Do you really want to delete the note or the commentary of the "
                                         "selected shape?\n\n",
                                         "Delete Note", wxID_YES));
             EXPECT_TRUE(a->m_note.empty());
             EXPECT_EQ(c->m_tool, ID_ERASENOTE);
         }},
        {ID_CLUSTER, "create a cluster",
         [](CommandDispatchTest& t)
         {
             VelunarCanvas* c = t.m_canvas;
             // With nothing selected, the command only shows this message and creates no cluster.
             wxTEST_DIALOG(
                 t.Send(ID_CLUSTER),
                 MessageAnswer("You must select at least one shape to create a cluster", "Message"));
             EXPECT_TRUE(c->m_clusters.empty());
             c->Select(t.m_a);
             c->Select(t.m_b);
             // Cancelling the title dialog still leaves a cluster of both selected shapes, drawn
             // in the outline the frame currently holds.
             wxTEST_DIALOG(t.Send(ID_CLUSTER), wxExpectDismissableModal<wxTextEntryDialog>(wxID_CANCEL));
             ASSERT_EQ(c->m_clusters.size(), 1u);
             EXPECT_EQ(c->m_clusters.front()->m_style, t.m_frame->m_clusterShape);
             EXPECT_EQ(c->m_clusters.front()->m_shapes.size(), 2u);
         }},
        {ID_UNCLUSTER, "uncluster",
         [](CommandDispatchTest& t)
         {
             VelunarCanvas* c = t.m_canvas;
             Cluster* one = t.MakeCluster({t.m_a}, "one");
             Cluster* two = t.MakeCluster({t.m_b}, "two");
             // Both clusters are selected together, so both must be removed by a single command.
             // The two rectangles must stay on the page, and the tool must return to selection.
             c->Select(one);
             c->Select(two);
             t.Send(ID_UNCLUSTER);
             EXPECT_TRUE(c->m_clusters.empty());
             EXPECT_EQ(c->m_shapes.size(), 2u);
             EXPECT_EQ(c->m_tool, ID_SELECTION);
         }},
        {ID_COLLAPSE, "collapse and expand",
         [](CommandDispatchTest& t)
         {
             Cluster* cluster = t.MakeCluster({t.m_a, t.m_b}, "c");
             // Nothing is selected here, yet the cluster must collapse and then expand again.
             t.Send(ID_COLLAPSE);
             EXPECT_FALSE(cluster->m_isExpanded);
             t.Send(ID_EXPAND);
             EXPECT_TRUE(cluster->m_isExpanded);
         }},
        {ID_DISTILL, "distill",
         [](CommandDispatchTest& t)
         {
             t.MakeCluster({t.m_a, t.m_b}, "an idea");
             // The count is read before sending, so the check is that exactly one page is added.
             const size_t pages = t.m_frame->m_notebook->GetPageCount();
             t.Send(ID_DISTILL);
             EXPECT_EQ(t.m_frame->m_notebook->GetPageCount(), pages + 1);
         }},
        {ID_NEW, "new model",
         [](CommandDispatchTest& t)
         {
             const size_t pages = t.m_frame->m_notebook->GetPageCount();
             t.Send(ID_NEW);
             EXPECT_EQ(t.m_frame->m_notebook->GetPageCount(), pages + 1);
         }},
        {ID_SAVEASPICTURE, "save a picture",
         [](CommandDispatchTest& t)
         {
             // Expects the JPEG filter, which is the picture type in force when this entry runs.
             // The picture-type entries further down the list change that type.
             wxTEST_DIALOG(t.Send(ID_SAVEASPICTURE),
                           SaveDialogAnswer("Save as a Picture", "JPEG files (*.jpg)|*.jpg", ""));
         }},
        {ID_PROPERTIES, "properties",
         [](CommandDispatchTest& t)
         {
             t.m_canvas->Select(t.m_a);
             wxTEST_DIALOG(t.Send(ID_PROPERTIES), wxExpectDismissableModal<PropertyDlg>(wxID_CANCEL));
         }},
        {ID_SHAPECOLOUR, "shape colour",
         [](CommandDispatchTest& t)
         {
             VelunarCanvas* c = t.m_canvas;
             // The canvas's current fill colour must be applied to the selected shape, and the
             // command also becomes the tool on the canvas and the frame.
             c->m_shapeFillColor = wxColour(200, 10, 20);
             c->Select(t.m_a);
             t.Send(ID_SHAPECOLOUR);
             EXPECT_EQ(t.m_a->m_fillColor, wxColour(200, 10, 20));
             EXPECT_EQ(c->m_tool, ID_SHAPECOLOUR);
             EXPECT_EQ(t.m_frame->m_tool, ID_SHAPECOLOUR);
         }},
        {ID_TEXTCOLOUR, "text colour",
         [](CommandDispatchTest& t)
         {
             VelunarCanvas* c = t.m_canvas;
             // The canvas's current text colour is copied onto the selected shape's text colour.
             c->m_textColor = wxColour(20, 200, 10);
             c->Select(t.m_a);
             t.Send(ID_TEXTCOLOUR);
             EXPECT_EQ(t.m_a->m_textColor, wxColour(20, 200, 10));
             EXPECT_EQ(c->m_tool, ID_TEXTCOLOUR);
         }},
        {ID_LINE, "line tool",
         [](CommandDispatchTest& t)
         {
             t.Send(ID_LINE);
             EXPECT_EQ(t.m_canvas->m_tool, ID_LINE);
         }},
        {ID_SNAP, "magnet",
         [](CommandDispatchTest& t)
         {
             VelunarCanvas* c = t.m_canvas;
             // Sending the command twice must restore the starting value, so the entries that run
             // after this one see the page's own snap setting.
             const bool before = c->m_snap;
             t.Send(ID_SNAP);
             EXPECT_EQ(c->m_snap, !before);
             t.Send(ID_SNAP);
             EXPECT_EQ(c->m_snap, before);
         }},
    };

    // The tools chosen by identifier.
    for (const int tool : {ID_CIRCLE, ID_RECTANGLE, ID_HEXAGON, ID_FLATHEXAGON, ID_ROUNDEDRECT, ID_TITLE,
                           ID_STAIRSARROW, ID_CURVEDARROW, ID_STRAIGHTARROW})
    {
        // Each shape or arrow tool must become the tool on both the canvas and the frame.
        // ID_SELECTION then returns both to selection.
        cases.push_back({tool, "tool",
                         [tool](CommandDispatchTest& t)
                         {
                             t.Send(tool);
                             EXPECT_EQ(t.m_canvas->m_tool, tool);
                             EXPECT_EQ(t.m_frame->m_tool, tool);
                             t.Send(ID_SELECTION);
                             EXPECT_EQ(t.m_canvas->m_tool, ID_SELECTION);
                             EXPECT_EQ(t.m_frame->m_tool, ID_SELECTION);
                         }});
    }

    // The picture types: each becomes the remembered type and saves in it.
    const struct
    {
        int id;
        int type;
        const char* wildcard;
    } pictures[] = {
        {ID_PICTURE_BMP, wxBITMAP_TYPE_BMP, "BMP files (*.bmp)|*.bmp"},
        {ID_PICTURE_GIF, wxBITMAP_TYPE_GIF, "GIF files (*.gif)|*.gif"},
        {ID_PICTURE_PNG, wxBITMAP_TYPE_PNG, "PNG files (*.png)|*.png"},
        {ID_PICTURE_JPEG, wxBITMAP_TYPE_JPEG, "JPEG files (*.jpg)|*.jpg"},
        {ID_PICTURE_XPM, wxBITMAP_TYPE_XPM, "XPM files (*.xpm)|*.xpm"},
        {ID_PICTURE_TIFF, wxBITMAP_TYPE_TIFF, "TIFF files (*.tif)|*.tif"},
    };
    // A picture-type command opens the save dialog at once with that type's filter and stores the
    // type. The later ID_SAVEASPICTURE must then offer the same filter.
    for (const auto& p : pictures)
    {
        cases.push_back({p.id, "picture type",
                         [p](CommandDispatchTest& t)
                         {
                             wxTEST_DIALOG(t.Send(p.id),
                                           SaveDialogAnswer("Save as a Picture", p.wildcard, ""));
                             EXPECT_EQ(t.m_frame->m_pictureType, p.type);
                             // The picture button now saves in that type.
                             wxTEST_DIALOG(t.Send(ID_SAVEASPICTURE),
                                           SaveDialogAnswer("Save as a Picture", p.wildcard, ""));
                         }});
    }

    // Cluster outlines, stored and used for a cluster of the selection.
    const struct
    {
        int id;
        int style;
    } outlines[] = {{ID_CLUSTER_RECTANGLE, CLUSTER_RECTANGLE},
                    {ID_CLUSTER_ROUNDEDRECT, CLUSTER_ROUNDEDRECT},
                    {ID_CLUSTER_ELLIPSE, CLUSTER_ELLIPSE}};
    for (const auto& o : outlines)
    {
        // With A selected, an outline command both stores its style on the frame and clusters the
        // selection in that style; the title dialog is cancelled.
        cases.push_back({o.id, "cluster outline",
                         [o](CommandDispatchTest& t)
                         {
                             VelunarCanvas* c = t.m_canvas;
                             c->Select(t.m_a);
                             wxTEST_DIALOG(t.Send(o.id),
                                           wxExpectDismissableModal<wxTextEntryDialog>(wxID_CANCEL));
                             EXPECT_EQ(t.m_frame->m_clusterShape, o.style);
                             ASSERT_EQ(c->m_clusters.size(), 1u);
                             EXPECT_EQ(c->m_clusters.front()->m_style, o.style);
                         }});
    }

    // Line widths, then the line tool.
    const struct
    {
        int id;
        int width;
    } widths[] = {{ID_LINEWIDTH_1, 1}, {ID_LINEWIDTH_2, 2}, {ID_LINEWIDTH_5, 5}, {ID_LINEWIDTH_10, 10}};
    for (const auto& w : widths)
    {
        // Each width is stored on the frame and also switches the canvas to the line tool.
        cases.push_back({w.id, "line width",
                         [w](CommandDispatchTest& t)
                         {
                             t.Send(w.id);
                             EXPECT_EQ(t.m_frame->m_lineWidth, w.width);
                             EXPECT_EQ(t.m_canvas->m_tool, ID_LINE);
                         }});
    }
    return cases;
}

} // namespace

namespace
{

// Runs one case on a fresh page holding A and B, with every dialog not expected by the case failing it.
void RunOnFreshPage(CommandDispatchTest& t, const Case& c)
{
    // Failures are labelled with the entry's name and id. The guard makes any dialog not answered
    // through wxTEST_DIALOG fail the case.
    SCOPED_TRACE(testing::Message() << c.name << " (" << c.id << ")");
    testing_support::UnexpectedDialogGuard guard;
    c.run(t);
}

} // namespace

TEST_F(CommandDispatchTest, EachCommandReachesItsOperationOnTheCurrentPage)
{
    // The same command runs in each case, but every case gets a new page, which becomes the
    // current one.
    for (const Case& c : PageCases())
    {
        // Each case starts on a new page of its own, with the two rectangles.
        Command(ID_NEW);
        m_canvas = Current();
        m_a = AddRectangle(m_canvas, kRectA);
        m_b = AddRectangle(m_canvas, kRectB);
        m_a->m_text = "A";
        m_b->m_text = "B";
        ClearClipboard();
        RunOnFreshPage(*this, c);
        // The unknown-command warning must not be logged at warning level while this entry's
        // command is handled.
        EXPECT_FALSE(Log().ContainsAtLevel(wxLOG_Warning, "Commande inconnue")) << c.name;
    }
}

TEST_F(CommandDispatchTest, EveryContextMenuItemReachesItsOperation)
{
    const auto cases = PageCases();
    // Returns the first entry whose id matches, or nullptr when no entry has that id.
    const auto caseFor = [&cases](int id) -> const Case*
    {
        for (const Case& c : cases)
            if (c.id == id)
                return &c;
        return nullptr;
    };

    // From here on, Send routes each command through the canvas, as a context menu item would.
    m_fromCanvas = true;
    // The menus are created only to read their items. Each unique_ptr deletes its menu at the end
    // of its pass of the loop.
    for (wxMenu* raw : {VelunarCanvas::CreateShapeMenu(), VelunarCanvas::CreateCanvasMenu()})
    {
        const std::unique_ptr<wxMenu> menu(raw);
        for (const wxMenuItem* item : menu->GetMenuItems())
        {
            // Separators carry no command, so there is nothing to check for them.
            if (item->IsSeparator())
                continue;
            const Case* c = caseFor(item->GetId());
            // The test stops at the first context-menu item that has no entry in PageCases, so
            // each new context-menu item needs an entry there.
            ASSERT_NE(c, nullptr) << "no check for the context item " << item->GetItemLabel();
            Command(ID_NEW);
            m_canvas = Current();
            m_a = AddRectangle(m_canvas, kRectA);
            m_b = AddRectangle(m_canvas, kRectB);
            m_a->m_text = "A";
            m_b->m_text = "B";
            ClearClipboard();
            RunOnFreshPage(*this, *c);
        }
    }
    EXPECT_FALSE(Log().ContainsAtLevel(wxLOG_Warning, "Commande inconnue"));
}

TEST_F(CommandDispatchTest, WithoutAPageCanvasCommandsDoNothingButSettingsAreKept)
{
    // With no page open, the guard below fails the test if any of these commands shows a dialog.
    CloseAllPages();
    testing_support::UnexpectedDialogGuard guard;
    const int canvasCommands[] = {
        wxID_CUT,      wxID_COPY,        wxID_PASTE,     ID_UNDO,        ID_REDO,         ID_DELETE,
        ID_ZOOMIN,     ID_ZOOMOUT,       ID_ZOOMFIT,     ID_PANNING,     ID_LINK,         ID_BREAKLINK,
        ID_ADDNOTE,    ID_ERASENOTE,     ID_CLUSTER,     ID_UNCLUSTER,   ID_COLLAPSE,     ID_EXPAND,
        ID_DISTILL,    ID_SAVEASPICTURE, ID_PROPERTIES,  ID_SHAPECOLOUR, ID_TEXTCOLOUR,   ID_LINE,
        ID_SNAP,       ID_HEXAGON,       ID_SELECTION,   ID_STAIRSARROW, ID_CURVEDARROW,  ID_STRAIGHTARROW,
        ID_ALIGN_LEFT, ID_ALIGN_CENTRE,  ID_ALIGN_RIGHT, ID_ALIGN_TOP,   ID_ALIGN_MIDDLE, ID_ALIGN_BOTTOM,
    };
    for (const int id : canvasCommands)
    {
        SCOPED_TRACE(id);
        Command(id);
        // The notebook must stay empty: no canvas command may open a page on its own.
        EXPECT_EQ(m_frame->m_notebook->GetPageCount(), 0u);
    }

    // The four commands that set the current tool directly still do.
    for (const int id : {ID_ADDNOTE, ID_ERASENOTE, ID_SHAPECOLOUR, ID_TEXTCOLOUR})
    {
        Command(id);
        EXPECT_EQ(m_frame->m_tool, id);
    }
    // The picture type, cluster outline and line width live on the frame, so they are stored even
    // without a page.
    Command(ID_PICTURE_TIFF);
    EXPECT_EQ(m_frame->m_pictureType, wxBITMAP_TYPE_TIFF);
    Command(ID_CLUSTER_ELLIPSE);
    EXPECT_EQ(m_frame->m_clusterShape, CLUSTER_ELLIPSE);
    Command(ID_LINEWIDTH_5);
    EXPECT_EQ(m_frame->m_lineWidth, 5);
    EXPECT_FALSE(Log().ContainsAtLevel(wxLOG_Warning, "Commande inconnue"));

    // A new model still opens a page.
    Command(ID_NEW);
    EXPECT_EQ(m_frame->m_notebook->GetPageCount(), 1u);
    EXPECT_NE(Current(), nullptr);
}

// Cancels every dialog it sees and counts them.
class CancelEveryDialog : public wxModalDialogHook
{
public:
    // Registering in the constructor and unregistering in the destructor confines the hook to the
    // scope of its variable.
    CancelEveryDialog() { Register(); }
    ~CancelEveryDialog() override { Unregister(); }
    int m_count = 0;

protected:
    // Returning an id other than wxID_NONE makes the dialog's ShowModal return that id without
    // showing the dialog. Every dialog therefore ends as cancelled.
    int Enter(wxDialog*) override
    {
        ++m_count;
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

// The commands served by the main window's document, preference and model operations each have their place
// in the dispatch: none is reported as unknown, whatever dialog the operation shows (each is cancelled).
TEST_F(CommandDispatchTest, DocumentAndPreferenceCommandsAreKnown)
{
    const int commands[] = {ID_OPEN,          ID_OPENTEMPLATE,  ID_SAVE,      ID_SAVEAS,
                            ID_SAVEASTEXT,    ID_IMPORTTEXT,    ID_PAGESETUP, ID_NEWWITHSHAPES,
                            ID_BRAINSTORMING, wxID_PREFERENCES, ID_PARAMETERS};
    CancelEveryDialog cancel;
    // The log is cleared for each command, so each check sees only the messages of that command.
    // m_commandId must hold the command that was just dispatched.
    for (const int id : commands)
    {
        Log().Clear();
        Command(id);
        EXPECT_EQ(m_frame->m_commandId, id);
        EXPECT_FALSE(Log().Contains("Commande inconnue")) << id;
    }
}

TEST_F(CommandDispatchTest, AnUnknownCommandIsLoggedWithItsNumberAndChangesNothing)
{
    testing_support::UnexpectedDialogGuard guard;
    // These ids, ID_GROUP among them, are expected to be unhandled.
    for (const int id : {6027, 6051, 6071, 6089, int(ID_GROUP), 12345})
    {
        Log().Clear();
        const bool modifiedBefore = m_canvas->m_isModified;
        Command(id);
        // The warning must name the number in the form ": ID = %d". The page, its two shapes and
        // its modified flag must be left as they were.
        EXPECT_TRUE(Log().ContainsAtLevel(wxLOG_Warning, wxString::Format("Commande inconnue : ID = %d", id)))
            << id;
        EXPECT_EQ(m_frame->m_commandId, id);
        EXPECT_EQ(m_canvas->m_shapes.size(), 2u);
        EXPECT_EQ(m_canvas->m_isModified, modifiedBefore);
        EXPECT_EQ(m_frame->m_notebook->GetPageCount(), 1u);
    }
}

TEST_F(CommandDispatchTest, ACommandEndsInPlaceEditingAndKeepsTheTypedText)
{
    // Opens the in-place editor on A. ChangeValue sets its text without sending a text event.
    m_canvas->EditShapeText(m_a);
    ASSERT_NE(m_canvas->m_textCtrl, nullptr);
    m_canvas->m_textCtrl->ChangeValue("typed before the command");

    // Any dispatched command must close the editor first. The control is gone afterwards, and the
    // typed text is now A's text.
    Command(ID_ZOOMIN);
    EXPECT_EQ(m_canvas->m_textCtrl, nullptr);
    EXPECT_FALSE(m_canvas->m_isEditingText);
    EXPECT_EQ(m_a->m_text, "typed before the command");
}

TEST_F(CommandDispatchTest, ChoosingTheCurrentToolAgainChangesNothing)
{
    Command(ID_HEXAGON);
    ASSERT_EQ(m_canvas->m_tool, ID_HEXAGON);
    // The canvas tool is set again to the same value, so the second command meets a tool that is
    // already current.
    m_canvas->m_tool = ID_HEXAGON;
    Command(ID_HEXAGON);
    EXPECT_EQ(m_canvas->m_tool, ID_HEXAGON);
    EXPECT_EQ(m_frame->m_tool, ID_HEXAGON);
    // The shapes bar may be absent. When it exists, the hexagon button must still show as pressed
    // after the repeated choice.
    if (m_frame->m_shapesBar)
    {
        EXPECT_TRUE(m_frame->IsRibbonButtonPressed(m_frame->m_shapesBar, ID_HEXAGON));
    }
}
