/*
 * Runs the calculator's dialogue over any source of lines and any output stream: it asks for the
 * dimension once, then makes passes that each choose an operation, collect its inputs, have
 * calculate() answer them and print what comes back. One Console is handed by reference to every
 * step and holds the shared state, the session and the entries an empty line repeats. An input
 * step keeps asking until its line is accepted, so a refusal costs a new prompt and not the pass.
 * The dimension has to be set before the first pass, because the checks of operations, terms, axes
 * and powers all read it. The end of input leaves from whatever depth it occurs as an exception
 * that run_console catches.
 */
#include "console/interactive.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "common/output.h"
#include "tolmark/check_input.h"
#include "tolmark/engine.h"
#include "tolmark/operations.h"
#include "tolmark/render.h"
#include "tolmark/request_rules.h"
#include "tolmark/version.h"

namespace tolmark {

namespace {

// One element is one printed line. Neighbouring literals without a comma between them are a single
// element, so a comma added or dropped here silently splits or merges lines. The empty first and
// last elements give the blank lines around the text.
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

// The end of input while a line is awaited ends the run as "X" does.
struct InputEnded {};

// What the operation prompt takes: an operation, the help or the end of the run.
struct Choice {
    enum class Kind { operation, help, exit };
    Kind kind = Kind::operation;
    // Means something only when kind is operation; named_choice fills in add for the help and the
    // exit as a placeholder.
    Operation operation = Operation::add;
    // A view that stays in PreviousEntries from pass to pass, so the text behind it must outlive
    // the run: a literal, or the name held by the operation's OperationInfo.
    std::string_view name;  // as echoed when repeated
};

// Entries that an empty answer repeats.
struct PreviousEntries {
    // Empty until a first choice is accepted, and an empty entry is refused until then. The help
    // counts as a choice too.
    std::optional<Choice> choice;
    std::string operator_line = "0";   // also the expression, axis or point
    // Starts true, so that a rotation chosen first offers the default axis instead of the "0"
    // above.
    bool operator_terms_empty = true;  // the last Operator check left no terms
    // Only typed lines are kept here; a value recalled with "M" leaves it as it was.
    std::string operand_line;          // as typed, with a blank after it
    std::string degrees;
    std::string power;
};

// The state of one run. It holds references to the stream and the line source, which must outlive
// it, and run_console fills it by position, so the order of the first five fields matters.
struct Console {
    std::ostream& out;
    const LineSource& read;
    int top_dimension;
    Session session;
    PreviousEntries previous;

    void print(std::initializer_list<std::string_view> pieces) { print_line(out, pieces); }

    // Reads one line; a Ctrl-C at a terminal asks the same prompt again.
    std::string ask(std::string_view prompt, bool operation_prompt = false) {
        while (true) {
            print({prompt});
            out.flush();  // the prompt must reach the screen before the line editor takes over
            TypedLine typed = read(operation_prompt);
            if (typed.status == LineStatus::line) {
                // A line ended by CR LF reads as one ended by LF. Only here: a second
                // carriage return is a stray character of the line.
                if (!typed.text.empty() && typed.text.back() == '\r')
                    typed.text.pop_back();
                return typed.text;
            }
            // Thrown rather than returned, so that none of the nested input loops has to test for
            // the end. An interrupted line matches neither test and goes round the loop to the
            // same prompt.
            if (typed.status == LineStatus::ended)
                throw InputEnded{};
        }
    }
};

std::string local_date_time() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // The remainder keeps only the part within the second; strftime has no field for it, so it is
    // appended separately below.
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count() %
        1000000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    std::string out = text;
    // The fraction is left out when it is exactly zero, otherwise padded to six digits: 7
    // microseconds give ".000007".
    if (micros != 0) {
        char fraction[16];
        std::snprintf(fraction, sizeof fraction, ".%06lld", static_cast<long long>(micros));
        out += fraction;
    }
    return out;
}

void print_banner(Console& console) {
    console.print({"Today's date and time:", local_date_time()});
    // print_line puts a blank before the last piece and a line break after it, so the version is
    // followed by a line holding one blank and then an empty line.
    console.print({"Welcome to Zarn Numbers and Tolmark  Version:",
                   std::string(version) + " Online " + std::to_string(console.top_dimension),
                   "\n \n"});
    console.print({"               1^ + 1v = 0 \n"});
    console.print({"The Zarn Number system is built upon this basic equation. \n \n"});
}

void input_dimension(Console& console) {
    // Makes a single digit, 4 giving '4', so the prompt is right only for a top dimension from 1
    // to 9.
    const char top = static_cast<char>('0' + console.top_dimension);
    const std::string prompt = std::string("Input dimension from 1 to ") + top + ":";
    while (true) {
        // A line that read_dimension does not take brings the same prompt back with no message.
        if (const auto dimension = read_dimension(console.ask(prompt), console.top_dimension)) {
            console.session.dimension = *dimension;
            return;
        }
    }
}

// "?" and "X" are matched before the operation table is searched, so they win over any operation
// of the same name. An unknown name gives nothing, and the caller asks again without a message.
std::optional<Choice> named_choice(const std::string& line) {
    if (line == "?")
        return Choice{Choice::Kind::help, Operation::add, "?"};
    if (line == "X" || line == "x")
        return Choice{Choice::Kind::exit, Operation::add, "X"};
    if (const OperationInfo* info = find_operation(line))
        return Choice{Choice::Kind::operation, info->operation, info->name};
    return std::nullopt;
}

// "Input operation *, /, +, Root, ..., FlipM, ?, X": every operation's name in the table's
// order, then the help and the end of the run.
const std::string& operation_prompt() {
    // Built on the first call and kept, as the table is the same for every prompt. Each name
    // brings its own ", ", so the last one joins directly to "?, X".
    static const std::string prompt = [] {
        std::string names;
        for (const OperationInfo& info : operation_table())
            names.append(info.name).append(", ");
        return "Input operation " + names + "?, X";
    }();
    return prompt;
}

// Prints the operation prompt and reads one entry: a choice the run's dimension offers, or
// nothing (the prompt is asked again). `repeated` tells an empty entry.
std::optional<Choice> input_operation(Console& console, bool& repeated) {
    const std::string line = console.ask(operation_prompt(), true);
    // Set on every attempt, before any return, so that after several refused entries it tells
    // about the one that was accepted.
    repeated = line.empty();
    std::optional<Choice> choice;
    if (repeated) {
        if (!console.previous.choice) {
            console.print(
                {console_message({RefusalCode::no_previous_operation, Field::operation, {}})});
            return std::nullopt;
        }
        choice = console.previous.choice;
    } else {
        choice = named_choice(line);
    }
    // A repeated operation goes through this check like a typed one. A refused choice is not
    // remembered, because run_pass stores only what is returned here.
    if (choice && choice->kind == Choice::Kind::operation) {
        if (const auto refusal =
                dimension_refusal(choice->operation, console.session.dimension, Edition::console)) {
            console.print({console_message(*refusal)});
            return std::nullopt;
        }
    }
    return choice;
}

// The field a line of the operation's dialogue fills.
Field input_field(Operation op, bool first_input) {
    // Root has a single line of terms, its expression, so first_input makes no difference to it.
    if (op == Operation::root)
        return Field::expression;
    if (is_rotation(op))
        return first_input ? Field::axis : Field::value;
    return first_input ? Field::operator_terms : Field::operand;
}

// Checks a line for the operation; prints the refusal and each unreadable term. Gives the
// terms, or nothing when the line is refused.
std::optional<std::vector<Term>> accept_line(Console& console, const std::string& text,
                                             Operation op, bool first_input,
                                             bool* terms_empty = nullptr) {
    const LineContext context{op, console.session.dimension, first_input,
                              input_field(op, first_input)};
    const CheckedLine checked = check_input(text, context);
    // Set before the refusal is looked at, so that a refused line updates the flag as well;
    // input_first relies on it to decide whether the default axis applies.
    if (terms_empty)
        *terms_empty = checked.texts.empty();
    if (checked.refusal) {
        console.print({console_message(*checked.refusal)});
        return std::nullopt;
    }
    const ReadTerms read = read_terms(checked.texts);
    // Every unreadable term gets its message before the line is refused, so one round shows all
    // that has to be corrected.
    for (RefusalCode code : read.unreadable)
        console.print({console_message({code, context.field, {}})});
    if (!read.unreadable.empty())
        return std::nullopt;
    return read.terms;
}

// The point (R2) or axis (R3, R4) a rotation can turn about.
bool axis_accepted(Console& console, const std::vector<Term>& terms, Operation op) {
    const auto refusal = axis_refusal(terms, op, console.session.dimension, Edition::console);
    if (refusal)
        console.print({console_message(*refusal)});
    return !refusal;
}

std::string first_input_prompt(const Console& console, Operation op) {
    if (op == Operation::root)
        return "\nInput expression: ";
    if (is_rotation(op)) {
        return console.session.dimension == 2 ? "Input Point of Rotation: "
                                              : "\nInput Axis of Rotation: ";
    }
    return "\nInput operator: ";
}

// The Operator, the expression, or the point or axis of rotation. Gives the terms and the
// line as it was taken (typed, repeated or recalled).
std::vector<Term> input_first(Console& console, Operation op, std::string& taken) {
    PreviousEntries& previous = console.previous;
    while (true) {
        const int dim = console.session.dimension;
        const std::string axis = default_axis(dim, Edition::console);
        // The default axis replaces the remembered line before the prompt, so an empty entry takes
        // it. This happens only while the last check left no terms: at the start of a run "0"
        // gives way to the axis, but after an operator such as "8^" in an addition, an empty entry
        // at the axis prompt repeats "8^". With no default for the dimension the remembered line
        // stays.
        if (is_rotation(op) && previous.operator_terms_empty && !axis.empty())
            previous.operator_line = axis;
        const std::string line = console.ask(first_input_prompt(console, op));
        std::string text = line;
        if (line.empty()) {
            text = previous.operator_line;
            // The memory is recalled with "Mr" here but with "M" at the second input; the other
            // spelling is checked as an ordinary line of terms.
            console.print({text});
        } else if (line == "Mr" || line == "mr") {
            text = memory_text(console.session.memory, dim);
            console.print({"From memory:", text});
        }
        // Remembered before it is checked, so an empty entry after a refusal repeats the refused
        // line. A recall from memory is remembered as its text, not as "Mr", and so keeps the
        // value the memory had then.
        previous.operator_line = text;
        auto terms = accept_line(console, text, op, true, &previous.operator_terms_empty);
        if (!terms || (is_rotation(op) && !axis_accepted(console, *terms, op)))
            continue;
        // Written only on acceptance, so the caller never gets the text of a refused line. The
        // cube-root estimate needs this text besides the terms.
        taken = text;
        return *terms;
    }
}

// The Operand or the value to rotate.
std::vector<Term> input_second(Console& console, Operation op) {
    while (true) {
        const std::string line = console.ask(
            is_rotation(op) ? "\nInput Opposite Value to be Rotated: " : "\n Input operand: ");
        std::string text;
        if (line.empty()) {
            // Before any operand has been typed this is empty, and the empty text goes through the
            // same check as a typed line.
            text = console.previous.operand_line;
            console.print({text});
        } else if (line == "M" || line == "m") {
            text = memory_text(console.session.memory, console.session.dimension);
            console.print({"\n From memory:", text, "\n\n"});
        } else {
            text = line + " ";
            // Stored before the check, with its blank: "6v" is kept and repeated as "6v ", also
            // when it is refused.
            console.previous.operand_line = text;
        }
        if (auto terms = accept_line(console, text, op, false))
            return *terms;
    }
}

// The terms written as a bracketed, quoted list: ['8^', '1i^'].
std::string term_list(const std::vector<std::string>& terms) {
    std::string text = "[";
    for (size_t i = 0; i < terms.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += "'" + terms[i] + "'";
    }
    return text + "]";
}

// The R3 cube-root dialogue. The estimate is checked and shown but the search makes its own
// start, so nothing of it is kept.
void rough_estimate(Console& console, const std::string& expression_line) {
    // Called once the power has been accepted, so an estimate that is refused prints its message
    // and the dialogue goes on without asking for another.
    const std::string line = console.ask(
        "\nInput rough estimate of roots, default is cube-root of each individual term:");
    const LineContext context{Operation::root, console.session.dimension, false, Field::expression};
    if (!line.empty()) {
        if (const auto refusal = check_input(line, context).refusal)
            console.print({console_message(*refusal)});
        return;
    }
    // An empty answer takes the default: the expression's line is split again into its texts, and
    // each term gets an estimate of its own.
    const CheckedLine checked = check_input(expression_line, context);
    const std::string list = term_list(checked.texts);
    std::string estimate;
    for (const std::string& text : checked.texts) {
        console.print({"unformatted-inp1, term", expression_line, text, list});
        // A text that does not read as a term counts as a default Term instead of stopping the
        // list. Each estimate is followed by a blank, the last one too.
        estimate += cube_root_estimate(read_term(text).value_or(Term{})) + " ";
    }
    console.print({"Root estimated as:", estimate});
}

int input_power(Console& console, const std::vector<Term>& expression,
                const std::string& expression_line) {
    while (true) {
        std::string text = console.ask("\nInput power: ");
        if (text.empty()) {
            text = console.previous.power;
            console.print({text});
        }
        const int dim = console.session.dimension;
        // A repeated power is checked afresh, because whether it is allowed depends on the
        // expression just entered and not only on its digits.
        const PowerCheck check = check_power(text, expression, dim);
        // A power of digits is remembered even when it is out of range.
        if (is_whole_number(text))
            console.previous.power = text;
        if (check.refusal) {
            console.print({console_message(*check.refusal)});
            continue;
        }
        // Reached only with an accepted power, just before returning, so the estimate is asked for
        // at most once per request.
        if (dim == 3 && check.power == 3)
            rough_estimate(console, expression_line);
        return check.power;
    }
}

double input_degrees(Console& console) {
    while (true) {
        std::string text = console.ask("\nInput degrees of rotation:");
        if (text.empty()) {
            text = console.previous.degrees;
            console.print({text});
        }
        const DegreesCheck check = check_degrees(text, Edition::console);
        // A line refused with degree_without_sign leaves the remembered entry alone; any other
        // line replaces it, even one refused for another reason. An empty entry after such a
        // refusal therefore repeats the older degrees.
        if (!check.refusal || check.refusal->code != RefusalCode::degree_without_sign)
            console.previous.degrees = text;
        if (!check.refusal)
            return check.degrees;
        console.print({console_message(*check.refusal)});
    }
}

// The operation's entry in the table decides which prompts appear, and the order of the calls is
// the order the user sees. Fields that the operation does not ask for keep their defaults.
Request input_request(Console& console, Operation op) {
    Request request;
    request.operation = op;
    std::string first_line;
    switch (operation_info(op).inputs) {
        case Inputs::operator_and_operand:
            request.operator_terms = input_first(console, op, first_line);
            request.operand_terms = input_second(console, op);
            break;
        case Inputs::expression_and_power:
            request.expression = input_first(console, op, first_line);
            // Must follow input_first: the power is checked against the terms just stored, and the
            // estimate works from first_line. The other cases pass first_line only because
            // input_first requires it.
            request.power = input_power(console, request.expression, first_line);
            break;
        case Inputs::axis_value_and_degrees:
            request.axis = input_first(console, op, first_line);
            request.value = input_second(console, op);
            request.degrees = input_degrees(console);
            break;
        // Nothing to ask: the request carries the operation alone, and calculate() finds the rest
        // in the session.
        case Inputs::none:
            break;
    }
    return request;
}

void print_answer(Console& console, const Answer& answer) {
    for (const Shown& shown : answer.shown) {
        // Tested before the kind, so a value out of range gives the same words whatever its kind,
        // and its text is not printed.
        if (shown.out_of_range) {
            console.print({"Result out of range"});
            continue;
        }
        switch (shown.kind) {
            case Shown::Kind::line:
                console.print({shown.text});
                break;
            case Shown::Kind::result:
                console.print({"\nResult:", shown.text, "\n\n"});
                break;
            case Shown::Kind::memory:
                console.print({"Memory contains", shown.text, "\n\n"});
                break;
            case Shown::Kind::dot:
                console.print({"Dot Product:", shown.text});
                break;
        }
    }
}

// One pass; false once the choice was "X".
bool run_pass(Console& console) {
    bool repeated = false;
    std::optional<Choice> choice;
    // The assignment inside the condition is intended: entries are read until one gives a choice.
    while (!(choice = input_operation(console, repeated))) {
    }
    // The help is printed only when "?" is typed. An empty entry that repeats it echoes "?"
    // through the next test and prints no help.
    if (choice->kind == Choice::Kind::help && !repeated)
        print_help(console.out);
    if (repeated)
        console.print({choice->name});
    // Stored for the help as well, so an empty entry after "?" repeats "?" and not the operation
    // before it.
    console.previous.choice = choice;

    if (choice->kind != Choice::Kind::operation) {
        // Asking for the help thus drops the last result: the session given to calculate() in the
        // next pass starts from the cleared vector.
        console.session.last_result = cleared_vector();  // nothing computed
        return choice->kind != Choice::Kind::exit;
    }
    const Request request = input_request(console, choice->operation);
    print_answer(console, calculate(request, console.session));
    return true;
}

}  // namespace

// Joins the lines into one string first, because print_line would put a blank between separate
// pieces. Line breaks go between the lines only; the final one comes from print_line.
void print_help(std::ostream& out) {
    std::string text;
    bool first = true;
    for (const char* line : help_lines) {
        if (!first)
            text += "\n";
        text += line;
        first = false;
    }
    print_line(out, {text});
}

void run_console(std::ostream& out, const LineSource& read, int top_dimension) {
    Console console{out, read, top_dimension, {}, {}};
    print_banner(console);
    // The banner can stay outside because it reads nothing. Both steps inside read lines, so the
    // end of input is caught at the dimension prompt as well as in the middle of an operation,
    // whose partial request is dropped.
    try {
        input_dimension(console);
        while (run_pass(console)) {
        }
    } catch (const InputEnded&) {
        // The end of input ends the run like "X".
    }
    // Both ways out, "X" and the end of input, arrive here. The flush is needed because no further
    // prompt follows to push this line out.
    console.print({"Calculator Finished"});
    out.flush();
}

}  // namespace tolmark
