// The calculate route writes its answers and reads its bodies without a JSON document; the
// document forms (answer_object(), which the Python module takes apart, and the JSON parser)
// stay the reference. Both sides are held to the same bytes here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "api/request_body.h"
#include "tests/web/requests.h"
#include "tolmark/api.h"
#include "tolmark/api_json.h"

using namespace tolmark;
using namespace tolmark::api;

namespace {

using namespace test_requests;

RequestFields fields_of(std::vector<std::string> lines) {
    lines.resize(field_count);
    RequestFields fields;
    for (int i = 0; i < field_count; ++i)
        fields.texts[i] = lines[i];
    return fields;
}

void expect_same_text(const FieldsAnswer& answer, const std::string& what) {
    EXPECT_EQ(answer_json(answer), dump(answer_object(answer))) << what;
}

std::string describe(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += "[" + line + "]";
    return text;
}

// Answers of every kind the engine gives: computed, refused once or several times, not found,
// with a Counter, with roots, out of range, with lines shown, and in R4.
TEST(AnswerText, IsTheDumpedAnswerObjectForATableOfRequests) {
    const std::vector<std::vector<std::string>> requests = {
        {"2", "+", "1^", "2^", "", "", "", "", "", "", "5^"},
        {"2", "*", "6", "3^ 2iv"},
        {"2", "/", "6", "3^ 2iv"},
        {"3", "*", "3j^", "2i^", "", "", "", "", "", "", "1^ 1i^"},
        {"1", "/", "0v", "6^"},
        {"2", "/", "1^", "0^"},
        {"1", "Root", "", "", "16^", "4"},
        {"3", "Root", "", "", "2.123456^", "3"},
        {"1", "Root", "", "", "4v", "2"},
        {"1", "Dot", "1e308^", "1e308^"},
        {"2", "*", "1e308^", "10^"},
        {"1", "M+", "", "", "", "", "", "", "", "1e308^", "1e308^"},
        {"3", "CROSS", "1^ 2i^", "3j^"},
        {"2", "Rotication", "", "", "", "", "", "2i^", "90^"},
        {"3", "r", "", "", "", "", "1i^", "1^ 1j^", "45v"},
        {"2", "FlipM", "", "", "", "", "", "", "", "3ij^", "."},
        {"5", "xyz", "", "", "", "", "", "", "", "", "3^"},
        {"2", "plus \"quoted\" \\ \t\x01 caf\xc3\xa9 \xff\xfe"},
        {"3", "Rotation", "", "", "", "", "0^", "1e400^", "90|"},
        {"2", "Root", "", "", "4^", "011"},
        {"0.1", "", "1^\x7f", "2q"},
        {"4", "*", "2^ 1i^", "3k^ 1jv"},
        {"4", "Root", "", "", "9kv", "2"},
        {"4", "Rotication", "", "", "", "", "1k^ 1i^", "2^ 1j^", "45v"},
        {"4", "/", "1j^ 1k^", "0^"},
    };
    for (const auto& lines : requests) {
        for (Edition edition : {Edition::batch, Edition::web})
            expect_same_text(answer_request(fields_of(lines), Deadline::max(), edition),
                             describe(lines));
    }
}

TEST(AnswerText, IsTheDumpedAnswerObjectForRandomRequests) {
    const unsigned seed = std::random_device{}();
    RandomRequests requests(seed);
    std::mt19937 random(seed);
    for (int i = 0; i < 3000; ++i) {
        std::vector<std::string> lines = requests.next();
        // A quarter in R4, which the web edition serves (its roots of a higher power search
        // long, so those stay in their own dimension).
        if (random() % 4 == 0 && (lines[1] != "Root" || lines[5] == "2"))
            lines[0] = "4";
        const FieldsAnswer answer = answer_request(fields_of(lines), Deadline::max(), Edition::web);
        ASSERT_EQ(answer_json(answer), dump(answer_object(answer)))
            << "seed " << seed << ", request " << i << ": " << describe(lines);
    }
}

// Whatever bytes a text holds and whatever a number is, the text is the library's: escapes,
// bytes that are no UTF-8, and the shortest form of each double.
TEST(AnswerText, IsTheDumpedAnswerObjectForAnyTextAndNumber) {
    const std::vector<std::string> pieces = {
        "1^", " ", "\"", "\\", "/", "\b", "\f", "\n", "\r", "\t", std::string(1, '\0'), "\x01",
        "\x1f", "\x7f", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "\x80", "\xbf", "\xc0\xaf",
        "\xc3", "\xe2\x82", "\xe0\x80\x80", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xf5", "\xff",
        "\xef\xbf\xbd", "Memory:"};
    const std::vector<double> numbers = {
        0.0, -0.0, 1.0, -2.0, 0.1, 1.0 / 3, 2.5e-5, 1e-4, 1e-5, 123456789012345.0, 1e15, 1e16,
        1.5e16, 1e21, 1e100, -1e-100, 5e-324, std::numeric_limits<double>::min(),
        std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(),
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(), 9007199254740993.0, 0.30000000000000004};
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    const auto pick = [&](std::size_t count) { return static_cast<std::size_t>(random() % count); };
    const auto text = [&] {
        std::string made;
        for (std::size_t n = pick(6); n > 0; --n)
            made += pieces[pick(pieces.size())];
        return made;
    };
    const auto number = [&] {
        if (pick(2) == 0)
            return numbers[pick(numbers.size())];
        // Any bit pattern: subnormals, halves, long mantissas.
        const std::uint64_t bits = (std::uint64_t{random()} << 32) | random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    };
    const auto components = [&] {
        std::vector<double> values(pick(5));
        for (double& value : values)
            value = number();
        return values;
    };
    for (int i = 0; i < 2000; ++i) {
        FieldsAnswer answer;
        answer.result = text();
        answer.memory = text();
        answer.refused = pick(2) == 0;
        answer.out_of_range = pick(4) == 0;
        for (std::size_t n = pick(3); n > 0; --n)
            answer.shown_lines.push_back(text());
        for (std::size_t n = pick(3); n > 0; --n)
            answer.refusals.push_back(Refusal{all_refusal_codes[pick(all_refusal_codes.size())],
                                              field_table[pick(field_count)].field, text()});
        if (pick(3) == 0)
            answer.counter = number();
        // "roots" among the names too: the roots take its place.
        for (const char* name : {"operator", "operand", "result", "roots", "value"}) {
            if (pick(2) == 0)
                answer.vectors[name] = components();
        }
        for (std::size_t n = pick(3); n > 0; --n)
            answer.roots.push_back(components());
        if (pick(3) == 0)
            answer.not_found = all_refusal_codes[pick(all_refusal_codes.size())];
        ASSERT_EQ(answer_json(answer), dump(answer_object(answer))) << "seed " << seed << ", " << i;
    }
}

void expect_same_reading(const ParsedBody& read, const ParsedBody& expected,
                         const std::string& body) {
    EXPECT_EQ(read.error, expected.error) << body;
    ASSERT_EQ(read.fields.has_value(), expected.fields.has_value()) << body;
    if (read.fields) {
        EXPECT_EQ(read.fields->texts, expected.fields->texts) << body;
    }
}

// The bodies the plain reader takes: the ordinary ones, refused or not, read as the JSON
// parser reads them. Everything else is left to the parser.
TEST(PlainBody, ReadsOrdinaryBodiesAsTheJsonParserDoes) {
    std::string many_terms;
    for (int i = 0; i <= 2000; ++i)
        many_terms += "1^ ";
    const std::vector<std::string> taken = {
        R"({"dimension":"2","operation":"+","operator":"1^ 3i^","operand":"2iv","memory":"5^"})",
        R"({"dimension":"3","operation":"Rotation","axis":"1i^","value":"1^ 1j^","degrees":"45v"})",
        " \t\r\n{ \"dimension\" : \"1\" ,\n\"operation\":\"Root\",\"expression\":\"16^\","
        "\"power\":\"4\" }\n ",
        "{}",
        "{ }",
        R"({"operation":""})",
        R"({"dimension":"2","operation":"*","operand":")" + many_terms + "\"}",
        R"({"result":"1^","memory":"~!@#$%^&*()_+`-={}[]|:;'<>?,./"})",
    };
    for (const std::string& body : taken) {
        const std::optional<ParsedBody> plain = parse_plain_body(body);
        ASSERT_TRUE(plain.has_value()) << body;
        expect_same_reading(*plain, parse_document_body(body), body);
    }
    const std::vector<std::string> left = {
        "",
        " ",
        "[]",
        "\"2\"",
        "{",
        "{\"dimension\":\"2\"",
        "{\"dimension\":\"2\",}",
        "{,\"dimension\":\"2\"}",
        "{\"dimension\":\"2\"} trailing",
        "{\"dimension\":\"2\"}{}",
        "{\"dimension\":2}",
        "{\"dimension\":null}",
        "{\"dimension\":\"2\",\"dimension\":\"3\"}",
        "{\"operand\":\"" + many_terms + "\",\"operand\":\"1^\"}",
        "{\"colour\":\"red\"}",
        "{\"Operand\":\"1^\"}",
        "{\"value\":\"1^\\n2^\"}",
        "{\"value\":\"1^\n2^\"}",
        "{\"operand\":\"\\u0031^\"}",
        "{\"operand\":\"caf\xc3\xa9\"}",
        "{\"operand\":\"\xff\"}",
        "{\"operand\":\"1^\x7f\"}",
        "{\"operand\":\"1^\"\x0b}",
        "\xef\xbb\xbf{\"operand\":\"1^\"}",
        "{\"operand\":\"1^\"",
        "{\"operand\" \"1^\"}",
        "{\"operand\":\"1^}",
    };
    for (const std::string& body : left)
        EXPECT_FALSE(parse_plain_body(body).has_value()) << body;
    // A NUL after the object (a string literal would end at it).
    EXPECT_FALSE(parse_plain_body(std::string("{\"dimension\":\"2\"}\0", 18)).has_value());
}

// Bodies cut, doubled and garbled at random: whatever the plain reader takes, it reads as the
// parser does, and the route's reading is the parser's for every one.
TEST(PlainBody, ReadsEveryRandomBodyItTakesAsTheJsonParserDoes) {
    const std::vector<std::string> bodies = {
        R"({"dimension":"2","operation":"+","operator":"1^ 3i^","operand":"2iv","memory":"5^"})",
        R"({"dimension":"3","operation":"Rotation","axis":"1i^","value":"1^ 1j^","degrees":"45v"})",
        R"({ "dimension" : "1", "operation" : "Root", "expression" : "16^", "power" : "4" })",
    };
    const std::string garbage[] = {"{", "}", "\"", ":", ",", " ", "\n", "\\", "\\n", "\x01",
                                   "\xc3\xa9", "\xff", "1", "e", "-", "x", "\"operand\"",
                                   "\"memory\":\"1^\"", "\"colour\":\"\"", "null", "[", "]"};
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    const auto pick = [&](std::size_t count) { return static_cast<std::size_t>(random() % count); };
    int taken = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string body = bodies[pick(bodies.size())];
        for (std::size_t n = 1 + pick(3); n > 0; --n) {
            const std::size_t at = pick(body.size() + 1);
            switch (pick(3)) {
                case 0:
                    body.insert(at, garbage[pick(std::size(garbage))]);
                    break;
                case 1:
                    body.erase(at, 1 + pick(4));
                    break;
                default:
                    body.replace(at, 1, garbage[pick(std::size(garbage))]);
                    break;
            }
        }
        const ParsedBody expected = parse_document_body(body);
        if (const std::optional<ParsedBody> plain = parse_plain_body(body)) {
            ++taken;
            expect_same_reading(*plain, expected, "seed " + std::to_string(seed) + ": " + body);
        }
        expect_same_reading(parse_calculate_body(body), expected, body);
        if (HasFailure())
            FAIL() << "seed " << seed << ", body " << i;
    }
    EXPECT_GT(taken, 0);  // some garbling leaves a plain body
}

}  // namespace
