// The tools and their cursors: the cursor pictures, the cursor each tool shows and the ribbon's tool toggles.
#include "app/CommandIds.h"
#include "pictures/CursorPictures.h"
#include "support/TestSupport.h"
#include "canvas/VelunarCanvas.h"
#include "app/VelunarFrame.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/page.h>
#include <wx/ribbon/panel.h>

#include <map>
#include <set>
#include <vector>

namespace
{

using testing_support::Pump;

// A real button bar that keeps what the code pressed, since a ribbon bar cannot report it.
class RecordingBar : public wxRibbonButtonBar
{
public:
    explicit RecordingBar(wxWindow* parent) : wxRibbonButtonBar(parent) {}

    // Records the state only for ids this bar holds and files the rest under m_ignored, then
    // forwards to the real bar so it changes too. PressedTools joins both bars, so a toggle sent
    // to the wrong bar never counts as pressed.
    void ToggleButton(int id, bool checked) override
    {
        if (GetItemById(id))
            m_pressed[id] = checked;
        else
            m_ignored.insert(id);
        wxRibbonButtonBar::ToggleButton(id, checked);
    }

    // The map keeps the latest state per id, so a button pressed and later released drops out of
    // this set.
    std::set<int> Pressed() const
    {
        std::set<int> ids;
        for (const auto& each : m_pressed)
            if (each.second)
                ids.insert(each.first);
        return ids;
    }

    // Latest checked state of each id that this bar holds, as passed to ToggleButton.
    std::map<int, bool> m_pressed;
    // Ids toggled on this bar that it does not hold.
    std::set<int> m_ignored;
};

// Toggles laid out as on the ribbon's "Shapes" and "Actions" panels.
const int kShapesToggles[] = {ID_HEXAGON, ID_FLATHEXAGON, ID_RECTANGLE, ID_ROUNDEDRECT, ID_CIRCLE, ID_TITLE};
// ID_LINE is absent from both lists: it is added as a hybrid button, not a toggle.
const int kActionsToggles[] = {ID_SELECTION, ID_DELETE, ID_LINK, ID_BREAKLINK, ID_ADDNOTE, ID_ERASENOTE};

// Builds a frame whose ribbon has two recording bars, one per panel, and hands them to the frame.
// The canvas is linked back to the frame, so SetTool reaches both the frame's tool and the
// toggles.
class CursorTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        m_frame = new VelunarFrame(nullptr, wxID_ANY);
        m_ribbon = new wxRibbonBar(m_frame, wxID_ANY);
        wxRibbonPage* page = new wxRibbonPage(m_ribbon, wxID_ANY, "Shapes");
        wxRibbonPanel* shapesPanel = new wxRibbonPanel(page, wxID_ANY, "Shapes");
        wxRibbonPanel* actionsPanel = new wxRibbonPanel(page, wxID_ANY, "Actions");
        m_shapes = new RecordingBar(shapesPanel);
        m_actions = new RecordingBar(actionsPanel);
        const wxBitmap icon(32, 32);
        for (const int id : kShapesToggles)
            m_shapes->AddToggleButton(id, "tool", icon);
        m_shapes->AddHybridButton(ID_LINE, "Line", icon);
        for (const int id : kActionsToggles)
            m_actions->AddToggleButton(id, "tool", icon);
        // Lays out the ribbon after all buttons are added.
        m_ribbon->Realize();
        // The frame reaches the bars through these pointers, so the canvas's toggle calls land in
        // the recording bars.
        m_frame->m_shapesBar = m_shapes;
        m_frame->m_actionsBar = m_actions;

        m_canvas = new VelunarCanvas(m_frame);
        // Without this link SetTool changes only the canvas, as
        // WithoutMainWindowOnlyTheToolChanges shows.
        m_canvas->m_frame = m_frame;
        m_canvas->ApplyPreferences();
        m_frame->Show();
        Pump(20);
    }

    // Clears the frame's pointers to the bars and the canvas before the windows go, so the frame
    // keeps no pointer to a destroyed window.
    void TearDown() override
    {
        m_frame->m_shapesBar = nullptr;
        m_frame->m_actionsBar = nullptr;
        m_frame->m_activeCanvas = nullptr;
        m_canvas->Destroy();
        m_frame->Destroy();
        Pump(20);
    }

    // Union of both bars' pressed ids. Each tool's toggle sits on just one bar.
    std::set<int> PressedTools() const
    {
        std::set<int> all = m_shapes->Pressed();
        const std::set<int> actions = m_actions->Pressed();
        all.insert(actions.begin(), actions.end());
        return all;
    }

    // Whether the window shows exactly this cursor object.
    bool ShowsEntry(int entry) const
    {
        // Compares the native cursor handles, so it checks the very cursor object at that entry,
        // not one that merely looks alike.
        return m_canvas->GetCursor().GetCursor() == m_canvas->m_cursors[entry].GetCursor();
    }

    VelunarFrame* m_frame = nullptr;
    wxRibbonBar* m_ribbon = nullptr;
    RecordingBar* m_shapes = nullptr;
    RecordingBar* m_actions = nullptr;
    VelunarCanvas* m_canvas = nullptr;
};

// ---- The pictures

TEST(CursorPictures, FourteenCursorsAreBuiltAndEntrySixNever)
{
    // The canvas builds its cursors on construction. It is never shown, since only the cursor
    // table is read.
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "cursors");
    VelunarCanvas* canvas = new VelunarCanvas(frame);
    for (int entry = 0; entry < cursor_pictures::kEntryCount; ++entry)
        EXPECT_EQ(canvas->m_cursors[entry].IsOk(), entry != cursor_pictures::UNUSED_ENTRY)
            << "entry " << entry;
    // A top-level window's Destroy is deferred, so the pump lets the deletion run before the next
    // test.
    frame->Destroy();
    Pump(10);
}

TEST(CursorPictures, SizesAndHotSpotsOfThePictures)
{
    struct Case
    {
        int entry;
        int size;
        wxPoint hotSpot;
    };
    // Entry 6 has no picture and is checked apart below. Entry 9 is the only 24-pixel picture.
    const Case cases[] = {
        {0, 32, wxPoint(5, 5)},  {1, 32, wxPoint(0, 0)},  {2, 32, wxPoint(0, 0)},   {3, 32, wxPoint(0, 0)},
        {4, 32, wxPoint(0, 0)},  {5, 32, wxPoint(5, 5)},  {7, 32, wxPoint(5, 5)},   {8, 32, wxPoint(5, 5)},
        {9, 24, wxPoint(5, 5)},  {10, 32, wxPoint(0, 0)}, {11, 32, wxPoint(16, 0)}, {12, 32, wxPoint(5, 5)},
        {13, 32, wxPoint(5, 5)}, {14, 32, wxPoint(5, 5)},
    };
    for (const Case& c : cases)
    {
        const cursor_pictures::Picture* picture = cursor_pictures::PictureOf(c.entry);
        ASSERT_NE(picture, nullptr) << "entry " << c.entry;
        // Decodes the picture's XPM data the same way the canvas does when it builds the cursor.
        const wxImage image(picture->xpm);
        ASSERT_TRUE(image.IsOk()) << "entry " << c.entry;
        EXPECT_EQ(image.GetWidth(), c.size) << "entry " << c.entry;
        EXPECT_EQ(image.GetHeight(), c.size) << "entry " << c.entry;
        // The corners are see-through, so the cursor shows only its subject.
        EXPECT_TRUE(image.HasMask() || image.HasAlpha()) << "entry " << c.entry;
        // A picture without the hot-spot flag is expected to act as (0, 0).
        EXPECT_EQ(picture->hasHotSpot ? picture->hotSpot : wxPoint(0, 0), c.hotSpot) << "entry " << c.entry;
    }
    // The unused entry and ids on either side of the table all give no picture.
    EXPECT_EQ(cursor_pictures::PictureOf(6), nullptr);
    EXPECT_EQ(cursor_pictures::PictureOf(-1), nullptr);
    EXPECT_EQ(cursor_pictures::PictureOf(15), nullptr);
}

TEST(CursorPictures, PointingHandHasItsFingertipAtTheHotSpot)
{
    const wxImage hand(cursor_pictures::PictureOf(cursor_pictures::POINTING_HAND)->xpm);
    // The topmost drawn pixels are the fingertip, around column 16.
    int top = -1;
    // The outer loop stops at the first row with a drawn pixel. The inner break leaves that row
    // after checking only its leftmost drawn pixel, which must lie within 3 columns of 16.
    for (int y = 0; y < hand.GetHeight() && top < 0; ++y)
        for (int x = 0; x < hand.GetWidth(); ++x)
            if (!hand.IsTransparent(x, y))
            {
                top = y;
                EXPECT_NEAR(x, 16, 3);
                break;
            }
    // The fingertip touches the top edge, matching a hot spot at row 0.
    EXPECT_EQ(top, 0);
}

// The leading fields of Xlib's and XFixes' types, declared here because their headers' macros (None, Bool,
// Status) break other headers; the library is opened at run time.
struct Display;
// The fields must match the library's own layout, since the library fills the struct. Pixels are
// unsigned long each, which is 8 bytes on LP64 systems, so they are read as unsigned long, not as
// 32-bit values.
struct XFixesCursorImage
{
    short x, y;
    unsigned short width, height;
    unsigned short xhot, yhot;
    unsigned long cursorSerial;
    unsigned long* pixels;
};

// What the X server shows as the pointer's cursor: GTK cannot report the hot spot of a cursor made from an
// image (wxCursor::GetHotSpot gives wxDefaultPosition there), but the server's XFixes extension can.
struct ShownCursor
{
    // Stays false when the reader is not ready or the server gives no image, and the other fields
    // are then left empty.
    bool ok = false;
    wxSize size;
    wxPoint hotSpot;
    std::vector<unsigned long> pixels; // ARGB, row by row
};

class ServerCursorReader
{
public:
    ServerCursorReader()
    {
        // Loads the libraries by soname at run time. Any missing library, symbol or display, or
        // XFixes below major version 2, leaves m_ready false and the test skips.
        m_x11 = dlopen("libX11.so.6", RTLD_NOW);
        m_xfixes = dlopen("libXfixes.so.3", RTLD_NOW);
        if (!m_x11 || !m_xfixes)
            return;
        m_open = reinterpret_cast<Display* (*)(const char*)>(dlsym(m_x11, "XOpenDisplay"));
        m_close = reinterpret_cast<int (*)(Display*)>(dlsym(m_x11, "XCloseDisplay"));
        m_free = reinterpret_cast<int (*)(void*)>(dlsym(m_x11, "XFree"));
        m_queryVersion =
            reinterpret_cast<int (*)(Display*, int*, int*)>(dlsym(m_xfixes, "XFixesQueryVersion"));
        m_getImage =
            reinterpret_cast<XFixesCursorImage* (*)(Display*)>(dlsym(m_xfixes, "XFixesGetCursorImage"));
        if (!m_open || !m_close || !m_free || !m_queryVersion || !m_getImage)
            return;
        // A null name opens the display named by the DISPLAY environment variable.
        m_display = m_open(nullptr);
        int major = 0, minor = 0;
        if (m_display && m_queryVersion(m_display, &major, &minor) && major >= 2)
            m_ready = true;
    }
    // Closes the display before unloading libX11, since m_close lives in that library.
    ~ServerCursorReader()
    {
        if (m_display)
            m_close(m_display);
        if (m_xfixes)
            dlclose(m_xfixes);
        if (m_x11)
            dlclose(m_x11);
    }
    // A copy would close the display and unload the libraries a second time.
    ServerCursorReader(const ServerCursorReader&) = delete;
    ServerCursorReader& operator=(const ServerCursorReader&) = delete;

    bool IsReady() const { return m_ready; }

    // Copies the pixels out before XFree releases the server's image, so the result never points
    // into freed memory.
    ShownCursor Read() const
    {
        ShownCursor shown;
        if (!m_ready)
            return shown;
        XFixesCursorImage* image = m_getImage(m_display);
        if (!image)
            return shown;
        shown.ok = true;
        shown.size = wxSize(image->width, image->height);
        shown.hotSpot = wxPoint(image->xhot, image->yhot);
        // Widening to size_t first keeps the product from overflowing int: width and height are
        // unsigned short and would otherwise be multiplied as int, and 65535 * 65535 exceeds
        // INT_MAX.
        shown.pixels.assign(image->pixels, image->pixels + std::size_t(image->width) * image->height);
        m_free(image);
        return shown;
    }

private:
    void* m_x11 = nullptr;
    void* m_xfixes = nullptr;
    Display* (*m_open)(const char*) = nullptr;
    int (*m_close)(Display*) = nullptr;
    int (*m_free)(void*) = nullptr;
    int (*m_queryVersion)(Display*, int*, int*) = nullptr;
    XFixesCursorImage* (*m_getImage)(Display*) = nullptr;
    Display* m_display = nullptr;
    bool m_ready = false;
};

// Reads the cursor the X server actually shows, so it needs a running X server and moves the real
// pointer.
TEST(CursorOnScreen, PointerShowsThePictureWithItsHotSpot)
{
    ServerCursorReader reader;
    if (!reader.IsReady())
        GTEST_SKIP() << "the X server offers no XFixes cursor images";

    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "cursors", wxPoint(50, 50), wxSize(600, 500));
    VelunarCanvas* canvas = new VelunarCanvas(frame);
    canvas->ApplyPreferences();
    frame->Show();
    Pump(100);
    wxUIActionSimulator sim;
    // XFixes reports the cursor at the pointer's position, so the pointer must be over the canvas.
    // WaitFor allows up to 2000 ms for the move to arrive.
    sim.MouseMove(canvas->ClientToScreen(wxPoint(200, 200)));
    Pump(100);
    ASSERT_TRUE(testing_support::WaitFor(
        [&] { return canvas->GetScreenRect().Contains(wxGetMousePosition()); }, 2000));

    struct Case
    {
        int tool; // 0: the entry is shown directly, as hovering does
        int entry;
        wxPoint hotSpot;
    };
    const Case cases[] = {
        {ID_FLATHEXAGON, 0, wxPoint(5, 5)},
        {ID_HEXAGON, 1, wxPoint(0, 0)},
        {ID_CIRCLE, 2, wxPoint(0, 0)},
        {ID_RECTANGLE, 3, wxPoint(0, 0)},
        {ID_ROUNDEDRECT, 4, wxPoint(0, 0)},
        {ID_LINK, 5, wxPoint(5, 5)},
        {ID_BREAKLINK, 7, wxPoint(5, 5)},
        {ID_DELETE, 8, wxPoint(5, 5)},
        {ID_TEXTCOLOUR, 9, wxPoint(5, 5)},
        {0, 10, wxPoint(0, 0)},
        {0, 11, wxPoint(16, 0)},
        {ID_ADDNOTE, 12, wxPoint(5, 5)},
        {ID_ERASENOTE, 13, wxPoint(5, 5)},
        {ID_PANNING, 14, wxPoint(5, 5)},
    };
    for (const Case& c : cases)
    {
        // Sets the tool field and refreshes the cursor. This canvas has no frame, so only the
        // cursor is exercised.
        if (c.tool)
        {
            canvas->m_tool = c.tool;
            canvas->UpdateCursor();
        }
        else
        {
            canvas->ShowCursor(static_cast<cursor_pictures::Entry>(c.entry));
        }
        const wxImage picture(cursor_pictures::PictureOf(c.entry)->xpm);
        // The server shows the picture itself: see-through where the picture is, opaque where it is drawn.
        const auto mismatchesOf = [&picture](const ShownCursor& shown)
        {
            if (!shown.ok || shown.size != picture.GetSize())
                return -1;
            int count = 0;
            for (int y = 0; y < picture.GetHeight(); ++y)
                for (int x = 0; x < picture.GetWidth(); ++x)
                {
                    const unsigned long argb = shown.pixels[std::size_t(y) * picture.GetWidth() + x];
                    // The top byte of each ARGB pixel is its alpha, and rows follow each other at
                    // the picture's width.
                    count += ((argb >> 24) > 127) == picture.IsTransparent(x, y);
                }
            return count;
        };
        ShownCursor shown;
        int mismatches = -1;
        // The server takes the new cursor a moment later; several pictures share a size and a hot spot.
        testing_support::WaitFor(
            [&]
            {
                shown = reader.Read();
                mismatches = mismatchesOf(shown);
                return mismatches == 0 && shown.hotSpot == c.hotSpot;
            },
            1000);
        // Without an image there is nothing to compare, so the case stops here.
        ASSERT_TRUE(shown.ok);
        EXPECT_EQ(shown.size, picture.GetSize()) << "entry " << c.entry;
        EXPECT_EQ(shown.hotSpot, c.hotSpot) << "entry " << c.entry;
        EXPECT_EQ(mismatches, 0) << "entry " << c.entry;
    }
    frame->Destroy();
    Pump(20);
}

// ---- The cursor of each tool

TEST_F(CursorTest, EachToolShowsItsCursor)
{
    // stock is read only for stock-cursor cases. wxCURSOR_NONE just fills the slot for entry
    // cases.
    struct Case
    {
        int tool;
        int entry;           // -1 for a stock cursor
        wxStockCursor stock; // when entry is -1
    };
    // Tool 0 and the unknown id -5 fall back to the arrow. Both colour tools share entry 9.
    const Case cases[] = {
        {ID_CIRCLE, 2, wxCURSOR_NONE},        {ID_RECTANGLE, 3, wxCURSOR_NONE},
        {ID_HEXAGON, 1, wxCURSOR_NONE},       {ID_FLATHEXAGON, 0, wxCURSOR_NONE},
        {ID_ROUNDEDRECT, 4, wxCURSOR_NONE},   {ID_TITLE, -1, wxCURSOR_IBEAM},
        {ID_SELECTION, -1, wxCURSOR_ARROW},   {ID_DELETE, 8, wxCURSOR_NONE},
        {ID_PANNING, 14, wxCURSOR_NONE},      {ID_LINK, 5, wxCURSOR_NONE},
        {ID_BREAKLINK, 7, wxCURSOR_NONE},     {ID_ADDNOTE, 12, wxCURSOR_NONE},
        {ID_ERASENOTE, 13, wxCURSOR_NONE},    {ID_SHAPECOLOUR, 9, wxCURSOR_NONE},
        {ID_TEXTCOLOUR, 9, wxCURSOR_NONE},    {ID_STAIRSARROW, -1, wxCURSOR_CROSS},
        {ID_CURVEDARROW, -1, wxCURSOR_CROSS}, {ID_STRAIGHTARROW, -1, wxCURSOR_CROSS},
        {ID_LINE, -1, wxCURSOR_CROSS},        {0, -1, wxCURSOR_ARROW},
        {ID_UNCLUSTER, -1, wxCURSOR_ARROW},   {ID_CLUSTER, -1, wxCURSOR_ARROW},
        {ID_ZOOMIN, -1, wxCURSOR_ARROW},      {-5, -1, wxCURSOR_ARROW},
    };
    for (const Case& c : cases)
    {
        // Start from a cursor that no case expects, so that each case must set its own.
        m_canvas->ShowCursor(cursor_pictures::OPEN_HAND_CUFF);
        m_canvas->SetTool(c.tool);
        // SetTool stores the tool in both the canvas and its frame.
        EXPECT_EQ(m_canvas->m_tool, c.tool);
        EXPECT_EQ(m_frame->m_tool, c.tool);
        EXPECT_EQ(m_canvas->m_shownCursorEntry, c.entry) << "tool " << c.tool;
        if (c.entry >= 0)
            EXPECT_TRUE(ShowsEntry(c.entry)) << "tool " << c.tool;
        else
            EXPECT_EQ(m_canvas->m_shownStockCursor, c.stock) << "tool " << c.tool;
    }
}

TEST_F(CursorTest, PanToolIsThePanningTool)
{
    m_canvas->SetPanTool();
    EXPECT_EQ(m_canvas->m_tool, ID_PANNING);
    EXPECT_EQ(m_frame->m_tool, ID_PANNING);
    EXPECT_EQ(m_canvas->m_shownCursorEntry, cursor_pictures::OPEN_HAND);
}

// ---- The ribbon's tool toggles

TEST_F(CursorTest, ExactlyTheCurrentToolStaysPressed)
{
    // Rectangle and rounded rectangle are pressed by their tools but were missing from the old release list.
    const int sequence[] = {ID_RECTANGLE, ID_SELECTION, ID_ROUNDEDRECT, ID_DELETE, ID_HEXAGON,
                            ID_ERASENOTE, ID_TITLE,     ID_LINK,        ID_CIRCLE, ID_FLATHEXAGON};
    // The sequence switches between the Shapes and Actions bars, so a stale toggle left on either
    // bar would show up in the set.
    for (const int tool : sequence)
    {
        m_canvas->SetTool(tool);
        EXPECT_EQ(PressedTools(), std::set<int>{tool}) << "tool " << tool;
    }
}

TEST_F(CursorTest, ToolWithoutToggleLeavesNothingPressed)
{
    m_canvas->SetTool(ID_HEXAGON);
    // The int() casts give every element one type, which an initializer list needs because 0 is a
    // plain int. None of these tools has a toggle, so hexagon's toggle must be released with
    // nothing pressed in its place.
    for (const int tool : {int(ID_PANNING), int(ID_STRAIGHTARROW), int(ID_UNCLUSTER), 0})
    {
        m_canvas->SetTool(tool);
        EXPECT_TRUE(PressedTools().empty()) << "tool " << tool;
    }
}

TEST_F(CursorTest, WithoutMainWindowOnlyTheToolChanges)
{
    m_canvas->SetTool(ID_HEXAGON);
    const std::set<int> pressed = PressedTools();
    // With no frame, SetTool updates only the canvas's tool and cursor. The frame's tool and the
    // toggles keep hexagon's state.
    m_canvas->m_frame = nullptr;
    m_canvas->SetTool(ID_DELETE);
    EXPECT_EQ(m_canvas->m_tool, ID_DELETE);
    EXPECT_EQ(m_frame->m_tool, ID_HEXAGON);
    EXPECT_EQ(PressedTools(), pressed);
    EXPECT_EQ(m_canvas->m_shownCursorEntry, cursor_pictures::HEXAGON);
    // Relinks the canvas to the frame for the rest of the fixture's life.
    m_canvas->m_frame = m_frame;
}

TEST_F(CursorTest, MissingBarsAreSkipped)
{
    // With the Shapes bar gone, the Actions bar still gets its toggle. With both gone, the frame's
    // tool and the cursor still change.
    m_frame->m_shapesBar = nullptr;
    m_canvas->SetTool(ID_SELECTION);
    EXPECT_EQ(m_actions->Pressed(), std::set<int>{ID_SELECTION});
    m_frame->m_actionsBar = nullptr;
    m_canvas->SetTool(ID_CIRCLE);
    EXPECT_EQ(m_frame->m_tool, ID_CIRCLE);
    EXPECT_EQ(m_canvas->m_shownCursorEntry, cursor_pictures::CIRCLE);
}

} // namespace
