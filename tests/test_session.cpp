/*
 * Drives whole calculator runs from scripted input and checks the text they print. A script holds
 * one answer per line: the dimension first, then an operation followed by whatever that operation
 * asks for. Input that simply ends must close the run with the finishing line, so most scripts
 * need no "X". Tests look for exact prompts, messages and result lines, often joined together so
 * that their order and the lack of anything between them are checked too.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/string_session.h"

using namespace tolmark;

namespace {

// Compared letter for letter, so a change to the menu has to be repeated here. It is also appended
// to messages to show that control went straight back to choosing an operation.
const std::string operation_prompt =
    "Input operation *, /, +, Root, Dot, Cross, Rotation, Rotication, M+, Mc, Mr, FlipM, ?, X\n";
const std::string finished = "Calculator Finished\n";

bool ends_with(const std::string& text, const std::string& end) {
    // The size test comes first because the subtraction is unsigned and would wrap round for a
    // text shorter than the ending.
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

size_t count(const std::string& text, const std::string& piece) {
    size_t n = 0;
    // The search resumes one character after the last hit, so overlapping matches count: "aa" is
    // found twice in "aaa".
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++n;
    return n;
}

// The trailing space and line breaks pin the end of the value: the line for "3^" does not match a
// result of "3^ + 2.5iv".
std::string result_line(const std::string& rendered) {
    return "\nResult: " + rendered + " \n\n\n";
}

void expect_sound(const std::string& output) {
    // The whole output is searched, so a prompt or message containing these letters would fail
    // here as well.
    EXPECT_EQ(output.find("inf"), std::string::npos);
    EXPECT_EQ(output.find("nan"), std::string::npos);
    EXPECT_TRUE(ends_with(output, finished));
}

TEST(Session, EndOfInputAtEveryPromptFinishesTheRun) {
    struct Case {
        const char* name;
        std::string input;
        int top_dimension;
        std::string last_prompt;
    };
    // In the refused cases the prompt appears again after the bad line, and where last_prompt
    // includes the message, it has to stand directly before that prompt. "45" is refused as
    // degrees for lack of a sign, and "1k^" because the dimension is 3.
    const Case cases[] = {
        {"dimension", "", 3, "Input dimension from 1 to 3:\n"},
        {"refused dimension", "5\n", 3, "Input dimension from 1 to 3:\n"},
        {"operation", "3\n", 3, operation_prompt},
        {"refused operation", "1\nCross\n", 3,
         "Cross Product only available in 3 and 4 dimensions. \n\n" + operation_prompt},
        {"operator", "3\n+\n", 3, "\nInput operator: \n"},
        {"refused operator", "3\n*\n1k^\n", 3, "Bad Opposite Value input\n\nInput operator: \n"},
        {"operand", "3\n*\n2\n", 3, "\n Input operand: \n"},
        {"refused operand", "2\n+\n1^\n3?^\n", 3, "Bad Opposite Value input\n\n Input operand: \n"},
        {"expression", "1\nrt\n", 3, "\nInput expression: \n"},
        {"power", "1\nRoot\n4^\n", 3, "\nInput power: \n"},
        {"axis", "4\nr\n", 4, "\nInput Axis of Rotation: \n"},
        {"point", "2\nRc\n", 3, "Input Point of Rotation: \n"},
        {"degrees", "3\nRotation\nj^\n1^\n", 3, "\nInput degrees of rotation:\n"},
        {"refused degrees", "3\nRotation\n\n1^\n45\n", 3,
         "\nYou did not enter a valid degree\n\nInput degrees of rotation:\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string output = run_session(c.input, c.top_dimension);
        EXPECT_TRUE(ends_with(output, c.last_prompt + finished)) << output;
    }
}

// "YYYY-MM-DD HH:MM:SS" with an optional ".ffffff": '9' stands for a digit.
bool has_date_shape(const std::string& text) {
    const std::string shape = "9999-99-99 99:99:99";
    // The seven extra characters are the point and six digits, so a date has 19 or 26 characters
    // and nothing between.
    if (text.size() != shape.size() && text.size() != shape.size() + 7)
        return false;
    const std::string full = text.size() == shape.size() ? shape : shape + ".999999";
    for (size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        // Where the shape holds '9' the character has to be a digit; elsewhere it has to equal the
        // shape's own character.
        if (full[i] == '9' ? !digit : text[i] != full[i])
            return false;
    }
    return true;
}

TEST(Session, BannerDateHasMicrosecondsOnlyWhenNotZero) {
    const std::string output = run_session("");
    const std::string label = "Today's date and time: ";
    // ASSERT stops the test here, because the date is cut out by the length of this label and
    // would be meaningless without it.
    ASSERT_EQ(output.compare(0, label.size(), label), 0);
    const std::string date = output.substr(label.size(), output.find('\n') - label.size());
    EXPECT_TRUE(has_date_shape(date)) << date;
    EXPECT_FALSE(ends_with(date, ".000000"));
}

TEST(Session, OddLinesAtEveryPromptNeverCrashOrLoop) {
    // The NUL entry is built by count, since the literal "\0" would convert to an empty string.
    const std::string odd[] = {
        std::string(1, '\0'),
        "\x01\x7f\xff\xfe",
        "....",
        "^^^^",
        "vvvv",
        "eeee",
        "iiii^",
        ".^",
        "0",
        "?",
        "0.0.0.0",
        "1^ 1v 1^ 1v",
        std::string(5000, '9') + "v",
        "\t\t",
        "\r",
    };
    for (const std::string& line : odd) {
        for (const char* operation : {"+", "*", "M+", "FlipM"}) {
            // For "+" and "*", a line refused twice as operator is followed by "1^", then tried as
            // operand and followed by "1i^", so the pass can still complete. "M+" and "FlipM" ask
            // for no terms, which sends the same lines to the operation prompt.
            const std::string output = run_session(std::string("2\n") + operation + "\n" + line +
                                                   "\n" + line + "\n1^\n" + line + "\n1i^\n");
            expect_sound(output);
        }
    }
}

TEST(Session, LastLineWithoutLineBreakIsReadLikeAnyOther) {
    const std::string output = run_session("1\n+\n1^\n2^");
    EXPECT_TRUE(ends_with(output, result_line("3^") + operation_prompt + finished)) << output;
}

TEST(Session, DegreesThatAreNoPlainNumberAreRefused) {
    // An empty entry before any degree, no sign, a component letter, not finite, not a number.
    const std::string output = run_session("3\nRotation\n\n1^\n\n45\n45i^\n1e400^\nnan^\n+5v-\n");
    // The first empty line answers the axis prompt and "1^" is the value, so six entries remain
    // for the degrees, and all six are refused.
    EXPECT_EQ(count(output, "\nYou did not enter a valid degree\n"), 6u) << output;
    // The prompt ends with one line break and the refusal begins with one; the third belongs to
    // the empty entry.
    EXPECT_NE(output.find("\nInput degrees of rotation:\n\n\nYou did not"), std::string::npos);
}

TEST(Session, MemoryReadsBackThroughMrAndM) {
    struct Case {
        const char* dim;
        const char* value;
        const char* rendered;
        const char* text;
    };
    // The rendered form switches to an exponent for very small and very large magnitudes, while
    // the memory text writes them out in full. The last case also shows the components put in
    // order, i before j, whatever order they were typed in.
    const Case cases[] = {
        {"1", "0.00001^", "1e-05^", "0.00001^ "},
        {"1", "0.00009v", "9e-05v", "0.00009v "},
        {"1", "10000000000000000^", "1e+16^", "10000000000000000.0^ "},
        {"1", "250000000000000000000v", "2.5e+20v", "250000000000000000000.0v "},
        {"2", "3^ 2.5iv", "3^ + 2.5iv", "3.0^ 2.5iv "},
        {"3", "0.00002j^ 12345678901234567890iv", "1.2345678901234567e+19iv + 2e-05j^",
         "12345678901234567000.0iv 0.00002j^ "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Adding "0^" leaves the value as it is, so the same result line is expected after every
        // pass. "Mr" is typed once as operator and "M" once as operand, which covers recall at
        // both prompts.
        const std::string output = run_session(std::string(c.dim) + "\n+\n" + c.value +
                                               "\n0^\nM+\n+\nMr\n0^\n+\n0^\nM\nMr\nX\n");
        // The store, the "M+" pass, and the two recalls; then "Mr" shows the memory again.
        EXPECT_EQ(count(output, result_line(c.rendered)), 5u) << output;
        EXPECT_EQ(count(output, "Memory contains " + std::string(c.rendered) + " \n\n\n"), 2u);
        EXPECT_NE(output.find(std::string("From memory: ") + c.text + "\n"), std::string::npos);
        EXPECT_NE(output.find(std::string("\n From memory: ") + c.text + " \n\n\n"),
                  std::string::npos);
        expect_sound(output);
    }
}

TEST(Session, MegabyteLinesAreReadWhole) {
    std::string ups;
    int n = 0;
    // At three bytes a term, this stops at n = 349526.
    while (ups.size() < (1 << 20)) {
        ups += "1^ ";
        ++n;
    }
    std::string downs;
    for (int i = 0; i < n - 2; ++i)
        downs += "1v ";
    // The first pass gives n - 1 and the second n - (n - 2) = 2, so a line cut short anywhere
    // would change the sum.
    const std::string sum = run_session("1\n+\n" + ups + "\n1v\n+\n" + ups + "\n" + downs);
    EXPECT_NE(sum.find(result_line(std::to_string(n - 1) + "^")), std::string::npos);
    // The last line, a megabyte without a line break.
    EXPECT_TRUE(ends_with(sum, result_line("2^") + operation_prompt + finished));

    const std::string refused = run_session("1\n" + std::string(1 << 20, 'x') + "\nX\n");
    // Exactly two operation prompts may follow the dimension: one answered by the long line, one
    // by "X". A line read in pieces would bring up more of them.
    EXPECT_TRUE(ends_with(
        refused, "Input dimension from 1 to 3:\n" + operation_prompt + operation_prompt + finished))
        << refused.substr(0, 400);
}

TEST(Session, MagnitudesOutOfRange) {
    const std::string too_long = "1" + std::string(400, '0') + "^";
    const std::string largest = "17" + std::string(307, '0') + "^";  // 1.7e308
    const std::string big = "1" + std::string(200, '0') + "^";
    const std::string big_down = "1" + std::string(200, '0') + "v";

    // A typed magnitude that does not fit is refused like a bad Opposite Value.
    const std::string typed = run_session("1\n+\n" + too_long + "\n1^\n" + too_long + "\n2v\nX\n");
    EXPECT_EQ(count(typed, "Bad Opposite Value input\n\nInput operator: \n"), 1u);
    EXPECT_EQ(count(typed, "Bad Opposite Value input\n\n Input operand: \n"), 1u);
    EXPECT_NE(typed.find(result_line("1v")), std::string::npos);
    expect_sound(typed);

    // A sum or product too large for a double: the line, then a zero last result.
    for (const std::string& pass :
         {"+\n" + largest + "\n" + largest + "\n", "*\n" + big + "\n" + big + "\n",
          "*\n" + big + "\n" + big + " " + big_down + "\n"}) {
        // The sum would be 3.4e308 and the product 1e400. In the third pass the operand's terms
        // cancel each other, yet the pass still counts as out of range. "M+" follows to show what
        // the failed pass left as last result.
        const std::string output = run_session("1\n" + pass + "M+\nX\n");
        EXPECT_NE(output.find("\n Input operand: \nResult out of range\n" + operation_prompt),
                  std::string::npos)
            << output.substr(output.size() - 300);
        EXPECT_NE(output.find(result_line("0") + "Memory contains 0 \n\n\n"), std::string::npos);
        expect_sound(output);
    }

    // A memory that would overflow is reported and cleared, never shown as "inf".
    const std::string memory = run_session("1\n+\n" + largest + "\n0^\nM+\nM+\nMr\nX\n");
    EXPECT_NE(memory.find(result_line("1.7e+308^") + "Result out of range\n"), std::string::npos)
        << memory.substr(memory.size() - 600);
    expect_sound(memory);
}

}  // namespace

namespace {

// The line's own carriage return is dropped where the line is read, once: a second one is a
// stray character that refuses the line.
TEST(Session, OneCarriageReturnIsDroppedAndASecondRefusesTheLine) {
    const std::string refused =
        "\n Input operand: \nBad Opposite Value input\n\n Input operand: \n";
    const std::string once = run_session("1\r\n+\r\n1^\r\n5^\r\nX\r\n");
    EXPECT_NE(once.find(result_line("6^")), std::string::npos) << once;
    EXPECT_EQ(once.find("Bad Opposite Value input"), std::string::npos) << once;

    // One of the two carriage returns goes with the line break and the other stays in "5^", which
    // is refused. "2^" then answers the repeated prompt, so the sum is 3 and not 6.
    const std::string twice = run_session("1\n+\n1^\n5^\r\r\n2^\nX\n");
    EXPECT_NE(twice.find(refused), std::string::npos) << twice;
    EXPECT_NE(twice.find(result_line("3^")), std::string::npos) << twice;
}

// Every "e" of a term is judged before the other rules: 1e3e3^ holds a stray character, so the
// Operator is refused as such, not for its Counter.
TEST(Session, AnEAfterTheExponentIsAStrayCharacter) {
    const std::string output = run_session("1\n/\n2 1e3e3^\n2^\n4^\nX\n");
    EXPECT_NE(output.find("\nInput operator: \nBad Opposite Value input\n\nInput operator: \n"),
              std::string::npos)
        << output;
    // The operator also holds the Counter 2, which would be a reason of its own to refuse it, so
    // the absence of that word shows which rule came first. The pass then divides 4 by 2.
    EXPECT_EQ(output.find("Counter"), std::string::npos) << output;
    EXPECT_NE(output.find(result_line("2^")), std::string::npos) << output;
}

}  // namespace
