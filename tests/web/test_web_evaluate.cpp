/*
 * Exercises api::evaluate in process, without a server: a JSON request body and a deadline go in,
 * an HTTP status and a JSON text come out. A helper serialises the request, checks the status and
 * hands back the parsed answer, while the tests of malformed bodies and of the deadline call
 * evaluate directly with raw text. An expression that cannot be computed still gets status 200
 * with a list of refusals, whereas a body of the wrong shape gets 400 or 413. Where two requests
 * belong together, the second carries the ans and variables of the first answer in its own body.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>

#include "tolmark/api.h"
#include "tolmark/value.h"

using namespace tolmark;
using namespace tolmark::api;

namespace {

using nlohmann::json;

// Fixed once, when the program's static objects are initialised; an hour is long enough that a
// test not concerned with time does not run into it.
const Deadline far_away = std::chrono::steady_clock::now() + std::chrono::hours(1);

// A wrong status is recorded with the reply's text and the test goes on, since an ASSERT cannot be
// used in a function that returns a value. A reply that is not JSON makes json::parse throw, which
// fails the calling test.
json answer_of(const json& body, int status = 200) {
    const Reply reply = api::evaluate(body.dump(), far_away);
    EXPECT_EQ(reply.status, status) << reply.body;
    return json::parse(reply.body);
}

TEST(WebEvaluate, ResultsVectorsAnsAndVariables) {
    const json answer =
        answer_of({{"expression", "x = 2^ 3i^; x + 1^; root(4^, 2)"}, {"dimension", "3"}});
    // Three statements give two results, because the assignment adds none: x + 1^ is 2 + 1 = 3
    // beside 3i^, and the square root of 4 is 2.
    EXPECT_EQ(answer["results"], json({"3^ + 3i^", "2^"}));
    // One vector per result, with as many components as the dimension: 3^ fills the first, 3i^ the
    // second, and the third stays 0.
    EXPECT_EQ(answer["vectors"][0], json({3.0, 3.0, 0.0}));
    EXPECT_EQ(answer["vectors"][1], json({2.0, 0.0, 0.0}));
    EXPECT_EQ(answer["variables"], json({{"x", {2.0, 3.0, 0.0}}}));
    EXPECT_EQ(answer["refused"], false);
    EXPECT_EQ(answer["refusals"], json::array());
}

TEST(WebEvaluate, AnsAndVariablesComeBackInFullPrecision) {
    // What one answer gives back, the next request takes as it is.
    const json first = answer_of({{"expression", "y = 1^ / 3"}, {"dimension", 1}});
    const json second = answer_of({{"expression", "y * 3; ans"},
                                   {"dimension", 1},
                                   {"ans", first["variables"]["y"]},
                                   {"variables", first["variables"]}});
    // The doubles are compared exactly, so a value shortened on its way out and back, say to
    // 0.33333333, would fail here.
    EXPECT_EQ(second["variables"]["y"][0].get<double>(), 1.0 / 3);
    EXPECT_EQ(second["results"].size(), 2u);
    // The ans handed back is the vector of the last result, here index 1 of two.
    EXPECT_EQ(second["ans"], second["vectors"][1]);
}

TEST(WebEvaluate, ExactLinesSentBackKeepTheTerms) {
    // 3i^ 8iv and 5iv have the same components, but times 5i^ they give 55i^ and 25i^ in R3.
    const json first = answer_of({{"expression", "x = 3i^ 8iv; x; y = 1^ / 3"}, {"dimension", 3}});
    // The opposed terms are summed in the components: 3 - 8 = -5 on the second axis.
    EXPECT_EQ(first["variables"]["x"], json({0.0, -5.0, 0.0}));
    EXPECT_EQ(first["variables_exact"], json({{"x", "3i^ 8iv"}, {"y", "0.3333333333333333^"}}));
    EXPECT_EQ(first["ans_exact"], "3i^ 8iv");
    const json second = answer_of({{"expression", "ans * 5i^; x * 5i^; y * 3"},
                                   {"dimension", 3},
                                   {"ans", first["ans_exact"]},
                                   {"variables", first["variables_exact"]}});
    // Kept apart, the terms give (3 + 8) * 5 = 55, while their sum has size 5 and gives 5 * 5 =
    // 25. The third result shows that y, sent back as text with sixteen digits, still makes 1 when
    // multiplied by 3.
    EXPECT_EQ(second["results"], json({"55i^", "55i^", "1^"}));
    // The second request assigns nothing, so the variables come back as they were sent.
    EXPECT_EQ(second["variables_exact"], first["variables_exact"]);
    // The summed vectors, sent back, lose the terms.
    const json summed = answer_of(
        {{"expression", "x * 5i^"}, {"dimension", 3}, {"variables", first["variables"]}});
    EXPECT_EQ(summed["results"], json({"25i^"}));
    // No previous result, and a dimension refused: null and nothing.
    const json none = answer_of({{"expression", "z = 2^"}, {"dimension", 1}});
    EXPECT_EQ(none["ans_exact"], nullptr);
    const json refused = answer_of({{"expression", "1^"}, {"dimension", 9}});
    EXPECT_EQ(refused["ans_exact"], nullptr);
    EXPECT_EQ(refused["variables_exact"], json::object());
}

TEST(WebEvaluate, DigitsValueLinesAndRootsAsSent) {
    // A variable sent as a value line keeps its terms: 3i^ 8iv times 5i^ is 55i^ in R3.
    const json answer = answer_of({{"expression", "x * 5i^; 1^ / 3; roots(8^, 3)"},
                                   {"dimension", 3},
                                   {"digits", 8},
                                   {"variables", {{"x", "3i^ 8iv"}}}});
    // With digits at 8, one third is written with eight 3s instead of the sixteen seen when digits
    // is not sent.
    EXPECT_EQ(answer["results"], json({"55i^", "0.33333333^", "2^"}));
    // roots() gives an array of vectors even for one root.
    EXPECT_EQ(answer["vectors"][2], json::array({json({2.0, 0.0, 0.0})}));
    // 0 and 16 are out of range, the string "8" is not a number and 2.5 is not whole. A dimension
    // may come as a string, digits may not.
    for (const json& digits : {json(0), json(16), json("8"), json(2.5)})
        answer_of({{"expression", "1^"}, {"dimension", 1}, {"digits", digits}}, 400);
    // A variable that cannot be read as a value fails the whole request with 400; it is not listed
    // among the refusals of a 200 answer.
    answer_of({{"expression", "x"}, {"dimension", 1}, {"variables", {{"x", "1q^"}}}}, 400);
    // A carriage return ends a line only before a line feed.
    const json stray = answer_of({{"expression", "1^\r2^"}, {"dimension", 1}});
    EXPECT_EQ(stray["refusals"][0]["code"], "unexpected_character");
    EXPECT_EQ(answer_of({{"expression", "1^\r\n2^"}, {"dimension", 1}})["results"],
              json({"1^", "2^"}));
}

TEST(WebEvaluate, RefusalsCarryCodesLinesAndColumns) {
    const json answer = answer_of({{"expression", "1^ / 0^\nfoo + 1^\n2^"}, {"dimension", "2"}});
    EXPECT_EQ(answer["refused"], true);
    EXPECT_EQ(answer["results"], json({"2^"}));
    ASSERT_EQ(answer["refusals"].size(), 2u);
    // Columns count from 1: in "1^ / 0^" the slash is the fourth character. The whole object is
    // compared, so an additional key would fail as well.
    EXPECT_EQ(answer["refusals"][0], json({{"code", "divide_by_zero"},
                                           {"message", "Cannot divide by 0"},
                                           {"line", 1},
                                           {"column", 4},
                                           {"field", "operator"}}));
    EXPECT_EQ(answer["refusals"][1]["code"], "unknown_name");
    EXPECT_EQ(answer["refusals"][1]["line"], 2);
    EXPECT_EQ(answer["refusals"][1]["column"], 1);
    EXPECT_FALSE(answer["refusals"][1].contains("field"));
}

TEST(WebEvaluate, ADimensionTheWebDoesNotServeIsRefusedAsCalculateDoes) {
    // The number and the string form of 5 are refused alike. The status stays 200, unlike for a
    // body with no dimension, which gets 400.
    for (const json& dimension : {json("5"), json(5), json("0"), json("R2")}) {
        const json answer = answer_of({{"expression", "1^"}, {"dimension", dimension}});
        EXPECT_EQ(answer["refused"], true) << dimension;
        EXPECT_EQ(answer["refusals"][0]["code"], "invalid_dimension") << dimension;
        EXPECT_EQ(answer["refusals"][0]["field"], "dimension") << dimension;
    }
}

TEST(WebEvaluate, R4IsServed) {
    const json answer =
        answer_of({{"expression", "x = 2^ 1i^; x * 3k^; dot(x, x)"}, {"dimension", 4}});
    EXPECT_EQ(answer["refused"], false);
    // The product is worked out by the library itself, so this checks that evaluate agrees with
    // Value. The dot product is 2 * 2 + 1 * 1 = 5.
    EXPECT_EQ(answer["results"], json({(Value("2^ 1i^", 4) * Value("3k^", 4)).text(), "5^"}));
    EXPECT_EQ(answer["vectors"][0].size(), 4u);
}

TEST(WebEvaluate, BodiesThatAreRefused) {
    struct Case {
        std::string body;
        int status;
        std::string reason;
    };
    // Well-formed JSON with 70,000 blanks in its expression, so that its size is what gets it
    // refused.
    const std::string oversized =
        R"({"dimension":"1","expression":")" + std::string(70'000, ' ') + R"("})";
    // The reason is searched for as a part of the reply, so the wording around it may change. In
    // the row with 1e400 the number is valid JSON but larger than a double can hold.
    for (const Case& c : std::initializer_list<Case>{
             {"{", 400, "malformed JSON"},
             {"[]", 400, "JSON object"},
             {R"({"dimension":"1"})", 400, "expression"},
             {R"({"expression":"1^"})", 400, "dimension"},
             {R"({"expression":"1^","dimension":"1","shape":1})", 400, "unknown field"},
             {R"({"expression":"ans","dimension":"2","ans":[1]})", 400, "ans"},
             {R"({"expression":"x","dimension":"1","variables":{"x":["1"]}})", 400, "x"},
             {R"({"expression":"x","dimension":"1","variables":[]})", 400, "variables"},
             {R"({"expression":"x","dimension":"1","ans":[1e400]})", 400, "out of range"},
             {oversized, 413, "larger than"},
         }) {
        const Reply reply = api::evaluate(c.body, far_away);
        EXPECT_EQ(reply.status, c.status) << c.body.substr(0, 80);
        EXPECT_NE(reply.body.find(c.reason), std::string::npos) << reply.body;
    }
}

TEST(WebEvaluate, PastTheDeadlineIsUnavailable) {
    // The deadline is the moment just before the call, so it has been reached by the time evaluate
    // looks at the clock, and even a tiny sum is refused.
    const Reply reply = api::evaluate(R"({"expression":"1^ + 1^","dimension":"1"})",
                                                std::chrono::steady_clock::now());
    EXPECT_EQ(reply.status, 503);
}

}  // namespace
