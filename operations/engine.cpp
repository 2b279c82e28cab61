/*
 * Runs a request through its table entry and keeps the result in the session unless the answer
 * timed out.
 */
#include "operations/engine.h"

#include "operations/operation_table.h"

Answer calculate(const Request& request, Session& session) {
    Answer answer = operation_info(request.operation).compute(request, session);
    if (!answer.timed_out)
        session.last_result = answer.result;
    return answer;
}
