/*
 * Runs a request through its operation's table row and keeps the result for the session unless
 * time ran out.
 */
#include "tolmark/engine.h"

#include "tolmark/operations.h"

namespace tolmark {

Answer calculate(const Request& request, Session& session) {
    Answer answer = operation_info(request.operation).compute(request, session);
    if (!answer.timed_out)
        session.last_result = answer.result;
    return answer;
}

}  // namespace tolmark
