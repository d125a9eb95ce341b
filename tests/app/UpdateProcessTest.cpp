// The start-up update check of the real program, run as a child process against a real HTTPS server on
// 127.0.0.1 (windows found with xdotool): a stalling feed server neither delays the main window nor the
// answer to its close button, a failing silent check shows nothing, a newer version is offered, and the
// browser started from the offer gets the environment the program was given.
#include "support/ChildProcess.h"
#include "support/FeedServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using testing_support::ChildProcess;
using testing_support::FeedScenario;
using testing_support::FeedServer;
using testing_support::MappedWindows;
using testing_support::PollFor;

// Hang guards only; the sanitizer build starts slowly.
constexpr int kStartTimeoutMs = 40000;
constexpr int kQuitTimeoutMs = 15000;

std::string Feed(const std::string& version)
{
    return "<?xml version=\"1.0\"?><update><latest_version>" + version +
           "</latest_version><download_url>https://downloads.example.org/v.deb</download_url></update>";
}

class UpdateProcessTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_server.Start(testing_support::MakeTempDir("feed").utf8_string())); }

    ChildProcess* Launch(const std::vector<std::string>& args = {}, std::string root = "",
                         std::vector<std::pair<std::string, std::string>> env = {})
    {
        if (root.empty())
            root = testing_support::MakeTempDir("child").utf8_string();
        env.emplace_back("VELUNAR_TEST_WEB_SITE", m_server.BaseAddress());
        env.emplace_back("VELUNAR_TEST_CA_FILE", m_server.CertificateFile());
        m_child = std::make_unique<ChildProcess>(VELUNAR_BINARY, args, root, env);
        return m_child.get();
    }

    unsigned long WaitForMainWindow()
    {
        std::vector<unsigned long> windows;
        EXPECT_TRUE(PollFor(
            [&]
            {
                windows = MappedWindows(m_child->Pid(), "Velunar");
                return !windows.empty();
            },
            kStartTimeoutMs, 50))
            << m_child->Stderr();
        return windows.empty() ? 0 : windows.front();
    }

    // Every mapped top-level window of the child that has a title other than the main window's.
    std::vector<std::string> OtherTitledWindows()
    {
        std::vector<std::string> titles;
        std::istringstream ids(testing_support::CommandOutput(
            "xdotool search --onlyvisible --pid " + std::to_string(m_child->Pid()) + " 2>/dev/null"));
        std::string id;
        while (ids >> id)
        {
            std::string name = testing_support::CommandOutput("xdotool getwindowname " + id + " 2>/dev/null");
            while (!name.empty() && name.back() == '\n')
                name.pop_back();
            if (!name.empty() && name != "Velunar")
                titles.push_back(name);
        }
        return titles;
    }

    FeedServer m_server;
    std::unique_ptr<ChildProcess> m_child;
};

TEST_F(UpdateProcessTest, AStallingFeedServerDelaysNeitherTheWindowNorQuitting)
{
    FeedScenario stall;
    stall.stall = true;
    m_server.SetScenario(stall);
    ChildProcess* child = Launch();
    ASSERT_GT(child->Pid(), 0);

    const unsigned long frame = WaitForMainWindow();
    ASSERT_NE(frame, 0u);
    // The silent check was sent at start-up and is still waiting for its answer.
    ASSERT_TRUE(PollFor([&] { return !m_server.Requests().empty(); }, kStartTimeoutMs, 20));
    const auto requests = m_server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/velunarupdatedebian.xml");
    EXPECT_EQ(requests[0].Header("Cache-Control"), "no-cache, no-store, must-revalidate");
    EXPECT_EQ(requests[0].Header("Pragma"), "no-cache");
    EXPECT_EQ(requests[0].Header("Expires"), "0");

    // Let the splash go, so that closing the main window ends the program.
    PollFor([&] { return !testing_support::SplashShown(child->Pid()); }, kStartTimeoutMs, 50);

    // The close button is answered while the request still waits: the program ends cleanly, at once.
    ASSERT_TRUE(testing_support::SendCloseRequest(frame));
    int status = 0;
    ASSERT_TRUE(child->WaitExit(kQuitTimeoutMs, &status)) << "still running with a pending update request";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0)
                                   << "\n"
                                   << child->Stderr();
    EXPECT_EQ(WEXITSTATUS(status), 0) << child->Stderr();
}

TEST_F(UpdateProcessTest, AFailingSilentCheckShowsNothing)
{
    m_server.SetScenario(
        []
        {
            FeedScenario failing;
            failing.status = 500;
            failing.body = "<error/>";
            return failing;
        }());
    ChildProcess* child = Launch();
    ASSERT_GT(child->Pid(), 0);
    ASSERT_NE(WaitForMainWindow(), 0u);
    ASSERT_TRUE(PollFor([&] { return !m_server.Requests().empty(); }, kStartTimeoutMs, 20));

    // Watch for longer than the answer takes to arrive and be handled: no box of any title appears.
    std::vector<std::string> seen;
    PollFor(
        [&]
        {
            for (const std::string& title : OtherTitledWindows())
                seen.push_back(title);
            return false;
        },
        3000, 100);
    EXPECT_TRUE(seen.empty()) << seen.front();
}

TEST_F(UpdateProcessTest, ANewerVersionIsOfferedAtStartUp)
{
    FeedScenario newer;
    newer.body = Feed("1.8.0");
    m_server.SetScenario(newer);
    ChildProcess* child = Launch();
    ASSERT_GT(child->Pid(), 0);
    ASSERT_NE(WaitForMainWindow(), 0u);
    EXPECT_TRUE(PollFor([&] { return !MappedWindows(child->Pid(), "New version available").empty(); },
                        kStartTimeoutMs, 50))
        << child->Stderr();
}

// The program starts GTK with its OpenGL probe turned off unless the user chose a GL setting; either way a
// program it starts (here the browser, reached through a recording opener) gets the GL setting as given.
TEST_F(UpdateProcessTest, TheBrowserStartedFromTheOfferGetsTheEnvironmentTheProgramWasGiven)
{
    struct Case
    {
        const char* given; // null: not set
        const char* recorded;
    };
    const Case cases[] = {{nullptr, "GDK_GL unset"}, {"texture-rectangle", "GDK_GL=texture-rectangle"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.recorded);
        FeedScenario newer;
        newer.body = Feed("1.8.0");
        m_server.SetScenario(newer);

        // One recording opener, reached both as xdg-open on PATH and as the desktop's handler of web
        // addresses, so no real browser can start.
        const std::string root = testing_support::MakeTempDir("child").utf8_string();
        const std::string opened = root + "/opened.log";
        for (const char* folder : {"/bin", "/data", "/data/applications", "/config"})
            mkdir((root + folder).c_str(), 0700);
        const std::string script = root + "/bin/xdg-open";
        std::ofstream(script)
            << "#!/bin/sh\n{ if [ -n \"${GDK_GL+set}\" ]; then printf 'GDK_GL=%s\\n' \"$GDK_GL\"; "
               "else echo 'GDK_GL unset'; fi; printf '%s\\n' \"$@\"; } >> '"
            << opened << "'\n";
        chmod(script.c_str(), 0755);
        std::ofstream(root + "/data/applications/velunar-recorder.desktop")
            << "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" << script
            << " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\nNoDisplay=true\n";
        std::ofstream(root + "/config/mimeapps.list")
            << "[Default Applications]\nx-scheme-handler/http=velunar-recorder.desktop\n"
               "x-scheme-handler/https=velunar-recorder.desktop\n";

        const char* path = std::getenv("PATH");
        std::vector<std::pair<std::string, std::string>> env = {
            {"PATH", root + "/bin:" + (path ? path : "/usr/bin:/bin")}};
        if (c.given)
            env.emplace_back("GDK_GL", c.given);
        ChildProcess* child = Launch({}, root, env);
        ASSERT_GT(child->Pid(), 0);
        ASSERT_NE(WaitForMainWindow(), 0u);
        std::vector<unsigned long> offer;
        ASSERT_TRUE(PollFor(
            [&]
            {
                offer = MappedWindows(child->Pid(), "New version available");
                return !offer.empty();
            },
            kStartTimeoutMs, 50))
            << child->Stderr();

        // Yes is the offer's default answer.
        testing_support::CommandOutput("xdotool windowfocus " + std::to_string(offer.front()) +
                                       " key Return 2>/dev/null");
        std::string log;
        EXPECT_TRUE(PollFor(
            [&]
            {
                std::ifstream file(opened);
                log.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
                return log.find("https://downloads.example.org/v.deb") != std::string::npos;
            },
            kStartTimeoutMs, 50))
            << log << child->Stderr();
        EXPECT_EQ(log.substr(0, log.find('\n')), c.recorded) << log;
        m_child.reset();
    }
}

TEST_F(UpdateProcessTest, StartingWithAModelFileChecksNothing)
{
    const std::string model = testing_support::MakeTempDir("model").utf8_string() + "/model.vlm";
    {
        std::ofstream file(model);
        file << "<VelunarModel/>";
    }
    FeedScenario newer;
    newer.body = Feed("1.8.0");
    m_server.SetScenario(newer);
    ChildProcess* child = Launch({model});
    ASSERT_GT(child->Pid(), 0);
    ASSERT_NE(WaitForMainWindow(), 0u);
    PollFor([] { return false; }, 3000, 100);
    EXPECT_TRUE(m_server.Requests().empty());
    EXPECT_TRUE(MappedWindows(child->Pid(), "New version available").empty());
}

} // namespace
