/*
 * Checks the arithmetic on vectors of four components, each with a magnitude, a sign and a mark
 * for single precision. Typed terms are read and added one at a time by add_term, starting from a
 * cleared vector or from the working vector, while add_two_vectors combines two whole vectors up
 * to a given dimension. Magnitudes are compared exactly, and the expected signs are written as
 * text and converted before the comparison.
 */
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "tests/engine_support.h"
#include "tolmark/check_input.h"
#include "tolmark/component_vector.h"
#include "tolmark/term.h"

using namespace tolmark;

namespace {

// Both arrays are indexed by component: 0 for a term without a letter, then 1, 2 and 3 for i, j
// and k.
struct AccumulationCase {
    std::vector<std::string> terms;
    Mags mags;
    Texts signs;
};

// The vector is taken by value, so the start value of the caller stays as it was. A text that
// cannot be read fails the test but is skipped, because the empty optional must not be
// dereferenced.
ComponentVector add_all(const std::vector<std::string>& texts, ComponentVector v) {
    for (const std::string& text : texts) {
        const std::optional<Term> t = read_term(text);
        EXPECT_TRUE(t.has_value()) << text;
        if (t)
            add_term(v, t->magnitude, t->sign, t->component);
    }
    return v;
}

// The single marks are not compared here; tests that depend on them check them directly.
void expect_vector(const ComponentVector& v, const AccumulationCase& c) {
    EXPECT_EQ(v.mags, c.mags);
    EXPECT_EQ(v.signs, signs_named(c.signs));
}

TEST(AddTerm, KeepsTheFirstSignUntilTheValueGoesBelowZero) {
    // For "1^", "1v", "1v" the value runs 1, 0, -1. At 0 the "^" stays, and only at -1 does the
    // sign turn to "v" with magnitude 1. Components that no term touches keep their blank sign.
    const AccumulationCase cases[] = {
        // An exact cancellation keeps the sign that was there; a further "v" turns it.
        {{"1^", "1v"}, {0, 0, 0, 0}, {"^", " ", " ", " "}},
        {{"1^", "1v", "1v"}, {1, 0, 0, 0}, {"v", " ", " ", " "}},
        {{"3^", "1v", "1v"}, {1, 0, 0, 0}, {"^", " ", " ", " "}},
        {{"2i^", "1^", "2iv"}, {1, 0, 0, 0}, {"^", "^", " ", " "}},
        {{"0jv"}, {0, 0, 0, 0}, {" ", " ", "v", " "}},
        {{"2kv", "5k^"}, {0, 0, 0, 3}, {" ", " ", " ", "^"}},
        // On a cleared vector the first term gives the sign.
        {{"2iv"}, {0, 2, 0, 0}, {" ", "v", " ", " "}},
    };
    for (const AccumulationCase& c : cases) {
        SCOPED_TRACE(c.terms.front());
        expect_vector(add_all(c.terms, cleared_vector()), c);
        // Reading the terms of a line gives the same vector, Counters skipped.
        std::vector<std::string> with_counter = c.terms;
        with_counter.push_back("7");
        expect_vector(accumulate_terms(read_terms(with_counter).terms), c);
    }
}

TEST(AddTerm, ChangesTheVectorInPlaceAndHandsItBack) {
    ComponentVector v = cleared_vector();
    // Set beforehand so that the last check can see add_term clear it.
    v.single[1] = true;
    ComponentVector& back = add_term(v, 2, Sign::down, 1);
    // Comparing addresses shows that the result is the same object and not an equal copy.
    EXPECT_EQ(&back, &v);
    EXPECT_EQ(v.mags[1], 2);
    EXPECT_EQ(v.signs[1], Sign::down);
    EXPECT_FALSE(v.single[1]);  // a typed term is a double
}

TEST(AddTerm, OnTheWorkingVectorTheSignTurnsOnlyBelowZero) {
    // The working vector starts with "^" in every component, so untouched ones show "^" and not a
    // blank. For "3jv", "2j^" the value runs -3, -1 and stays "v"; for "1kv", "3k^" it runs -1, 2
    // and turns back to "^".
    const AccumulationCase on_working_vector[] = {
        {{"1v"}, {1, 0, 0, 0}, {"v", "^", "^", "^"}},
        // Zero "v" terms never go below zero: the component stays "^".
        {{"0iv", "0iv"}, {0, 0, 0, 0}, {"^", "^", "^", "^"}},
        {{"3jv", "2j^"}, {0, 0, 1, 0}, {"^", "^", "v", "^"}},
        {{"1kv", "3k^"}, {0, 0, 0, 2}, {"^", "^", "^", "^"}},
    };
    for (const AccumulationCase& c : on_working_vector) {
        SCOPED_TRACE(c.terms.front());
        expect_vector(add_all(c.terms, working_vector()), c);
    }
}

TEST(AddTwoVectors, SignedSumPerComponent) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double a;
        const char* sa;
        double b;
        const char* sb;
        double sum;
        const char* sign;
    };
    // "^" counts as plus and "v" as minus: 2 "^" and 3 "v" give -1, shown as 1 "v". Unlike
    // add_term, an exact cancellation does not keep the earlier sign. The last sum exceeds the
    // largest double, about 1.8e308, and becomes infinity.
    const Case cases[] = {
        {3, "^", 3, "v", 0, ""},  // exact cancellation: empty sign
        {3, "^", 2, "^", 5, "^"},
        {2, "^", 3, "v", 1, "v"},
        {3, "v", 2, "^", 1, "v"},
        {0, " ", 2, "v", 2, "v"},
        {3, "^", 0, " ", 3, "^"},
        {3, "v", 0, "", 3, "v"},
        {0, "", 0, " ", 0, ""},              // b is 0: the first vector's sign is kept as it is
        {1e308, "^", 1e308, "^", inf, "^"},  // overflow is left to the showing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + c.sa + " + " + std::to_string(c.b) + c.sb);
        // Each pair is tried in every component while the others are zero and blank. The dimension
        // passed below must be 4, or the higher components would be cut off.
        for (int component = 0; component < 4; ++component) {
            Mags ma{}, mb{};
            Texts sa{" ", " ", " ", " "}, sb{" ", " ", " ", " "};
            ma[component] = c.a;
            mb[component] = c.b;
            sa[component] = c.sa;
            sb[component] = c.sb;
            const ComponentVector first = vector_of(ma, sa);
            const ComponentVector second = vector_of(mb, sb);
            const ComponentVector sum = add_two_vectors(first, second, 4);
            EXPECT_EQ(sum.mags[component], c.sum);
            EXPECT_EQ(sum.signs[component], sign_named(c.sign));
            // The inputs stay as they were.
            EXPECT_EQ(first.mags[component], c.a);
            EXPECT_EQ(second.signs[component], sign_named(c.sb));
        }
    }
}

TEST(AddTwoVectors, ComponentsBeyondTheDimensionAreZeroAndBlank) {
    const ComponentVector first = vector_of({1, 2, 3, 4}, {"^", "v", "^", "v"});
    const ComponentVector second = vector_of({1, 1, 1, 1}, {"^", "^", "^", "^"});
    // Component 1 is -2 + 1 = -1, hence 1 "v". Components 2 and 3 would give 4 and -3, so the
    // zeros show that they are dropped.
    const ComponentVector sum = add_two_vectors(first, second, 2);
    EXPECT_EQ(sum.mags, (Mags{2, 1, 0, 0}));
    EXPECT_EQ(sum.signs, signs_named({"^", "v", " ", " "}));
}

TEST(AddTwoVectors, TwoSingleMagnitudesGiveASingleOneAMixedPairADouble) {
    // Widening a float to double keeps its rounding error, so a and b are exactly the values a
    // single magnitude can hold.
    const double a = 0.1f;
    const double b = 0.2f;
    struct Case {
        bool single_a;
        bool single_b;
        const char* sb;
        double sum;
        bool single;
    };
    // Two singles are added in float, so the sum is rounded once more to float before it is
    // widened. As soon as one side is a double, the sum is formed in double and keeps the extra
    // digits. For "v" the larger b wins, and the magnitude is b - a.
    const Case cases[] = {
        {true, true, "^", static_cast<double>(0.1f + 0.2f), true},
        {true, true, "v", static_cast<double>(0.2f - 0.1f), true},
        {true, false, "^", a + b, false},
        {false, true, "^", a + b, false},
        {false, false, "v", b - a, false},
    };
    ASSERT_NE(static_cast<double>(0.1f + 0.2f), a + b);  // the cases tell the two apart
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.single_a) + std::to_string(c.single_b) + c.sb);
        ComponentVector first = vector_of({a, 0, 0, 0}, {"^", " ", " ", " "});
        ComponentVector second = vector_of({b, 0, 0, 0}, {c.sb, " ", " ", " "});
        first.single[0] = c.single_a;
        second.single[0] = c.single_b;
        const ComponentVector sum = add_two_vectors(first, second, 1);
        EXPECT_EQ(sum.mags[0], c.sum);
        EXPECT_EQ(sum.single[0], c.single);
    }
    // A zero side hands the other side through with its own precision.
    ComponentVector quotient = vector_of({a, 0, 0, 0}, {"^", " ", " ", " "});
    quotient.single[0] = true;
    EXPECT_TRUE(add_two_vectors(cleared_vector(), quotient, 1).single[0]);
    EXPECT_TRUE(add_two_vectors(quotient, cleared_vector(), 1).single[0]);
}

}  // namespace
