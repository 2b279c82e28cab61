// The calculator's engine: one request in, one answer out.
//
// Front ends (the console dialogue, the batch request, the web API) read text into a Request
// once, keep a Session for what lasts between operations, call `calculate`, and write the
// Answer out as text. Nothing below the front ends reads a line or prints.
//
//     Session session;
//     session.dimension = 2;
//     Request request;
//     request.operation = Operation::multiply;
//     request.operator_terms = read_terms({"3^", "2i^"}).terms;
//     request.operand_terms = read_terms({"2iv"}).terms;
//     const Answer answer = calculate(request, session);
//     // answer.shown: one Shown::result whose text is "4^ + 6iv";
//     // session.last_result now holds 4^ + 6iv, for a following "M+".
//
// Input checks that refuse a request (check_input, check_power, and the request rules of
// every edition) run before, and give a Refusal: a code and a field, whose words the front ends
// take from the refusal table (tolmark/refusal.h).
#pragma once

#include "tolmark/export.h"
#include "tolmark/request.h"

namespace tolmark {

// Carries out the request on the session: updates its last result and, for the memory
// operations, its memory.
TOLMARK_API Answer calculate(const Request& request, Session& session);

}  // namespace tolmark
