// The update check of the application object, end to end against a real HTTPS server on 127.0.0.1: version
// comparison, the feeds it is given, transport failures, the shape of its request, the offer of a newer
// version (Yes opens exactly the download address through a recording opener), the silence of a silent check,
// and an exit while a request is pending.
#include "support/DialogAnswers.h"
#include "support/FeedServer.h"
#include "support/TestSupport.h"
#include "net/HttpRequestEvent.h"
#include "net/HttpSession.h"
#include "app/VelunarApp.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/stopwatch.h>
#include <wx/testing.h>
#include <wx/utils.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

using testing_support::FeedScenario;
using testing_support::FeedServer;

// Text of the box a manual check shows when the feed's version is not newer than the running one;
// every up-to-date case expects it under the caption "Update".
const wxString kUpToDate = "The application is up to date.";

// Answers one message box with the given button after checking its text and caption.
class AnswerMessageBox : public wxExpectModalBase<wxMessageDialog, AnswerMessageBox>
{
public:
    AnswerMessageBox(const wxString& message, const wxString& caption, int answer)
        : m_message(message), m_caption(caption), m_answer(answer)
    {
    }

protected:
    // Called by wxTEST_DIALOG instead of showing the box. The text checks are EXPECT, so a
    // mismatch is reported but the answer is still returned, and the check goes on as if that
    // button had been pressed.
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetMessage(), m_message);
        EXPECT_EQ(dialog->GetCaption(), m_caption);
        return m_answer;
    }

private:
    wxString m_message;
    wxString m_caption;
    // Button identifier handed back as the modal result, for example wxID_YES to accept an offer
    // or wxID_NO to decline it.
    int m_answer;
};

// Builds the offer text character for character, including the doubled space and the space before
// the question mark, because OnInvoked compares it with EXPECT_EQ; Question("1.8.0") gives a first
// line ending in "(1.8.0) is available.".
wxString Question(const wxString& version)
{
    return wxString::Format("A new version  (%s) is available.\nWould you like to download it ?", version);
}

// Pastes both values in without escaping. Callers can therefore hand in XML entities such as &amp;
// or &#9;, blanks or CDATA, and the check's parser sees them as written. An empty url still yields
// an empty download_url element.
std::string Feed(const std::string& version, const std::string& url)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<update>\n  <latest_version>" + version +
           "</latest_version>\n  <download_url>" + url + "</download_url>\n</update>\n";
}

// Yields an empty string when the file cannot be opened. Opened reads that as nothing recorded,
// since SetUp deletes the log before each test.
wxString ReadFile(const wxString& path)
{
    wxString text;
    wxFFile file(path, "rb");
    if (file.IsOpened())
        file.ReadAll(&text, wxConvUTF8);
    return text;
}

void WriteFile(const wxString& path, const wxString& text)
{
    wxFFile file(path, "wb");
    // ASSERT_TRUE inside a void helper only leaves this function; the calling test keeps running
    // without the file.
    ASSERT_TRUE(file.IsOpened()) << path;
    file.Write(text, wxConvUTF8);
}

// One GET of path sent straight to a plain-http port on 127.0.0.1; the answer's first line, empty on failure.
std::string PlainGet(int port, const std::string& path)
{
    // A blocking socket with one connect, one write and one read. Only the first read, at most 256
    // bytes, is kept, which is enough for the status line.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(port));
    std::string answer;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
    {
        const std::string request = "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
        if (write(fd, request.data(), request.size()) == ssize_t(request.size()))
        {
            char buffer[256];
            const ssize_t got = read(fd, buffer, sizeof buffer);
            if (got > 0)
                answer.assign(buffer, size_t(got));
        }
    }
    close(fd);
    // find gives npos when no carriage return arrived, and substr then keeps the whole answer; a
    // failed exchange stays empty. For example, "HTTP/1.1 200 OK\r\n..." gives "HTTP/1.1 200 OK".
    return answer.substr(0, answer.find('\r'));
}

// Gets a loopback port nothing listens on. Binding with port 0, left so by the zeroed address,
// lets the system pick a free port. getsockname reads it back, and closing the socket frees it, so
// a later connection there is refused.
int ClosedPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// Shares one feed server and one recording opener across the suite. SetUp restores the
// application's state and environment before each test, and the table-driven tests call it again
// for each case.
class UpdateCheckTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Started once for the whole suite; every test reaches it through the environment that
        // UseServer sets.
        s_server = new FeedServer;
        ASSERT_TRUE(s_server->Start(testing_support::MakeTempDir("feed").utf8_string()));

        // One recording opener, reached both as xdg-open on PATH and as the desktop's handler of web
        // addresses, so no real browser can ever start.
        s_bin = testing_support::MakeTempDir("bin");
        s_opened = testing_support::MakeTempDir("log") + "/opened.log";
        const wxString script = s_bin + "/xdg-open";
        // The script appends a line argc=N and then one line per argument, so Opened can tell
        // exactly how many arguments arrived and what each one held.
        WriteFile(script,
                  "#!/bin/sh\n{ printf 'argc=%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; "
                  "done; } >> '" +
                      s_opened + "'\n");
        wxExecute(wxString::Format("chmod 755 %s", script), wxEXEC_SYNC);
        wxString dataHome, configHome;
        wxGetEnv("XDG_DATA_HOME", &dataHome);
        wxGetEnv("XDG_CONFIG_HOME", &configHome);
        // The desktop entry and the default-handler list are written only when both XDG folders
        // are set; otherwise only the PATH entry catches the opener.
        if (!dataHome.empty() && !configHome.empty())
        {
            wxFileName::Mkdir(dataHome + "/applications", 0700, wxPATH_MKDIR_FULL);
            WriteFile(dataHome + "/applications/velunar-recorder.desktop",
                      "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + script +
                          " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\nNoDisplay=true\n");
            WriteFile(configHome + "/mimeapps.list",
                      "[Default Applications]\nx-scheme-handler/http=velunar-recorder.desktop\n"
                      "x-scheme-handler/https=velunar-recorder.desktop\n");
        }
        // Kept so that TearDown can restore the PATH that SetUp replaces.
        wxGetEnv("PATH", &s_path);
    }

    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }

    void SetUp() override
    {
        ASSERT_NE(s_server, nullptr);
        UseServer();
        s_server->SetScenario(FeedScenario());
        s_server->ClearRequests();
        // s_bin comes first, so the recording xdg-open shadows any real one.
        wxSetEnv("PATH", s_bin + ":/usr/bin:/bin");
        // With the log removed, Opened reports nothing until something is opened during this test.
        wxRemoveFile(s_opened);
        testing_support::Log().Clear();
        // Sentinel values. A check that fails leaves them untouched, which the warning cases
        // verify, while a check that reads a feed overwrites them.
        wxGetApp().m_latestVersion = "previous";
        wxGetApp().m_downloadUrl = "https://previous.example/";
    }

    void TearDown() override
    {
        // Cancelling and restoring the default time-outs keeps a stalled or shortened request of
        // one test from reaching the next one.
        HttpSession::Default().CancelAll();
        HttpSession::Default().ResetTimeouts();
        // Whatever is still queued is delivered here, where the dialog guard fails a test that shows
        // anything.
        testing_support::UnexpectedDialogGuard guard;
        testing_support::Pump(20);
        wxSetEnv("PATH", s_path);
    }

    static void UseServer()
    {
        // The application takes from these two variables the site it queries and the CA file it
        // trusts. Failure cases overwrite them, and SetUp sets them back.
        wxSetEnv("VELUNAR_TEST_WEB_SITE", wxString::FromUTF8(s_server->BaseAddress()));
        wxSetEnv("VELUNAR_TEST_CA_FILE", wxString::FromUTF8(s_server->CertificateFile()));
    }

    // Replaces the server's scenario. In the huge-body feed case, 200 repeats of a 1009-byte
    // comment come to 201800 bytes, past the 65536-byte limit.
    static void Serve(const std::string& body, int status = 200, int repeat = 1)
    {
        FeedScenario scenario;
        scenario.body = body;
        scenario.status = status;
        scenario.repeat = repeat;
        s_server->SetScenario(scenario);
    }

    // Runs one check and every event it brings, up to its end; inside wxTEST_DIALOG when boxes are expected.
    static void RunCheck(bool manual)
    {
        // s_updateRequestId is a static counter for the whole run that SetUp never resets; each
        // CheckForUpdates call must raise it by exactly one.
        const int before = VelunarApp::s_updateRequestId;
        wxGetApp().CheckForUpdates(manual);
        EXPECT_EQ(VelunarApp::s_updateRequestId, before + 1);
        // Waits up to 30 s for the session to finish, then pumps so that the completion event, and
        // any box it opens, is handled before returning.
        EXPECT_TRUE(
            testing_support::WaitFor([] { return HttpSession::Default().RunningCount() == 0; }, 30000));
        testing_support::Pump(30);
    }

    static std::vector<wxString> Opened()
    {
        const wxString text = ReadFile(s_opened);
        if (text.empty())
            return {};
        // BeforeLast drops the final newline, so the split leaves no empty last entry:
        // "argc=1\nURL\n" becomes two entries. The 0 escape character leaves backslashes as they
        // are.
        const wxArrayString lines = wxSplit(text.BeforeLast('\n'), '\n', 0);
        return std::vector<wxString>(lines.begin(), lines.end());
    }

    static bool WarningLogged(const wxString& part)
    {
        // Matches part anywhere within a record logged at warning level.
        return testing_support::Log().ContainsAtLevel(wxLOG_Warning, part);
    }

    // Created in SetUpTestSuite and deleted in TearDownTestSuite.
    static FeedServer* s_server;
    static wxString s_bin;
    // The log file the recording opener appends to; its folder is created once per suite.
    static wxString s_opened;
    static wxString s_path;
};

FeedServer* UpdateCheckTest::s_server = nullptr;
wxString UpdateCheckTest::s_bin;
wxString UpdateCheckTest::s_opened;
wxString UpdateCheckTest::s_path;

// ---- Version comparison

TEST(UpdateVersions, FieldsCompareAsWholeNumbers)
{
    struct Case
    {
        const char* candidate;
        bool newer;
    };
    // The running version is "1.7.0" throughout. Fields compare as numbers: "1.10.0" beats it,
    // "1.007.0" equals it and "1.07.1" is newer. A missing field compares as zero, so "1.7" is not
    // newer. Surrounding blanks are dropped, a suffix does not stop "1.8.0-rc1", and fields too
    // big for an int still count as larger. A leading "v" or minus sign, an empty string or a
    // backslash never counts as newer.
    const Case cases[] = {
        {"1.7.0", false},
        {"1.7.1", true},
        {"1.10.0", true},
        {"1.7", false},
        {"1.7.0.9", false},
        {"1.6.99", false},
        {"2", true},
        {"v2.0.0", false},
        {"", false},
        {" 1.8.0\n", true},
        {"1.8.0-rc1", true},
        {"1.2147483648.0", true},
        {"1.99999999999999999999.0", true},
        {"0.9.9", false},
        {"-1.0.0", false},
        {"1.007.0", false},
        {"1.07.1", true},
        {"1\\.9.0", false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(VelunarApp::IsNewerVersion("1.7.0", c.candidate), c.newer) << '"' << c.candidate << '"';
    }
    // Only the first three fields count, on either side.
    EXPECT_FALSE(VelunarApp::IsNewerVersion("1.7.0.5", "1.7.0.9"));
    EXPECT_TRUE(VelunarApp::IsNewerVersion("1.7", "1.7.1"));
    // The first field decides before any later one, however large that later field is.
    EXPECT_FALSE(VelunarApp::IsNewerVersion("3.0.0", "2.99999999999.0"));
}

TEST(UpdateVersions, OnlyDottedDigitsAreOfferable)
{
    // Stricter than the comparison: "1.8.0-rc1" counts as newer above, yet it is never offerable.
    for (const char* version : {"1.8.0", "2", "1.10.0.3", "10.0"})
        EXPECT_TRUE(VelunarApp::IsNumericVersion(version)) << version;
    // Refused here: empty fields, separators other than a dot, blanks, full-width digits and a
    // chain of 31 fields. Four plain fields pass.
    for (const char* version :
         {"", "v2.0.0", "1.8.0-rc1", "1..8", ".1", "1.", "1.8 beta", "１.８", "1,8",
          "1.2.3.4.5.6.7.8.9.10.11.12.13.14.15.16.17.18.19.20.21.22.23.24.25.26.27.28.29.30.31"})
        EXPECT_FALSE(VelunarApp::IsNumericVersion(wxString::FromUTF8(version))) << version;
}

// ---- Request identifiers

// Defined first among the checks, so that it sees the run's first two requests.
TEST_F(UpdateCheckTest, TheFirstTwoChecksOfARunCarry6090And6091)
{
    Serve(Feed("1.7.0", "https://downloads.example.org/v.deb"));
    EXPECT_EQ(VelunarApp::s_updateRequestId, 6089);
    wxTEST_DIALOG(RunCheck(true), AnswerMessageBox(kUpToDate, "Update", wxID_OK));
    // A feed equal to the running version ends each manual check with the up-to-date box, answered
    // OK.
    EXPECT_EQ(VelunarApp::s_updateRequestId, 6090);
    wxTEST_DIALOG(RunCheck(true), AnswerMessageBox(kUpToDate, "Update", wxID_OK));
    EXPECT_EQ(VelunarApp::s_updateRequestId, 6091);
}

// ---- Feeds

struct FeedCase
{
    const char* name;
    std::string body;
    // Passed to Serve as the scenario's repeat count; only the huge-body case uses more than one.
    int repeat;
    enum Outcome
    {
        Offer,    // the question, answered No
        UpToDate, // the up-to-date box
        Warning,  // a warning and no box
    } outcome;
    wxString text;      // the version offered, or the warning
    wxString storedUrl; // what m_downloadUrl holds afterwards
};

TEST_F(UpdateCheckTest, ManualCheckOverAFeedTable)
{
    const std::string url = "https://downloads.example.org/velunar-1.8.0.deb";
    const wxString noVersion = "Update request failed : the update feed gives no version number.";
    const wxString badAddress = "Update request failed : the update feed gives no valid download address.";
    const std::string html = "<!DOCTYPE html>\n<html><head><title>Not here</title></head>"
                             "<body><p>Moved<br></body></html>";
    // Read together, the cases show that the address is validated only when a newer version is
    // offered. "equal without an address" stores its empty address, while "no address" with 1.8.0
    // is refused and keeps the previous one.
    const FeedCase cases[] = {
        {"newer", Feed("1.8.0", url), 1, FeedCase::Offer, "1.8.0", url},
        {"newer minor as number", Feed("1.10.0", url), 1, FeedCase::Offer, "1.10.0", url},
        {"blanks around the values", Feed("\n   1.8.0  \n", "  " + url + "\n"), 1, FeedCase::Offer, "1.8.0",
         url},
        {"upper-case names",
         "<update><LATEST_VERSION>1.8.0</LATEST_VERSION><Download_Url>" + url + "</Download_Url></update>", 1,
         FeedCase::Offer, "1.8.0", url},
        {"the last of two wins",
         "<update><latest_version>1.9.0</latest_version><latest_version>1.8.0</"
         "latest_version><download_url>" +
             url + "</download_url></update>",
         1, FeedCase::Offer, "1.8.0", url},
        {"CDATA",
         "<update><latest_version><![CDATA[1.8.0]]></latest_version><download_url>" + url +
             "</download_url></update>",
         1, FeedCase::Offer, "1.8.0", url},
        {"equal", Feed("1.7.0", url), 1, FeedCase::UpToDate, "", url},
        {"equal with a fourth field", Feed("1.7.0.9", url), 1, FeedCase::UpToDate, "", url},
        {"older", Feed("1.6.99", url), 1, FeedCase::UpToDate, "", url},
        {"equal without an address", Feed("1.7.0", ""), 1, FeedCase::UpToDate, "", ""},
        {"no version", "<update><download_url>" + url + "</download_url></update>", 1, FeedCase::Warning,
         noVersion, "https://previous.example/"},
        {"empty version", Feed("", url), 1, FeedCase::Warning, noVersion, "https://previous.example/"},
        {"version with letters", Feed("v2.0.0", url), 1, FeedCase::Warning, noVersion,
         "https://previous.example/"},
        {"nested version", "<update><info><latest_version>1.8.0</latest_version></info></update>", 1,
         FeedCase::Warning, noVersion, "https://previous.example/"},
        {"HTML page", html, 1, FeedCase::Warning, "FetchUpdateInfo: XML parsing failure",
         "https://previous.example/"},
        {"empty body", "", 1, FeedCase::Warning, "FetchUpdateInfo: XML parsing failure",
         "https://previous.example/"},
        {"truncated XML", "<update><latest_version>1.8.0</latest_ver", 1, FeedCase::Warning,
         "FetchUpdateInfo: XML parsing failure", "https://previous.example/"},
        {"huge body", "<!-- " + std::string(1000, 'x') + " -->", 200, FeedCase::Warning,
         "Update request failed : The answer is larger than 65536 bytes.", "https://previous.example/"},
        {"plain http address", Feed("1.8.0", "http://downloads.example.org/v.deb"), 1, FeedCase::Warning,
         badAddress, "https://previous.example/"},
        {"file address", Feed("1.8.0", "file:///usr/bin/xterm"), 1, FeedCase::Warning, badAddress,
         "https://previous.example/"},
        {"relative address", Feed("1.8.0", "velunar.deb"), 1, FeedCase::Warning, badAddress,
         "https://previous.example/"},
        {"no address", Feed("1.8.0", ""), 1, FeedCase::Warning, badAddress, "https://previous.example/"},
        {"address without a host", Feed("1.8.0", "https:///velunar.deb"), 1, FeedCase::Warning, badAddress,
         "https://previous.example/"},
        {"address with a space", Feed("1.8.0", "https://downloads.example.org/a b.deb"), 1, FeedCase::Warning,
         badAddress, "https://previous.example/"},
        {"address with a control", Feed("1.8.0", "https://downloads.example.org/a&#9;b.deb"), 1,
         FeedCase::Warning, badAddress, "https://previous.example/"},
        {"address too long", Feed("1.8.0", "https://downloads.example.org/" + std::string(3000, 'a')), 1,
         FeedCase::Warning, badAddress, "https://previous.example/"},
        // Spaces beyond ASCII, which libcurl takes into an address as they are.
        {"address with a no-break space", Feed("1.8.0", "https://downloads.example.org/a\u00a0b.deb"), 1,
         FeedCase::Warning, badAddress, "https://previous.example/"},
        {"address ending in a no-break space", Feed("1.8.0", url + "\u00a0"), 1, FeedCase::Warning,
         badAddress, "https://previous.example/"},
        {"address with a line separator", Feed("1.8.0", "https://downloads.example.org/a\u2028b.deb"), 1,
         FeedCase::Warning, badAddress, "https://previous.example/"},
        {"address ending in a line separator", Feed("1.8.0", url + "\u2028"), 1, FeedCase::Warning,
         badAddress, "https://previous.example/"},
        {"address with an ideographic space", Feed("1.8.0", "https://downloads.example.org/a\u3000b.deb"), 1,
         FeedCase::Warning, badAddress, "https://previous.example/"},
        {"host with an ideographic space", Feed("1.8.0", "https://downloads\u3000example.org/v.deb"), 1,
         FeedCase::Warning, badAddress, "https://previous.example/"},
    };
    for (const FeedCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // SetUp resets the state, but TearDown does not run between cases, so each case must end
        // with nothing pending; RunCheck waits for that.
        SetUp();
        Serve(c.body, 200, c.repeat);
        switch (c.outcome)
        {
        case FeedCase::Offer:
            wxTEST_DIALOG(RunCheck(true),
                          AnswerMessageBox(Question(c.text), "New version available", wxID_NO));
            EXPECT_EQ(wxGetApp().m_latestVersion, c.text);
            break;
        case FeedCase::UpToDate:
            wxTEST_DIALOG(RunCheck(true), AnswerMessageBox(kUpToDate, "Update", wxID_OK));
            // The up-to-date path still stores the feed's version, so the sentinel must be gone.
            EXPECT_NE(wxGetApp().m_latestVersion, "previous");
            break;
        case FeedCase::Warning:
        {
            testing_support::UnexpectedDialogGuard guard;
            RunCheck(true);
            // The whole expected message must appear at warning level, and the guard fails the
            // case if any box opens.
            EXPECT_TRUE(WarningLogged(c.text)) << c.text;
            EXPECT_EQ(wxGetApp().m_latestVersion, "previous");
            break;
        }
        }
        // The stored address is checked in every outcome: it is replaced by an offer or an
        // up-to-date answer and left untouched by a warning.
        EXPECT_EQ(wxGetApp().m_downloadUrl, c.storedUrl);
        // Nothing was opened: no answer was Yes.
        testing_support::Pump(50);
        // The pump above gives any opener started by mistake time to write before the log is read.
        EXPECT_TRUE(Opened().empty());
    }
}

TEST_F(UpdateCheckTest, YesOpensExactlyTheDownloadAddressThenSaysSo)
{
    // Characters that a shell or a command-line splitter would take apart reach the opener as one argument.
    const std::string inFeed = "https://downloads.example.org/get?file=velunar%201.8.0&amp;lang=fr#deb";
    // What the opener must receive: the &amp; entity decoded to &, %20 still encoded, and the
    // query and fragment kept.
    const wxString address = "https://downloads.example.org/get?file=velunar%201.8.0&lang=fr#deb";
    Serve(Feed("1.8.0", inFeed));
    // Two boxes in order: the offer, answered Yes, and then a notice naming the running version
    // 1.7.0 and the one offered.
    wxTEST_DIALOG(
        RunCheck(true), AnswerMessageBox(Question("1.8.0"), "New version available", wxID_YES),
        AnswerMessageBox("The new version has been downloaded. : 1.7.0 -> 1.8.0\nYou can now install it. "
                         "\nYou will need to log out of your current session.",
                         "New version download", wxID_OK));
    // The opener is a separate process, so the test waits for its two lines and then pumps longer;
    // a late third line would then fail the exact count below.
    ASSERT_TRUE(testing_support::WaitFor([] { return Opened().size() >= 2; }, 10000));
    testing_support::Pump(300);
    const std::vector<wxString> opened = Opened();
    ASSERT_EQ(opened.size(), 2u);
    // argc=1 shows that the address reached the opener as a single argument despite its ?, & and
    // #.
    EXPECT_EQ(opened[0], "argc=1");
    EXPECT_EQ(opened[1], address);
    EXPECT_EQ(wxGetApp().m_latestVersion, "1.8.0");
    EXPECT_EQ(wxGetApp().m_downloadUrl, address);
}

TEST_F(UpdateCheckTest, TransportFailuresOfAManualCheckAreWarnings)
{
    const std::string otherFolder = testing_support::MakeTempDir("othercert").utf8_string();
    std::string otherCert, otherKey;
    // A second, unrelated certificate. Pointing the CA file at it leaves the server's own
    // certificate untrusted.
    ASSERT_TRUE(FeedServer::MakeCertificate(otherFolder, &otherCert, &otherKey));

    struct Case
    {
        const char* name;
        std::function<void()> prepare;
        wxString warning;
        wxString detail;
    };
    // detail is looked for in the lowered record text. The HTTP cases give an empty detail, which
    // any text contains.
    const Case cases[] = {
        {"refused",
         [] { wxSetEnv("VELUNAR_TEST_WEB_SITE", wxString::Format("https://127.0.0.1:%d", ClosedPort())); },
         "Update request failed : ", "connect"},
        {"untrusted certificate", [&] { wxSetEnv("VELUNAR_TEST_CA_FILE", wxString::FromUTF8(otherCert)); },
         "Update request failed : ", "certificate"},
        {"404", [] { Serve("missing", 404); }, "Error HTTP: 404", ""},
        {"500", [] { Serve("<error/>", 500); }, "Error HTTP: 500", ""},
        {"stalled server",
         []
         {
             FeedScenario stall;
             stall.stall = true;
             s_server->SetScenario(stall);
             // Short time-outs end the stall in seconds. The loop resets them after each case,
             // because SetUp does not.
             HttpSession::Default().SetTimeouts(2000, 1500);
         },
         "Update request failed : ", "timed out"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        c.prepare();
        {
            testing_support::UnexpectedDialogGuard guard;
            RunCheck(true);
        }
        // Exactly one record: a transport failure must log a single warning and open no box.
        ASSERT_EQ(testing_support::Log().Records().size(), 1u);
        const testing_support::LoggedMessage& record = testing_support::Log().Records().front();
        EXPECT_EQ(record.level, wxLOG_Warning);
        EXPECT_TRUE(record.text.StartsWith(c.warning)) << record.text;
        EXPECT_TRUE(record.text.Lower().Contains(c.detail)) << record.text;
        EXPECT_EQ(wxGetApp().m_latestVersion, "previous");
        HttpSession::Default().ResetTimeouts();
    }
}

TEST_F(UpdateCheckTest, ARedirectToPlainHttpIsNotFollowed)
{
    // The plain-http listener would answer with a newer version: following the redirect would offer it.
    FeedScenario scenario;
    scenario.body = Feed("1.8.0", "https://downloads.example.org/velunar-1.8.0.deb");
    // The scenario redirects the HTTPS request to the server's plain-http listener.
    scenario.location = s_server->PlainAddress() + "/moved.xml";
    s_server->SetScenario(scenario);
    // The listener answers and records what reaches it.
    s_server->ClearRequests();
    // Probing first proves the listener answers and records requests. An empty record later
    // therefore means the redirect was not followed, not that the listener was down.
    EXPECT_EQ(PlainGet(s_server->PlainPort(), "/probe"), "HTTP/1.1 200 OK");
    ASSERT_EQ(s_server->PlainRequests().size(), 1u);
    EXPECT_EQ(s_server->PlainRequests()[0].path, "/probe");

    // The same redirect is tried as a manual and as a silent check. Both must make one HTTPS
    // request; only the manual one warns, and the silent one logs nothing at all.
    for (const bool manual : {true, false})
    {
        SCOPED_TRACE(manual);
        s_server->ClearRequests();
        testing_support::Log().Clear();
        {
            testing_support::UnexpectedDialogGuard guard;
            RunCheck(manual);
        }
        ASSERT_EQ(s_server->Requests().size(), 1u);
        EXPECT_TRUE(s_server->PlainRequests().empty());
        if (manual)
            EXPECT_TRUE(WarningLogged("Update request failed : "));
        else
            EXPECT_TRUE(testing_support::Log().Records().empty());
        EXPECT_EQ(wxGetApp().m_latestVersion, "previous");
    }
}

TEST_F(UpdateCheckTest, SilentCheckSaysNothingUnlessANewerVersionExists)
{
    const std::string url = "https://downloads.example.org/velunar.deb";
    // Each entry sets up either a failure or a feed that is not newer. The huge body is 100 blocks
    // of 1024 blanks, 102400 bytes. Unsetting the CA file checks the server's certificate without
    // the test CA file.
    const std::vector<std::pair<const char*, std::function<void()>>> quiet = {
        {"same version", [&] { Serve(Feed("1.7.0", url)); }},
        {"older version", [&] { Serve(Feed("1.6.0", url)); }},
        {"no version", [&] { Serve("<update/>"); }},
        {"HTML", [] { Serve("<html><body><p>no</body></html>"); }},
        {"bad address", [] { Serve(Feed("1.8.0", "http://downloads.example.org/v.deb")); }},
        {"404", [] { Serve("", 404); }},
        {"500", [] { Serve("", 500); }},
        {"huge body", [] { Serve(std::string(1024, ' '), 200, 100); }},
        {"refused",
         [] { wxSetEnv("VELUNAR_TEST_WEB_SITE", wxString::Format("https://127.0.0.1:%d", ClosedPort())); }},
        {"untrusted certificate", [] { wxUnsetEnv("VELUNAR_TEST_CA_FILE"); }},
        {"not an https site", [] { wxSetEnv("VELUNAR_TEST_WEB_SITE", "http://127.0.0.1:1"); }},
    };
    for (const auto& [name, prepare] : quiet)
    {
        SCOPED_TRACE(name);
        SetUp();
        prepare();
        {
            testing_support::UnexpectedDialogGuard guard;
            RunCheck(false);
        }
        // The streamed message is built only when the expectation fails, so front() is reached
        // only when at least one record exists.
        EXPECT_TRUE(testing_support::Log().Records().empty())
            << testing_support::Log().Records().front().text.utf8_string();
    }

    // A newer version is offered by the silent check too.
    SetUp();
    // A newer version is the one case in which a silent check shows a box.
    Serve(Feed("2.0.0", url));
    wxTEST_DIALOG(RunCheck(false), AnswerMessageBox(Question("2.0.0"), "New version available", wxID_NO));
    EXPECT_EQ(wxGetApp().m_latestVersion, "2.0.0");
    EXPECT_EQ(wxGetApp().m_downloadUrl, wxString::FromUTF8(url));
}

TEST_F(UpdateCheckTest, AManualCheckThatCannotBeCreatedSaysSo)
{
    // A site address that is not https makes creating the query fail, so no request starts.
    wxSetEnv("VELUNAR_TEST_WEB_SITE", "http://127.0.0.1:1");
    {
        testing_support::UnexpectedDialogGuard guard;
        // Called directly rather than through RunCheck, which waits for a request and pumps its
        // events.
        wxGetApp().CheckForUpdates(true);
    }
    EXPECT_EQ(HttpSession::Default().RunningCount(), 0u);
    ASSERT_EQ(testing_support::Log().Records().size(), 1u);
    // Failing to create the query is logged as an error, not as the warning that transport
    // failures give.
    EXPECT_EQ(testing_support::Log().Records().front().level, wxLOG_Error);
    EXPECT_EQ(testing_support::Log().Records().front().text, "Unable to create the update query.");
}

// ---- The request

TEST_F(UpdateCheckTest, TheRequestIsAGetOfTheFeedWithTheThreeNoCacheHeaders)
{
    Serve(Feed("1.7.0", "https://downloads.example.org/v.deb"));
    wxTEST_DIALOG(RunCheck(true), AnswerMessageBox(kUpToDate, "Update", wxID_OK));
    const auto requests = s_server->Requests();
    ASSERT_EQ(requests.size(), 1u);
    const testing_support::RecordedRequest& request = requests.front();
    EXPECT_EQ(request.method, "GET");
    // The path of the feed file the application asks for under the base address the test sets.
    EXPECT_EQ(request.path, "/velunarupdatedebian.xml");
    EXPECT_EQ(request.Header("Cache-Control"), "no-cache, no-store, must-revalidate");
    EXPECT_EQ(request.Header("Pragma"), "no-cache");
    EXPECT_EQ(request.Header("Expires"), "0");
    // Each no-cache header must appear once, not merely carry the expected value.
    for (const char* name : {"Cache-Control", "Pragma", "Expires"})
        EXPECT_EQ(request.HeaderCount(name), 1) << name;
    // A GET with no body and an empty Content-Length value.
    EXPECT_EQ(request.bodyLength, 0);
    EXPECT_EQ(request.Header("Content-Length"), "");
}

TEST_F(UpdateCheckTest, TwoChecksAtOnceAreEachAnsweredOnceAndEventsOfOtherIdsAreIgnored)
{
    Serve(Feed("1.7.0", "https://downloads.example.org/v.deb"));
    // The two checks below carry the identifiers first and first + 1.
    const int first = VelunarApp::s_updateRequestId + 1;
    // Both checks start before either answer arrives. Each must show its own box once, so exactly
    // two boxes are expected.
    wxTEST_DIALOG(
        {
            wxGetApp().CheckForUpdates(true);
            wxGetApp().CheckForUpdates(true);
            EXPECT_EQ(VelunarApp::s_updateRequestId, first + 1);
            EXPECT_TRUE(
                testing_support::WaitFor([] { return HttpSession::Default().RunningCount() == 0; }, 30000));
            testing_support::Pump(50);
        },
        AnswerMessageBox(kUpToDate, "Update", wxID_OK), AnswerMessageBox(kUpToDate, "Update", wxID_OK));
    EXPECT_EQ(s_server->Requests().size(), 2u);

    // An answer under an identifier that no check used, or under that of a check that has ended, reaches no
    // handler.
    const std::string newer = Feed("9.0.0", "https://downloads.example.org/v.deb");
    // first + 500 was never used, and first and first + 1 belong to checks that have ended. A
    // 9.0.0 feed handled under any of them would open an offer and fail the guard.
    for (const int id : {first + 500, first, first + 1})
    {
        testing_support::UnexpectedDialogGuard guard;
        wxQueueEvent(&wxGetApp(), new HttpRequestEvent(id, HttpRequestState::Completed,
                                                       std::make_shared<HttpResponse>(200, newer)));
        testing_support::Pump(50);
    }
    // Still the version from the two real checks, so none of the forged events was handled.
    EXPECT_EQ(wxGetApp().m_latestVersion, "1.7.0");
}

// ---- Exit

TEST_F(UpdateCheckTest, ExitDuringAPendingRequestCancelsItWithoutWaiting)
{
    FeedScenario stall;
    stall.stall = true;
    s_server->SetScenario(stall);
    wxGetApp().CheckForUpdates(true);
    // Waiting until the server holds the request makes sure it is in flight when exit begins.
    ASSERT_TRUE(testing_support::WaitFor([] { return !s_server->Requests().empty(); }, 20000));
    ASSERT_EQ(HttpSession::Default().RunningCount(), 1u);

    // A hang guard: the default time-outs (10 s to connect, 30 s in all) are far beyond it.
    wxStopWatch watch;
    // Must cancel the stalled request instead of waiting for any of its time-outs.
    wxGetApp().OnExit();
    EXPECT_LT(watch.Time(), 5000);
    EXPECT_EQ(HttpSession::Default().RunningCount(), 0u);

    // Were the loop still running, the cancelled request would be the one thing a manual check reports.
    {
        testing_support::UnexpectedDialogGuard guard;
        testing_support::Pump(50);
    }
    // The cancellation arrives during the pump as a warning with no box, and the sentinel version
    // is left in place.
    EXPECT_TRUE(WarningLogged("Request cancelled."));
    EXPECT_EQ(wxGetApp().m_latestVersion, "previous");
}

} // namespace
