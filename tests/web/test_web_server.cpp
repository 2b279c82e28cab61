/*
 * Runs the web server on a loopback port and talks to it over real sockets, checking status,
 * headers and body. Tests on the fixture get a server started with default options before their
 * body runs. Tests that need few workers, a short queue, a log or their own compute function build
 * a WebServer themselves. Computations can be held inside a worker by a gate shared between the
 * test and the server's threads, which fixes the order of events without relying on sleeps. What
 * the server sends for files is compared with the table of compiled-in assets.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <future>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "tests/web/http_client.h"
#include "tests/web/web_server_fixture.h"
#include "tolmark/version.h"
#include "tolmark/api.h"
#include "tolmark/limits.h"
#include "web/web_assets.h"
#include "web/web_server.h"

using namespace tolmark;
using namespace tolmark::api;
using namespace web_test;

namespace {

constexpr size_t max_body_bytes = limit(Limit::body_bytes);

using nlohmann::json;
using namespace std::chrono_literals;

// Only the page's own files, and its engine in WebAssembly, which needs to be allowed by name.
const std::string page_policy = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'";

// Holds computations until opened; counts those that have started.
class Gate {
  public:
    // Runs on the server's threads. The call is counted and announced before it waits, so a test
    // can learn that a computation has begun while it is still held. Waiting releases the mutex,
    // which lets further calls enter; once the gate is open they pass straight through. The mutex
    // is held again during answer_request, so released computations run one after another.
    FieldsAnswer pass(const RequestFields& fields) {
        std::unique_lock lock(mutex_);
        ++entered_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
        return answer_request(fields);
    }
    // Waits for at least count calls, but no longer than 10 s, and does not report which of the
    // two ended the wait; the checks that follow in the test have to show it.
    void wait_for_entered(int count) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, 10s, [&] { return entered_ >= count; });
    }
    // Opens for good, as nothing sets open_ back to false; computations held now and those still
    // to come go through.
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    int entered() {
        std::lock_guard lock(mutex_);
        return entered_;
    }

  private:
    // Guards entered_ and open_, which the test and the server's threads both use. One condition
    // variable serves both kinds of waiter, hence notify_all: waking a single thread could pick
    // one whose condition has not changed.
    std::mutex mutex_;
    std::condition_variable changed_;
    int entered_ = 0;
    bool open_ = false;
};

// The default timeout of 10 s is well above the server's deadline of 2 s, so a test sees the
// server's own 503 before the client gives up.
HttpResponse post_calculate(std::uint16_t port, const std::string& body,
                            std::chrono::milliseconds timeout = 10s) {
    return http_request(port, "POST", "/api/v1/calculate", body, "", timeout);
}

// Every test gets a new fixture object from GoogleTest, and so a server of its own; port_ is valid
// once SetUp has run.
class WebServerTest : public LoopbackServer {
  protected:
    void SetUp() override { start(); }
};

TEST_F(WebServerTest, AnswersACalculationWithTheBatchLineAndSafeHeaders) {
    // An Origin header asks for CORS; none is given.
    const HttpResponse response = http_request(port_, "POST", "/api/v1/calculate", addition,
                                               "Origin: http://elsewhere.example\r\n");
    ASSERT_EQ(response.status, 200);
    EXPECT_EQ(json::parse(response.body)["answer"], addition_answer);
    EXPECT_EQ(response.header("content-type"), "application/json");
    EXPECT_EQ(response.header("content-security-policy"), page_policy);
    EXPECT_EQ(response.header("x-content-type-options"), "nosniff");
    EXPECT_EQ(response.header("referrer-policy"), "no-referrer");
    EXPECT_EQ(response.header("cache-control"), "no-store");
    // Looks for the common prefix, so that a CORS header of whatever name is caught.
    for (const auto& [name, value] : response.headers)
        EXPECT_NE(name.rfind("access-control-", 0), 0u) << name;

    const HttpResponse health = http_request(port_, "GET", "/api/v1/health");
    ASSERT_EQ(health.status, 200);
    // The whole object is compared, so an additional field in the health answer would fail.
    EXPECT_EQ(json::parse(health.body),
              json({{"status", "ok"}, {"version", std::string(tolmark::version)}}));

    const HttpResponse operations = http_request(port_, "GET", "/api/v1/operations");
    ASSERT_EQ(operations.status, 200);
    EXPECT_EQ(operations.header("content-type"), "application/json");
    // The expected text is generated from the same tables, so a new operation needs no change
    // here. It is compared as text, not as parsed JSON.
    EXPECT_EQ(operations.body, operations_json(operation_table(), field_table));

    const HttpResponse openapi = http_request(port_, "GET", "/api/v1/openapi.json");
    ASSERT_EQ(openapi.status, 200);
    EXPECT_EQ(openapi.header("content-type"), "application/json");
    EXPECT_EQ(openapi.body, openapi_json(operation_table(), field_table, all_refusal_codes));
    const HttpResponse evaluated = http_request(port_, "POST", "/api/v1/evaluate",
                                                R"({"expression":"2^ * 3i^","dimension":"3"})");
    ASSERT_EQ(evaluated.status, 200);
    EXPECT_EQ(evaluated.header("cache-control"), "no-store");
    EXPECT_EQ(json::parse(evaluated.body)["results"], json({"6j^"}));
    EXPECT_EQ(http_request(port_, "GET", "/api/v1/evaluate").status, 405);
}

TEST_F(WebServerTest, AnswersEachErrorWithItsStatusAndAJsonReason) {
    // One request and its refusal. allow is compared in each row, so those other than 405 also
    // check that no methods are offered.
    struct Case {
        std::string method;
        std::string path;
        std::string body;
        std::string headers;
        int status;
        std::string error;  // a part of the reason
        std::string allow;
    };
    // 2001 terms, one more than allowed. At three bytes a term that is about 6 kB, far below the
    // body limit, so the refusal comes from the count and not from the size.
    std::string too_many_terms = R"({"operand":")";
    for (int i = 0; i < 2001; ++i)
        too_many_terms += "1^ ";
    too_many_terms += "\"}";
    // One byte over the limit; the row for it expects 413 although blanks are not valid JSON
    // either, so size is judged before content.
    const std::string oversized(max_body_bytes + 1, ' ');
    const Case cases[] = {
        {"POST", "/api/v1/calculate", "{\"dimension\":", "", 400, "malformed JSON", ""},
        {"POST", "/api/v1/calculate", "{\"operand\":[]}", "", 400, "\"operand\" must be a string",
         ""},
        {"POST", "/api/v1/calculate", "{\"shape\":\"round\"}", "", 400, "unknown field \"shape\"",
         ""},
        {"POST", "/api/v1/calculate", too_many_terms, "", 400, "more than 2000 terms", ""},
        {"POST", "/api/v1/calculate", oversized, "", 413, "larger than 65536 bytes", ""},
        {"GET", "/api/v1/calculate", "", "", 405, "use POST", "POST"},
        {"PUT", "/api/v1/calculate", addition, "", 405, "use POST", "POST"},
        {"POST", "/api/v1/health", "{}", "", 405, "use GET", "GET, HEAD"},
        {"DELETE", "/api/v1/health", "", "", 405, "use GET", "GET, HEAD"},
        {"POST", "/api/v1/operations", "{}", "", 405, "use GET", "GET, HEAD"},
        {"POST", "/api/v1/openapi.json", "{}", "", 405, "use GET", "GET, HEAD"},
        {"PUT", "/api/v1/openapi.json", "", "", 405, "use GET", "GET, HEAD"},
        {"GET", "/api/v2/calculate", "", "", 404, "no such path", ""},
        {"GET", "/no/such/page.html", "", "", 404, "no such path", ""},
        {"GET", "/../../etc/passwd", "", "", 404, "no such path", ""},
    };
    for (const Case& c : cases) {
        const HttpResponse response = http_request(port_, c.method, c.path, c.body, c.headers);
        EXPECT_EQ(response.status, c.status) << c.method << " " << c.path;
        // Ends the test here if the reply is not declared as JSON, since parsing it below would
        // throw with a less helpful message.
        ASSERT_EQ(response.header("content-type"), "application/json") << c.path;
        const json reason = json::parse(response.body);
        EXPECT_NE(reason.at("error").get<std::string>().find(c.error), std::string::npos)
            << response.body;
        EXPECT_EQ(response.header("allow"), c.allow) << c.method << " " << c.path;
    }
}

TEST_F(WebServerTest, RefusesAnOversizedBodySentInChunks) {
    const int fd = connect_loopback(port_);
    ASSERT_GE(fd, 0);
    // A chunked request has no Content-Length, so the server cannot refuse it from its head and
    // has to count the bytes as they arrive.
    std::string request =
        "POST /api/v1/calculate HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
        "Transfer-Encoding: chunked\r\n\r\n";
    char size[16];
    // Chunk sizes are written in hexadecimal: 65536 becomes 10000, which with the line end and the
    // terminating zero fits easily into 16 characters.
    std::snprintf(size, sizeof size, "%zx\r\n", max_body_bytes);
    // Each chunk is exactly as large as the limit and would pass alone; the second one brings the
    // total to twice the limit.
    for (int chunk = 0; chunk < 2; ++chunk)
        request += size + std::string(max_body_bytes, ' ') + "\r\n";
    // The chunk of size 0 ends the body, so the request is complete and its size is the one thing
    // wrong with it.
    request += "0\r\n\r\n";
    ASSERT_TRUE(send_all(fd, request));
    const HttpResponse response = read_response(fd);
    close(fd);
    EXPECT_EQ(response.status, 413);
}

TEST_F(WebServerTest, ServesEveryCompiledInAssetWithItsType) {
    for (const RawAsset& raw : raw_web_assets()) {
        const HttpResponse response = http_request(port_, "GET", raw.path);
        // No Accept-Encoding is sent, so the uncompressed bytes are expected even of a file that
        // has a compressed copy.
        ASSERT_EQ(response.status, 200) << raw.path;
        // The length is passed along because a file may contain zero bytes, at which a plain C
        // string would end.
        EXPECT_EQ(response.body, std::string(reinterpret_cast<const char*>(raw.bytes), raw.size));
        EXPECT_EQ(response.header("content-type"), content_type_for(raw.path));
        EXPECT_EQ(response.header("content-security-policy"), page_policy);
    }
    const HttpResponse root = http_request(port_, "GET", "/");
    // The root path serves the index page. Where no such file is compiled in, 404 is the right
    // answer and there is no body to compare.
    const auto index = find_web_asset("/index.html");
    EXPECT_EQ(root.status, index ? 200 : 404);
    if (index) {
        EXPECT_EQ(root.body, index->body);
    }
}

// With the site built (`make site`), the web edition serves the page as the site: the engine
// as WebAssembly, cached as the page's other files, and the page marked as having both the
// engine and the API; without it, the page alone, which then asks the API.
TEST_F(WebServerTest, ServesTheEngineWhenTheSiteWasBuilt) {
#ifdef TOLMARK_WEB_SERVES_ENGINE
    const bool serves_engine = true;
#else
    const bool serves_engine = false;
#endif
    const HttpResponse wasm = http_request(port_, "GET", "/tolmark-engine.wasm");
    const HttpResponse loader = http_request(port_, "GET", "/tolmark-engine.js");
    const HttpResponse worker = http_request(port_, "GET", "/sw.js");
    const HttpResponse page = http_request(port_, "GET", "/");
    ASSERT_EQ(page.status, 200);
    // Compares two truth values, so it fails both when the mark is missing from a build with the
    // engine and when it is present in one without.
    EXPECT_EQ(page.body.find("data-api") != std::string::npos, serves_engine);
    // Without the engine its files must be absent, not empty or answered with the page; the checks
    // below would then have nothing to look at.
    if (!serves_engine) {
        for (const HttpResponse* absent : {&wasm, &loader, &worker})
            EXPECT_EQ(absent->status, 404);
        return;
    }
    ASSERT_EQ(wasm.status, 200);
    EXPECT_EQ(wasm.header("content-type"), "application/wasm");
    EXPECT_EQ(wasm.header("cache-control"), page.header("cache-control"));
    // The length 4 is given because the text starts with a zero byte; without it the expected
    // string would be empty.
    EXPECT_EQ(wasm.body.substr(0, 4), std::string("\0asm", 4));  // a WebAssembly module
    ASSERT_EQ(loader.status, 200);
    EXPECT_EQ(loader.header("content-type"), "text/javascript; charset=utf-8");
    ASSERT_EQ(worker.status, 200);
    EXPECT_NE(worker.body.find("'./tolmark-engine.wasm'"), std::string::npos) << "kept offline";
    EXPECT_NE(page.body.find("data-site=\""), std::string::npos);
}

// A file the build compressed goes compressed to a client that takes gzip, by name or by "*"
// and not refused with q=0, as it is to any other, with the same type; caches are told that
// the answer depends on the header. A file without a compressed copy goes as it is.
TEST_F(WebServerTest, ServesCompressedCopiesToClientsThatTakeGzip) {
    struct Case {
        std::string accept_encoding;  // empty: no header
        bool gzip;
    };
    // Names are compared without regard to case and as a whole, so GZIP counts while gzipx and
    // x-gzip do not. Zero is recognised in both spellings, 0 and 0.000, and a refusal of gzip by
    // name outweighs a "*" after it.
    const Case cases[] = {
        {"", false},
        {"gzip", true},
        {"gzip, deflate, br, zstd", true},
        {"deflate, GZIP;q=0.5", true},
        {"br, *", true},
        {"gzip;q=0", false},
        {"gzip; q=0.000, deflate", false},
        {"gzip;q=0, *", false},
        {"*;q=0", false},
        {"br, zstd", false},
        {"gzipx, x-gzip", false},
        {"identity", false},
    };
    // The engine is compiled into some builds and not others, so its copy is checked when it is
    // there.
    const std::optional<WebAsset> engine = find_web_asset("/tolmark-engine.wasm");
    if (engine) {
        EXPECT_FALSE(engine->gzipped.empty()) << "the engine, the largest file, is compressed";
    }
    for (const RawAsset& raw : raw_web_assets()) {
        const std::string plain(reinterpret_cast<const char*>(raw.bytes), raw.size);
        // A null pointer means that the file has no compressed copy. From here on the empty string
        // stands for that, which works because real gzip data is not empty.
        const std::string gzipped =
            raw.gzip_bytes == nullptr
                ? ""
                : std::string(reinterpret_cast<const char*>(raw.gzip_bytes), raw.gzip_size);
        for (const Case& c : cases) {
            const std::string header =
                c.accept_encoding.empty() ? "" : "Accept-Encoding: " + c.accept_encoding + "\r\n";
            const HttpResponse response = http_request(port_, "GET", raw.path, "", header);
            ASSERT_EQ(response.status, 200) << raw.path;
            EXPECT_EQ(response.header("content-type"), content_type_for(raw.path));
            // Two things must hold: the client takes gzip and the file has a copy. Otherwise the
            // plain bytes are expected, without a Content-Encoding header.
            const bool compressed = c.gzip && !gzipped.empty();
            EXPECT_EQ(response.body, compressed ? gzipped : plain)
                << raw.path << " " << c.accept_encoding;
            EXPECT_EQ(response.header("content-encoding"), compressed ? "gzip" : "")
                << raw.path << " " << c.accept_encoding;
            // Depends on the file and not on the client. The plain answer needs the header too, or
            // a cache could hand it to a client that would have been sent the compressed one.
            EXPECT_EQ(response.header("vary"), gzipped.empty() ? "" : "Accept-Encoding")
                << raw.path;
        }
        if (!gzipped.empty()) {
            EXPECT_LT(gzipped.size(), plain.size()) << raw.path;
            // Gzip data begins with these two bytes, so a copy in another format would be noticed.
            EXPECT_EQ(gzipped.substr(0, 2), "\x1f\x8b") << raw.path << " is gzip";
        }
    }
}

// A browser that asks for a page that does not exist gets a page it can show; the API, and
// clients that do not ask for HTML, keep the JSON reason.
TEST_F(WebServerTest, AnswersAnUnknownPageInHtmlOnlyToClientsAskingForIt) {
    // The form of a browser's request for a page: HTML first, other types after it and a wildcard
    // at the end.
    const std::string browser =
        "text/html,application/xhtml+xml,application/xml;q=0.9,image/avif,*/*;q=0.8";
    struct Case {
        std::string path;
        std::string accept;  // empty: no Accept header
        bool html;
    };
    const Case cases[] = {
        {"/no/such/page", browser, true},
        {"/no/such/page", "TEXT/HTML ; q=0.5", true},
        {"/no/such/page", "application/json, text/html;level=1;q=0.2", true},
        {"/no/such/page", "", false},
        {"/no/such/page", "*/*", false},
        {"/no/such/page", "application/json", false},
        {"/no/such/page", "text/html;q=0, application/json", false},
        {"/no/such/page", "text/html;q=0.000", false},
        {"/no/such/page", "text/htmlx, text/plain", false},
        {"/api/v2/calculate", browser, false},
        {"/api", browser, false},
        {"/<script>alert(1)</script>", browser, true},
    };
    for (const Case& c : cases) {
        const std::string header = c.accept.empty() ? "" : "Accept: " + c.accept + "\r\n";
        const HttpResponse response = http_request(port_, "GET", c.path, "", header);
        EXPECT_EQ(response.status, 404) << c.path << " " << c.accept;
        EXPECT_EQ(response.header("content-security-policy"), page_policy);
        EXPECT_EQ(response.header("x-content-type-options"), "nosniff");
        if (c.html) {
            EXPECT_EQ(response.header("content-type"), "text/html; charset=utf-8") << c.accept;
            EXPECT_NE(response.body.find("<h1>Page not found</h1>"), std::string::npos);
            EXPECT_NE(response.body.find("href=\"/\""), std::string::npos);
            // The page contains no such word of its own, so finding it would mean that the
            // requested path was copied into the HTML. The last row, whose path holds a script
            // element, puts this to the test.
            EXPECT_EQ(response.body.find("script"), std::string::npos) << "the path is echoed";
        } else {
            EXPECT_EQ(response.header("content-type"), "application/json") << c.path << c.accept;
            // The error is read through the parser, so this also proves that the body is valid
            // JSON.
            EXPECT_NE(
                json::parse(response.body).at("error").get<std::string>().find("no such path"),
                std::string::npos);
        }
    }
}

// What browsers and crawlers ask every site for is there: the icon and the crawling rules.
TEST_F(WebServerTest, ServesTheIconAndTheCrawlingRules) {
    const HttpResponse icon = http_request(port_, "GET", "/favicon.ico");
    ASSERT_EQ(icon.status, 200);
    EXPECT_EQ(icon.header("content-type"), "image/x-icon");
    // The length is explicit because the string starts with zero bytes. An icon file begins with
    // two 16-bit numbers, low byte first: 0, then 1 for an icon.
    EXPECT_EQ(icon.body.substr(0, 4), std::string("\0\0\1\0", 4));  // an icon resource
    const HttpResponse robots = http_request(port_, "GET", "/robots.txt");
    ASSERT_EQ(robots.status, 200);
    EXPECT_EQ(robots.header("content-type"), "text/plain; charset=utf-8");
    EXPECT_NE(robots.body.find("User-agent: *"), std::string::npos);
    EXPECT_NE(robots.body.find("Disallow: /api/"), std::string::npos);
    const HttpResponse page = http_request(port_, "GET", "/");
    EXPECT_NE(page.body.find("<meta name=\"description\" content=\""), std::string::npos);
}

// The last extension decides, so "/archive.html.gz" is not HTML. A name with an unknown extension,
// or with none, gets the general binary type.
TEST(WebAssets, ContentTypesFollowTheExtension) {
    EXPECT_EQ(content_type_for("/index.html"), "text/html; charset=utf-8");
    EXPECT_EQ(content_type_for("/app/main.js"), "text/javascript; charset=utf-8");
    EXPECT_EQ(content_type_for("/style.css"), "text/css; charset=utf-8");
    EXPECT_EQ(content_type_for("/icon.svg"), "image/svg+xml");
    EXPECT_EQ(content_type_for("/notes"), "application/octet-stream");
    EXPECT_EQ(content_type_for("/archive.html.gz"), "application/octet-stream");
}

TEST(WebServer, LogsOneLinePerRequestWithoutItsBody) {
    std::FILE* log = std::tmpfile();
    ASSERT_NE(log, nullptr);
    WebServerOptions options = loopback_options();
    options.log = log;
    {
        // The server lives in a block of its own, so it is stopped and destroyed before the log is
        // read, and no thread writes to the file any more.
        WebServer server(options);
        server.start();
        // The operand is a number that would not turn up in a log line by chance, so the search
        // for it below is meaningful.
        const std::string secret =
            R"({"dimension":"1","operation":"+","operator":"4^","operand":"123456789^"})";
        EXPECT_EQ(post_calculate(server.port(), secret).status, 200);
        // A line break typed into the path cannot start a log line of its own.
        EXPECT_EQ(http_request(server.port(), "GET", "/x%0A2026 GET /forged 200").status, 404);
        server.stop();
    }
    // The same stream was written to, and C requires it to be repositioned before it is read.
    std::rewind(log);
    std::vector<std::string> lines;
    char buffer[1024];
    // fgets keeps the line end, on which the last check relies. A line longer than the buffer
    // would come in pieces and upset the count of two.
    while (std::fgets(buffer, sizeof buffer, log) != nullptr)
        lines.emplace_back(buffer);
    std::fclose(log);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find(" POST /api/v1/calculate 200 "), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find("123456789"), std::string::npos) << lines[0];
    // The %0A was decoded to a line feed and logged as "?", so the forged text stays inside its
    // own line, followed by the real status, 404.
    EXPECT_NE(lines[1].find(" GET /x?2026 GET /forged 200 404 "), std::string::npos) << lines[1];
    for (const std::string& line : lines)
        EXPECT_TRUE(line.ends_with("us\n")) << line;
}

// One worker and one place in the queue hold two requests, so the third has to be refused with
// 503.
TEST(WebServer, AnswersBusyWhenEveryWorkerAndTheQueueAreTaken) {
    // Declared before the server and so destroyed after it: the compute function holds a reference
    // to the gate and may be running until the server has stopped.
    Gate gate;
    WebServerOptions options = loopback_options();
    options.threads = 1;
    options.queue_capacity = 1;
    options.compute = [&gate](const RequestFields& fields, Deadline) { return gate.pass(fields); };
    WebServer server(options);
    server.start();
    // post_calculate blocks until it is answered, so each client runs on a thread of its own.
    auto computing =
        std::async(std::launch::async, [&] { return post_calculate(server.port(), addition); });
    // The first request must be in the worker before the others are sent. If it were still in the
    // queue, it would take the place that one of them is meant to have.
    gate.wait_for_entered(1);
    // Of two more, one waits in the queue and the other is turned away at once.
    auto second =
        std::async(std::launch::async, [&] { return post_calculate(server.port(), addition); });
    auto third =
        std::async(std::launch::async, [&] { return post_calculate(server.port(), addition); });
    // The other two race each other to the server, so which one finds the queue full is known only
    // afterwards; the pointers record it.
    std::future<HttpResponse>* waiting = nullptr;
    std::future<HttpResponse>* turned_away = nullptr;
    // Polls for up to 500 * 10 ms = 5 s until one of them is finished. With the gate closed no
    // computation can end, so the one that finishes is the one refused.
    for (int wait = 0; wait < 500 && turned_away == nullptr; ++wait) {
        if (second.wait_for(10ms) == std::future_status::ready) {
            turned_away = &second;
            waiting = &third;
        } else if (third.wait_for(0ms) == std::future_status::ready) {
            turned_away = &third;
            waiting = &second;
        }
    }
    ASSERT_NE(turned_away, nullptr) << "neither was turned away";
    const HttpResponse busy = turned_away->get();
    EXPECT_EQ(busy.status, 503);
    EXPECT_EQ(busy.header("retry-after"), "1");
    EXPECT_TRUE(json::parse(busy.body).contains("error"));
    // The request in the queue has not started, as the single worker is still held.
    EXPECT_EQ(gate.entered(), 1);
    gate.open();
    EXPECT_EQ(computing.get().status, 200);
    EXPECT_EQ(waiting->get().status, 200);
    // Two and not three: the request that was turned away was not computed later either.
    EXPECT_EQ(gate.entered(), 2);
}

TEST(WebServer, AComputationPastTheDeadlineIsRefusedAndItsWorkerFreedAtOnce) {
    WebServerOptions options = loopback_options();
    options.threads = 1;  // the next request needs the very worker the slow one had
    // Slow on purpose for one operation; checks the deadline as the engine does.
    options.compute = [](const RequestFields& fields, Deadline deadline) {
        // Other requests are computed as usual, so the one that follows can show that the worker
        // is back.
        if (fields[Field::operation] != "slow")
            return answer_request(fields, deadline);
        FieldsAnswer answer;
        while (!deadline.passed())
            std::this_thread::sleep_for(1ms);
        // This flag is how a computation reports that it ran out of time; the server answers it
        // with 503 and a reason that mentions the time limit.
        answer.timed_out = true;
        return answer;
    };
    WebServer server(options);
    server.start();
    // States the default the test relies on: the slow request takes about 2 s, well inside the
    // client's 10 s. A longer default would show here first.
    ASSERT_EQ(options.deadline, 2s);
    const HttpResponse slow = post_calculate(server.port(), R"({"operation":"slow"})");
    EXPECT_EQ(slow.status, 503);
    EXPECT_NE(json::parse(slow.body)["error"].get<std::string>().find("time limit"),
              std::string::npos);
    const HttpResponse next = post_calculate(server.port(), addition);
    ASSERT_EQ(next.status, 200);
    EXPECT_EQ(json::parse(next.body)["answer"], addition_answer);
}

TEST(WebServer, StopsGracefullyWithARequestInFlight) {
    Gate gate;
    WebServerOptions options = loopback_options();
    options.compute = [&gate](const RequestFields& fields, Deadline) { return gate.pass(fields); };
    WebServer server(options);
    server.start();
    // Read before stopping begins, because the port is used from here and from another thread
    // while stop() is running.
    const std::uint16_t port = server.port();
    auto in_flight = std::async(std::launch::async, [&] { return post_calculate(port, addition); });
    // The request has to be inside its computation before the server is told to stop; otherwise it
    // might arrive when connections are no longer taken.
    gate.wait_for_entered(1);
    // stop() waits for the request in flight, which the gate holds, so calling it on this thread
    // would block before the gate could be opened.
    auto stopping = std::async(std::launch::async, [&] { server.stop(); });
    // Stopping takes no new connections; wait (boundedly) until the listener is gone.
    int refused_after = -1;
    // Tries up to 200 times with 5 ms between attempts. Connections still accepted are closed
    // again, and refused_after stays -1 if none was refused.
    for (int attempt = 0; attempt < 200 && refused_after < 0; ++attempt) {
        const int fd = connect_loopback(port, 1s);
        if (fd < 0)
            refused_after = attempt;
        else
            close(fd);
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_GE(refused_after, 0) << "still accepting connections while stopping";
    // With a wait of zero this merely asks whether stop() has returned. It must not have, as the
    // request is still held.
    EXPECT_EQ(stopping.wait_for(0s), std::future_status::timeout);
    gate.open();
    const HttpResponse answered = in_flight.get();
    EXPECT_EQ(answered.status, 200);
    EXPECT_EQ(json::parse(answered.body)["answer"], addition_answer);
    // Returns once stop() has finished, so a server that did not end after its last answer would
    // hang the test here.
    stopping.get();
}

TEST(WebServer, IdleAndSlowConnectionsDoNotHoldUpANewRequest) {
    WebServer server(loopback_options());
    server.start();
    constexpr int idle_connections = 256;
    std::vector<int> idle;
    for (int i = 0; i < idle_connections; ++i) {
        const int fd = connect_loopback(server.port());
        ASSERT_GE(fd, 0) << "connection " << i;
        // Half say nothing at all, half stop in the middle of their headers.
        if (i % 2 == 1)
            send_all(fd, "POST /api/v1/calculate HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Le");
        idle.push_back(fd);
    }
    // The timeout is 1 s instead of 10, so a server that let the waiting connections go first
    // would miss it.
    const HttpResponse response = post_calculate(server.port(), addition, 1s);
    EXPECT_EQ(response.status, 200) << "no answer within 1 s";
    // Closed after the answer has come, so that all 256 connections were open while the request
    // was served.
    for (int fd : idle)
        close(fd);
}

}  // namespace
