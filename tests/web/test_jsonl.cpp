// The batch edition's streaming mode: JSON Lines in, the web API's answers out, in order.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "common/jsonl_stream.h"
#include "tolmark/jsonl.h"
#include "tests/web/requests.h"
#include "tolmark/api.h"
#include "tolmark/limits.h"

using namespace tolmark;
using namespace tolmark::api;
using namespace test_requests;

namespace {

constexpr size_t max_body_bytes = limit(Limit::body_bytes);

using nlohmann::json;

struct Finished {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs tolmark-batch with the arguments, standard input from `input`, and collects both outputs.
Finished run_batch_with(const std::vector<std::string>& arguments, const std::string& input) {
    // Names of this process and call alone: ctest runs tests side by side in processes that
    // share the temporary folder.
    static int calls = 0;
    const std::string base = testing::TempDir() + "/jsonl-" + std::to_string(getpid()) + "-" +
                             std::to_string(++calls);
    const std::string in_path = base + "-in", out_path = base + "-out", err_path = base + "-err";
    std::ofstream(in_path, std::ios::binary) << input;
    std::string command = TOLMARK_BATCH;
    for (const std::string& argument : arguments)
        command += " '" + argument + "'";
    command += " <" + in_path + " >" + out_path + " 2>" + err_path;
    Finished run;
    const int status = std::system(command.c_str());
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::stringstream out, err;
    out << std::ifstream(out_path, std::ios::binary).rdbuf();
    err << std::ifstream(err_path, std::ios::binary).rdbuf();
    run.out = out.str();
    run.err = err.str();
    for (const std::string& path : {in_path, out_path, err_path})
        std::remove(path.c_str());
    return run;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string api_body(const std::string& body) {
    const Reply reply = calculate(
        body, [](const RequestFields& fields, Deadline deadline) {
            return answer_request(fields, deadline);
        },
        std::chrono::steady_clock::now() + std::chrono::minutes(1));
    EXPECT_EQ(reply.status, 200) << body;
    return reply.body;
}

std::string describe_lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += "[" + line + "]";
    return text;
}

// The same request as a JSON line with its number as `id`.
std::string with_id(const std::string& body, int id) {
    json object = json::parse(body);
    object["id"] = id;
    return object.dump();
}

TEST(Jsonl, AnswersAsTheApiAndTheBatchEditionInOrderWithFourThreads) {
    const unsigned seed = std::random_device{}();
    RandomRequests requests(seed);
    std::vector<std::vector<std::string>> all;
    std::string input;
    for (int i = 0; i < 2000; ++i) {
        all.push_back(requests.next());
        input += with_id(body_of(all.back()), i) + "\n";
    }
    const Finished run = run_batch_with({"--jsonl", "--threads", "4"}, input);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");  // no progress into a file
    const std::vector<std::string> answers = lines_of(run.out);
    ASSERT_EQ(answers.size(), all.size());
    for (size_t i = 0; i < all.size(); ++i) {
        const std::string expected =
            "{\"id\":" + std::to_string(i) + "," + api_body(body_of(all[i])).substr(1);
        ASSERT_EQ(answers[i], expected) << "seed " << seed << ", request " << i << ": "
                                        << describe_lines(all[i]);
    }
    // A sample against the batch edition itself: the shown lines, then the answer line.
    for (size_t i = 0; i < all.size(); i += 50) {
        const json answer = json::parse(answers[i]);
        std::string printed;
        for (const auto& line : answer.at("lines"))
            printed += line.get<std::string>() + "\n";
        printed += answer.at("answer").get<std::string>() + "\n";
        EXPECT_EQ(printed, run_batch(all[i])) << describe_lines(all[i]);
    }
}

TEST(Jsonl, AMalformedLineGetsAnErrorInItsPlaceAndTheRunGoesOn) {
    struct Case {
        std::string line;
        std::string error;  // the start of the error
        bool id_echoed;
    };
    std::string terms;
    for (int i = 0; i < 2001; ++i)
        terms += "i^ ";
    const std::vector<Case> cases = {
        {"{\"dimension\": \"2\"", "not JSON", false},
        {"", "not JSON", false},
        {"[1, 2]", "not a JSON object", false},
        {"\"2\"", "not a JSON object", false},
        {R"({"id": [1], "dimension": "2", "colour": "red"})", "unknown field \"colour\"", true},
        {R"({"id": null, "dimension": "2", "operand": 5})", "field \"operand\" must be a string",
         true},
        {R"({"id": "x", "operator": "1^\n2^"})", "field \"operator\" must be a single line", true},
        {R"({"id": 1, "dimension": "3", "operation": "*", "operator": ")" + terms + "\"}",
         "field \"operator\" has more than 2000 terms", true},
        {"{\"operator\": \"" + std::string(max_body_bytes, '1') + "\"}", "the line is longer",
         false},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        bool answered = true;
        const json error = json::parse(
            answer_jsonl_line(cases[i].line, i + 1, std::chrono::seconds(2), answered));
        EXPECT_FALSE(answered) << cases[i].line.substr(0, 80);
        EXPECT_EQ(error.at("line"), i + 1);
        EXPECT_EQ(error.at("error").get<std::string>().rfind(cases[i].error, 0), 0u)
            << error.dump();
        EXPECT_EQ(error.contains("id"), cases[i].id_echoed) << error.dump();
    }
    // In a run: every line gets its answer line, and the exit status tells of the malformed.
    const Finished run =
        run_batch_with({"--jsonl"}, "nope\n{\"id\":2,\"dimension\":2,\"operation\":\"+\","
                                    "\"operator\":\"1^\",\"operand\":\"2^\"}\n");
    EXPECT_EQ(run.status, 1);
    const std::vector<std::string> answers = lines_of(run.out);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0], R"({"line":1,"error":"not JSON"})");
    EXPECT_EQ(json::parse(answers[1]).at("answer"), "Result:  3^ Memory: ");
}

TEST(Jsonl, ARefusalIsAnAnswerAndANumberDimensionIsRead) {
    const Finished run = run_batch_with(
        {"--jsonl", "--quiet"},
        "{\"dimension\":2,\"operation\":\"/\",\"operator\":\"0^\",\"operand\":\"1^\"}\r\n");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(json::parse(run.out).at("refused"), true);
}

TEST(Jsonl, BadUsageExitsWithTwo) {
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"--jsonl", "--threads", "0"},
                                               {"--jsonl", "--deadline", "x"},
                                               {"--jsonl", "--bogus"},
                                               {"--quiet"},
                                               {"--jsonl", "--input", "/nonexistent/file"},
                                               {"--jsonl", "--input", testing::TempDir()}}) {
        const Finished run = run_batch_with(arguments, "");
        EXPECT_EQ(run.status, 2) << arguments.back();
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err, "");
    }
    // A directory opens, but is no input: it is named as such rather than read as empty.
    const Finished run = run_batch_with({"--jsonl", "--input", "."}, "");
    EXPECT_EQ(run.err, "tolmark-batch: cannot read '.': Is a directory\n");
}

TEST(Jsonl, AnOutputThatCannotBeWrittenIsReportedWithStatusOne) {
    const std::string err_path = testing::TempDir() + "/jsonl-full-" + std::to_string(getpid());
    const std::string command = std::string("printf '%s\\n' '{\"dimension\":\"1\"}' | ") +
                                TOLMARK_BATCH + " --jsonl >/dev/full 2>" + err_path;
    const int status = std::system(command.c_str());
    std::stringstream err;
    err << std::ifstream(err_path).rdbuf();
    std::remove(err_path.c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
    EXPECT_EQ(err.str(), "tolmark-batch: cannot write the answers: No space left on device\n");
}

// An id comes back as the JSON text it was written as (without blanks between its tokens),
// in an answer and in an error alike: a number no double holds exactly is not rounded.
TEST(Jsonl, AnIdIsEchoedAsItWasWritten) {
    const std::string deep = std::string(3000, '[') + std::string(3000, ']');
    const std::pair<std::string, std::string> cases[] = {
        {R"("id": 18446744073709551616)", "18446744073709551616"},
        {R"("id": 0.10000000000000000001)", "0.10000000000000000001"},
        {R"("id": -0)", "-0"},
        {R"("id": 1E+2)", "1E+2"},
        {R"("id": 123456789012345678901234567890e-30)", "123456789012345678901234567890e-30"},
        {R"("id": "a \"b\" \u00e9 , ]")", R"("a \"b\" \u00e9 , ]")"},
        {"\"id\" :\t[ 1 , {\"a\" : null, \"b\":[true,false]} ] ",
         R"([1,{"a":null,"b":[true,false]}])"},
        {R"("\u0069d": 7)", "7"},
        {R"("id": 1, "id": {"x": 2})", R"({"x":2})"},
        {"\"id\": " + deep, deep},
    };
    for (const auto& [member, echoed] : cases) {
        const std::string request = R"("dimension": "1", "operation": "+", "operator": "1^")";
        bool answered = false;
        const std::string answer = answer_jsonl_line(
            "{" + member + ", " + request + R"(, "operand": "2^"})", 1, std::chrono::seconds(2),
            answered);
        EXPECT_TRUE(answered) << member;
        EXPECT_EQ(answer.substr(0, 7 + echoed.size()), "{\"id\":" + echoed + ",")
            << answer.substr(0, 100);
        const std::string error = answer_jsonl_line("{" + request + ", " + member + ", \"x\": 1}",
                                                    4, std::chrono::seconds(2), answered);
        EXPECT_FALSE(answered);
        EXPECT_EQ(error, R"({"line":4,"error":"unknown field \"x\"","id":)" + echoed + "}");
    }
}

// A number no double holds makes the line no JSON, and the error tells where: the number's
// last byte, counted from 1.
TEST(Jsonl, ANumberOutOfRangeIsNamedWithItsPlace) {
    const std::pair<std::string, int> cases[] = {
        {R"({"dimension": "1", "operation": "+", "x": 1e400})", 47},
        {R"({"id": -1E999, "dimension": "1"})", 13},
        {R"([[2e308]])", 7},
    };
    for (const auto& [line, byte] : cases) {
        bool answered = true;
        EXPECT_EQ(answer_jsonl_line(line, 3, std::chrono::seconds(2), answered),
                  R"({"line":3,"error":"not JSON: a number out of range near byte )" +
                      std::to_string(byte) + "\"}");
        EXPECT_FALSE(answered);
    }
}

// A name cut short in an error is cut between characters, and the error is the same from
// --jsonl and the web API.
TEST(Jsonl, AnUnknownNameIsCutBetweenCharacters) {
    std::string han, emoji = "a";
    for (int i = 0; i < 30; ++i) {
        han += "\u5b57";
        emoji += "\U0001F600";
    }
    const std::pair<std::string, std::string> names[] = {
        // 21 characters of 3 bytes fit in 64 bytes; the 22nd would be cut.
        {han, han.substr(0, 63) + "..."},
        // 'a' and 15 characters of 4 bytes: 61 bytes.
        {emoji, emoji.substr(0, 61) + "..."},
        {std::string(64, 'n'), std::string(64, 'n')},
        {std::string(65, 'n'), std::string(64, 'n') + "..."},
    };
    for (const auto& [name, shown] : names) {
        const std::string body = R"({"dimension": "1", ")" + name + R"(": "1"})";
        bool answered = true;
        const json error = json::parse(
            answer_jsonl_line(body, 1, std::chrono::seconds(2), answered));
        EXPECT_EQ(error.at("error"), "unknown field \"" + shown + "\"");
        const Reply reply = calculate(
            body, [](const RequestFields& fields, Deadline) { return answer_request(fields); },
            std::chrono::steady_clock::now() + std::chrono::minutes(1));
        EXPECT_EQ(reply.status, 400);
        EXPECT_EQ(json::parse(reply.body).at("error"), error.at("error"));
    }
}

// Serves one line of `length` bytes, then a request line, holding neither.
class LongLineSource : public std::streambuf {
  public:
    explicit LongLineSource(size_t length) : left_(length) {}

  protected:
    int_type underflow() override {
        if (left_ > 0) {
            const size_t count = std::min(left_, block_.size());
            left_ -= count;
            setg(block_.data(), block_.data(), block_.data() + count);
        } else if (!tail_served_) {
            tail_served_ = true;
            setg(tail_.data(), tail_.data(), tail_.data() + tail_.size());
        } else {
            return traits_type::eof();
        }
        return traits_type::to_int_type(*gptr());
    }

  private:
    size_t left_;
    std::string block_ = std::string(1 << 16, ' ');
    std::string tail_ = "\n{\"id\": 2, \"dimension\": \"1\"}\n";
    bool tail_served_ = false;
};

long peak_kilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(Jsonl, AWindowOfLinesIsAnsweredInOrderWhateverTheThreads) {
    // Numbered from where the window starts in its file; a line the reader skipped as too
    // long is answered by its number alone; more threads than lines change nothing.
    const std::vector<JsonlLine> lines = {
        {R"({"id": "a", "dimension": "2", "operation": "+", "operator": "1^", "operand": "2i^"})"},
        {"", true},
        {"nope"},
        {R"({"dimension": "1", "operation": "*", "operator": "2^", "operand": "3v"})"},
    };
    const std::vector<JsonlAnswer> one = answer_jsonl_lines(lines, 41, std::chrono::seconds(2), 1);
    ASSERT_EQ(one.size(), lines.size());
    EXPECT_EQ(json::parse(one[0].text).at("id"), "a");
    EXPECT_EQ(json::parse(one[1].text).at("line"), 42);
    EXPECT_EQ(json::parse(one[2].text).at("line"), 43);
    EXPECT_EQ(json::parse(one[3].text).at("result"), "6v");
    EXPECT_EQ((std::vector<bool>{one[0].answered, one[1].answered, one[2].answered,
                                 one[3].answered}),
              (std::vector<bool>{true, false, false, true}));
    const std::vector<JsonlAnswer> many = answer_jsonl_lines(lines, 41, std::chrono::seconds(2), 8);
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(many[i].text, one[i].text) << i;
}

TEST(Jsonl, AnOverlongLineIsSkippedWithoutBeingHeld) {
    // Around the limit: a line of max_body_bytes is read, one byte more is refused, and the
    // lines after keep their numbers, also when the last line has no line break.
    const std::string object = R"({"dimension": "1"})";
    auto line_of = [&](size_t length) {
        return object.substr(0, object.size() - 1) + std::string(length - object.size(), ' ') +
               "}";
    };
    const std::string input = line_of(max_body_bytes) + "\n" + line_of(max_body_bytes + 1) +
                              "\n" + line_of(3 * max_body_bytes) + "\r\n" + object + "\n" +
                              line_of(max_body_bytes + 2);
    std::istringstream in(input);
    std::ostringstream out;
    JsonlOptions options;
    options.threads = 2;
    const JsonlOutcome outcome = stream_jsonl(in, out, options);
    EXPECT_EQ(outcome.lines, 5u);
    EXPECT_FALSE(outcome.all_answered);
    const std::vector<std::string> answers = lines_of(out.str());
    ASSERT_EQ(answers.size(), 5u);
    const std::string too_long =
        "\"error\":\"the line is longer than " + std::to_string(max_body_bytes) + " bytes\"}";
    for (size_t i : {0u, 3u})
        EXPECT_TRUE(json::parse(answers[i]).contains("answer")) << i;
    for (size_t i : {1u, 2u, 4u})
        EXPECT_EQ(answers[i], "{\"line\":" + std::to_string(i + 1) + "," + too_long);

    // A line of 256 MiB costs no memory of that size.
    const long before = peak_kilobytes();
    LongLineSource source(256u << 20);
    std::istream long_in(&source);
    std::ostringstream long_out;
    const JsonlOutcome long_outcome = stream_jsonl(long_in, long_out, options);
    EXPECT_LT(peak_kilobytes() - before, 64 * 1024);
    EXPECT_EQ(long_outcome.lines, 2u);
    EXPECT_EQ(lines_of(long_out.str()).at(0), "{\"line\":1," + too_long);
    EXPECT_EQ(json::parse(lines_of(long_out.str()).at(1)).at("id"), 2);
}

}  // namespace
