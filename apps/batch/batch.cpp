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
        // A request written with CRLF line endings reads as its LF twin; this is the one
        // place where a line's own carriage return is dropped, so a second one stays.
        if (!line->empty() && line->back() == '\r')
            line->pop_back();
        ++received;
    }

    const FieldsAnswer answer =
        received < request_lines ? incomplete_request_answer(received) : answer_request(fields);
    for (const std::string& line : answer.shown_lines)
        print_line(out, {line});
    print_line(out, {answer_line(answer)});
    out.flush();
}

}  // namespace tolmark
