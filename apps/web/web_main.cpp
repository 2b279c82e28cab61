// tolmark-web: the calculator over HTTP, with a JSON API and the page compiled in.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "tolmark/limits.h"
#include "tolmark/version.h"
#include "web/web_server.h"

namespace {

// Room for every connection the server accepts, as far as the hard limit allows.
void raise_open_file_limit(unsigned connections) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return;
    const rlim_t wanted = connections + 64;
    if (limit.rlim_cur < wanted) {
        limit.rlim_cur =
            limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// --host: a numeric IPv4 or IPv6 address, or localhost for 127.0.0.1. Names are not looked
// up: a name that resolves to several addresses, or to another machine's, would listen
// somewhere the person did not mean.
tolmark::OptionTaker store_host(std::string& host) {
    return [&host](const std::string& value) -> std::optional<std::string> {
        const std::string address = value == "localhost" ? "127.0.0.1" : value;
        in6_addr parsed{};
        if (inet_pton(AF_INET, address.c_str(), &parsed) != 1 &&
            inet_pton(AF_INET6, address.c_str(), &parsed) != 1)
            return "takes a numeric IPv4 or IPv6 address, or localhost";
        host = address;
        return std::nullopt;
    };
}

// The web edition's own options, one line each, after the defaults of the server.
tolmark::ExecutableInfo web_executable(tolmark::WebServerOptions& server, unsigned long& port,
                                       unsigned long& threads) {
    using namespace tolmark;
    // The API serves every dimension the limits name for it, R4 included.
    const std::string top_dimension = std::to_string(limit(Limit::api_dimension));
    ExecutableInfo executable{"tolmark-web", std::string(version), Edition::web, top_dimension, {}};
    executable.options = {
        {"--host", 0, "ADDRESS", "IPv4 or IPv6 address, or localhost (default 127.0.0.1)",
         store_host(server.host)},
        {"--port", 0, "PORT", "port to listen on, 0 for a free one (default 8080)",
         store_whole_number(port, 0, 65535)},
        {"--threads", 0, "N", "worker threads computing answers (default: one per core)",
         store_whole_number(threads, 1, 256)},
    };
    return executable;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tolmark;
    WebServerOptions options;
    unsigned long port = options.port;
    unsigned long threads = options.threads;
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (const auto status = handle_command_line(arguments, web_executable(options, port, threads),
                                                std::cout, std::cerr))
        return *status;
    options.port = static_cast<std::uint16_t>(port);
    options.threads = static_cast<unsigned>(threads);

    // The signals are taken by this thread alone, with sigwait: every thread started from
    // here on inherits the mask.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    raise_open_file_limit(options.max_connections);

    WebServer server(options);
    try {
        server.start();
    } catch (const std::exception& error) {
        std::cerr << "tolmark-web: " << error.what() << "\n";
        return 1;
    }
    std::cout << server.url() << std::endl;

    int received = 0;
    sigwait(&stop_signals, &received);
    server.stop();
    return 0;
}
