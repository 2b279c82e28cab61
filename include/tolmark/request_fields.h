#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tolmark/deadline.h"
#include "tolmark/export.h"
#include "tolmark/refusal.h"

namespace tolmark {

// One stateless request by its eleven named fields, each exactly as received (the batch
// edition's eleven lines; the web edition's JSON fields). The caller carries the previous
// result and the memory.
struct RequestFields {
    std::string dimension;
    std::string operation;
    std::string operator_text;
    std::string operand;
    std::string expression;
    std::string power;
    std::string axis;
    std::string value;
    std::string degrees;
    std::string result;
    std::string memory;
};

// What one stateless request produces.
struct FieldsAnswer {
    std::string result;  // the result text; empty when refused (it goes into the next request)
    std::string memory;  // the memory text of the answer line, to carry into the next request
    bool refused = false;
    // The computation passed its deadline: nothing was answered.
    bool timed_out = false;
    // Why the request was refused, in the order of the checks.
    std::vector<Refusal> refusals;
    // Lines the operation showed before the answer line (trace lines, the no-solution line),
    // without their line breaks.
    std::vector<std::string> shown_lines;
    // A result or memory too large to hold was shown as out of range.
    bool out_of_range = false;
    // The Operator of "*" or "/" when it is a Counter (it scales; it has no direction).
    std::optional<double> counter;
    // Signed components ("^" positive, "v" negative), one per component of the dimension, of
    // the values the request took and gave: "operator", "operand", "expression", "axis",
    // "value", "result", "memory" (each only when the operation takes or gives it, the
    // Operator only when it is no Counter, and none that is too large to hold).
    std::map<std::string, std::vector<double>> vectors;
    // Every root a Root request showed, in the order shown, as signed components.
    std::vector<std::vector<double>> roots;
};

// Checks the request and, when it passes, computes it before `deadline`.
TOLMARK_API FieldsAnswer answer_request(
    const RequestFields& fields,
    Deadline deadline = Deadline::max());

// The answer line of the batch edition, without its final line break:
// "Result: " + " " + result + " " + "Memory:" + " " + memory, where a refused request's result
// text is its refusals' messages, each with its own ending.
TOLMARK_API std::string answer_line(const FieldsAnswer& answer);

// The answer of a request of fewer than eleven lines.
TOLMARK_API FieldsAnswer incomplete_request_answer(int lines_received);

}  // namespace tolmark
