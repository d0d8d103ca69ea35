// The webhook against an HTTP server of the test's own on the loopback: the POST and its body,
// retries after server errors and failed connections, none after a refusal, and a server that
// never answers.
#include "host/bundled/Webhook.h"

#include "support/SinkLines.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A small HTTP/1.1 server on 127.0.0.1: it answers the requests with the statuses given, in turn
// (the last one for every request after), and keeps what it was sent. Status 0 never answers.
class Server {
public:
    // Port 0 lets the kernel pick a free port, which getsockname then reads back for Url. The
    // socket listens before the constructor returns, so a client may connect at once: its
    // connection waits in the backlog until Serve accepts it.
    explicit Server(std::vector<int> statuses) : m_statuses(std::move(statuses))
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        socklen_t length = sizeof address;
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        EXPECT_EQ(::listen(m_socket, 8), 0);
        m_thread = std::thread([this] { Serve(); });
    }
    // The flag has to be set before the join, as Serve ends only when Wait sees it, and the socket
    // is closed after the join so that the thread never polls a closed descriptor.
    ~Server()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_socket);
    }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/hook?token=secret"; }
    // Returns a copy made under the lock, so a test can look through it while Serve is still
    // appending.
    std::vector<std::string> Requests()
    {
        const std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    // Returns true once poll reports the descriptor ready, which includes a hang-up or an error:
    // the recv that follows then returns at once. It polls in slices of 20 ms so that m_stop is
    // noticed soon even when nothing arrives; false means the server is stopping.
    bool Wait(int fd)
    {
        pollfd watched { fd, POLLIN, 0 };
        while (!m_stop)
            if (::poll(&watched, 1, 20) > 0)
                return true;
        return false;
    }

    void Serve()
    {
        while (Wait(m_socket)) {
            const int client = ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            // One request per connection: the answer closes it.
            std::string request;
            char buffer[4096];
            // Until the blank line after the headers is seen, no size is known and npos keeps the
            // loop reading. After that it holds the length of the whole request.
            std::size_t wanted = std::string::npos;
            while (request.size() < wanted && Wait(client)) {
                const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
                // A client that closes early ends the reading, and what has arrived by then is
                // still recorded as a request.
                if (n <= 0)
                    break;
                request.append(buffer, static_cast<std::size_t>(n));
                if (const auto end = request.find("\r\n\r\n"); end != std::string::npos && wanted == std::string::npos) {
                    const auto length = request.find("Content-Length: ");
                    // Headers that end at offset 150 with a Content-Length of 80 give 150 + 4 + 80
                    // = 234 bytes. The 16 is the length of "Content-Length: ", and stoul stops at
                    // the carriage return after the digits. Without that header the request ends
                    // at the blank line.
                    wanted = end + 4 + (length != std::string::npos ? std::stoul(request.substr(length + 16)) : 0);
                }
            }
            int status = 0;
            {
                const std::lock_guard lock(m_mutex);
                m_requests.push_back(request);
                // The request is stored first, so the size is at least 1 here. With the statuses
                // 500, 503, 200 the first request takes index 0 and a fourth takes min(4, 3) - 1 =
                // 2, the 200 again. The list must not be empty.
                status = m_statuses[std::min(m_requests.size(), m_statuses.size()) - 1];
            }
            if (status == 0) {
                // Held until the client gives up and closes its end.
                while (Wait(client) && ::recv(client, buffer, sizeof buffer, 0) > 0) {
                }
            } else {
                const std::string answer = "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
                ::send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
            }
            ::close(client);
        }
    }

    std::vector<int> m_statuses;
    int m_socket = -1;
    int m_port = 0;
    // Set by the thread that destroys the server and read by the serving thread, hence atomic.
    std::atomic<bool> m_stop { false };
    std::mutex m_mutex;
    // Guarded by m_mutex: Serve appends to it while Requests copies it.
    std::vector<std::string> m_requests;
    std::thread m_thread;
};

// The symbol and the time come back in the log lines expected further down, so both places have to
// change together.
bundled::AlertRecord Sample()
{
    bundled::AlertRecord record;
    record.date = 20240105;
    record.time = "09:05:07";
    record.symbol = "2330.TW";
    record.name = "台積電";
    record.value = "1045.50";
    return record;
}

using Lines = testing_support::SinkLines;

// Takes what follows the blank line; the request must have its complete headers.
std::string Body(const std::string& request) { return request.substr(request.find("\r\n\r\n") + 4); }

TEST(Webhook, ServerErrorsAreRetriedUntilTheServerTakesTheAlert)
{
    // The retries stay at their default here, so the test passes only while that default allows at
    // least two.
    Server server({ 500, 503, 200 });
    // Declared before the hook, like the server, so that both outlive it.
    Lines log;
    bundled::WebhookSettings settings;
    settings.url = server.Url();
    settings.backOff = 10ms;
    const bundled::AlertRecord record = Sample();
    bundled::Webhook hook(settings, [&](const KTSymbolAlertCenterDataItem&) { return record; }, log.Log());
    hook.OnAlertCenterItem(boost::make_shared<KTSymbolAlertCenterDataItem>());
    // The checks below read the final outcome, so they have to come after Finish.
    hook.Finish(10s);

    EXPECT_EQ(hook.Counts().done, 1u);
    EXPECT_TRUE(log.Get().empty());
    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    for (const std::string& request : requests) {
        // Searching backwards from position 0 can match only there, which makes this a test for
        // the start of the text.
        EXPECT_EQ(request.rfind("POST /hook?token=secret HTTP/1.1\r\n", 0), 0u) << request;
        EXPECT_NE(request.find("Content-Type: application/json\r\n"), std::string::npos);
        // Parsed values are compared, so the order of keys and the spacing do not matter. Each
        // retry must carry the full alert.
        EXPECT_EQ(nlohmann::json::parse(Body(request)), nlohmann::json::parse(bundled::AlertJson(record)));
    }
}

TEST(Webhook, GivesUpWhereAnotherTryCannotHelpOrTheTriesRunOut)
{
    // Columns: the server's answers, the tries expected, and the log line (the URL without its
    // path, which carries the token).
    const struct {
        std::vector<int> statuses;
        std::size_t tries;
        const char* logged;
    } cases[] = {
        { { 404 }, 1, "the alert of 2330.TW at 09:05:07 was refused (HTTP 404); not retried" },
        { { 500 }, 3, "the alert of 2330.TW at 09:05:07 was not sent after 3 tries (last: HTTP 500)" },
        // A server that never answers: each try ends at the time limit.
        { { 0 }, 3, "the alert of 2330.TW at 09:05:07 was not sent after 3 tries (last: Operation timed out" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statuses.front());
        Server server(c.statuses);
        Lines log;
        bundled::WebhookSettings settings;
        settings.url = server.Url();
        settings.backOff = 10ms;
        // Two retries after the first try make the three tries of the table.
        settings.retries = 2;
        // Only the silent server uses this up: three tries of 300 ms and the short waits between
        // them stay well within the 10 seconds given to Finish.
        settings.timeLimit = 300ms;
        bundled::Webhook hook(settings, [](const KTSymbolAlertCenterDataItem&) { return Sample(); }, log.Log());
        hook.OnAlertCenterItem(boost::make_shared<KTSymbolAlertCenterDataItem>());
        hook.Finish(10s);
        EXPECT_EQ(hook.Counts().failed, 1u);
        EXPECT_EQ(server.Requests().size(), c.tries);
        // An assertion rather than an expectation, because front() needs a line to exist.
        ASSERT_EQ(log.Get().size(), 1u);
        const std::string prefix = "webhook http://127.0.0.1:";
        EXPECT_EQ(log.Get().front().rfind(prefix, 0), 0u) << log.Get().front();
        // Looked for as a fragment, since the port before it changes from run to run and the
        // time-out text may go on after the part given.
        EXPECT_NE(log.Get().front().find(c.logged), std::string::npos) << log.Get().front();
        EXPECT_EQ(log.Get().front().find("secret"), std::string::npos);
    }
}

TEST(Webhook, AFailedConnectionIsRetried)
{
    // A port that was just free: nothing listens there.
    int port = 0;
    {
        // Binding to port 0 and closing again yields a port number without ever listening on it,
        // so that connections to it are refused.
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        ::close(s);
    }
    Lines log;
    bundled::WebhookSettings settings;
    settings.url = "http://127.0.0.1:" + std::to_string(port) + "/";
    settings.backOff = 10ms;
    settings.retries = 1;
    bundled::Webhook hook(settings, [](const KTSymbolAlertCenterDataItem&) { return Sample(); }, log.Log());
    hook.OnAlertCenterItem(boost::make_shared<KTSymbolAlertCenterDataItem>());
    hook.Finish(10s);
    EXPECT_EQ(hook.Counts().failed, 1u);
    ASSERT_EQ(log.Get().size(), 1u);
    EXPECT_NE(log.Get().front().find("was not sent after 2 tries"), std::string::npos) << log.Get().front();
}

TEST(Webhook, OriginsHideThePathAndTheCredentials)
{
    // The path and the query go, and so do a user name and password, while the scheme, host and
    // port stay. A URL that is already bare comes back unchanged.
    EXPECT_EQ(bundled::WebhookOrigin("https://api.example.org/bot123:abc/sendMessage?x=1"), "https://api.example.org");
    EXPECT_EQ(bundled::WebhookOrigin("http://user:pw@host:8080/p"), "http://host:8080");
    EXPECT_EQ(bundled::WebhookOrigin("http://host"), "http://host");
}

TEST(Webhook, OnlyHttpAndHttpsAreTaken)
{
    bundled::WebhookSettings settings;
    settings.url = "file:///etc/passwd";
    // The constructor itself throws, so null will do for both callbacks: no alert is ever handed
    // over.
    EXPECT_THROW(bundled::Webhook(settings, nullptr, nullptr), std::invalid_argument);
}

} // namespace
