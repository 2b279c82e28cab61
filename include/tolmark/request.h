// What the engine works on: the session that lasts between operations, one request, and the
// answer it shows. Operations take a request and a session and give an answer; `calculate`
// (tolmark/engine.h) dispatches to them.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tolmark/deadline.h"
#include "tolmark/component_vector.h"
#include "tolmark/operation.h"
#include "tolmark/refusal.h"
#include "tolmark/term.h"

namespace tolmark {

// What lasts between operations.
struct Session {
    int dimension = 1;  // 1 to 4
    ComponentVector memory;
    // The result of the previous operation (cleared after one that shows no vector).
    ComponentVector last_result;
};

// One operation and its inputs, read once; only the inputs the operation takes are filled.
struct Request {
    Operation operation = Operation::add;
    std::vector<Term> operator_terms;  // "+", "*", "/", "Dot", "Cross"
    std::vector<Term> operand_terms;
    std::vector<Term> expression;  // "Root"
    int power = 0;
    std::vector<Term> axis;  // "Rotation", "Rotication": the point (R2) or axis (R3, R4)
    std::vector<Term> value;
    double degrees = 0;
    // A long computation (the R3 cube-root search) gives up once this passes.
    Deadline deadline = Deadline::max();
};

// One thing an operation shows, in the order shown.
struct Shown {
    enum class Kind {
        line,    // a line of its own: a trace, the no-solution line, the not-found message
        result,  // a rendered result vector (each root of a Root is one)
        memory,  // the rendered memory
        dot,     // the dot text
    };
    Kind kind = Kind::line;
    std::string text;
    // A result, memory or dot too large to hold: shown as "Result out of range".
    bool out_of_range = false;
    // Of a result or memory: the vector as shown (rounded).
    ComponentVector vector;
    // The same before it was rounded for showing, for a calculation that goes on with it.
    ComponentVector unrounded;
};

struct Answer {
    std::vector<Shown> shown;
    // The result vector: the session's last result from now on.
    ComponentVector result = cleared_vector();
    // The deadline passed; nothing was computed to the end and the session is unchanged.
    bool timed_out = false;
    // The request was sound but the operation found no answer (no_quotient, no_root); its
    // lines say so in words.
    std::optional<RefusalCode> not_found;
};

}  // namespace tolmark
