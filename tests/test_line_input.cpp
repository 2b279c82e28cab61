/*
 * Checks the paths of the two history files, the names offered for completion, and the reading of
 * lines from a stream that is not a terminal. The path functions take the folder settings as
 * arguments, so the cases pass them directly and leave the process environment alone. A line
 * source is called once per line until it answers `ended`.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "console/line_input.h"
#include "console/program.h"
#include "tolmark/operations.h"

using namespace tolmark;

namespace {

TEST(LineInput, HistoryFileFollowsTheStateFolder) {
    struct Case {
        const char* xdg_state_home;
        const char* home;
        std::string expected;
    };
    // An absolute first folder wins, with or without a slash at its end. Null, empty or relative,
    // it gives way to the home folder with .local/state added, and if that is not absolute either
    // the path is empty.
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
        EXPECT_EQ(history_file(c.xdg_state_home, c.home), c.expected)
            << (c.xdg_state_home ? c.xdg_state_home : "(unset)") << " "
            << (c.home ? c.home : "(unset)");
    }
}

// The expression prompt's history sits beside the dialogue's, by the same rule.
TEST(LineInput, ExpressionHistoryLivesBesideTheDialogues) {
    struct Case {
        const char* xdg_state_home;
        const char* home;
        std::string expected;
    };
    const Case cases[] = {
        {"/s", "/h", "/s/tolmark/expression_history"},
        {nullptr, "/h/", "/h/.local/state/tolmark/expression_history"},
        {"relative", "relative", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(expression_history_file(c.xdg_state_home, c.home), c.expected);
        const std::string dialogue = history_file(c.xdg_state_home, c.home);
        // An empty path has no folder to compare. Otherwise the text before the last slash must
        // match, "/s/tolmark" for both files in the first case.
        if (!c.expected.empty()) {
            EXPECT_EQ(dialogue.substr(0, dialogue.rfind('/')),
                      c.expected.substr(0, c.expected.rfind('/')));
        }
    }
}

// Tab completes to the names the prompt shows, never to another spelling of them.
TEST(LineInput, OperationNamesAreTheCanonicalNamesTheDialogueTakes) {
    const std::vector<std::string> names = console_operation_names();
    // The order is checked too: by character code, so signs come before letters and "M+" before
    // "Mc".
    const std::vector<std::string> expected = {"*",    "+",        "/",          "?",  "Cross",
                                               "Dot",  "FlipM",    "M+",         "Mc", "Mr",
                                               "Root", "Rotation", "Rotication", "X"};
    EXPECT_EQ(names, expected);
    for (const std::string& name : names) {
        // These two are offered as names but are exempt from the lookup among the operations.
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
    // Only the line feed is taken off; a carriage return, tab, trailing space or zero byte stays
    // in the text. The case with a zero byte gives its lengths, since a plain literal would end at
    // that byte.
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
        // The end must hold when asked for again, and a line too many would show up here.
        for (int again = 0; again < 2; ++again)
            EXPECT_EQ(source(false).status, LineStatus::ended) << c.input;
    }
}

}  // namespace
