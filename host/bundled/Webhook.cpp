// Posting alerts to a webhook with libcurl: one connection kept by the sink's worker, a time
// limit per request, TLS verification always on, and retries only where one can help.
#include "host/bundled/Webhook.h"

#include <curl/curl.h>

#include <mutex>
#include <stdexcept>
#include <thread>

namespace bundled {
namespace {

// Sends alerts as JSON POST requests from one worker thread. The constructor checks the URL, sets
// the options that stay the same on a single curl handle and starts the worker last. Handle builds
// the body, calls Post for each try and decides from the curl code or the HTTP status whether to
// wait and try again. When the sink is stopping, the progress callback ends a running transfer and
// no further try is made; the destructor stops the worker before the handle is freed.
void InitCurl()
{
    // libcurl's global set-up is not safe against threads that use it meanwhile: once, first.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Claims every byte as taken: a smaller count would end the transfer with an error, and without a
// callback libcurl would write the answer to stdout.
size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

// libcurl's progress callback: a non-zero answer ends the transfer.
int Abort(void* sink, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<const std::function<bool()>*>(sink)->operator()() ? 1 : 0;
}

// Failures a later try can mend: no connection, no answer in time, an answer cut off.
bool Transient(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        return true;
    default:
        return false;
    }
}

} // namespace

// Holds what libcurl only points to: the header list and the function polled during a transfer
// must last as long as the handle uses them.
struct Webhook::Curl {
    CURL* curl { curl_easy_init() };
    curl_slist* headers { curl_slist_append(nullptr, "Content-Type: application/json") };
    std::function<bool()> stopping;
    ~Curl()
    {
        // Both calls accept null, so a half-made object is released too when the constructor
        // throws.
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);
    }
};

struct Webhook::Outcome {
    CURLcode code {};
    long status {};
    std::string error;
};

std::string WebhookOrigin(const std::string& url)
{
    const auto scheme = url.find("://");
    if (scheme == std::string::npos)
        return url;
    const auto end = url.find_first_of("/?#", scheme + 3);
    std::string origin = url.substr(0, end);
    // user:password@ before the host is a secret too.
    if (const auto at = origin.rfind('@'); at != std::string::npos && at > scheme)
        origin.erase(scheme + 3, at - scheme - 2);
    return origin;
}

// The base is initialised first, so it reads settings.url and settings.queue before settings is
// moved into m_settings.
Webhook::Webhook(WebhookSettings settings, AlertDescriber describe, SinkLog log)
    : QueuedSink("webhook " + WebhookOrigin(settings.url), settings.queue, std::move(describe), std::move(log))
    , m_settings(std::move(settings))
{
    if (!m_settings.url.starts_with("http://") && !m_settings.url.starts_with("https://"))
        throw std::invalid_argument("a webhook needs an http:// or https:// URL");
    InitCurl();
    m_curl = std::make_unique<Curl>();
    if (m_curl->curl == nullptr || m_curl->headers == nullptr)
        throw std::runtime_error("libcurl cannot make a request handle");
    m_curl->stopping = [this] { return Stopping(); };
    CURL* const curl = m_curl->curl;
    curl_easy_setopt(curl, CURLOPT_URL, m_settings.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, m_curl->headers);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "vuredod-host");
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(m_settings.timeLimit.count()));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_settings.timeLimit.count()));
    // Signals would reach other threads of the host; the worker times its requests itself.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!m_settings.caFile.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, m_settings.caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Discard);
    // libcurl calls the progress callback only with this option at 0.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Abort);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &m_curl->stopping);
    // Started last, because the worker may use the handle at once; one worker, because two threads
    // must not use a curl handle at the same time.
    StartWorkers(1);
}

Webhook::~Webhook() { StopWorkers(); }

Webhook::Outcome Webhook::Post(const std::string& body)
{
    char error[CURL_ERROR_SIZE] = {};
    CURL* const curl = m_curl->curl;
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    // libcurl keeps only the pointer, so body must outlive the request; setting it also makes the
    // request a POST.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    Outcome outcome;
    outcome.code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &outcome.status);
    outcome.error = error[0] != '\0' ? error : curl_easy_strerror(outcome.code);
    // The buffer ends with this call, so the handle must not keep its address.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    return outcome;
}

bool Webhook::Handle(const AlertRecord& record)
{
    const std::string body = AlertJson(record);
    const std::string about = "the alert of " + record.symbol + " at " + record.time;
    std::chrono::milliseconds wait = m_settings.backOff;
    for (int attempt = 0;; ++attempt) {
        const Outcome outcome = Post(body);
        if (Stopping()) {
            Log(about + " was not sent: the host is ending");
            return false;
        }
        std::string failure;
        bool retry = false;
        if (outcome.code != CURLE_OK) {
            failure = outcome.error;
            retry = Transient(outcome.code);
        } else if (outcome.status >= 200 && outcome.status < 300) {
            return true;
        } else {
            failure = "HTTP " + std::to_string(outcome.status);
            // Among HTTP failures only server errors are retried: 503 is, 404 is not.
            retry = outcome.status >= 500;
        }
        if (!retry) {
            Log(about + " was refused (" + failure + "); not retried");
            return false;
        }
        // retries counts the tries after the first: with 2, attempts 0, 1 and 2 can be made, with
        // waits of backOff and twice backOff between them.
        if (attempt >= m_settings.retries) {
            Log(about + " was not sent after " + std::to_string(attempt + 1) + " tries (last: " + failure + ")");
            return false;
        }
        if (StoppingWithin(wait)) {
            Log(about + " was not sent: the host is ending");
            return false;
        }
        wait *= 2;
    }
}

} // namespace bundled
