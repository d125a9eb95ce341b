// The real program run as a child process with a HOME and XDG folders of its own and extra environment
// settings, its mapped windows found with xdotool, and a close request sent to a window the way a title bar's
// close button does (WM_DELETE_WINDOW). Header-only so that the benchmarks can use it too.
#pragma once

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace testing_support
{

inline std::string CommandOutput(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return output;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    pclose(pipe);
    return output;
}

// Polls the condition every few milliseconds without running any event loop.
inline bool PollFor(const std::function<bool()>& condition, int timeoutMs, int stepMs = 10)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(stepMs));
    }
    return true;
}

// The identifiers of the mapped top-level windows of a process whose title is exactly name.
inline std::vector<unsigned long> MappedWindows(pid_t pid, const std::string& name)
{
    std::vector<unsigned long> windows;
    std::istringstream ids(CommandOutput("xdotool search --all --onlyvisible --pid " + std::to_string(pid) +
                                         " --name '^" + name + "$' 2>/dev/null"));
    unsigned long id = 0;
    while (ids >> id)
        windows.push_back(id);
    return windows;
}

// Whether the process shows its splash: an untitled mapped window of exactly the splash picture's size.
inline bool SplashShown(pid_t pid)
{
    std::istringstream ids(CommandOutput("xdotool search --all --onlyvisible --pid " + std::to_string(pid) +
                                         " --name '^$' 2>/dev/null"));
    std::string id;
    while (ids >> id)
    {
        const std::string geometry = CommandOutput("xdotool getwindowgeometry " + id + " 2>/dev/null");
        if (geometry.find("Geometry: 225x223") != std::string::npos)
            return true;
    }
    return false;
}

// Asks a top-level window to close as its title bar's close button would. libX11 is loaded at run time and
// its few types are spelled out here: the program already has the library through GTK, and Xlib's header
// defines macros (None, Bool, Status) that clash with the toolkit's and the test framework's names.
inline bool SendCloseRequest(unsigned long window)
{
    struct ClientMessage
    {
        int type;
        unsigned long serial;
        int sendEvent;
        void* display;
        unsigned long window;
        unsigned long messageType;
        int format;
        long data[5];
    };
    union Event
    {
        ClientMessage message;
        long pad[24];
    };
    constexpr int kClientMessage = 33;

    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!x11)
        return false;
    auto openDisplay = reinterpret_cast<void* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
    auto internAtom = reinterpret_cast<unsigned long (*)(void*, const char*, int)>(dlsym(x11, "XInternAtom"));
    auto sendEvent =
        reinterpret_cast<int (*)(void*, unsigned long, int, long, Event*)>(dlsym(x11, "XSendEvent"));
    auto flush = reinterpret_cast<int (*)(void*)>(dlsym(x11, "XFlush"));
    auto closeDisplay = reinterpret_cast<int (*)(void*)>(dlsym(x11, "XCloseDisplay"));
    bool sent = false;
    if (openDisplay && internAtom && sendEvent && flush && closeDisplay)
    {
        if (void* display = openDisplay(nullptr))
        {
            Event event{};
            event.message.type = kClientMessage;
            event.message.window = window;
            event.message.messageType = internAtom(display, "WM_PROTOCOLS", 0);
            event.message.format = 32;
            event.message.data[0] = long(internAtom(display, "WM_DELETE_WINDOW", 0));
            event.message.data[1] = 0; // CurrentTime
            sent = sendEvent(display, window, 0, 0, &event) != 0;
            flush(display);
            closeDisplay(display);
        }
    }
    dlclose(x11);
    return sent;
}

class ChildProcess
{
public:
    // Starts program with args; root is a fresh folder that receives home, XDG folders, stdout and stderr.
    ChildProcess(const std::string& program, const std::vector<std::string>& args, const std::string& root,
                 const std::vector<std::pair<std::string, std::string>>& extraEnv = {})
        : m_root(root)
    {
        mkdir(m_root.c_str(), 0700);
        for (const char* sub : {"/home", "/config", "/data", "/cache", "/runtime"})
            mkdir((m_root + sub).c_str(), 0700);

        std::vector<std::string> env;
        for (char** entry = environ; *entry; ++entry)
        {
            const std::string text = *entry;
            bool replaced = text.rfind("HOME=", 0) == 0 || text.rfind("XDG_", 0) == 0;
            for (const auto& extra : extraEnv)
                replaced = replaced || text.rfind(extra.first + "=", 0) == 0;
            if (!replaced)
                env.push_back(text);
        }
        env.push_back("HOME=" + m_root + "/home");
        env.push_back("XDG_CONFIG_HOME=" + m_root + "/config");
        env.push_back("XDG_DATA_HOME=" + m_root + "/data");
        env.push_back("XDG_CACHE_HOME=" + m_root + "/cache");
        env.push_back("XDG_RUNTIME_DIR=" + m_root + "/runtime");
        for (const auto& extra : extraEnv)
            env.push_back(extra.first + "=" + extra.second);

        std::vector<std::string> argv = {program};
        argv.insert(argv.end(), args.begin(), args.end());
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
        posix_spawn_file_actions_addopen(&actions, 1, (m_root + "/stdout").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, (m_root + "/stderr").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (posix_spawn(&m_pid, argp[0], &actions, nullptr, argp.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() { Kill(); }

    pid_t Pid() const { return m_pid; }
    std::string Home() const { return m_root + "/home"; }
    std::string Stderr() const
    {
        std::ifstream in(m_root + "/stderr");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Waits for the child to end; false if it still runs after the time-out. The status is that of waitpid.
    bool WaitExit(int timeoutMs, int* status = nullptr)
    {
        const bool ended = PollFor([this] { return m_pid <= 0 || Reap(false); }, timeoutMs, 2);
        if (status)
            *status = m_status;
        return ended;
    }

    void Kill()
    {
        if (m_pid > 0)
        {
            kill(m_pid, SIGKILL);
            Reap(true);
        }
    }

private:
    bool Reap(bool block)
    {
        int status = 0;
        if (waitpid(m_pid, &status, block ? 0 : WNOHANG) != m_pid)
            return false;
        m_status = status;
        m_pid = -1;
        return true;
    }

    std::string m_root;
    pid_t m_pid = -1;
    int m_status = 0;
};

} // namespace testing_support
