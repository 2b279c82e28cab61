/*
 * Checks the rules that decide whether a request is allowed before anything is calculated: axis,
 * dimension, default axis and the dimension line. Most rules take an Edition, so the tables put
 * the console and batch outcomes side by side, with nullopt meaning accepted. The last test goes
 * through answer_request instead, to see that the precise reason for a bad value survives into the
 * answer with its field.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/request_rules.h"
#include "tests/string_session.h"
#include "tolmark/check_input.h"
#include "tolmark/api.h"

using namespace tolmark;
using namespace tolmark::api;

namespace {

std::vector<Term> terms_of(const std::string& line, int dim) {
    // The line is checked as a Rotation axis even for Rotication cases; the operation under test
    // matters only later, in axis_refusal. A refusal is not looked at here, so pass lines that the
    // check accepts.
    const CheckedLine checked = check_input(line, {Operation::rotation, dim, false, Field::axis});
    return read_terms(checked.texts).terms;
}

std::optional<RefusalCode> code_of(const std::optional<Refusal>& refusal) {
    // Drops the field and detail, so a rule's outcome compares directly with the expected code in
    // a table row.
    return refusal ? std::optional(refusal->code) : std::nullopt;
}

// Where the editions differ, the one rule takes the edition.
TEST(RequestRules, AxisRefusalsByEdition) {
    struct Case {
        int dim;
        Operation op;
        const char* axis;
        std::optional<RefusalCode> console;
        std::optional<RefusalCode> batch;
    };
    using enum RefusalCode;
    // Terms are added up before the test for zero: 1^ 1v and 2j^ 2jv count as zero axes just as 0^
    // does. In R2 a zero axis is the origin, which Rotation accepts in both editions and
    // Rotication only in batch; from R3 on it gives no direction and both refuse it.
    const Case cases[] = {
        {2, Operation::rotation, "0^", std::nullopt, std::nullopt},
        {2, Operation::rotication, "0^", rotication_about_origin, std::nullopt},
        {2, Operation::rotication, "1^ 1v", rotication_about_origin, std::nullopt},
        {2, Operation::rotication, "1i^", std::nullopt, std::nullopt},
        {3, Operation::rotation, "0^", zero_axis, zero_axis},
        {3, Operation::rotication, "2j^ 2jv", zero_axis, zero_axis},
        {3, Operation::rotation, "j^", std::nullopt, std::nullopt},
        {4, Operation::rotation, "0k^", zero_axis, zero_axis},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("R") + std::to_string(c.dim) + " " + c.axis);
        const std::vector<Term> axis = terms_of(c.axis, c.dim);
        EXPECT_EQ(code_of(axis_refusal(axis, c.op, c.dim, Edition::console)), c.console);
        EXPECT_EQ(code_of(axis_refusal(axis, c.op, c.dim, Edition::batch)), c.batch);
    }
    // The batch edition answers Rotication about the origin of R2.
    EXPECT_EQ(run_batch_session("2\nRc\n\n\n\n\n\n1^\n90^\n\n\n"),
              "Rotication result_mags [0, 0.0, 0, 0] 0.0 0.0\nResult:  0 Memory: \n");
}

TEST(RequestRules, DimensionRefusalsByEdition) {
    struct Case {
        Operation op;
        int dim;
        std::optional<RefusalCode> console;
        std::optional<RefusalCode> batch;
    };
    using enum RefusalCode;
    const Case cases[] = {
        {Operation::dot, 1, dot_or_rotation_needs_r2, std::nullopt},
        {Operation::rotation, 1, dot_or_rotation_needs_r2, rotation_needs_r2},
        {Operation::rotication, 1, rotication_needs_r2, rotation_needs_r2},
        {Operation::cross, 2, cross_needs_r3_or_r4, cross_needs_r3},
        {Operation::cross, 3, std::nullopt, std::nullopt},
        {Operation::rotation, 2, std::nullopt, std::nullopt},
        {Operation::multiply, 1, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // The last digit of the trace is the dimension, the rest the operation's number.
        SCOPED_TRACE(static_cast<int>(c.op) * 10 + c.dim);
        EXPECT_EQ(code_of(dimension_refusal(c.op, c.dim, Edition::console)), c.console);
        EXPECT_EQ(code_of(dimension_refusal(c.op, c.dim, Edition::batch)), c.batch);
    }
}

TEST(RequestRules, DefaultAxisAndDimensionLines) {
    EXPECT_EQ(default_axis(2, Edition::console), "0");
    EXPECT_EQ(default_axis(2, Edition::batch), "0^");
    EXPECT_EQ(default_axis(3, Edition::batch), "j^");
    EXPECT_EQ(default_axis(4, Edition::console), "");
    EXPECT_EQ(read_dimension("3", batch_top_dimension), 3);
    // The top is inclusive and set by the caller: the same 4 is refused under the batch top and
    // read when the top is 4.
    EXPECT_EQ(read_dimension("4", batch_top_dimension), std::nullopt);
    EXPECT_EQ(read_dimension("4", 4), 4);
    // The line must be a single digit from 1 up to the top, with nothing around it; even a
    // carriage return left by a foreign line ending is refused.
    for (const char* line : {"", "0", "12", " 1", "1\r"})
        EXPECT_EQ(read_dimension(line, 4), std::nullopt) << line;
}

// The checks know why a term is refused, though the editions print the same words for several
// reasons.
TEST(RequestRules, ValueRefusalsNameTheirReason) {
    struct Case {
        const char* line;
        RefusalCode code;
    };
    using enum RefusalCode;
    const Case cases[] = {
        {"1e400^", too_large},
        {"1,5^", number_without_sign},
        {"3 ^", number_without_sign},
        {"3ij^", unknown_opposite_value},
        {".^", unknown_opposite_value},
        {"2x^", stray_character},
        {"2^\r", stray_character},
        {"1e3e3^", stray_character},
        {"2k^", letter_beyond_dimension},
        {"2^^", misplaced_sign},
        {" , ", missing_value},
    };
    for (const Case& c : cases) {
        RequestFields fields;
        // R3 is what makes k the letter beyond the dimension in 2k^; in R4 that row would be
        // accepted.
        fields[Field::dimension] = "3";
        fields[Field::operation] = "+";
        fields[Field::operator_terms] = "1^";
        fields[Field::operand] = c.line;
        const FieldsAnswer answer = answer_request(fields);
        ASSERT_EQ(answer.refusals.size(), 1u) << c.line;
        // Names are compared rather than codes so that a failure prints something readable.
        EXPECT_EQ(refusal_code_name(answer.refusals[0].code), refusal_code_name(c.code)) << c.line;
        EXPECT_EQ(answer.refusals[0].field, Field::operand) << c.line;
    }
}

}  // namespace
