/*
 * Answers one request by copying its fields into a batch request, running it through api_start on
 * a calculator state local to the call, and reading that state back into an answer. Previous
 * result and memory therefore enter through the fields and leave in the answer, for the caller to
 * carry on.
 */
#include "frontends/request_fields.h"

#include <sstream>

#include "frontends/batch.h"
#include "operations/products.h"
#include "values/calculator_state.h"

namespace {

// Components run from 0 to dim - 1, so dim 3 gives three values, indices 0, 1 and 2.
std::vector<double> signed_components(const ComponentVector& vector, int dim) {
    std::vector<double> values;
    for (int c = 0; c < dim; ++c)
        values.push_back(signed_value(vector, c));
    return values;
}

// std::getline drops the breaks and adds no empty last line: "a\nb\n" gives two lines, and empty
// text gives none.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

}  // namespace

FieldsAnswer answer_request(const RequestFields& fields,
                            std::chrono::steady_clock::time_point /*deadline*/) {
    std::istringstream in;
    std::ostringstream out;
    CalculatorState state;
    state.version_type = "Batch";
    // The state keeps pointers to these local streams: input is empty, and output is collected for
    // shown_lines.
    state.in = &in;
    state.out = &out;
    BatchRequest request;
    request.dim = fields.dimension;
    request.operation = fields.operation;
    request.operator_line = fields.operator_text;
    request.operand = fields.operand;
    request.expression = fields.expression;
    request.inp_power = fields.power;
    request.axis_rotation = fields.axis;
    request.value_rotation = fields.value;
    request.inp_degrees = fields.degrees;
    request.result_value = fields.result;
    request.memory = fields.memory;
    api_start(state, request);

    FieldsAnswer answer;
    answer.result = state.result;
    answer.memory = state.memory;
    answer.refused = state.input_status != "Good";
    answer.messages = state.messages;
    answer.shown_lines = lines_of(out.str());
    // A refused answer keeps its messages and shown lines but has no vectors.
    if (answer.refused)
        return answer;
    const int dim = dimension(state);
    const std::string& op = state.operation;
    // The keys depend on the operation: Root reports its single input as "expression", and the
    // memory operations report no inputs.
    if (op == "Root") {
        answer.vectors["expression"] = signed_components(accumulate_terms(state.inp1), dim);
    } else if (op == "Rotation" || op == "Rotication") {
        answer.vectors["axis"] = signed_components(state.axis_vector, dim);
        answer.vectors["value"] = signed_components(accumulate_terms(state.inp2), dim);
    } else if (op == "M+" || op == "Mc" || op == "FlipM") {
        answer.vectors["memory"] = signed_components(state.memory_vector, dim);
    } else {
        answer.vectors["operator"] = signed_components(accumulate_terms(state.inp1), dim);
        answer.vectors["operand"] = signed_components(accumulate_terms(state.inp2), dim);
    }
    // A dot product is a scalar, so it has no components to list.
    if (op != "Dot")
        answer.vectors["result"] = signed_components(state.result_vector, dim);
    return answer;
}

std::string answer_line(const FieldsAnswer& answer) {
    return "Result:  " + answer.result + " Memory: " + answer.memory;
}
