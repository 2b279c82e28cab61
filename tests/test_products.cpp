/*
 * Checks the dot and cross products at several levels: the product functions on parsed terms,
 * whole requests through operate, calculate and answer_request, and console sessions fed as text.
 * Terms are written as strings and parsed by terms_of; the dot product takes the term lists
 * themselves, while the cross product takes vectors already summed by accumulate_terms. The last
 * test keeps one Session across calls, so the order of its calculations matters.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tolmark/api.h"
#include "operations/products.h"
#include "tests/engine_support.h"
#include "tests/string_session.h"

using namespace tolmark;
using namespace tolmark::api;

namespace {

using Terms = std::vector<std::string>;

// The dot text as the batch edition answers it.
std::string dot_answer(int dim, const Terms& first, const Terms& second) {
    const Answer answer = operate(Operation::dot, dim, first, second);
    EXPECT_EQ(answer.shown.size(), 1u);
    // EXPECT_EQ does not end the function, so an empty answer has to be caught before shown[0] is
    // read.
    if (answer.shown.empty())
        return "";
    EXPECT_EQ(answer.shown[0].kind, Shown::Kind::dot);
    return answer.shown[0].text;
}

TEST(DotProduct, DotTextOfEachPairProductRoundedAndTheSumNot) {
    struct Case {
        int dim;
        Terms axis;
        Terms vector;
        const char* text;
    };
    // Terms on the same component are multiplied pair by pair: 2jv with 3jv gives 6 and i^ with
    // 5iv gives -5, so the sum is 1.0. A negative sum carries its minus at the end. Pair products
    // are rounded to five decimals, 0.123456 to 0.12346, but the sum 0.1 + 0.2 keeps its full
    // digits.
    const Case cases[] = {
        {2, {"3^", "4i^"}, {"2^", "1iv"}, "2.0"},
        {2, {"2^"}, {"3v"}, "6.0-"},
        {2, {"1^"}, {"1i^"}, "0\n\n"},  // no common component
        {2, {"0.123456^"}, {"1^"}, "0.12346"},
        {2, {"0.1^", "0.2^"}, {"1^"}, "0.30000000000000004"},
        {2, {"1^", "2^"}, {"3^"}, "9.0"},
        {2, {"1^", "1v"}, {"3^"}, "0\n\n"},  // pairs cancel
        {1, {"2^"}, {"3v"}, "6.0-"},         // the batch edition offers R1
        {3, {"2jv", "i^"}, {"3jv", "5iv"}, "1.0"},
        {4, {"2kv", "3^"}, {"0.5k^", "1v"}, "4.0-"},
        {3, {"i^"}, {"2.5i^"}, "2.5"},  // a term without digits has magnitude 1
        {2, {"100000^"}, {"100000^"}, "10000000000.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.axis[0] + " . " + c.vector[0]);
        EXPECT_EQ(dot_answer(c.dim, c.axis, c.vector), c.text);
        // Swapping the factors adds the same pair products in another order.
        EXPECT_EQ(dot_answer(c.dim, c.vector, c.axis), c.text);
        // Calls the product function directly, so a failure here as well points below the request
        // handling.
        EXPECT_EQ(dot_text(dot_product_of(terms_of(c.axis), terms_of(c.vector))), c.text);
    }
}

TEST(DotProduct, BatchEditionOffersItInR1) {
    RequestFields fields;
    fields[Field::dimension] = "1";
    fields[Field::operation] = "Dot";
    fields[Field::operator_terms] = "2^";
    fields[Field::operand] = "3v";
    const FieldsAnswer answer = answer_request(fields);
    // On failure this prints the result field, which shows what the request was answered with.
    EXPECT_FALSE(answer.refused) << answer.result;
    EXPECT_EQ(answer.result, "6.0-");
}

TEST(DotProduct, TermsOfTheRotationFieldsGiveTheSameSum) {
    const Terms axis = {"0.57735^", "0.57735iv", "1.25j^"};
    const Terms vector = {"3^", "2i^", "0.5jv", "1v"};
    const double sum = dot_product_of(terms_of(axis), terms_of(vector));
    // The first components give 0.57735 * 3 - 0.57735 = 0.57735 * 2, the i components take the
    // same amount away, and j leaves -0.625. The products are added in a different order than in
    // this expression, so it allows a few ulps, while swapping the factors below must give the
    // identical double.
    EXPECT_DOUBLE_EQ(sum, 0.57735 * 2 - 0.57735 * 2 - 0.625);
    EXPECT_EQ(dot_product_of(terms_of(vector), terms_of(axis)), sum);
}

TEST(DotProduct, InteractiveLineAndZeroWithTwoEmptyLines) {
    struct Case {
        Terms axis;
        Terms vector;
        const char* printed;
    };
    const Case cases[] = {
        {{"3^", "4i^"}, {"2^", "1iv"}, "Dot Product: 2.0\n"},
        {{"2^"}, {"3v"}, "Dot Product: 6.0-\n"},
        {{"1^"}, {"1i^"}, "Dot Product: 0\n\n\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(printed(operate(Operation::dot, 2, c.axis, c.vector)), c.printed);
        const auto line = [](const Terms& terms) {
            std::string text;
            for (const std::string& term : terms)
                text += term + " ";
            return text;
        };
        // The script answers the prompts in order: dimension, operation, the two term lines, then
        // X to end the session.
        const std::string output =
            run_session("2\nDot\n" + line(c.axis) + "\n" + line(c.vector) + "\nX\n");
        // The text is matched from the operand prompt up to the next operation prompt, so anything
        // extra printed in between would fail it.
        EXPECT_NE(output.find("\n Input operand: \n" + std::string(c.printed) + "Input operation"),
                  std::string::npos)
            << output;
    }
}

TEST(DotProduct, OverflowIsOutOfRangeNeverInf) {
    const std::string huge = "1" + std::string(300, '0') + "^";
    const std::string huge_down = "1" + std::string(300, '0') + "v";
    // 1e300 times 1e300 exceeds the largest double, about 1.8e308. The two products are infinities
    // of opposite sign whose sum is NaN, so a check for infinity alone would miss this case.
    const Answer answer = operate(Operation::dot, 2, {huge}, {huge, huge_down});  // inf - inf
    ASSERT_EQ(answer.shown.size(), 1u);
    EXPECT_TRUE(answer.shown[0].out_of_range);
    EXPECT_EQ(answer.shown[0].text, "Result out of range");
    EXPECT_EQ(printed(answer), "Result out of range\n");
}

// Renders the cross product of two lines as the batch edition would show it.
std::string cross_text(int dim, const Terms& axis, const Terms& vector) {
    const Answer answer = operate(Operation::cross, dim, axis, vector);
    EXPECT_EQ(answer.shown.size(), 1u);
    return answer.shown.empty() ? "" : answer.shown[0].text;
}

TEST(CrossProduct, RendersTheExamplesInR3AndR4) {
    struct Case {
        int dim;
        Terms axis;
        Terms vector;
        const char* rendered;
    };
    // In R3, (2, 3, 4) x (5, 6, 7) is (21 - 24, 20 - 14, 12 - 15) = (-3, 6, -3). R4 does not
    // extend that rule: 1i^ x 1j^ is 1^ in R3 but 1v in R4, and turning the operator to 1iv gives
    // 1kv, a different component and not just the opposite sign.
    const Case cases[] = {
        {3, {"1^"}, {"1i^"}, "1j^"},
        {3, {"1i^"}, {"1^"}, "1jv"},
        {3, {"1i^"}, {"1j^"}, "1^"},
        {3, {"2^", "3i^", "4j^"}, {"5^", "6i^", "7j^"}, "3v + 6i^ + 3jv"},
        {3, {"1^"}, {"2^"}, "0"},
        {3, {"1^", "2j^"}, {"0j^"}, "0"},  // present with magnitude 0
        {3, {"1^", "1v", "i^"}, {"j^"}, "1^"},
        {4, {"1i^"}, {"1j^"}, "1v"},
        {4, {"1iv"}, {"1j^"}, "1kv"},
        {4, {"1^"}, {"1i^"}, "1j^"},
        {4, {"2^", "3i^", "4j^", "5k^"}, {"5^", "6i^", "7j^", "8k^"}, "41^ + 71iv + 13j^ + 23k^"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cross_text(c.dim, c.axis, c.vector), c.rendered)
            << c.axis[0] << " x " << c.vector[0];
}

// Signed values for the sign patterns used below.
struct Signed {
    // In the order no letter, i, j, k; a negative value stands for the sign "v".
    double values[4];
};

Terms texts_of(const Signed& s, int dim) {
    Terms terms;
    const char* letters[] = {"", "i", "j", "k"};
    for (int c = 0; c < dim; ++c) {
        const double v = s.values[c];
        std::ostringstream t;
        // The magnitude is written without a minus and the direction goes into the arrow, so -4 in
        // the third place becomes "4jv". The stream's default of six significant digits is enough
        // for the samples.
        t << (v < 0 ? -v : v) << letters[c] << (v < 0 ? "v" : "^");
        terms.push_back(t.str());
    }
    return terms;
}

const Signed samples[] = {
    {{2, 3, 4, 5}},     {{-2, 3, -4, 5}}, {{1, -1, 2, -3}},   {{-7, -2, 0.5, 4}},
    {{0.5, 6, -1, -2}}, {{3, 0, -2, 1}},  {{-1, -1, -1, -1}},
};

ComponentVector cross_of(int dim, const Signed& a, const Signed& b) {
    // Goes through term texts so that the signs arrive as arrows, just as they would from an input
    // line.
    return cross_product_of(accumulate_terms(terms_of(texts_of(a, dim))),
                            accumulate_terms(terms_of(texts_of(b, dim))), dim);
}

TEST(CrossProduct, R3IsTheRightHandedCrossProductForEverySignPattern) {
    for (const Signed& a : samples) {
        for (const Signed& b : samples) {
            const ComponentVector result = cross_of(3, a, b);
            const double* x = a.values;
            const double* y = b.values;
            // The usual determinant formula on signed values, checked for every ordered pair of
            // samples, including each sample with itself.
            const double expected[3] = {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2],
                                        x[0] * y[1] - x[1] * y[0]};
            for (int c = 0; c < 3; ++c)
                EXPECT_DOUBLE_EQ(signed_value(result, c), expected[c]) << c;
        }
    }
}

TEST(CrossProduct, R4WithTheOperatorUpFollowsItsTable) {
    for (const Signed& b : samples) {
        // The operator stays positive because the R4 table depends on its signs; the formula below
        // would not hold for a component such as iv.
        const Signed a = {{2, 3, 4, 5}};
        const ComponentVector result = cross_of(4, a, b);
        const double* x = a.values;
        const double* y = b.values;
        // Swapping the factors does not simply negate the result: i^ times j^ lands on the first
        // component with a minus, while j^ times i^ lands on k with a plus.
        const double expected[4] = {
            -x[1] * y[2] + x[2] * y[3] + x[3] * y[1],
            -x[0] * y[3] - x[2] * y[0] - x[3] * y[2],
            x[0] * y[1] - x[1] * y[3] + x[3] * y[0],
            x[0] * y[2] - x[1] * y[0] + x[2] * y[1],
        };
        for (int c = 0; c < 4; ++c)
            EXPECT_DOUBLE_EQ(signed_value(result, c), expected[c]) << c;
    }
}

TEST(CrossProduct, SmallComponentsAreClearedInR3AndKeptInR4) {
    const ComponentVector r3 = cross_product_of(accumulate_terms(terms_of({"0.000004^", "1i^"})),
                                                accumulate_terms(terms_of({"1i^"})), 3);
    EXPECT_EQ(r3.mags[2], 0);
    EXPECT_EQ(r3.signs[2], Sign::untouched);

    // The same product of 0.000004 that R3 clears to 0, with an untouched sign, must survive here
    // with its sign.
    const ComponentVector r4 = cross_product_of(accumulate_terms(terms_of({"0.000004^"})),
                                                accumulate_terms(terms_of({"1i^"})), 4);
    EXPECT_EQ(r4.mags[2], 0.000004);
    EXPECT_EQ(r4.signs[2], Sign::up);
}

TEST(CrossProduct, TheTableGivesEachProductsSignAndACancellationKeepsTheSign) {
    // R4: ^ times iv is jv, then iv times ^ is j^, on the same component.
    const auto cross = [](const Terms& a, const Terms& b) {
        return cross_product_of(accumulate_terms(terms_of(a)), accumulate_terms(terms_of(b)), 4);
    };
    const ComponentVector first = cross({"2^"}, {"1iv"});
    EXPECT_EQ(first.mags[2], 2);
    EXPECT_EQ(first.signs[2], Sign::down);
    // 1^ times 1iv puts 1 down on j, then 1iv times 1v adds 1 up. The magnitude reaches 0 and the
    // earlier sign stays.
    const ComponentVector cancelled = cross({"1^", "1iv"}, {"1v", "1iv"});  // exact
    EXPECT_EQ(cancelled.mags[2], 0);
    EXPECT_EQ(cancelled.signs[2], Sign::down);  // a multiplication would give "^"
    // Now 3 up meets 1 down, which passes zero, so the remaining 2 takes the sign of the later
    // product.
    const ComponentVector turned = cross({"1^", "3iv"}, {"1v", "1iv"});  // below zero
    EXPECT_EQ(turned.mags[2], 2);
    EXPECT_EQ(turned.signs[2], Sign::up);
}

TEST(CrossProduct, OverflowIsOutOfRange) {
    const std::string huge = "1" + std::string(300, '0');
    EXPECT_EQ(cross_text(3, {huge + "^"}, {huge + "i^"}), "Result out of range");
    EXPECT_EQ(cross_text(4, {huge + "^", huge + "iv"}, {huge + "i^", huge + "^"}),
              "Result out of range");
}

// The dot product leaves no result behind, the cross product does.
TEST(Products, LastResultIsZeroAfterDotAndTheProductAfterCross) {
    Session session;
    session.dimension = 3;
    Request cross;
    cross.operation = Operation::cross;
    cross.operator_terms = terms_of({"1^"});
    cross.operand_terms = terms_of({"1i^"});
    Request dot;
    dot.operation = Operation::dot;
    dot.operator_terms = terms_of({"2^"});
    dot.operand_terms = terms_of({"3^"});

    EXPECT_EQ(printed(calculate(cross, session)), "\nResult: 1j^ \n\n\n");
    EXPECT_EQ(printed(calculate(dot, session)), "Dot Product: 6.0\n");
    // The cross product ran first and left 1j^ in the session, so zeros here show that the dot
    // product overwrote it and did not merely leave it alone.
    EXPECT_EQ(session.last_result.mags, (std::array<double, 4>{0, 0, 0, 0}));

    calculate(cross, session);
    EXPECT_EQ(session.last_result.mags[2], 1);
    EXPECT_EQ(session.last_result.signs[2], Sign::up);

    // Seen from the console: "M+" after each.
    const std::string output = run_session("3\nCross\n1^\n1i^\nDot\n2^\n3^\nM+\nX\n");
    EXPECT_NE(output.find("Dot Product: 6.0\n"), std::string::npos);
    // M+ follows the dot product. Had the earlier cross product survived, both lines would show
    // 1j^ instead of 0.
    EXPECT_NE(output.find("\nResult: 0 \n\n\nMemory contains 0 \n\n\n"), std::string::npos)
        << output;
}

}  // namespace
