#include "console/line_input.h"

#include <histedit.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>
#include <fstream>
#include <iostream>
#include <memory>
#include <utility>

namespace tolmark {

namespace {

// ---- The history file --------------------------------------------------------------------

bool is_absolute(const char* path) {
    return path != nullptr && path[0] == '/';
}

// The last `history_limit` non-empty lines of the file; nothing when it cannot be read.
std::deque<std::string> read_history(const std::string& path) {
    std::deque<std::string> entries;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty())
            continue;
        entries.push_back(std::move(line));
        if (entries.size() > history_limit)
            entries.pop_front();
    }
    return entries;
}

// Creates the missing folders of `folder`, private to the user as state folders are.
bool make_folders(const std::string& folder) {
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    struct stat info {};
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Replaces the file at once (a private temporary file renamed over it), so that a run ending
// half-way, or another run reading meanwhile, never sees half a history. Failing is silent:
// the history is a convenience and must never stop a calculation.
void write_history(const std::string& path, const std::deque<std::string>& entries) {
    const std::string folder = path.substr(0, path.rfind('/'));
    if (!make_folders(folder))
        return;
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());  // created with mode 0600
    if (fd < 0)
        return;
    std::string text;
    for (const std::string& entry : entries)
        text += entry + '\n';
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t got = write(fd, text.data() + written, text.size() - written);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        written += static_cast<size_t>(got);
    }
    const bool complete = written == text.size() && fchmod(fd, 0600) == 0;
    if (close(fd) != 0 || !complete || rename(temporary.c_str(), path.c_str()) != 0)
        unlink(temporary.c_str());
}

// ---- Ctrl-C -------------------------------------------------------------------------------

volatile std::sig_atomic_t interrupt_typed = 0;

extern "C" void note_interrupt(int) {
    interrupt_typed = 1;
}

// Reads one character for the editor. libedit's own reader tries a read that a signal cut
// short once more, and ends the line only if the signal comes again meanwhile; this one gives
// up at once after Ctrl-C and reads on after any other signal (a resized window, a resumed
// job).
int read_typed_character(EditLine*, wchar_t* typed) {
    std::mbstate_t shift{};
    while (true) {
        char byte = 0;
        const ssize_t got = read(STDIN_FILENO, &byte, 1);
        if (got == 0)
            return 0;
        if (got < 0) {
            if (errno == EINTR && interrupt_typed == 0)
                continue;
            return -1;
        }
        const size_t used = std::mbrtowc(typed, &byte, 1, &shift);
        if (used == static_cast<size_t>(-2))
            continue;  // more bytes of the same character to come
        if (used == static_cast<size_t>(-1)) {
            shift = std::mbstate_t{};  // not a character of the locale: dropped
            continue;
        }
        return 1;
    }
}

// The editor decodes and measures typed characters by the locale. Without one (plain C),
// UTF-8 is the better guess: it is what terminals send today.
void use_terminal_locale() {
    const char* chosen = std::setlocale(LC_CTYPE, "");
    if (chosen == nullptr || std::strcmp(chosen, "C") == 0 || std::strcmp(chosen, "POSIX") == 0)
        std::setlocale(LC_CTYPE, "C.UTF-8");
}

// ---- The line editor ----------------------------------------------------------------------

// The typed start of a name completed as far as the names that begin with it agree; when they
// part, the candidates listed below the line.
unsigned char complete_word(EditLine* editor, std::string_view typed,
                            const std::vector<std::string>& names) {
    std::vector<std::string> matches;
    for (const std::string& name : names)
        if (name.compare(0, typed.size(), typed) == 0)
            matches.push_back(name);
    if (matches.empty())
        return CC_ERROR;
    size_t shared = matches.front().size();
    for (const std::string& name : matches) {
        const auto [a, b] = std::mismatch(name.begin(), name.end(), matches.front().begin(),
                                          matches.front().begin() + shared);
        shared = static_cast<size_t>(a - name.begin());
    }
    if (shared > typed.size()) {
        el_insertstr(editor, matches.front().substr(typed.size(), shared - typed.size()).c_str());
        return CC_REFRESH;
    }
    if (matches.size() == 1)
        return CC_NORM;  // already complete
    std::string list;
    for (const std::string& name : matches)
        list += (list.empty() ? "\n" : "  ") + name;
    list += '\n';
    std::fputs(list.c_str(), stdout);
    return CC_REDISPLAY;
}

// libedit's editor and history for one terminal session.
class LineEditor {
  public:
    LineEditor(std::string prompt, std::string history_path)
        : prompt_(std::move(prompt)), history_path_(std::move(history_path)) {
        use_terminal_locale();
        editor_ = el_init("tolmark", stdin, stdout, stderr);
        history_ = history_init();
        if (editor_ == nullptr || history_ == nullptr)
            return;
        HistEvent event;
        history(history_, &event, H_SETSIZE, static_cast<int>(history_limit));
        history(history_, &event, H_SETUNIQUE, 1);
        el_set(editor_, EL_EDITOR, "emacs");
        el_set(editor_, EL_CLIENTDATA, this);
        el_set(editor_, EL_PROMPT, show_prompt);
        el_set(editor_, EL_HIST, history, history_);
        el_set(editor_, EL_GETCFN, read_typed_character);
        // Restores the terminal around signals: Ctrl-Z, a resumed job, a resized window.
        el_set(editor_, EL_SIGNAL, 1);
        // The wide call: the narrow one copies the name and the help text and never frees them.
        el_wset(editor_, EL_ADDFN, L"tolmark-complete", L"Complete a name", complete);
        el_set(editor_, EL_BIND, "^I", "tolmark-complete", nullptr);
        if (!history_path_.empty())
            for (const std::string& entry : read_history(history_path_))
                history(history_, &event, H_ENTER, entry.c_str());
    }

    ~LineEditor() {
        if (!added_.empty() && !history_path_.empty())
            save_history();
        if (editor_ != nullptr)
            el_end(editor_);
        if (history_ != nullptr)
            history_end(history_);
    }
    LineEditor(const LineEditor&) = delete;
    LineEditor& operator=(const LineEditor&) = delete;

    bool ready() const { return editor_ != nullptr && history_ != nullptr; }

    TypedLine read(const Completer& completer) {
        completer_ = &completer;
        interrupt_typed = 0;
        struct sigaction catch_interrupt {};
        struct sigaction previous {};
        catch_interrupt.sa_handler = note_interrupt;
        sigemptyset(&catch_interrupt.sa_mask);
        sigaction(SIGINT, nullptr, &previous);
        // A run started with Ctrl-C ignored (in the background, under nohup) keeps it so.
        const bool catching = previous.sa_handler != SIG_IGN;
        if (catching)
            sigaction(SIGINT, &catch_interrupt, nullptr);
        // What was printed before (the prompt) sits in the output buffer; it must reach the
        // screen before the editor takes over the terminal, and only once Ctrl-C is caught:
        // a key typed as soon as the prompt shows must not end the run.
        std::cout.flush();
        int count = 0;
        const char* text = el_gets(editor_, &count);
        if (catching)
            sigaction(SIGINT, &previous, nullptr);
        completer_ = nullptr;

        if (text != nullptr && count > 0)
            return {LineStatus::line, take_line(text, count)};
        if (interrupt_typed != 0) {
            // As shells do: the discarded line stays on the screen, marked, and the prompt
            // comes again on a fresh line.
            std::fputs("^C\n", stdout);
            std::fflush(stdout);
            return {LineStatus::interrupted, ""};
        }
        return {};  // Ctrl-D on an empty line, or the terminal went away
    }

  private:
    static LineEditor& of(EditLine* editor) {
        void* data = nullptr;
        el_get(editor, EL_CLIENTDATA, &data);
        return *static_cast<LineEditor*>(data);
    }

    static const char* show_prompt(EditLine* editor) { return of(editor).prompt_.c_str(); }

    std::string take_line(const char* text, int count) {
        std::string line(text, static_cast<size_t>(count));
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        if (!line.empty()) {
            HistEvent event;
            history(history_, &event, H_ENTER, line.c_str());
            if (added_.empty() || added_.back() != line)
                added_.push_back(line);
        }
        return line;
    }

    // Lines that other runs saved meanwhile are kept; this run's lines go after them.
    void save_history() {
        std::deque<std::string> entries = read_history(history_path_);
        for (const std::string& line : added_) {
            if (entries.empty() || entries.back() != line)
                entries.push_back(line);
        }
        while (entries.size() > history_limit)
            entries.pop_front();
        write_history(history_path_, entries);
    }

    // Tab: what the reader's completer chooses, or a tab typed as itself.
    static unsigned char complete(EditLine* editor, int) {
        const LineEditor& self = of(editor);
        const LineInfo* line = el_line(editor);
        const std::string_view before(line->buffer,
                                      static_cast<size_t>(line->cursor - line->buffer));
        std::optional<CompletionChoice> choice;
        if (self.completer_ != nullptr && *self.completer_)
            choice = (*self.completer_)(before);
        if (!choice) {
            el_insertstr(editor, "\t");
            return CC_REFRESH;
        }
        const size_t length = std::min(choice->word_length, before.size());
        return complete_word(editor, before.substr(before.size() - length), choice->names);
    }

    std::string prompt_;
    std::string history_path_;
    std::vector<std::string> added_;        // the lines typed in this run, for the history file
    const Completer* completer_ = nullptr;  // while a line is read
    EditLine* editor_ = nullptr;
    History* history_ = nullptr;
};

}  // namespace

std::string state_file(const char* xdg_state_home, const char* home, std::string_view name) {
    std::string folder;
    if (is_absolute(xdg_state_home))
        folder = xdg_state_home;
    else if (is_absolute(home))
        folder = home;
    else
        return "";
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    if (!is_absolute(xdg_state_home))
        folder += "/.local/state";
    return folder + "/tolmark/" + std::string(name);
}

std::string history_file(const char* xdg_state_home, const char* home) {
    return state_file(xdg_state_home, home, "history");
}

std::string expression_history_file(const char* xdg_state_home, const char* home) {
    return state_file(xdg_state_home, home, "expression_history");
}

EditedLineSource terminal_line_source(std::string prompt, std::string history_path) {
    if (isatty(STDIN_FILENO) != 1 || isatty(STDOUT_FILENO) != 1)
        return {};
    // Shared by the copies of the source; released with the last, when libedit also hands the
    // terminal back in its original mode and the history is saved.
    auto editor = std::make_shared<LineEditor>(std::move(prompt), std::move(history_path));
    if (!editor->ready())
        return {};
    return [editor](const Completer& complete) { return editor->read(complete); };
}

TypedLine read_plain_line(std::istream& in) {
    TypedLine typed;
    if (std::getline(in, typed.text))
        typed.status = LineStatus::line;
    return typed;
}

LineSource console_line_source(std::istream& in, std::vector<std::string> operation_names) {
    EditedLineSource edited;
    if (&in == &std::cin)
        edited = terminal_line_source(
            "", history_file(std::getenv("XDG_STATE_HOME"), std::getenv("HOME")));
    if (!edited)
        return [&in](bool) { return read_plain_line(in); };
    // The prompt is printed by the dialogue as its own line, so the editor's own prompt stays
    // empty and the screen reads as a piped run does.
    const Completer operation_name = [names = std::move(operation_names)](std::string_view typed) {
        return std::optional<CompletionChoice>({typed.size(), names});
    };
    const Completer tab_typed = [](std::string_view) { return std::optional<CompletionChoice>(); };
    return [edited, operation_name, tab_typed](bool offer_operation_names) {
        return edited(offer_operation_names ? operation_name : tab_typed);
    };
}

}  // namespace tolmark
