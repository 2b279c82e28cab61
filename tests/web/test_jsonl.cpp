// The batch edition's streaming mode: JSON Lines in, the web API's answers out, in order.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "batch/jsonl.h"
#include "tests/web/requests.h"
#include "web/web_api.h"

using namespace tolmark;
using namespace test_requests;

namespace {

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
    const ApiReply reply = calculate(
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
                                               {"--jsonl", "--input", "/nonexistent/file"}}) {
        const Finished run = run_batch_with(arguments, "");
        EXPECT_EQ(run.status, 2) << arguments.back();
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err, "");
    }
}

}  // namespace
