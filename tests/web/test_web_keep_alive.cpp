// Persistent connections: several requests on one connection, one after another or pipelined
// (sent together before any answer), each answered in the order it was sent.
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/web/http_client.h"
#include "tests/web/web_server_fixture.h"
#include "tolmark/api.h"
#include "tolmark/limits.h"
#include "web/web_server.h"

using namespace tolmark;
using namespace tolmark::api;
using namespace web_test;

namespace {

constexpr size_t max_body_bytes = limit(Limit::body_bytes);

using nlohmann::json;
using namespace std::chrono_literals;

// Starts nothing by itself: each test calls start(), which lets one of them pass its own options.
class WebKeepAlive : public LoopbackServer {};

struct Answer {
    HttpResponse response;
    bool closing = false;  // "Connection: close"
};

// Reads one answer from a connection that stays open: its head, then exactly Content-Length
// bytes (none for HEAD). Bytes past it stay in `pending` for the next answer.
std::optional<Answer> read_one(int fd, std::string& pending, bool head_request) {
    char buffer[16384];
    // Makes one recv and appends whatever came, which may be part of an answer or several at once;
    // callers therefore loop. False means that the peer closed the connection or that recv failed.
    const auto fill = [&] {
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        pending.append(buffer, static_cast<size_t>(n));
        return true;
    };
    std::size_t head_end;
    // The buffer is searched before more is read: with pipelining the next answer may already be
    // there, and another recv would then wait for bytes that are not coming.
    while ((head_end = pending.find("\r\n\r\n")) == std::string::npos)
        if (!fill())
            return std::nullopt;
    Answer answer;
    HttpResponse& response = answer.response;
    // Searching backwards from position 0 is a test for a prefix. The prefix has nine characters,
    // so the three digits of the status start at index 9.
    if (pending.rfind("HTTP/1.1 ", 0) != 0)
        return std::nullopt;
    response.status = std::stoi(pending.substr(9, 3));
    std::size_t line = pending.find("\r\n") + 2;
    // The last header ends at head_end, where the search finds the first half of the blank line;
    // line then moves to head_end + 2 and the loop stops.
    while (line < head_end) {
        const std::size_t end = pending.find("\r\n", line);
        const std::string header = pending.substr(line, end - line);
        const std::size_t colon = header.find(':');
        std::string name = header.substr(0, colon);
        // Header names are case-insensitive, so they are stored in lower case for lookup. The cast
        // to unsigned char matters because tolower is undefined for negative values.
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        response.headers[name] = header.substr(header.find_first_not_of(' ', colon + 1));
        line = end + 2;
    }
    answer.closing = response.header("connection") == "close";
    // An answer to HEAD may declare the length of a body that it does not send; waiting for those
    // bytes would block. For other methods a missing Content-Length makes at() throw and fails the
    // test.
    const std::size_t length =
        head_request ? 0 : std::stoul(response.headers.at("content-length"));
    // The 4 is the length of the blank line that ends the head.
    while (pending.size() < head_end + 4 + length)
        if (!fill())
            return std::nullopt;
    response.body = pending.substr(head_end + 4, length);
    // Takes exactly one answer off the front: with head_end at 100 and a body of 20 bytes, 124
    // bytes go and the next answer starts at index 0.
    pending.erase(0, head_end + 4 + length);
    return answer;
}

// Without a Connection header an HTTP/1.1 connection stays open by default. A POST declares its
// length even when the body is empty, so that the server knows where the next request begins.
std::string request_text(const std::string& method, const std::string& path,
                          const std::string& body = "") {
    std::string text = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (!body.empty() || method == "POST")
        text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    return text + "\r\n" + body;
}

// One request with the answer it should get. An empty expected is found in any body, so it checks
// nothing by itself.
struct Exchange {
    std::string method;
    std::string path;
    std::string body;
    int status;
    std::string expected;  // a part of the body
};

// Every route and every refusal that reads the whole request keeps the connection.
const std::vector<Exchange> exchanges = {
    {"GET", "/api/v1/health", "", 200, "\"ok\""},
    {"POST", "/api/v1/calculate", addition, 200, addition_answer},
    {"GET", "/", "", 200, "<!doctype html>"},
    {"HEAD", "/api/v1/health", "", 200, ""},
    {"GET", "/api/v1/operations", "", 200, "\"operations\""},
    {"POST", "/api/v1/evaluate", R"({"expression":"2^ * 3i^","dimension":"3"})", 200, "6j^"},
    {"GET", "/no/such/page", "", 404, "no such path"},
    {"PUT", "/api/v1/calculate", addition, 405, "use POST"},
    {"POST", "/api/v1/calculate", "{\"dimension\":", 400, "malformed JSON"},
    {"DELETE", "/api/v1/health", "", 405, "use GET"},
    {"GET", "/api/v1/openapi.json", "", 200, "\"openapi\""},
    {"GET", "/api/v1/calculate", "", 405, "use POST"},
    {"POST", "/api/v1/calculate", addition, 200, addition_answer},
};

// The ASSERT leaves just this helper, not the test that called it, so the caller goes on to the
// next exchange. Since closing must be false here, the 400, 404 and 405 rows also prove that a
// refusal keeps the connection.
void expect_answer(const std::optional<Answer>& answer, const Exchange& exchange) {
    const std::string what = exchange.method + " " + exchange.path;
    ASSERT_TRUE(answer.has_value()) << what << ": no answer";
    EXPECT_EQ(answer->response.status, exchange.status) << what;
    EXPECT_FALSE(answer->closing) << what;
    EXPECT_NE(answer->response.body.find(exchange.expected), std::string::npos)
        << what << ": " << answer->response.body;
    // The empty expected text of the HEAD row would match a body too, so its absence is checked
    // separately.
    if (exchange.method == "HEAD") {
        EXPECT_EQ(answer->response.body, "");
    }
}

TEST_F(WebKeepAlive, AnswersEveryMethodOnOneConnectionWithoutClosingIt) {
    start();
    const int fd = connect();
    ASSERT_GE(fd, 0);
    std::string pending;
    // In lock step: a request is sent after the answer to the one before has been read.
    for (const Exchange& exchange : exchanges) {
        ASSERT_TRUE(send_all(fd, request_text(exchange.method, exchange.path, exchange.body)));
        expect_answer(read_one(fd, pending, exchange.method == "HEAD"), exchange);
    }
    // Bytes left over would mean that the server sent more than the lengths it declared.
    EXPECT_EQ(pending, "");
    close(fd);
}

TEST_F(WebKeepAlive, AnswersPipelinedRequestsInTheOrderSent) {
    start();
    const int fd = connect();
    ASSERT_GE(fd, 0);
    std::string all;
    for (const Exchange& exchange : exchanges)
        all += request_text(exchange.method, exchange.path, exchange.body);
    // The requests go out in one piece before a single answer is read. Answers are then matched by
    // position, so two that changed places would show up by their status or body.
    ASSERT_TRUE(send_all(fd, all));
    std::string pending;
    for (const Exchange& exchange : exchanges)
        expect_answer(read_one(fd, pending, exchange.method == "HEAD"), exchange);
    EXPECT_EQ(pending, "");
    close(fd);
}

// A computation handed to a worker holds back the requests behind it on its connection: their
// answers cannot overtake its answer.
TEST_F(WebKeepAlive, APipelinedRequestWaitsForTheComputationBeforeIt) {
    WebServerOptions options = loopback_options();
    // Slows down the request whose memory is "7^" and no other. The health request behind it needs
    // no computation, so it would overtake if the server did not hold it back.
    options.compute = [](const RequestFields& fields, Deadline deadline) {
        if (fields[Field::memory] == "7^")
            std::this_thread::sleep_for(100ms);
        return answer_request(fields, deadline);
    };
    start(options);
    const int fd = connect();
    ASSERT_GE(fd, 0);
    const std::string slow =
        R"({"dimension":"1","operation":"+","operator":"1^","operand":"1^","memory":"7^"})";
    // Sent together, so that the two later requests are already waiting while the first is being
    // computed.
    ASSERT_TRUE(send_all(fd, request_text("POST", "/api/v1/calculate", slow) +
                                 request_text("GET", "/api/v1/health") +
                                 request_text("POST", "/api/v1/calculate", addition)));
    std::string pending;
    const auto first = read_one(fd, pending, false);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(json::parse(first->response.body)["answer"], "Result:  2^ Memory: 7^");
    const auto second = read_one(fd, pending, false);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(json::parse(second->response.body)["status"], "ok");
    const auto third = read_one(fd, pending, false);
    ASSERT_TRUE(third.has_value());
    EXPECT_EQ(json::parse(third->response.body)["answer"], addition_answer);
    close(fd);
}

// Answers are computed on the connection's thread for a moment, then handed to a worker; the
// hand-over must not cut a long computation short of its whole deadline.
TEST_F(WebKeepAlive, ALongComputationGetsItsWholeDeadline) {
    start();
    // Each operand has 600 * 3 = 1800 terms, below the 2000 at which a request is refused, and 600
    // * 11 = 6600 bytes, so both fit well within the body limit.
    std::string terms;
    for (int i = 0; i < 600; ++i)
        terms += "1^ 2i^ 3j^ ";
    const std::string product = R"({"dimension":"3","operation":"*","operator":")" + terms +
                                R"(","operand":")" + terms + R"("})";
    const int fd = connect();
    ASSERT_GE(fd, 0);
    // The health request behind the product shows that the connection still works after the
    // hand-over.
    ASSERT_TRUE(send_all(fd, request_text("POST", "/api/v1/calculate", product) +
                                 request_text("GET", "/api/v1/health")));
    std::string pending;
    const auto answer = read_one(fd, pending, false);
    ASSERT_TRUE(answer.has_value());
    // A computation cut off by its deadline would come back as 503 instead.
    EXPECT_EQ(answer->response.status, 200) << answer->response.body;
    EXPECT_TRUE(json::parse(answer->response.body).contains("answer"));
    const auto health = read_one(fd, pending, false);
    ASSERT_TRUE(health.has_value());
    EXPECT_EQ(health->response.status, 200);
    close(fd);
}

// A body declared too large is refused before it is read; what follows on the connection would
// be that body, so the connection is closed.
TEST_F(WebKeepAlive, ClosesTheConnectionAfterRefusingADeclaredOversizedBody) {
    start();
    const int fd = connect();
    ASSERT_GE(fd, 0);
    // Written by hand because request_text declares the true length of its body. One byte over the
    // limit is declared and no body follows, so a server that waited for the body before refusing
    // would send no answer here.
    ASSERT_TRUE(send_all(fd, "POST /api/v1/calculate HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                             "Content-Length: " +
                                 std::to_string(max_body_bytes + 1) + "\r\n\r\n"));
    std::string pending;
    const auto answer = read_one(fd, pending, false);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->response.status, 413);
    EXPECT_TRUE(answer->closing);
    close(fd);
}

}  // namespace
