// Runs an interactive edition under a pseudo-terminal and types a session into it, as a person
// at a terminal would: keys are sent only once the line editor is waiting for them, and every
// expectation is a text awaited with a time limit.
//
// Usage: pty_session SCENARIO EXECUTABLE
// Exit status 0 when the scenario passes; otherwise the reason and the screen so far.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::seconds time_limit{20};  // generous: sanitizer builds start slowly

const std::string left_key = "\033[D";
const std::string up_key = "\033[A";
const std::string backspace_key = "\x7f";
const std::string ctrl_a_key = "\x01";
const std::string ctrl_d_key = "\x04";
const std::string enter_key = "\r";

const std::string dimension_prompt = "Input dimension from 1 to 3:\n";
const std::string operation_prompt =
    "Input operation *, /, +, Root, Dot, Cross, Rotation, Rotication, M+, Mc, Mr, FlipM, ?, X\n";
const std::string operator_prompt = "\nInput operator: \n";
const std::string operand_prompt = "\n Input operand: \n";

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A child process whose standard input (and, unless `piped_output`, standard output) is the
// slave side of a pseudo-terminal.
struct Session {
    pid_t pid = -1;
    int master = -1;
    int slave = -1;   // kept open by the driver to watch the terminal's mode
    int output = -1;  // where the child's standard output is read: the master or a pipe
    std::string screen;
    size_t seen = 0;  // expectations are searched for after this point
    bool ended = false;

    Session(const std::string& executable, bool piped_output) {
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
            execl(executable.c_str(), executable.c_str(), static_cast<char*>(nullptr));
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
            (void)got;  // echo of the typed keys; not the program's output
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

    // Waits for the end of the output and the child's normal exit.
    void expect_end() {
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
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            throw Failure("the program did not exit normally, status " + std::to_string(status));
    }
};

// The output of a run with its input from a pipe, for comparison.
std::string piped_run(const std::string& executable, const std::string& input) {
    const std::string command = "printf '%s' '" + input + "' | '" + executable + "'";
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

// Left arrow, deletion and insertion in the Operator; Up brings back the Operand typed in the
// previous pass, and Ctrl-A moves to the start of it for one more insertion.
void edit_and_history(const std::string& executable) {
    Session run(executable, false);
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
    run.expect("Calculator Finished\n");
    run.expect_end();
}

// Ctrl-D on the empty operation line ends the run as the end of input does.
void ctrl_d_ends_run(const std::string& executable) {
    Session run(executable, false);
    run.answer(dimension_prompt, "3" + enter_key);
    run.answer(operation_prompt, ctrl_d_key);
    run.expect("Calculator Finished\n");
    run.expect_end();
}

// Typing at a terminal while the output goes to a pipe: the editor stays out of the way and
// the output is byte for byte that of a piped run.
void terminal_input_piped_output(const std::string& executable) {
    const std::string lines = "2\n*\n3^ 2i^\n2iv\n\n\n\nX\n";
    Session run(executable, true);
    run.expect(dimension_prompt);
    std::string keys = lines;
    for (char& key : keys)
        if (key == '\n')
            key = '\r';
    run.type(keys);
    run.expect("Calculator Finished\n");
    run.expect_end();
    const std::string expected = without_date(piped_run(executable, lines));
    if (without_date(run.screen) != expected)
        throw Failure("output differs from a piped run; expected:\n" + expected);
}

}  // namespace

int main(int argc, char** argv) {
    const std::map<std::string, std::function<void(const std::string&)>> scenarios = {
        {"edit_and_history", edit_and_history},
        {"ctrl_d_ends_run", ctrl_d_ends_run},
        {"terminal_input_piped_output", terminal_input_piped_output},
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
    }
    return 0;
}
