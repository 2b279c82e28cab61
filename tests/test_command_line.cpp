/*
 * Feeds argument lists to handle_command_line, with string streams standing in for standard output
 * and standard error, and compares the returned status and both texts. No status means the
 * arguments were taken and the program goes on; 0 means usage or version was printed, 2 a refusal
 * on the error stream, and 1 output that could not be written. Options with values are tested
 * through WithOptions, whose table stores what it reads into the object's own members, and
 * settings() then turns those into one string to compare.
 */
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/command_line.h"

using namespace tolmark;

namespace {

TEST(CommandLine, DecidesBetweenRunningUsageVersionAndRefusal) {
    // out_start is only the beginning of the expected output, since the usage continues after its
    // first line, while err is compared whole.
    struct Case {
        std::vector<std::string> arguments;
        std::optional<int> status;
        std::string out_start;
        std::string err;
    };
    const std::string refused_x = "tolmark: unknown option '-x'; try 'tolmark --help'\n";
    // The last two cases fix how an argument is quoted in a refusal. Bytes outside printable ASCII
    // become \x and two capital hex digits, so ESC shows as \x1B and cannot steer the terminal,
    // while "[2J" stays readable. Of 100 letters, 60 are shown, followed by "...".
    const Case cases[] = {
        {{}, std::nullopt, "", ""},
        {{"-h"}, 0, "Usage: tolmark [-h | -V]\n", ""},
        {{"--help"}, 0, "Usage: tolmark [-h | -V]\n", ""},
        {{"-V"}, 0, "tolmark 9.8\n", ""},
        {{"--version"}, 0, "tolmark 9.8\n", ""},
        {{"--version", "--help"}, 0, "tolmark 9.8\n", ""},  // the first one asked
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
    const ExecutableInfo tolmark{"tolmark", "9.8", Edition::console, "3", {}};
    for (const Case& c : cases) {
        std::ostringstream out;
        std::ostringstream err;
        // front() on an empty vector is undefined, so the case without arguments needs a label of
        // its own.
        const std::string shown = c.arguments.empty() ? "(none)" : c.arguments.front();
        EXPECT_EQ(handle_command_line(c.arguments, tolmark, out, err), c.status) << shown;
        EXPECT_EQ(out.str().substr(0, c.out_start.size()), c.out_start) << shown;
        // With an empty out_start the prefix comparison above passes for whatever was printed.
        // This check catches output in the cases that must leave the stream empty, such as
        // "--help" followed by a refused "-x".
        EXPECT_EQ(out.str().empty(), c.out_start.empty()) << shown;
        EXPECT_EQ(err.str(), c.err) << shown;
    }
}

TEST(CommandLine, UsageFitsTheEdition) {
    struct Case {
        ExecutableInfo executable;
        std::vector<std::string> expected;
    };
    // The last digit given to the executable sets the range in the text: "3" must show as "R1 to
    // R3" and "4" as "R1 to R4". The pieces are searched for separately, so their order in the
    // usage is not checked.
    const Case cases[] = {
        {{"tolmark-r4", "9.8", Edition::console, "4", {}},
         {"Usage: tolmark-r4 [-h | -V]\n", "interactive", "R1 to R4", "man tolmark-r4\n"}},
        {{"tolmark-batch", "9.8", Edition::batch, "3", {}},
         {"Usage: tolmark-batch [-h | -V] < REQUEST\n", "11 lines", "R1 to R3",
          "man tolmark-batch\n"}},
        {{"tolmark-web", "9.8", Edition::web, "4", {}},
         {"Usage: tolmark-web [-h | -V]\n", "HTTP", "R1 to R4", "/api/v1/openapi.json",
          "man tolmark-web\n"}},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(handle_command_line({"--help"}, c.executable, out, err), 0);
        for (const std::string& piece : c.expected)
            EXPECT_NE(out.str().find(piece), std::string::npos) << c.executable.name << piece;
        // getline drops the line break, so the limit of 79 applies to the text of each line alone.
        std::istringstream lines(out.str());
        for (std::string line; std::getline(lines, line);)
            EXPECT_LE(line.size(), 79u) << line;
    }
}

TEST(CommandLine, OutputThatCannotBeWrittenFails) {
    std::ostringstream out;
    std::ostringstream err;
    // With badbit set beforehand every insertion into the stream fails, as on a full disk. The
    // version request must then return 1, although the same arguments give 0 on a working stream.
    out.setstate(std::ios::badbit);
    EXPECT_EQ(
        handle_command_line({"-V"}, {"tolmark", "9.8", Edition::console, "3", {}}, out, err),
        1);
}

// An executable with one option of each kind, as the table of each front end declares them.
struct WithOptions {
    // The takers built in the constructor write into these members, so the object must stay in
    // place and outlive the parsing. The initial values are what settings() shows for options that
    // were not given.
    std::string host = "default";
    unsigned long port = 8080;
    std::string expression;
    bool quiet = false;
    ExecutableInfo executable{"tolmark-x", "9.8", Edition::web, "3", {}};

    WithOptions() {
        // Each row holds the long name, the short letter or 0 for none, the word for the value in
        // the usage, the help text and the taker. The flag has an empty value word. Both ends of
        // the port range are accepted.
        executable.options = {
            {"--host", 0, "ADDRESS", "address to listen on", store_text(host)},
            {"--port", 0, "PORT", "port to listen on", store_whole_number(port, 0, 65535)},
            {"--expression", 'e', "TEXT", "an expression", store_text(expression)},
            {"--quiet", 'q', "", "say less", store_flag(quiet)},
        };
    }
};

// What the takers stored, in one line: "host port expression quiet".
std::string settings(const WithOptions& with) {
    // An empty expression leaves two spaces in a row, so "--port 80" alone gives "default 80  -".
    return with.host + " " + std::to_string(with.port) + " " + with.expression + " " +
           (with.quiet ? "quiet" : "-");
}

TEST(CommandLine, OptionsOfTheTableTakeTheirValues) {
    struct Case {
        std::vector<std::string> arguments;
        std::optional<int> status;
        std::string err;       // the words between "tolmark-x: " and "; try ..."
        std::string settings;  // as settings() shows them, when the arguments are taken
    };
    // All arguments are read before anything is printed: "-V --host h" still stores the host, and
    // a bad port is refused even with "--help" after it. Messages use the long name, so a bare
    // "-e" is reported as "--expression". Names must match in full, which is why "--po" is
    // unknown. The port of twenty nines exceeds 64 bits and must be refused, not wrapped into the
    // range.
    const Case cases[] = {
        {{"--port", "80"}, std::nullopt, "", "default 80  -"},
        {{"--port=0"}, std::nullopt, "", "default 0  -"},
        {{"--host", "::1", "--port", "65535"}, std::nullopt, "", "::1 65535  -"},
        {{"--host="}, std::nullopt, "", " 8080  -"},
        {{"--host", "--port"}, std::nullopt, "", "--port 8080  -"},  // a value may look like one
        {{"-e", "2^ + 1v"}, std::nullopt, "", "default 8080 2^ + 1v -"},
        {{"-e2^"}, std::nullopt, "", "default 8080 2^ -"},
        {{"--expression=-1^"}, std::nullopt, "", "default 8080 -1^ -"},
        {{"-q"}, std::nullopt, "", "default 8080  quiet"},
        {{"--quiet", "--port", "1"}, std::nullopt, "", "default 1  quiet"},
        {{"--port", "80", "--help"}, 0, "", "default 80  -"},
        {{"-V", "--host", "h"}, 0, "", "h 8080  -"},
        {{"--port"}, 2, "--port needs a value", ""},
        {{"-e"}, 2, "--expression needs a value", ""},
        {{"--port", "70000"}, 2, "--port takes a number from 0 to 65535", ""},
        {{"--port", "-1"}, 2, "--port takes a number from 0 to 65535", ""},
        {{"--port", ""}, 2, "--port takes a number from 0 to 65535", ""},
        {{"--port", "0x10"}, 2, "--port takes a number from 0 to 65535", ""},
        {{"--port", "99999999999999999999"}, 2, "--port takes a number from 0 to 65535", ""},
        {{"--quiet=yes"}, 2, "--quiet takes no value", ""},
        {{"-qq"}, 2, "unknown option '-qq'", ""},
        {{"--po", "80"}, 2, "unknown option '--po'", ""},
        {{"--portx=1"}, 2, "unknown option '--portx=1'", ""},
        {{"--port", "80", "extra"}, 2, "unexpected argument 'extra'", ""},
        {{"--port", "70000", "--help"}, 2, "--port takes a number from 0 to 65535", ""},
    };
    for (const Case& c : cases) {
        // A new object for each case puts the defaults back; otherwise a port stored by one case
        // would show up in the next.
        WithOptions with;
        std::ostringstream out;
        std::ostringstream err;
        const std::string shown = c.arguments.front();
        EXPECT_EQ(handle_command_line(c.arguments, with.executable, out, err), c.status) << shown;
        const std::string refusal =
            c.err.empty() ? "" : "tolmark-x: " + c.err + "; try 'tolmark-x --help'\n";
        EXPECT_EQ(err.str(), refusal) << shown;
        // After a refusal the settings are not compared, so options read before the bad one may
        // have been stored or not.
        if (c.status != 2) {
            EXPECT_EQ(settings(with), c.settings) << shown;
        }
    }
}

TEST(CommandLine, UsageListsTheTableInColumns) {
    WithOptions with;
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(handle_command_line({"-h"}, with.executable, out, err), 0);
    // The first usage line is 77 characters long. Adding " [--quiet]" would make it 87, so that
    // option moves to a second line, indented by 17 to stand below the first bracket.
    const std::string usage = out.str();
    // The usage line wraps within 79 columns, under the program's name.
    EXPECT_EQ(usage.substr(0, usage.find("\n\n")),
              "Usage: tolmark-x [-h | -V] [--host ADDRESS] [--port PORT] [--expression TEXT]\n"
              "                 [--quiet]");
    // The leading line break in each piece ties it to the start of a line. Options without a short
    // letter are indented by six, so the long names line up, and the help texts start in column
    // 26, two spaces after the longest entry, "-e, --expression TEXT".
    for (const char* line :
         {"\n      --host ADDRESS     address to listen on\n",
          "\n  -e, --expression TEXT  an expression\n", "\n  -q, --quiet            say less\n",
          "\n  -h, --help             show this usage and exit\n"})
        EXPECT_NE(usage.find(line), std::string::npos) << line;
}

}  // namespace
