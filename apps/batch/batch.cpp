#include "batch/batch.h"

#include <string>

#include "common/output.h"
#include "tolmark/api.h"

namespace tolmark {

void run_batch(std::istream& in, std::ostream& out) {
    // The eleven lines come in the fields' own order.
    api::RequestFields fields;
    int received = 0;
    for (std::string& line : fields.texts) {
        if (!std::getline(in, line))
            break;
        // A request written with CRLF line endings reads as its LF twin; this is the one
        // place where a line's own carriage return is dropped, so a second one stays.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        ++received;
    }

    const api::FieldsAnswer answer = received < field_count
                                         ? api::incomplete_request_answer(received)
                                         : api::answer_request(fields);
    for (const std::string& line : answer.shown_lines)
        print_line(out, {line});
    print_line(out, {api::answer_line(answer)});
    out.flush();
}

}  // namespace tolmark
