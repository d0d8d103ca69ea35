// The webhook sink: each alert POSTed as JSON to a URL with libcurl, retried with back-off after
// a server error (5xx) or a failed connection, never after a refusal (4xx).
#pragma once

#include "host/bundled/QueuedSink.h"

#include <chrono>
#include <memory>
#include <string>

namespace bundled {

struct WebhookSettings {
    std::string url;
    // Certificates to verify the server against in place of the system's; verification is
    // always on.
    std::string caFile;
    std::chrono::milliseconds timeLimit { std::chrono::seconds(10) }; // per request
    int retries = 3;                                                  // after the first try
    std::chrono::milliseconds backOff { std::chrono::seconds(1) };    // before the first retry; doubled after each
    std::size_t queue = kDefaultSinkQueue;
};

// The URL as the log and the summary name it: scheme, host and port, without the path and query,
// which often carry a token.
std::string WebhookOrigin(const std::string& url);

class Webhook final : public QueuedSink {
public:
    // Throws std::invalid_argument for a URL that is not http:// or https://.
    Webhook(WebhookSettings settings, AlertDescriber describe, SinkLog log);
    ~Webhook() override;

private:
    struct Outcome;
    bool Handle(const AlertRecord& record) override;
    Outcome Post(const std::string& body);

    const WebhookSettings m_settings;
    struct Curl;
    std::unique_ptr<Curl> m_curl; // used by the sink's one worker only
};

} // namespace bundled
