#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "tolmark/api.h"
#include "tolmark/limits.h"

namespace tolmark {

struct WebServerOptions {
    std::string host = "127.0.0.1";            // a numeric IPv4 or IPv6 address
    std::uint16_t port = 8080;                 // 0 picks a free port
    unsigned threads = 0;                      // workers computing answers; 0: one per core
    unsigned event_loops = 0;                  // threads serving connections; 0: one per core
    std::size_t queue_capacity = 256;          // requests waiting for a worker
    std::chrono::milliseconds deadline{limit(Limit::deadline_ms)};  // per computation
    unsigned idle_timeout_seconds = 30;        // a connection silent this long is closed
    unsigned max_connections = 1000;
    api::Computation compute;      // empty: the engine's answer_request
    std::FILE* log = stderr;  // one line per request; nullptr for none
};

// The web edition's HTTP server. Connections are handled by libmicrohttpd's event loops, one
// per core, which cost no thread per connection. A calculation runs on its connection's loop
// for a moment (nearly all take microseconds); one that needs longer is suspended off that
// loop onto a bounded pool of workers, so that idle, slow or costly requests cannot hold up
// the others.
class WebServer {
  public:
    explicit WebServer(WebServerOptions options);
    ~WebServer();
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    // Binds and starts serving; throws std::runtime_error when it cannot listen.
    void start();
    // The port it listens on (the chosen one when asked for 0).
    std::uint16_t port() const;
    // "http://host:port/".
    std::string url() const;
    // Stops taking connections, lets the requests in flight be answered, then closes.
    void stop();

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace tolmark
