/*
 * Turns a vector into display text and sends it to the screen or into the calculator state.
 * print_results checks the range first, then render_vector rounds the caller's vector in place, so
 * later use of that vector sees the rounded magnitudes. memory_text is separate: it neither rounds
 * nor changes its vector.
 */
#include "values/print_results.h"

#include <cmath>

#include "values/number_text.h"
#include "values/opposite_values.h"

namespace {

const std::string out_of_range = "Result out of range";

bool is_memory_operation(const std::string& operation) {
    return operation == "Mr" || operation == "M+" || operation == "FlipM" || operation == "Mc";
}

}  // namespace

bool in_range(const ComponentVector& vector) {
    for (double m : vector.mags) {
        if (!std::isfinite(m))
            return false;
    }
    return true;
}

std::string render_vector(const CalculatorState& state, ComponentVector& vector) {
    std::string rendered;
    for (int c = 0; c < 4; ++c) {
        double& m = vector.mags[c];
        if (m < 0.00001)
            m = 0;
        std::string text;
        // A 32-bit magnitude is rounded and written as a float, then widened back, so the text
        // does not show digits that a double would add.
        if (vector.single[c]) {
            const float rounded = round_to_factor(static_cast<float>(m));
            m = rounded;
            text = number_text(rounded);
        } else {
            m = round_to_factor(m);
            text = number_text(m);
        }
        // Tested after rounding, so a magnitude that rounds away leaves no term.
        if (m == 0)
            continue;
        if (!rendered.empty())
            rendered += " + ";
        rendered.append(trimmed_text(text)).append(mag_table[c]).append(vector.signs[c]);
    }
    // Only the run's own components count: when they are all 0 the text becomes "0", whatever the
    // loop above collected.
    double sum = 0;
    for (int c = 0; c < dimension(state); ++c)
        sum += vector.mags[c];
    if (sum == 0)
        rendered = std::string(1, '0');
    return rendered;
}

void print_results(CalculatorState& state, ComponentVector& vector, const std::string& flag) {
    std::string rendered;
    if (in_range(vector)) {
        rendered = render_vector(state, vector);
    } else {
        vector = cleared_vector();
        rendered = out_of_range;
    }
    if (is_online(state)) {
        if (rendered == out_of_range) {
            print_line(state, {out_of_range});
        } else if (is_memory_operation(state.operation) && flag == "memory") {
            print_line(state, {"Memory contains", rendered, "\n\n"});
        } else {
            print_line(state, {"\nResult:", rendered, "\n\n"});
        }
        return;
    }
    // Memory text is replaced on each call, while result text grows: roots are listed with ", "
    // between them and other partial results are joined with " + ".
    if (flag == "memory") {
        state.memory = rendered;
    } else {
        if (!state.result.empty())
            state.result += state.operation == "Root" ? ", " : " + ";
        state.result += rendered;
    }
}

std::string memory_text(const CalculatorState& state, const ComponentVector& memory) {
    std::string text;
    for (int c = 0; c < dimension(state); ++c) {
        // Each term ends in a space, and a vector with nothing to show gives an empty text.
        if (memory.mags[c] == 0 || !std::isfinite(memory.mags[c]))
            continue;
        text += positional_text(memory.mags[c], memory.single[c]) + mag_table[c] + memory.signs[c] +
                " ";
    }
    return text;
}
