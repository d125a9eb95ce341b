// Start-up and shutdown of the application: the real program run as a child process on its two roads and with
// refused command lines, and the application object's own operations in process.
#include "support/DialogAnswers.h"
#include "support/ChildProcess.h"
#include "support/TestSupport.h"
#include "app/FirstPaint.h"
#include "app/ToolkitWarmUp.h"
#include "app/VelunarApp.h"
#include "canvas/VelunarCanvas.h"
#include "app/VelunarFrame.h"
#include "net/HttpSession.h"

#include <gtest/gtest.h>
#include <wx/artprov.h>
#include <wx/aui/auibook.h>
#include <wx/cmndata.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/splash.h>
#include <wx/testing.h>
#include <wx/utils.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// The test's own environment. Each child gets a copy of it with HOME and the XDG variables
// replaced.
extern char** environ;

namespace
{

using testing_support::CommandOutput;
using testing_support::PollFor;

using Clock = std::chrono::steady_clock;

// Generous bounds: the sanitizer build starts slowly. Every child is killed at the end of its test.
constexpr int kStartTimeoutMs = 40000;

// stat follows symbolic links, so a link to a folder counts as a folder.
bool PathIsDir(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PathIsRegular(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Gives an empty string when the file cannot be opened.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One top-level window as xdotool reports it. The id stays text because it is passed back into
// later xdotool commands.
struct XWindow
{
    std::string id;
    std::string name;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The mapped top-level windows of one process, read with xdotool.
std::vector<XWindow> VisibleWindows(pid_t pid)
{
    std::vector<XWindow> windows;
    std::istringstream ids(
        CommandOutput("xdotool search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null"));
    std::string id;
    // One window id per whitespace-separated word. A search with no match, or a failed command,
    // gives no windows.
    while (ids >> id)
    {
        XWindow window;
        window.id = id;
        window.name = CommandOutput("xdotool getwindowname " + id + " 2>/dev/null");
        // Command output ends in a newline, which would otherwise stop names from matching
        // exactly.
        while (!window.name.empty() && window.name.back() == '\n')
            window.name.pop_back();
        const std::string geometry = CommandOutput("xdotool getwindowgeometry " + id + " 2>/dev/null");
        const size_t position = geometry.find("Position: ");
        const size_t size = geometry.find("Geometry: ");
        // A window that closed between the search and this query has no geometry and is skipped.
        if (position == std::string::npos || size == std::string::npos)
            continue;
        std::sscanf(geometry.c_str() + position, "Position: %d,%d", &window.x, &window.y);
        std::sscanf(geometry.c_str() + size, "Geometry: %dx%d", &window.width, &window.height);
        windows.push_back(window);
    }
    return windows;
}

// Finds the first mapped window of pid whose name matches exactly, and copies it into found when
// found is given.
bool FindWindow(pid_t pid, const std::string& name, XWindow* found = nullptr)
{
    for (const XWindow& window : VisibleWindows(pid))
    {
        if (window.name == name)
        {
            if (found)
                *found = window;
            return true;
        }
    }
    return false;
}

// The splash: an untitled window of exactly the picture's size.
bool FindSplash(pid_t pid, XWindow* found = nullptr)
{
    for (const XWindow& window : VisibleWindows(pid))
    {
        // An empty name together with this exact size sets the splash apart from the main window
        // and the message boxes.
        if (window.name.empty() && window.width == 225 && window.height == 223)
        {
            if (found)
                *found = window;
            return true;
        }
    }
    return false;
}

// The real program started with its own HOME and XDG folders; stdout and stderr go to files.
class Child
{
public:
    // When root is given it must already exist. The five subfolders are made if they are missing,
    // and a folder that already exists is left as it is.
    explicit Child(const std::vector<std::string>& args, const std::string& root = "") : m_root(root)
    {
        if (m_root.empty())
            m_root = testing_support::MakeTempDir("child").utf8_string();
        for (const char* sub : {"/home", "/config", "/data", "/cache", "/runtime"})
            mkdir((m_root + sub).c_str(), 0700);

        std::vector<std::string> env;
        for (char** entry = environ; *entry; ++entry)
        {
            const std::string text = *entry;
            // Drops every inherited HOME and XDG_ entry, so the program sees none of the test
            // user's folders or settings, only those set below.
            if (text.rfind("HOME=", 0) != 0 && text.rfind("XDG_", 0) != 0)
                env.push_back(text);
        }
        env.push_back("HOME=" + Home());
        env.push_back("XDG_CONFIG_HOME=" + m_root + "/config");
        env.push_back("XDG_DATA_HOME=" + m_root + "/data");
        env.push_back("XDG_CACHE_HOME=" + m_root + "/cache");
        env.push_back("XDG_RUNTIME_DIR=" + m_root + "/runtime");

        std::vector<std::string> argv = {VELUNAR_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> argp;
        // argp and envp point into the strings of argv and env, which stay alive until posix_spawn
        // has returned.
        for (std::string& arg : argv)
            argp.push_back(arg.data());
        argp.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& entry : env)
            envp.push_back(entry.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Both streams go to files under root that are truncated on each start; Stderr reads the
        // second one back.
        posix_spawn_file_actions_addopen(&actions, 1, (m_root + "/stdout").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, (m_root + "/stderr").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // A failed spawn leaves m_pid at −1, and each test checks that with ASSERT_GT before doing
        // anything else.
        if (posix_spawn(&m_pid, argp[0], &actions, nullptr, argp.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }

    // Kill does nothing for a child already reaped or never started, so destruction after WaitExit
    // has no effect.
    ~Child() { Kill(); }

    pid_t Pid() const { return m_pid; }
    std::string Home() const { return m_root + "/home"; }
    std::string Stderr() const { return ReadAll(m_root + "/stderr"); }
    // Reaps a child that has ended, so once it returns false it keeps returning false.
    bool Running() { return m_pid > 0 && !Reap(0); }

    // Waits for the child to end; false if it is still running after the time-out.
    bool WaitExit(int timeoutMs, int* status, const std::function<void()>& whileRunning = nullptr)
    {
        // whileRunning is called on every poll while the child is alive, so a test can watch the
        // child's windows while it runs.
        const bool ended = PollFor(
            [&]
            {
                if (m_pid <= 0 || Reap(0))
                    return true;
                if (whileRunning)
                    whileRunning();
                return false;
            },
            timeoutMs);
        *status = m_status;
        return ended && m_pid <= 0;
    }

    void Kill()
    {
        if (m_pid > 0)
        {
            kill(m_pid, SIGKILL);
            // Blocks until the killed child is collected, so it does not remain as a zombie.
            Reap(1);
        }
    }

private:
    // Collects the child's status once it has ended; blocking waits without the option.
    bool Reap(int block)
    {
        int status = 0;
        // With WNOHANG, a child that is still alive gives 0 at once. Every result other than
        // m_pid, errors included, counts as not ended.
        const pid_t done = waitpid(m_pid, &status, block ? 0 : WNOHANG);
        if (done != m_pid)
            return false;
        m_status = status;
        m_pid = -1;
        return true;
    }

    std::string m_root;
    pid_t m_pid = -1;
    int m_status = 0;
};

// Both values stay 0 if xdotool prints nothing that can be read.
std::pair<int, int> DisplaySize()
{
    int width = 0;
    int height = 0;
    std::sscanf(CommandOutput("xdotool getdisplaygeometry").c_str(), "%d %d", &width, &height);
    return {width, height};
}

// ---- The command line
// ---------------------------------------------------------------------------------------

struct RefusedCase
{
    std::vector<std::string> args;
    std::string message; // printed before the usage text; empty for the help switch
};

TEST(AppProcess, HelpAndRefusedCommandLinesPrintUsageAndOpenNoWindow)
{
    // The two help switches, then each kind of refused command line: an unknown long option, an
    // unknown short option, and a second file name.
    const RefusedCase cases[] = {
        {{"--help"}, ""},
        {{"-h"}, ""},
        {{"--bogus"}, "Unknown long option 'bogus'"},
        {{"-x"}, "Unknown option 'x'"},
        {{"one.vlm", "two.vlm"}, "Unexpected parameter 'two.vlm'"},
    };
    for (const RefusedCase& c : cases)
    {
        SCOPED_TRACE(c.args.front());
        Child child(c.args);
        ASSERT_GT(child.Pid(), 0);
        bool sawWindow = false;
        int status = 0;
        // Each of these runs must end by itself. While it runs, the fact that any window of its
        // process was mapped is recorded.
        ASSERT_TRUE(child.WaitExit(kStartTimeoutMs, &status,
                                   [&]
                                   {
                                       if (!VisibleWindows(child.Pid()).empty())
                                           sawWindow = true;
                                   }));
        EXPECT_FALSE(sawWindow);
        // Checked before the exit code, because a child ended by a signal has no exit status to
        // compare.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 255);

        const std::string err = child.Stderr();
        EXPECT_NE(err.find("Usage: "), std::string::npos) << err;
        EXPECT_NE(err.find("[model file to open]"), std::string::npos) << err;
        if (!c.message.empty())
        {
            EXPECT_NE(err.find(c.message), std::string::npos) << err;
        }
        // Neither help nor a refusal gets as far as creating the document folders.
        EXPECT_FALSE(PathIsDir(child.Home() + "/VelunarTemplates"));
        EXPECT_FALSE(PathIsDir(child.Home() + "/VelunarModels"));
    }
}

// ---- The road without a file
// --------------------------------------------------------------------------------

TEST(AppProcess, WithoutAFileTheCentredWindowSplashAndFoldersAppear)
{
    // No arguments at all, which takes the road without a file.
    Child child({});
    ASSERT_GT(child.Pid(), 0);

    XWindow frame;
    ASSERT_TRUE(PollFor([&] { return FindWindow(child.Pid(), "Velunar", &frame); }, kStartTimeoutMs))
        << child.Stderr();
    // Without a window manager the work area is the whole screen.
    const auto [screenWidth, screenHeight] = DisplaySize();
    // The free space is halved in integers. For example, a 1024-wide screen and an 800-wide frame
    // put x at 112.
    EXPECT_EQ(frame.x, (screenWidth - frame.width) / 2);
    EXPECT_EQ(frame.y, (screenHeight - frame.height) / 2);

    XWindow splash;
    ASSERT_TRUE(PollFor([&] { return FindSplash(child.Pid(), &splash); }, kStartTimeoutMs));
    EXPECT_EQ(splash.x, (screenWidth - splash.width) / 2);
    EXPECT_EQ(splash.y, (screenHeight - splash.height) / 2);

    // The folders may appear after the windows do, so they are polled for as well.
    EXPECT_TRUE(PollFor(
        [&] {
            return PathIsDir(child.Home() + "/VelunarTemplates") &&
                   PathIsDir(child.Home() + "/VelunarModels");
        },
        kStartTimeoutMs));

    // The splash ends by itself; the main window stays.
    EXPECT_TRUE(PollFor([&] { return !FindSplash(child.Pid()); }, kStartTimeoutMs));
    // Checked once the splash has gone, so the main window has outlived it.
    EXPECT_TRUE(FindWindow(child.Pid(), "Velunar"));
    EXPECT_TRUE(child.Running());
}

TEST(AppProcess, VerboseSwitchIsNoFileName)
{
    // The switch is taken as a switch and not as a file name. The file-less road runs, the models
    // folder is made, and no reading error appears.
    Child child({"--verbose"});
    ASSERT_GT(child.Pid(), 0);
    ASSERT_TRUE(PollFor([&] { return FindWindow(child.Pid(), "Velunar"); }, kStartTimeoutMs))
        << child.Stderr();
    EXPECT_TRUE(PollFor([&] { return PathIsDir(child.Home() + "/VelunarModels"); }, kStartTimeoutMs));
    EXPECT_FALSE(FindWindow(child.Pid(), "Error"));
}

TEST(AppProcess, AFolderThatCannotBeCreatedGivesOneBoxAndStartUpGoesOn)
{
    // A plain file where the templates folder should go makes creating that folder fail.
    const std::string root = testing_support::MakeTempDir("blocked").utf8_string();
    mkdir((root + "/home").c_str(), 0700);
    {
        std::ofstream blocker(root + "/home/VelunarTemplates");
        blocker << "in the way";
    }
    // Passing the same root makes the prepared home the child's home.
    Child child({}, root);
    ASSERT_GT(child.Pid(), 0);

    XWindow box;
    // The failure box is titled Erreur; its id is kept so the box can be answered below.
    ASSERT_TRUE(PollFor([&] { return FindWindow(child.Pid(), "Erreur", &box); }, kStartTimeoutMs))
        << child.Stderr();
    // The box is modal: the models folder comes only after it is answered.
    EXPECT_FALSE(PathIsDir(child.Home() + "/VelunarModels"));

    // Return may arrive before the box has focus, so the key is sent again until the box has
    // stayed gone for a whole second.
    const bool answered = PollFor(
        [&]
        {
            CommandOutput("xdotool windowfocus " + box.id + " key Return 2>/dev/null");
            return PollFor([&] { return !FindWindow(child.Pid(), "Erreur"); }, 1000);
        },
        kStartTimeoutMs);
    ASSERT_TRUE(answered);

    EXPECT_TRUE(PollFor([&] { return PathIsDir(child.Home() + "/VelunarModels"); }, kStartTimeoutMs));
    // No second box follows.
    EXPECT_FALSE(PollFor([&] { return FindWindow(child.Pid(), "Erreur"); }, 2000));
    EXPECT_TRUE(FindWindow(child.Pid(), "Velunar"));
    // The blocking file is left in place and not replaced by a folder.
    EXPECT_TRUE(PathIsRegular(child.Home() + "/VelunarTemplates"));
}

// ---- The road with a file
// -----------------------------------------------------------------------------------

TEST(AppProcess, WithAFileNoSplashNoFoldersAndTheFileIsOpened)
{
    const std::string root = testing_support::MakeTempDir("withfile").utf8_string();
    const std::string model = root + "/model.vlm";
    {
        std::ofstream file(model);
        // An empty model element is enough for the file to be read.
        file << "<VelunarModel/>";
    }
    Child child({model}, root);
    ASSERT_GT(child.Pid(), 0);
    ASSERT_TRUE(PollFor([&] { return FindWindow(child.Pid(), "Velunar"); }, kStartTimeoutMs))
        << child.Stderr();

    // Watch for longer than a splash would stay: nothing but the main window ever shows.
    bool other = false;
    // The predicate never succeeds, so the poll runs its full three seconds and records any window
    // whose name is not the main window's.
    PollFor(
        [&]
        {
            for (const XWindow& window : VisibleWindows(child.Pid()))
            {
                if (window.name != "Velunar")
                    other = true;
            }
            return false;
        },
        3000);
    EXPECT_FALSE(other);
    // Starting with a file skips the folder creation of the road without a file.
    EXPECT_FALSE(PathIsDir(child.Home() + "/VelunarTemplates"));
    EXPECT_FALSE(PathIsDir(child.Home() + "/VelunarModels"));
    EXPECT_TRUE(child.Running());
}

TEST(AppProcess, WithAMissingFileTheReadingErrorIsShown)
{
    const std::string root = testing_support::MakeTempDir("missing").utf8_string();
    Child child({root + "/absent.vlm"}, root);
    ASSERT_GT(child.Pid(), 0);
    // The reading error appears as a box titled Error, and the main window still opens with it.
    EXPECT_TRUE(PollFor([&] { return FindWindow(child.Pid(), "Error"); }, kStartTimeoutMs)) << child.Stderr();
    EXPECT_TRUE(FindWindow(child.Pid(), "Velunar"));
    EXPECT_FALSE(FindSplash(child.Pid()));
    EXPECT_FALSE(PathIsDir(child.Home() + "/VelunarModels"));
}

// ---- The main window on small and common screens
// ---------------------------------------------------------------------

// An X server of its own, with a screen of the given size and, when asked, a window manager that gives
// windows a title bar and borders.
class OwnScreen
{
public:
    OwnScreen(int width, int height, bool windowManager, const std::string& root)
    {
        // Display numbers are scanned from a start that depends on the test's process id, so test
        // processes with different ids tend to try different numbers. A number is free when
        // neither its socket nor its lock file exists.
        for (int number = 200 + int(getpid() % 300); number < 1000 && m_display.empty(); ++number)
        {
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
            const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
            if (!PathExists(socket) && !PathExists(lock))
                m_display = ":" + std::to_string(number);
        }
        // No free number was found. m_ready stays false and the test's assertion reports the
        // display as missing.
        if (m_display.empty())
            return;
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        m_server = std::make_unique<testing_support::ChildProcess>(
            "/usr/bin/Xvfb",
            // Without -noreset the server starts afresh when its last client leaves, and refuses the next
            // one meanwhile: the readiness probe below is such a client.
            std::vector<std::string>{m_display, "-screen", "0", screen, "-nolisten", "tcp", "-noreset"},
            root + "/server");
        // The server counts as ready once xdpyinfo can connect to it, which lets the echo run and
        // makes the output non-empty.
        m_ready = PollFor([&] { return !Run("xdpyinfo >/dev/null 2>&1 && echo up").empty(); }, 20000, 50);
        if (m_ready && windowManager)
        {
            m_manager = std::make_unique<testing_support::ChildProcess>(
                "/usr/bin/openbox", std::vector<std::string>{}, root + "/manager",
                std::vector<std::pair<std::string, std::string>>{{"DISPLAY", m_display}});
            m_ready = PollFor(
                [&] {
                    // The window manager counts as ready once it has set its supporting-check
                    // property on the root window.
                    return Run("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos;
                },
                20000, 50);
        }
    }

    // Ended with a request, so that the server removes its lock and socket and leaves the number free.
    ~OwnScreen()
    {
        // The manager is ended first, while the server it talks to is still running.
        for (auto* process : {m_manager.get(), m_server.get()})
        {
            if (process && process->Pid() > 0)
            {
                kill(process->Pid(), SIGTERM);
                process->WaitExit(5000);
            }
        }
    }
    OwnScreen(const OwnScreen&) = delete;
    OwnScreen& operator=(const OwnScreen&) = delete;

    bool Ready() const { return m_ready; }
    const std::string& Display() const { return m_display; }

    // A command run on this screen; its standard output.
    std::string Run(const std::string& command) const
    {
        return CommandOutput("DISPLAY=" + m_display + " " + command + " 2>/dev/null");
    }

private:
    static bool PathExists(const std::string& path)
    {
        struct stat st;
        // lstat is used so that a dangling link at the socket or lock path still counts as taken.
        return lstat(path.c_str(), &st) == 0;
    }

    std::string m_display;
    bool m_ready = false;
    std::unique_ptr<testing_support::ChildProcess> m_server;
    std::unique_ptr<testing_support::ChildProcess> m_manager;
};

// Where a top-level window lies on the screen with its title bar and borders, and the smallest size it
// lets itself be made, with them too.
struct PlacedWindow
{
    // Outer edges, including the frame the window manager adds.
    int left = 0, top = 0, right = 0, bottom = 0;
    int minWidth = 0, minHeight = 0;
};

// The outer edges are the client area grown by the frame extents. Without a window manager the
// extents property is missing and they stay 0; for example, client x 10 with a left frame of 2
// gives left 8. The result is empty when the position, the size or the minimum size hint cannot be
// read.
std::optional<PlacedWindow> Place(const OwnScreen& screen, const std::string& id)
{
    const std::string info = screen.Run("xwininfo -id " + id);
    int x = 0, y = 0, width = 0, height = 0;
    const auto read = [&info](const char* label, int* value)
    {
        const size_t at = info.find(label);
        return at != std::string::npos &&
               std::sscanf(info.c_str() + at + std::strlen(label), "%d", value) == 1;
    };
    if (!read("Absolute upper-left X:", &x) || !read("Absolute upper-left Y:", &y) ||
        !read("Width:", &width) || !read("Height:", &height))
        return std::nullopt;
    int frameLeft = 0, frameRight = 0, frameTop = 0, frameBottom = 0;
    const std::string extents = screen.Run("xprop -id " + id + " _NET_FRAME_EXTENTS");
    const size_t equals = extents.find('=');
    if (equals != std::string::npos)
        std::sscanf(extents.c_str() + equals + 1, " %d, %d, %d, %d", &frameLeft, &frameRight, &frameTop,
                    &frameBottom);
    const std::string hints = screen.Run("xprop -id " + id + " WM_NORMAL_HINTS");
    const size_t minimum = hints.find("minimum size: ");
    int minWidth = 0, minHeight = 0;
    if (minimum == std::string::npos ||
        std::sscanf(hints.c_str() + minimum, "minimum size: %d by %d", &minWidth, &minHeight) != 2)
        return std::nullopt;
    PlacedWindow placed;
    placed.left = x - frameLeft;
    placed.top = y - frameTop;
    placed.right = x + width + frameRight;
    placed.bottom = y + height + frameBottom;
    // The minimum size hint covers the client area only, so the frame is added before it is
    // compared with the screen.
    placed.minWidth = minWidth + frameLeft + frameRight;
    placed.minHeight = minHeight + frameTop + frameBottom;
    return placed;
}

struct ScreenCase
{
    int width;
    int height;
    bool windowManager;
};

class WindowOnScreenTest : public ::testing::TestWithParam<ScreenCase>
{
};

// Started on a laptop's 1366x768 screen or a common 1920x1080 one, with a title bar or without, the main
// window lies wholly on the screen, status bar included, and can be made smaller than the screen.
TEST_P(WindowOnScreenTest, LiesOnTheScreenAndCanBeMadeSmallerThanIt)
{
    // Each parameter runs on a fresh X server of its own, in its own temporary root.
    const ScreenCase screenCase = GetParam();
    const std::string root = testing_support::MakeTempDir("screen").utf8_string();
    const OwnScreen screen(screenCase.width, screenCase.height, screenCase.windowManager, root);
    ASSERT_TRUE(screen.Ready()) << "no X server " << screen.Display();

    // The program is started with only DISPLAY set, pointing at this screen.
    testing_support::ChildProcess program(VELUNAR_BINARY, {}, root + "/program",
                                          {{"DISPLAY", screen.Display()}});
    std::string id;
    ASSERT_TRUE(PollFor(
        [&]
        {
            // --name takes a regular expression. The anchors leave out other windows whose titles
            // merely contain the main window's title.
            std::istringstream ids(screen.Run("xdotool search --all --onlyvisible --pid " +
                                              std::to_string(program.Pid()) + " --name '^Velunar$'"));
            return bool(ids >> id);
        },
        kStartTimeoutMs))
        << program.Stderr();

    // The window manager frames the window after it is mapped: wait until the place holds still.
    std::optional<PlacedWindow> placed;
    std::optional<PlacedWindow> before;
    // Each poll compares the place with the one read 200 ms earlier. If it never settles within
    // ten seconds, the last reading is still checked below.
    PollFor(
        [&]
        {
            before = placed;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            placed = Place(screen, id);
            return placed && before && placed->left == before->left && placed->top == before->top &&
                   placed->right == before->right && placed->bottom == before->bottom;
        },
        10000);
    ASSERT_TRUE(placed.has_value());
    EXPECT_GE(placed->left, 0);
    EXPECT_GE(placed->top, 0);
    EXPECT_LE(placed->right, screenCase.width);
    EXPECT_LE(placed->bottom, screenCase.height) << "the status bar is below the screen's edge";
    // Both minimum sizes must be strictly below the screen's size, so the window can shrink to
    // fit.
    EXPECT_LT(placed->minWidth, screenCase.width);
    EXPECT_LT(placed->minHeight, screenCase.height);
    if (screenCase.windowManager)
    {
        // With a window manager the frame extents must be set; otherwise the edges above would not
        // include a title bar.
        EXPECT_NE(screen.Run("xprop -id " + id + " _NET_FRAME_EXTENTS").find('='), std::string::npos)
            << "the window manager gave no frame";
    }
    // GTK complains when a window is laid out smaller than its contents ask for.
    EXPECT_EQ(program.Stderr().find("CRITICAL"), std::string::npos) << program.Stderr();
}

// Each case is named from its screen size and whether a manager runs, for example
// 1366x768WithTitleBar or 1920x1080Bare.
INSTANTIATE_TEST_SUITE_P(Screens, WindowOnScreenTest,
                         ::testing::Values(ScreenCase{1366, 768, false}, ScreenCase{1366, 768, true},
                                           ScreenCase{1920, 1080, false}, ScreenCase{1920, 1080, true}),
                         [](const ::testing::TestParamInfo<ScreenCase>& param)
                         {
                             return std::to_string(param.param.width) + "x" +
                                    std::to_string(param.param.height) +
                                    (param.param.windowManager ? "WithTitleBar" : "Bare");
                         });

// ---- A file-size limit
// ---------------------------------------------------------------------------------------------

TEST(AppProcess, AFileSizeLimitFailsTheSaveInsteadOfEndingTheProgram)
{
    const std::string root = testing_support::MakeTempDir("limited").utf8_string();
    // The test writes the model itself, so its size is known before the limit is applied.
    const std::string model = root + "/big.vlm";
    // 150 rectangles laid out in a grid of 10 columns, 40 pixels apart across and 30 down. Each
    // line carries a text, so the file passes 16384 bytes, which the assertion below confirms.
    std::string bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VelunarModel version=\"1.6.10\">\n";
    for (int i = 0; i < 150; ++i)
        bytes += "<Shape ObjName=\"RECTANGLE\" x=\"" + std::to_string(20 + (i % 10) * 40) + "\" y=\"" +
                 std::to_string(20 + (i / 10) * 30) +
                 "\" width=\"30\" height=\"20\" IsVisible=\"1\" text=\"an idea with some words\"/>\n";
    bytes += "</VelunarModel>\n";
    {
        std::ofstream file(model, std::ios::binary);
        file << bytes;
    }
    // Every file the program writes may grow to 16 KiB, as under "ulimit -f 16"; the model needs more.
    ASSERT_GT(bytes.size(), 16384u);
    // prlimit runs the program in its own place, so the child's pid is the program's pid, and its
    // windows are found by that pid.
    testing_support::ChildProcess child("/usr/bin/prlimit", {"--fsize=16384", VELUNAR_BINARY, model},
                                        root + "/run");
    ASSERT_GT(child.Pid(), 0);
    XWindow frame;
    ASSERT_TRUE(PollFor([&] { return FindWindow(child.Pid(), "Velunar", &frame); }, kStartTimeoutMs))
        << child.Stderr();

    // A change (everything moved by the arrow key), then Save.
    CommandOutput("xdotool windowfocus --sync " + frame.id + " 2>/dev/null");
    // Clicks 120 pixels in from the frame's lower right corner before the keys are sent.
    CommandOutput("xdotool mousemove " + std::to_string(frame.x + frame.width - 120) + " " +
                  std::to_string(frame.y + frame.height - 120) + " sleep 0.1 click 1 sleep 0.2 2>/dev/null");
    CommandOutput("xdotool key --delay 60 ctrl+a Right sleep 0.2 key ctrl+s 2>/dev/null");

    // The write past the limit fails instead of ending the program, and the failure is shown.
    XWindow box;
    // The wait also ends if the program exits, so the next assertion can report the signal instead
    // of a time-out.
    ASSERT_TRUE(PollFor([&] { return FindWindow(child.Pid(), "Error", &box) || child.WaitExit(0); },
                        kStartTimeoutMs));
    int status = 0;
    ASSERT_FALSE(child.WaitExit(0, &status)) << "the program ended, signal " << WTERMSIG(status);
    ASSERT_TRUE(FindWindow(child.Pid(), "Error", &box));
    // The old file is whole and nothing else was left beside it.
    EXPECT_TRUE(ReadAll(model) == bytes);
    std::vector<std::string> names;
    // Collects hidden entries other than . and .., so any file the failed save left under a
    // leading dot is reported.
    if (DIR* dir = opendir(root.c_str()))
    {
        while (const dirent* entry = readdir(dir))
            if (entry->d_name[0] == '.' && std::string(entry->d_name) != "." &&
                std::string(entry->d_name) != "..")
                names.push_back(entry->d_name);
        closedir(dir);
    }
    EXPECT_TRUE(names.empty()) << names.front();

    // The page is still modified: closing the window asks about it.
    ASSERT_TRUE(PollFor(
        [&]
        {
            CommandOutput("xdotool windowfocus " + box.id + " key Return 2>/dev/null");
            return PollFor([&] { return !FindWindow(child.Pid(), "Error"); }, 1000);
        },
        kStartTimeoutMs));
    // frame.id is the decimal window id that xdotool printed.
    ASSERT_TRUE(testing_support::SendCloseRequest(std::stoul(frame.id)));
    EXPECT_TRUE(PollFor([&] { return FindWindow(child.Pid(), "Model has changed"); }, kStartTimeoutMs));
    // While the question about the changed model is open, the program keeps running.
    EXPECT_FALSE(child.WaitExit(0));
}

// ---- The application object in process
// ----------------------------------------------------------------------

using testing_support::ExpectMessageBox;

// Points HOME and XDG_CONFIG_HOME at fresh folders for one test and restores them afterwards.
class AppInProcess : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The old values are kept so that TearDown can put them back for the tests that follow.
        wxGetEnv("HOME", &m_oldHome);
        wxGetEnv("XDG_CONFIG_HOME", &m_oldConfig);
        m_root = testing_support::MakeTempDir("app");
        m_home = m_root + "/home";
        wxFileName::Mkdir(m_home);
        wxFileName::Mkdir(m_root + "/config");
        wxSetEnv("HOME", m_home);
        wxSetEnv("XDG_CONFIG_HOME", m_root + "/config");
        // Set on every test, so the paths the toolkit derives from these names are the same each
        // time.
        wxTheApp->SetVendorName("VelunarSoft");
        wxTheApp->SetAppName("Velunar");
        // Emptied so each test sees only the folders it creates itself.
        wxGetApp().m_templatesDir.clear();
        wxGetApp().m_modelsDir.clear();
        testing_support::Log().Clear();
    }

    void TearDown() override
    {
        wxSetEnv("HOME", m_oldHome);
        wxSetEnv("XDG_CONFIG_HOME", m_oldConfig);
        // Frees any print setup a test made, so the next test starts without one.
        VelunarApp::DeletePrintSetup();
    }

    wxString m_oldHome;
    wxString m_oldConfig;
    wxString m_root;
    wxString m_home;
};

TEST_F(AppInProcess, PrintSetUpIsLandscapeA4HighQualityWith15mmMarginsAndExitFreesIt)
{
    VelunarApp::CreatePrintSetup();
    ASSERT_NE(g_printData, nullptr);
    ASSERT_NE(g_pageSetupData, nullptr);
    EXPECT_EQ(g_printData->GetOrientation(), wxLANDSCAPE);
    EXPECT_EQ(g_printData->GetQuality(), wxPRINT_QUALITY_HIGH);
    EXPECT_EQ(g_printData->GetPaperId(), wxPAPER_A4);
    EXPECT_EQ(g_pageSetupData->GetMarginTopLeft(), wxPoint(15, 15));
    EXPECT_EQ(g_pageSetupData->GetMarginBottomRight(), wxPoint(15, 15));
    EXPECT_EQ(g_pageSetupData->GetPrintData().GetOrientation(), wxLANDSCAPE);
    EXPECT_EQ(g_pageSetupData->GetPrintData().GetPaperId(), wxPAPER_A4);
    EXPECT_EQ(g_pageSetupData->GetPrintData().GetQuality(), wxPRINT_QUALITY_HIGH);

    // No test here starts an update check: the network session has not been made.
    ASSERT_FALSE(HttpSession::DefaultExists());
    wxGetApp().OnExit();
    EXPECT_EQ(g_printData, nullptr);
    EXPECT_EQ(g_pageSetupData, nullptr);
    // A second exit frees nothing twice (the sanitizer build would report it).
    wxGetApp().OnExit();
    // Nor does quitting make one only to cancel the requests it has none of.
    EXPECT_FALSE(HttpSession::DefaultExists());
}

TEST_F(AppInProcess, DocumentFoldersAreCreatedUnderTheDocumentsFolder)
{
    VelunarApp& app = wxGetApp();
    // wxTEST_DIALOG fails on any dialog not expected. The single optional box never matches a real
    // message, so in effect no box may appear.
    wxTEST_DIALOG(
        {
            app.CreateTemplatesFolder();
            app.CreateModelsFolder();
        },
        ExpectMessageBox("(no box)", "").Optional());
    EXPECT_EQ(app.m_templatesDir, m_home + "/VelunarTemplates");
    EXPECT_EQ(app.m_modelsDir, m_home + "/VelunarModels");
    EXPECT_TRUE(wxFileName::DirExists(app.m_templatesDir));
    EXPECT_TRUE(wxFileName::DirExists(app.m_modelsDir));

    // Folders that already exist are no failure.
    wxTEST_DIALOG(
        {
            app.CreateTemplatesFolder();
            app.CreateModelsFolder();
        },
        ExpectMessageBox("(no box)", "").Optional());
    // Neither the first creation nor the repeat wrote any log record.
    EXPECT_TRUE(testing_support::Log().Records().empty());
}

TEST_F(AppInProcess, DocumentFoldersFollowTheUsersDocumentsDirectory)
{
    wxFileName::Mkdir(m_home + "/Mes documents");
    // A user-dirs file in the test's config folder moves the documents folder, and the $HOME in it
    // is read against the test's home.
    wxFFile dirs(m_root + "/config/user-dirs.dirs", "w");
    ASSERT_TRUE(dirs.IsOpened());
    dirs.Write("XDG_DOCUMENTS_DIR=\"$HOME/Mes documents\"\n");
    dirs.Close();

    VelunarApp& app = wxGetApp();
    wxTEST_DIALOG(app.CreateModelsFolder(), ExpectMessageBox("(no box)", "").Optional());
    EXPECT_EQ(app.m_modelsDir, m_home + "/Mes documents/VelunarModels");
    EXPECT_TRUE(wxFileName::DirExists(app.m_modelsDir));
}

TEST_F(AppInProcess, MissingParentFoldersAreCreatedToo)
{
    const wxString deepHome = m_root + "/not/yet/there";
    // HOME now points into folders that do not exist yet.
    wxSetEnv("HOME", deepHome);
    VelunarApp& app = wxGetApp();
    wxTEST_DIALOG(app.CreateTemplatesFolder(), ExpectMessageBox("(no box)", "").Optional());
    EXPECT_EQ(app.m_templatesDir, deepHome + "/VelunarTemplates");
    EXPECT_TRUE(wxFileName::DirExists(app.m_templatesDir));
}

TEST_F(AppInProcess, AFolderBlockedByAFileGivesExactlyOneBoxAndKeepsThePath)
{
    // A plain file takes the templates folder's name.
    const wxString blocked = m_home + "/VelunarTemplates";
    {
        wxFFile file(blocked, "w");
        ASSERT_TRUE(file.IsOpened());
    }
    VelunarApp& app = wxGetApp();
    wxTEST_DIALOG(
        {
            app.CreateTemplatesFolder();
            app.CreateModelsFolder();
        },
        ExpectMessageBox(wxString::FromUTF8("Impossible de créer le dossier : ") + blocked, "Erreur"));
    EXPECT_EQ(app.m_templatesDir, blocked);
    EXPECT_TRUE(wxFileName::FileExists(blocked));
    EXPECT_TRUE(wxFileName::DirExists(app.m_modelsDir));
    // The box is the only report: no toolkit record that would become a second box.
    EXPECT_TRUE(testing_support::Log().Records().empty());
}

TEST_F(AppInProcess, CentringUsesTheWorkAreaAndKeepsTheTopLeftOnIt)
{
    VelunarApp& app = wxGetApp();
    // Called first with no frame; the test goes on afterwards, so this call must return without
    // effect.
    app.CenterFrameOnDisplay(nullptr);

    VelunarFrame* frame = new VelunarFrame(nullptr, wxID_ANY);
    const wxRect area = wxDisplay(frame).GetClientArea();

    app.CenterFrameOnDisplay(frame);
    const wxSize fitted = frame->GetSize();
    // The same integer halving as in the child-process test, offset here by the work area's own
    // origin.
    EXPECT_EQ(frame->GetPosition(),
              wxPoint(area.x + (area.width - fitted.x) / 2, area.y + (area.height - fitted.y) / 2));

    // Larger than the work area: centring alone would push the caption off the top-left.
    const wxSize large(area.width + 600, area.height + 400);
    frame->SetSize(large);
    app.CenterFrameOnDisplay(frame);
    EXPECT_EQ(frame->GetSize(), large);
    // A frame larger than the area keeps its size and is placed at the area's top-left.
    EXPECT_EQ(frame->GetPosition(), area.GetTopLeft());

    frame->Destroy();
    // Destroy only schedules deletion, so events are pumped to let the frame go before the next
    // test.
    testing_support::Pump(20);
}

TEST_F(AppInProcess, StartingWithAFileOpensItInASecondPageOnly)
{
    // An empty model element, written under the test's root.
    const wxString path = m_root + "/chosen.vlm";
    {
        wxFFile file(path, "w");
        ASSERT_TRUE(file.IsOpened());
        file.Write("<VelunarModel/>");
    }
    VelunarApp& app = wxGetApp();
    // Cleared so the test can show that StartWithFile returns its frame without storing it as the
    // application's frame.
    app.m_frame = nullptr;

    VelunarFrame* frame = nullptr;
    wxTEST_DIALOG(frame = app.StartWithFile(path), ExpectMessageBox("(no box)", "").Optional());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(app.m_frame, nullptr);
    EXPECT_NE(g_printData, nullptr);
    EXPECT_NE(g_pageSetupData, nullptr);

    // A first page is made before the file's page, and the file's page is the one selected.
    ASSERT_EQ(frame->m_notebook->GetPageCount(), 2u);
    EXPECT_EQ(frame->m_notebook->GetPageText(0), "Velunar Model  1");
    EXPECT_EQ(frame->m_notebook->GetPageText(1), "chosen");
    EXPECT_EQ(frame->m_notebook->GetSelection(), 1);
    VelunarCanvas* canvas = frame->GetCurrentCanvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->m_fileName, path);

    // No folders, no splash.
    EXPECT_TRUE(app.m_templatesDir.empty());
    EXPECT_TRUE(app.m_modelsDir.empty());
    EXPECT_FALSE(wxFileName::DirExists(m_home + "/VelunarTemplates"));
    EXPECT_FALSE(wxFileName::DirExists(m_home + "/VelunarModels"));
    // None of the top-level windows may be a splash.
    for (wxWindow* window : wxTopLevelWindows)
        EXPECT_EQ(dynamic_cast<wxSplashScreen*>(window), nullptr);

    frame->Destroy();
    testing_support::Pump(20);
}

TEST_F(AppInProcess, StartingWithAMissingFileShowsTheReadingError)
{
    // The path is never created, so reading it must fail.
    const wxString path = m_root + "/gone.vlm";
    VelunarFrame* frame = nullptr;
    wxTEST_DIALOG(frame = wxGetApp().StartWithFile(path),
                  ExpectMessageBox("Error opening : " + path, "Error"));
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->m_notebook->GetPageCount(), 2u);
    EXPECT_EQ(frame->m_notebook->GetPageText(1), "gone");
    // After the failed read, the page has no file name.
    EXPECT_TRUE(frame->GetCurrentCanvas()->m_fileName.empty());
    frame->Destroy();
    testing_support::Pump(20);
}

// ---- Work that waits for the main window's first picture
// ------------------------------------------------------------------

// A frame whose one panel records whether it has been painted; the waiting work records what it saw. Another
// frame is shown in every case: its picture does not count.
struct PaintWatchCase
{
    const char* name;
    bool shown;
    int latestMs; // 0: wait for the picture only
    bool destroyedFirst;
    bool runs;
    bool paintedBefore;
};

TEST(FirstPaint, RunsAfterThePictureOrWhenNothingIsPaintedAfterTheLimit)
{
    // Covers a shown frame with and without a limit, and a hidden frame that runs only when it is
    // given a limit. It also covers a frame destroyed before its limit, which must never run.
    const PaintWatchCase cases[] = {
        {"shown, no limit", true, 0, false, true, true},
        {"shown, far limit", true, 600000, false, true, true},
        {"never shown, limit", false, 100, false, true, false},
        {"never shown, no limit", false, 0, false, false, false},
        {"destroyed before its limit", false, 300, true, false, false},
    };
    for (const PaintWatchCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new frame for each case, so no case sees another's paint.
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Paint watch", wxDefaultPosition, wxSize(300, 200));
        auto* panel = new wxPanel(frame);
        bool painted = false;
        // Creating the paint DC is what a real paint handler does. painted becomes true only when
        // the panel's own paint event arrives.
        panel->Bind(wxEVT_PAINT,
                    [&painted, panel](wxPaintEvent&)
                    {
                        wxPaintDC dc(panel);
                        painted = true;
                    });
        bool ran = false;
        bool paintedWhenRun = false;
        // Captures by reference. Every wait below ends before these locals go out of scope.
        const auto then = [&]
        {
            ran = true;
            paintedWhenRun = painted;
        };
        if (c.latestMs > 0)
            first_paint::WhenPaintedOrAfter(frame, c.latestMs, then);
        else
            first_paint::WhenPainted(frame, then);
        // Another shown frame paints as well, so a watch that reacted to any paint would also run
        // in the hidden cases.
        auto* other = new wxFrame(nullptr, wxID_ANY, "Other", wxDefaultPosition, wxSize(200, 100));
        other->Show();
        if (c.shown)
            frame->Show();
        // Destroyed before any event has been handled, so the watch must never fire.
        if (c.destroyedFirst)
            frame->Destroy();
        // Hang guard only; a case that must not run is watched past its limit.
        EXPECT_EQ(testing_support::WaitFor([&] { return ran; }, c.runs ? 20000 : c.latestMs + 1500), c.runs);
        EXPECT_EQ(paintedWhenRun, c.paintedBefore);
        if (!c.destroyedFirst)
            frame->Destroy();
        other->Destroy();
        testing_support::Pump(20);
        // Checked again after pumping, because a late call during destruction would still set ran.
        EXPECT_EQ(ran, c.runs);
    }
}

} // namespace

namespace
{

// Both images get an alpha channel so their alpha buffers can be compared.
wxImage PixelsOf(const wxBitmap& bitmap)
{
    wxImage image = bitmap.ConvertToImage();
    if (!image.HasAlpha())
        image.InitAlpha();
    return image;
}

} // namespace

// The page tabs' picture is looked up on the start-up worker in an icon theme of its own; the tabs show the
// art provider's picture all the same, pixel for pixel at the tabs' size and at a larger scale.
TEST(PagePicture, TheIconLookedUpOnTheWorkerIsTheArtProvidersPicture)
{
    // Starts the start-up worker. TakePageIcon then gives the icon it found, and gives it only
    // once.
    toolkit_warm_up::Start();
    GdkPixbuf* icon = toolkit_warm_up::TakePageIcon();
    ASSERT_NE(icon, nullptr) << "the worker found no page icon";
    EXPECT_EQ(toolkit_warm_up::TakePageIcon(), nullptr) << "the icon is taken once";
    const wxBitmapBundle picture = VelunarFrame::MakePagePicture(icon);
    // The art provider's own picture for a normal file at the tabs' 16-pixel size, to compare
    // against.
    const wxBitmapBundle art = wxArtProvider::GetBitmapBundle(wxART_NORMAL_FILE, wxART_OTHER, wxSize(16, 16));
    ASSERT_TRUE(picture.IsOk());
    ASSERT_TRUE(art.IsOk());
    EXPECT_EQ(picture.GetDefaultSize(), art.GetDefaultSize());
    // Checked at the tabs' scale and at double it.
    for (const double scale : {1.0, 2.0})
    {
        SCOPED_TRACE(scale);
        // The size for each scale comes from the art provider, and the page picture must report
        // the same size.
        const wxSize size = art.GetPreferredBitmapSizeAtScale(scale);
        EXPECT_EQ(picture.GetPreferredBitmapSizeAtScale(scale), size);
        const wxImage shown = PixelsOf(picture.GetBitmap(size));
        const wxImage expected = PixelsOf(art.GetBitmap(size));
        ASSERT_EQ(shown.GetSize(), expected.GetSize());
        const int pixels = size.x * size.y;
        // Colour data is three bytes per pixel and alpha one byte, so each buffer is compared in
        // full.
        EXPECT_EQ(std::memcmp(shown.GetData(), expected.GetData(), 3 * size_t(pixels)), 0)
            << "colours differ";
        EXPECT_EQ(std::memcmp(shown.GetAlpha(), expected.GetAlpha(), size_t(pixels)), 0) << "alpha differs";
    }
}
