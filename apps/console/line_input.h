#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace tolmark {

enum class LineStatus { line, interrupted, ended };  // interrupted: Ctrl-C at a terminal
struct TypedLine {
    LineStatus status = LineStatus::ended;
    std::string text;
};
// Reads one line (without its line break). `offer_operation_names` is true at the operation
// prompt only (Tab completes operation names there).
using LineSource = std::function<TypedLine(bool offer_operation_names)>;

// The interactive editions' source. When `in` is standard input and standard input and
// standard output are both terminals: a line editor (libedit) with the locale set, Ctrl-C
// giving `interrupted`, Tab completing `operation_names`, and a history kept across runs in
// history_file() (see below). Otherwise plain reads from `in`, exactly as the lines stand (a
// last line without line break is read like any other), `ended` at end of input.
LineSource console_line_source(std::istream& in, std::vector<std::string> operation_names);

// Most lines the history keeps, in memory and in its file.
constexpr std::size_t history_limit = 1000;

// Where the history lives: $XDG_STATE_HOME/tolmark/history, or
// $HOME/.local/state/tolmark/history when XDG_STATE_HOME is unset, empty or relative; empty
// when neither gives an absolute folder. Either argument may be null (unset).
std::string history_file(const char* xdg_state_home, const char* home);

}  // namespace tolmark
