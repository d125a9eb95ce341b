// Pictures of the view: every format written and read back, the pixels where the elements are, scrolled and
// zoomed views, and a window covered by another one at the moment of saving.
#include "support/CanvasFixture.h"
#include "support/DialogAnswers.h"
#include "support/FileDialogAnswer.h"
#include "support/TestSupport.h"

#include "shapes/Shape.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/testing.h>
#include <wx/arrstr.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using testing_support::SaveDialogAnswer;

const wxColour kFill(200, 40, 60);

struct Format
{
    wxBitmapType type;
    const char* extension;
    const char* wildcard;
    std::string magic;
    int tolerance; // lossy formats only come near the colour
};

const Format kFormats[] = {
    {wxBITMAP_TYPE_BMP, "bmp", "BMP files (*.bmp)|*.bmp", "BM", 0},
    {wxBITMAP_TYPE_XPM, "xpm", "XPM files (*.xpm)|*.xpm", "/* XPM */", 0},
    {wxBITMAP_TYPE_TIFF, "tif", "TIFF files (*.tif)|*.tif", "", 0},
    {wxBITMAP_TYPE_GIF, "gif", "GIF files (*.gif)|*.gif", "GIF8", 24},
    {wxBITMAP_TYPE_PNG, "png", "PNG files (*.png)|*.png", "\x89PNG", 0},
    {wxBITMAP_TYPE_JPEG, "jpg", "JPEG files (*.jpg)|*.jpg", "\xFF\xD8\xFF", 24},
};

std::string FirstBytes(const wxString& path, size_t count)
{
    wxFFile file(path, "rb");
    std::string bytes(count, '\0');
    if (!file.IsOpened())
        return std::string();
    bytes.resize(file.Read(&bytes[0], count));
    return bytes;
}

// The toolkit's XPM file reader copies between overlapping buffers (the address sanitizer stops it), so the
// file's strings are taken out here and decoded as XPM data, which is the same decoding without that step.
wxImage ReadXpm(const wxString& path)
{
    wxFFile file(path, "r");
    wxString text;
    if (!file.IsOpened() || !file.ReadAll(&text))
        return wxImage();
    std::vector<std::string> lines;
    for (const wxString& line : wxSplit(text, '\n', '\0'))
    {
        const int first = line.Find('"');
        const int last = line.Find('"', true);
        if (first != wxNOT_FOUND && last > first)
            lines.push_back(line.Mid(first + 1, last - first - 1).ToStdString());
    }
    std::vector<const char*> data;
    for (const std::string& line : lines)
        data.push_back(line.c_str());
    return data.empty() ? wxImage() : wxImage(data.data());
}

bool Near(const wxColour& a, const wxColour& b, int tolerance)
{
    return std::abs(a.Red() - b.Red()) <= tolerance && std::abs(a.Green() - b.Green()) <= tolerance &&
           std::abs(a.Blue() - b.Blue()) <= tolerance;
}

wxColour At(const wxImage& image, const wxPoint& p)
{
    return wxColour(image.GetRed(p.x, p.y), image.GetGreen(p.x, p.y), image.GetBlue(p.x, p.y));
}

std::string Describe(const wxColour& c)
{
    return wxString::Format("rgb(%d, %d, %d)", c.Red(), c.Green(), c.Blue()).ToStdString();
}

class PictureTest : public testing_support::CanvasFixture
{
public:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        // As the program does at start.
        wxInitAllImageHandlers();
        m_dir = testing_support::MakeTempDir("pictures");
        m_canvas->m_solidColor = true;
    }

    Shape* AddBlock(const wxRect& rect)
    {
        Shape* shape = new Shape(rect.GetPosition(), 0, m_canvas);
        shape->SetRect(rect.x, rect.y, rect.width, rect.height);
        shape->m_fillColor = kFill;
        m_canvas->m_shapes.push_back(shape);
        return shape;
    }

    // Saves a picture through the command's own dialog and reads it back.
    wxImage Save(const Format& format, const wxString& name)
    {
        const wxString path = m_dir + "/" + name + "." + format.extension;
        wxTEST_DIALOG(m_canvas->SaveAsPicture(format.type),
                      SaveDialogAnswer("Save as a Picture", format.wildcard, path));
        EXPECT_TRUE(wxFileExists(path)) << path;
        if (!format.magic.empty())
        {
            EXPECT_EQ(FirstBytes(path, format.magic.size()), format.magic) << path;
        }
        wxImage image;
        if (format.type == wxBITMAP_TYPE_XPM)
            image = ReadXpm(path);
        else
            EXPECT_TRUE(image.LoadFile(path, format.type)) << path;
        EXPECT_TRUE(image.IsOk()) << path;
        return image;
    }

    // Where a model point shows in the window.
    wxPoint OnScreen(const wxPoint& model)
    {
        wxPoint p = model;
        m_canvas->LogicalToDevice(p);
        return p;
    }

    wxString m_dir;
};

TEST_F(PictureTest, EveryFormatHoldsTheViewAtTheWindowsSize)
{
    const wxRect block(120, 100, 200, 140);
    AddBlock(block);
    m_canvas->Refresh();
    testing_support::Pump(30);
    const wxSize client = m_canvas->GetClientSize();

    for (const Format& format : kFormats)
    {
        SCOPED_TRACE(format.extension);
        const wxImage image = Save(format, "view");
        ASSERT_TRUE(image.IsOk());
        EXPECT_EQ(image.GetSize(), client);
        const wxColour inside = At(image, OnScreen(block.GetPosition() + wxPoint(20, 20)));
        EXPECT_TRUE(Near(inside, kFill, format.tolerance + 2)) << Describe(inside);
        const wxColour outside = At(image, OnScreen(wxPoint(600, 450)));
        EXPECT_TRUE(Near(outside, *wxWHITE, format.tolerance + 2)) << Describe(outside);
    }
}

TEST_F(PictureTest, AScrolledViewGivesThePartInSight)
{
    // Far down and right: only visible once the view is scrolled.
    const wxRect block(1500, 1200, 200, 140);
    AddBlock(block);
    AddBlock(wxRect(40, 40, 200, 140));
    m_canvas->Scroll(1300 / 16, 1000 / 16);
    testing_support::Pump(30);
    ASSERT_GT(m_canvas->GetViewStart().x, 0);

    const wxImage image = Save(kFormats[4], "scrolled");
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetSize(), m_canvas->GetClientSize());
    const wxPoint inside = OnScreen(block.GetPosition() + wxPoint(20, 20));
    ASSERT_TRUE(wxRect(image.GetSize()).Contains(inside));
    EXPECT_TRUE(Near(At(image, inside), kFill, 2)) << Describe(At(image, inside));
    // The block near the origin is scrolled out, so the window's top-left corner shows background.
    EXPECT_TRUE(Near(At(image, wxPoint(5, 5)), *wxWHITE, 2));
}

TEST_F(PictureTest, AZoomedViewShowsTheElementsAtThatZoom)
{
    const wxRect block(100, 80, 120, 90);
    AddBlock(block);
    m_canvas->SetZoom(2.0);
    testing_support::Pump(30);

    const wxImage image = Save(kFormats[4], "zoomed");
    ASSERT_TRUE(image.IsOk());
    // At zoom 2 the block spans (200, 160) to (440, 340) in the window.
    for (const wxPoint& p : {wxPoint(210, 170), wxPoint(430, 330), wxPoint(320, 250)})
        EXPECT_TRUE(Near(At(image, p), kFill, 2)) << p.x << "," << p.y << " " << Describe(At(image, p));
    for (const wxPoint& p : {wxPoint(190, 250), wxPoint(450, 250), wxPoint(320, 350)})
        EXPECT_TRUE(Near(At(image, p), *wxWHITE, 2)) << p.x << "," << p.y << " " << Describe(At(image, p));
}

// The picture comes from the model, not from the screen: another window lying over the canvas when it is
// saved does not show in it.
TEST_F(PictureTest, AWindowCoveringTheCanvasDoesNotShowInThePicture)
{
    const wxRect block(120, 100, 200, 140);
    AddBlock(block);
    testing_support::Pump(30);

    wxFrame* cover = new wxFrame(nullptr, wxID_ANY, "cover", m_window->GetScreenPosition(),
                                 m_window->GetSize(), wxFRAME_NO_TASKBAR | wxSTAY_ON_TOP | wxBORDER_NONE);
    wxPanel* panel = new wxPanel(cover);
    panel->SetBackgroundColour(wxColour(0, 0, 255));
    cover->Show();
    cover->Raise();
    testing_support::Pump(100);

    const wxImage image = Save(kFormats[0], "covered");
    cover->Destroy();
    ASSERT_TRUE(image.IsOk());
    EXPECT_TRUE(Near(At(image, OnScreen(block.GetPosition() + wxPoint(20, 20))), kFill, 2));
    EXPECT_TRUE(Near(At(image, OnScreen(wxPoint(600, 450))), *wxWHITE, 2));
}

TEST_F(PictureTest, ANameWithoutExtensionTakesTheFormatsAndAFailedWriteSaysWhy)
{
    AddBlock(wxRect(120, 100, 200, 140));
    for (const Format& format : kFormats)
    {
        SCOPED_TRACE(format.extension);
        const wxString typed = m_dir + "/typed-" + format.extension;
        wxTEST_DIALOG(m_canvas->SaveAsPicture(format.type),
                      SaveDialogAnswer("Save as a Picture", format.wildcard, typed));
        EXPECT_TRUE(wxFileExists(typed + "." + format.extension));
        EXPECT_FALSE(wxFileName::Exists(typed));
    }

    const wxString folder = m_dir + "/folder.png";
    ASSERT_TRUE(wxFileName::Mkdir(folder));
    wxTEST_DIALOG(m_canvas->SaveAsPicture(wxBITMAP_TYPE_PNG),
                  SaveDialogAnswer("Save as a Picture", "PNG files (*.png)|*.png", folder),
                  testing_support::ExpectMessageBox("Error writing : " + folder + "\nIs a directory", "Error",
                                                    wxICON_ERROR));
    EXPECT_TRUE(wxFileName::DirExists(folder));
    // Only the six pictures and the folder: no temporary file is left.
    wxArrayString files;
    EXPECT_EQ(wxDir::GetAllFiles(m_dir, &files, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN), 6u);
}

TEST_F(PictureTest, CancellingTheDialogWritesNothing)
{
    AddBlock(wxRect(120, 100, 200, 140));
    wxTEST_DIALOG(m_canvas->SaveAsPicture(wxBITMAP_TYPE_PNG),
                  SaveDialogAnswer("Save as a Picture", "PNG files (*.png)|*.png", ""));
    wxDir dir(m_dir);
    wxString any;
    EXPECT_FALSE(dir.GetFirst(&any));
}

} // namespace
