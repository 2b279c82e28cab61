/*
 * Writes vectors as text in two ways. render_vector rounds the magnitudes first and joins the
 * non-zero components with " + ", while memory_text writes them unrounded, each followed by a
 * space.
 */
#include "tolmark/render.h"

#include <cmath>

#include "notation/number_text.h"
#include "tolmark/opposite_values.h"

namespace tolmark {

void round_as_shown(ComponentVector& vector) {
    for (int c = 0; c < 4; ++c) {
        double& m = vector.mags[c];
        if (m < display_threshold)
            m = 0;
        else if (vector.single[c])
            m = round_to_factor(static_cast<float>(m));
        else
            m = round_to_factor(m);
    }
}

std::string shown_text(const ComponentVector& vector, int dim) {
    std::string rendered;
    rendered.reserve(16 * size_t(dim));  // "12.34567jv + " and the like: grown once at most
    for (int c = 0; c < 4; ++c) {
        const double m = vector.mags[c];
        if (m == 0)
            continue;
        if (!rendered.empty())
            rendered += " + ";
        // The shortest digits must be found at 32 bits: 0.1 held as a float would come out as
        // 0.10000000149011612 if judged as a double.
        if (vector.single[c])
            rendered.append(trimmed_text(number_text(static_cast<float>(m))));
        else
            append_number_text(rendered, m, true);
        rendered.append(component_letter(c)).append(sign_text(vector.signs[c]));
    }
    // Only the first dim components decide whether the text becomes "0", which also covers a
    // vector with nothing to show.
    double sum = 0;
    for (int c = 0; c < dim; ++c)
        sum += vector.mags[c];
    if (sum == 0)
        rendered = "0";
    return rendered;
}

std::string render_vector(ComponentVector& vector, int dim) {
    // This changes the caller's vector, which holds the rounded magnitudes afterwards.
    round_as_shown(vector);
    return shown_text(vector, dim);
}

std::string memory_text(const ComponentVector& memory, int dim) {
    std::string text;
    for (int c = 0; c < dim; ++c) {
        // Zero and non-finite components are left out, so the text may be empty.
        if (memory.mags[c] == 0 || !std::isfinite(memory.mags[c]))
            continue;
        text.append(positional_text(memory.mags[c], memory.single[c]))
            .append(component_letter(c))
            .append(sign_text(memory.signs[c]))
            .append(" ");
    }
    return text;
}

}  // namespace tolmark
