#include "frontends/line_input.h"

#include <histedit.h>
#include <unistd.h>

#include <iostream>
#include <memory>

namespace {

// libedit's editor and history for one terminal session. The prompt is printed by the
// dialogue as its own line, so the editor's own prompt stays empty and the screen reads as a
// piped run does. The history lives in memory only: nothing is loaded or saved.
struct LineEditor {
    EditLine* editor = nullptr;
    History* hist = nullptr;

    LineEditor() {
        editor = el_init("tolmark", stdin, stdout, stderr);
        hist = history_init();
        HistEvent event;
        history(hist, &event, H_SETSIZE, 1000);
        el_set(editor, EL_EDITOR, "emacs");
        el_set(editor, EL_PROMPT, empty_prompt);
        el_set(editor, EL_HIST, history, hist);
        // Restores the terminal when a signal such as Ctrl-C ends the run mid-line.
        el_set(editor, EL_SIGNAL, 1);
    }
    ~LineEditor() {
        el_end(editor);
        history_end(hist);
    }
    LineEditor(const LineEditor&) = delete;
    LineEditor& operator=(const LineEditor&) = delete;

    static const char* empty_prompt(EditLine*) { return ""; }
};

TypedLine read_edited_line(LineEditor& line_editor) {
    int count = 0;
    const char* text = el_gets(line_editor.editor, &count);
    if (text == nullptr || count <= 0)
        return {};  // Ctrl-D on an empty line, or the terminal went away
    std::string line(text, static_cast<size_t>(count));
    if (!line.empty() && line.back() == '\n')
        line.pop_back();
    if (!line.empty()) {
        HistEvent event;
        history(line_editor.hist, &event, H_ENTER, line.c_str());
    }
    return {LineStatus::line, line};
}

TypedLine read_stream_line(std::istream& in) {
    std::string line;
    if (!std::getline(in, line))
        return {};
    return {LineStatus::line, line};
}

}  // namespace

LineSource console_line_source(std::istream& in, std::vector<std::string> /*operation_names*/) {
    if (&in == &std::cin && isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1) {
        // Released with the run, when libedit also hands the terminal back in its mode.
        auto line_editor = std::make_shared<LineEditor>();
        return [line_editor](bool) { return read_edited_line(*line_editor); };
    }
    return [&in](bool) { return read_stream_line(in); };
}
