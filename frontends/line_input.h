#pragma once

#include <functional>
#include <istream>
#include <string>
#include <vector>

enum class LineStatus { line, interrupted, ended };  // interrupted: Ctrl-C at a terminal
struct TypedLine {
    LineStatus status = LineStatus::ended;
    std::string text;
};

// Reads one line (without its line break). `offer_operation_names` is true at the operation
// prompt only.
using LineSource = std::function<TypedLine(bool offer_operation_names)>;

// The interactive editions' source: a line editor when `in` is standard input and standard
// input and output are both terminals; otherwise plain reads from `in`, exactly as the lines
// stand (a last line without a line break is read like any other).
LineSource console_line_source(std::istream& in, std::vector<std::string> operation_names);
