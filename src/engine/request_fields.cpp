/*
 * Answers one batch request whose fields arrive as text lines. A final carriage return is taken
 * off each field, then RequestCheck tests the fields in two stages while filling the Request and
 * Session that the calculation needs. The second stage relies on the operation entry and dimension
 * found by the first, so it runs only when that one passed. Refusal messages gather in the same
 * result text that otherwise carries the calculated result, and one failure is enough to prevent
 * the calculation. On success the shown items become text and the vectors are recorded as signed
 * numbers.
 */
#include "tolmark/request_fields.h"

#include <initializer_list>

#include "tolmark/engine.h"
#include "tolmark/operations.h"
#include "operations/roots.h"
#include "tolmark/check_input.h"
#include "tolmark/degrees.h"

namespace tolmark {

namespace {

// The power as the refusal quotes it: a digits-only line as its whole number ("011" gives
// "11"), done on the text so that no length of line can overflow.
std::string power_in_message(const std::string& line) {
    // A line that is not a whole number is quoted exactly as it was received.
    if (!is_whole_number(line))
        return line;
    // Skips leading zeros; a line of zeros alone has no other character to find, so "000" is
    // quoted as "0".
    const size_t first = line.find_first_not_of('0');
    return first == std::string::npos ? "0" : line.substr(first);
}

// Gives one signed number for each of the first dim components, so a request in dimension 2 yields
// two values.
std::vector<double> signed_components(const ComponentVector& vector, int dim) {
    std::vector<double> values;
    for (int c = 0; c < dim; ++c)
        values.push_back(signed_value(vector, c));
    return values;
}

// The checks of one request, in the order their messages are given. Each failure appends its
// message; the request is carried out only when none failed.
class RequestCheck {
  public:
    // Keeps references to both arguments, so the fields and the answer must outlive the check.
    explicit RequestCheck(const RequestFields& fields, FieldsAnswer& answer)
        : fields_(fields), answer_(answer) {}

    // The first stage; true when the second may run.
    bool check_request() {
        // The length is tested first, so an empty line is refused before its first character is
        // read. "03" is refused too, as it has two characters.
        if (fields_.dimension.size() != 1 || fields_.dimension[0] < '1' ||
            fields_.dimension[0] > '3') {
            // Checking goes on after this failure, so a bad dimension and an unknown operation are
            // both reported in one answer.
            fail("Invalid Dimension. ");
        } else {
            session.dimension = fields_.dimension[0] - '0';
            dimension_read_ = true;
        }
        // The pointer is null for an unknown operation. One that is found but not offered in batch
        // is refused as well, quoted by its table name rather than by the received text.
        info_ = find_operation(fields_.operation);
        const bool known = info_ && info_->in_batch;
        const std::string name = info_ ? std::string(info_->name) : fields_.operation;
        // write_shown joins the roots of a Root with ", ", so a comma in the previous result means
        // that it holds several.
        if (info_ && info_->operation == Operation::memory_add &&
            fields_.result.find(',') != std::string::npos)
            fail("M+ does not work with multiple results from previous operation.\n ");
        if (!known)
            fail("Invalid Operation. " + name + ".\n ");
        // The dimension each operation needs is judged only on a dimension that was read.
        if (known && dimension_read_ && session.dimension < info_->lowest_batch_dimension) {
            fail(info_->operation == Operation::cross
                     ? "Cross Product available for R3 and above"
                     : "Rotation and Rotication only available for R2 and above");
        }
        // Past this point info_ cannot be null, because an unknown operation has already failed;
        // the second stage dereferences it freely.
        if (failed_)
            return false;
        request.operation = info_->operation;
        return true;
    }

    // The second stage: its four groups all run.
    void check_fields() {
        check_operator_and_operand();
        check_expression_and_power();
        check_rotation();
        check_memory();
    }

    bool failed() const { return failed_; }
    // Filled field by field as the checks pass, so after a failure it may be incomplete;
    // answer_request then returns without using it.
    Request request;
    // The dimension is set in the first stage; the previous result and the memory are read only
    // for operations without inputs of their own.
    Session session;

  private:
    const RequestFields& fields_;
    FieldsAnswer& answer_;
    const OperationInfo* info_ = nullptr;
    bool failed_ = false;
    // While this is false, session.dimension holds no value from the request, so it must not be
    // compared with what an operation needs.
    bool dimension_read_ = false;

    // Every refusal goes through here, which keeps the flag, the joined text and the message list
    // in step, in the order of the checks.
    void fail(const std::string& message) {
        failed_ = true;
        answer_.result += message;
        answer_.messages.push_back(message);
    }

    // Needs info_ to be set, as does name() below, so neither may be called before check_request
    // has succeeded.
    Inputs inputs() const { return info_->inputs; }
    std::string name() const { return std::string(info_->name); }

    // Checks one field and reads its terms; a refusal fails the request with the field's
    // prefix. In the previous result and the memory a zero Counter stands for nothing and is
    // let through; any other Counter names no component.
    std::optional<std::vector<Term>> field_terms(const std::string& line, bool first_input,
                                                 const std::string& prefix,
                                                 bool memory_field = false) {
        // The operation and dimension already read are part of the check, which is why the first
        // stage has to come before any field. Of all the fields, only the operator is passed as
        // first input.
        const CheckedLine checked =
            check_input(line, {request.operation, session.dimension, first_input});
        if (checked.refusal) {
            fail(prefix + checked.refusal->message + "\n");
            return std::nullopt;
        }
        std::vector<Term> terms;
        for (const std::string& text : checked.texts) {
            // Empty pieces add no term and are no fault in themselves.
            if (text.empty())
                continue;
            const auto term = read_term(text);
            const char* reason = nullptr;
            // Tested before the term is looked into, since the next condition dereferences it.
            if (!term) {
                reason = "Bad Opposite Value input";
            } else if (memory_field && term->is_counter() && term->magnitude != 0) {
                reason = "Bad Opposite Value or Counter input";
            }
            if (reason) {
                // The first bad term ends the field, so a field gives at most one message and
                // never a partial list of terms.
                fail(prefix + reason + "\n");
                return std::nullopt;
            }
            terms.push_back(*term);
        }
        return terms;
    }

    void check_operator_and_operand() {
        const std::string& operator_line = fields_.operator_text;
        const std::string& operand_line = fields_.operand;
        // Both lines are required here and judged separately, so two empty lines give two
        // messages.
        if (inputs() == Inputs::operator_and_operand) {
            if (operator_line.empty()) {
                fail("Invalid Operator. \n ");
            } else if (auto terms = field_terms(operator_line, true, "Error with Operator, ")) {
                request.operator_terms = *terms;
            }
            if (operand_line.empty()) {
                fail("Invalid Operand." + operand_line + ".\n ");
            } else if (auto terms = field_terms(operand_line, false, "Error with Operand, ")) {
                request.operand_terms = *terms;
            }
        } else if (inputs() != Inputs::none) {
            // Operations without inputs never get here, so lines filled in for them are ignored
            // rather than refused.
            if (!operator_line.empty() || !operand_line.empty())
                fail("Operator and Operand not required for operation " + name() + ".\n ");
        }
    }

    void check_expression_and_power() {
        const std::string& expression = fields_.expression;
        if (inputs() == Inputs::expression_and_power) {
            if (expression.empty()) {
                fail("Invalid Expression." + expression + ".\n ");
            } else if (auto terms = field_terms(expression, false, "Error with Expression, ")) {
                request.expression = *terms;
            }
            // The power is judged against the expression, so only once everything before
            // passed.
            if (!failed_) {
                // Uses the terms stored just above. An expression that failed would leave them
                // unset, and the power would be judged against the wrong thing.
                const PowerCheck power =
                    check_power(fields_.power, request.expression, session.dimension);
                if (power.refusal)
                    fail("Invalid Power." + power_in_message(fields_.power) + ".\n ");
                request.power = power.power;
            }
        } else if (inputs() != Inputs::none) {
            if (!expression.empty() || !fields_.power.empty())
                fail("Power and expression not required for " + name() + ".\n ");
        }
    }

    void check_rotation() {
        const std::string& value = fields_.value;
        if (inputs() == Inputs::axis_value_and_degrees) {
            // A copy, because an empty axis is replaced by a default, which then passes through
            // the same checks as a typed one.
            std::string axis = fields_.axis;
            if (axis.empty())
                axis = session.dimension == 2 ? "0^" : "j^";
            const std::string axis_prefix = "Error with Axis/Point of Rotation, ";
            if (auto terms = field_terms(axis, false, axis_prefix)) {
                // The zero test works on the sum of the terms, so terms that cancel out count as a
                // zero axis too. It applies in dimension 3 only; in dimension 2 the default is
                // itself "0^".
                request.axis = *terms;
                // The rotation divides by the axis magnitude.
                if (session.dimension == 3 && is_zero(accumulate_terms(request.axis)))
                    fail(axis_prefix + "Cannot rotate around a 0 axis\n");
            }
            // Checked even when the axis was refused, so that both faults appear in the same
            // answer.
            if (value.empty()) {
                fail("Invalid Value of Rotation. " + value + ".\n ");
            } else if (auto terms = field_terms(value, false, "Error with Value of Rotation, ")) {
                request.value = *terms;
            }
            check_degrees();
        } else if (inputs() != Inputs::none) {
            if (!fields_.axis.empty() || !value.empty() || !fields_.degrees.empty())
                fail("Axis, value or degree of rotation not required for " + name() + ".\n ");
        }
    }

    void check_degrees() {
        const std::string& degrees = fields_.degrees;
        if (degrees.empty()) {
            fail("Invalid Degree of Rotation. " + degrees + ".\n ");
            // An empty line has its own message; returning here keeps it from being read as
            // degrees and reported a second time.
            return;
        }
        // Batch requests take the whole form of degrees; check_degrees in request_rules.cpp makes
        // the same choice for this edition.
        const DegreeReading reading = read_degrees(degrees, DegreeForm::whole);
        using Fault = DegreeReading::Fault;
        if (reading.fault == Fault::no_sign)
            fail("Error with Degree, You did not enter a valid degree\n");
        if (reading.fault == Fault::not_a_number)
            fail("Error with Degree, \n You did not enter a valid degree\n");
        // Stored whatever the fault was, which does no harm: a refused request is not calculated.
        request.degrees = reading.degrees;
    }

    // The memory operations take the previous result and the memory from the request.
    void check_memory() {
        if (inputs() != Inputs::none)
            return;
        if (auto terms = field_terms(fields_.result, false, "Error with result input, ", true))
            session.last_result = accumulate_terms(*terms);
        // An empty memory line is read as "0", so it passes the field check like any other zero.
        const std::string memory = fields_.memory.empty() ? "0" : fields_.memory;
        if (auto terms = field_terms(memory, false, "Error with memory input, ", true)) {
            // Zero terms of the memory leave its components untouched.
            std::erase_if(*terms, [](const Term& term) { return term.magnitude == 0; });
            session.memory = accumulate_terms(*terms);
        }
    }
};

// Adds up the checked terms again to record the inputs as numbers. The names depend on the
// operation's kind of inputs, so a caller finds only the vectors that belong to it.
void record_vectors(FieldsAnswer& out, const Request& request, const Answer& answer,
                    const Session& session) {
    const int dim = session.dimension;
    auto put = [&](const char* name, const ComponentVector& vector) {
        out.vectors[name] = signed_components(vector, dim);
    };
    switch (operation_info(request.operation).inputs) {
        case Inputs::operator_and_operand:
            put("operator", accumulate_terms(request.operator_terms));
            put("operand", accumulate_terms(request.operand_terms));
            break;
        case Inputs::expression_and_power:
            put("expression", accumulate_terms(request.expression));
            break;
        case Inputs::axis_value_and_degrees:
            put("axis", accumulate_terms(request.axis));
            put("value", accumulate_terms(request.value));
            break;
        case Inputs::none:
            put("memory", session.memory);
            break;
    }
    // A dot product is given as text by write_shown, so no result vector is recorded for it.
    if (request.operation != Operation::dot)
        put("result", answer.result);
    // Takes the results in the order shown, so the list of roots lines up with the ", "-separated
    // result text.
    if (request.operation == Operation::root) {
        for (const Shown& shown : answer.shown) {
            if (shown.kind == Shown::Kind::result)
                out.roots.push_back(signed_components(shown.vector, dim));
        }
    }
}

// Writes what the operation showed into the answer: lines apart, results into the result
// text (", " between the roots of a Root, " + " otherwise), the memory as the memory text.
void write_shown(FieldsAnswer& out, const Answer& answer, Operation op) {
    for (const Shown& shown : answer.shown) {
        switch (shown.kind) {
            case Shown::Kind::line:
                out.shown_lines.push_back(shown.text);
                break;
            case Shown::Kind::result:
                // The separator comes before every result but the first: "2^" and "2v" give "2^,
                // 2v" for a Root and "2^ + 2v" for other operations.
                if (!out.result.empty())
                    out.result += op == Operation::root ? ", " : " + ";
                out.result += shown.text;
                break;
            case Shown::Kind::memory:
                out.memory = shown.text;
                break;
            case Shown::Kind::dot:
                // Replaces the result text instead of adding to it, unlike the result case above.
                out.result = shown.text;
                break;
        }
    }
}

// The fields without a final carriage return, so that a request written with CRLF line
// endings reads as its LF twin.
RequestFields without_carriage_returns(RequestFields fields) {
    // Goes over pointers, so the trimming reaches the fields themselves. The struct was passed by
    // value, so the caller's request is unchanged.
    for (std::string* field : {&fields.dimension, &fields.operation, &fields.operator_text,
                               &fields.operand, &fields.expression, &fields.power, &fields.axis,
                               &fields.value, &fields.degrees, &fields.result, &fields.memory}) {
        // Removes one carriage return at most, and tests for an empty field first because back()
        // needs a character.
        if (!field->empty() && field->back() == '\r')
            field->pop_back();
    }
    return fields;
}

}  // namespace

FieldsAnswer answer_request(const RequestFields& received,
                            std::chrono::steady_clock::time_point deadline) {
    const RequestFields fields = without_carriage_returns(received);
    FieldsAnswer out;
    // Set before any check, so a refused or timed-out request, or an operation that shows no
    // memory, hands back the memory it was sent.
    out.memory = fields.memory;
    RequestCheck check(fields, out);
    if (check.check_request())
        check.check_fields();
    if (check.failed()) {
        // By now the result text holds all the messages, joined in the order they were raised.
        out.refused = true;
        return out;
    }
    check.request.deadline = deadline;
    const Answer answer = calculate(check.request, check.session);
    // Returns before anything shown is written, so no partial result reaches the caller.
    if (answer.timed_out) {
        out.timed_out = true;
        return out;
    }
    write_shown(out, answer, check.request.operation);
    record_vectors(out, check.request, answer, check.session);
    return out;
}

// A refused request prints its messages in the result's place. A result "5^" with memory "0" gives
// "Result:  5^ Memory: 0".
std::string answer_line(const FieldsAnswer& answer) {
    return "Result:  " + answer.result + " Memory: " + answer.memory;
}

}  // namespace tolmark
