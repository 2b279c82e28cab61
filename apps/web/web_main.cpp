// tolmark-web: the calculator over HTTP, with a JSON API and the page compiled in.
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "web/web_server.h"

#ifndef TOLMARK_VERSION_STRING
#define TOLMARK_VERSION_STRING "unknown"
#endif

namespace {

constexpr const char* usage =
    "Usage: tolmark-web [--host ADDRESS] [--port PORT] [--threads N]\n"
    "\n"
    "Serves the Tolmark calculator (dimensions R1 to R3) over HTTP: the page at /, the JSON\n"
    "API at /api/v1/calculate and /api/v1/health. Prints its address on the first line of\n"
    "standard output and one line per request on standard error. SIGTERM or SIGINT stops it\n"
    "after the requests in flight are answered.\n"
    "\n"
    "  --host ADDRESS  numeric IPv4 or IPv6 address to listen on (default 127.0.0.1)\n"
    "  --port PORT     port to listen on, 0 for a free one (default 8080)\n"
    "  --threads N     worker threads computing answers (default: one per core)\n"
    "  --help          show this text\n"
    "  --version       show the version\n";

std::optional<unsigned long> whole_number(const std::string& text, unsigned long largest) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos ||
        text.size() > 9)
        return std::nullopt;
    const unsigned long value = std::stoul(text);
    if (value > largest)
        return std::nullopt;
    return value;
}

int refuse(const std::string& message) {
    std::cerr << "tolmark-web: " << message << "\nTry 'tolmark-web --help'.\n";
    return 2;
}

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

}  // namespace

int main(int argc, char** argv) {
    using namespace tolmark;
    WebServerOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        const size_t equals = arg.find('=');
        const bool inline_value = arg.starts_with("--") && equals != std::string::npos;
        if (inline_value) {
            value = arg.substr(equals + 1);
            arg = arg.substr(0, equals);
        }
        if (arg == "--help" && !inline_value) {
            std::cout << usage;
            return 0;
        }
        if (arg == "--version" && !inline_value) {
            std::cout << "tolmark-web " << TOLMARK_VERSION_STRING << "\n";
            return 0;
        }
        if (arg != "--host" && arg != "--port" && arg != "--threads")
            return refuse("unknown option " + arg);
        if (!inline_value) {
            if (i + 1 == argc)
                return refuse(arg + " needs a value");
            value = argv[++i];
        }
        if (arg == "--host") {
            options.host = value;
        } else if (arg == "--port") {
            const auto port = whole_number(value, 65535);
            if (!port)
                return refuse("--port takes a number from 0 to 65535");
            options.port = static_cast<std::uint16_t>(*port);
        } else {
            const auto threads = whole_number(value, 256);
            if (!threads || *threads == 0)
                return refuse("--threads takes a number from 1 to 256");
            options.threads = static_cast<unsigned>(*threads);
        }
    }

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
