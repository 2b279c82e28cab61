/*
 * Checks the command line handler on string streams and the parts of the console's line input:
 * where the history file goes, which operation names completion offers, and how lines are read
 * when no terminal is present. The handler returns no status when the program should go on and an
 * exit status when it should stop. console_line_source wraps a stream in a callable that hands out
 * one line per call and then reports the end, so the stream must outlive it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "console/line_input.h"
#include "console/program.h"
#include "tolmark/operations.h"

using namespace tolmark;

namespace {

TEST(CommandLine, DecidesBetweenRunningUsageVersionAndRefusal) {
    struct Case {
        std::vector<std::string> arguments;
        std::optional<int> status;
        std::string out_start;
        std::string err;
    };
    const std::string refused_x = "tolmark: unknown option '-x'; try 'tolmark --help'\n";
    // A lone "-" and an empty string count as unexpected arguments, not as options. Every argument
    // is looked at before anything is printed, so "--help" before "-x" still ends in a refusal
    // with status 2 and an empty output.
    const Case cases[] = {
        {{}, std::nullopt, "", ""},
        {{"-h"}, 0, "Usage: tolmark [-h | -V]\n", ""},
        {{"--help"}, 0, "Usage: tolmark [-h | -V]\n", ""},
        {{"-V"}, 0, "tolmark 2.0\n", ""},
        {{"--version"}, 0, "tolmark 2.0\n", ""},
        {{"--version", "--help"}, 0, "tolmark 2.0\n", ""},  // the first one asked
        {{"-x"}, 2, "", refused_x},
        {{"--help", "-x"}, 2, "", refused_x},  // nothing is printed before a refusal
        {{"-x", "-y"}, 2, "", refused_x},      // one line, for the first
        {{"file"}, 2, "", "tolmark: unexpected argument 'file'; try 'tolmark --help'\n"},
        {{"-"}, 2, "", "tolmark: unexpected argument '-'; try 'tolmark --help'\n"},
        {{""}, 2, "", "tolmark: unexpected argument ''; try 'tolmark --help'\n"},
        {{"--\x1b[2J\xc3\xa9"},
         2,
         "",
         "tolmark: unknown option '--\\x1B[2J\\xC3\\xA9'; try 'tolmark --help'\n"},
        {{std::string(100, 'a')},
         2,
         "",
         "tolmark: unexpected argument '" + std::string(60, 'a') + "...'; try 'tolmark --help'\n"},
    };
    const ExecutableInfo tolmark{"tolmark", "2.0", true, "3"};
    for (const Case& c : cases) {
        std::ostringstream out;
        std::ostringstream err;
        // The case without arguments has no front(), so it gets a fixed label.
        const std::string shown = c.arguments.empty() ? "(none)" : c.arguments.front();
        EXPECT_EQ(handle_command_line(c.arguments, tolmark, out, err), c.status) << shown;
        EXPECT_EQ(out.str().substr(0, c.out_start.size()), c.out_start) << shown;
        // An empty out_start matches every output in the line above, so emptiness has to be
        // compared separately.
        EXPECT_EQ(out.str().empty(), c.out_start.empty()) << shown;
        EXPECT_EQ(err.str(), c.err) << shown;
    }
}

TEST(CommandLine, UsageFitsTheEdition) {
    struct Case {
        ExecutableInfo executable;
        std::vector<std::string> expected;
    };
    // The third value chooses the text: true gives the interactive usage, false the one that reads
    // a request of 11 lines from standard input. The fourth is the highest dimension, shown as the
    // end of "R1 to R4".
    const Case cases[] = {
        {{"tolmark-r4", "2.0", true, "4"},
         {"Usage: tolmark-r4 [-h | -V]\n", "interactive", "R1 to R4", "man tolmark"}},
        {{"tolmark-batch", "2.0", false, "3"},
         {"Usage: tolmark-batch [-h | -V] < REQUEST\n", "11 lines", "R1 to R3", "man tolmark"}},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(handle_command_line({"--help"}, c.executable, out, err), 0);
        for (const std::string& piece : c.expected)
            EXPECT_NE(out.str().find(piece), std::string::npos) << c.executable.name << piece;
        std::istringstream lines(out.str());
        for (std::string line; std::getline(lines, line);)
            EXPECT_LE(line.size(), 79u) << line;
    }
}

TEST(CommandLine, OutputThatCannotBeWrittenFails) {
    std::ostringstream out;
    std::ostringstream err;
    // Every write to a stream with badbit set fails, so the handler has to notice this and return
    // 1 instead of 0.
    out.setstate(std::ios::badbit);
    EXPECT_EQ(handle_command_line({"-V"}, {"tolmark", "2.0", true, "3"}, out, err), 1);
}

TEST(LineInput, HistoryFileFollowsTheStateFolder) {
    struct Case {
        const char* xdg_state_home;
        const char* home;
        std::string expected;
    };
    // The first folder is used only if it is an absolute path; null, empty and relative values all
    // fall back to .local/state below the home folder. If that is not absolute either, the result
    // is empty and there is no place for a history. A trailing slash is not doubled: "/s/" and
    // "/s" give the same file.
    const Case cases[] = {
        {"/s", "/h", "/s/tolmark/history"},
        {"/s/", "/h", "/s/tolmark/history"},
        {nullptr, "/h", "/h/.local/state/tolmark/history"},
        {"", "/h/", "/h/.local/state/tolmark/history"},
        {"relative", "/h", "/h/.local/state/tolmark/history"},  // ignored, as the rule says
        {nullptr, nullptr, ""},
        {"", "relative", ""},
        {"/", nullptr, "/tolmark/history"},
    };
    for (const Case& c : cases) {
        // Streaming a null character pointer is undefined, so unset values are replaced in the
        // failure message.
        EXPECT_EQ(history_file(c.xdg_state_home, c.home), c.expected)
            << (c.xdg_state_home ? c.xdg_state_home : "(unset)") << " "
            << (c.home ? c.home : "(unset)");
    }
}

// Tab completes to the names the prompt shows, never to another spelling of them.
TEST(LineInput, OperationNamesAreTheCanonicalNamesTheDialogueTakes) {
    const std::vector<std::string> names = console_operation_names();
    // The whole vector is compared, so the order counts too. It is byte order: the symbols come
    // before the letters, and "M+" before "Mc". A new operation name has to be inserted at its
    // sorted place.
    const std::vector<std::string> expected = {"*",    "+",        "/",          "?",  "Cross",
                                               "Dot",  "FlipM",    "M+",         "Mc", "Mr",
                                               "Root", "Rotation", "Rotication", "X"};
    EXPECT_EQ(names, expected);
    for (const std::string& name : names) {
        // These two are offered for completion but left out of the lookup. The other names must be
        // known to find_operation, or Tab would complete to something the dialogue refuses.
        if (name != "?" && name != "X") {
            EXPECT_NE(find_operation(name), nullptr) << name;
        }
    }
}

TEST(LineInput, WithoutATerminalLinesAreReadAsTheyStand) {
    struct Case {
        std::string input;
        std::vector<std::string> lines;
    };
    // Only the line break is removed; blanks, tabs and a carriage return before it stay in the
    // text. An empty input has no line at all, while a single "\n" has one empty line. The case
    // with a zero byte gives its length explicitly, because the string would otherwise end at that
    // byte.
    const Case cases[] = {
        {"", {}},
        {"\n", {""}},
        {"1^\n2^", {"1^", "2^"}},  // a last line without a line break
        {"1^ \r\n\t2v\n\n", {"1^ \r", "\t2v", ""}},
        {std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
        {"\xc3\xa9\n", {"\xc3\xa9"}},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.input);
        LineSource source = console_line_source(in, console_operation_names());
        for (size_t i = 0; i < c.lines.size(); ++i) {
            const TypedLine typed = source(i % 2 == 0);  // the flag changes nothing here
            EXPECT_EQ(typed.status, LineStatus::line) << c.input;
            EXPECT_EQ(typed.text, c.lines[i]) << c.input;
        }
        // The end is asked for twice because it must be lasting: a further call may neither repeat
        // the last line nor return an empty one.
        for (int again = 0; again < 2; ++again)
            EXPECT_EQ(source(false).status, LineStatus::ended) << c.input;
    }
}

}  // namespace
