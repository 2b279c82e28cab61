#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

// The edition an executable runs, fixed when it is built.
enum class Edition { interactive, batch };

// Runs the edition on the given streams. `top_dimension` (3 or 4) is the highest dimension the
// interactive editions offer.
void run_program(Edition edition, int top_dimension, std::istream& in, std::ostream& out);

// What Tab completes at the operation prompt: every name and alias the dialogue takes, sorted.
std::vector<std::string> console_operation_names();
