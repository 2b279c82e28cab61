#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "operations/multiply.h"
#include "values/calculator_state.h"
#include "values/dimension_tables.h"

namespace {

using Terms = std::vector<std::string>;

class Multiply : public ::testing::Test {
  protected:
    CalculatorState state;
    std::ostringstream out;

    void SetUp() override { state.out = &out; }

    void load(const std::string& dim) {
        state.dim = dim;
        state.tables = tables_for_dimension(dim);
        state.operation = "*";
    }

    // Runs "*" on a cleared result vector; gives the printed line.
    std::string multiply_terms(const std::string& dim, const Terms& op, const Terms& operand) {
        load(dim);
        state.inp1 = op;
        state.inp2 = operand;
        state.result_vector = cleared_vector();
        out.str("");
        multiply(state);
        return out.str();
    }
};

TEST_F(Multiply, EveryOperatorTermTimesEveryOperandTerm) {
    struct Case {
        const char* dim;
        Terms op;
        Terms operand;
        const char* rendered;
    };
    const Case cases[] = {
        {"1", {"4^"}, {"6v"}, "24v"},
        {"1", {"4v"}, {"6v"}, "24^"},
        {"1", {"3"}, {"2^", "1v"}, "3^"},  // 6^, then 3v taken away
        {"1", {"3"}, {"1v", "2^"}, "3^"},  // 3v, then turned over by 6^
        {"1", {"1^"}, {"2^", "2v"}, "0"},
        {"1", {"0.5^", "1.5^"}, {"2v"}, "4v"},
        {"2", {"2i^"}, {"3i^"}, "6v"},
        {"2", {"1^", "1i^"}, {"1^", "1i^"}, "2i^"},  // the plain products 1^ and 1v cancel
        {"2", {"3^", "2i^"}, {"2iv"}, "4^ + 6iv"},
        {"2", {"2.5"}, {"2iv"}, "5iv"},
        {"3", {"1^"}, {"1i^"}, "1j^"},
        {"3", {"1i^"}, {"1^"}, "1jv"},
        {"3", {"2v"}, {"3^"}, "6^"},  // within one component: the Operand's Opposite Value
        {"3", {"6"}, {"2v", "3iv", "4j^"}, "12v + 18iv + 24j^"},
        {"3", {"2^"}, {"3j^"}, "6iv"},
        {"3", {"1j^"}, {"1i^"}, "1v"},
        {"4", {"2^"}, {"3k^"}, "6iv"},
        {"4", {"1v"}, {"1k^"}, "1j^"},
        {"4", {"1kv"}, {"1j^"}, "1^"},
        {"4", {"1k^"}, {"1kv"}, "1kv"},
        {"4", {"2"}, {"1^", "1kv"}, "2^ + 2kv"},
        {"4", {"1^", "1v"}, {"1i^"}, "1j^ + 1kv"},  // the first factor's sign picks j or k
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("R") + c.dim + " " + c.op.front() + " * " + c.operand.front());
        EXPECT_EQ(multiply_terms(c.dim, c.op, c.operand),
                  std::string("\nResult: ") + c.rendered + " \n\n\n");
    }
}

TEST_F(Multiply, OrderOfFactorsMattersFromR3) {
    struct Case {
        const char* dim;
        const char* a;
        const char* b;
        const char* ab;
        const char* ba;
    };
    const Case cases[] = {
        {"2", "2^", "3i^", "6i^", "6i^"},
        {"3", "2^", "3i^", "6j^", "6jv"},
        {"3", "2i^", "3j^", "6^", "6v"},
        {"4", "2^", "3i^", "6j^", "6kv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("R") + c.dim + " " + c.a + " " + c.b);
        EXPECT_EQ(multiply_terms(c.dim, {c.a}, {c.b}),
                  std::string("\nResult: ") + c.ab + " \n\n\n");
        EXPECT_EQ(multiply_terms(c.dim, {c.b}, {c.a}),
                  std::string("\nResult: ") + c.ba + " \n\n\n");
    }
}

TEST_F(Multiply, CancellationLeavesUpAndUnreachedComponentsStayBlank) {
    // 1v times 2^ gives 2v; 1v times 2v gives 2^: exact zero, sign "^" (addition would keep "v").
    multiply_terms("1", {"1v"}, {"2^", "2v"});
    EXPECT_EQ(state.result_vector.mags[0], 0);
    EXPECT_EQ(state.result_vector.signs[0], "^");
    EXPECT_EQ(state.result_vector.opposites[0], "^");

    multiply_terms("3", {"2^"}, {"3j^"});
    const ComponentVector& v = state.result_vector;
    EXPECT_EQ(v.mags, (std::array<double, 4>{0, 6, 0, 0}));
    EXPECT_EQ(v.signs, (std::array<std::string, 4>{" ", "v", " ", " "}));
    EXPECT_EQ(v.opposites, (std::array<std::string, 4>{" ", "iv", " ", " "}));
}

TEST_F(Multiply, ResultVectorHoldsTheShownValues) {
    multiply_terms("1", {"3"}, {"0.1111111^"});
    EXPECT_EQ(out.str(), "\nResult: 0.33333^ \n\n\n");
    EXPECT_EQ(state.result_vector.mags[0], 0.33333);
}

TEST_F(Multiply, ProductOutOfRangeIsReportedAndGivesZero) {
    const std::string big = "1" + std::string(200, '0') + "^";
    EXPECT_EQ(multiply_terms("1", {big}, {big}), "Result out of range\n");
    EXPECT_EQ(state.result_vector.mags, (std::array<double, 4>{0, 0, 0, 0}));
    // inf minus inf: undefined, reported the same way.
    EXPECT_EQ(multiply_terms("1", {big}, {big, "1" + std::string(200, '0') + "v"}),
              "Result out of range\n");
}

TEST(MultTwoTerms, AccumulatesSignedProducts) {
    struct Step {
        double m1;
        double m2;
        const char* sign;
        double mag;
        const char* held;
        const char* opposite;
    };
    // On component 2 ("j") of a cleared vector, one product after another.
    const Step steps[] = {
        {2, 3, "v", 6, "v", "jv"},  // blank: takes the product's sign
        {1, 2, "v", 8, "v", "jv"},  // same sign: added
        {2, 1, "^", 6, "v", "jv"},  // other sign: taken away
        {4, 2, "^", 2, "^", "j^"},  // below zero: turned over
        {1, 2, "v", 0, "^", "j^"},  // exact zero: "^"
        {0.5, 1, "v", 0.5, "v", "jv"},
    };
    ComponentVector v = cleared_vector();
    for (const Step& s : steps) {
        ComponentVector& back = mult_two_terms(v, s.m1, s.m2, s.sign, 2);
        EXPECT_EQ(&back, &v);
        EXPECT_EQ(v.mags[2], s.mag);
        EXPECT_EQ(v.signs[2], s.held);
        EXPECT_EQ(v.opposites[2], s.opposite);
        EXPECT_EQ(v.signs[0], " ");
    }
    // An exact zero from a blank component is "^" too.
    ComponentVector w = cleared_vector();
    mult_two_terms(w, 0, 5, "v", 1);
    EXPECT_EQ(w.signs[1], "^");
    EXPECT_EQ(w.opposites[1], "i^");
}

TEST(CleanTwoTerms, ProductRuleOrTheOperandsOppositeForACounter) {
    CalculatorState state;
    state.dim = "3";
    state.tables = r3_parameters();
    state.operation = "*";
    struct Case {
        const char* term1;
        const char* term2;
        double m1;
        double m2;
        const char* sign;
        int component;
    };
    const Case cases[] = {
        {"2i^", "3^", 2, 3, "v", 2},
        {"j^", "2.5i^", 1, 2.5, "v", 0},
        {"4", "3iv", 4, 3, "v", 1},
        {"0.5", "j^", 0.5, 1, "^", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.term1) + " " + c.term2);
        const TermPair p = clean_two_terms(state, c.term1, c.term2);
        EXPECT_EQ(p.magnitude1, c.m1);
        EXPECT_EQ(p.magnitude2, c.m2);
        EXPECT_EQ(p.sign, c.sign);
        EXPECT_EQ(p.component, c.component);
        EXPECT_EQ(p.same_opposites_flag, "");
    }
}

}  // namespace
