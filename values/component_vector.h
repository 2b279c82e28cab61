#pragma once

#include <array>
#include <string>

// A value of up to four components (plain, i, j, k), held as parallel sequences.
// A sign is "^" or "v", blank " " while nothing has reached the component since it was
// cleared, or empty "" after an exact cancellation. An opposite slot is the component
// letter followed by the sign. `single` marks a magnitude held in 32 bits (a quotient of
// equation division): its rounding and number text are those of a float.
struct ComponentVector {
    std::array<double, 4> mags{0, 0, 0, 0};
    std::array<std::string, 4> signs{" ", " ", " ", " "};
    std::array<std::string, 4> opposites{" ", " ", " ", " "};
    std::array<bool, 4> single{false, false, false, false};
};

// Magnitudes 0, signs and opposite slots blank.
ComponentVector cleared_vector();

// The start of the working vectors of division and roots: magnitudes 0, signs "^",
// opposite slots "^", "i^", "j^", "k^".
ComponentVector working_vector();

// Accumulates the term `magnitude` `sign` on `component` (addition, axes, cross products).
ComponentVector& add_terms(double magnitude, const std::string& sign, const std::string& opposite,
                           ComponentVector& vector, int component);

// Accumulates a term into a working vector (targets and divisors); the opposite slot changes
// only when the component turns over.
ComponentVector& consolidate_input(double magnitude, const std::string& sign, int component,
                                   ComponentVector& vector);

// The signed sum of two vectors over the first `dim` components.
ComponentVector add_two_vectors(const ComponentVector& first, const ComponentVector& second,
                                int dim);

// The value of a component as a signed number (up positive).
double signed_value(const ComponentVector& vector, int component);
