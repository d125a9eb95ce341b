// The program's HTTP layer against a real HTTPS server on 127.0.0.1: addresses it refuses, the events of one
// request (identifier, order, exactly one final state), redirects, the body cap, cancelling, and several
// requests at once.
#include "support/FeedServer.h"
#include "support/TestSupport.h"
#include "net/HttpRequest.h"
#include "net/HttpSession.h"

#include <gtest/gtest.h>
#include <wx/event.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using testing_support::FeedScenario;
using testing_support::FeedServer;

// One recorded request event, with the state, HTTP status, response body and error description
// copied out of the event when it was handled, so later checks can read them after the event
// itself is gone.
struct Received
{
    int id;
    HttpRequestState state;
    int status;
    std::string body;
    wxString error;
};

// Records every request event it is sent, in order.
class EventRecorder : public wxEvtHandler
{
public:
    EventRecorder()
    {
        // The handler is bound in the constructor, so every request event this object receives is
        // appended in arrival order, whatever its id. Tests pass this recorder to CreateRequest,
        // so events for all ids share one vector.
        Bind(EVT_HTTP_REQUEST_STATE,
             [this](HttpRequestEvent& event)
             {
                 m_events.push_back({event.GetId(), event.GetState(), event.GetResponse().GetStatus(),
                                     event.GetResponse().GetBody(), event.GetErrorDescription()});
             });
    }

    const std::vector<Received>& Events() const { return m_events; }

    // The final events (all but Active) received for id.
    std::vector<Received> Finals(int id) const
    {
        // An empty result means the request has not ended yet, which is what Fetch and the waits
        // poll on. More than one entry means a request ended twice, which several tests check with
        // a size of 1.
        std::vector<Received> finals;
        for (const Received& event : m_events)
        {
            if (event.id == id && event.state != HttpRequestState::Active)
                finals.push_back(event);
        }
        return finals;
    }

private:
    std::vector<Received> m_events;
};

// Idle counts as neither Active nor final, so the check in the several-requests test also rejects
// any Idle event.
bool IsFinal(HttpRequestState state)
{
    return state == HttpRequestState::Completed || state == HttpRequestState::Failed ||
           state == HttpRequestState::Cancelled;
}

// A port on 127.0.0.1 that nothing listens on: bound once by the system's choice, then released.
int ClosedPort()
{
    // Binding to port 0 lets the system choose a free port, and getsockname reads which one it
    // chose. Closing the socket releases the port, so the "refused" case connects to a port with
    // no listener.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

class HttpSessionTest : public ::testing::Test
{
protected:
    // One server serves the whole suite. The variable points the HTTP layer at the server's own
    // certificate file; the transport-failure cases show that changing or unsetting it changes
    // whether the server is trusted.
    static void SetUpTestSuite()
    {
        s_server = new FeedServer;
        ASSERT_TRUE(s_server->Start(testing_support::MakeTempDir("feed").utf8_string()));
        wxSetEnv("VELUNAR_TEST_CA_FILE", wxString::FromUTF8(s_server->CertificateFile()));
    }

    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
        wxUnsetEnv("VELUNAR_TEST_CA_FILE");
    }

    // Each test starts from the default scenario and an empty request log. A fresh recorder keeps
    // an earlier test's events out of Events().
    void SetUp() override
    {
        ASSERT_NE(s_server, nullptr);
        s_server->SetScenario(FeedScenario());
        s_server->ClearRequests();
        m_recorder = std::make_unique<EventRecorder>();
    }

    void TearDown() override
    {
        // The recorder must outlive every transfer that may still queue to it.
        HttpSession::Default().CancelAll();
        // This undoes the short time-outs that the stalled-server case sets. The certificate
        // variable is restored because the transport-failure cases change or unset it, and a
        // failed assertion can leave a case half done.
        HttpSession::Default().ResetTimeouts();
        wxSetEnv("VELUNAR_TEST_CA_FILE", wxString::FromUTF8(s_server->CertificateFile()));
        m_recorder.reset();
    }

    std::string Address(const std::string& path = "/feed.xml") const
    {
        return s_server->BaseAddress() + path;
    }

    // Starts one GET and waits for its final event; returns that event.
    Received Fetch(const std::string& url, int id = 7001)
    {
        // On a refused address this returns an Idle event, so the caller's state check fails
        // instead of reading a missing event. Otherwise it waits for the first final event for the
        // id and returns it; any later duplicates stay in the recorder for the caller to count.
        HttpRequest request = HttpSession::Default().CreateRequest(m_recorder.get(), url, id);
        EXPECT_TRUE(request.IsOk()) << url;
        if (!request.IsOk())
            return {id, HttpRequestState::Idle, 0, "", ""};
        request.Start();
        const bool ended = testing_support::WaitFor([&] { return !m_recorder->Finals(id).empty(); }, 30000);
        EXPECT_TRUE(ended) << url;
        const std::vector<Received> finals = m_recorder->Finals(id);
        return finals.empty() ? Received{id, HttpRequestState::Idle, 0, "", ""} : finals.front();
    }

    static FeedServer* s_server;
    std::unique_ptr<EventRecorder> m_recorder;
};

FeedServer* HttpSessionTest::s_server = nullptr;

TEST_F(HttpSessionTest, OnlyHttpsAddressesWithAHostMakeARequest)
{
    // The list covers an empty string, schemes other than https, a missing host, a space in the
    // host, a newline inside the address, a missing scheme, and a path of 2100 characters.
    const std::string refused[] = {
        "",
        "http://127.0.0.1/feed.xml",
        "ftp://127.0.0.1/feed.xml",
        "file:///etc/passwd",
        "https://",
        "https:///feed.xml",
        "https://host with space/feed.xml",
        "https://127.0.0.1/feed.xml\nX-Injected: 1",
        "127.0.0.1/feed.xml",
        "https://127.0.0.1/" + std::string(2100, 'a'),
    };
    for (const std::string& url : refused)
    {
        EXPECT_FALSE(
            HttpSession::Default().CreateRequest(m_recorder.get(), wxString::FromUTF8(url), 1).IsOk())
            << url;
    }
    // A null handler is refused even with a valid address. The upper-case scheme is accepted, and
    // the host is never contacted because the request is not started.
    EXPECT_FALSE(HttpSession::Default().CreateRequest(nullptr, wxString::FromUTF8(Address()), 1).IsOk());
    EXPECT_TRUE(HttpSession::Default().CreateRequest(m_recorder.get(), "HTTPS://example.org/x", 1).IsOk());
}

TEST_F(HttpSessionTest, StartReturnsAtOnceAndOneActiveThenOneFinalEventArriveWithTheId)
{
    FeedScenario scenario;
    scenario.body = "<feed/>";
    s_server->SetScenario(scenario);

    HttpRequest request = HttpSession::Default().CreateRequest(m_recorder.get(), Address(), 6123);
    ASSERT_TRUE(request.IsOk());
    EXPECT_EQ(request.GetId(), 6123);
    EXPECT_EQ(request.GetState(), HttpRequestState::Idle);
    request.SetHeader("X-One", "first");
    request.SetMethod("GET");
    request.Start();
    // Nothing is delivered during Start: events arrive through the main loop only.
    EXPECT_TRUE(m_recorder->Events().empty());
    // A second Start on a request that is already running must not begin another transfer. The
    // checks below expect exactly one server request and two events.
    request.Start();

    ASSERT_TRUE(testing_support::WaitFor([&] { return !m_recorder->Finals(6123).empty(); }, 30000));
    // Pumping after the final event has arrived gives a late duplicate time to be delivered, so
    // the size check of 2 would catch it.
    testing_support::Pump(200);
    const std::vector<Received>& events = m_recorder->Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].state, HttpRequestState::Active);
    EXPECT_EQ(events[0].id, 6123);
    EXPECT_EQ(events[1].state, HttpRequestState::Completed);
    EXPECT_EQ(events[1].id, 6123);
    EXPECT_EQ(events[1].status, 200);
    EXPECT_EQ(events[1].body, "<feed/>");
    EXPECT_EQ(request.GetState(), HttpRequestState::Completed);

    // One request reached the server, with the header set before the start.
    const auto requests = s_server->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/feed.xml");
    EXPECT_EQ(requests[0].Header("X-One"), "first");
    EXPECT_EQ(HttpSession::Default().RunningCount(), 0u);
}

TEST_F(HttpSessionTest, HttpErrorStatusesCompleteWithTheirStatus)
{
    // An error status is still a completed exchange, not a failure. 204 is sent with an empty body
    // because such a response carries none.
    for (const int status : {204, 401, 404, 500, 503})
    {
        SCOPED_TRACE(status);
        FeedScenario scenario;
        scenario.status = status;
        scenario.body = status == 204 ? "" : "problem";
        s_server->SetScenario(scenario);
        // The id changes per status, for example 7404 for 404. Since the recorder is reset only
        // per test, a matching id would let Finals return an earlier iteration's event.
        const Received event = Fetch(Address(), 7000 + status);
        EXPECT_EQ(event.state, HttpRequestState::Completed);
        EXPECT_EQ(event.status, status);
    }
}

TEST_F(HttpSessionTest, RedirectsAreFollowedOnlyToHttps)
{
    FeedScenario scenario;
    scenario.body = "<moved/>";
    // The first request goes to /start.xml, and the second request in the server log must be to
    // /target.xml. The body checked here is the one served at the end of the redirect.
    scenario.location = Address("/target.xml");
    s_server->SetScenario(scenario);
    Received event = Fetch(Address("/start.xml"), 7101);
    EXPECT_EQ(event.state, HttpRequestState::Completed);
    EXPECT_EQ(event.status, 200);
    EXPECT_EQ(event.body, "<moved/>");
    const auto requests = s_server->Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].path, "/target.xml");

    // A plain-http listener that would answer would be a downgrade: the redirect is refused, and nothing
    // reaches the listener.
    s_server->ClearRequests();
    // The request log was cleared above, so a count of 1 below means only /start.xml reached the
    // server, and the plain listener's empty log shows the redirect was not followed.
    scenario.location = s_server->PlainAddress() + "/target.xml";
    s_server->SetScenario(scenario);
    event = Fetch(Address("/start.xml"), 7102);
    EXPECT_EQ(event.state, HttpRequestState::Failed);
    EXPECT_FALSE(event.error.empty());
    EXPECT_EQ(s_server->Requests().size(), 1u);
    EXPECT_TRUE(s_server->PlainRequests().empty());
}

TEST_F(HttpSessionTest, BodiesOverTheCapFailWithOrWithoutALength)
{
    for (const bool noLength : {false, true})
    {
        SCOPED_TRACE(noLength);
        FeedScenario scenario;
        // 1024 bytes repeated 200 times gives 204800 bytes, well over the 65536-byte cap. The
        // failure must come whether the length is announced or the body is sent without one.
        scenario.body = std::string(1024, 'x');
        scenario.repeat = 200;
        scenario.noLength = noLength;
        s_server->SetScenario(scenario);
        const Received event = Fetch(Address(), noLength ? 7201 : 7202);
        EXPECT_EQ(event.state, HttpRequestState::Failed);
        EXPECT_TRUE(event.error.Contains("larger than 65536 bytes")) << event.error;
        // No partial body is handed over when the cap is exceeded.
        EXPECT_TRUE(event.body.empty());
    }
    // Exactly at the cap still arrives whole.
    FeedScenario scenario;
    // A body of exactly kBodyLimit bytes, sent without a length, must complete. This shows the cap
    // is inclusive.
    scenario.body = std::string(HttpSession::kBodyLimit, 'y');
    scenario.noLength = true;
    s_server->SetScenario(scenario);
    const Received event = Fetch(Address(), 7203);
    EXPECT_EQ(event.state, HttpRequestState::Completed);
    EXPECT_EQ(event.body.size(), HttpSession::kBodyLimit);
}

TEST_F(HttpSessionTest, TransportFailuresFailWithLibcurlsDescription)
{
    // prepare runs before url is called, so a case can change the environment or the scenario
    // first. errorPart is matched case-insensitively, so "onnect" matches either capitalisation of
    // "connect".
    struct Case
    {
        const char* name;
        std::function<void()> prepare;
        std::function<std::string()> url;
        const char* errorPart;
    };
    const std::string otherFolder = testing_support::MakeTempDir("othercert").utf8_string();
    std::string otherCert, otherKey;
    ASSERT_TRUE(FeedServer::MakeCertificate(otherFolder, &otherCert, &otherKey));

    const Case cases[] = {
        {"refused", [] {}, [] { return "https://127.0.0.1:" + std::to_string(ClosedPort()) + "/feed.xml"; },
         "onnect"},
        {"untrusted certificate", [&] { wxSetEnv("VELUNAR_TEST_CA_FILE", wxString::FromUTF8(otherCert)); },
         [&] { return Address(); }, "certificate"},
        {"system authorities only", [] { wxUnsetEnv("VELUNAR_TEST_CA_FILE"); }, [&] { return Address(); },
         "certificate"},
        {"stalled server",
         []
         {
             FeedScenario stall;
             stall.stall = true;
             s_server->SetScenario(stall);
             // The shortened time-outs let the stall end as a time-out well inside Fetch's wait.
             // They stay in force until TearDown resets them.
             HttpSession::Default().SetTimeouts(2000, 1500);
         },
         [&] { return Address(); }, "timed out"},
    };
    // Because of the pre-increment below, the first case uses id 7301.
    int id = 7300;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.prepare();
        const Received event = Fetch(c.url(), ++id);
        EXPECT_EQ(event.state, HttpRequestState::Failed);
        EXPECT_TRUE(event.error.Lower().Contains(wxString(c.errorPart).Lower())) << event.error;
        EXPECT_EQ(m_recorder->Finals(id).size(), 1u);
        // Restoring the variable after each case means the next case starts with the server's
        // certificate trusted, whatever the previous case set or unset.
        wxSetEnv("VELUNAR_TEST_CA_FILE", wxString::FromUTF8(s_server->CertificateFile()));
    }
}

TEST_F(HttpSessionTest, CancellingAStalledRequestEndsItAtOnce)
{
    FeedScenario stall;
    stall.stall = true;
    s_server->SetScenario(stall);

    HttpRequest request = HttpSession::Default().CreateRequest(m_recorder.get(), Address(), 7401);
    ASSERT_TRUE(request.IsOk());
    request.Start();
    // The request has reached the server and waits for an answer that never comes.
    ASSERT_TRUE(testing_support::WaitFor([] { return !s_server->Requests().empty(); }, 20000));
    // The stalled transfer is now counted as running, so the Cancel below ends a transfer in
    // progress.
    EXPECT_EQ(HttpSession::Default().RunningCount(), 1u);

    request.Cancel();
    // A hang guard, not a speed check: the default time-outs are far longer than this bound.
    ASSERT_TRUE(testing_support::WaitFor([&] { return !m_recorder->Finals(7401).empty(); }, 8000));
    EXPECT_EQ(m_recorder->Finals(7401).front().state, HttpRequestState::Cancelled);
    EXPECT_EQ(request.GetState(), HttpRequestState::Cancelled);

    // The same through CancelAll, which also joins the workers.
    HttpRequest second = HttpSession::Default().CreateRequest(m_recorder.get(), Address(), 7402);
    // The ">= 2" check below is needed because the first request's entry is still in the server's
    // log.
    second.Start();
    ASSERT_TRUE(testing_support::WaitFor([] { return s_server->Requests().size() >= 2; }, 20000));
    wxStopWatch watch;
    HttpSession::Default().CancelAll();
    // The stopwatch bounds how long CancelAll blocks while it joins the workers.
    EXPECT_LT(watch.Time(), 8000);
    EXPECT_EQ(HttpSession::Default().RunningCount(), 0u);
    // Even after CancelAll returns, the Cancelled event still arrives through the main loop, so it
    // is pumped before Finals is read.
    testing_support::Pump(50);
    ASSERT_EQ(m_recorder->Finals(7402).size(), 1u);
    EXPECT_EQ(m_recorder->Finals(7402).front().state, HttpRequestState::Cancelled);
}

TEST_F(HttpSessionTest, SeveralRequestsAtOnceEachEndOnceWithTheirOwnId)
{
    FeedScenario scenario;
    scenario.body = "<same/>";
    s_server->SetScenario(scenario);
    // All six requests are started before any waiting, so they are in flight together.
    std::vector<HttpRequest> requests;
    for (int id = 7501; id <= 7506; ++id)
    {
        requests.push_back(HttpSession::Default().CreateRequest(m_recorder.get(), Address(), id));
        requests.back().Start();
    }
    ASSERT_TRUE(testing_support::WaitFor(
        [&]
        {
            for (int id = 7501; id <= 7506; ++id)
            {
                if (m_recorder->Finals(id).empty())
                    return false;
            }
            return true;
        },
        30000));
    // The extra pump after every request has ended lets any duplicate final event arrive before
    // the per-id counts are checked.
    testing_support::Pump(100);
    for (int id = 7501; id <= 7506; ++id)
    {
        ASSERT_EQ(m_recorder->Finals(id).size(), 1u) << id;
        EXPECT_EQ(m_recorder->Finals(id).front().state, HttpRequestState::Completed);
        EXPECT_EQ(m_recorder->Finals(id).front().body, "<same/>");
    }
    for (const Received& event : m_recorder->Events())
        EXPECT_TRUE(event.state == HttpRequestState::Active || IsFinal(event.state));
    // Six server requests for six starts means each transfer reached the server exactly once.
    EXPECT_EQ(s_server->Requests().size(), 6u);
}

} // namespace
