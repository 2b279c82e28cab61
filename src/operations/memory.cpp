/*
 * Applies the requested change to the session's memory, then answers with the last result, carried
 * over unchanged, and the memory as it stands after the change.
 */
#include "operations/memory.h"

#include "operations/shown.h"

namespace tolmark {

Answer memory_operation(const Request& request, Session& session) {
    const int dim = session.dimension;
    ComponentVector& memory = session.memory;
    switch (request.operation) {
        case Operation::memory_add:
            // The memory is both an input and the destination, so repeated additions accumulate.
            memory = add_two_vectors(memory, session.last_result, dim);
            break;
        case Operation::memory_clear:
            memory = cleared_vector();
            break;
        case Operation::flip_memory:
            for (int c = 0; c < dim; ++c)
                memory.signs[c] = turned(memory.signs[c]);
            break;
        // Reading the memory needs no change.
        default:
            break;
    }
    Answer answer;
    answer.result = session.last_result;
    answer.shown.push_back(show_vector(answer.result, dim));
    answer.shown.push_back(show_vector(memory, dim, Shown::Kind::memory));
    return answer;
}

}  // namespace tolmark
