#pragma once

#include "values/calculator_state.h"

// The angle in radians, degrees times pi over 180; finite for every finite number of degrees.
double rotation_radians(double degrees);

// R2: turns `inp2` about the point `inp1` through `inp_degrees`, counter-clockwise from the
// plain component towards i. Refills the axis vector with the point and replaces the result
// vector. "Rotication" scales the result by the point's distance from the origin and prints
// its trace line.
void calculate_rotation_r2(CalculatorState& state);

// R3, R4: turns `inp2` about the axis vector through `inp_degrees` (right-handed in R3) and
// replaces the result vector. "Rotication" scales the result by the axis magnitude.
void calculate_rotation(CalculatorState& state);

// "Rotation" and "Rotication": turns `inp2` about the point (R2) or axis (R3, R4) and shows
// the result vector.
void rotate(CalculatorState& state);
