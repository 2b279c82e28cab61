#include "operations/multiply.h"

#include "operations/deadline_watch.h"
#include "operations/shown.h"

namespace tolmark {

ComponentVector& add_product(ComponentVector& vector, double magnitude1, double magnitude2,
                             Sign sign, int component) {
    const double product = magnitude1 * magnitude2;
    Sign& held = vector.signs[component];
    double& magnitude = vector.mags[component];
    if (held == Sign::untouched)
        held = sign;
    magnitude = held == sign ? magnitude + product : magnitude - product;
    vector.single[component] = false;
    if (magnitude < 0) {
        magnitude = -magnitude;
        held = sign;
    }
    if (magnitude == 0)
        held = Sign::up;
    return vector;
}

Answer multiply(const Request& request, Session& session) {
    const DimensionTables& tables = tables_for(session.dimension);
    Answer answer;
    ComponentVector& result = answer.result;
    // Every term times every term: long operands ask for much work, so the deadline is
    // watched between products.
    DeadlineWatch deadline(request.deadline);
    for (const Term& first : request.operator_terms) {
        for (const Term& second : request.operand_terms) {
            if (deadline.passed()) {
                answer.timed_out = true;
                answer.result = cleared_vector();
                return answer;
            }
            if (second.is_counter())
                continue;  // validation lets no Counter into the Operand
            const OppositeValue product =
                first.is_counter() ? second.opposite()
                                   : product_of(tables, first.opposite(), second.opposite());
            add_product(result, first.magnitude, second.magnitude, product.sign, product.component);
        }
    }
    answer.shown.push_back(show_vector(result, session.dimension));
    return answer;
}

}  // namespace tolmark
