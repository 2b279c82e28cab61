// The engine for the static site, compiled to WebAssembly: each route of the web edition's API
// as a C function of a JSON body, answered by the same tolmark::api code that tolmark-web
// serves, so the page gets the same bytes with or without a server. The same code is the quick
// engine too, built without the numeric solvers: it answers a calculation that needs one with
// status 0, "not answered here", and the page asks the whole engine.

#include <chrono>
#include <string>

#include "solvers_left_out.h"
#include "tolmark/api.h"
#include "tolmark/fields.h"
#include "tolmark/limits.h"
#include "tolmark/operations.h"

namespace {

// The last reply: its body stays readable by the caller until the next call.
tolmark::api::Reply last;

// A computation is given the web edition's default time.
tolmark::Deadline request_deadline() {
    return tolmark::Deadline::Clock::now() +
           std::chrono::milliseconds(tolmark::limit(tolmark::Limit::deadline_ms));
}

const char* answer(tolmark::api::Reply reply) {
    last = std::move(reply);
    return last.body.c_str();
}

}  // namespace

extern "C" {

// POST /api/v1/calculate
const char* tolmark_calculate(const char* body) {
    const auto compute = [](const tolmark::api::RequestFields& fields, tolmark::Deadline deadline) {
        // As the web edition answers: R4 too.
        return tolmark::api::answer_request(fields, deadline, tolmark::Edition::web);
    };
    try {
        return answer(tolmark::api::calculate(body, compute, request_deadline()));
    } catch (const SolverLeftOut&) {
        return answer({0, ""});
    }
}

// POST /api/v1/evaluate
const char* tolmark_evaluate(const char* body) {
    return answer(tolmark::api::evaluate(body, request_deadline()));
}

// GET /api/v1/operations
const char* tolmark_operations() {
    return answer({200, tolmark::api::operations_json(tolmark::operation_table(),
                                                      tolmark::field_table)});
}

// The HTTP status of the last reply.
int tolmark_status() {
    return last.status;
}

}  // extern "C"
