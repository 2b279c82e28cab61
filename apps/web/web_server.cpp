#include "web/web_server.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <deque>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tolmark/api.h"
#include "tolmark/limits.h"
#include "web/web_assets.h"

namespace tolmark {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view calculate_path = "/api/v1/calculate";
constexpr std::string_view evaluate_path = "/api/v1/evaluate";
constexpr std::string_view health_path = "/api/v1/health";
constexpr std::string_view operations_path = "/api/v1/operations";
constexpr std::string_view openapi_path = "/api/v1/openapi.json";
// A chunked body past the limit is read and dropped, so that the client still gets its 413;
// one that goes on much longer than that is cut off.
constexpr std::size_t max_body_bytes = limit(Limit::body_bytes);
constexpr std::size_t max_discarded_bytes = 16 * max_body_bytes;

// One request, from its first line to its completion.
struct RequestContext {
    Clock::time_point started = Clock::now();
    std::string method;
    std::string path;
    std::string body;
    std::size_t body_bytes = 0;
    bool waiting_for_body = false;
    bool answered = false;
    MHD_Connection* connection = nullptr;
    std::optional<api::Reply> reply;  // set by a worker before the connection is resumed
    unsigned status = 0;
};

// Workers computing answers, fed by a queue of bounded length.
class WorkerPool {
  public:
    WorkerPool(unsigned threads, std::size_t capacity, std::function<void(RequestContext&)> run)
        : capacity_(capacity), run_(std::move(run)) {
        for (unsigned i = 0; i < threads; ++i)
            threads_.emplace_back([this] { work(); });
    }
    ~WorkerPool() { stop(); }

    // Holds a place in the queue; false when it is full.
    bool reserve() {
        std::lock_guard lock(mutex_);
        if (stopping_ || queue_.size() + reserved_ >= capacity_)
            return false;
        ++reserved_;
        return true;
    }
    // Fills a held place.
    void push(RequestContext* request) {
        {
            std::lock_guard lock(mutex_);
            --reserved_;
            queue_.push_back(request);
        }
        wake_.notify_one();
    }
    // Whether a worker is free: nothing waits, and not every worker is computing.
    bool has_free_worker() {
        std::lock_guard lock(mutex_);
        return queue_.empty() && reserved_ == 0 && busy_ < threads_.size();
    }
    // Lets the queued work finish, then ends the threads.
    void stop() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& thread : threads_)
            thread.join();
        threads_.clear();
    }

  private:
    void work() {
        while (true) {
            RequestContext* request = nullptr;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
                if (queue_.empty())
                    return;
                request = queue_.front();
                queue_.pop_front();
                ++busy_;
            }
            run_(*request);
            std::lock_guard lock(mutex_);
            --busy_;
        }
    }

    const std::size_t capacity_;
    const std::function<void(RequestContext&)> run_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<RequestContext*> queue_;
    std::size_t reserved_ = 0;
    std::size_t busy_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

// Writes the request log from a thread of its own, a batch at a time: a write per request
// would cost the event loops a system call each.
class LogWriter {
  public:
    explicit LogWriter(std::FILE* file) : file_(file), thread_([this] { work(); }) {}
    ~LogWriter() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    void add(std::string_view line) {
        bool was_empty = false;
        {
            std::lock_guard lock(mutex_);
            was_empty = pending_.empty();
            pending_ += line;
        }
        if (was_empty)
            wake_.notify_one();
    }

  private:
    void work() {
        std::string batch;
        std::unique_lock lock(mutex_);
        while (true) {
            wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
            if (pending_.empty())
                return;  // stopping, and everything written
            batch.swap(pending_);
            lock.unlock();
            std::fwrite(batch.data(), 1, batch.size(), file_);
            std::fflush(file_);
            batch.clear();
            // Lines that arrive meanwhile gather into the next batch.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            lock.lock();
        }
    }

    std::FILE* const file_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string pending_;
    bool stopping_ = false;
    std::thread thread_;  // last: it starts once the rest is ready
};

struct Header {
    const char* name;
    std::string value;
};

// Control characters and bytes outside ASCII in a client's path would let it forge log lines.
void append_loggable(std::string& out, std::string_view text) {
    constexpr std::size_t longest = 200;
    for (char c : text.substr(0, longest))
        out += (c < 0x20 || c == 0x7f) ? '?' : c;
    if (text.size() > longest)
        out += "...";
}

std::string loggable(std::string_view text) {
    std::string shown;
    append_loggable(shown, text);
    return shown;
}

void append_number(std::string& out, long long number) {
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, number);
    out.append(digits, written.ptr);
}

// Appends the time as 2026-01-02T03:04:05.678Z. The date and time of day are formatted once a
// second on each thread; a busy server logs thousands of lines within one.
void append_utc_now(std::string& out) {
    thread_local std::time_t formatted_second = -1;
    thread_local char prefix[32] = "";
    thread_local std::size_t prefix_length = 0;
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    if (seconds != formatted_second) {
        std::tm parts{};
        gmtime_r(&seconds, &parts);
        prefix_length = std::strftime(prefix, sizeof prefix, "%Y-%m-%dT%H:%M:%S", &parts);
        formatted_second = seconds;
    }
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    const char fraction[] = {'.', static_cast<char>('0' + millis / 100),
                             static_cast<char>('0' + millis / 10 % 10),
                             static_cast<char>('0' + millis % 10), 'Z'};
    out.append(prefix, prefix_length);
    out.append(fraction, sizeof fraction);
}

bool is_get_or_head(std::string_view method) {
    return method == MHD_HTTP_METHOD_GET || method == MHD_HTTP_METHOD_HEAD;
}

bool is_api_path(std::string_view path) {
    return path == "/api" || path.starts_with("/api/");
}

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Whether a media range's parameters ("; q=0", "; level=1; q=0.000") refuse it.
bool quality_is_zero(std::string_view parameters) {
    while (!parameters.empty()) {
        const std::size_t semicolon = parameters.find(';');
        const std::string_view parameter = trimmed(parameters.substr(0, semicolon));
        parameters = semicolon == std::string_view::npos ? "" : parameters.substr(semicolon + 1);
        if (parameter.size() < 2 || std::tolower(static_cast<unsigned char>(parameter[0])) != 'q' ||
            parameter[1] != '=')
            continue;
        const std::string_view value = parameter.substr(2);
        return !value.empty() && value[0] == '0' &&
               value.find_first_not_of("0.") == std::string_view::npos;
    }
    return false;
}

// Whether a header's list of names with qualities ("text/html;q=0.5, */*", "gzip, br") names
// `name`, and if so whether it accepts it (any quality but zero); std::nullopt when unnamed.
std::optional<bool> list_accepts(const char* header, std::string_view name) {
    std::string_view rest = header == nullptr ? "" : header;
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view item = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? "" : rest.substr(comma + 1);
        const std::size_t semicolon = item.find(';');
        if (equal_ignoring_case(trimmed(item.substr(0, semicolon)), name))
            return semicolon == std::string_view::npos ||
                   !quality_is_zero(item.substr(semicolon + 1));
    }
    return std::nullopt;
}

// Whether the Accept header names text/html: a browser asking for a page, which a person
// reads better as a page than as raw JSON. */* alone (curl, scripts) keeps JSON.
bool accepts_html(const char* accept) {
    return list_accepts(accept, "text/html").value_or(false);
}

// Whether the Accept-Encoding header allows gzip, by name or by "*".
bool accepts_gzip(const char* accept_encoding) {
    return list_accepts(accept_encoding, "gzip")
        .value_or(list_accepts(accept_encoding, "*").value_or(false));
}

// The 404 a browser gets for a page that does not exist; it names no part of the request.
constexpr std::string_view not_found_page =
    "<!doctype html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<title>Page not found: Tolmark</title>\n"
    "<link rel=\"icon\" href=\"/favicon.svg\" type=\"image/svg+xml\">\n"
    "<link rel=\"stylesheet\" href=\"/style.css\">\n</head>\n<body>\n<main>\n"
    "<h1>Page not found</h1>\n"
    "<p>There is no page at this address. <a href=\"/\">Open the calculator</a>.</p>\n"
    "</main>\n</body>\n</html>\n";

}  // namespace

struct WebServer::Impl {
    WebServerOptions options;
    int listen_socket = -1;
    std::uint16_t bound_port = 0;
    MHD_Daemon* daemon = nullptr;
    std::unique_ptr<WorkerPool> pool;
    std::atomic<int> in_flight{0};
    std::mutex drained_mutex;
    std::condition_variable drained;
    std::unique_ptr<LogWriter> log;
    // How long a computation may run on the connection's own thread before it is handed to a
    // worker; zero for a stand-in computation, which need not heed its deadline.
    std::chrono::microseconds inline_budget{0};

    explicit Impl(WebServerOptions given) : options(std::move(given)) {
        if (!options.compute) {
            inline_budget = std::min<std::chrono::microseconds>(std::chrono::milliseconds(1),
                                                                options.deadline);
            options.compute = [](const api::RequestFields& fields, Deadline deadline) {
                return api::answer_request(fields, deadline, Edition::web);
            };
        }
        if (options.threads == 0)
            options.threads = std::max(1u, std::thread::hardware_concurrency());
        if (options.event_loops == 0)
            options.event_loops = std::max(1u, std::thread::hardware_concurrency());
    }

    void open_listen_socket();
    void compute(RequestContext& request);
    MHD_Result handle(MHD_Connection* connection, const char* url, const char* method,
                      const char* upload_data, size_t* upload_data_size, void** context);
    MHD_Result first_call(RequestContext& request);
    MHD_Result route(RequestContext& request);
    std::optional<api::Reply> compute_inline(RequestContext& request);
    void completed(RequestContext* request);

    MHD_Result respond(RequestContext& request, unsigned status, std::string_view content_type,
                       std::string_view body, bool persistent,
                       const std::vector<Header>& extra = {});
    MHD_Result respond_json(RequestContext& request, unsigned status, const std::string& body,
                            const std::vector<Header>& extra = {}) {
        return respond(request, status, "application/json", body, false, extra);
    }
    MHD_Result respond_error(RequestContext& request, unsigned status, std::string_view message,
                             const std::vector<Header>& extra = {}) {
        return respond_json(request, status, api::error_json(message), extra);
    }

    static MHD_Result on_request(void* self, MHD_Connection* connection, const char* url,
                                 const char* method, const char* /*version*/,
                                 const char* upload_data, size_t* upload_data_size,
                                 void** context) {
        return static_cast<Impl*>(self)->handle(connection, url, method, upload_data,
                                                upload_data_size, context);
    }
    static void on_completed(void* self, MHD_Connection* /*connection*/, void** context,
                             MHD_RequestTerminationCode /*why*/) {
        auto* request = static_cast<RequestContext*>(*context);
        *context = nullptr;
        if (request != nullptr)
            static_cast<Impl*>(self)->completed(request);
    }
};

void WebServer::Impl::open_listen_socket() {
    sockaddr_storage address{};
    socklen_t length = 0;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
    if (inet_pton(AF_INET, options.host.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(options.port);
        length = sizeof *v4;
    } else if (inet_pton(AF_INET6, options.host.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(options.port);
        length = sizeof *v6;
    } else {
        throw std::runtime_error("not a numeric IP address: " + options.host);
    }
    listen_socket = socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listen_socket < 0)
        throw std::runtime_error(std::string("cannot open a socket: ") + std::strerror(errno));
    const int on = 1;
    setsockopt(listen_socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (bind(listen_socket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listen_socket, SOMAXCONN) != 0) {
        const std::string reason = std::strerror(errno);
        close(listen_socket);
        listen_socket = -1;
        throw std::runtime_error("cannot listen on " + options.host + " port " +
                                 std::to_string(options.port) + ": " + reason);
    }
    sockaddr_storage bound{};
    socklen_t bound_length = sizeof bound;
    getsockname(listen_socket, reinterpret_cast<sockaddr*>(&bound), &bound_length);
    bound_port =
        ntohs(bound.ss_family == AF_INET ? reinterpret_cast<sockaddr_in*>(&bound)->sin_port
                                         : reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port);
}

void WebServer::Impl::compute(RequestContext& request) {
    const Deadline deadline = Clock::now() + options.deadline;
    try {
        request.reply = request.path == evaluate_path
                            ? api::evaluate(request.body, deadline)
                            : api::calculate(request.body, options.compute, deadline);
    } catch (const std::exception&) {
        // Only a fault of this program gets here; the client is not to blame.
        request.reply = api::Reply{500, api::error_json("internal error")};
    }
    MHD_resume_connection(request.connection);
}

MHD_Result WebServer::Impl::respond(RequestContext& request, unsigned status,
                                    std::string_view content_type, std::string_view body,
                                    bool persistent, const std::vector<Header>& extra) {
    MHD_Response* response = MHD_create_response_from_buffer(
        body.size(), const_cast<char*>(body.data()),
        persistent ? MHD_RESPMEM_PERSISTENT : MHD_RESPMEM_MUST_COPY);
    if (response == nullptr)
        return MHD_NO;
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE,
                            std::string(content_type).c_str());
    // The page's engine is WebAssembly, which a policy must allow by name to be compiled.
    MHD_add_response_header(response, "Content-Security-Policy",
                            "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'");
    MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
    MHD_add_response_header(response, "Referrer-Policy", "no-referrer");
    // The page may be revalidated; answers of the API are never stored.
    MHD_add_response_header(response, MHD_HTTP_HEADER_CACHE_CONTROL,
                            persistent ? "no-cache" : "no-store");
    for (const Header& header : extra)
        MHD_add_response_header(response, header.name, header.value.c_str());
    request.status = status;
    request.answered = true;
    const MHD_Result queued = MHD_queue_response(request.connection, status, response);
    MHD_destroy_response(response);
    return queued;
}

MHD_Result WebServer::Impl::first_call(RequestContext& request) {
    const bool api_post = (request.path == calculate_path || request.path == evaluate_path) &&
                          request.method == MHD_HTTP_METHOD_POST;
    if (!api_post)
        return MHD_YES;  // routed once the request is in
    // A body declared too large is refused before it is read (and the connection closed).
    const char* length = MHD_lookup_connection_value(request.connection, MHD_HEADER_KIND,
                                                     MHD_HTTP_HEADER_CONTENT_LENGTH);
    std::size_t declared = 0;
    if (length != nullptr &&
        std::from_chars(length, length + std::strlen(length), declared).ec == std::errc{} &&
        declared > max_body_bytes)
        return respond_error(request, MHD_HTTP_CONTENT_TOO_LARGE,
                             "the body is larger than " + std::to_string(max_body_bytes) +
                                 " bytes");
    request.waiting_for_body = true;
    return MHD_YES;
}

std::optional<api::Reply> WebServer::Impl::compute_inline(RequestContext& request) {
    const Deadline deadline = Clock::now() + inline_budget;
    try {
        api::Reply reply = request.path == evaluate_path
                             ? api::evaluate(request.body, deadline)
                             : api::calculate(request.body, options.compute, deadline);
        if (reply.status == MHD_HTTP_SERVICE_UNAVAILABLE)
            return std::nullopt;  // out of budget, not of time
        return reply;
    } catch (const std::exception&) {
        return api::Reply{500, api::error_json("internal error")};
    }
}

MHD_Result WebServer::Impl::route(RequestContext& request) {
    const std::string& path = request.path;
    const std::string& method = request.method;
    if (path == calculate_path || path == evaluate_path)
        return respond_error(request, MHD_HTTP_METHOD_NOT_ALLOWED,
                             "method " + loggable(method) + " not allowed; use POST",
                             {{MHD_HTTP_HEADER_ALLOW, "POST"}});
    const bool get_or_head = is_get_or_head(method);
    if (path == health_path) {
        if (!get_or_head)
            return respond_error(request, MHD_HTTP_METHOD_NOT_ALLOWED,
                                 "method " + loggable(method) + " not allowed; use GET",
                                 {{MHD_HTTP_HEADER_ALLOW, "GET, HEAD"}});
        return respond_json(request, MHD_HTTP_OK, api::health_json());
    }
    if (path == operations_path) {
        if (!get_or_head)
            return respond_error(request, MHD_HTTP_METHOD_NOT_ALLOWED,
                                 "method " + loggable(method) + " not allowed; use GET",
                                 {{MHD_HTTP_HEADER_ALLOW, "GET, HEAD"}});
        // Built once: the tables do not change while the server runs.
        static const std::string operations = api::operations_json(operation_table(), field_table);
        return respond_json(request, MHD_HTTP_OK, operations);
    }
    if (path == openapi_path) {
        if (!get_or_head)
            return respond_error(request, MHD_HTTP_METHOD_NOT_ALLOWED,
                                 "method " + loggable(method) + " not allowed; use GET",
                                 {{MHD_HTTP_HEADER_ALLOW, "GET, HEAD"}});
        static const std::string document =
            api::openapi_json(operation_table(), field_table, all_refusal_codes);
        return respond_json(request, MHD_HTTP_OK, document);
    }
    const std::optional<WebAsset> asset = is_api_path(path) ? std::nullopt : find_web_asset(path);
    if (!asset) {
        const char* accept = MHD_lookup_connection_value(request.connection, MHD_HEADER_KIND,
                                                         MHD_HTTP_HEADER_ACCEPT);
        if (!is_api_path(path) && accepts_html(accept))
            return respond(request, MHD_HTTP_NOT_FOUND, "text/html; charset=utf-8", not_found_page,
                           true);
        return respond_error(request, MHD_HTTP_NOT_FOUND, "no such path: " + loggable(path));
    }
    if (!get_or_head)
        return respond_error(request, MHD_HTTP_METHOD_NOT_ALLOWED,
                             "method " + loggable(method) + " not allowed; use GET",
                             {{MHD_HTTP_HEADER_ALLOW, "GET, HEAD"}});
    if (asset->gzipped.empty())
        return respond(request, MHD_HTTP_OK, asset->content_type, asset->body, true);
    // A file compressed at build time goes as it is to clients that take gzip; caches keep
    // the two apart by the client's header.
    const bool gzip = accepts_gzip(MHD_lookup_connection_value(
        request.connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_ACCEPT_ENCODING));
    std::vector<Header> headers{{MHD_HTTP_HEADER_VARY, "Accept-Encoding"}};
    if (gzip)
        headers.push_back({MHD_HTTP_HEADER_CONTENT_ENCODING, "gzip"});
    return respond(request, MHD_HTTP_OK, asset->content_type, gzip ? asset->gzipped : asset->body,
                   true, headers);
}

MHD_Result WebServer::Impl::handle(MHD_Connection* connection, const char* url, const char* method,
                                   const char* upload_data, size_t* upload_data_size,
                                   void** context) {
    auto* request = static_cast<RequestContext*>(*context);
    if (request == nullptr) {
        request = new RequestContext;
        request->method = method;
        request->path = url;
        request->connection = connection;
        *context = request;
        ++in_flight;
        return first_call(*request);
    }
    if (request->reply) {
        const api::Reply reply = std::move(*request->reply);
        request->reply.reset();
        return respond_json(*request, reply.status, reply.body);
    }
    if (*upload_data_size > 0) {
        request->body_bytes += *upload_data_size;
        if (request->waiting_for_body && request->body_bytes <= max_body_bytes)
            request->body.append(upload_data, *upload_data_size);
        else
            request->body.clear();
        *upload_data_size = 0;
        return request->body_bytes > max_discarded_bytes ? MHD_NO : MHD_YES;
    }
    if (request->answered)
        return MHD_YES;
    // The whole request is in: answering only now keeps the connection open for the next one.
    if (!request->waiting_for_body)
        return route(*request);
    request->waiting_for_body = false;
    if (request->body_bytes > max_body_bytes)
        return respond_error(
            *request, MHD_HTTP_CONTENT_TOO_LARGE,
            "the body is larger than " + std::to_string(max_body_bytes) + " bytes");
    if (inline_budget.count() > 0 && pool->has_free_worker()) {
        // Most answers take microseconds: computed here, they cost no hand-over. One that
        // needs longer than the budget starts again on a worker with the whole deadline.
        // While every worker is busy, computations take their turn in the bounded queue, so
        // that an overloaded server still answers 503 at once.
        const std::optional<api::Reply> reply = compute_inline(*request);
        if (reply)
            return respond_json(*request, reply->status, reply->body);
    }
    if (!pool->reserve())
        return respond_error(*request, MHD_HTTP_SERVICE_UNAVAILABLE,
                             "every worker is busy; try again shortly",
                             {{MHD_HTTP_HEADER_RETRY_AFTER, "1"}});
    // Suspended before a worker can see it, so that the worker's resume always follows.
    MHD_suspend_connection(connection);
    pool->push(request);
    return MHD_YES;
}

void WebServer::Impl::completed(RequestContext* request) {
    if (log) {
        const auto micros =
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - request->started)
                .count();
        // Written into one buffer per thread, kept from line to line.
        thread_local std::string line;
        line.clear();
        append_utc_now(line);
        line += ' ';
        append_loggable(line, request->method);
        line += ' ';
        append_loggable(line, request->path);
        line += ' ';
        if (request->status)
            append_number(line, request->status);
        else
            line += '-';
        line += ' ';
        append_number(line, micros);
        line += "us\n";
        log->add(line);
    }
    delete request;
    if (--in_flight == 0) {
        std::lock_guard lock(drained_mutex);
        drained.notify_all();
    }
}

WebServer::WebServer(WebServerOptions options)
    : impl_(std::make_unique<Impl>(std::move(options))) {}

WebServer::~WebServer() {
    stop();
}

void WebServer::start() {
    Impl& impl = *impl_;
    impl.open_listen_socket();
    if (impl.options.log != nullptr)
        impl.log = std::make_unique<LogWriter>(impl.options.log);
    impl.pool =
        std::make_unique<WorkerPool>(impl.options.threads, impl.options.queue_capacity,
                                     [&impl](RequestContext& request) { impl.compute(request); });
    impl.daemon = MHD_start_daemon(
        MHD_USE_EPOLL_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME | MHD_USE_ITC, 0,
        nullptr, nullptr, &Impl::on_request, &impl, MHD_OPTION_LISTEN_SOCKET, impl.listen_socket,
        MHD_OPTION_THREAD_POOL_SIZE, impl.options.event_loops,
        MHD_OPTION_CONNECTION_LIMIT, impl.options.max_connections, MHD_OPTION_CONNECTION_TIMEOUT,
        impl.options.idle_timeout_seconds, MHD_OPTION_NOTIFY_COMPLETED, &Impl::on_completed, &impl,
        MHD_OPTION_END);
    if (impl.daemon == nullptr) {
        impl.pool.reset();
        impl.log.reset();
        close(impl.listen_socket);
        impl.listen_socket = -1;
        throw std::runtime_error("cannot start the HTTP server");
    }
}

std::uint16_t WebServer::port() const {
    return impl_->bound_port;
}

std::string WebServer::url() const {
    const std::string& host = impl_->options.host;
    const bool v6 = host.find(':') != std::string::npos;
    return "http://" + (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port()) + "/";
}

void WebServer::stop() {
    Impl& impl = *impl_;
    if (impl.daemon == nullptr)
        return;
    // No new connections from here on; the listening socket is ours to close.
    const MHD_socket listening = MHD_quiesce_daemon(impl.daemon);
    if (listening != MHD_INVALID_SOCKET)
        close(listening);
    {
        // Requests in flight are answered; a computation cannot outlast its deadline by much,
        // so the wait is bounded by it.
        std::unique_lock lock(impl.drained_mutex);
        impl.drained.wait_for(lock, impl.options.deadline + std::chrono::seconds(5),
                              [&impl] { return impl.in_flight == 0; });
    }
    // Every suspended connection is resumed by its worker before the daemon may stop.
    impl.pool->stop();
    MHD_stop_daemon(impl.daemon);
    impl.daemon = nullptr;
    impl.pool.reset();
    impl.log.reset();  // writes what is left
    impl.listen_socket = -1;
}

}  // namespace tolmark
