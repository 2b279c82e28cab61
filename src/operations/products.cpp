#include "operations/products.h"

#include <array>
#include <cmath>
#include <utility>

#include "notation/dimension_tables.h"
#include "notation/number_text.h"
#include "operations/deadline_watch.h"
#include "operations/multiply.h"
#include "operations/shown.h"
#include "tolmark/render.h"

namespace tolmark {

namespace {

using Pair = std::pair<int, int>;  // (first factor's component, second factor's component)

// The order in which the component pairs are taken; components 0 to 3 are plain, i, j, k.
const std::array<Pair, 6> r3_pairs = {{{1, 2}, {2, 1}, {2, 0}, {0, 2}, {0, 1}, {1, 0}}};
const std::array<Pair, 12> r4_pairs = {{{1, 2},
                                        {2, 3},
                                        {3, 1},
                                        {0, 3},
                                        {2, 0},
                                        {3, 2},
                                        {0, 1},
                                        {1, 3},
                                        {3, 0},
                                        {0, 2},
                                        {1, 0},
                                        {2, 1}}};

// Accumulates one product of a cross product. The table, not the factors' signs, decides the
// product's sign: in R4 the first factor's sign even chooses the component. Unlike a
// multiplication, an exact cancellation keeps the sign the component had.
void add_cross_term(ComponentVector& v, const DimensionTables& tables, double magnitude1,
                    OppositeValue first, double magnitude2, OppositeValue second) {
    const OppositeValue product = product_of(tables, first, second);
    const double value = magnitude1 * magnitude2;
    const int c = product.component;
    if (v.signs[c] == Sign::untouched)
        v.signs[c] = product.sign;
    v.mags[c] = v.signs[c] == product.sign ? v.mags[c] + value : v.mags[c] - value;
    v.single[c] = false;
    if (v.mags[c] < 0) {
        v.mags[c] = -v.mags[c];
        v.signs[c] = product.sign;
    }
}

template <size_t N>
ComponentVector cross_pairs(const std::array<Pair, N>& pairs, const ComponentVector& a,
                            const ComponentVector& b, int dim) {
    const DimensionTables& tables = tables_for(dim);
    ComponentVector result = cleared_vector();
    for (const auto& [ca, cb] : pairs) {
        if (!is_signed(a.signs[ca]) || !is_signed(b.signs[cb]))
            continue;
        add_cross_term(result, tables, a.mags[ca], {ca, a.signs[ca]}, b.mags[cb],
                       {cb, b.signs[cb]});
    }
    return result;
}

}  // namespace

double dot_product_of(std::span<const Term> first, std::span<const Term> second) {
    return *dot_product_before(first, second, Deadline::max());
}

std::optional<double> dot_product_before(std::span<const Term> first, std::span<const Term> second,
                                         Deadline deadline) {
    DeadlineWatch watch(deadline);
    double sum = 0;
    for (const Term& a : first) {
        for (const Term& b : second) {
            if (watch.passed())
                return std::nullopt;
            if (a.is_counter() || b.is_counter() || a.component != b.component)
                continue;
            // Each product is rounded before it is added, so the sum carries the residue of
            // adding rounded numbers (0.1^ 0.2^ with 1^ gives 0.30000000000000004).
            const double product = a.magnitude * b.magnitude;
            sum += round_to_factor(a.sign == b.sign ? product : -product);
        }
    }
    return sum;
}

std::string dot_text(double dot) {
    if (dot > 0)
        return number_text(dot);
    if (dot < 0)
        return number_text(-dot) + "-";
    return "0\n\n";
}

ComponentVector exact_cross_product(const ComponentVector& first, const ComponentVector& second,
                                    int dim) {
    if (dim == 4)
        return cross_pairs(r4_pairs, first, second, dim);
    if (dim == 3)
        return cross_pairs(r3_pairs, first, second, dim);
    return cleared_vector();
}

ComponentVector cross_product_of(const ComponentVector& first, const ComponentVector& second,
                                 int dim) {
    ComponentVector result = exact_cross_product(first, second, dim);
    if (dim != 3)
        return result;
    for (int c = 0; c < 3; ++c) {
        if (result.mags[c] < display_threshold) {
            result.mags[c] = 0;
            result.signs[c] = Sign::untouched;
        }
    }
    return result;
}

Answer dot_product(const Request& request, Session&) {
    Answer answer;
    Shown shown;
    shown.kind = Shown::Kind::dot;
    const std::optional<double> sum =
        dot_product_before(request.operator_terms, request.operand_terms, request.deadline);
    if (!sum) {
        answer.timed_out = true;
        return answer;
    }
    const double dot = *sum;
    // Products of huge magnitudes can overflow; such a sum has no number text.
    shown.out_of_range = !std::isfinite(dot);
    shown.text = shown.out_of_range ? out_of_range_text : dot_text(dot);
    answer.shown.push_back(shown);
    return answer;
}

Answer cross_product(const Request& request, Session& session) {
    Answer answer;
    answer.result = cross_product_of(accumulate_terms(request.operator_terms),
                                     accumulate_terms(request.operand_terms), session.dimension);
    answer.shown.push_back(show_vector(answer.result, session.dimension));
    return answer;
}

}  // namespace tolmark
