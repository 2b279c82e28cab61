/*
 * Multiplies term by term, folding each product into a running sum kept as a magnitude and a sign
 * per component. multiply passes the request's terms to multiply_terms, which settles each
 * product's sign and component and lets add_product merge it. Once the deadline passes, the
 * partial sum is dropped and the answer is timed out, with a cleared result and nothing shown.
 */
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
    // The magnitude is measured along the held sign, so an opposite product is subtracted. Holding
    // 2^ and receiving 5v gives 2 - 5 = -3, which the test below turns into 3v.
    magnitude = held == sign ? magnitude + product : magnitude - product;
    vector.single[component] = false;
    if (magnitude < 0) {
        magnitude = -magnitude;
        held = sign;
    }
    // This also covers a zero product on an untouched component, which would otherwise keep the
    // product's own sign.
    if (magnitude == 0)
        held = Sign::up;
    return vector;
}

std::optional<ComponentVector> multiply_terms(std::span<const Term> operator_terms,
                                              std::span<const Term> operand_terms, int dim,
                                              Deadline deadline) {
    const DimensionTables& tables = tables_for(dim);
    ComponentVector result = cleared_vector();
    // Every term times every term: long operands ask for much work, so the deadline is
    // watched between products.
    DeadlineWatch watch(deadline);
    for (const Term& first : operator_terms) {
        for (const Term& second : operand_terms) {
            if (watch.passed())
                return std::nullopt;
            if (second.is_counter())
                continue;  // validation lets no Counter into the Operand
            const OppositeValue product =
                first.is_counter() ? second.opposite()
                                   : product_of(tables, first.opposite(), second.opposite());
            add_product(result, first.magnitude, second.magnitude, product.sign, product.component);
        }
    }
    return result;
}

Answer multiply(const Request& request, Session& session) {
    Answer answer;
    std::optional<ComponentVector> product = multiply_terms(
        request.operator_terms, request.operand_terms, session.dimension, request.deadline);
    if (!product) {
        answer.timed_out = true;
        answer.result = cleared_vector();
        return answer;
    }
    answer.result = *product;
    answer.shown.push_back(show_vector(answer.result, session.dimension));
    return answer;
}

}  // namespace tolmark
