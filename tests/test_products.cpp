#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "operations/products.h"
#include "tests/string_session.h"
#include "values/dimension_tables.h"

namespace {

using Terms = std::vector<std::string>;

// A run state for one operation, reading nothing and writing to a string.
struct ProductState {
    std::istringstream in;
    std::ostringstream out;
    CalculatorState state;

    ProductState(const std::string& dim, const std::string& operation, bool online) {
        state.in = &in;
        state.out = &out;
        state.version_type = online ? "Online" : "Batch";
        state.dim = dim;
        state.tables = tables_for_dimension(dim);
        state.operation = operation;
    }
};

TEST(DotProduct, DotTextOfEachPairProductRoundedAndTheSumNot) {
    struct Case {
        const char* dim;
        Terms axis;
        Terms vector;
        const char* text;
    };
    const Case cases[] = {
        {"2", {"3^", "4i^"}, {"2^", "1iv"}, "2.0"},
        {"2", {"2^"}, {"3v"}, "6.0-"},
        {"2", {"1^"}, {"1i^"}, "0\n\n"},  // no common component
        {"2", {"0.123456^"}, {"1^"}, "0.12346"},
        {"2", {"0.1^", "0.2^"}, {"1^"}, "0.30000000000000004"},
        {"2", {"1^", "2^"}, {"3^"}, "9.0"},
        {"2", {"1^", "1v"}, {"3^"}, "0\n\n"},  // pairs cancel
        {"1", {"2^"}, {"3v"}, "6.0-"},         // the batch edition offers R1
        {"3", {"2jv", "i^"}, {"3jv", "5iv"}, "1.0"},
        {"4", {"2kv", "3^"}, {"0.5k^", "1v"}, "4.0-"},
        {"3", {"i^"}, {"2.5i^"}, "2.5"},  // a term without digits has magnitude 1
        {"2", {"100000^"}, {"100000^"}, "10000000000.0"},
    };
    for (const Case& c : cases) {
        ProductState s(c.dim, "Dot", false);
        s.state.inp1 = c.axis;
        s.state.inp2 = c.vector;
        dot_product(s.state);
        EXPECT_EQ(s.state.result, c.text) << c.axis[0] << " . " << c.vector[0];
        EXPECT_EQ(s.out.str(), "") << "the batch edition prints nothing";

        // Swapping the factors adds the same pair products in another order.
        ProductState swapped(c.dim, "Dot", false);
        swapped.state.inp1 = c.vector;
        swapped.state.inp2 = c.axis;
        dot_product(swapped.state);
        EXPECT_EQ(swapped.state.result, c.text);
    }
}

TEST(DotProduct, TermsReadFromNumbersGiveTheSameSumAsTexts) {
    ProductState s("3", "Rotation", false);
    const Terms axis = {"0.57735^", "0.57735iv", "1.25j^"};
    const Terms vector = {"3^", "2i^", "0.5jv", "1v"};
    std::vector<Term> axis_terms;
    std::vector<Term> vector_terms;
    for (const auto& t : axis)
        axis_terms.push_back(clean_one_term(t));
    for (const auto& t : vector)
        vector_terms.push_back(clean_one_term(t));
    const double from_texts = calculate_dot_product(s.state, axis, vector);
    EXPECT_EQ(calculate_dot_product(axis_terms, vector_terms), from_texts);
    EXPECT_DOUBLE_EQ(from_texts, 0.57735 * 2 - 0.57735 * 2 - 0.625);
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
        ProductState s("2", "Dot", true);
        s.state.inp1 = c.axis;
        s.state.inp2 = c.vector;
        dot_product(s.state);
        EXPECT_EQ(s.out.str(), c.printed);
    }
}

TEST(DotProduct, OverflowIsOutOfRangeNeverInf) {
    const std::string huge = "1" + std::string(300, '0') + "^";
    for (bool online : {true, false}) {
        ProductState s("2", "Dot", online);
        s.state.inp1 = {huge};
        s.state.inp2 = {huge, huge + "v"};  // inf, then inf - inf
        dot_product(s.state);
        EXPECT_EQ(s.state.result, "Result out of range");
        EXPECT_EQ(s.out.str(), online ? "Result out of range\n" : "");
    }
}

// Renders the cross product of two lines as the batch edition would show it.
std::string cross_text(const std::string& dim, const Terms& axis, const Terms& vector) {
    ProductState s(dim, "Cross", false);
    s.state.inp1 = axis;
    s.state.inp2 = vector;
    cross_product(s.state);
    return s.state.result;
}

TEST(CrossProduct, RendersTheExamplesInR3AndR4) {
    struct Case {
        const char* dim;
        Terms axis;
        Terms vector;
        const char* rendered;
    };
    const Case cases[] = {
        {"3", {"1^"}, {"1i^"}, "1j^"},
        {"3", {"1i^"}, {"1^"}, "1jv"},
        {"3", {"1i^"}, {"1j^"}, "1^"},
        {"3", {"2^", "3i^", "4j^"}, {"5^", "6i^", "7j^"}, "3v + 6i^ + 3jv"},
        {"3", {"1^"}, {"2^"}, "0"},
        {"3", {"1^", "2j^"}, {"0j^"}, "0"},  // present with magnitude 0
        {"3", {"1^", "1v", "i^"}, {"j^"}, "1^"},
        {"4", {"1i^"}, {"1j^"}, "1v"},
        {"4", {"1iv"}, {"1j^"}, "1kv"},
        {"4", {"1^"}, {"1i^"}, "1j^"},
        {"4", {"2^", "3i^", "4j^", "5k^"}, {"5^", "6i^", "7j^", "8k^"}, "41^ + 71iv + 13j^ + 23k^"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cross_text(c.dim, c.axis, c.vector), c.rendered)
            << c.axis[0] << " x " << c.vector[0];
}

// Signed values for the sign patterns used below.
struct Signed {
    double values[4];
};

Terms terms_of(const Signed& s, int dim) {
    Terms terms;
    const char* letters[] = {"", "i", "j", "k"};
    for (int c = 0; c < dim; ++c) {
        const double v = s.values[c];
        std::ostringstream t;
        t << (v < 0 ? -v : v) << letters[c] << (v < 0 ? "v" : "^");
        terms.push_back(t.str());
    }
    return terms;
}

const Signed samples[] = {
    {{2, 3, 4, 5}},     {{-2, 3, -4, 5}}, {{1, -1, 2, -3}},   {{-7, -2, 0.5, 4}},
    {{0.5, 6, -1, -2}}, {{3, 0, -2, 1}},  {{-1, -1, -1, -1}},
};

TEST(CrossProduct, R3IsTheRightHandedCrossProductForEverySignPattern) {
    for (const Signed& a : samples) {
        for (const Signed& b : samples) {
            ProductState s("3", "Cross", false);
            calculate_cross_product(s.state, terms_of(a, 3), terms_of(b, 3));
            const double* x = a.values;
            const double* y = b.values;
            const double expected[3] = {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2],
                                        x[0] * y[1] - x[1] * y[0]};
            for (int c = 0; c < 3; ++c)
                EXPECT_DOUBLE_EQ(signed_value(s.state.result_vector, c), expected[c]) << c;
        }
    }
}

TEST(CrossProduct, R4WithTheOperatorUpFollowsItsTable) {
    for (const Signed& b : samples) {
        const Signed a = {{2, 3, 4, 5}};
        ProductState s("4", "Cross", false);
        calculate_cross_product(s.state, terms_of(a, 4), terms_of(b, 4));
        const double* x = a.values;
        const double* y = b.values;
        const double expected[4] = {
            -x[1] * y[2] + x[2] * y[3] + x[3] * y[1],
            -x[0] * y[3] - x[2] * y[0] - x[3] * y[2],
            x[0] * y[1] - x[1] * y[3] + x[3] * y[0],
            x[0] * y[2] - x[1] * y[0] + x[2] * y[1],
        };
        for (int c = 0; c < 4; ++c)
            EXPECT_DOUBLE_EQ(signed_value(s.state.result_vector, c), expected[c]) << c;
    }
}

TEST(CrossProduct, SmallComponentsAreClearedInR3AndKeptInR4) {
    ProductState r3("3", "Cross", false);
    calculate_cross_product(r3.state, Terms{"0.000004^", "1i^"}, Terms{"1i^"});
    EXPECT_EQ(r3.state.result_vector.mags[2], 0);
    EXPECT_EQ(r3.state.result_vector.signs[2], " ");
    EXPECT_EQ(r3.state.result_vector.opposites[2], " ");

    ProductState r4("4", "Cross", false);
    calculate_cross_product(r4.state, Terms{"0.000004^"}, Terms{"1i^"});
    EXPECT_EQ(r4.state.result_vector.mags[2], 0.000004);
    EXPECT_EQ(r4.state.result_vector.signs[2], "^");
}

TEST(CrossProduct, OneProductTakesItsSignFromTheTableAndAZeroKeepsItsSign) {
    ProductState s("3", "Cross", false);
    // The sign characters handed over are not what decides: ^ times iv is jv in R3.
    mult_two_terms_v2(s.state, 2, "^", "^", 1, "^", "iv");
    EXPECT_EQ(s.state.result_vector.mags[2], 2);
    EXPECT_EQ(s.state.result_vector.signs[2], "v");
    EXPECT_EQ(s.state.result_vector.opposites[2], "jv");
    mult_two_terms_v2(s.state, 1, "^", "^", 2, "^", "i^");  // exact cancellation
    EXPECT_EQ(s.state.result_vector.mags[2], 0);
    EXPECT_EQ(s.state.result_vector.signs[2], "v");
    mult_two_terms_v2(s.state, 1, "^", "^", 3, "^", "i^");  // goes below zero: turns over
    EXPECT_EQ(s.state.result_vector.mags[2], 3);
    EXPECT_EQ(s.state.result_vector.signs[2], "^");
    EXPECT_EQ(s.state.result_vector.opposites[2], "j^");
}

TEST(CrossProduct, OverflowIsOutOfRange) {
    const std::string huge = "1" + std::string(300, '0');
    EXPECT_EQ(cross_text("3", {huge + "^"}, {huge + "i^"}), "Result out of range");
    EXPECT_EQ(cross_text("4", {huge + "^", huge + "iv"}, {huge + "i^", huge + "^"}),
              "Result out of range");
}

// A whole interactive session; the dot product leaves no result behind, the cross product does.
TEST(Products, LastResultIsZeroAfterDotAndTheProductAfterCross) {
    StringSession dot_last("3\nCross\n1^\n1i^\nDot\n2^\n3^\n");
    const std::string printed = dot_last.run();
    const CalculatorState& state = dot_last.state;
    EXPECT_EQ(state.prev_result.mags[0] + state.prev_result.mags[1] + state.prev_result.mags[2], 0);
    EXPECT_NE(printed.find("\nResult: 1j^ \n\n\n"), std::string::npos);
    EXPECT_NE(printed.find("Dot Product: 6.0\n"), std::string::npos);

    StringSession cross_last("3\nDot\n2^\n3^\nCross\n1^\n1i^\n");
    cross_last.run();
    EXPECT_EQ(cross_last.state.prev_result.mags[2], 1);
    EXPECT_EQ(cross_last.state.prev_result.signs[2], "^");
}

}  // namespace
