#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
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

// What Tab does at the cursor: completes the word that ends there (its last `word_length`
// bytes of the text before the cursor) to one of `names`.
struct CompletionChoice {
    size_t word_length = 0;
    std::vector<std::string> names;
};
// Given the text before the cursor; nothing when Tab is to type a tab.
using Completer = std::function<std::optional<CompletionChoice>(std::string_view before_cursor)>;

// Reads one line through the line editor, with Tab as `complete` says.
using EditedLineSource = std::function<TypedLine(const Completer& complete)>;

// A line editor (libedit) on the terminal, when standard input and standard output are both
// terminals; empty otherwise, or when the editor cannot start. It sets the locale, shows
// `prompt` before each line, gives `interrupted` on Ctrl-C (the line thrown away, "^C" left
// on the screen), `ended` on Ctrl-D on an empty line, and keeps a history across runs in
// `history_path` (none when empty): read at the start, saved when the last copy of the source
// goes, with the lines that other runs saved meanwhile kept.
EditedLineSource terminal_line_source(std::string prompt, std::string history_path);

// The dialogue's source. When `in` is standard input and a terminal_line_source() starts: the
// editor with an empty prompt (the dialogue prints its own prompts as lines), Tab completing
// `operation_names` at the operation prompt and typing a tab elsewhere, and the history in
// history_file(). Otherwise plain reads from `in`, exactly as the lines stand (a last line
// without line break is read like any other), `ended` at end of input.
LineSource console_line_source(std::istream& in, std::vector<std::string> operation_names);

// Plain reads from `in`, as console_line_source() gives them without a terminal.
TypedLine read_plain_line(std::istream& in);

// Most lines a history keeps, in memory and in its file.
constexpr std::size_t history_limit = 1000;

// Where the console keeps a file of its state: $XDG_STATE_HOME/tolmark/NAME, or
// $HOME/.local/state/tolmark/NAME when XDG_STATE_HOME is unset, empty or relative; empty when
// neither gives an absolute folder. Either variable may be null (unset).
std::string state_file(const char* xdg_state_home, const char* home, std::string_view name);

// The dialogue's history ("history") and the expression prompt's ("expression_history").
std::string history_file(const char* xdg_state_home, const char* home);
std::string expression_history_file(const char* xdg_state_home, const char* home);

}  // namespace tolmark
