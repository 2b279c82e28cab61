/*
 * Runs a question-and-answer dialogue: a banner, one choice of dimension, then pass after pass of
 * reading an operation with its inputs, carrying it out and keeping what the next pass may reuse.
 * CalculatorState carries everything between the steps: the input functions store terms, axis and
 * degrees in it, and the dispatch functions then work on it. The dimension must be chosen before
 * the tables are fetched and before an operation is accepted. An entry that fails its checks is
 * asked for again on the spot, so dispatch is reached only with accepted inputs. An empty line at
 * the operation, operator, operand and degrees prompts stands for an earlier entry.
 */
#include "frontends/interactive.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>

#include "frontends/line_input.h"
#include "frontends/operation_aliases.h"
#include "operations/dispatch.h"
#include "operations/roots.h"
#include "values/check_input.h"
#include "values/print_results.h"
#include "values/term.h"

namespace {

// The interactive edition also takes the symbols, help, exit and "Mr".
const std::map<std::string, std::string>& operation_aliases() {
    // Built on the first call and shared afterwards. It starts as a copy, so the additions below
    // don't reach the map of named operations that both editions use.
    static const std::map<std::string, std::string> aliases = [] {
        std::map<std::string, std::string> all = named_operation_aliases();
        for (const char* symbol : {"*", "/", "+", "?"})
            all[symbol] = symbol;
        all["X"] = "X";
        all["x"] = "X";
        all["Mr"] = "Mr";
        return all;
    }();
    return aliases;
}

// One array entry is one printed line. Adjacent literals with no comma between them join into a
// single entry, so a lost or added comma changes where the help text breaks.
const char* const help_lines[] = {
    "",
    "The Tolmark calculator supports Zarn Numbers in R1, R2, R3 and R4. Zarn Numbers are in ",
    "the format 1^, 1v in R1. R2 adds in the use of i^ and iv, R3 adds in j^ and jv and R4 ",
    "adds in k^ and kv.",
    "",
    "Addition, multiplication, division, dot product, cross product, rotation, memory +, flip and ",
    "memory clear are fully supported. Roots are fully supported in R1 and R2. Finding cube roots "
    "in R3 ",
    "requires an initial estimate.The default estimate is the cube root of the individual terms. ",
    "A solution may not be found if the estimate is not close enough to the solution. ",
    "Roots of a single term are supported for all powers in R4. ",
    "",
    "In Zarn Numbers, the Operator performs an Operation on the Operand. e.g. in the equation "
    "4^.6v = 24v, ",
    "4^ is the Operator, multiplication is the Operation and 6v is the Operand. ",
    "In the equation 24v/4^ = 6v, 4^ is the Operator, division is the Operation and 24v is the "
    "Operand. ",
    "",
    "Counters can only be used with Multiplication and Division as points do not exist in Zarn "
    "Number space with a Counter value.  An Operator can be a single counter in Multiplication and "
    "Division. ",
    "e.g.  6*(2v + 3iv + 4j^) or (2v +3iv + 4j^)/6. ",
    "",
    "When keying in an expression, addition signs are optional as there is no subtraction. ",
    "",
    "Cross Product, Rotation and Rotication currently only work for R3 and R4.",
    "Rotication is the equivalent of the result of rotation multiplied by the magnitude of the "
    "axis. ",
    "For Dot Product, Cross Product, Rotation and Rotication, the Operator represents the axis of "
    "rotation. ",
    "Switching the Opposite Values between Operator and Operand will change the result for Cross "
    "Product ",
    "and Rotation, but not for Dot Product. ",
    "Rotations are input in degrees. ",
    "",
    "The Memory operations work on the last result. Memory+ , Memory Register and Memory Clear "
    "operate as ",
    "usual. Memory- does not exist but FlipM changes the Opposite signs on the value in memory "
    "which allows ",
    "for the difference between 2 Zarn Number Values to be calculated. ",
    "",
    "Hitting return will default to last entry. ",
    "",
    "The operations can be abbreviated as follows: Root - Rt or rt, Dot Product - D or d, Cross "
    "Product - C or c, Rotation - R or r and Rotication Rc or rc. ",
    "",
    "Feedback welcomed at feedback@tolmark.example ",
    "",
};

bool is_rotation(const std::string& op) {
    return op == "Rotation" || op == "Rotication";
}

// Local time to the second, with six digits of microseconds appended only when they aren't zero:
// 42 microseconds add ".000042", and a whole second adds nothing.
std::string local_date_time() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count() %
        1000000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    std::string out = text;
    if (micros != 0) {
        char fraction[16];
        std::snprintf(fraction, sizeof fraction, ".%06lld", static_cast<long long>(micros));
        out += fraction;
    }
    return out;
}

// Asks until the line is exactly one digit from 1 to the top dimension. A version_dim of "3" stops
// at 3 and any other value at 4; an empty line, "03" or "3 " brings the prompt back.
void input_dimension(CalculatorState& state) {
    const std::string top = state.version_dim == "3" ? "3" : "4";
    while (true) {
        print_line(state, {"Input dimension from 1 to " + top + ":"});
        const std::string line = read_line(state);
        if (line.size() == 1 && line[0] >= '1' && line[0] <= top[0]) {
            state.dim = line;
            return;
        }
    }
}

// Reads every term of an accepted line; prints the complaint for each one that is unreadable.
bool terms_readable(CalculatorState& state, const std::vector<std::string>& terms) {
    // The loop goes on after an unreadable term, so a line with two of them prints the complaint
    // twice before it is refused.
    bool readable = true;
    for (const std::string& text : terms) {
        if (clean_one_term(text).status == "Bad") {
            print_line(state, {"Bad Opposite Value input"});
            readable = false;
        }
    }
    return readable;
}

// Adds the terms of inp1 into axis_vector and tells whether the sum can serve as the axis. The sum
// starts from the vector run_pass cleared, and terms without a component add nothing. Terms that
// cancel are judged by their sum, not one by one.
bool accept_axis(CalculatorState& state) {
    for (const std::string& text : state.inp1) {
        const Term term = clean_one_term(text);
        if (term.component) {
            add_terms(term.magnitude, term.sign, term.opposite, state.axis_vector, *term.component);
        }
    }
    const auto& mags = state.axis_vector.mags;
    // In R2 the entry is a point rather than an axis, so the origin is allowed for Rotation.
    // Rotication refuses it, looking only at the first two magnitudes.
    if (state.dim == "2") {
        if (state.operation == "Rotication" && mags[0] == 0 && mags[1] == 0) {
            print_line(state, {"Cannot roticate around the origin"});
            return false;
        }
        return true;
    }
    // R1 never gets here, as input_operation refuses both rotations there. In R3 and R4 at least
    // one magnitude must differ from zero; a refusal therefore leaves them all at zero for the
    // next attempt.
    if (mags[0] == 0 && mags[1] == 0 && mags[2] == 0 && mags[3] == 0) {
        print_line(state, {"Cannot rotate around a 0 axis"});
        return false;
    }
    return true;
}

std::string operator_prompt(const CalculatorState& state) {
    if (state.operation == "Root")
        return "\nInput expression: ";
    if (is_rotation(state.operation)) {
        return state.dim == "2" ? "Input Point of Rotation: " : "\nInput Axis of Rotation: ";
    }
    return "\nInput operator: ";
}

// Repeats until a line passes check_input, then terms_readable and, for the two rotations,
// accept_axis. The order matters: accept_axis sums terms without looking at their status, so
// unreadable ones must be turned away first.
void input_operator(CalculatorState& state) {
    while (true) {
        // As long as inp1 holds no terms, an empty line at a rotation means the origin in R2 and
        // "j^" in R3. R4 gets no default here, so previous_inp1 stays as it is.
        if (is_rotation(state.operation) && state.inp1.empty()) {
            if (state.dim == "2")
                state.previous_inp1 = "0";
            if (state.dim == "3")
                state.previous_inp1 = "j^";
        }
        print_line(state, {operator_prompt(state)});
        const std::string line = read_line(state);
        std::string text;
        if (line.empty()) {
            text = state.previous_inp1;
            print_line(state, {text});
        } else if (line == "Mr" || line == "mr") {
            text = state.memory;
            print_line(state, {"From memory:", text});
        } else {
            text = line;
        }
        // Stored before the checks and for all three sources, so text recalled from memory also
        // becomes what an empty line repeats next time.
        state.unformatted_inp1 = text;
        state.previous_inp1 = text;

        CheckedInput checked = check_input(state, text, "y");
        state.inp1 = checked.terms;
        if (checked.status == "Bad")
            continue;
        if (!terms_readable(state, state.inp1))
            continue;
        if (is_rotation(state.operation) && !accept_axis(state))
            continue;
        return;
    }
}

// Works like input_operator without the axis step, but memory is recalled with "M" or "m" instead
// of "Mr" or "mr".
void input_operand(CalculatorState& state) {
    while (true) {
        print_line(state, {is_rotation(state.operation) ? "\nInput Opposite Value to be Rotated: "
                                                        : "\n Input operand: "});
        const std::string line = read_line(state);
        std::string text;
        if (line.empty()) {
            text = state.unformatted_inp2;
            print_line(state, {text});
        } else if (line == "M" || line == "m") {
            // A recall leaves unformatted_inp2 alone, so a later empty line still repeats the last
            // typed operand, not the memory text.
            text = state.memory;
            print_line(state, {"\n From memory:", text, "\n\n"});
        } else {
            // The blank is added to typed text only; a repeated operand already carries it from
            // when it was stored.
            text = line + " ";
            state.unformatted_inp2 = text;
        }
        CheckedInput checked = check_input(state, text, "n");
        state.inp2 = checked.terms;
        if (checked.status == "Bad")
            continue;
        if (!terms_readable(state, state.inp2))
            continue;
        return;
    }
}

// A plain decimal number: optional blanks, an optional sign, digits with an optional fraction
// (or a leading point), an optional exponent, optional blanks.
bool read_degrees(const std::string& text, double& value) {
    // The text is walked by hand before strtod sees it, because strtod alone would also take
    // "inf", "nan" or "0x10" and would ignore trailing characters. Refusals on form leave `value`
    // untouched.
    size_t i = 0;
    const size_t n = text.size();
    auto digits = [&]() {
        const size_t start = i;
        while (i < n && text[i] >= '0' && text[i] <= '9')
            ++i;
        return i - start;
    };
    while (i < n && text[i] == ' ')
        ++i;
    const size_t start = i;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        ++i;
    // Digits on both sides of the point are counted together, so "5." and ".5" pass while "." and
    // an empty text fail.
    size_t mantissa = digits();
    if (i < n && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return false;
    // An exponent mark needs at least one digit after it: "1.5e2" gives 150, while "1e" and "1e+"
    // are refused.
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (digits() == 0)
            return false;
    }
    const size_t end = i;
    while (i < n && text[i] == ' ')
        ++i;
    // Anything left after the trailing blanks refuses the text, as in "12 3".
    if (i != n)
        return false;
    std::string number = text.substr(start, end - start);
    if (number[0] == '+')
        number.erase(0, 1);
    value = std::strtod(number.c_str(), nullptr);
    // A well-formed number can still be too large for a double: "1e999" becomes infinity and is
    // refused here, after `value` has been written.
    return std::isfinite(value);
}

// Turns an entry such as "90^" or "90v" into signed degrees in inp_degrees, asking again until one
// can be read. A typed line needs "^" or "v" and must not hold "i", "j" or "k"; a repeated one
// skips that test but still has to read as a number.
void input_degrees(CalculatorState& state) {
    const std::string invalid = "\nYou did not enter a valid degree";
    while (true) {
        print_line(state, {"\nInput degrees of rotation:"});
        std::string text = read_line(state);
        if (text.empty()) {
            text = state.previous_inp_degrees;
            print_line(state, {text});
        } else if (text.find_first_of("ijk") != std::string::npos ||
                   text.find_first_of("v^") == std::string::npos) {
            print_line(state, {invalid});
            continue;
        }
        state.previous_inp_degrees = text;
        // A "v" turns the number's own sign round: "90v" gives -90 and "-90v" gives 90. With "^"
        // the number is kept as written.
        const bool down = text.find('v') != std::string::npos;
        std::string rest;
        for (char c : text) {
            if (c != '^' && c != 'v')
                rest += c;
        }
        double degrees = 0;
        if (!read_degrees(rest, degrees)) {
            print_line(state, {invalid});
            continue;
        }
        state.inp_degrees = down ? -degrees : degrees;
        return;
    }
}

// Prepares the next pass: previous_op serves an empty operation entry, and the memory text is what
// the operator and operand prompts recall. It has to follow the dispatch call, which may change
// the result and memory vectors.
void end_of_pass(CalculatorState& state) {
    state.previous_op = state.operation;
    state.prev_result = state.result_vector;
    state.memory = memory_text(state, state.memory_vector);
}

// One pass; false once the operation was "X".
bool run_pass(CalculatorState& state) {
    // Both vectors must be cleared for each pass; accept_axis adds to axis_vector, so a leftover
    // axis would mix into the new one.
    state.result_vector = cleared_vector();
    state.axis_vector = cleared_vector();
    bool repeated = false;
    while (!input_operation(state, repeated)) {
    }
    // A reference, not a copy: the tests below and the final one for "X" read whatever
    // state.operation holds at that moment.
    const std::string& op = state.operation;
    // Only a typed "?" prints the help here; when an empty line repeats it, just its name is
    // shown.
    if (op == "?" && !repeated)
        print_help(state);
    if (repeated)
        print_line(state, {op});

    // The operations listed need inputs. The memory operations, "?" and "X" skip the prompts and
    // go straight to dispatch.
    if (op == "/" || op == "+" || op == "*" || op == "Root" || op == "Dot" || op == "Cross" ||
        is_rotation(op)) {
        input_operator(state);
        // Root takes a power in place of an operand, and check_power is called again until it
        // answers "Good". Rotations ask for the axis, the value and then the degrees.
        if (op == "Root") {
            while (check_power(state) != "Good") {
            }
        } else {
            input_operand(state);
        }
        if (is_rotation(op))
            input_degrees(state);
    }

    if (op == "/" || op == "+" || op == "*" || op == "Root") {
        perform_operation(state);
    } else {
        // Everything outside the four operations above goes this way, "?" and "X" included.
        perform_more_operations(state);
    }
    end_of_pass(state);
    return op != "X";
}

}  // namespace

// The operation in the state changes only when true is returned; a refused entry leaves the
// earlier one in place, and run_pass calls again. `repeated` is set anew on each call, so it
// describes the entry that was finally accepted.
bool input_operation(CalculatorState& state, bool& repeated) {
    print_line(state,
               {"Input operation *, /, +, Root, Dot, Cross, Rotation, Rotication, M+, Mc, Mr, "
                "FlipM, ?, X"});
    const std::string line = read_line(state, true);
    repeated = line.empty();
    std::string op;
    if (repeated) {
        if (state.previous_op.empty()) {
            print_line(state, {"Please input an operation. \n"});
            return false;
        }
        op = state.previous_op;
    } else {
        // The lookup is exact, so case and blanks count. An unknown entry gets no message; the
        // prompt simply appears again.
        auto found = operation_aliases().find(line);
        if (found == operation_aliases().end())
            return false;
        op = found->second;
    }
    // Repeated operations pass through these limits too. In R2, for example, Dot, Rotation and
    // Rotication go through and Cross is refused.
    const int dim = dimension(state);
    if ((op == "Dot" || op == "Rotation") && dim == 1) {
        print_line(state,
                   {"Dot Product and Rotation only available in 2 dimensions or higher. \n"});
        return false;
    }
    if (op == "Cross" && dim < 3) {
        print_line(state, {"Cross Product only available in 3 and 4 dimensions. \n"});
        return false;
    }
    if (op == "Rotication" && dim == 1) {
        print_line(state, {"Rotication only available in 2, 3 and 4 dimensions. \n"});
        return false;
    }
    state.operation = op;
    return true;
}

void print_help(CalculatorState& state) {
    std::string text;
    // A flag is needed because the first help line is empty: testing `text` for emptiness instead
    // would drop the first line break. The text thus begins and ends with a break and is printed
    // in one call.
    bool first = true;
    for (const char* line : help_lines) {
        if (!first)
            text += "\n";
        text += line;
        first = false;
    }
    print_line(state, {text});
}

void print_banner(CalculatorState& state) {
    print_line(state, {"Today's date and time:", local_date_time()});
    print_line(state, {"Welcome to Zarn Numbers and Tolmark  Version:",
                       "2.0 " + state.version_type + " " + state.version_dim, "\n \n"});
    print_line(state, {"               1^ + 1v = 0 \n"});
    print_line(state, {"The Zarn Number system is built upon this basic equation. \n \n"});
}

void online_start(CalculatorState& state) {
    print_banner(state);
    try {
        input_dimension(state);
        // The tables depend on the dimension just chosen and must be in place before the first
        // pass.
        state.tables = tables_for_dimension(state.dim);
        while (run_pass(state)) {
        }
    } catch (const InputEnded&) {
        // The end of input ends the run like "X".
    }
}
