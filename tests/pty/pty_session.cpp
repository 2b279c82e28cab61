// Runs an interactive edition under a pseudo-terminal and types a session into it, as a person
// at a terminal would: keys are sent only once the line editor is waiting for them, and every
// expectation is a text awaited with a time limit.
//
// Usage: pty_session SCENARIO EXECUTABLE
// Exit status 0 when the scenario passes; otherwise the reason and the screen so far. Every
// run gets HOME and XDG_STATE_HOME in a temporary folder of its own, so that no history of
// the person running the tests is read or written.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::seconds time_limit{20};  // generous: sanitizer builds start slowly

const std::string left_key = "\033[D";
const std::string up_key = "\033[A";
const std::string backspace_key = "\x7f";
const std::string ctrl_e_key = "\x05";
const std::string ctrl_a_key = "\x01";
const std::string ctrl_c_key = "\x03";
const std::string ctrl_d_key = "\x04";
const std::string tab_key = "\t";
const std::string enter_key = "\r";

const std::string dimension_prompt = "Input dimension from 1 to 3:\n";
const std::string operation_prompt =
    "Input operation *, /, +, Root, Dot, Cross, Rotation, Rotication, M+, Mc, Mr, FlipM, ?, X\n";
const std::string operator_prompt = "\nInput operator: \n";
const std::string operand_prompt = "\n Input operand: \n";
const std::string finished = "Calculator Finished\n";
const std::string prompt = "> ";  // the expression prompt's

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Environment variables to set (a value) or to remove (none) in the child.
using Environment = std::vector<std::pair<std::string, std::optional<std::string>>>;

// A temporary folder, removed with everything in it at the end of the scenario.
struct TemporaryFolder {
    std::filesystem::path path;
    TemporaryFolder() {
        std::string name = (std::filesystem::temp_directory_path() / "tolmark-pty.XXXXXX").string();
        if (mkdtemp(name.data()) == nullptr)
            throw Failure("mkdtemp failed");
        path = name;
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // HOME and XDG_STATE_HOME inside this folder, the locale left to the run's own setting.
    Environment environment() const {
        return {{"HOME", (path / "home").string()}, {"XDG_STATE_HOME", (path / "state").string()}};
    }
    std::filesystem::path history() const { return path / "state" / "tolmark" / "history"; }
    std::filesystem::path expression_history() const {
        return path / "state" / "tolmark" / "expression_history";
    }
};

void set_environment(const Environment& environment) {
    for (const auto& [name, value] : environment) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
}

// A child process whose standard input (and, unless `piped_output`, standard output) is the
// slave side of a pseudo-terminal.
struct Session {
    pid_t pid = -1;
    int master = -1;
    int slave = -1;   // kept open by the driver to watch the terminal's mode
    int output = -1;  // where the child's standard output is read: the master or a pipe
    std::string screen;
    std::string terminal;  // what reached the terminal when the output is piped: echo, errors
    size_t seen = 0;       // expectations are searched for after this point
    bool ended = false;

    Session(const std::string& executable, bool piped_output, const Environment& environment,
            const std::vector<std::string>& arguments = {}) {
        int pipe_fds[2] = {-1, -1};
        if (piped_output && pipe(pipe_fds) != 0)
            throw Failure("pipe failed");
        winsize size{};
        size.ws_row = 24;
        size.ws_col = 120;
        pid = forkpty(&master, nullptr, nullptr, &size);
        if (pid < 0)
            throw Failure("forkpty failed");
        if (pid == 0) {
            if (piped_output) {
                dup2(pipe_fds[1], STDOUT_FILENO);
                close(pipe_fds[0]);
                close(pipe_fds[1]);
            }
            setenv("TERM", "xterm", 1);
            set_environment(environment);
            std::vector<char*> argv = {const_cast<char*>(executable.c_str())};
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execv(executable.c_str(), argv.data());
            _exit(127);
        }
        output = master;
        if (piped_output) {
            close(pipe_fds[1]);
            output = pipe_fds[0];
        }
        slave = open(ptsname(master), O_RDWR | O_NOCTTY);
        if (slave < 0)
            throw Failure("cannot open the terminal's slave side");
    }

    ~Session() {
        if (pid > 0 && !ended) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (output != master && output >= 0)
            close(output);
        if (slave >= 0)
            close(slave);
        if (master >= 0)
            close(master);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Reads what is there, waiting at most until `deadline`; false at the end of the output.
    bool read_some(Clock::time_point deadline) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd fds[2] = {{output, POLLIN, 0}, {master, POLLIN, 0}};
        // The terminal's echo must be drained too, or the child could block writing it.
        const nfds_t count = output == master ? 1 : 2;
        const int ready = poll(fds, count, static_cast<int>(std::max<long long>(0, left.count())));
        if (ready <= 0)
            return true;
        char buffer[4096];
        if (count == 2 && (fds[1].revents & POLLIN) != 0) {
            const ssize_t got = read(master, buffer, sizeof buffer);
            if (got > 0)
                terminal.append(buffer, static_cast<size_t>(got));
        }
        if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
            return true;
        const ssize_t got = read(output, buffer, sizeof buffer);
        if (got <= 0)
            return false;  // EIO on a terminal whose every other end is closed
        for (ssize_t i = 0; i < got; ++i)
            if (buffer[i] != '\r')  // the terminal turns each line break into "\r\n"
                screen += buffer[i];
        return true;
    }

    void expect(const std::string& text) {
        const auto deadline = Clock::now() + time_limit;
        while (true) {
            const size_t at = screen.find(text, seen);
            if (at != std::string::npos) {
                seen = at + text.size();
                return;
            }
            if (Clock::now() >= deadline || !read_some(deadline))
                throw Failure("did not see: " + text + "\n--- output so far ---\n" + screen);
        }
    }

    // Waits until the line editor holds the terminal (canonical mode off), so that the keys
    // reach the editor and not the terminal's own line discipline.
    void wait_for_editor() {
        const auto deadline = Clock::now() + time_limit;
        while (true) {
            termios mode{};
            if (tcgetattr(slave, &mode) == 0 && (mode.c_lflag & ICANON) == 0)
                return;
            if (Clock::now() >= deadline)
                throw Failure("the line editor never took the terminal");
            read_some(Clock::now() + std::chrono::milliseconds(2));
        }
    }

    void type(const std::string& keys) {
        if (write(master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
            throw Failure("cannot write to the terminal");
    }

    // At a prompt: wait for it, then for the editor, then type.
    void answer(const std::string& prompt, const std::string& keys) {
        expect(prompt);
        wait_for_editor();
        type(keys);
    }

    // Waits until the child catches SIGINT: while it computes, or while the line editor
    // reads. Linux shows the caught signals in /proc.
    void expect_computing() {
        const auto deadline = Clock::now() + time_limit;
        const std::string status_file = "/proc/" + std::to_string(pid) + "/status";
        while (true) {
            std::ifstream status(status_file);
            for (std::string line; std::getline(status, line);) {
                if (line.rfind("SigCgt:", 0) == 0 &&
                    ((std::stoull(line.substr(7), nullptr, 16) >> (SIGINT - 1)) & 1) != 0)
                    return;
            }
            if (Clock::now() >= deadline)
                throw Failure("SIGINT was never caught\n--- output so far ---\n" + screen);
            read_some(Clock::now() + std::chrono::milliseconds(2));
        }
    }

    // Reads the output for `how_long`.
    void read_for(std::chrono::milliseconds how_long) {
        const auto until = Clock::now() + how_long;
        while (Clock::now() < until && read_some(until)) {
        }
    }

    // Waits for the end of the output and the child's exit with `expected_status`.
    void expect_end(int expected_status = 0) {
        const int status = wait_for_end();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != expected_status)
            throw Failure("the program did not exit normally, status " + std::to_string(status) +
                          "\n--- output so far ---\n" + screen + terminal);
    }

    // Waits for the end of the output and the child's death by `signal`.
    void expect_killed_by(int signal) {
        const int status = wait_for_end();
        if (!WIFSIGNALED(status) || WTERMSIG(status) != signal)
            throw Failure("the program was not ended by signal " + std::to_string(signal) +
                          ", status " + std::to_string(status) + "\n--- output so far ---\n" +
                          screen + terminal);
    }

    // The wait status.
    int wait_for_end() {
        close(slave);
        slave = -1;
        const auto deadline = Clock::now() + time_limit;
        while (read_some(deadline))
            if (Clock::now() >= deadline)
                throw Failure("the program did not end\n--- output so far ---\n" + screen);
        int status = 0;
        if (waitpid(pid, &status, 0) != pid)
            throw Failure("waitpid failed");
        ended = true;
        return status;
    }
};

// The output of a run with its input from a pipe, for comparison.
std::string piped_run(const std::string& executable, const std::string& input,
                      const std::string& environment = "") {
    const std::string command =
        "printf '%s' '" + input + "' | " + environment + " '" + executable + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        throw Failure("popen failed");
    std::string out;
    char buffer[4096];
    size_t got = 0;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, got);
    if (pclose(pipe) != 0)
        throw Failure("the piped run failed");
    return out;
}

// Everything after the banner's first line, which holds the time of the run.
std::string without_date(const std::string& out) {
    const size_t line_end = out.find('\n');
    return line_end == std::string::npos ? out : out.substr(line_end);
}

std::string file_text(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::vector<std::string> file_lines(const std::filesystem::path& path) {
    std::vector<std::string> lines;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

void expect_private_file(const std::filesystem::path& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        throw Failure("no file at " + path.string());
    if ((info.st_mode & 0777) != 0600)
        throw Failure(path.string() + " has mode " + std::to_string(info.st_mode & 0777));
}

void expect_lines(const std::filesystem::path& path, const std::vector<std::string>& expected) {
    const std::vector<std::string> lines = file_lines(path);
    if (lines != expected) {
        std::string shown;
        for (const std::string& line : lines)
            shown += line + "\n";
        throw Failure(path.string() + " holds:\n" + shown);
    }
}

// Left arrow, deletion and insertion in the Operator; Up brings back the Operand typed in the
// previous pass, and Ctrl-A moves to the start of it for one more insertion.
void edit_and_history(const std::string& executable) {
    TemporaryFolder folder;
    Session run(executable, false, folder.environment());
    run.answer(dimension_prompt, "2" + enter_key);
    run.answer(operation_prompt, "+" + enter_key);
    // "2^ 5i^", two steps left, delete the 5, insert a 4: "2^ 4i^".
    run.answer(operator_prompt, "2^ 5i^" + left_key + left_key + backspace_key + "4" + enter_key);
    run.answer(operand_prompt, "1v" + enter_key);
    run.expect("\nResult: 1^ + 4i^ \n");
    // Empty entries repeat "+" and the Operator and are kept out of the history.
    run.answer(operation_prompt, enter_key);
    run.expect("+\n");
    run.answer(operator_prompt, enter_key);
    run.expect("2^ 4i^\n");
    // Up: "1v"; Ctrl-A and "3": "31v". 2^ 4i^ + 31v = 29v + 4i^.
    run.answer(operand_prompt, up_key + ctrl_a_key + "3" + enter_key);
    run.expect("\nResult: 29v + 4i^ \n");
    run.answer(operation_prompt, "X" + enter_key);
    run.expect(finished);
    run.expect_end();
}

// Ctrl-D on the empty operation line ends the run as the end of input does.
void ctrl_d_ends_run(const std::string& executable) {
    TemporaryFolder folder;
    Session run(executable, false, folder.environment());
    run.answer(dimension_prompt, "3" + enter_key);
    run.answer(operation_prompt, ctrl_d_key);
    run.expect(finished);
    run.expect_end();
}

// Ctrl-C throws the line being typed away and asks the same prompt again, at every kind of
// prompt and on an empty line too; the run goes on and ends normally.
void ctrl_c_asks_again(const std::string& executable) {
    TemporaryFolder folder;
    Session run(executable, false, folder.environment());
    // Were "abc" kept, the dimension would read "abc2" and be asked for again.
    run.answer(dimension_prompt, "abc" + ctrl_c_key);
    run.answer("^C\n" + dimension_prompt, "2" + enter_key);
    run.answer(operation_prompt, ctrl_c_key);
    run.answer("^C\n" + operation_prompt, "Ro" + ctrl_c_key);
    run.answer("^C\n" + operation_prompt, "+" + enter_key);
    run.answer(operator_prompt, "1^" + enter_key);
    run.answer(operand_prompt, "5^" + ctrl_c_key);
    run.answer("^C\n" + operand_prompt, "2^" + enter_key);
    run.expect("\nResult: 3^ \n");
    run.answer(operation_prompt, "X" + enter_key);
    run.expect(finished);
    run.expect_end();
}

// Tab at the operation prompt completes as far as the names agree and lists them when they
// part; at the other prompts it is typed as itself.
void tab_completes_operation_names(const std::string& executable) {
    TemporaryFolder folder;
    Session run(executable, false, folder.environment());
    run.answer(dimension_prompt, "2" + enter_key);
    // "R" completes to "Ro", as far as the names agree; other spellings (ROOT, Rc) are not
    // offered, so the second Tab lists just the three names.
    run.answer(operation_prompt, "R" + tab_key + tab_key);
    run.expect("\nRoot  Rotation  Rotication\n");
    run.wait_for_editor();
    // "Ro" is still typed: "ta" and Tab make it "Rotation", which is then accepted.
    run.type("ta" + tab_key + enter_key);
    run.answer("Input Point of Rotation: \n", "1^" + enter_key);
    run.answer("\nInput Opposite Value to be Rotated: \n", "1i^" + enter_key);
    run.answer("\nInput degrees of rotation:\n", "90^" + enter_key);
    run.answer(operation_prompt, "+" + enter_key);
    // A tab typed and deleted again leaves "1^": had Tab typed nothing, the deletion would
    // have taken the "^" and left a Counter, which addition refuses.
    run.answer(operator_prompt, "1^" + tab_key + backspace_key + enter_key);
    run.answer(operand_prompt, "2^" + enter_key);
    run.expect("\nResult: 3^ \n");
    run.answer(operation_prompt, "Mr" + tab_key + enter_key);  // complete already
    run.expect("Memory contains");
    run.answer(operation_prompt, "Roo" + tab_key + enter_key);
    run.answer("\nInput expression: \n", "4^" + enter_key);
    run.answer("\nInput power: \n", "2" + enter_key);
    run.expect("Result:");
    run.answer(operation_prompt, "X" + enter_key);
    run.expect(finished);
    run.expect_end();
}

// Non-ASCII text is shown as typed and edited a character at a time, with the locale of the
// environment and without any (UTF-8 is assumed then). Only the typing is checked here, not
// how the dialogue judges the line.
void non_ascii_edited_as_typed(const std::string& executable) {
    const Environment locales[] = {
        {{"LANG", "C.UTF-8"}, {"LC_ALL", std::nullopt}, {"LC_CTYPE", std::nullopt}},
        {{"LANG", std::nullopt}, {"LC_ALL", std::nullopt}, {"LC_CTYPE", std::nullopt}},
    };
    for (const Environment& locale : locales) {
        TemporaryFolder folder;
        Environment environment = folder.environment();
        environment.insert(environment.end(), locale.begin(), locale.end());
        Session run(executable, false, environment);
        run.answer(dimension_prompt, "2" + enter_key);
        run.answer(operation_prompt, "+" + enter_key);
        run.answer(operator_prompt, "2^ 1\u00e9");
        run.expect("2^ 1\u00e9");  // the echo
        // One step left passes the whole "é"; "i^" goes before it; Ctrl-E and one deletion
        // remove it whole. A byte-wise editor would leave a broken half of it in the line.
        run.type(left_key + "i^" + ctrl_e_key + backspace_key + enter_key);
        run.answer(operand_prompt, "1^" + enter_key);
        run.expect("\nResult: 3^ + 1i^ \n");
        run.answer(operation_prompt, "X" + enter_key);
        run.expect(finished);
        run.expect_end();
        if (file_lines(folder.history()) != std::vector<std::string>{"2", "+", "2^ 1i^", "1^", "X"})
            throw Failure("unexpected history:\n" + file_text(folder.history()));
    }
}

// The history lives in the state folder (XDG_STATE_HOME, or ~/.local/state without it), made
// when missing; a second run brings back the lines of the first with Up, and adds its own.
void history_across_runs(const std::string& executable) {
    struct Case {
        Environment environment;
        std::string history;  // where the file is expected
    };
    TemporaryFolder folder;
    const std::string root = folder.path.string();
    const Case cases[] = {
        {{{"HOME", root + "/home"}, {"XDG_STATE_HOME", root + "/xdg/state"}},
         root + "/xdg/state/tolmark/history"},
        {{{"HOME", root + "/home"}, {"XDG_STATE_HOME", std::nullopt}},
         root + "/home/.local/state/tolmark/history"},
    };
    for (const Case& c : cases) {
        {
            Session first(executable, false, c.environment);
            first.answer(dimension_prompt, "2" + enter_key);
            first.answer(operation_prompt, "+" + enter_key);
            first.answer(operator_prompt, "7^ 1i^" + enter_key);
            first.answer(operand_prompt, "1v" + enter_key);
            first.answer(operation_prompt, ctrl_d_key);
            first.expect(finished);
            first.expect_end();
        }
        expect_private_file(c.history);
        expect_lines(c.history, {"2", "+", "7^ 1i^", "1v"});
        {
            Session second(executable, false, c.environment);
            second.answer(dimension_prompt, "2" + enter_key);
            second.answer(operation_prompt, "+" + enter_key);
            // Newest first: "+", "2" of this run, then "1v" and "7^ 1i^" of the first run; then
            // "7^ 1i^", "+", "2", "1v".
            second.answer(operator_prompt, up_key + up_key + up_key + up_key + enter_key);
            second.answer(operand_prompt, up_key + up_key + up_key + up_key + enter_key);
            second.expect("\nResult: 6^ + 1i^ \n");
            second.answer(operation_prompt, "X" + enter_key);
            second.expect(finished);
            second.expect_end();
        }
        expect_private_file(c.history);
        expect_lines(c.history, {"2", "+", "7^ 1i^", "1v", "2", "+", "7^ 1i^", "1v", "X"});
    }
}

// The file keeps the newest 1,000 lines, and is private even when it was not.
void history_keeps_1000_lines(const std::string& executable) {
    TemporaryFolder folder;
    std::filesystem::create_directories(folder.history().parent_path());
    {
        std::ofstream file(folder.history());
        for (int n = 1; n <= 1200; ++n)
            file << n << "^\n";
    }
    chmod(folder.history().c_str(), 0644);
    Session run(executable, false, folder.environment());
    // Up brings back the newest line of the file: "1200^", as the Operator.
    run.answer(dimension_prompt, "1" + enter_key);
    run.answer(operation_prompt, "+" + enter_key);
    run.answer(operator_prompt, up_key + up_key + up_key + enter_key);
    run.answer(operand_prompt, "1^" + enter_key);
    run.expect("\nResult: 1201^ \n");
    run.answer(operation_prompt, "X" + enter_key);
    run.expect(finished);
    run.expect_end();
    std::vector<std::string> expected;
    for (int n = 206; n <= 1200; ++n)
        expected.push_back(std::to_string(n) + "^");
    for (const char* line : {"1", "+", "1200^", "1^", "X"})
        expected.push_back(line);
    expect_lines(folder.history(), expected);
    expect_private_file(folder.history());
}

// A state folder that cannot be made, or a history that cannot be read or replaced, changes
// nothing in the run: no message, the same answers, exit status 0.
void history_unavailable(const std::string& executable) {
    TemporaryFolder folder;
    const std::string root = folder.path.string();
    if (chdir(root.c_str()) != 0)  // where a relative folder would be made, wrongly
        throw Failure("chdir failed");
    std::ofstream(root + "/a-file") << "not a folder\n";
    std::filesystem::create_directories(root + "/taken/tolmark/history");  // a folder there
    const Environment cases[] = {
        {{"HOME", root + "/home"}, {"XDG_STATE_HOME", root + "/a-file"}},
        {{"HOME", root + "/home"}, {"XDG_STATE_HOME", root + "/taken"}},
        {{"HOME", std::nullopt}, {"XDG_STATE_HOME", std::nullopt}},
        {{"HOME", "relative/home"}, {"XDG_STATE_HOME", "relative/state"}},
    };
    for (const Environment& environment : cases) {
        Session run(executable, false, environment);
        run.answer(dimension_prompt, "1" + enter_key);
        run.answer(operation_prompt, "+" + enter_key);
        run.answer(operator_prompt, "1^" + enter_key);
        run.answer(operand_prompt, up_key + enter_key);
        run.expect("\nResult: 2^ \n");
        run.answer(operation_prompt, "X" + enter_key);
        run.expect(finished);
        run.expect_end();
        if (run.screen.size() > run.seen)
            throw Failure("more output after the end:\n" + run.screen.substr(run.seen));
    }
    if (std::filesystem::exists(root + "/relative"))
        throw Failure("a relative state folder was used");
}

// Typing at a terminal while the output goes to a pipe: the editor stays out of the way and
// the output is byte for byte that of a piped run. Neither run writes a history.
void terminal_input_piped_output(const std::string& executable) {
    TemporaryFolder folder;
    const std::string lines = "2\n*\n3^ 2i^\n2iv\n\n\n\nX\n";
    Session run(executable, true, folder.environment());
    run.expect(dimension_prompt);
    std::string keys = lines;
    for (char& key : keys)
        if (key == '\n')
            key = '\r';
    run.type(keys);
    run.expect(finished);
    run.expect_end();
    const std::string environment = "env HOME='" + (folder.path / "home").string() +
                                    "' XDG_STATE_HOME='" + (folder.path / "state").string() + "'";
    const std::string expected = without_date(piped_run(executable, lines, environment));
    if (without_date(run.screen) != expected)
        throw Failure("output differs from a piped run; expected:\n" + expected);
    if (std::filesystem::exists(folder.path / "state") ||
        std::filesystem::exists(folder.path / "home"))
        throw Failure("a history was written without a terminal");
}

// The batch edition started at a terminal says on standard error what it waits for; its
// standard output is that of the same request piped.
void batch_at_terminal(const std::string& executable) {
    TemporaryFolder folder;
    const std::string request = "2\n+\n1^\n2^\n\n\n\n\n\n\n5^\n";
    Session run(executable, true, folder.environment());
    const auto deadline = Clock::now() + time_limit;
    const std::string notice = "reading an 11-line request from standard input";
    while (run.terminal.find(notice) == std::string::npos) {
        if (Clock::now() >= deadline)
            throw Failure("no notice on the terminal; it shows:\n" + run.terminal);
        run.read_some(Clock::now() + std::chrono::milliseconds(20));
    }
    std::string keys = request;
    for (char& key : keys)
        if (key == '\n')
            key = '\r';
    run.type(keys);
    run.expect_end();
    const std::string expected = piped_run(executable, request);
    if (run.screen != expected)
        throw Failure("standard output differs from a piped run:\n" + run.screen + "\nexpected:\n" +
                      expected);
    const size_t line_start = run.terminal.rfind('\n', run.terminal.find(notice));
    const size_t line_end = run.terminal.find('\n', run.terminal.find(notice));
    const std::string line = run.terminal.substr(
        line_start == std::string::npos ? 0 : line_start + 1,
        line_end == std::string::npos ? std::string::npos : line_end - line_start - 1);
    if (line.rfind("tolmark-batch: ", 0) != 0)
        throw Failure("the notice does not name the program: " + line);
}

// The expression prompt (-x): results as -e prints them, a variable and ans across lines, an
// error's caret under its column (the prompt "> " counted), Ctrl-C throwing a half-typed line
// away, Tab completing function and variable names; Ctrl-D ends the run, with status 1 as a
// statement failed.
void expression_prompt(const std::string& executable) {
    TemporaryFolder folder;
    Session run(executable, false, folder.environment(), {"-x"});
    run.answer(prompt, "x = 2^ 3i^" + enter_key);
    run.answer(prompt, "x * 2^" + enter_key);
    run.expect("x * 2^\n4^ + 6jv\n");
    run.answer(prompt, "ans + 1^" + enter_key);
    run.expect("ans + 1^\n5^ + 6jv\n");
    // The error is at column 6, the "*": under it, past the two columns of the prompt.
    run.answer(prompt, "1^ + * 2^" + enter_key);
    run.expect("1^ + * 2^\n       ^\nexpected a value: *\n");
    // Were "1^ + 2" kept, the next line would read "1^ + 23^".
    run.answer(prompt, "1^ + 2" + ctrl_c_key);
    run.answer("^C\n" + prompt, "3^" + enter_key);
    run.expect("3^\n3^\n");
    // "cr" is "cross" alone; "ro" is shared by four names, listed; "roo" goes on to "root".
    run.answer(prompt, "cr" + tab_key + "(1^, 1i^)" + enter_key);
    run.expect("\n1j^\n");
    run.answer(prompt, "ro" + tab_key);
    run.expect("\nroot  roots  rotate  roticate\n");
    run.wait_for_editor();
    run.type("o" + tab_key + "(4^, 2)" + enter_key);
    run.expect("\n2^\n");
    run.answer(prompt, "speed = 5^" + enter_key);
    run.answer(prompt, "sp" + tab_key + " * 2" + enter_key);
    run.expect("\n10^\n");
    run.answer(prompt, "an" + tab_key + " * x" + enter_key);
    run.expect("\n20^ + 30j^\n");
    run.answer(prompt, ctrl_d_key);
    run.expect_end(1);
}

// The prompt's history has a file of its own beside the dialogue's; a second run brings back
// the lines of the first with Up, and adds its own. --dim sets the prompt's dimension.
void expression_history(const std::string& executable) {
    TemporaryFolder folder;
    {
        Session first(executable, false, folder.environment(), {"-x"});
        first.answer(prompt, "x = 3^" + enter_key);
        first.answer(prompt, enter_key);  // an empty line: nothing to keep
        first.answer(prompt, "3^ + 4^" + enter_key);
        first.expect("\n7^\n");
        first.answer(prompt, ctrl_d_key);
        first.expect_end();
    }
    expect_private_file(folder.expression_history());
    expect_lines(folder.expression_history(), {"x = 3^", "3^ + 4^"});
    if (std::filesystem::exists(folder.history()))
        throw Failure("the prompt wrote to the dialogue's history");
    {
        Session second(executable, false, folder.environment(), {"--dim", "2", "-x"});
        second.answer(prompt, up_key + enter_key);
        second.expect("3^ + 4^\n7^\n");
        second.answer(prompt, "rotate(1^, 0^, 90)" + enter_key);
        second.expect("\n1i^\n");
        second.answer(prompt, ctrl_d_key);
        second.expect_end();
    }
    expect_lines(folder.expression_history(), {"x = 3^", "3^ + 4^", "rotate(1^, 0^, 90)"});
}

// -x typed at a terminal with the output going to a pipe: no editor and no prompt, the lines
// answered as piped ones are, errors in the FILE:LINE:COLUMN form; no history written.
void expression_prompt_piped_output(const std::string& executable) {
    TemporaryFolder folder;
    Session run(executable, true, folder.environment(), {"-x"});
    run.type("1^ + 1^\r");
    run.expect("2^\n");
    run.type("1^ +\r");
    const auto deadline = Clock::now() + time_limit;
    while (run.terminal.find("<stdin>:2:5: expected a value\r\n") == std::string::npos) {
        if (Clock::now() >= deadline)
            throw Failure("no error on the terminal; it shows:\n" + run.terminal);
        run.read_some(Clock::now() + std::chrono::milliseconds(20));
    }
    run.type(ctrl_d_key);
    run.expect_end(1);
    if (run.screen != "2^\n" || run.terminal.find("> ") != std::string::npos)
        throw Failure("unexpected output:\n" + run.screen + "\non the terminal:\n" + run.terminal);
    if (std::filesystem::exists(folder.path / "state"))
        throw Failure("a history was written without the editor");
}

// A statement of `roots` cube roots of x, about a millisecond of work each, and so a second
// or more of computing for a thousand.
std::string slow_statement(int roots) {
    std::string statement = "root(x,3)";
    for (int i = 1; i < roots; ++i)
        statement += "+root(x,3)";
    return statement;
}
const std::string hard_cube = "x = 7^ 1iv 5jv";

// Ctrl-C is typed `after` a line started computing; gives the time from then until `report`
// showed, which it also prints for the record.
std::chrono::duration<double> time_to_report(Session& run, std::chrono::milliseconds after,
                                             const std::string& report) {
    run.read_for(after);
    const auto typed = Clock::now();
    run.type(ctrl_c_key);
    run.expect(report);
    const std::chrono::duration<double> took = Clock::now() - typed;
    std::printf("Ctrl-C to \"%s\": %.4f s\n", report.substr(0, report.find('\n')).c_str(),
                took.count());
    // Generous: what is measured is that the computation stops, not how fast the machine is.
    if (took > std::chrono::seconds(2))
        throw Failure("the report came " + std::to_string(took.count()) + " s after Ctrl-C");
    return took;
}

// Ctrl-C while a line of the expression prompt computes stops its statement, reported as
// interrupted on a line of its own, and the prompt goes on with the variables as they were;
// the statements after it on the line are not run. The run's status is 1, as a statement
// did not end.
void expression_prompt_ctrl_c(const std::string& executable) {
    TemporaryFolder folder;
    // Typed, a line this long would take the editor long to draw; Up brings it back at once.
    std::filesystem::create_directories(folder.expression_history().parent_path());
    std::ofstream(folder.expression_history())
        << hard_cube << "; y = 1^; " << slow_statement(6000) << "; y = 2^\n";
    Session run(executable, false, folder.environment(), {"-x"});
    run.answer(prompt, up_key + enter_key);
    run.expect("; y = 2^\n");  // the line taken: the editor has let go of Ctrl-C
    run.expect_computing();
    time_to_report(run, std::chrono::milliseconds(300), "interrupted\n");
    run.answer(prompt, "y + 1^" + enter_key);
    run.expect("y + 1^\n2^\n");
    run.answer(prompt, ctrl_d_key);
    run.expect_end(1);
    if (run.screen.find("^\ninterrupted") != std::string::npos)
        throw Failure("a caret was shown for the interruption:\n" + run.screen);
}

// Ctrl-C while a statement of -f computes: the results before it are written, the statement
// is reported at its place, nothing after it runs, and the run ends with status 130.
void file_ctrl_c(const std::string& executable) {
    TemporaryFolder folder;
    const std::string file = (folder.path / "slow.txt").string();
    std::ofstream(file) << "1^\n2^ + 3^\n" << hard_cube << "\n"
                        << "4^; " << slow_statement(6000) << "; 5^\n6^\n";
    Session run(executable, false, folder.environment(), {"-f", file});
    run.expect_computing();
    time_to_report(run, std::chrono::milliseconds(300), file + ":4:");
    run.expect(": interrupted\n");
    if (run.screen.find("1^\n5^\n4^\n" + file) == std::string::npos)
        throw Failure("the results before the interruption were not written:\n" + run.screen);
    run.expect_end(130);
    if (run.screen.find("6^") != std::string::npos)
        throw Failure("statements after the interrupted one were answered:\n" + run.screen);
    if (run.screen.find("interrupted") != run.screen.rfind("interrupted"))
        throw Failure("more than one statement was reported:\n" + run.screen);
}

// Ctrl-C while -f - waits for input at a terminal ends the run as it always did: SIGINT's own
// action, with nothing caught.
void file_ctrl_c_while_reading(const std::string& executable) {
    TemporaryFolder folder;
    Session run(executable, false, folder.environment(), {"-f", "-"});
    run.type("1^ + 1^" + enter_key);
    run.read_for(std::chrono::milliseconds(300));
    run.type(ctrl_c_key);
    run.expect_killed_by(SIGINT);
}

}  // namespace

int main(int argc, char** argv) {
    const std::map<std::string, std::function<void(const std::string&)>> scenarios = {
        {"edit_and_history", edit_and_history},
        {"ctrl_d_ends_run", ctrl_d_ends_run},
        {"ctrl_c_asks_again", ctrl_c_asks_again},
        {"tab_completes_operation_names", tab_completes_operation_names},
        {"non_ascii_edited_as_typed", non_ascii_edited_as_typed},
        {"history_across_runs", history_across_runs},
        {"history_keeps_1000_lines", history_keeps_1000_lines},
        {"history_unavailable", history_unavailable},
        {"terminal_input_piped_output", terminal_input_piped_output},
        {"batch_at_terminal", batch_at_terminal},
        {"expression_prompt", expression_prompt},
        {"expression_history", expression_history},
        {"expression_prompt_piped_output", expression_prompt_piped_output},
        {"expression_prompt_ctrl_c", expression_prompt_ctrl_c},
        {"file_ctrl_c", file_ctrl_c},
        {"file_ctrl_c_while_reading", file_ctrl_c_while_reading},
    };
    if (argc != 3 || scenarios.count(argv[1]) == 0) {
        std::fprintf(stderr, "usage: pty_session SCENARIO EXECUTABLE\n");
        return 2;
    }
    try {
        scenarios.at(argv[1])(argv[2]);
    } catch (const Failure& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
