// One session of the real program driven only with the real pointer and keyboard (xdotool), as a user works:
// tools picked on the ribbon and through the menus, three elements drawn and joined by an arrow, a text typed
// in place, the model saved through the GTK save dialog, its page closed, the file opened again and saved
// under a second name, printed to a PDF through the GTK print dialog, a text file imported, and the program
// quit through the File menu. Every wait is a bounded poll for a window, a file or a pixel.
#include "support/ChildProcess.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/xml/xml.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{

using testing_support::ChildProcess;
using testing_support::CommandOutput;
using testing_support::MappedWindows;
using testing_support::PollFor;

// Hang guards only: the sanitizer build and a loaded machine are slow to start and to show dialogs.
constexpr int kStartTimeoutMs = 40000;
constexpr int kWindowTimeoutMs = 20000;
constexpr int kFileTimeoutMs = 20000;

struct Rect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The colour of one screen pixel, read through Xlib (defined at the end of this file).
struct Rgb
{
    int r = 0;
    int g = 0;
    int b = 0;
};

// A copy of part of the screen.
class Screenshot
{
public:
    bool Take(const Rect& area);
    Rgb At(int x, int y) const { return m_pixels[size_t((y - m_area.y) * m_area.width + (x - m_area.x))]; }

private:
    Rect m_area;
    std::vector<Rgb> m_pixels;
};

void Xdotool(const std::string& command)
{
    CommandOutput("xdotool " + command + " 2>/dev/null");
}

std::string Quote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

Rect Geometry(unsigned long window)
{
    Rect rect;
    std::istringstream lines(CommandOutput("xdotool getwindowgeometry --shell " + std::to_string(window)));
    std::string line;
    while (std::getline(lines, line))
    {
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = line.substr(0, equals);
        const int value = std::atoi(line.c_str() + equals + 1);
        if (key == "X")
            rect.x = value;
        else if (key == "Y")
            rect.y = value;
        else if (key == "WIDTH")
            rect.width = value;
        else if (key == "HEIGHT")
            rect.height = value;
    }
    return rect;
}

bool FileHasBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    return in && in.tellg() > 0;
}

// One element of a saved model: its XML name and attributes, and those of its children.
struct SavedElement
{
    std::string name;
    std::map<std::string, std::string> attributes;
    std::vector<std::map<std::string, std::string>> children;

    bool operator==(const SavedElement& other) const
    {
        return name == other.name && attributes == other.attributes && children == other.children;
    }
    std::string Attribute(const std::string& key) const
    {
        const auto found = attributes.find(key);
        return found == attributes.end() ? std::string() : found->second;
    }
    int Number(const std::string& key) const { return std::atoi(Attribute(key).c_str()); }
};

std::map<std::string, std::string> AttributesOf(const wxXmlNode& node)
{
    std::map<std::string, std::string> attributes;
    for (const wxXmlAttribute* attribute = node.GetAttributes(); attribute; attribute = attribute->GetNext())
        attributes[attribute->GetName().utf8_string()] = attribute->GetValue().utf8_string();
    return attributes;
}

// The elements of a saved model, in file order; empty when the file is not a model.
std::vector<SavedElement> ReadModel(const std::string& path)
{
    std::vector<SavedElement> elements;
    wxLogNull quiet;
    wxXmlDocument document;
    if (!document.Load(wxString::FromUTF8(path)) || !document.GetRoot() ||
        document.GetRoot()->GetName() != "VelunarModel")
        return elements;
    for (const wxXmlNode* node = document.GetRoot()->GetChildren(); node; node = node->GetNext())
    {
        if (node->GetType() != wxXML_ELEMENT_NODE)
            continue;
        SavedElement element{node->GetName().utf8_string(), AttributesOf(*node), {}};
        for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
            if (child->GetType() == wxXML_ELEMENT_NODE)
                element.children.push_back(AttributesOf(*child));
        elements.push_back(element);
    }
    return elements;
}

bool Contains(const SavedElement& shape, int x, int y)
{
    return x >= shape.Number("x") && x < shape.Number("x") + shape.Number("width") &&
           y >= shape.Number("y") && y < shape.Number("y") + shape.Number("height");
}

class EndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = testing_support::MakeTempDir("session").utf8_string();
        // Without a model file the program starts with an empty page, its splash and a silent update check,
        // which here fails at once against a closed port.
        m_program =
            std::make_unique<ChildProcess>(VELUNAR_BINARY, std::vector<std::string>{}, m_folder + "/run",
                                           std::vector<std::pair<std::string, std::string>>{
                                               {"VELUNAR_TEST_WEB_SITE", "https://127.0.0.1:1"}});
        ASSERT_GT(m_program->Pid(), 0);
    }

    void TearDown() override
    {
        if (HasFailure() && m_program && m_program->Pid() > 0)
            std::fprintf(stderr, "open windows: %s\nprogram output:\n%s\n", OpenWindowTitles().c_str(),
                         m_program->Stderr().c_str());
    }

    // The one mapped window of the program with exactly this title, once it is shown; 0 after the time-out.
    unsigned long WaitForWindow(const std::string& title, int timeoutMs = kWindowTimeoutMs)
    {
        std::vector<unsigned long> windows;
        PollFor(
            [&]
            {
                windows = MappedWindows(m_program->Pid(), title);
                return !windows.empty();
            },
            timeoutMs, 50);
        return windows.empty() ? 0 : windows.front();
    }

    bool WaitUntilGone(const std::string& title)
    {
        return PollFor([&] { return MappedWindows(m_program->Pid(), title).empty(); }, kWindowTimeoutMs, 50);
    }

    std::string OpenWindowTitles() const
    {
        std::string titles;
        std::istringstream ids(CommandOutput("xdotool search --onlyvisible --pid " +
                                             std::to_string(m_program->Pid()) + " 2>/dev/null"));
        std::string id;
        while (ids >> id)
        {
            std::string name = CommandOutput("xdotool getwindowname " + id + " 2>/dev/null");
            while (!name.empty() && name.back() == '\n')
                name.pop_back();
            titles += "[" + name + "] ";
        }
        return titles;
    }

    // There is no window manager: the keyboard focus is given to the window that must take the keys.
    static void Focus(unsigned long window)
    {
        Xdotool("windowfocus " + std::to_string(window));
        PollFor(
            [&]
            { return std::strtoul(CommandOutput("xdotool getwindowfocus").c_str(), nullptr, 10) == window; },
            2000, 20);
    }

    // Points inside the main window are given from its top-left corner. The pointer rests a moment on arrival
    // and after the click, as a hand does: presses sent within milliseconds of the pointer jumping onto the
    // canvas were lost.
    void Click(int x, int y) const
    {
        Xdotool("mousemove " + std::to_string(m_frame.x + x) + " " + std::to_string(m_frame.y + y) +
                " sleep 0.1 click 1 sleep 0.1");
    }

    static void ClickOnScreen(int x, int y)
    {
        Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.1 click 1 sleep 0.1");
    }

    void DoubleClick(int x, int y) const
    {
        Xdotool("mousemove " + std::to_string(m_frame.x + x) + " " + std::to_string(m_frame.y + y) +
                " sleep 0.1 click --repeat 2 --delay 80 1 sleep 0.1");
    }

    // Press on one point, move in steps as a hand does, release on the other.
    void Drag(int fromX, int fromY, int toX, int toY) const
    {
        std::string command = "mousemove " + std::to_string(m_frame.x + fromX) + " " +
                              std::to_string(m_frame.y + fromY) + " sleep 0.1 mousedown 1";
        for (int step = 1; step <= 8; ++step)
            command += " mousemove " + std::to_string(m_frame.x + fromX + (toX - fromX) * step / 8) + " " +
                       std::to_string(m_frame.y + fromY + (toY - fromY) * step / 8) + " sleep 0.02";
        Xdotool(command + " mouseup 1");
    }

    static void Keys(const std::string& keys) { Xdotool("key --delay 40 " + keys); }
    static void Type(const std::string& text) { Xdotool("type --delay 15 " + Quote(text)); }

    void KeysToFrame(const std::string& keys)
    {
        Focus(m_frameWindow);
        Keys(keys);
    }

    // Opens the File menu with the pointer and walks it with the arrow keys.
    void ChooseFromFileMenu(const std::string& keys)
    {
        Focus(m_frameWindow);
        Click(20, 12);
        ASSERT_NE(WaitForWindow("velunar"), 0u) << "the File menu did not open";
        Keys(keys + " Return");
        WaitUntilGone("velunar");
    }

    // Answers a GTK file chooser, already asked for, by typing a full path into its name field.
    void AnswerFileDialog(const std::string& title, const std::string& path)
    {
        const unsigned long dialog = WaitForWindow(title);
        ASSERT_NE(dialog, 0u) << "no dialog \"" << title << "\"";
        Focus(dialog);
        // A save dialog proposes a name; an open dialog opens its location field on the first "/".
        Keys("ctrl+a");
        Type(path);
        // The name field may first take Return to accept its completion pop-up; the next one confirms.
        bool gone = false;
        for (int attempt = 0; attempt < 4 && !gone; ++attempt)
        {
            Focus(dialog);
            Keys("Return");
            gone = PollFor([&] { return MappedWindows(m_program->Pid(), title).empty(); },
                           attempt < 3 ? 1500 : kWindowTimeoutMs, 50);
        }
        ASSERT_TRUE(gone) << "the dialog \"" << title << "\" stayed open";
    }

    void SaveAs(const std::string& keys, const std::string& path)
    {
        KeysToFrame(keys);
        ASSERT_NO_FATAL_FAILURE(AnswerFileDialog("Save the current model", path));
        ASSERT_TRUE(PollFor([&] { return FileHasBytes(path); }, kFileTimeoutMs, 20))
            << path << " not written";
    }

    // The canvas's first row: the top of the wide white area below the ribbon and the page tabs.
    int CanvasTop() const
    {
        Screenshot shot;
        if (!shot.Take(m_frame))
            return -1;
        for (int y = m_frame.y + 60; y < m_frame.y + m_frame.height / 2; ++y)
        {
            bool white = true;
            for (int x = m_frame.x + 300; x < m_frame.x + 1100 && white; x += 4)
            {
                const Rgb pixel = shot.At(x, y);
                white = pixel.r == 255 && pixel.g == 255 && pixel.b == 255;
            }
            if (white)
                return y;
        }
        return -1;
    }

    // The close button of the page's tab: the right-most dark pixels of the tab strip just above the canvas.
    bool FindTabCloseButton(int canvasTop, int& x, int& y) const
    {
        Screenshot shot;
        const Rect strip{m_frame.x, canvasTop - 30, 800, 28};
        if (!shot.Take(strip))
            return false;
        x = -1;
        for (int row = strip.y; row < strip.y + strip.height; ++row)
            for (int column = strip.x; column < strip.x + strip.width; ++column)
            {
                const Rgb pixel = shot.At(column, row);
                if (std::max({pixel.r, pixel.g, pixel.b}) < 90 && column > x)
                {
                    x = column;
                    y = row;
                }
            }
        if (x < 0)
            return false;
        // The rightmost dark pixel is the button's frame; its middle lies a few pixels to the left. The row
        // found may be the frame's corner: the button is as high as it is wide.
        int top = y;
        int bottom = y;
        while (top > strip.y && std::max({shot.At(x, top - 1).r, shot.At(x, top - 1).g}) < 90)
            --top;
        while (bottom + 1 < strip.y + strip.height &&
               std::max({shot.At(x, bottom + 1).r, shot.At(x, bottom + 1).g}) < 90)
            ++bottom;
        y = (top + bottom) / 2;
        x -= std::max(3, (bottom - top) / 2);
        return true;
    }

    std::string m_folder;
    std::unique_ptr<ChildProcess> m_program;
    unsigned long m_frameWindow = 0;
    Rect m_frame;
};

TEST_F(EndToEndTest, ASessionDrawsSavesReopensPrintsImportsAndQuits)
{
    const auto started = std::chrono::steady_clock::now();
    m_frameWindow = WaitForWindow("Velunar", kStartTimeoutMs);
    ASSERT_NE(m_frameWindow, 0u) << "no main window";
    // The splash stays on top of the screen's middle for two seconds: wait for it to come and go, so that no
    // click lands on it.
    PollFor([&] { return testing_support::SplashShown(m_program->Pid()); }, 5000, 20);
    ASSERT_TRUE(
        PollFor([&] { return !testing_support::SplashShown(m_program->Pid()); }, kStartTimeoutMs, 50));
    m_frame = Geometry(m_frameWindow);
    ASSERT_GE(m_frame.width, 1200);
    ASSERT_GE(m_frame.height, 1000);
    const int canvasTop = CanvasTop() - m_frame.y;
    ASSERT_GT(canvasTop, 100) << "no empty canvas below the ribbon";
    Focus(m_frameWindow);

    // Points on the canvas, well inside it and apart from each other.
    const int hexagonX = 300, hexagonY = canvasTop + 200;
    const int rectangleX = 700, rectangleY = canvasTop + 200;
    const int circleX = 500, circleY = canvasTop + 560;

    // The hexagon tool from the ribbon: the first button of the first panel of the "Shapes" page.
    Click(35, 105);
    Click(hexagonX, hexagonY);
    // The other tools from the Shapes menu, through its keys.
    KeysToFrame("alt+r");
    Click(rectangleX, rectangleY);
    KeysToFrame("alt+c");
    Click(circleX, circleY);
    KeysToFrame("alt+a");
    Drag(hexagonX, hexagonY, rectangleX, rectangleY);
    KeysToFrame("alt+s");
    DoubleClick(circleX, circleY);
    Type("Hello world");
    Keys("Return");

    const std::string first = m_folder + "/first.vlm";
    ASSERT_NO_FATAL_FAILURE(SaveAs("ctrl+s", first));
    const std::vector<SavedElement> drawn = ReadModel(first);
    ASSERT_EQ(drawn.size(), 4u) << "three shapes and an arrow expected in " << first;
    std::map<std::string, const SavedElement*> byKind;
    for (const SavedElement& element : drawn)
        byKind[element.Attribute("ObjName")] = &element;
    ASSERT_EQ(byKind.count("HEX"), 1u);
    ASSERT_EQ(byKind.count("RECTANGLE"), 1u);
    ASSERT_EQ(byKind.count("CIRCLE"), 1u);
    ASSERT_EQ(byKind.count("ARROW"), 1u);
    EXPECT_EQ(byKind["CIRCLE"]->Attribute("text"), "Hello world");
    EXPECT_EQ(byKind["HEX"]->Attribute("text"), "");
    EXPECT_EQ(byKind["RECTANGLE"]->Attribute("text"), "");
    // The arrow runs from the hexagon to the rectangle.
    const SavedElement& arrow = *byKind["ARROW"];
    EXPECT_TRUE(Contains(*byKind["HEX"], arrow.Number("tailX"), arrow.Number("tailY")));
    EXPECT_TRUE(Contains(*byKind["RECTANGLE"], arrow.Number("headX"), arrow.Number("headY")));

    // Close the page with its tab's close button: the saved page closes without a question. The tab now
    // carries the file's name and is drawn again with it, which may still be under way.
    int closeX = 0, closeY = 0;
    ASSERT_TRUE(PollFor([&] { return FindTabCloseButton(m_frame.y + canvasTop, closeX, closeY); },
                        kWindowTimeoutMs, 50));
    ClickOnScreen(closeX, closeY);
    Screenshot shot;
    EXPECT_TRUE(PollFor(
        [&]
        {
            const Rgb pixel =
                shot.Take(m_frame) ? shot.At(m_frame.x + 600, m_frame.y + canvasTop + 300) : Rgb{};
            return !(pixel.r == 255 && pixel.g == 255 && pixel.b == 255);
        },
        kWindowTimeoutMs, 50))
        << "the page is still shown after a click on its close button";

    // Open it again and save it under a second name: the model is unchanged.
    KeysToFrame("ctrl+o");
    ASSERT_NO_FATAL_FAILURE(AnswerFileDialog("Open a Velunar Model", first));
    const std::string second = m_folder + "/second.vlm";
    ASSERT_NO_FATAL_FAILURE(SaveAs("ctrl+shift+s", second));
    EXPECT_EQ(ReadModel(second), drawn);

    // Print to a PDF file through the GTK print dialog: pick the file printer, name the file, press Print.
    const std::string pdf = m_folder + "/printed.pdf";
    KeysToFrame("ctrl+p");
    const unsigned long printDialog = WaitForWindow("Print");
    ASSERT_NE(printDialog, 0u) << "no print dialog";
    const Rect print = Geometry(printDialog);
    ClickOnScreen(print.x + 83, print.y + 86);   // the first printer row: "Print to File"
    ClickOnScreen(print.x + 118, print.y + 295); // its "File:" button
    ASSERT_NO_FATAL_FAILURE(AnswerFileDialog("Select a filename", pdf));
    Focus(printDialog);
    Keys("alt+p");
    ASSERT_TRUE(WaitUntilGone("Print"));
    ASSERT_TRUE(PollFor(
        [&]
        {
            return FileHasBytes(pdf) &&
                   CommandOutput("pdftotext " + Quote(pdf) + " - 2>/dev/null").find("Hello world") !=
                       std::string::npos;
        },
        kFileTimeoutMs, 50))
        << pdf << " missing or without the typed text";

    // Import a text file as rectangles through the File menu, then save the new page to read it back.
    const std::string lines = m_folder + "/lines.txt";
    {
        std::ofstream out(lines);
        out << "Alpha\nBeta\nGamma\n";
    }
    ASSERT_NO_FATAL_FAILURE(ChooseFromFileMenu("Down Down Down Down")); // "Import a text file..."
    ASSERT_NO_FATAL_FAILURE(AnswerFileDialog("Open a text file", lines));
    const unsigned long chooser = WaitForWindow("Choose a shapes :");
    ASSERT_NE(chooser, 0u) << "no shape choice after the text file";
    Focus(chooser);
    // The first radio button has the focus: two steps right is the rectangle; then over Cancel to Ok.
    Keys("Right Right Tab Tab Return");
    ASSERT_TRUE(WaitUntilGone("Choose a shapes :"));
    const std::string imported = m_folder + "/imported.vlm";
    ASSERT_NO_FATAL_FAILURE(SaveAs("ctrl+s", imported));
    std::vector<std::string> texts;
    for (const SavedElement& element : ReadModel(imported))
    {
        EXPECT_EQ(element.Attribute("ObjName"), "RECTANGLE");
        texts.push_back(element.Attribute("text"));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));

    // Quit through the File menu: every page is saved, so nothing is asked.
    ASSERT_NO_FATAL_FAILURE(ChooseFromFileMenu("Up")); // "Quit", the last item
    int status = 0;
    ASSERT_TRUE(m_program->WaitExit(kWindowTimeoutMs, &status)) << "still running after Quit";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::printf("session took %lld ms\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now() - started)
                                           .count()));
}

} // namespace

// Xlib's macros (None, Status, Bool) clash with the test framework's names: its header comes last.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{

bool Screenshot::Take(const Rect& area)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XImage* image = XGetImage(display, DefaultRootWindow(display), area.x, area.y, unsigned(area.width),
                              unsigned(area.height), AllPlanes, ZPixmap);
    bool taken = false;
    if (image)
    {
        m_area = area;
        m_pixels.assign(size_t(area.width) * size_t(area.height), Rgb{});
        for (int y = 0; y < area.height; ++y)
            for (int x = 0; x < area.width; ++x)
            {
                const unsigned long pixel = XGetPixel(image, x, y);
                m_pixels[size_t(y * area.width + x)] =
                    Rgb{int((pixel & image->red_mask) >> 16), int((pixel & image->green_mask) >> 8),
                        int(pixel & image->blue_mask)};
            }
        XDestroyImage(image);
        taken = true;
    }
    XCloseDisplay(display);
    return taken;
}

} // namespace
