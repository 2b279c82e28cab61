/*
 * Checks how vectors become text, in two styles that must not be mixed up. render_vector and
 * show_vector produce the display form, rounded to five decimals, and write the rounding back into
 * the vector they are given; memory_text produces an unrounded form meant to be read in again,
 * which the tests prove by sending it through check_input, read_terms and accumulate_terms. Two
 * further tests look at the same texts from outside, through a scripted console session and
 * through batch requests.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "tolmark/api.h"
#include "operations/shown.h"
#include "tests/engine_support.h"
#include "tests/string_session.h"
#include "tolmark/check_input.h"
#include "tolmark/component_vector.h"
#include "tolmark/render.h"
#include "tolmark/term.h"

using namespace tolmark;
using namespace tolmark::api;

namespace {

TEST(RenderVector, RendersAndRoundsInPlace) {
    struct Case {
        int dim;
        Mags mags;
        Texts signs;
        const char* rendered;
        Mags after;
    };
    const Texts up{"^", "^", "^", "^"};
    // A magnitude below 0.00001 becomes 0, and what is left is rounded to five decimals. So
    // 0.0000099 shows as 0 although rounding alone would make it 0.00001, while 0.000014 passes
    // the threshold and rounds down to 1e-05. 0.015625 is an exact binary fraction, a true tie,
    // and goes to the even digit: 0.01562.
    const Case cases[] = {
        {3,
         {2.5, 3, 0.333333, 0},
         {"^", "v", "^", " "},
         "2.5^ + 3iv + 0.33333j^",
         {2.5, 3, 0.33333, 0}},
        {2, {2.5, 0.000004, 0, 0}, up, "2.5^", {2.5, 0, 0, 0}},
        {1, {3.0, 0, 0, 0}, up, "3^", {3, 0, 0, 0}},
        {1, {100.0, 0, 0, 0}, up, "100^", {100, 0, 0, 0}},
        {1, {0.00001, 0, 0, 0}, up, "1e-05^", {0.00001, 0, 0, 0}},
        {1, {0.000049999, 0, 0, 0}, up, "5e-05^", {0.00005, 0, 0, 0}},
        {1, {1e20, 0, 0, 0}, up, "1e+20^", {1e20, 0, 0, 0}},
        {1, {1e15, 0, 0, 0}, up, "1000000000000000^", {1e15, 0, 0, 0}},
        {1, {1.234565, 0, 0, 0}, {"v", " ", " ", " "}, "1.23456v", {1.23456, 0, 0, 0}},
        {1, {0.015625, 0, 0, 0}, up, "0.01562^", {0.01562, 0, 0, 0}},
        // The threshold comes before the rounding.
        {1, {0.0000099, 0, 0, 0}, up, "0", {0, 0, 0, 0}},
        {1, {0.000014, 0, 0, 0}, up, "1e-05^", {0.00001, 0, 0, 0}},
        {1, {0.000004999, 0, 0, 0}, up, "0", {0, 0, 0, 0}},
        {4, {0, 0, 0, 2}, {" ", " ", " ", "v"}, "2kv", {0, 0, 0, 2}},
        {4, {0, 0, 0, 0}, {" ", " ", " ", " "}, "0", {0, 0, 0, 0}},
        // A cancelled component (empty sign) is not shown.
        {2, {0, 4, 0, 0}, {"", "v", " ", " "}, "4iv", {0, 4, 0, 0}},
        // A sum of zero over the dimension renders "0", whatever lies beyond it.
        {1, {0, 3, 0, 0}, up, "0", {0, 3, 0, 0}},
        {2, {0, 0, 7, 0}, up, "0", {0, 0, 7, 0}},
        {3, {1.5, 0, 0, 2}, up, "1.5^ + 2k^", {1.5, 0, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rendered);
        ComponentVector v = vector_of(c.mags, c.signs);
        EXPECT_EQ(render_vector(v, c.dim), c.rendered);
        EXPECT_EQ(v.mags, c.after);
        // Shown as a result, the same text and the same rounded vector.
        ComponentVector shown_copy = vector_of(c.mags, c.signs);
        // The copy is built from the case again because v is already rounded; passing v would not
        // show that show_vector rounds too.
        const Shown shown = show_vector(shown_copy, c.dim);
        EXPECT_EQ(shown.text, c.rendered);
        EXPECT_FALSE(shown.out_of_range);
        EXPECT_EQ(shown.vector.mags, c.after);
    }
}

TEST(RenderVector, SingleMagnitudesAreRoundedAndWrittenAt32Bits) {
    ComponentVector v = vector_of({1000.0f / 3.0f, 0.1f, 0, 0}, {"^", "v", " ", " "});
    v.single = {true, true, false, false};
    EXPECT_EQ(render_vector(v, 4), "333.33334^ + 0.1iv");
    // The text would read the same if the rounding were done at 64 bits. The stored value would
    // not: the 32-bit number nearest 333.33334 differs from the 64-bit one once widened, so these
    // comparisons tell which width was used.
    EXPECT_EQ(v.mags[0], static_cast<double>(333.33334f));
    EXPECT_EQ(v.mags[1], static_cast<double>(0.1f));
}

// The console writes a result as "Result:" and, after the memory operations, the memory as
// "Memory contains".
TEST(ConsoleLines, ResultAndMemoryLines) {
    // In R2, 2 times 2^ 3iv gives 4^ + 6iv; M+ adds it to the empty memory, FlipM turns both signs
    // of the memory, Mr recalls it, the sum of 1^ and 1v is 0, and Mc clears.
    const std::string output = run_session("2\n*\n2\n2^ 3iv\nM+\nFlipM\nMr\n+\n1^\n1v\nMc\nX\n");
    const std::string prompt =
        "Input operation *, /, +, Root, Dot, Cross, Rotation, Rotication, M+, Mc, Mr, FlipM, ?, "
        "X\n";
    const std::string result = "\nResult: 4^ + 6iv \n\n\n";
    const std::string expected =
        // "*"
        result + prompt +
        // "M+": the last result, then the memory it went into
        result + "Memory contains 4^ + 6iv \n\n\n" + prompt +
        // "FlipM" and "Mr": the last result stays; the memory turned over
        result + "Memory contains 4v + 6i^ \n\n\n" + prompt + result +
        "Memory contains 4v + 6i^ \n\n\n" + prompt +
        // "+" of 1^ and 1v is a plain result: no memory line after it
        "\nInput operator: \n\n Input operand: \n\nResult: 0 \n\n\n" + prompt +
        // "Mc" empties the memory
        "\nResult: 0 \n\n\nMemory contains 0 \n\n\n" + prompt + "Calculator Finished\n";
    // Only the tail is compared, which leaves out the opening dialogue. Without this check a short
    // output would make the unsigned subtraction wrap and substr throw.
    ASSERT_GE(output.size(), expected.size());
    EXPECT_EQ(output.substr(output.size() - expected.size()), expected) << output;
}

TEST(BatchTexts, RootsAreJoinedByCommasAndAnEmptyMemoryIsZero) {
    RequestFields root;
    root[Field::dimension] = "1";
    root[Field::operation] = "Root";
    root[Field::expression] = "4^";
    root[Field::power] = "2";
    const FieldsAnswer roots = answer_request(root);
    ASSERT_FALSE(roots.refused) << roots.result;
    EXPECT_EQ(roots.result, "2^, 2v");
    EXPECT_TRUE(roots.shown_lines.empty());

    RequestFields clear;
    clear[Field::dimension] = "1";
    clear[Field::operation] = "Mc";
    // The request carries the earlier result and the memory in as text; Mc changes the memory
    // alone, so 2^ must come back as it went in.
    clear[Field::result] = "2^";
    clear[Field::memory] = "5^ ";
    const FieldsAnswer cleared = answer_request(clear);
    ASSERT_FALSE(cleared.refused) << cleared.result;
    EXPECT_EQ(cleared.memory, "0");
    EXPECT_EQ(cleared.result, "2^");
}

TEST(ShowVector, MagnitudeOutOfRangeIsReportedAndZeroed) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The bad value sits in a different component each time, and a single one is enough to clear
    // the whole vector, including its good components.
    for (const Mags& mags : {Mags{inf, 0, 0, 0}, Mags{1, 0, nan, 0}, Mags{1, 0, 0, inf}}) {
        ComponentVector v = vector_of(mags, {"^", "^", "v", "^"});
        const Shown shown = show_vector(v, 4);
        EXPECT_TRUE(shown.out_of_range);
        EXPECT_EQ(shown.text, "Result out of range");
        EXPECT_EQ(v.mags, (Mags{0, 0, 0, 0}));
        EXPECT_EQ(v.signs, cleared_vector().signs);
        EXPECT_EQ(shown.vector.mags, (Mags{0, 0, 0, 0}));
    }
}

TEST(MemoryText, WritesEveryMagnitudeSoThatItReadsBack) {
    struct Case {
        int dim;
        Mags mags;
        Texts signs;
        const char* text;
    };
    // Unlike the display form, this one has no plus signs and no exponents, ends each term with a
    // blank and keeps all the digits a double needs: 0.1 + 0.2 is written 0.30000000000000004,
    // since 0.3 would read back as another number.
    const Case cases[] = {
        {2, {3, 2.5, 0, 0}, {"^", "v", " ", " "}, "3.0^ 2.5iv "},
        {3, {0, 2, 0, 0}, {" ", "^", " ", " "}, "2.0i^ "},
        {1, {0.00001, 0, 0, 0}, {"^", " ", " ", " "}, "0.00001^ "},
        {1, {0.000015, 0, 0, 0}, {"v", " ", " ", " "}, "0.000015v "},
        {1, {0.0001, 0, 0, 0}, {"^", " ", " ", " "}, "0.0001^ "},
        {1, {1e16, 0, 0, 0}, {"^", " ", " ", " "}, "10000000000000000.0^ "},
        {1, {2.5e20, 0, 0, 0}, {"^", " ", " ", " "}, "250000000000000000000.0^ "},
        {1, {0.1 + 0.2, 0, 0, 0}, {"^", " ", " ", " "}, "0.30000000000000004^ "},
        {4, {1, 0, 0, 1.5}, {"v", " ", " ", "^"}, "1.0v 1.5k^ "},
        {3, {0, 0, 0, 0}, {"", " ", " ", " "}, ""},
        {1, {0, 5, 0, 0}, {" ", "^", " ", " "}, ""},  // beyond the dimension
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ComponentVector memory = vector_of(c.mags, c.signs);
        const std::string text = memory_text(memory, c.dim);
        EXPECT_EQ(text, c.text);

        // Recalled into an input line, the text gives back the memory's magnitudes.
        if (text.empty())
            continue;
        const CheckedLine checked = check_input(text, {Operation::add, c.dim, true});
        ASSERT_FALSE(checked.refusal.has_value());
        const ReadTerms terms = read_terms(checked.texts);
        ASSERT_TRUE(terms.unreadable.empty());
        const ComponentVector read = accumulate_terms(terms.terms);
        for (int k = 0; k < c.dim; ++k) {
            // Exact equality is intended: a tolerance would hide a lost last digit.
            EXPECT_EQ(read.mags[k], memory.mags[k]) << k;
            // A zero component is left out of the text, so its sign cannot be recovered and is not
            // compared.
            if (memory.mags[k] != 0) {
                EXPECT_EQ(read.signs[k], memory.signs[k]) << k;
            }
        }
    }
}

TEST(MemoryText, SingleMagnitudeIsWrittenAt32Bits) {
    ComponentVector memory = vector_of({1000.0f / 3.0f, 0, 0, 0}, {"^", " ", " ", " "});
    // Without this flag the widened value would need more digits, starting 333.33334350, to read
    // back as the same double.
    memory.single[0] = true;
    EXPECT_EQ(memory_text(memory, 1), "333.33334^ ");
}

}  // namespace
