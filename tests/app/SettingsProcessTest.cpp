// The default parameters across runs of the real program: each run reads the settings file at start and
// writes all ten keys when its main window is closed, and the next run reads what the last one wrote.
#include "support/ChildProcess.h"
#include "support/OtherUser.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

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
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace
{

using testing_support::CommandOutput;
using testing_support::PollFor;

using Clock = std::chrono::steady_clock;

// Generous: the sanitizer build starts slowly.
constexpr int kTimeoutMs = 40000;

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteAll(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::map<std::string, std::string> Entries(const std::string& text)
{
    std::map<std::string, std::string> entries;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
    {
        const size_t equals = line.find('=');
        if (equals != std::string::npos)
            entries[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return entries;
}

// Asks a top-level window to close, as a window manager does when its close button is pressed.
bool RequestClose(unsigned long window);

// The real program with HOME and the XDG folders below root, opening a model file so that it shows no splash
// and starts no update check.
class Program
{
public:
    // Run as nobody, the program's HOME and XDG folders are those of the given folder.
    Program(const std::string& root, const std::string& model,
            const testing_support::NobodyFolder* nobody = nullptr)
        : m_root(root)
    {
        std::vector<std::string> env;
        for (char** entry = environ; *entry; ++entry)
        {
            const std::string text = *entry;
            if (text.rfind("HOME=", 0) != 0 && text.rfind("XDG_", 0) != 0)
                env.push_back(text);
        }
        env.push_back("HOME=" + root + "/home");
        env.push_back("XDG_CONFIG_HOME=" + root + "/config");
        env.push_back("XDG_DATA_HOME=" + root + "/data");
        env.push_back("XDG_CACHE_HOME=" + root + "/cache");
        env.push_back("XDG_RUNTIME_DIR=" + root + "/runtime");
        std::vector<std::string> argv = {VELUNAR_BINARY, model};
        if (nobody)
        {
            env = nobody->Environment();
            argv = testing_support::AsNobody(argv);
        }
        std::vector<char*> argp;
        for (std::string& arg : argv)
            argp.push_back(arg.data());
        argp.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& entry : env)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, (root + "/output").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawn(&m_pid, argp[0], &actions, nullptr, argp.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }

    ~Program()
    {
        if (m_pid > 0)
        {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }

    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    pid_t Pid() const { return m_pid; }
    std::string Output() const { return ReadAll(m_root + "/output"); }

    // The main window's X window, once it is shown.
    unsigned long MainWindow() const
    {
        const std::string found = CommandOutput("xdotool search --onlyvisible --pid " +
                                                std::to_string(m_pid) + " --name '^Velunar$'");
        return std::strtoul(found.c_str(), nullptr, 10);
    }

    // Waits for the program to end by itself; its exit status, or -1 when it did not end in time.
    int WaitExit(int timeoutMs)
    {
        int status = 0;
        const bool ended = PollFor([&] { return waitpid(m_pid, &status, WNOHANG) == m_pid; }, timeoutMs);
        if (!ended)
            return -1;
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    std::string m_root;
    pid_t m_pid = -1;
};

class SettingsProcessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = testing_support::MakeTempDir("runs").utf8_string();
        for (const char* sub : {"/home", "/config", "/data", "/cache", "/runtime"})
            mkdir((m_root + sub).c_str(), 0700);
        m_model = m_root + "/model.vlm";
        WriteAll(m_model, "<VelunarModel/>");
    }

    std::string SettingsPath() const { return m_root + "/home/.Velunar"; }

    // Starts the program, waits for its main window, closes it and waits for the program to end; what it
    // wrote on standard output and standard error.
    std::string RunAndClose(const testing_support::NobodyFolder* nobody = nullptr,
                            const std::string& model = std::string())
    {
        Program program(m_root, model.empty() ? m_model : model, nobody);
        EXPECT_GT(program.Pid(), 0);
        unsigned long window = 0;
        EXPECT_TRUE(PollFor([&] { return (window = program.MainWindow()) != 0; }, kTimeoutMs))
            << program.Output();
        EXPECT_TRUE(RequestClose(window));
        EXPECT_EQ(program.WaitExit(kTimeoutMs), 0) << program.Output();
        return program.Output();
    }

    // The hidden entries of a folder whose names begin as the settings file's.
    static std::vector<std::string> SettingsEntries(const std::string& folder)
    {
        std::vector<std::string> names;
        if (DIR* dir = opendir(folder.c_str()))
        {
            while (const dirent* entry = readdir(dir))
                if (std::string(entry->d_name).rfind(".Velunar", 0) == 0)
                    names.push_back(entry->d_name);
            closedir(dir);
        }
        return names;
    }

    std::string m_root;
    std::string m_model;
};

const std::map<std::string, std::string> FirstStartEntries = {
    {"shapefillcolor", "cyan"}, {"clusterfillcolor", "rgb(147, 112, 219)"},
    {"textcolor", "black"},     {"linecolor", "black"},
    {"clustershape", "2"},      {"shapefontsize", "12"},
    {"clusterfontsize", "16"},  {"titlefontsize", "18"},
    {"numberfontsize", "12"},   {"linewidth", "2"}};

TEST_F(SettingsProcessTest, AFirstRunWritesTheTenDefaultsAndTheNextRunKeepsThem)
{
    RunAndClose();
    const std::string first = ReadAll(SettingsPath());
    EXPECT_EQ(Entries(first), FirstStartEntries) << first;

    RunAndClose();
    EXPECT_EQ(ReadAll(SettingsPath()), first);
}

TEST_F(SettingsProcessTest, CustomValuesSurviveRunsAndDamagedOnesComeBackAsDefaults)
{
    WriteAll(SettingsPath(), "shapefillcolor=rgb(1, 2, 3)\nclusterfillcolor=red\ntextcolor=rgb(10, 20, 30)\n"
                             "linecolor=notacolour\nclustershape=4\nshapefontsize=20\nclusterfontsize=0\n"
                             "titlefontsize=40\nnumberfontsize=abc\nlinewidth=7\n");
    std::map<std::string, std::string> expected = {{"shapefillcolor", "rgb(1, 2, 3)"},
                                                   {"clusterfillcolor", "red"},
                                                   {"textcolor", "rgb(10, 20, 30)"},
                                                   {"linecolor", "black"},
                                                   {"clustershape", "4"},
                                                   {"shapefontsize", "20"},
                                                   {"clusterfontsize", "16"},
                                                   {"titlefontsize", "40"},
                                                   {"numberfontsize", "12"},
                                                   {"linewidth", "7"}};
    // A model opened at start brings its own default cluster shape, which is saved at exit.
    WriteAll(m_model, "<VelunarModel defaultClusterShape=\"3\"/>");
    expected["clustershape"] = "3";
    RunAndClose();
    const std::string first = ReadAll(SettingsPath());
    EXPECT_EQ(Entries(first), expected) << first;

    // The second run can only write these values if it read them.
    RunAndClose();
    EXPECT_EQ(Entries(ReadAll(SettingsPath())), expected);
}

TEST_F(SettingsProcessTest, ALinkedSettingsFileStaysALinkAndItsFileIsWritten)
{
    // As dotfile managers keep it: the file lives elsewhere and the home folder holds a link to it.
    mkdir((m_root + "/dotfiles").c_str(), 0700);
    const std::string real = m_root + "/dotfiles/velunar.conf";
    WriteAll(real, "linewidth=7\n");
    ASSERT_EQ(symlink(real.c_str(), SettingsPath().c_str()), 0);

    RunAndClose();
    struct stat st;
    ASSERT_EQ(lstat(SettingsPath().c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    std::map<std::string, std::string> expected = FirstStartEntries;
    expected["linewidth"] = "7";
    EXPECT_EQ(Entries(ReadAll(real)), expected);
    EXPECT_EQ(SettingsEntries(m_root + "/home"), std::vector<std::string>{".Velunar"});
}

TEST_F(SettingsProcessTest, ASettingsFileThatCannotBeWrittenIsSaidOnceAndTheProgramEnds)
{
    // A folder in the file's place: every run ends by itself, says so once and leaves no temporary file.
    ASSERT_EQ(mkdir(SettingsPath().c_str(), 0700), 0);
    const std::string message = "Failed to update user configuration file.\nIs a directory\n";
    for (int run = 0; run < 2; ++run)
    {
        const std::string output = RunAndClose();
        EXPECT_NE(output.find(message), std::string::npos) << output;
        EXPECT_EQ(output.find(message), output.rfind(message)) << output;
    }
    EXPECT_EQ(SettingsEntries(m_root + "/home"), std::vector<std::string>{".Velunar"});
}

TEST_F(SettingsProcessTest, AHomeTheUserMayNotWriteIsSaidOnceAndTheProgramEnds)
{
    if (!testing_support::IsPrivileged())
        GTEST_SKIP() << "runs the program as another user";
    // Permissions hold for nobody, not for root.
    testing_support::NobodyFolder nobody;
    ASSERT_TRUE(nobody.Ok());
    const std::string model = nobody.Path() + "/model.vlm";
    WriteAll(model, "<VelunarModel/>");
    nobody.GiveAway(model);
    ASSERT_EQ(chmod(nobody.Home().c_str(), 0555), 0);

    const std::string output = RunAndClose(&nobody, model);
    const std::string message = "Failed to update user configuration file.\nPermission denied\n";
    EXPECT_NE(output.find(message), std::string::npos) << output;
    EXPECT_EQ(output.find(message), output.rfind(message)) << output;
    EXPECT_TRUE(SettingsEntries(nobody.Home()).empty());
}

} // namespace

// Xlib's macros (None, Status, Bool) clash with the test framework's names: its header comes last.
#include <X11/Xlib.h>

namespace
{

bool RequestClose(unsigned long window)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    XCloseDisplay(display);
    return sent != 0;
}

} // namespace
