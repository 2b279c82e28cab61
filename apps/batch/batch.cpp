#include "batch/batch.h"

#include <string>

#include "common/output.h"
#include "tolmark/request_fields.h"

namespace tolmark {

void run_batch(std::istream& in, std::ostream& out) {
    RequestFields fields;
    std::string* const lines[] = {
        &fields.dimension,  &fields.operation, &fields.operator_text, &fields.operand,
        &fields.expression, &fields.power,     &fields.axis,          &fields.value,
        &fields.degrees,    &fields.result,    &fields.memory,
    };
    constexpr int request_lines = sizeof lines / sizeof lines[0];
    int received = 0;
    for (std::string* line : lines) {
        if (!std::getline(in, *line))
            break;
        ++received;
    }

    FieldsAnswer answer;
    if (received < request_lines) {
        answer.result =
            "Incomplete request: 11 lines expected, " + std::to_string(received) + " received.\n ";
    } else {
        answer = answer_request(fields);
    }
    for (const std::string& line : answer.shown_lines)
        print_line(out, {line});
    print_line(out, {"Result: ", answer.result, "Memory:", answer.memory});
    out.flush();
}

}  // namespace tolmark
