#pragma once

// The web server as the server tests run it: on 127.0.0.1 at a port of its own choosing, with
// two workers and no log, and an ordinary calculation to send it.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "tests/web/http_client.h"
#include "web/web_server.h"

namespace web_test {

inline tolmark::WebServerOptions loopback_options() {
    tolmark::WebServerOptions options;
    options.port = 0;
    options.threads = 2;
    options.log = nullptr;
    return options;
}

inline const std::string addition =
    R"({"dimension":"2","operation":"+","operator":"1^","operand":"2^","memory":"5^"})";
inline const std::string addition_answer = "Result:  3^ Memory: 5^";

// A test with a server of its own, started by start() and stopped with the test.
class LoopbackServer : public ::testing::Test {
  protected:
    void start(tolmark::WebServerOptions options = loopback_options()) {
        server_ = std::make_unique<tolmark::WebServer>(std::move(options));
        server_->start();
        port_ = server_->port();
    }
    // A new connection to it, or -1.
    int connect() const { return connect_loopback(port_); }

    std::unique_ptr<tolmark::WebServer> server_;
    std::uint16_t port_ = 0;
};

}  // namespace web_test
