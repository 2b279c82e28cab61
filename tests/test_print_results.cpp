/*
 * Checks how a component vector becomes text: render_vector for results, print_results for the
 * interactive stream or the batch texts, and memory_text for a memory that must be readable again.
 * Rendering a result also changes the vector, so the tests look at the magnitudes afterwards as
 * well as the string. The fixture points the state at its own string stream and sets a default
 * dimension and operation, which the tests override before calling. The memory cases go on through
 * check_input, clean_one_term and add_terms to get the original magnitudes back.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "values/calculator_state.h"
#include "values/check_input.h"
#include "values/component_vector.h"
#include "values/print_results.h"
#include "values/term.h"

namespace {

using Mags = std::array<double, 4>;
using Texts = std::array<std::string, 4>;

// Fields other than the magnitudes and signs stay as cleared_vector() sets them, so a test that
// needs 32-bit components sets single afterwards.
ComponentVector vector_of(Mags mags, Texts signs) {
    ComponentVector v = cleared_vector();
    v.mags = mags;
    v.signs = signs;
    return v;
}

class PrintResults : public ::testing::Test {
  protected:
    CalculatorState state;
    std::ostringstream out;

    void SetUp() override {
        state.out = &out;
        state.dim = "4";
        state.operation = "+";
    }
};

TEST_F(PrintResults, RendersAndRoundsInPlace) {
    struct Case {
        const char* dim;
        Mags mags;
        Texts signs;
        const char* rendered;
        // The magnitudes left in the vector after rendering: 0.333333 must become 0.33333 there,
        // not just in the text.
        Mags after;
    };
    const Texts up{"^", "^", "^", "^"};
    // A magnitude below 0.00001 is cleared before rounding to five decimals, so 0.0000099 gives 0
    // although rounding alone would give 0.00001, while 0.000014 passes and rounds to 0.00001. The
    // tie 0.015625 goes to the even digit, 0.01562. The dimension governs the test for zero, not
    // which components are written: in dimension 3, magnitudes 1.5, 0, 0, 2 still show the k term.
    const Case cases[] = {
        {"3",
         {2.5, 3, 0.333333, 0},
         {"^", "v", "^", " "},
         "2.5^ + 3iv + 0.33333j^",
         {2.5, 3, 0.33333, 0}},
        {"2", {2.5, 0.000004, 0, 0}, up, "2.5^", {2.5, 0, 0, 0}},
        {"1", {3.0, 0, 0, 0}, up, "3^", {3, 0, 0, 0}},
        {"1", {100.0, 0, 0, 0}, up, "100^", {100, 0, 0, 0}},
        {"1", {0.00001, 0, 0, 0}, up, "1e-05^", {0.00001, 0, 0, 0}},
        {"1", {0.000049999, 0, 0, 0}, up, "5e-05^", {0.00005, 0, 0, 0}},
        {"1", {1e20, 0, 0, 0}, up, "1e+20^", {1e20, 0, 0, 0}},
        {"1", {1e15, 0, 0, 0}, up, "1000000000000000^", {1e15, 0, 0, 0}},
        {"1", {1.234565, 0, 0, 0}, {"v", " ", " ", " "}, "1.23456v", {1.23456, 0, 0, 0}},
        {"1", {0.015625, 0, 0, 0}, up, "0.01562^", {0.01562, 0, 0, 0}},
        // The threshold comes before the rounding.
        {"1", {0.0000099, 0, 0, 0}, up, "0", {0, 0, 0, 0}},
        {"1", {0.000014, 0, 0, 0}, up, "1e-05^", {0.00001, 0, 0, 0}},
        {"1", {0.000004999, 0, 0, 0}, up, "0", {0, 0, 0, 0}},
        {"4", {0, 0, 0, 2}, {" ", " ", " ", "v"}, "2kv", {0, 0, 0, 2}},
        {"4", {0, 0, 0, 0}, {" ", " ", " ", " "}, "0", {0, 0, 0, 0}},
        // A cancelled component (empty sign) is not shown.
        {"2", {0, 4, 0, 0}, {"", "v", " ", " "}, "4iv", {0, 4, 0, 0}},
        // A sum of zero over the dimension renders "0", whatever lies beyond it.
        {"1", {0, 3, 0, 0}, up, "0", {0, 3, 0, 0}},
        {"2", {0, 0, 7, 0}, up, "0", {0, 0, 7, 0}},
        {"3", {1.5, 0, 0, 2}, up, "1.5^ + 2k^", {1.5, 0, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rendered);
        state.dim = c.dim;
        ComponentVector v = vector_of(c.mags, c.signs);
        EXPECT_EQ(render_vector(state, v), c.rendered);
        EXPECT_EQ(v.mags, c.after);
    }
}

TEST_F(PrintResults, SingleMagnitudesAreRoundedAndWrittenAt32Bits) {
    ComponentVector v = vector_of({1000.0f / 3.0f, 0.1f, 0, 0}, {"^", "v", " ", " "});
    v.single = {true, true, false, false};
    EXPECT_EQ(render_vector(state, v), "333.33334^ + 0.1iv");
    EXPECT_EQ(v.mags[0], static_cast<double>(333.33334f));
    // 0.1f widened to double is about 0.1000000015. Rounding at 64 bits would leave 0.1 here, with
    // the same text, so this comparison is what tells the two apart.
    EXPECT_EQ(v.mags[1], static_cast<double>(0.1f));
}

TEST_F(PrintResults, InteractiveLines) {
    struct Case {
        const char* operation;
        const char* flag;
        const char* line;
    };
    // The "Memory contains" line needs both a memory operation and the "memory" flag: "Mr" with
    // "results" and "+" with "memory" both print a result line.
    const Case cases[] = {
        {"*", "results", "\nResult: 4^ + 6iv \n\n\n"},
        {"Mr", "results", "\nResult: 4^ + 6iv \n\n\n"},
        {"Mr", "memory", "Memory contains 4^ + 6iv \n\n\n"},
        {"M+", "memory", "Memory contains 4^ + 6iv \n\n\n"},
        {"FlipM", "memory", "Memory contains 4^ + 6iv \n\n\n"},
        {"Mc", "memory", "Memory contains 4^ + 6iv \n\n\n"},
        {"+", "memory", "\nResult: 4^ + 6iv \n\n\n"},  // only memory operations say "Memory"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " " + c.flag);
        // The stream keeps what earlier cases printed, so it is emptied before the next exact
        // comparison.
        out.str("");
        state.operation = c.operation;
        ComponentVector v = vector_of({4, 6, 0, 0}, {"^", "v", " ", " "});
        print_results(state, v, c.flag);
        EXPECT_EQ(out.str(), c.line);
    }
}

TEST_F(PrintResults, BatchEditionWritesTheTexts) {
    state.version_type = "Batch";
    state.dim = "1";
    ComponentVector up = vector_of({2, 0, 0, 0}, {"^", " ", " ", " "});
    ComponentVector down = vector_of({2, 0, 0, 0}, {"v", " ", " ", " "});

    state.operation = "Root";
    print_results(state, up, "results");
    print_results(state, down, "results");
    EXPECT_EQ(state.result, "2^, 2v");

    // Batch results accumulate in this string, joined by ", " for "Root" and by " + " for "*", so
    // it must be emptied before the second pair.
    state.result = "";
    state.operation = "*";
    print_results(state, up, "results");
    print_results(state, down, "results");
    EXPECT_EQ(state.result, "2^ + 2v");

    state.memory = "5^ ";
    ComponentVector zero = cleared_vector();
    // Unlike the result, the memory text is replaced: "5^ " becomes "0". The flag alone selects it
    // here, since the operation is still "*".
    print_results(state, zero, "memory");
    EXPECT_EQ(state.memory, "0");
    EXPECT_EQ(state.result, "2^ + 2v");
    EXPECT_EQ(out.str(), "");
}

TEST_F(PrintResults, MagnitudeOutOfRangeIsReportedAndZeroed) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Mags& mags : {Mags{inf, 0, 0, 0}, Mags{1, 0, nan, 0}, Mags{1, 0, 0, inf}}) {
        out.str("");
        ComponentVector v = vector_of(mags, {"^", "^", "v", "^"});
        print_results(state, v, "results");
        EXPECT_EQ(out.str(), "Result out of range\n");
        // One infinite or NaN component discards the whole vector, including finite magnitudes
        // such as the 1 in the second case.
        EXPECT_EQ(v.mags, (Mags{0, 0, 0, 0}));
        EXPECT_EQ(v.signs, cleared_vector().signs);
    }
}

TEST(MemoryText, WritesEveryMagnitudeSoThatItReadsBack) {
    struct Case {
        const char* dim;
        Mags mags;
        Texts signs;
        const char* text;
    };
    // Memory text is positional and unrounded: 0.00001 is not written as 1e-05, whole numbers keep
    // ".0", and 0.1 + 0.2 keeps its 17 digits. A blank follows each term, zero components are left
    // out, and a vector of zeros gives an empty text.
    const Case cases[] = {
        {"2", {3, 2.5, 0, 0}, {"^", "v", " ", " "}, "3.0^ 2.5iv "},
        {"3", {0, 2, 0, 0}, {" ", "^", " ", " "}, "2.0i^ "},
        {"1", {0.00001, 0, 0, 0}, {"^", " ", " ", " "}, "0.00001^ "},
        {"1", {0.000015, 0, 0, 0}, {"v", " ", " ", " "}, "0.000015v "},
        {"1", {0.0001, 0, 0, 0}, {"^", " ", " ", " "}, "0.0001^ "},
        {"1", {1e16, 0, 0, 0}, {"^", " ", " ", " "}, "10000000000000000.0^ "},
        {"1", {2.5e20, 0, 0, 0}, {"^", " ", " ", " "}, "250000000000000000000.0^ "},
        {"1", {0.1 + 0.2, 0, 0, 0}, {"^", " ", " ", " "}, "0.30000000000000004^ "},
        {"4", {1, 0, 0, 1.5}, {"v", " ", " ", "^"}, "1.0v 1.5k^ "},
        {"3", {0, 0, 0, 0}, {"", " ", " ", " "}, ""},
        {"1", {0, 5, 0, 0}, {" ", "^", " ", " "}, ""},  // beyond the dimension
    };
    CalculatorState state;
    std::ostringstream out;
    state.out = &out;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        state.dim = c.dim;
        const ComponentVector memory = vector_of(c.mags, c.signs);
        const std::string text = memory_text(state, memory);
        EXPECT_EQ(text, c.text);

        // Recalled into an input line, the text gives back the memory's magnitudes.
        if (text.empty())
            continue;
        state.operation = "+";
        const CheckedInput checked = check_input(state, text, "y");
        ASSERT_EQ(checked.status, "Good");
        ComponentVector read = cleared_vector();
        for (const std::string& term : checked.terms) {
            const Term t = clean_one_term(term);
            ASSERT_EQ(t.status, "Good");
            add_terms(t.magnitude, t.sign, t.opposite, read, *t.component);
        }
        // The dimension is a one-digit string, so subtracting '0' turns "3" into 3.
        for (int k = 0; k < state.dim[0] - '0'; ++k) {
            EXPECT_EQ(read.mags[k], memory.mags[k]) << k;
            // A zero component is not written, so its sign cannot come back and is not compared.
            if (memory.mags[k] != 0) {
                EXPECT_EQ(read.signs[k], memory.signs[k]) << k;
            }
        }
    }
}

TEST(MemoryText, SingleMagnitudeIsWrittenAt32Bits) {
    CalculatorState state;
    state.dim = "1";
    ComponentVector memory = vector_of({1000.0f / 3.0f, 0, 0, 0}, {"^", " ", " ", " "});
    // Without this mark the widened float would be written with its 64-bit digits, about
    // 333.3333435.
    memory.single[0] = true;
    EXPECT_EQ(memory_text(state, memory), "333.33334^ ");
}

}  // namespace
