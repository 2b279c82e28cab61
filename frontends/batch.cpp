/*
 * Answers one calculation given as eleven lines of text in a fixed order, and prints the result
 * and the memory. batch_start reads the lines into a BatchRequest; api_start resets the
 * CalculatorState, has the request checked and hands it to the operation. The state is shared by
 * every step: the checks leave their parsed terms in it, and a refusal turns input_status to "Bad"
 * and adds its text to the result. The operation runs only if the status is still "Good" after the
 * checks, so the reset must come first and the checks before the dispatch.
 */
#include "frontends/batch.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <map>

#include "frontends/operation_aliases.h"
#include "operations/dispatch.h"
#include "operations/memory.h"
#include "operations/roots.h"
#include "values/check_input.h"
#include "values/term.h"

namespace {

// Must equal the number of fields listed in batch_start, which a static_assert there enforces. The
// message for an incomplete request spells out the 11 by itself and has to change along with this.
constexpr int request_lines = 11;

// The comparison is exact, case included: "dot" is not "Dot".
bool is_one_of(const std::string& text, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (text == name)
            return true;
    }
    return false;
}

// This group and the ones below do not overlap. The checks use them to decide which fields a
// request must fill and which it must leave empty.
bool takes_operator_and_operand(const std::string& op) {
    return is_one_of(op, {"+", "/", "*", "Dot", "Cross"});
}

bool is_rotation(const std::string& op) {
    return is_one_of(op, {"Rotation", "Rotication"});
}

bool is_memory_operation(const std::string& op) {
    return is_one_of(op, {"M+", "Mc", "FlipM"});
}

bool is_accepted(const std::string& op) {
    return takes_operator_and_operand(op) || op == "Root" || is_rotation(op) ||
           is_memory_operation(op);
}

// Only the plain digits 0 to 9 count, so a sign, a point or a blank makes it false, and so does
// empty text.
bool digits_only(const std::string& text) {
    if (text.empty())
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// The power as the refusal quotes it: a digits-only line as its whole number ("011" gives
// "11"), done on the text so that no length of line can overflow.
std::string power_in_message(const std::string& line) {
    if (!digits_only(line))
        return line;
    const size_t first = line.find_first_not_of('0');
    // A line of zeros alone, such as "000", has no first other digit and is quoted as "0".
    return first == std::string::npos ? "0" : line.substr(first);
}

// Records a refusal but does not stop the caller. Later checks go on and append their own
// messages, so one answer can list several faults in the order they were found.
void fail(CalculatorState& state, const std::string& message) {
    state.input_status = "Bad";
    state.result += message;
    state.messages.push_back(message);
}

// Why a term that passed the line's validation still cannot reach an operation, or the empty
// text. In the previous result and the memory a zero Counter stands for nothing and is let
// through; any other Counter names no component.
std::string unusable_term(const std::vector<std::string>& terms, bool memory_field) {
    for (const std::string& text : terms) {
        // An empty term is passed over, not refused.
        if (text.empty())
            continue;
        const Term term = clean_one_term(text);
        if (term.status == "Bad")
            return "Bad Opposite Value input";
        // With memory_field set, a term without a component passes at magnitude 0 and is refused
        // at magnitude 5. For the other fields this test is not made here.
        if (memory_field && !term.component && term.magnitude != 0)
            return "Bad Opposite Value or Counter input";
    }
    return "";
}

// Validates one field into `terms`; on refusal the request fails with the field's prefix and
// the reason. Gives true when the field passed.
bool validate_field(CalculatorState& state, const std::string& line, const std::string& flag,
                    const std::string& prefix, std::vector<std::string>& terms,
                    bool memory_field = false) {
    CheckedInput checked = check_input(state, line, flag);
    // The terms are handed over even when the line is refused, so they mean something only when
    // this function gives true.
    terms = std::move(checked.terms);
    if (checked.status == "Bad") {
        fail(state, prefix + state.error + "\n");
        return false;
    }
    const std::string reason = unusable_term(terms, memory_field);
    if (reason.empty())
        return true;
    // Keeps the reason in state.error here too, as the refusal above reads it from there.
    state.error = reason;
    fail(state, prefix + reason + "\n");
    return false;
}

// Settles the dimension and the operation's name, on which the later checks depend. Its tests do
// not stop at the first failure, so a bad dimension and an unknown operation are both reported.
void check_first_stage(CalculatorState& state, BatchRequest& request) {
    // Only the five lines that hold terms are brought to lower case here; the result, memory and
    // degrees lines are taken as written.
    for (std::string* line : {&request.operator_line, &request.operand, &request.expression,
                              &request.axis_rotation, &request.value_rotation}) {
        *line = check_value(*line);
    }
    const std::string& dim = request.dim;
    if (!is_one_of(dim, {"1", "2", "3"}))
        fail(state, "Invalid Dimension. ");

    const auto alias = named_operation_aliases().find(request.operation);
    // A name without an alias is kept as given, and is_accepted below decides on it. From here on
    // the checks read the name from the state, not from the request.
    state.operation = alias == named_operation_aliases().end() ? request.operation : alias->second;
    const std::string& op = state.operation;

    if (op == "M+" && request.result_value.find(',') != std::string::npos)
        fail(state, "M+ does not work with multiple results from previous operation.\n ");
    if (!is_accepted(op))
        fail(state, "Invalid Operation. " + op + ".\n ");
    if (op == "Cross" && (dim == "1" || dim == "2"))
        fail(state, "Cross Product available for R3 and above");
    if (is_rotation(op) && dim == "1")
        fail(state, "Rotation and Rotication only available for R2 and above");
}

// The operator and operand are required for the operations that take them and must be empty for
// roots and rotations. Memory operations match neither branch, so whatever these lines hold is
// ignored for them.
void check_operator_and_operand(CalculatorState& state, const BatchRequest& request) {
    const std::string& op = state.operation;
    if (takes_operator_and_operand(op)) {
        if (request.operator_line.empty()) {
            fail(state, "Invalid Operator. \n ");
        } else {
            validate_field(state, request.operator_line, "y", "Error with Operator, ", state.inp1);
        }
        if (request.operand.empty()) {
            fail(state, "Invalid Operand." + request.operand + ".\n ");
        } else {
            validate_field(state, request.operand, "n", "Error with Operand, ", state.inp2);
        }
    } else if (op == "Root" || is_rotation(op)) {
        if (!request.operator_line.empty() || !request.operand.empty())
            fail(state, "Operator and Operand not required for operation " + op + ".\n ");
    }
}

void check_expression_and_power(CalculatorState& state, const BatchRequest& request) {
    const std::string& op = state.operation;
    if (op == "Root") {
        if (request.expression.empty()) {
            fail(state, "Invalid Expression." + request.expression + ".\n ");
        } else {
            // A root has no operator or operand, so its expression takes the place of the first
            // input, inp1.
            validate_field(state, request.expression, "n", "Error with Expression, ", state.inp1);
        }
        // The power is judged against the expression, so only once everything before passed.
        if (state.input_status == "Good") {
            state.inp_power_text = request.inp_power;
            if (check_power(state) != "Good")
                fail(state, "Invalid Power." + power_in_message(request.inp_power) + ".\n ");
        }
    } else if (takes_operator_and_operand(op) || is_rotation(op)) {
        if (!request.expression.empty() || !request.inp_power.empty())
            fail(state, "Power and expression not required for " + op + ".\n ");
    }
}

// For a rotation inp1 holds the axis or point and inp2 the value to rotate. The three fields are
// checked independently, so a bad axis does not hide a bad degree.
void check_rotation(CalculatorState& state, const BatchRequest& request) {
    const std::string& op = state.operation;
    if (is_rotation(op)) {
        std::string axis = request.axis_rotation;
        // An empty axis gets a default: the point "0^" in R2 and "j^" in R3, the only other
        // dimension left, since the first stage refuses rotations in R1.
        if (axis.empty())
            axis = state.dim == "2" ? "0^" : "j^";
        const std::string axis_prefix = "Error with Axis/Point of Rotation, ";
        if (validate_field(state, axis, "n", axis_prefix, state.inp1)) {
            // The terms are added up into one vector, because the zero test below concerns the
            // axis as a whole and not its single terms.
            for (const std::string& text : state.inp1) {
                const Term term = clean_one_term(text);
                add_terms(term.magnitude, term.sign, term.opposite, state.axis_vector,
                          *term.component);
            }
            // The rotation divides by the axis magnitude.
            const auto& mags = state.axis_vector.mags;
            // Only R3 refuses zero. In R2 it is a valid point, and the default one.
            if (state.dim == "3" && mags[0] == 0 && mags[1] == 0 && mags[2] == 0 && mags[3] == 0)
                fail(state, axis_prefix + "Cannot rotate around a 0 axis\n");
        }

        if (request.value_rotation.empty()) {
            fail(state, "Invalid Value of Rotation. " + request.value_rotation + ".\n ");
        } else {
            validate_field(state, request.value_rotation, "n", "Error with Value of Rotation, ",
                           state.inp2);
        }

        if (request.inp_degrees.empty()) {
            fail(state, "Invalid Degree of Rotation. " + request.inp_degrees + ".\n ");
        } else if (check_degrees(state, request.inp_degrees) == "Bad") {
            fail(state, "Error with Degree, " + state.error + "\n");
        }
    } else if (takes_operator_and_operand(op) || op == "Root") {
        if (!request.axis_rotation.empty() || !request.value_rotation.empty() ||
            !request.inp_degrees.empty()) {
            fail(state, "Axis, value or degree of rotation not required for " + op + ".\n ");
        }
    }
}

// The parsed terms go into the request rather than into inp1 and inp2, and api_start passes them
// on from there.
void check_memory(CalculatorState& state, BatchRequest& request) {
    if (!is_memory_operation(state.operation))
        return;
    validate_field(state, request.result_value, "n", "Error with result input, ",
                   request.result_terms, true);
    // An empty memory line counts as "0", which the memory_field flag lets through as a zero
    // Counter. The result line gets no such default.
    const std::string memory = request.memory.empty() ? "0" : request.memory;
    validate_field(state, memory, "n", "Error with memory input, ", request.memory_terms, true);
}

}  // namespace

// Changes only the letters I, J, K and V, so "3I^ 2JV" becomes "3i^ 2jv" and any other character
// stays as it was.
std::string check_value(const std::string& value) {
    std::string text = value;
    for (char& c : text) {
        if (c == 'I')
            c = 'i';
        else if (c == 'J')
            c = 'j';
        else if (c == 'K')
            c = 'k';
        else if (c == 'V')
            c = 'v';
    }
    return text;
}

// Takes a whole number with a direction mark: "90^" gives 90 and "90v" gives -90. "90" is refused
// for lack of a mark, "1.5^" for its point and "^" for having no digits. Success returns empty
// text, not "Good", so callers compare with "Bad".
std::string check_degrees(CalculatorState& state, const std::string& degrees) {
    const std::string invalid = "You did not enter a valid degree";
    if (degrees.find_first_of("ijk") != std::string::npos ||
        degrees.find_first_of("v|^") == std::string::npos) {
        state.error = invalid;
        return "Bad";
    }
    // A single v anywhere makes the angle negative, even beside a ^.
    const bool down = degrees.find('v') != std::string::npos;
    std::string rest;
    for (char c : degrees) {
        if (c != '^' && c != 'v')
            rest += c;
    }
    // A number of digits too long for a double is no usable angle either.
    const double value = digits_only(rest) ? std::strtod(rest.c_str(), nullptr) : NAN;
    // One test covers both refusals: text that is not all digits became NAN, and a number beyond
    // the range of a double became infinity.
    if (!std::isfinite(value)) {
        state.error = "\n " + invalid;
        return "Bad";
    }
    state.inp_degrees = down ? -value : value;
    return "";
}

// The first stage is a gate, because the checks after it choose their branch by the operation it
// settled. Those four run one after another without a gate between them, so their messages add up.
void check_api_inputs(CalculatorState& state, BatchRequest& request) {
    check_first_stage(state, request);
    if (state.input_status != "Good")
        return;
    check_operator_and_operand(state, request);
    check_expression_and_power(state, request);
    check_rotation(state, request);
    check_memory(state, request);
}

// Resets what an earlier request may have left in the state, so that its terms, vectors or
// messages cannot leak into this one.
void api_start(CalculatorState& state, BatchRequest& request) {
    state.input_status = "Good";
    state.result.clear();
    state.messages.clear();
    state.error.clear();
    state.prev_power.clear();
    // Stays empty, so the power check builds no default estimate.
    state.unformatted_inp1.clear();
    state.inp1.clear();
    state.inp2.clear();
    state.inp_degrees = 0;
    state.result_vector = cleared_vector();
    state.prev_result = cleared_vector();
    state.axis_vector = cleared_vector();
    state.memory_vector = cleared_vector();
    state.dim = request.dim;
    state.operation = request.operation;
    state.inp_power_text = request.inp_power;
    state.memory = request.memory;
    state.tables = tables_for_dimension(state.dim);

    // Has to follow the reset: the checks fill inp1, inp2, axis_vector and inp_degrees, which
    // clearing afterwards would wipe out.
    check_api_inputs(state, request);
    if (state.input_status != "Good")
        return;

    const std::string& op = state.operation;
    if (is_one_of(op, {"+", "/", "*", "Root"})) {
        perform_operation(state);
    } else if (is_memory_operation(op)) {
        batch_memory_operation(state, request.result_terms, request.memory_terms);
    } else {
        // What remains here is Dot, Cross, Rotation and Rotication, since the checks let no
        // unknown name through.
        perform_more_operations(state);
    }
}

void batch_start(CalculatorState& state) {
    BatchRequest request;
    // The order of these pointers is the order of the input lines; moving one changes which line
    // fills which field.
    std::string* const fields[] = {
        &request.dim,           &request.operation,      &request.operator_line,
        &request.operand,       &request.expression,     &request.inp_power,
        &request.axis_rotation, &request.value_rotation, &request.inp_degrees,
        &request.result_value,  &request.memory,
    };
    static_assert(sizeof fields / sizeof fields[0] == request_lines);
    int received = 0;
    try {
        for (std::string* field : fields) {
            *field = read_input_line(state);
            // Counted only after the line is stored, so a read that meets the end of input is not
            // included.
            ++received;
        }
    } catch (const InputEnded&) {
        // Answered below as an incomplete request.
    }

    if (received < request_lines) {
        state.result =
            "Incomplete request: 11 lines expected, " + std::to_string(received) + " received.\n ";
        // Nothing was calculated, so the memory is printed empty instead of with a value the state
        // held before.
        state.memory.clear();
    } else {
        api_start(state, request);
    }
    // Both paths end here. Refusals are printed as the result too, since fail appends its messages
    // to it.
    print_line(state, {"Result: ", state.result, "Memory:", state.memory});
}
