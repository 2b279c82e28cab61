/*
 * Turns the text fields of one request into an answer: checks them, runs the calculation and
 * writes its outcome as texts and signed vectors. RequestCheck works in two stages, first the
 * dimension and operation, then the fields that operation takes, and fills a Request and a Session
 * on the way. Refusals gather in the answer itself, and a single one keeps the calculation from
 * running. After a calculation that finished in time, the shown items become the texts and the
 * vectors are recorded beside them. Two smaller functions give the one-line form of an answer and
 * the answer to a request that broke off.
 */
#include "tolmark/api.h"

#include <algorithm>
#include <initializer_list>

#include "engine/request_rules.h"
#include "operations/roots.h"
#include "tolmark/check_input.h"
#include "tolmark/engine.h"
#include "tolmark/operations.h"

namespace tolmark::api {

namespace {

// Gives exactly `dim` numbers, for components 0 to dim - 1, so the length of the list tells the
// dimension. Components beyond it are not reported.
std::vector<double> signed_components(const ComponentVector& vector, int dim) {
    std::vector<double> values;
    for (int c = 0; c < dim; ++c)
        values.push_back(signed_value(vector, c));
    return values;
}

// The checks of one request, in the order their refusals are given. Each failure is recorded;
// the request is carried out only when none failed.
class RequestCheck {
  public:
    // Keeps references to the fields and the answer, so both must outlive the check. The answer
    // has to arrive without refusals, because failed() looks at nothing else.
    RequestCheck(const RequestFields& fields, FieldsAnswer& answer, Edition edition)
        : fields_(fields), answer_(answer), edition_(edition) {}

    // The first stage; true when the second may run.
    bool check_request() {
        // The edition matters at this point alone: it sets the highest dimension accepted. The
        // checks that follow are told Edition::batch outright.
        const auto dimension = read_dimension(
            fields_[Field::dimension],
            edition_ == Edition::web ? web_top_dimension : batch_top_dimension);
        // A refused dimension does not end the stage, so a request with a bad dimension and an
        // unknown operation gets both refusals at once.
        if (dimension)
            session.dimension = *dimension;
        else
            fail(RefusalCode::invalid_dimension, Field::dimension);
        info_ = find_operation(fields_[Field::operation]);
        // An operation may be found in the table and still not be offered in the batch edition; it
        // then counts as unknown, for the web edition too.
        const bool known = info_ && info_->offered_in(Edition::batch);
        // Needs only an operation that was found, offered or not, and comes before the
        // invalid_operation refusal because refusals are reported in the order they are recorded.
        if (info_)
            fail(memory_add_refusal(info_->operation, fields_[Field::result]));
        if (!known) {
            // Quotes the table's name when the operation was found, and otherwise the text just as
            // it was sent.
            const std::string name = info_ ? std::string(info_->name) : fields_[Field::operation];
            fail(RefusalCode::invalid_operation, Field::operation, name);
        }
        // The dimension each operation needs is judged only on a dimension that was read.
        if (known && dimension)
            fail(dimension_refusal(info_->operation, session.dimension, Edition::batch));
        // Past this point the dimension was read and info_ is set. The second stage depends on
        // both, so it must not run after a false.
        if (failed())
            return false;
        request.operation = info_->operation;
        return true;
    }

    // The second stage: its four groups all run.
    void check_fields() {
        // The order of the four calls is the order of the refusals. It also matters to the power
        // check, which runs only if nothing before it failed.
        check_operator_and_operand();
        check_expression_and_power();
        check_rotation();
        check_memory();
    }

    // Counts refusals from both stages, so it can be asked at any moment, and once true it stays
    // true.
    bool failed() const { return !answer_.refusals.empty(); }
    // Filled in piece by piece as checks pass. After a failure it may be half filled, so it is to
    // be used only when failed() is false.
    Request request;
    Session session;

  private:
    const RequestFields& fields_;
    FieldsAnswer& answer_;
    Edition edition_;  // the web edition serves R4 too; every other rule is the batch edition's
    // Null until check_request() finds an operation. inputs() and name() follow it without a test,
    // so they belong to the second stage.
    const OperationInfo* info_ = nullptr;

    // Takes the result of a check as it is: an empty optional means the check passed and records
    // nothing, which spares the callers a test.
    void fail(const std::optional<Refusal>& refusal) {
        if (refusal)
            answer_.refusals.push_back(*refusal);
    }
    void fail(RefusalCode code, Field field, std::string quoted = {}) {
        answer_.refusals.push_back(Refusal{code, field, std::move(quoted)});
    }

    // Decides which one of the four groups applies; the others refuse their fields or, for
    // Inputs::none, skip them.
    Inputs inputs() const { return info_->inputs; }
    std::string name() const { return std::string(info_->name); }

    // Refuses an input the operation does not take: about the first of its fields filled in.
    void refuse_unneeded(RefusalCode code, std::initializer_list<Field> fields,
                         std::initializer_list<const std::string*> lines) {
        // Walks the lines in step with the fields, so both lists must have the same length and
        // order. With an empty axis but value and degrees filled in, one refusal is given, about
        // the value.
        auto line = lines.begin();
        for (Field field : fields) {
            if (!(*line++)->empty())
                return fail(code, field, name());
        }
    }

    // Checks one field and reads its terms; a refusal fails the request. In the previous
    // result and the memory a zero Counter stands for nothing and is let through; any other
    // Counter names no component.
    std::optional<std::vector<Term>> field_terms(const std::string& line, Field field,
                                                 bool first_input = false) {
        // The rules depend on the operation and the dimension, so check_request() must have stored
        // both before any field is read.
        const CheckedLine checked =
            check_input(line, {request.operation, session.dimension, first_input, field});
        if (checked.refusal) {
            fail(checked.refusal);
            return std::nullopt;
        }
        const bool memory_field = field == Field::result || field == Field::memory;
        std::vector<Term> terms;
        for (const std::string& text : checked.texts) {
            if (text.empty())
                continue;
            // Texts are read one at a time, so front() below is the outcome for this very text. It
            // relies on read_terms giving either an unreadable entry or a term for it.
            const ReadTerms read = read_terms({text});
            if (!read.unreadable.empty()) {
                fail(read.unreadable.front(), field);
                return std::nullopt;
            }
            const Term& term = read.terms.front();
            // In these two fields a Counter of magnitude 0 passes and one of magnitude 5 is
            // refused. Elsewhere Counters are let through here, which is how an Operator can be a
            // plain number.
            if (memory_field && term.is_counter() && term.magnitude != 0) {
                fail(RefusalCode::number_without_sign, field);
                return std::nullopt;
            }
            terms.push_back(term);
        }
        return terms;
    }

    // Operator and operand are checked independently, so both can be refused in one answer. An
    // operation with Inputs::none falls through both branches: these fields are ignored for it
    // even when filled in.
    void check_operator_and_operand() {
        const std::string& operator_line = fields_[Field::operator_terms];
        const std::string& operand_line = fields_[Field::operand];
        if (inputs() == Inputs::operator_and_operand) {
            if (operator_line.empty()) {
                fail(RefusalCode::missing_operator, Field::operator_terms);
            } else if (auto terms = field_terms(operator_line, Field::operator_terms, true)) {
                // Stored only when the whole line was read; after a refusal the terms stay empty.
                request.operator_terms = *terms;
            }
            if (operand_line.empty()) {
                fail(RefusalCode::missing_operand, Field::operand, operand_line);
            } else if (auto terms = field_terms(operand_line, Field::operand)) {
                request.operand_terms = *terms;
            }
        } else if (inputs() != Inputs::none) {
            refuse_unneeded(RefusalCode::operator_and_operand_not_required,
                            {Field::operator_terms, Field::operand},
                            {&operator_line, &operand_line});
        }
    }

    void check_expression_and_power() {
        const std::string& expression = fields_[Field::expression];
        if (inputs() == Inputs::expression_and_power) {
            if (expression.empty()) {
                fail(RefusalCode::missing_expression, Field::expression, expression);
            } else if (auto terms = field_terms(expression, Field::expression)) {
                request.expression = *terms;
            }
            // The power is judged against the expression, so only once everything before
            // passed.
            if (!failed()) {
                // A refused or missing expression would leave request.expression empty, and the
                // power would be judged against the wrong thing.
                const PowerCheck power =
                    check_power(fields_[Field::power], request.expression, session.dimension);
                // The power is stored even if it was refused; that does no harm, as the refusal
                // keeps the request from being calculated.
                fail(power.refusal);
                request.power = power.power;
            }
        } else if (inputs() != Inputs::none) {
            refuse_unneeded(RefusalCode::expression_and_power_not_required,
                            {Field::expression, Field::power}, {&expression, &fields_[Field::power]});
        }
    }

    void check_rotation() {
        const std::string& value = fields_[Field::value];
        if (inputs() == Inputs::axis_value_and_degrees) {
            // An empty axis is not an error, unlike an empty value or empty degrees. The default
            // goes through the same checks as an axis that was sent.
            const std::string axis = fields_[Field::axis].empty()
                                         ? default_axis(session.dimension, Edition::batch)
                                         : fields_[Field::axis];
            if (auto terms = field_terms(axis, Field::axis)) {
                request.axis = *terms;
                // Looks at the terms as a whole, so it comes after each of them was read.
                fail(axis_refusal(request.axis, request.operation, session.dimension,
                                  Edition::batch));
            }
            if (value.empty()) {
                fail(RefusalCode::missing_rotation_value, Field::value, value);
            } else if (auto terms = field_terms(value, Field::value)) {
                request.value = *terms;
            }
            // Called whatever became of the axis and the value, so a rotation can collect three
            // refusals: an unreadable axis, a missing value and missing degrees.
            check_degrees_field();
        } else if (inputs() != Inputs::none) {
            refuse_unneeded(RefusalCode::rotation_inputs_not_required,
                            {Field::axis, Field::value, Field::degrees},
                            {&fields_[Field::axis], &value, &fields_[Field::degrees]});
        }
    }

    void check_degrees_field() {
        const std::string& degrees = fields_[Field::degrees];
        if (degrees.empty())
            return fail(RefusalCode::missing_degrees, Field::degrees, degrees);
        const DegreesCheck check = check_degrees(degrees, Edition::batch);
        fail(check.refusal);
        request.degrees = check.degrees;
    }

    // The memory operations take the previous result and the memory from the request.
    void check_memory() {
        // The reverse of the other groups: operations with inputs leave here at once, and their
        // result and memory fields are not refused.
        if (inputs() != Inputs::none)
            return;
        if (auto terms = field_terms(fields_[Field::result], Field::result))
            session.last_result = accumulate_terms(*terms);
        // An empty memory is checked as the line "0", so it takes the same way as a memory sent as
        // zero.
        const std::string memory = fields_[Field::memory].empty() ? "0" : fields_[Field::memory];
        if (auto terms = field_terms(memory, Field::memory)) {
            // Zero terms of the memory leave its components untouched.
            std::erase_if(*terms, [](const Term& term) { return term.magnitude == 0; });
            session.memory = accumulate_terms(*terms);
        }
    }
};

// The Operator's magnitude when it is a single Counter.
std::optional<double> counter_of(const std::vector<Term>& operator_terms) {
    // Exactly one term is asked for. Two Counters give nothing, and the Operator is then reported
    // as a vector.
    if (operator_terms.size() == 1 && operator_terms[0].is_counter())
        return operator_terms[0].magnitude;
    return std::nullopt;
}

// Whether a value of the given kind was shown as out of range.
bool shown_out_of_range(const Answer& answer, Shown::Kind kind) {
    for (const Shown& shown : answer.shown) {
        if (shown.kind == kind && shown.out_of_range)
            return true;
    }
    return false;
}

// Records the inputs as they were read and the results as vectors. What cannot be held is left out
// rather than written as infinity, so a reader must expect missing keys.
void record_vectors(FieldsAnswer& out, const Request& request, const Answer& answer,
                    const Session& session) {
    const int dim = session.dimension;
    // A value too large to hold has no vector to give.
    auto put = [&](const char* name, const ComponentVector& vector) {
        if (in_range(vector, dim))
            out.vectors[name] = signed_components(vector, dim);
    };
    switch (operation_info(request.operation).inputs) {
        case Inputs::operator_and_operand:
            // A Counter is a number and not a vector, so it is reported in `counter`, and
            // "operator" is then absent from the vectors.
            out.counter = counter_of(request.operator_terms);
            if (!out.counter)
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
            // Tests the shown item first, since the calculation may have marked the memory as out
            // of range; put() then tests the vector itself.
            if (!shown_out_of_range(answer, Shown::Kind::memory))
                put("memory", session.memory);
            break;
    }
    // Covers the outcome only. An input whose sum is out of range loses its vector without setting
    // this flag.
    out.out_of_range = shown_out_of_range(answer, Shown::Kind::result) ||
                       shown_out_of_range(answer, Shown::Kind::memory) ||
                       shown_out_of_range(answer, Shown::Kind::dot);
    // A dot product has no result vector; write_shown puts its text straight into the result.
    if (request.operation != Operation::dot && !shown_out_of_range(answer, Shown::Kind::result))
        put("result", answer.result);
    // Roots out of range are skipped here but still stand in the result text: of three roots with
    // the second out of range, the text shows three and the list holds two.
    if (request.operation == Operation::root) {
        for (const Shown& shown : answer.shown) {
            if (shown.kind == Shown::Kind::result && !shown.out_of_range)
                out.roots.push_back(signed_components(shown.vector, dim));
        }
    }
}

// Writes what the operation showed into the answer: lines apart, results into the result
// text (", " between the roots of a Root, " + " otherwise), the memory as the memory text.
void write_shown(FieldsAnswer& out, const Answer& answer, Operation op) {
    // Results are appended, so out.result must start empty. Memory and dot replace what is there,
    // and without a memory item the text set by answer_request stays.
    for (const Shown& shown : answer.shown) {
        switch (shown.kind) {
            case Shown::Kind::line:
                out.shown_lines.push_back(shown.text);
                break;
            case Shown::Kind::result:
                if (!out.result.empty())
                    out.result += op == Operation::root ? ", " : " + ";
                out.result += shown.text;
                break;
            case Shown::Kind::memory:
                out.memory = shown.text;
                break;
            case Shown::Kind::dot:
                out.result = shown.text;
                break;
        }
    }
}

}  // namespace

// A refused or timed-out request returns early with an empty result and no vectors, so a caller
// should look at `refused` and `timed_out` before the rest.
FieldsAnswer answer_request(const RequestFields& fields, Deadline deadline, Edition edition) {
    FieldsAnswer out;
    // Set before any check, so that refused and timed-out answers also give back the memory as it
    // was sent.
    out.memory = fields[Field::memory];
    RequestCheck check(fields, out, edition);
    if (check.check_request())
        check.check_fields();
    if (check.failed()) {
        out.refused = true;
        return out;
    }
    // The deadline reaches the request only now: it bounds the calculation, not the checks above.
    check.request.deadline = deadline;
    const Answer answer = calculate(check.request, check.session);
    if (answer.timed_out) {
        out.timed_out = true;
        return out;
    }
    out.not_found = answer.not_found;
    write_shown(out, answer, check.request.operation);
    record_vectors(out, check.request, answer, check.session);
    return out;
}

// Messages are joined to the result with no separator. A refused answer has an empty result, so
// they take its place; a result "A" with memory "B" gives "Result:  A Memory: B".
std::string answer_line(const FieldsAnswer& answer) {
    std::string result = answer.result;
    for (const Refusal& refusal : answer.refusals)
        result += batch_message(refusal);
    return "Result:  " + result + " Memory: " + answer.memory;
}

FieldsAnswer incomplete_request_answer(int lines_received) {
    FieldsAnswer answer;
    // Treats lines as arriving in the order of field_table, so the count is the index of the first
    // missing one: after 2 lines it is entry 2, the third field. The clamp keeps a negative or too
    // large count inside the table.
    answer.refused = true;
    // About the first line that did not come.
    const Field missing = field_table[std::clamp(lines_received, 0, field_count - 1)].field;
    // Quotes the count as it was passed in, not the clamped index.
    answer.refusals.push_back(
        Refusal{RefusalCode::incomplete_request, missing, std::to_string(lines_received)});
    return answer;
}

}  // namespace tolmark::api
