#pragma once

#include <vector>

#include "tolmark/request.h"
#include "tolmark/component_vector.h"

namespace tolmark {

// The angle in radians, degrees times pi over 180; finite for every finite number of degrees.
double rotation_radians(double degrees);

// R2: turns `value` about `point` through `degrees`, counter-clockwise from the plain
// component towards i. "Rotication" scales the result by the point's distance from the origin
// and shows its trace line first.
Answer rotate_about_point(const Request& request, Session& session);

// R3, R4: turns `value` about `axis` through `degrees` (right-handed in R3). "Rotication"
// scales the result by the axis magnitude.
ComponentVector rotate_about_axis(const ComponentVector& axis, const std::vector<Term>& value,
                                  double degrees, bool roticate, int dim);

// "Rotation" and "Rotication": about the point (R2) or the axis (R3, R4).
Answer rotate(const Request& request, Session& session);

}  // namespace tolmark
