/*
 * Folds a request's signed terms into one running vector, then renders the finished sum at the
 * session's dimension.
 */
#include "operations/add.h"

#include "operations/shown.h"

namespace tolmark {

Answer add_values(const Request& request, Session& session) {
    Answer answer;
    // The list holds pointers, so one loop body serves both term lists without copying either.
    for (const auto* terms : {&request.operator_terms, &request.operand_terms}) {
        for (const Term& term : *terms) {
            if (!term.is_counter())  // validation lets no Counter through
                add_term(answer.result, term.magnitude, term.sign, term.component);
        }
    }
    answer.shown.push_back(show_vector(answer.result, session.dimension));
    return answer;
}

}  // namespace tolmark
