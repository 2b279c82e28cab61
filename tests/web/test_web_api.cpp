#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/web/requests.h"
#include "api/answer_keys.h"
#include "tolmark/api.h"
#include "tolmark/api_json.h"
#include "tolmark/limits.h"

using namespace tolmark;
using namespace tolmark::api;

namespace {

constexpr size_t max_body_bytes = limit(Limit::body_bytes);
constexpr size_t max_terms_per_field = limit(Limit::field_terms);

using namespace test_requests;

using nlohmann::json;

const Computation engine = [](const RequestFields& fields, Deadline deadline) {
    return answer_request(fields, deadline);
};

Deadline in_a_minute() {
    return std::chrono::steady_clock::now() + std::chrono::minutes(1);
}

// The API's answer to the lines, printed as the batch edition prints: the shown lines, then
// the answer line.
std::string printed_by_api(const std::vector<std::string>& lines) {
    const Reply reply = calculate(body_of(lines), engine, in_a_minute());
    EXPECT_EQ(reply.status, 200) << reply.body;
    const json answer = json::parse(reply.body);
    std::string printed;
    for (const auto& line : answer.at("lines"))
        printed += line.get<std::string>() + "\n";
    return printed + answer.at("answer").get<std::string>() + "\n";
}

std::string describe(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += "[" + line + "]";
    return text;
}

TEST(WebApi, AnswersAsTheBatchEditionForATableOfRequests) {
    const std::vector<std::vector<std::string>> requests = {
        {"2", "+", "1^", "2^", "", "", "", "", "", "", "5^"},
        {"2", "*", "3^ 2i^", "2iv", "", "", "", "", "", "", ""},
        {"3", "*", "2i^", "3j^", "", "", "", "", "", "", ""},
        {"3", "*", "3j^", "2i^", "", "", "", "", "", "", "1^ 1i^"},
        {"1", "/", "6^", "2v", "", "", "", "", "", "", ""},
        {"2", "/", "4^ 2i^", "1^ 1i^", "", "", "", "", "", "", ""},
        {"2", "/", "1^", "0^", "", "", "", "", "", "", ""},
        {"1", "Root", "", "", "16^", "4", "", "", "", "", ""},
        {"2", "rt", "", "", "3^ 4i^", "2", "", "", "", "", ""},
        {"3", "Root", "", "", "4^ 9j^", "2", "", "", "", "", ""},
        {"3", "Root", "", "", "8^", "3", "", "", "", "", ""},
        {"1", "Root", "", "", "4v", "2", "", "", "", "", ""},
        {"1", "Dot", "2^", "3v", "", "", "", "", "", "", ""},
        {"3", "CROSS", "1^ 2i^", "3j^", "", "", "", "", "", "", ""},
        {"2", "Rotation", "", "", "", "", "", "1^", "90^", "", ""},
        {"3", "r", "", "", "", "", "1i^", "1^ 1j^", "45v", "", ""},
        {"2", "Rotication", "", "", "", "", "", "2i^", "90^", "", ""},
        {"2", "Rc", "", "", "", "", "1^ 1i^", "2^", "180^", "", ""},
        {"2", "M+", "", "", "", "", "", "", "", "3^", "1i^"},
        {"3", "flipM", "", "", "", "", "", "", "", "", "2j^ 1^"},
        {"1", "Mc", "", "", "", "", "", "", "", "", "7^"},
        {"2", "+", "3I^", "2V", "", "", "", "", "", "", ""},
        // Refusals, one or several per request.
        {"4", "+", "1^", "2^", "", "", "", "", "", "", ""},
        {"5", "xyz", "", "", "", "", "", "", "", "", "3^"},
        {"2", "mr", "", "", "", "", "", "", "", "", ""},
        {"2", "", "", "", "", "", "", "", "", "", ""},
        {"2", "Cross", "1^", "1i^", "", "", "", "", "", "", ""},
        {"1", "Rotation", "", "", "", "", "", "1^", "90^", "", ""},
        {"2", "M+", "", "", "", "", "", "", "", "2^, 2v", ""},
        {"2", "+", "", "", "1^", "2", "1^", "", "", "", ""},
        {"2", "*", "3x^", "2q", "", "", "", "", "", "", ""},
        {"2", "Root", "1^", "", "", "", "", "", "", "", ""},
        {"2", "Root", "", "", "4^", "", "", "", "", "", ""},
        {"2", "Root", "", "", "4^", "011", "", "", "", "", ""},
        {"2", "Rotation", "", "", "", "", "1k^", "", "90", "", ""},
        {"2", "Rotation", "", "", "", "", "", "1^", "45.5^", "", ""},
        {"3", "Rotation", "", "", "", "", "0^", "1^", "90^", "", ""},
        {"2", "FlipM", "", "", "", "", "", "", "", "3ij^", "."},
    };
    for (const auto& lines : requests)
        EXPECT_EQ(printed_by_api(lines), run_batch(lines)) << describe(lines);
}

TEST(WebApi, AnswersAsTheBatchEditionForRandomRequests) {
    const unsigned seed = std::random_device{}();
    RandomRequests requests(seed);
    for (int i = 0; i < 300; ++i) {
        const std::vector<std::string> lines = requests.next();
        ASSERT_EQ(printed_by_api(lines), run_batch(lines))
            << "seed " << seed << ", request " << i << ": " << describe(lines);
    }
}

TEST(WebApi, AnswerCarriesResultMemoryAndVectors) {
    const Reply reply = calculate(
        R"({"dimension":"2","operation":"+","operator":"1^","operand":"2iv","memory":"5^"})",
        engine, in_a_minute());
    ASSERT_EQ(reply.status, 200);
    const json answer = json::parse(reply.body);
    EXPECT_EQ(answer["answer"], "Result:  1^ + 2iv Memory: 5^");
    EXPECT_EQ(answer["result"], "1^ + 2iv");
    EXPECT_EQ(answer["memory"], "5^");
    EXPECT_EQ(answer["refused"], false);
    EXPECT_EQ(answer["messages"], json::array());
    EXPECT_EQ(answer["refusals"], json::array());
    EXPECT_EQ(answer["vectors"]["operator"], json({1.0, 0.0}));
    EXPECT_EQ(answer["vectors"]["operand"], json({0.0, -2.0}));
    EXPECT_EQ(answer["vectors"]["result"], json({1.0, -2.0}));
}

// The OpenAPI document describes the answer from the list of its keys: an answer carries
// exactly those keys, in that order (the counter only where the Operator is one).
TEST(WebApi, AnAnswerHasTheListedKeysInOrder) {
    for (const char* body :
         {R"({"dimension":"2","operation":"*","operator":"3","operand":"2iv"})",
          R"({"dimension":"2","operation":"+","operator":"1x^"})"}) {
        const Reply reply = calculate(body, engine, in_a_minute());
        ASSERT_EQ(reply.status, 200);
        const Json answer = Json::parse(reply.body);
        std::vector<std::string> keys, listed;
        for (const auto& [key, value] : answer.items())
            keys.push_back(key);
        for (const AnswerKey& key : answer_keys) {
            if (key.always || answer.contains(key.name))
                listed.emplace_back(key.name);
        }
        EXPECT_EQ(keys, listed) << body;
    }
}

// What the evaluate route and Python refuse with no_root and no_quotient is answered here,
// as the batch edition answers it, with the same code beside the lines.
TEST(WebApi, AnAnswerNotFoundCarriesItsCode) {
    const struct {
        const char* body;
        const char* code;
    } cases[] = {
        {R"({"dimension":"3","operation":"Root","expression":"2.123456^","power":"3"})", "no_root"},
        {R"({"dimension":"1","operation":"/","operator":"0v","operand":"6^"})", "no_quotient"},
        {R"({"dimension":"3","operation":"Root","expression":"8^","power":"3"})", nullptr},
    };
    for (const auto& c : cases) {
        const Reply reply = calculate(c.body, engine, in_a_minute());
        ASSERT_EQ(reply.status, 200);
        const json answer = json::parse(reply.body);
        EXPECT_EQ(answer["refused"], false) << c.body;
        if (c.code)
            EXPECT_EQ(answer.value("not_found", ""), c.code) << c.body;
        else
            EXPECT_FALSE(answer.contains("not_found")) << c.body;
    }
}

// The web edition serves R4 as tolmark-r4 computes it; the batch edition stays R1 to R3.
TEST(WebApi, R4RequestsAreAnsweredAsTolmarkR4Answers) {
    const struct {
        std::vector<std::string> fields;  // dimension, operation, then the operation's own
        std::vector<std::string> typed;   // the same inputs at tolmark-r4's prompts
    } cases[] = {
        {{"4", "*", "2^ 1i^", "3k^ 1jv"}, {"*", "2^ 1i^", "3k^ 1jv"}},
        {{"4", "*", "2", "3k^ 1jv"}, {"*", "2", "3k^ 1jv"}},
        {{"4", "+", "1^ 2kv", "3k^ 1i^"}, {"+", "1^ 2kv", "3k^ 1i^"}},
        {{"4", "/", "1j^ 1k^", "2^ 3kv"}, {"/", "1j^ 1k^", "2^ 3kv"}},
        {{"4", "Dot", "2kv 3^", "0.5k^ 1v"}, {"Dot", "2kv 3^", "0.5k^ 1v"}},
        {{"4", "Cross", "2^ 3i^ 4j^ 5k^", "1k^"}, {"Cross", "2^ 3i^ 4j^ 5k^", "1k^"}},
        {{"4", "Root", "", "", "16^", "4"}, {"Root", "16^", "4"}},
        {{"4", "Root", "", "", "9kv", "2"}, {"Root", "9kv", "2"}},
        {{"4", "Rotation", "", "", "", "", "1k^", "1^ 1j^", "90^"},
         {"Rotation", "1k^", "1^ 1j^", "90^"}},
        {{"4", "Rotication", "", "", "", "", "1k^ 1i^", "2^ 1j^", "45v"},
         {"Rotication", "1k^ 1i^", "2^ 1j^", "45v"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines = c.fields;
        lines.resize(field_count);
        RequestFields fields;
        for (int i = 0; i < field_count; ++i)
            fields.texts[i] = lines[i];
        const FieldsAnswer answer = answer_request(fields, Deadline::max(), Edition::web);
        ASSERT_FALSE(answer.refused) << body_of(lines);

        std::vector<std::string> typed = {"4"};
        typed.insert(typed.end(), c.typed.begin(), c.typed.end());
        typed.push_back("X");
        const std::string printed = run_program(TOLMARK_R4, typed);
        // Each result tolmark-r4 shows, in order (a root's each on its own line), or the dot
        // product.
        std::string shown;
        for (size_t at = printed.find("Result: "); at != std::string::npos;
             at = printed.find("Result: ", at + 1)) {
            const size_t end = printed.find(" \n", at);
            shown += (shown.empty() ? "" : ", ") + printed.substr(at + 8, end - at - 8);
        }
        if (const size_t dot = printed.find("Dot Product: "); dot != std::string::npos)
            shown = printed.substr(dot + 13, printed.find('\n', dot) - dot - 13);
        EXPECT_EQ(answer.result, shown) << body_of(lines);
        EXPECT_EQ(answer_request(fields).refusals.front().code, RefusalCode::invalid_dimension);
    }
}

TEST(WebApi, RootsAreGivenAsVectors) {
    FieldsAnswer answer;
    answer.result = "2^, 2v";
    answer.vectors["expression"] = {4.0};
    answer.roots = {{2.0}, {-2.0}};
    const json shown = json::parse(answer_json(answer));
    EXPECT_EQ(shown["vectors"]["roots"], json({{2.0}, {-2.0}}));
    EXPECT_EQ(shown["vectors"]["expression"], json({4.0}));
    answer.roots.clear();
    EXPECT_FALSE(json::parse(answer_json(answer))["vectors"].contains("roots"));
}

TEST(WebApi, LinesAnOperationShowsAreItsMessages) {
    // Rotication in R2 shows a trace line before its answer.
    const Reply reply =
        calculate(R"({"dimension":"2","operation":"Rotication","value":"2i^","degrees":"90^"})",
                  engine, in_a_minute());
    const json answer = json::parse(reply.body);
    EXPECT_FALSE(answer["refused"].get<bool>());
    EXPECT_FALSE(answer["lines"].empty()) << reply.body;
    EXPECT_EQ(answer["messages"], answer["lines"]);
}

TEST(WebApi, EachRefusalNamesItsField) {
    struct Case {
        const char* body;
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {R"({"dimension":"7","operation":"nope"})", {"dimension", "operation"}},
        {R"({"dimension":"2","operation":"Cross","operator":"1^","operand":"1^"})", {"operation"}},
        {R"({"dimension":"2","operation":"M+","result":"1^, 2^"})", {"result"}},
        {R"({"dimension":"2","operation":"*","operand":"2x"})", {"operator", "operand"}},
        {R"({"dimension":"2","operation":"Root","operand":"1^"})", {"operand", "expression"}},
        {R"({"dimension":"2","operation":"Root","expression":"4^","power":"1"})", {"power"}},
        {R"({"dimension":"2","operation":"+","operator":"1^","operand":"1^","power":"2"})",
         {"power"}},
        {R"({"dimension":"2","operation":"+","operator":"1^","operand":"1^","degrees":"9^"})",
         {"degrees"}},
        {R"({"dimension":"3","operation":"Rotation","axis":"0^","value":"?","degrees":"x"})",
         {"axis", "value", "degrees"}},
        {R"({"dimension":"2","operation":"Mc","result":"3ij^"})", {"result"}},
        {R"({"dimension":"2","operation":"Mc","result":"1^","memory":"1^ 2ij^"})", {"memory"}},
    };
    for (const Case& c : cases) {
        const Reply reply = calculate(c.body, engine, in_a_minute());
        ASSERT_EQ(reply.status, 200) << c.body;
        const json answer = json::parse(reply.body);
        EXPECT_TRUE(answer["refused"].get<bool>()) << c.body;
        EXPECT_EQ(answer["messages"].size(), answer["refusals"].size());
        std::vector<std::string> fields;
        for (const auto& refusal : answer["refusals"])
            fields.push_back(refusal["field"].is_null() ? "?"
                                                        : refusal["field"].get<std::string>());
        EXPECT_EQ(fields, c.fields) << c.body << "\n" << reply.body;
    }
}

TEST(WebApi, RefusesBodiesThatAreNotRequests) {
    const std::string many_terms = [] {
        std::string text;
        for (size_t i = 0; i <= max_terms_per_field; ++i)
            text += "1^ ";
        return text;
    }();
    struct Case {
        std::string body;
        int status;
        std::string error;  // a part of the message
    };
    const Case cases[] = {
        {"", 400, "malformed JSON"},
        {"{\"dimension\":", 400, "malformed JSON"},
        {"{\"dimension\":\"2\"} trailing", 400, "malformed JSON"},
        {"{\"operand\":\"\xff\"}", 400, "malformed JSON"},
        {"1e400", 400, "malformed JSON"},
        {"{\"operand\":-1e400}", 400, "malformed JSON"},
        {"[\"2\",\"+\"]", 400, "JSON object"},
        {"\"2\"", 400, "JSON object"},
        {"{\"operand\":2}", 400, "field \"operand\" must be a string"},
        {"{\"memory\":null}", 400, "field \"memory\" must be a string"},
        {"{\"axis\":[\"1^\"]}", 400, "field \"axis\" must be a string"},
        {"{\"colour\":\"red\"}", 400, "unknown field \"colour\""},
        {"{\"Operand\":\"1^\"}", 400, "unknown field \"Operand\""},
        {"{\"value\":\"1^\\n2^\"}", 400, "field \"value\" must be a single line"},
        {"{\"operand\":\"" + many_terms + "\"}", 400, "field \"operand\" has more than 2000 terms"},
        {std::string(max_body_bytes + 1, ' '), 413, "larger than 65536 bytes"},
    };
    for (const Case& c : cases) {
        const Reply reply = calculate(c.body, engine, in_a_minute());
        EXPECT_EQ(reply.status, c.status) << c.body.substr(0, 80);
        const json error = json::parse(reply.body);
        EXPECT_NE(error.at("error").get<std::string>().find(c.error), std::string::npos)
            << reply.body;
    }
}

TEST(WebApi, AcceptsRequestsAtTheLimits) {
    std::string terms;
    for (size_t i = 0; i < max_terms_per_field; ++i)
        terms += "1^ ";
    std::string body =
        R"({"dimension":"1","operation":"+","operator":"1^","operand":")" + terms + "\"}";
    body.resize(max_body_bytes, ' ');  // JSON allows blanks after the document
    const Reply reply = calculate(body, engine, in_a_minute());
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(json::parse(reply.body)["result"], "2001^");
    // A missing field is an empty line.
    EXPECT_EQ(calculate("{}", engine, in_a_minute()).status, 200);
}

// The term limit counts as the reading splits: "+" separates terms even without blanks, so
// 10,900 terms a field in 65 KB are too many (and would keep a worker for about a second).
TEST(WebApi, TermsJoinedByPlusSignsCountTowardsTheLimit) {
    std::string operator_terms;
    std::string operand_terms;
    for (int i = 0; i < 10'900; ++i) {
        operator_terms += i ? "+i^" : "i^";
        operand_terms += i ? "+j^" : "j^";
    }
    const std::string body = R"({"dimension":"3","operation":"*","operator":")" + operator_terms +
                             R"(","operand":")" + operand_terms + "\"}";
    ASSERT_LE(body.size(), max_body_bytes);
    const Reply reply = calculate(body, engine, in_a_minute());
    EXPECT_EQ(reply.status, 400);
    EXPECT_EQ(json::parse(reply.body)["error"], "field \"operator\" has more than 2000 terms");
    for (const char* joined : {"(1^)", "1^+", "(1^),"}) {
        std::string field;
        for (size_t i = 0; i <= max_terms_per_field; ++i)
            field += joined;
        const json request = {
            {"dimension", "1"}, {"operation", "+"}, {"operator", "1^"}, {"operand", field}};
        EXPECT_EQ(calculate(request.dump(), engine, in_a_minute()).status, 400) << joined;
    }
}

// A result too large to hold is no vector at the origin: it is flagged and left out.
TEST(WebApi, AnOutOfRangeResultIsFlaggedAndHasNoVector) {
    struct Case {
        const char* body;
        std::vector<std::string> vectors;  // the vectors given
    };
    const Case cases[] = {
        {R"({"dimension":"2","operation":"*","operator":"1e308^","operand":"10^"})",
         {"operand", "operator"}},
        {R"({"dimension":"1","operation":"/","operator":"1e-308^","operand":"1e308^"})",
         {"operand", "operator"}},
        {R"({"dimension":"1","operation":"Dot","operator":"1e308^","operand":"1e308^"})",
         {"operand", "operator"}},
        {R"({"dimension":"1","operation":"M+","result":"1e308^","memory":"1e308^"})", {"result"}},
        {R"({"dimension":"1","operation":"+","operator":"1e308^ 1e308^","operand":"1^"})",
         {"operand"}},
    };
    for (const Case& c : cases) {
        const Reply reply = calculate(c.body, engine, in_a_minute());
        ASSERT_EQ(reply.status, 200) << c.body;
        const json answer = json::parse(reply.body);
        EXPECT_FALSE(answer["refused"].get<bool>()) << c.body;
        EXPECT_TRUE(answer["out_of_range"].get<bool>()) << reply.body;
        std::vector<std::string> given;
        for (const auto& [name, vector] : answer["vectors"].items())
            given.push_back(name);
        EXPECT_EQ(given, c.vectors) << reply.body;
    }
    const Reply fine = calculate(R"({"dimension":"2","operation":"*","operator":"1e307^",)"
                                    R"("operand":"10^"})",
                                    engine, in_a_minute());
    EXPECT_FALSE(json::parse(fine.body)["out_of_range"].get<bool>()) << fine.body;
}

// A Counter scales and has no direction: it is given as a number, not as a vector.
TEST(WebApi, ACounterOperatorIsGivenAsACounter) {
    for (const char* operation : {"*", "/"}) {
        const json request = {
            {"dimension", "2"}, {"operation", operation}, {"operator", "6"}, {"operand", "3^ 2iv"}};
        const Reply reply = calculate(request.dump(), engine, in_a_minute());
        ASSERT_EQ(reply.status, 200);
        const json answer = json::parse(reply.body);
        EXPECT_EQ(answer["counter"], 6.0) << reply.body;
        EXPECT_FALSE(answer["vectors"].contains("operator")) << reply.body;
        EXPECT_EQ(answer["vectors"]["operand"], json({3.0, -2.0}));
    }
    const Reply value =
        calculate(R"({"dimension":"2","operation":"*","operator":"6^","operand":"1^"})", engine,
                  in_a_minute());
    const json answer = json::parse(value.body);
    EXPECT_FALSE(answer.contains("counter"));
    EXPECT_EQ(answer["vectors"]["operator"], json({6.0, 0.0}));
}

// The operations document lists every operation of the table with the fields its inputs
// fill, labelled as the field table labels them.
TEST(WebApi, OperationsAreServedFromTheTables) {
    const json served = json::parse(operations_json(operation_table(), field_table));
    const auto& operations = served.at("operations");
    ASSERT_EQ(operations.size(), operation_table().size());
    for (size_t i = 0; i < operations.size(); ++i) {
        const OperationInfo& info = operation_table()[i];
        const json& operation = operations[i];
        SCOPED_TRACE(std::string(info.name));
        EXPECT_EQ(operation["name"], info.name);
        EXPECT_EQ(operation["aliases"].size(), info.aliases.size());
        EXPECT_EQ(operation["help"], info.help);
        EXPECT_EQ(operation["lowest_dimension"], info.lowest_dimension(Edition::web));
        std::vector<std::string> fields;
        for (const json& field : operation["fields"]) {
            const std::string name = field["name"];
            fields.push_back(name);
            const FieldInfo* known = nullptr;
            for (const FieldInfo& row : field_table)
                known = row.name == name ? &row : known;
            ASSERT_NE(known, nullptr);
            EXPECT_EQ(field["label"], known->label);
            EXPECT_TRUE(info.takes(known->field));
        }
        EXPECT_EQ(fields.size() + 2,
                  static_cast<size_t>(
                      std::count_if(field_table.begin(), field_table.end(),
                                    [&](const FieldInfo& row) { return info.takes(row.field); })));
    }
    // What the API computes: everything but "Mr", which a request carries as its memory.
    auto find = [&](const char* name) {
        for (const json& operation : operations) {
            if (operation["name"] == name)
                return operation;
        }
        return json();
    };
    EXPECT_FALSE(find("Mr")["offered"].get<bool>());
    EXPECT_TRUE(find("M+")["offered"].get<bool>());
    EXPECT_EQ(find("Dot")["lowest_dimension"], 1);  // the batch edition's dot product
    EXPECT_EQ(find("Cross")["lowest_dimension"], 3);
    EXPECT_EQ(find("Root")["fields"], json::parse(R"([{"name":"expression","label":"Expression"},)"
                                                  R"({"name":"power","label":"Power"}])"));
    EXPECT_EQ(operations_taking(Field::power), std::vector<Operation>{Operation::root});
    EXPECT_EQ(operations_taking(Field::dimension).size(), operation_table().size());
}

TEST(WebApi, AComputationPastItsDeadlineIsNotAnswered) {
    const char* body = R"({"dimension":"2","operation":"+","operator":"1^","operand":"2^"})";
    const Computation gives_up = [](const RequestFields&, Deadline) {
        FieldsAnswer answer;
        answer.timed_out = true;
        return answer;
    };
    // An answer that comes after the deadline is not given either.
    const Computation late = [](const RequestFields& fields, Deadline deadline) {
        std::this_thread::sleep_until(deadline.at() + std::chrono::milliseconds(5));
        return answer_request(fields);
    };
    const auto soon = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
    for (const Computation* compute : {&gives_up, &late}) {
        const Reply reply = calculate(body, *compute, soon);
        EXPECT_EQ(reply.status, 503);
        EXPECT_TRUE(json::parse(reply.body).contains("error"));
    }
}

}  // namespace

namespace {

// One Refusal in the program: the API's is the engine's.
static_assert(std::is_same_v<decltype(Refusal::code), RefusalCode>);
static_assert(std::is_same_v<decltype(Refusal::field), Field>);

// A refused answer can be sent back as it came: its result is empty (the answer line keeps the
// text), its memory the memory sent, and every message a single clean line.
TEST(WebApi, ARefusedAnswerCanBeSentBack) {
    const Reply reply =
        calculate(R"({"dimension":"2","operation":"plus","memory":"3^"})", engine, in_a_minute());
    ASSERT_EQ(reply.status, 200) << reply.body;
    const json answer = json::parse(reply.body);
    EXPECT_TRUE(answer["refused"].get<bool>());
    EXPECT_EQ(answer["result"], "");
    EXPECT_EQ(answer["memory"], "3^");
    EXPECT_EQ(answer["answer"], "Result:  Invalid Operation. plus.\n  Memory: 3^");
    EXPECT_EQ(answer["messages"], json({"Invalid Operation. plus."}));
    EXPECT_EQ(answer["refusals"], json::parse(R"([{"code":"invalid_operation","field":"operation",)"
                                              R"("message":"Invalid Operation. plus."}])"));

    json back = {{"dimension", "2"}, {"operation", "M+"}};
    back["result"] = answer["result"];
    back["memory"] = answer["memory"];
    const Reply again = calculate(back.dump(), engine, in_a_minute());
    ASSERT_EQ(again.status, 200) << again.body;
    EXPECT_FALSE(json::parse(again.body)["refused"].get<bool>()) << again.body;
}

TEST(WebApi, RefusalsCarryTheirCodeAndACleanMessage) {
    const Reply reply = calculate(
        R"({"dimension":"3","operation":"Rotation","axis":"0^","value":"1e400^","degrees":"90|"})",
        engine, in_a_minute());
    ASSERT_EQ(reply.status, 200) << reply.body;
    const json expected = json::parse(R"([
        {"code":"zero_axis","field":"axis",
         "message":"Error with Axis/Point of Rotation, Cannot rotate around a 0 axis"},
        {"code":"too_large","field":"value",
         "message":"Error with Value of Rotation, Bad Opposite Value input"},
        {"code":"degree_not_a_number","field":"degrees",
         "message":"Error with Degree, You did not enter a valid degree"}])");
    EXPECT_EQ(json::parse(reply.body)["refusals"], expected) << reply.body;
}

}  // namespace
