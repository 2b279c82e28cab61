// Numbers are read as written, and everything the program writes reads back as itself.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "notation/number_text.h"
#include "tolmark/check_input.h"
#include "tolmark/term.h"

using namespace tolmark;

namespace {

// A term text through the whole reading path of an input line: the line's checks, then the
// term itself. Gives the magnitude read, or NaN when the line or the term is refused.
double read_back(const std::string& line) {
    const CheckedLine checked = check_input(line, {Operation::add, 3, true});
    // NaN equals no number, so a refused line fails an equality check in the callers. A line that
    // splits into several terms counts as a failure too, even if each of them is valid.
    if (checked.refusal || checked.texts.size() != 1)
        return std::nan("");
    const auto term = read_term(checked.texts[0]);
    return term ? term->magnitude : std::nan("");
}

TEST(Reading, EveryNumberTextReadsBackAsTheValueItWrites) {
    std::mt19937_64 random(20261215);
    // Starting at -320 brings in subnormals. At the upper end a mantissa near 10 can overflow, and
    // such values are skipped below.
    std::uniform_real_distribution<double> exponent(-320, 308);
    std::uniform_real_distribution<double> mantissa(1, 10);
    for (int i = 0; i < 20000; ++i) {
        const double value = mantissa(random) * std::pow(10.0, exponent(random));
        if (!std::isfinite(value) || value == 0)
            continue;
        const double rounded = round_to_factor(value);
        for (double shown : {value, rounded}) {
            // As a result shows it (trimmed) and as a memory text holds it (positional).
            for (const std::string& text :
                 {trimmed_text(number_text(shown)), positional_text(shown)}) {
                ASSERT_EQ(read_back(text + "j^"), shown) << text;
                ASSERT_EQ(read_back(text + "v"), shown) << text;
            }
        }
        // A 32-bit quotient reads back as the number its text writes.
        const auto single = static_cast<float>(value);
        if (std::isfinite(single) && single != 0) {
            const std::string text = trimmed_text(number_text(single));
            // The text holds the digits that identify a 32-bit value, and reading takes them as a
            // double: 0.1f is written 0.1 and reads as 0.1, not as the widened 0.1000000015. So
            // the comparison is with the text's own value, and narrowing must then give the float
            // back.
            ASSERT_EQ(read_back(text + "^"), std::strtod(text.c_str(), nullptr)) << text;
            ASSERT_EQ(static_cast<float>(read_back(text + "^")), single) << text;
        }
    }
}

TEST(Reading, ExtremesOfTheRange) {
    const double largest = std::numeric_limits<double>::max();
    const double smallest = std::numeric_limits<double>::denorm_min();
    for (double value : {largest, smallest, 1e-5, 1e16, 1e15, 9.999999999999999e-5})
        EXPECT_EQ(read_back(number_text(value) + "^"), value) << number_text(value);
}

TEST(Reading, MagnitudesAsWritten) {
    struct Case {
        const char* line;
        double magnitude;
    };
    // Reading is lenient in places: parentheses and capitals are accepted, a doubled point counts
    // as one, digits after the letter are ignored (2i3^ is 2), and an exponent too small for a
    // double gives 0 without a refusal.
    const Case cases[] = {
        {"1e3^", 1000},    {"1.5E3^", 1500}, {"2.5e-3i^", 0.0025}, {"1e+20^", 1e20},
        {"1E-05v", 1e-05}, {"5.e2^", 500},   {".5e1^", 5},         {"1e-400^", 0},
        {"(2.5j^)", 2.5},  {"3I^", 3},       {"5..5^", 5.5},       {"2i3^", 2},
        {"0", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read_back(c.line), c.magnitude) << c.line;
}

TEST(Reading, CharactersOutsideTheNotationRefuseTheLine) {
    for (const char* line : {"-5^", "inf^", "nan^", "0x10^", "2^ abc", "1e3^ *", "2^=", "3/4^",
                             "1^\t\x01", "1^\r", "1^\r\r", "5?^", "caf\xc3\xa9^", "1^\n2^"}) {
        const CheckedLine checked = check_input(line, {Operation::add, 3, true});
        // Must stop the test on failure, because the next line dereferences the refusal.
        ASSERT_TRUE(checked.refusal) << line;
        EXPECT_EQ(checked.refusal->code, RefusalCode::stray_character) << line;
    }
}

TEST(Reading, AnEThatIsNoExponentIsABadTerm) {
    // An exponent needs digits on both sides of the e, and a term can hold just one, so 1e3e2^
    // fails as well.
    for (const char* text : {"e", "e^", "1e^", "1e+^", "e5^", "1^e", "2ie3^", "1e3e2^", ".e5^"})
        EXPECT_FALSE(read_term(text)) << text;
    EXPECT_TRUE(std::isnan(read_back("1e+ 2^")));
}

TEST(Reading, SeparatorsSplitTerms) {
    struct Case {
        const char* line;
        std::vector<std::string> texts;
    };
    // A plus sign separates terms unless it belongs to an exponent: in "1e+20^ +1e-3v" the first
    // stays inside the number and the second splits. Texts come out in lower case and without
    // parentheses.
    const Case cases[] = {
        {"2^+3i^", {"2^", "3i^"}},         {"(2v + 3iv)", {"2v", "3iv"}},
        {"1^\t2^,3^", {"1^", "2^", "3^"}}, {"1e+20^ +1e-3v", {"1e+20^", "1e-3v"}},
        {"2V 1E2J^", {"2v", "1e2j^"}},
    };
    for (const Case& c : cases) {
        const CheckedLine checked = check_input(c.line, {Operation::add, 3, false});
        EXPECT_FALSE(checked.refusal) << c.line;
        EXPECT_EQ(checked.texts, c.texts) << c.line;
    }
}

}  // namespace
