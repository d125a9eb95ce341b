// A real HTTPS server on 127.0.0.1 for the update check: python3's http.server behind TLS with a certificate
// made by openssl for this run only. It listens on a port of the system's choosing, answers every request
// with the current scenario (status, body, redirect, or a stall that never answers), and records each
// request's method, path and headers. Beside it a plain-http listener on a port of its own answers every
// request with the scenario's body and records it apart, so that a test can tell whether anything was sent
// there. Header-only so that the benchmarks can use it without the test framework.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace testing_support
{

// The server. Each connection does its TLS handshake in its own thread, so that a stalled client never holds
// up another; a handshake the client refuses is dropped quietly. It ends by itself after 15 minutes.
inline const char* FeedServerScript()
{
    return R"PY(
import os, ssl, sys, threading, time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

folder, cert, key = sys.argv[1:4]
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
lock = threading.Lock()

def scenario():
    try:
        with open(os.path.join(folder, 'scenario'), 'rb') as f:
            data = f.read()
    except OSError:
        return {}, b''
    head, _, body = data.partition(b'\n---\n')
    settings = {}
    for line in head.decode('utf-8').splitlines():
        name, _, value = line.partition('=')
        settings[name] = value
    return settings, body

def record(handler, name):
    text = 'REQUEST %s %s\n' % (handler.command, handler.path)
    for key, value in handler.headers.items():
        text += 'H %s: %s\n' % (key, value)
    length = int(handler.headers.get('Content-Length') or 0)
    if length:
        text += 'BODY %d\n' % length
        handler.rfile.read(length)
    with lock:
        with open(os.path.join(folder, name), 'a') as f:
            f.write(text + 'END\n')

class Server(ThreadingHTTPServer):
    daemon_threads = True
    def handle_error(self, request, client_address):
        pass

class Handler(BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'
    def setup(self):
        self.request = context.wrap_socket(self.request, server_side=True)
        super().setup()
    def log_message(self, *args):
        pass
    def answer(self):
        record(self, 'requests')
        settings, body = scenario()
        if settings.get('stall') == '1':
            time.sleep(3600)
            return
        body = body * int(settings.get('repeat', '1'))
        location = settings.get('location', '')
        redirect = bool(location) and not location.endswith(self.path)
        if redirect:
            self.send_response(302)
            self.send_header('Location', location)
            self.send_header('Content-Length', '0')
            self.end_headers()
            return
        self.send_response(int(settings.get('status', '200')))
        self.send_header('Content-Type', settings.get('type', 'application/xml'))
        if settings.get('nolength') == '1':
            self.send_header('Connection', 'close')
            self.close_connection = True
        else:
            self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        if self.command != 'HEAD':
            self.wfile.write(body)
    do_GET = do_POST = do_HEAD = do_PUT = answer

class PlainHandler(BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'
    def log_message(self, *args):
        pass
    def answer(self):
        record(self, 'plain-requests')
        settings, body = scenario()
        self.send_response(200)
        self.send_header('Content-Type', settings.get('type', 'application/xml'))
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        if self.command != 'HEAD':
            self.wfile.write(body)
    do_GET = do_POST = do_HEAD = do_PUT = answer

plain = Server(('127.0.0.1', 0), PlainHandler)
threading.Thread(target=plain.serve_forever, daemon=True).start()
httpd = Server(('127.0.0.1', 0), Handler)
guard = threading.Timer(900, lambda: os._exit(0))
guard.daemon = True
guard.start()
with open(os.path.join(folder, 'port.tmp'), 'w') as f:
    f.write('%d %d' % (httpd.server_address[1], plain.server_address[1]))
os.rename(os.path.join(folder, 'port.tmp'), os.path.join(folder, 'port'))
httpd.serve_forever()
)PY";
}

struct FeedScenario
{
    int status = 200;
    std::string body;
    int repeat = 1;
    bool stall = false;    // read the request, then never answer
    bool noLength = false; // no Content-Length: the body ends when the connection closes
    std::string location;  // a redirect (302) there from every other path
    std::string contentType = "application/xml";
};

struct RecordedRequest
{
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> headers;
    long bodyLength = 0;

    // The value of the first header of that name (compared without regard to case); empty when absent.
    std::string Header(const std::string& name) const
    {
        for (const auto& header : headers)
        {
            if (header.first.size() == name.size() &&
                std::equal(name.begin(), name.end(), header.first.begin(),
                           [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
                return header.second;
        }
        return std::string();
    }
    int HeaderCount(const std::string& name) const
    {
        int count = 0;
        for (const auto& header : headers)
        {
            if (header.first.size() == name.size() &&
                std::equal(name.begin(), name.end(), header.first.begin(),
                           [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
                ++count;
        }
        return count;
    }
};

class FeedServer
{
public:
    FeedServer() = default;
    FeedServer(const FeedServer&) = delete;
    FeedServer& operator=(const FeedServer&) = delete;
    ~FeedServer() { Stop(); }

    // A self-signed certificate for 127.0.0.1 (key and certificate in PEM files under folder).
    static bool MakeCertificate(const std::string& folder, std::string* certFile, std::string* keyFile)
    {
        *certFile = folder + "/cert.pem";
        *keyFile = folder + "/key.pem";
        const std::string command =
            "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes "
            "-days 1 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout '" +
            *keyFile + "' -out '" + *certFile + "' >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }

    // Starts the server in folder with its own new certificate; false when it did not come up in time.
    bool Start(const std::string& folder)
    {
        m_folder = folder;
        mkdir(m_folder.c_str(), 0700);
        if (!MakeCertificate(m_folder, &m_cert, &m_key))
            return false;
        SetScenario(FeedScenario());

        std::vector<std::string> args = {"python3", "-c", FeedServerScript(), m_folder, m_cert, m_key};
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, (m_folder + "/server.log").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const int spawned = posix_spawnp(&m_pid, "python3", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
        {
            m_pid = -1;
            return false;
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < end)
        {
            std::ifstream ports(m_folder + "/port");
            if (ports >> m_port >> m_plainPort)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    void Stop()
    {
        if (m_pid > 0)
        {
            kill(m_pid, SIGKILL);
            int status = 0;
            waitpid(m_pid, &status, 0);
            m_pid = -1;
        }
    }

    int Port() const { return m_port; }
    std::string BaseAddress() const { return "https://127.0.0.1:" + std::to_string(m_port); }
    // The plain-http listener.
    int PlainPort() const { return m_plainPort; }
    std::string PlainAddress() const { return "http://127.0.0.1:" + std::to_string(m_plainPort); }
    const std::string& CertificateFile() const { return m_cert; }
    const std::string& Folder() const { return m_folder; }

    void SetScenario(const FeedScenario& scenario)
    {
        std::ostringstream text;
        text << "status=" << scenario.status << "\nrepeat=" << scenario.repeat << "\nstall=" << scenario.stall
             << "\nnolength=" << scenario.noLength << "\nlocation=" << scenario.location
             << "\ntype=" << scenario.contentType << "\n---\n"
             << scenario.body;
        const std::string temporary = m_folder + "/scenario.tmp";
        {
            std::ofstream out(temporary, std::ios::binary);
            out << text.str();
        }
        std::rename(temporary.c_str(), (m_folder + "/scenario").c_str());
    }

    std::vector<RecordedRequest> Requests() const { return ReadRequests("requests"); }
    // The requests the plain-http listener received.
    std::vector<RecordedRequest> PlainRequests() const { return ReadRequests("plain-requests"); }

    void ClearRequests() const
    {
        std::remove((m_folder + "/requests").c_str());
        std::remove((m_folder + "/plain-requests").c_str());
    }

private:
    std::vector<RecordedRequest> ReadRequests(const std::string& name) const
    {
        std::vector<RecordedRequest> requests;
        std::ifstream in(m_folder + "/" + name);
        std::string line;
        RecordedRequest current;
        bool open = false;
        while (std::getline(in, line))
        {
            if (line.rfind("REQUEST ", 0) == 0)
            {
                current = RecordedRequest();
                std::istringstream words(line.substr(8));
                words >> current.method >> current.path;
                open = true;
            }
            else if (open && line.rfind("H ", 0) == 0)
            {
                const std::size_t colon = line.find(": ", 2);
                if (colon != std::string::npos)
                    current.headers.emplace_back(line.substr(2, colon - 2), line.substr(colon + 2));
            }
            else if (open && line.rfind("BODY ", 0) == 0)
            {
                current.bodyLength = std::atol(line.c_str() + 5);
            }
            else if (open && line == "END")
            {
                requests.push_back(current);
                open = false;
            }
        }
        return requests;
    }

    std::string m_folder;
    std::string m_cert;
    std::string m_key;
    pid_t m_pid = -1;
    int m_port = 0;
    int m_plainPort = 0;
};

} // namespace testing_support
